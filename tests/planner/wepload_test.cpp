// The weapon screens' pieces of the planner: the pylon grid's gadget table,
// button rows and rack codes checked as one registry against the stations'
// loading table; a grid press routed to the package screen while it is up;
// the weapon description pages; the loadout model's drag.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/datapath.h"
#include "gui/bitmaps.h"
#include "gui/custompak.h"
#include "gui/frontloop.h"
#include "gui/guievent.h"
#include "gui/guiwin.h"
#include "gui/level_pending.h"
#include "hwacl/tables.h"
#include "planner/loadview.h"
#include "planner/paklist.h"
#include "planner/pakload.h"
#include "planner/wepdesc.h"
#include "planner/wepload.h"
#include "render/font.h"
#include "render/logbase.h"
#include "render/ss.h"
#include "render/swdraw.h"
#include "render/textwin.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/workdir.h"

namespace {

// Weapon type codes the tests below press, check and look up.
constexpr std::uint8_t AIM9X = 4, AIM120C = 6, AIM120R = 7, JDAM = 28, DECOY = 74, CENTRE_FUEL = 70;

// Every grid gadget is a button its station takes (a rack code), and every
// weapon a station takes has exactly one gadget: the name table, the rack
// table and the rows agree.
TEST(PylonGrid, GadgetTableRackCodesAndRowsAgree) {
    // Each (button, station) pair a gadget maps to. The ids are scanned from 0 through 121, the
    // highest id in the name table below.
    std::set<std::pair<int, int>> gadgets;
    for (std::int32_t id = 0; id <= 121; ++id) {
        int button = 0, station = 0;
        // Ids that are not grid buttons, such as text boxes or the screen itself, are skipped.
        if (!PylonButtonOfGadget(id, &button, &station)) continue;
        EXPECT_GT(PylonRackCode(button, station), 0) << "w" << button << "p" << station << " (id " << id << ")";
        // insert() reports false when the pair is already present, which means a second gadget for
        // the same cell.
        EXPECT_TRUE(gadgets.insert({button, station}).second) << "a second gadget for w" << button << "p" << station;
    }
    // The reverse check: each cell whose rack code is positive must have a gadget. Stations 0 to
    // 19 are scanned.
    int taken = 0;
    for (int button = 1; button <= WEAPON_BUTTONS; ++button)
        for (int station = 0; station < 20; ++station)
            if (PylonRackCode(button, station) > 0) {
                ++taken;
                EXPECT_TRUE(gadgets.count({button, station})) << "no gadget for w" << button << "p" << station;
            }
    // Both directions hold and exactly 86 cells take a weapon.
    EXPECT_EQ(taken, 86);
    // PylonButtonRow undoes WeaponButtonType: each button's weapon leads back to that button's
    // row.
    for (int button = 1; button <= WEAPON_BUTTONS; ++button)
        EXPECT_EQ(PylonButtonRow(WeaponButtonType(button)), button);
}

TEST(PylonGrid, NamesRowsAndRackCodes) {
    struct Name {
        const char* name;
        std::int32_t id;
    };
    // Gadget names cover the screen, bitmaps, grid cells in wNpM form, text boxes and weapon
    // labels, each with its fixed id.
    const Name names[] = {{"wep_load", 28},          {"q71_bmp", 0},    {"grey_f1", 1},       {"w5p0", 2},
                          {"w1p0", 15},              {"w15p3", 16},     {"w2p2", 43},         {"Package Details", 44},
                          {"w16p0", 50},             {"w1p1", 64},      {"w15p12", 88},       {"WNDTXT_WL_W16_VAL", 89},
                          {"WNDTXT_WL_W1_VAL", 104}, {"DECOY_DRONE", 105}, {"AIM_120_AMRAAM C", 118},
                          {"package_detail", 121}};
    for (const Name& n : names) EXPECT_EQ(WepLoadGetGagetId(n.name), n.id) << n.name;
    // Within this scope a fatal error throws FatalErrorRaised, so an unknown name can be caught
    // and its message checked. There is no station 6 cell for button 1.
    ThrowingFatalScope fatal;
    try {
        WepLoadGetGagetId("w1p6");
        ADD_FAILURE() << "no fatal";
    } catch (const FatalErrorRaised& e) {
        EXPECT_STREQ(e.what(), "Cannot find Gadget w1p6 in WEP_LOAD xlate table");
    }
    struct Row {
        std::uint8_t weapon, row;
    };
    // Weapons 72 and 73 share row 8. Type 0, weapon 1 and weapon 30 have no button row.
    const Row rows[] = {{AIM9X, 1}, {DECOY, 16}, {CENTRE_FUEL, 9}, {72, 8}, {73, 8}, {0, NO_BUTTON_ROW}, {30, NO_BUTTON_ROW},
                        {1, NO_BUTTON_ROW}};
    for (const Row& r : rows) EXPECT_EQ(PylonButtonRow(r.weapon), r.row) << int(r.weapon);
    struct Rack {
        int button, station, code;
    };
    // A rack code of 0 means the station does not take that button's weapon. Button 10 on station
    // 0 is the triple rack pressed below.
    const Rack racks[] = {{1, 0, 2},  {1, 2, 0},  {16, 1, 1}, {16, 3, 3}, {10, 0, 3}, {3, 2, 2}, {1, 4, 1},
                          {2, 4, 0},  {3, 7, 1},  {3, 8, 0},  {2, 11, 1}, {2, 12, 0}, {16, 13, 1}, {1, 14, 0}};
    for (const Rack& r : racks)
        EXPECT_EQ(PylonRackCode(r.button, r.station), r.code) << "w" << r.button << "p" << r.station;
}

// A grid press while the package screen is current edits its first row with
// the button's weapon and rack code; with another screen current the
// planner's press takes it and the package table is untouched.
TEST(PylonGrid, APressGoesToThePackageScreenWhileItIsCurrent) {
    // The loadout model's instance calls go nowhere.
    static const SuperShapeCallRedirect noModel = {
        [](const char*) -> std::int16_t { return 3; }, [](std::int16_t) {}, [](std::int16_t) {}, [](std::int16_t, int) {}};
    // The global redirect is saved here and restored at the end, so the no-op model calls stay
    // confined to this test.
    const SuperShapeCallRedirect* savedRedirect = SsCallRedirect;
    SsCallRedirect = &noModel;
    ResetCustomPakWindow();
    ResetWepLoadWindow();
    ResetLoadoutViews();
    // Both the package table and the working loadout start empty, so every type and count seen
    // later comes from a press.
    std::memset(PackageTable, 0, sizeof PackageTable);
    std::memset(&PackageWorkingLoadout, 0, sizeof PackageWorkingLoadout);
    PackageScreen.planeType = 5;
    PackageScreen.selectedRow = 1;
    const std::uint8_t savedCode = CurrentGuiWindowCode;
    GuiEvent event;
    event.kind = DM_BUTTONPRESSED;
    event.b = WepLoadGetGagetId("w10p0");  // JDAM on station 0: a triple rack
    event.window = &WepLoadWindow;
    // Code 57 is not the package screen, so the planner handles the press and the package table
    // stays untouched.
    CurrentGuiWindowCode = 57;
    WepLoadEvent(&event);
    EXPECT_EQ(PackageTable[0].types[0], 0);
    CurrentGuiWindowCode = CUSTOM_PAK_WINDOW_ID;
    WepLoadEvent(&event);
    // The count is the cell's rack code: w10p0 has code 3, so station 0 gets three JDAMs.
    EXPECT_EQ(PackageTable[0].types[0], JDAM);
    EXPECT_EQ(PackageTable[0].counts[0], 3);
    event.b = WepLoadGetGagetId("w3p6");
    WepLoadEvent(&event);
    EXPECT_EQ(PackageTable[0].types[6], AIM120R);
    EXPECT_EQ(PackageTable[0].counts[6], 1);
    event.b = WepLoadGetGagetId("Package Details");
    // A gadget that is not a grid cell is not handled by WepLoadEvent, which returns 0.
    EXPECT_EQ(WepLoadEvent(&event), 0) << "not a grid button";
    CurrentGuiWindowCode = savedCode;
    ResetCustomPakWindow();
    ResetLoadoutViews();
    // The loadout bay flags are cleared, so the next test starts with none set.
    for (std::uint8_t& flag : LoadoutBayFlags) flag = 0;
    SsCallRedirect = savedRedirect;
}

// ---- description pages ----

class DescriptionPages : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets its own folder, named after the test and wiped before use. Fonts are
        // linked from the built tree, and KBT points the data base there; resetBaseDir makes the
        // new path take effect.
        base_ = testWorkDir("wepdesc") / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(base_);
        std::filesystem::create_directories(base_ / "briefing");
        // The fonts come from the built tree; the pages from our own folder.
        std::filesystem::create_directory_symlink(std::filesystem::path(Q71_BINARY_DIR) / "fonts", base_ / "fonts");
        setenv("KBT", base_.c_str(), 1);
        resetBaseDir();
        // The draw and frame tables, logbase, text window and language are global. They are saved
        // here and put back in TearDown.
        savedDraw_ = CurrentDrawTable;
        savedFrame_ = CurrentFrameTable;
        savedLogbase_ = Logbase;
        savedText_ = TextWindow;
        InstallSoftwareSet(draw_, frame_, nullptr);
        CurrentDrawTable = &draw_;
        CurrentFrameTable = &frame_;
        savedLanguage_ = LanguageFolder;
        // With no language folder the pages are read from briefing directly. Setting a folder
        // makes nothing draw (see the last page test).
        LanguageFolder = nullptr;
        region_.width = 220;
        region_.height = 188;
    }
    void TearDown() override {
        LanguageFolder = savedLanguage_;
        Logbase = savedLogbase_;
        SetTextWindow(savedText_.left, savedText_.right, savedText_.top, savedText_.bottom);
        CurrentDrawTable = savedDraw_;
        CurrentFrameTable = savedFrame_;
        unsetenv("KBT");
        resetBaseDir();
    }
    void page(const char* file, const std::string& text) {
        // Written in binary mode, so "\r\n" line ends reach the parser as written.
        std::ofstream(base_ / "briefing" / file, std::ios::binary) << text;
    }
    std::vector<std::uint8_t> draw(std::uint8_t weapon, std::int32_t scroll) {
        // The buffer is filled with 0xEE first, so any pixel the draw leaves alone can be found.
        // The region points at it only for the duration of the call, never afterwards.
        std::vector<std::uint8_t> pixels(220 * 188, 0xEE);
        region_.pixels = pixels.data();
        DrawBriefingFile(weapon, &region_, scroll);
        region_.pixels = nullptr;
        return pixels;
    }
    // Rows holding a pixel of the colour.
    static std::vector<int> rowsOf(const std::vector<std::uint8_t>& pixels, int colour) {
        // The loop breaks at a row's first match, so each row appears at most once, in ascending
        // order.
        std::vector<int> rows;
        for (int y = 0; y < 188; ++y)
            for (int x = 0; x < 220; ++x)
                if (pixels[static_cast<std::size_t>(y) * 220 + x] == colour) {
                    rows.push_back(y);
                    break;
                }
        return rows;
    }
    std::filesystem::path base_;
    BitmapRegion region_;
    DrawTable draw_{};
    FrameTable frame_{};
    DrawTable* savedDraw_ = nullptr;
    FrameTable* savedFrame_ = nullptr;
    LogbaseState savedLogbase_{};
    TextWindowRecord savedText_{};
    const char* savedLanguage_ = nullptr;
};

