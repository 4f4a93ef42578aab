// The custom combat screen's logic: its gadget names, its registration with
// the front end, the opening (defaults, the last fight restored, the allies
// of a network game) and the buttons' effects on the record.
#include "missions/customscreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/datapath.h"
#include "gui/frontloop.h"
#include "gui/guievent.h"
#include "gui/custompak.h"
#include "gui/level_pending.h"
#include "render/drawlist.h"
#include "gui/screentab.h"
#include "gui/winfo.h"
#include "missions/custom.h"
#include "missions/mdlwords.h"
#include "net/customnet_pending.h"
#include "net/level_pending.h"
#include "planner/skyback.h"
#include "render/font.h"
#include "sim/gamestate.h"
#include "tests/gui/guifixture.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/swscreen.h"

namespace {

std::vector<std::string> Warnings;
int recordWarning(const char* text, int) {
    Warnings.push_back(text);
    return 2;  // stay on the screen
}

class CustomScreen : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = CustomWarning;
        CustomWarning = recordWarning;
        Warnings.clear();
        CustomCombatActive = 0;
        NetGameActive = 0;
        CustomScreenChoices = CustomChoices{CUSTOM_AIRCRAFT, 2, 1, 1, CUSTOM_AIR, {CUSTOM_PLAYER_TYPE, 0, 32}};
        for (NetPlayer& player : NetPlayers) player.status = 0;
    }
    void TearDown() override {
        CustomWarning = saved_;
        CustomCombatActive = 0;
        NetGameActive = 0;
        for (NetPlayer& player : NetPlayers) player.status = 0;
    }
    static void press(int gadget) {
        GuiEvent event;
        event.kind = DM_BUTTONPRESSED;
        event.b = gadget;
        CustomEvent(&event);
    }
    static std::vector<int> sides() {
        std::vector<int> out;
        for (std::int32_t i = CustomDetails.first; i != -1 && out.size() <= CUSTOM_ENTRIES; i = CustomDetails.entries[i].next)
            out.push_back(CustomDetails.entries[i].side * 10 + CustomDetails.entries[i].number);
        return out;
    }
    int (*saved_)(const char*, int) = nullptr;
};

}  // namespace

TEST_F(CustomScreen, EveryGadgetNameHasItsIdAndOthersAreFatal) {
    for (int id = 0; id < CUSTOM_GADGETS; ++id) EXPECT_EQ(CustomGetGagetId(CustomGadgetNames[id]), id);
    EXPECT_EQ(CustomGetGagetId("cust_weap"), 59);
    EXPECT_EQ(CustomGetGagetId("t1"), 60);
    ThrowingFatalScope fatal;
    EXPECT_FATAL(CustomGetGagetId("Cancel"), "Cannot find Gadget Cancel in custom xlate table");
}

TEST_F(CustomScreen, BuildRegistersTheHandlersAndTheLookup) {
    BuildCustomCombat();
    EXPECT_EQ(GuiEventHandlers[CUSTOM_WINDOW_ID], CustomEvent);
    EXPECT_EQ(ScreenFrames[CUSTOM_WINDOW_ID], CustomFrame);
    EXPECT_EQ(FindScreenRow("custom")->lookup, CustomGetGagetId);
}

TEST_F(CustomScreen, OpeningMakesTheDefaultsOrRestoresTheLastFight) {
    SkyBackdropIndex = -1;
    OpenCustomCombatScreen();
    EXPECT_EQ(sides(), (std::vector<int>{2, 12}));  // an allied pair, an enemy pair
    EXPECT_EQ(CustomDetails.entries[CustomDetails.edited].side, CUSTOM_ENEMY);
    EXPECT_EQ(SkyBackdropIndex, CustomDetails.timeOfDay) << "the sky of the time of day";

    CustomDetails.entries[1].number = 3;
    CustomDetails.entries[1].range = 2;
    CustomDetails.entries[1].loads[4] = 6;
    CustomDetails.location = CUSTOM_SEA;
    CustomDetails.timeOfDay = 2;
    CustomFlownDetails = CustomDetails;
    CustomCombatActive = 1;
    OpenCustomCombatScreen();
    EXPECT_EQ(sides(), (std::vector<int>{2, 13}));
    EXPECT_EQ(CustomDetails.entries[1].range, 2);
    EXPECT_EQ(CustomDetails.entries[1].loads[4], 6);
    EXPECT_EQ(CustomDetails.location, CUSTOM_SEA);
    EXPECT_EQ(SkyBackdropIndex, 2);

    // A network game of six joined players: allied entries of four and two,
    // then the last fight's enemy entries only.
    NetGameActive = 1;
    for (int n = 0; n < 6; ++n) NetPlayers[n].status = 2;
    OpenCustomCombatScreen();
    EXPECT_EQ(sides(), (std::vector<int>{4, 2, 13}));
    EXPECT_EQ(CustomDetails.entries[0].range, CustomFlownDetails.entries[0].range);
    CustomCombatActive = 0;
    CustomScreenChoices.number = 1;  // a new entry takes the screen's number
    OpenCustomCombatScreen();
    EXPECT_EQ(sides(), (std::vector<int>{4, 2, 11}));
}