TEST_F(DescriptionPages, ATitleBetweenBlankLinesIsTheHeadingAlone) {
    // "--" lines are blank and END stops the reading, so "not read" is never drawn. A heading is
    // drawn in colour 7 and body text in colour 6.
    page("wepsid.txt", "--\r\nShort Range Missile\r\n--\r\nEND\r\nnot read\r\n");
    const std::vector<std::uint8_t> pixels = draw(AIM9X, 0);
    const std::vector<int> heading = rowsOf(pixels, 7);
    ASSERT_FALSE(heading.empty()) << "no heading";
    EXPECT_LT(heading.front(), 25);
    EXPECT_TRUE(rowsOf(pixels, 6).empty()) << "nothing but the heading";
    EXPECT_TRUE(rowsOf(pixels, 0xEE).empty()) << "the region is cleared";
}

TEST_F(DescriptionPages, AScrollMovesTheTextUpAndClipsItAtRow25) {
    // Text lines at y 70 and 100 (10 a line read, the heading's included).
    page("wepamc.txt", "Medium Range Missile\n--\n--\n--\nfirst line\n--\n--\nsecond line\nEND\n");
    // Unscrolled text lies at or below row 25, the boundary the heading stays above.
    const std::vector<int> still = rowsOf(draw(AIM120C, 0), 6);
    ASSERT_FALSE(still.empty());
    EXPECT_GE(still.front(), 25);
    std::vector<int> moved;
    // A scroll of 20 moves each text row up by exactly 20.
    for (int row : still) moved.push_back(row - 20);
    EXPECT_EQ(rowsOf(draw(AIM120C, 20), 6), moved) << "every text row 20 higher";
    // Scrolled by its own top the first line lies above row 25: it is not
    // drawn there; the second still is.
    const std::vector<int> far = rowsOf(draw(AIM120C, still.front()), 6);
    ASSERT_FALSE(far.empty()) << "the second line is still in view";
    EXPECT_GE(far.front(), 25);
    EXPECT_LT(far.size(), still.size());
    EXPECT_FALSE(rowsOf(draw(AIM120C, still.front()), 7).empty()) << "the heading stays";
}