TEST_F(CustomScreen, ButtonsEditTheRecord) {
    OpenCustomCombatScreen();
    CustomEntry& enemy = CustomDetails.entries[1];
    struct Case {
        int gadget;
        int (*read)();
        int expected;
    };
    const Case cases[] = {
        {11, [] { return int{CustomDetails.entries[1].number}; }, 3},
        {28, [] { return int{CustomDetails.location}; }, CUSTOM_DESERT},
        {30, [] { return int{CustomDetails.location}; }, CUSTOM_SEA},
        {29, [] { return int{CustomDetails.location}; }, CUSTOM_HILLS},
        {33, [] { return int{CustomDetails.timeOfDay}; }, 2},
        {33, [] { return SkyBackdropIndex; }, 2},
        {35, [] { return int{CustomDetails.advantage}; }, CUSTOM_ADV_ENEMY},
        {50, [] { return int{CustomDetails.entries[1].range}; }, 2},
        {55, [] { return int{CustomDetails.entries[1].altitude}; }, CUSTOM_RANDOM},
        {56, [] { return int{CustomDetails.entries[1].weapons}; }, CUSTOM_GUNS},
        {7, [] { return int{CustomDetails.entries[1].weapons}; }, CUSTOM_GUNS},  // does nothing
    };
    for (const Case& c : cases) {
        press(c.gadget);
        EXPECT_EQ(c.read(), c.expected) << "gadget " << c.gadget;
    }
    EXPECT_TRUE(Warnings.empty());

    // Only the first changed choice goes into the entry per event.
    CustomScreenChoices.range = 0;
    CustomScreenChoices.altitude = 0;
    press(7);
    EXPECT_EQ(enemy.range, 0);
    EXPECT_EQ(enemy.altitude, CUSTOM_RANDOM);
    press(7);
    EXPECT_EQ(enemy.altitude, 0);

    press(42);  // the enemy entry becomes ground vehicles of the last ground type
    EXPECT_EQ(enemy.kind, CUSTOM_GROUND);
    press(59);
    EXPECT_EQ(Warnings, std::vector<std::string>{"There are no weapon packages associated with this aircraft."});
    press(41);
    enemy.loads[3] = 6;
    press(59);  // the package screen opens for the entry, with the screen's sky
    EXPECT_EQ(CurrentGuiWindowCode, CUSTOM_PAK_WINDOW_ID);
    EXPECT_EQ(CustomPakFlight, &enemy);
    EXPECT_EQ(PackageScreen.planeType, enemy.type);
    EXPECT_EQ(SkyBackdropIndex, CustomDetails.timeOfDay);
    EXPECT_EQ(enemy.weapons, CUSTOM_CUSTOM_LOADS);
    GuiEvent confirm;
    confirm.kind = DM_BUTTONPRESSED;
    confirm.b = PAK_OKAY;
    const bool listed = PackageLabels[0] != 0;
    EXPECT_EQ(CustomPakEvent(&confirm), 1);
    EXPECT_EQ(CurrentGuiWindowCode, CUSTOM_WINDOW_ID) << "Confirm goes back to the custom combat screen";
    // The first row is the flight's own stores when the type lists packages;
    // without an index it is empty and Confirm writes empty stations.
    EXPECT_EQ(enemy.loads[3], listed ? 6 : 0);
    ResetCustomPakWindow();

    press(13);  // a new enemy entry of the current kind and the screen's number
    EXPECT_EQ(sides(), (std::vector<int>{2, 13, 13}));
    EXPECT_EQ(CustomDetails.entries[2].kind, CUSTOM_AIRCRAFT);
    press(14);  // and away again
    EXPECT_EQ(sides(), (std::vector<int>{2, 13}));
    EXPECT_EQ(CustomDetails.edited, 1);
}

TEST_F(CustomScreen, LeavingAndFlyingFollowTheGameKind) {
    OpenCustomCombatScreen();
    // At sea with a ground entry the player stays on the screen when asked.
    CustomDetails.location = CUSTOM_SEA;
    CustomDetails.entries[1].kind = CUSTOM_GROUND;
    press(1);
    EXPECT_EQ(Warnings, std::vector<std::string>{"This is a sea based mission. Ground vehicles selected will be ignored"});
    EXPECT_EQ(CustomCombatActive, 0);
    // In a network game leaving goes to the create-game screen and keeps the fight.
    NetGameActive = 1;
    CustomCombatActive = 1;
    const int opens = CreateGameScreenOpens;
    press(0);
    EXPECT_EQ(CreateGameScreenOpens, opens + 1);
    EXPECT_EQ(CustomCombatActive, 1);
}

namespace {

// The screen's window described by our data tree, on a test window thread.
class CustomScreenLayout : public GuiThreadTest {
protected:
    void SetUp() override {
        GuiThreadTest::SetUp();
        setenv("KBT", Q71_BINARY_DIR, 1);
        resetBaseDir();  // the base directory is read once and kept
        const std::string file = std::string(Q71_BINARY_DIR) + "/q71data/windesc.win";
        ASSERT_EQ(LoadWindowDescriptions(file.c_str(), nullptr), 1);
        font_ = LoadFont(CUSTOM_LIST_FONT_NAME, CUSTOM_LIST_FONT_SIZE);
    }
    void TearDown() override {
        ResetFontTextState();
        unsetenv("KBT");
        resetBaseDir();
        GuiThreadTest::TearDown();
    }
    const WinfoGadget& gadget(int id) {
        const int winfo = FindWinfo(CUSTOM_WINDOW_ID);
        const WinfoGadget* g = WinfoGadgetAt(winfo, FindWinfoGadget(winfo, id));
        EXPECT_NE(g, nullptr) << "gadget " << id;
        static const WinfoGadget none;
        return g ? *g : none;
    }
    BitmapFont* font_ = nullptr;
};

// Every type name the lists can show: the aircraft (the alien world's too),
// the vehicle and ship rows of our data.
std::vector<std::string> typeNames() {
    std::vector<std::string> names(PlaneTypeNames, PlaneTypeNames + PLANE_TYPE_NAME_COUNT);
    std::ifstream in(std::string(Q71_SOURCE_DIR) + "/data/q71data/gbvtypes.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string keyword, name;
        if (words >> keyword >> name && keyword == "GBV") names.push_back(name.substr(0, name.find(',')));
    }
    return names;
}

}  // namespace

// The summary table and the type list are drawn by the screen in its bitmap
// font: measured with that font's widths, every heading and name ends 4
// pixels before the next column (the last column before the region's edge),
// every type name fits a column of the type list and the table's first
// column, and the type list's region holds the longest list whole.
TEST_F(CustomScreenLayout, ListTextsFitTheirColumnsInTheListFont) {
    ASSERT_NE(font_, nullptr) << "fonts/" << CUSTOM_LIST_FONT_NAME << "/" << CUSTOM_LIST_FONT_SIZE << ".fnt";
    const WinfoGadget& summary = gadget(19);
    const WinfoGadget& list = gadget(40);
    auto columnEnd = [&](int k) { return k + 1 < CUSTOM_SUMMARY_COLUMNS ? CustomSummaryColumnX[k + 1] - 4 : summary.formatA; };
    auto fits = [&](int k, const std::string& text) {
        const int right = CustomSummaryColumnX[k] + GetFontTextWidth(font_, text.c_str());
        EXPECT_LE(right, columnEnd(k)) << "\"" << text << "\" in column " << k << " ends at " << right;
    };
    for (int k = 0; k < CUSTOM_SUMMARY_COLUMNS; ++k) fits(k, CustomSummaryHeadings[k]);
    fits(0, "Allies");
    fits(0, "Enemies");
    fits(1, "x 4");
    for (int v = 0; v < 4; ++v) {
        fits(2, CustomRangeNames[v]);
        fits(3, CustomAltitudeNames[v]);
        fits(4, CustomWeaponNames[v]);
    }
    const std::vector<std::string> names = typeNames();
    ASSERT_GT(names.size(), std::size_t{PLANE_TYPE_NAME_COUNT + 60});
    for (const std::string& name : names) {
        fits(0, name);
        EXPECT_LE(2 + GetFontTextWidth(font_, name.c_str()) + 4, CUSTOM_TYPE_COLUMN_WIDTH) << name;
    }
    EXPECT_LE(GetFontHeight(font_), CUSTOM_LIST_ROW - 2);
    // Rows of every column and columns of the region: the aircraft of the
    // alien world (all but the decoy drone) are the longest list.
    const int rows = list.formatB / CUSTOM_LIST_ROW, columns = list.formatA / CUSTOM_TYPE_COLUMN_WIDTH;
    EXPECT_GE(rows * columns, PLANE_TYPE_NAME_COUNT - 1) << rows << " rows of " << columns << " columns";
    EXPECT_EQ(summary.formatA, summary.width);
    EXPECT_EQ(list.formatA, list.width);
}