TEST_F(DescriptionPages, NoPageClearsTheRegionAndALanguageFolderDrawsNothing) {
    // A file that is absent, NO_DESCRIPTION, and weapon 1 (which has no file name) all still clear
    // the region.
    EXPECT_TRUE(rowsOf(draw(JDAM, 0), 0xEE).empty()) << "a page that is missing leaves the region clear";
    EXPECT_TRUE(rowsOf(draw(NO_DESCRIPTION, 0), 0xEE).empty());
    EXPECT_TRUE(rowsOf(draw(1, 0), 0xEE).empty()) << "the gun has no page";
    LanguageFolder = "french";
    // With a language folder set, all 188 rows stay 0xEE.
    EXPECT_EQ(rowsOf(draw(AIM9X, 0), 0xEE).size(), 188u) << "untouched";
    // Weapons 69 and 70 share one page, and weapon 5 has none.
    EXPECT_STREQ(WeaponDescriptionFile(69), "wepfuel.txt");
    EXPECT_STREQ(WeaponDescriptionFile(CENTRE_FUEL), "wepfuel.txt");
    EXPECT_EQ(WeaponDescriptionFile(AIM120R), std::string("wepamr.txt"));
    EXPECT_EQ(WeaponDescriptionFile(5), nullptr);
}

// Every weapon with a page has one in the built data tree, with a heading.
TEST(DescriptionFiles, EveryPageIsShipped) {
    int pages = 0;
    // Every weapon code from 1 to 255 is asked for a file name. Each page found must exist in the
    // built tree and contain END, and there are 16 of them.
    for (int weapon = 1; weapon < 256; ++weapon) {
        const char* file = WeaponDescriptionFile(static_cast<std::uint8_t>(weapon));
        if (!file) continue;
        ++pages;
        std::ifstream in(std::filesystem::path(Q71_BINARY_DIR) / "briefing" / file);
        ASSERT_TRUE(in) << file;
        std::string line, text;
        while (std::getline(in, line)) text += line + "\n";
        EXPECT_NE(text.find("END"), std::string::npos) << file;
    }
    EXPECT_EQ(pages, 16);
}

// ---- the drag ----

TEST(LoadoutDrag, TheModelKeepsTurningAtTheLastDragSpeed) {
    ResetLoadoutViews();
    GuiWindow window;
    BitmapRegion region;
    // The drag region spans 100x100 at (8, 8). The point (200, 200) used below falls outside it.
    region.x = 8;
    region.y = 8;
    region.width = 100;
    region.height = 100;
    std::int32_t lastX = 0, lastY = 0;
    // Each call makes one frame: it sets the mouse and button, then runs one drag step. lastX and
    // lastY carry the previous mouse position between steps.
    const auto frame = [&](int x, int y, bool down) {
        window.mouseX = x;
        window.mouseY = y;
        window.leftButton = down ? 1 : 0;
        DragLoadoutModel(window, region, &lastX, &lastY);
    };
    // With the button up and no speed, nothing turns. The position (50, 50) is still recorded as
    // the last one.
    frame(50, 50, false);
    EXPECT_EQ(LoadoutView.heading, 0);
    // Speed is the mouse step times 100: (3, -1) gives 300 and -100. The heading gains speedY: 0 -
    // 100 wraps to 65436, which is 0xFFFF - 99. The pitch gains -speedX.
    frame(53, 49, true);  // 3 right, 1 up
    EXPECT_EQ(LoadoutView.speedX, 300);
    EXPECT_EQ(LoadoutView.speedY, -100);
    EXPECT_EQ(LoadoutView.heading, 0xFFFF - 99) << "the heading turns by the vertical speed";
    EXPECT_EQ(LoadoutView.pitch, static_cast<std::uint16_t>(-300)) << "the pitch against the horizontal one";
    // The steps of 37 and 51 would give 3700 and 5100, and each is capped at 1200.
    frame(90, 100, true);  // a quick drag is held to 1200
    EXPECT_EQ(LoadoutView.speedX, 1200);
    EXPECT_EQ(LoadoutView.speedY, 1200);
    const std::uint16_t heading = LoadoutView.heading;
    // With the button released the last speeds stay, so the heading gains 1200 again.
    frame(90, 100, false);  // released: it keeps turning
    EXPECT_EQ(LoadoutView.heading, static_cast<std::uint16_t>(heading + 1200));
    // Outside the region even the last position stays at 90.
    frame(200, 200, true);  // outside the region: nothing changes
    EXPECT_EQ(LoadoutView.speedX, 1200);
    EXPECT_EQ(lastX, 90);
    // Pressing with no movement gives a step of 0, so both speeds become 0.
    frame(90, 100, true);  // a click without movement stops it
    EXPECT_EQ(LoadoutView.speedX, 0);
    EXPECT_EQ(LoadoutView.speedY, 0);
    ResetLoadoutViews();
}

}  // namespace