// The choice buttons are toggles in one exclusion group per row: after the
// opening and after every press the chosen button of each row is lit and no
// other; a refused choice lights the old one again, and ground vehicles show
// no altitude or weapons.
TEST_F(CustomScreenLayout, TheChosenButtonOfEveryRowIsLit) {
    int (*const savedWarning)(const char*, int) = CustomWarning;
    CustomWarning = recordWarning;
    Warnings.clear();
    CustomCombatActive = 0;
    NetGameActive = 0;
    CustomScreenChoices = CustomChoices{CUSTOM_AIRCRAFT, 2, 1, 1, CUSTOM_AIR, {CUSTOM_PLAYER_TYPE, 0, 32}};
    std::vector<std::uint8_t> screen(64 * 64);
    SoftwareScreen drawing(screen.data(), 64, 64);  // the table and list draw through the software set
    BuildCustomCombat();
    ASSERT_EQ(CustomWindowBuilt, 1);
    auto button = [&](int id) { return static_cast<OwnerDrawRecord*>(gadget(id).record); };
    // The choice buttons: number, location, time, advantage, kind, range, altitude, weapons.
    std::vector<int> choices = {9, 10, 11, 12, 41, 42, 43};
    for (int id = 28; id <= 36; ++id) choices.push_back(id);
    for (int id = 48; id <= 59; ++id) choices.push_back(id);
    auto lit = [&] {
        std::vector<int> on;
        for (int id : choices)
            if (const OwnerDrawRecord* record = button(id); record && record->state == 1) on.push_back(id);
        std::sort(on.begin(), on.end());
        return on;
    };
    auto press = [](int id) {
        GuiEvent event;
        event.kind = DM_BUTTONPRESSED;
        event.b = id;
        CustomEvent(&event);
    };
    OpenCustomCombatScreen();
    // Hills, midday, no advantage; the enemy pair: aircraft, 2, medium, medium, air.
    EXPECT_EQ(lit(), (std::vector<int>{10, 29, 31, 36, 41, 49, 53, 57}));
    press(28);
    press(33);
    press(55);
    EXPECT_EQ(lit(), (std::vector<int>{10, 28, 33, 36, 41, 49, 55, 57}));
    // Custom weapons: the package screen takes over; its Confirm brings this
    // screen back with the weapons choice Custom.
    press(59);
    EXPECT_FALSE(plat::IsWindowVisible(handleOf(CustomWindow)));
    EXPECT_EQ(CurrentGuiWindowCode, CUSTOM_PAK_WINDOW_ID);
    GuiEvent confirm;
    confirm.kind = DM_BUTTONPRESSED;
    confirm.b = PAK_OKAY;
    CustomPakEvent(&confirm);
    ResetCustomPakWindow();
    EXPECT_TRUE(plat::IsWindowVisible(handleOf(CustomWindow)));
    EXPECT_EQ(lit(), (std::vector<int>{10, 28, 33, 36, 41, 49, 55, 59}));
    press(42);  // ground vehicles: no altitude, no weapons
    EXPECT_EQ(lit(), (std::vector<int>{10, 28, 33, 36, 42, 49}));
    // The allied pair edited: a click lights Navy, which the rules refuse.
    SelectCustomEntryRow(0);
    SetOwnerDrawState(button(43), 1);
    press(43);
    EXPECT_EQ(Warnings, std::vector<std::string>{"Allied planes must be Q71s in custom missions"});
    EXPECT_EQ(lit(), (std::vector<int>{10, 28, 33, 36, 41, 49, 53, 57}));
    CustomWarning = savedWarning;
    CustomWindowBuilt = 0;  // its window goes with the test's registry
}
