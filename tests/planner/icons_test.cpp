// The icon store: the description reader's keywords and fatal texts, the
// picture loading with ADD and TEXT, the clipped blit and centring, the
// target-class icon families and the palette fades.
#include "planner/icons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/parser.h"
#include "core/datapath.h"
#include "hwacl/tables.h"
#include "render/font.h"
#include "render/logbase.h"
#include "render/swdraw.h"
#include "render/textwin.h"
#include "render/palette.h"
#include "render/picture.h"
#include "tests/gui/guifixture.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/workdir.h"

namespace {

// Reads a description written to the scratch folder; the fatal text, or "".
std::string readDesc(const std::string& text, std::int32_t* count = nullptr) {
    const std::string path = writeTestFile("icons", "icondesc.txt", text);
    ThrowingFatalScope fatal;
    try {
        std::int32_t done = -1;
        ReadIconDescFile(path.c_str(), &done);
        if (count) *count = done;
    } catch (const FatalErrorRaised& raised) {
        return raised.what();
    }
    return "";
}

std::string loadIcons() {
    ThrowingFatalScope fatal;
    try {
        LoadIconFiles();
    } catch (const FatalErrorRaised& raised) {
        return raised.what();
    }
    return "";
}

// A picture of 16 x 8: pixel (x, y) = x + 16 y (so 0 only at the corner).
std::string sheet(const char* name = "sheet.pcx") {
    const std::string path = (testWorkDir("icons") / name).string();
    writePcx(path, 16, 8, [](int x, int y) { return x + 16 * y; },
             [](int i) { return static_cast<std::uint32_t>(i * 0x040404); });
    return path;
}

class IconTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreeIcons();
        ResetPictures();
        ResetFontTextState();  // an earlier test's fonts, pen and cuts
        SetTextWindow(0, 319, 0, 199);
        savedDraw_ = CurrentDrawTable;
        savedFrame_ = CurrentFrameTable;
        InstallSoftwareSet(draw_, frame_, nullptr);
        CurrentDrawTable = &draw_;
        CurrentFrameTable = &frame_;
    }
    void TearDown() override {
        FreeIcons();
        ResetFontTextState();
        ResetLogbaseState();
        CurrentDrawTable = savedDraw_;
        CurrentFrameTable = savedFrame_;
    }
    DrawTable draw_{};
    FrameTable frame_{};
    DrawTable* savedDraw_ = nullptr;
    FrameTable* savedFrame_ = nullptr;
};

TEST_F(IconTest, NamesRunInTheirFixedOrder) {
    const std::vector<std::pair<int, const char*>> names = {
        {0, "KBT_LOGO"}, {1, "NTIDS_E_GBASED"}, {3, "NTIDS_A_GBASED"}, {92, "NTIDS_N_TARGET"},
        {93, "I_STYLIZED_E_GBASED"}, {184, "I_STYLIZED_N_SHIP_GROUP"}, {185, "DTINS_E_FOCUS"},
        {216, "DTINS_N_NEGATIVE"}, {219, "PLANE_PATROLLING"}, {241, "BMPBTN_EDITPILOT_CANCEL"}, {242, "WP_CIRCLE"},
        {270, "WP28"}, {271, "WPA"}, {290, "WPT"}, {296, "BOX_OFF"}, {297, "ENEMY AWACS"}, {329, "NEUTRAL SHIP"},
        {339, "DB_EXPLO_9"}, {344, "WHITE Q71"}, {351, "ACTIVE STAMP"}, {352, "EXPLO_0"}, {371, "SHADOW_9"},
        {375, "PLOG_Q71_SM"}};
    for (const auto& [icon, name] : names) {
        EXPECT_STREQ(IconName(icon), name) << icon;
        EXPECT_EQ(FindIconName(name), icon) << name;
    }
    EXPECT_EQ(IconName(376), nullptr);
    EXPECT_EQ(FindIconName("kbt_logo"), -1);  // names keep their case
}

TEST_F(IconTest, DescriptionFaultsStopWithTheirTextsAndLines) {
    const std::string head = "NUM_ICONS 2\nNUM_ICON_FILES 1\nICON_FILE sheet\n";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ICON_FILE \"\"\n", "NULL icon filename"},
        {head + "ICON NOT_AN_ICON\n", "Failed to read icon name NOT_AN_ICON from icon file - line 4"},
        // An ICON before NUM_ICONS is the file's own error.
        {"ICON_FILE sheet\nICON KBT_LOGO\nFROM 0 0 TO 1 1 END\n", "Icon file error ICON at line 2"},
        {head + "ICON KBT_LOGO\nFROM 0 0\nWIDTH 4\nEND\n", "missing keyword in icon file line 7"},
        {"NUM_ICONS 1\nICON KBT_LOGO\nFROM 0 0 TO 2 2\nEND\n", "missing or bad filename in icon file line 4"},
        // The second complete record is refused before anything is written.
        {"NUM_ICONS 1\nICON_FILE sheet\nICON KBT_LOGO FROM 0 0 TO 2 2 END\nICON WP1\n",
         "too many icons in file 2, num_icons 1"},
        {head + "ICON KBT_LOGO\nTEXT hello\n", "No Font Specified for icon text hello icon count 0"},
        {"NUM_ICONS -1\n", "unable to alloc icon list [-1]"},
        {"NUM_ICON_FILES -3\n", "Failed to allocate memory to icon palettes"},
        {"FONT nosuchfont 12\n", "Unable to find font nosuchfont size 12"},
        // Rectangle keywords outside an ICON block have no record to fill.
        {head + "FROM 1 1\n", "Icon file error FROM at line 4"},
        {head + "ICON KBT_LOGO\nICON WP1\n", "Icon file error ICON at line 5"},
        {"OPEN_FILE none.txt\n", "ERROR: Unable to find windows desc file - none.txt"},
        // Cut short: inside a block, or before the announced records.
        {head + "ICON KBT_LOGO\nFROM 0 0\nWID", "missing END in icon file line 7"},
        {head + "ICON KBT_LOGO FROM 0 0 TO 1 1 END\n", "too few icons in file 1, num_icons 2"},
    };
    for (const auto& [text, fatal] : cases) EXPECT_EQ(readDesc(text), fatal) << text;
    EXPECT_FATAL(ReadIconDescFile("/nonexistent/icondesc.txt", nullptr),
                 "ERROR: Unable to find icon desc file - /nonexistent/icondesc.txt");
}

TEST_F(IconTest, LongPathsAndTextsAreCutOrRefused) {
    // A file name that cannot fit the record's 255 characters with the base directory.
    const std::string longName(79, 'p');
    setenv("KBT", std::string(200, 'b').c_str(), 1);
    resetBaseDir();
    EXPECT_EQ(readDesc("NUM_ICONS 1\nUSE_KBT_PATH\nICON_FILE " + longName + "\nICON KBT_LOGO\n"),
              "missing or bad filename in icon file line 4");
    setenv("KBT", Q71_BINARY_DIR, 1);  // the micro font of the built data tree
    resetBaseDir();
    std::int32_t count = 0;
    ASSERT_EQ(readDesc("NUM_ICONS 1\nICON_FILE sheet\nFONT micro 8\nICON KBT_LOGO FROM 0 0 TO 2 2\nTEXT \"" +
                           std::string(70, 't') + "\"\nEND\n",
                       &count),
              "")
        << "the micro font comes from the built data tree";
    unsetenv("KBT");
    resetBaseDir();
    EXPECT_EQ(std::string(IconRecords[0].text), std::string(59, 't'));
}

TEST_F(IconTest, RecordsFollowTheKeywordsInAnyOrderOfLines) {
    std::int32_t count = 0;
    ASSERT_EQ(readDesc("; icons\nNUM_ICONS 3\nNUM_ICON_FILES 1\nICON_FILE " + sheet() +
                           "\nTEXT_COLOUR 7\n"
                           "ICON KBT_LOGO\n AT 2 1\n WIDTH 3\n HEIGHT 2\nEND\n"
                           "ICON WP1 FROM 4 0 TO 8 4 ADD WP_CIRCLE TCOL 9 END\n"
                           "ICON KBT_LOGO FROM 0 0 TO 2 2 END\n",
                       &count),
              "");
    EXPECT_EQ(count, 3);
    const IconRecord& first = IconRecords[0];
    EXPECT_EQ(first.left, 2);
    EXPECT_EQ(first.top, 1);
    EXPECT_EQ(first.right, 5);  // WIDTH measures from the left set before it
    EXPECT_EQ(first.bottom, 3);
    EXPECT_EQ(first.textColour, 7);
    EXPECT_EQ(IconRecords[1].addIcon, ICON_WP_CIRCLE);
    EXPECT_EQ(IconRecords[1].transparentColour, 9);
    // An icon described twice is found through its later record.
    EXPECT_EQ(IconIndex[0], 2);
    EXPECT_EQ(IconIndex[ICON_WP1], 1);
    EXPECT_EQ(IconIndex[ICON_WPA], -1);
}

TEST_F(IconTest, PicturesLoadOncePerChangeOfFile) {
    const std::string a = sheet("a.pcx"), b = sheet("b.pcx");
    const std::string icon = " FROM 0 0 TO 2 2 END\n";
    ASSERT_EQ(readDesc("NUM_ICONS 4\nNUM_ICON_FILES 3\nICON_FILE " + a + "\nICON KBT_LOGO" + icon + "ICON WP1" + icon +
                       "ICON_FILE " + b + "\nICON WP2" + icon + "ICON_FILE " + a + "\nICON WP3" + icon),
              "");
    ASSERT_EQ(loadIcons(), "");
    EXPECT_EQ(IconPicturesLoaded, 3);  // a, b, a again
    EXPECT_EQ(IconRecords[0].palette, IconRecords[1].palette);
    EXPECT_NE(IconRecords[0].palette, IconRecords[3].palette);
    EXPECT_EQ(IconRecords[0].palette[3 * 5], (5 * 4) & 0xFC);  // 6-bit guns widened again

    ASSERT_EQ(readDesc("NUM_ICONS 3\nNUM_ICON_FILES 2\nICON_FILE " + a + "\nICON KBT_LOGO" + icon + "ICON_FILE " + b +
                       "\nICON WP2" + icon + "ICON_FILE " + a + "\nICON WP3" + icon),
              "");
    EXPECT_EQ(loadIcons(), "Number of files set in icondesc.txt too low");
}

TEST_F(IconTest, BadRectanglesAreRefusedByRecord) {
    const std::string head = "NUM_ICONS 2\nNUM_ICON_FILES 1\nICON_FILE " + sheet() + "\nICON KBT_LOGO FROM 0 0 TO 2 2 END\n";
    for (const char* rect : {"FROM 3 0 TO 3 4", "FROM 0 2 TO 4 1", "FROM 12 0 TO 17 4", "FROM 0 4 TO 4 9",
                             "FROM -2 0 TO 4 4"}) {
        ASSERT_EQ(readDesc(head + "ICON WP1 " + rect + " END\n"), "") << rect;
        EXPECT_EQ(loadIcons(), "Bad Icon data 1 in load icon file") << rect;
    }
    ASSERT_EQ(readDesc("NUM_ICONS 1\nNUM_ICON_FILES 1\nICON_FILE missing.pcx\nICON KBT_LOGO FROM 0 0 TO 2 2 END\n"), "");
    EXPECT_EQ(loadIcons(), "Bad Icon data 0 in load icon file");
}

TEST_F(IconTest, AddFillsTheTransparentColourInsideTheAddIconOnly) {
    // The add icon is 2 x 2 at (0, 0): pixels 0, 1, 16, 17 (0 punches a hole).
    // The icon is 3 x 2 at (2, 0) with colour 3 as TCOL: pixels 2 3 4 / 18 19 20.
    ASSERT_EQ(readDesc("NUM_ICONS 2\nNUM_ICON_FILES 1\nICON_FILE " + sheet() +
                       "\nICON WP_CIRCLE FROM 0 0 TO 2 2 END\n"
                       "ICON WP1 FROM 2 0 TO 5 2 ADD WP_CIRCLE TCOL 3 END\n"),
              "");
    ASSERT_EQ(loadIcons(), "");
    const std::uint8_t* p = IconRecords[1].pixels;
    EXPECT_EQ(std::vector<int>(p, p + 6), (std::vector<int>{2, 1, 4, 18, 19, 20}));
    // An add icon pixel of colour 0 punches a hole; an index past the add
    // icon's pixels is left alone.
    ASSERT_EQ(readDesc("NUM_ICONS 3\nNUM_ICON_FILES 1\nICON_FILE " + sheet() +
                       "\nICON WP_CIRCLE FROM 0 0 TO 2 1 END\n"
                       "ICON WP1 FROM 3 0 TO 6 1 ADD WP_CIRCLE TCOL 5 END\n"
                       "ICON WP2 FROM 3 0 TO 6 1 ADD WP_CIRCLE TCOL 3 END\n"),
              "");
    ASSERT_EQ(loadIcons(), "");
    EXPECT_EQ(std::vector<int>(IconRecords[1].pixels, IconRecords[1].pixels + 3), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(std::vector<int>(IconRecords[2].pixels, IconRecords[2].pixels + 3), (std::vector<int>{0, 4, 5}));
}

TEST_F(IconTest, TextIsBurntInOnceCentred) {
    // A plain 16 x 8 picture of colour 3: the text in colour 9 changes pixels.
    const std::string path = (testWorkDir("icons") / "plain.pcx").string();
    writePcx(path, 16, 8, [](int, int) { return 3; }, [](int i) { return static_cast<std::uint32_t>(i); });
    setenv("KBT", Q71_BINARY_DIR, 1);  // the micro font of the built data tree
    resetBaseDir();
    ASSERT_EQ(readDesc("NUM_ICONS 1\nNUM_ICON_FILES 1\nICON_FILE " + path +
                       "\nFONT micro 8\nTEXT_COLOUR 9\nICON KBT_LOGO FROM 0 0 TO 16 8 TEXT 1 END\n"),
              "")
        << "the micro font comes from the built data tree";
    unsetenv("KBT");
    resetBaseDir();
    // The screen's text window lies elsewhere: the icon's text is not cut by
    // it, and it is the same afterwards.
    SetTextWindow(100, 200, 100, 150);
    ASSERT_EQ(loadIcons(), "");
    EXPECT_EQ(TextWindow.left, 100);
    EXPECT_EQ(TextWindow.bottom, 150);
    const std::uint8_t* p = IconRecords[0].pixels;
    int left = 16, right = -1;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            if (p[y * 16 + x] == 9) left = std::min(left, x), right = std::max(right, x);
    ASSERT_GE(right, 0) << "no text pixel";
    EXPECT_LE(std::abs((left + right) / 2 - 8), 2) << left << ".." << right;
}

TEST_F(IconTest, BlitClipsOnEverySideAndCentresWithIntegerHalves) {
    std::vector<std::uint8_t> target(8 * 6, 0xEE);
    SetLogbase(target.data(), 8, 6);
    const std::vector<std::uint8_t> block = {1, 2, 3, 4, 0, 6};  // 3 x 2, one transparent pixel
    BlitIconClipped(-3, 0, 3, 2, block.data(), 8, 6);
    EXPECT_EQ(std::count(target.begin(), target.end(), 0xEE), 48);  // wholly left: nothing
    BlitIconClipped(0, -2, 3, 2, block.data(), 8, 6);
    EXPECT_EQ(std::count(target.begin(), target.end(), 0xEE), 48);
    BlitIconClipped(-2, 0, 3, 2, block.data(), 8, 6);  // one column
    EXPECT_EQ(target[0], 3);
    EXPECT_EQ(target[8], 6);
    EXPECT_EQ(target[1], 0xEE);
    BlitIconClipped(6, 5, 3, 2, block.data(), 8, 6);  // the corner: one row, two columns
    EXPECT_EQ(target[5 * 8 + 6], 1);
    EXPECT_EQ(target[5 * 8 + 7], 2);
    BlitIconClipped(3, 2, 3, 2, block.data(), 4, 3);  // a smaller clip target
    EXPECT_EQ(target[2 * 8 + 3], 1);
    EXPECT_EQ(target[2 * 8 + 4], 0xEE);

    // Centring: an even width has one more column left of x.
    ASSERT_EQ(readDesc("NUM_ICONS 2\nNUM_ICON_FILES 1\nICON_FILE " + sheet() +
                       "\nICON KBT_LOGO FROM 1 1 TO 5 2 END\nICON WP1 FROM 1 1 TO 4 2 END\n"),
              "");
    ASSERT_EQ(loadIcons(), "");
    std::fill(target.begin(), target.end(), 0);
    DrawIcon(nullptr, 4, 3, ICON_KBT_LOGO, nullptr, 0, 0);
    EXPECT_EQ(std::vector<int>(target.begin() + 3 * 8, target.begin() + 4 * 8),
              (std::vector<int>{0, 0, 17, 18, 19, 20, 0, 0}));
    std::fill(target.begin(), target.end(), 0);
    DrawIcon(nullptr, 4, 3, ICON_WP1, nullptr, 0, 0);
    EXPECT_EQ(std::vector<int>(target.begin() + 3 * 8, target.begin() + 4 * 8),
              (std::vector<int>{0, 0, 0, 17, 18, 19, 0, 0}));
    EXPECT_EQ(GetEnumIconWidth(ICON_KBT_LOGO), 4);
    EXPECT_FATAL(DrawIcon(nullptr, 0, 0, ICON_WPA, nullptr, 0, 0), "No Icon data for enum 271, index -1");
    EXPECT_FATAL(GetEnumIcon(376), "No Icon data for enum 376, index -1");
    EXPECT_FATAL(GetEnumIconWidth(-1), "No Icon data for enum -1, index -1");
}

TEST_F(IconTest, TargetClassFamiliesByStyleAndAllegiance) {
    struct Case {
        int cls, alleg, ntids, stylized;
    };
    // NTIDS_s_BASE is family 11, I_STYLIZED_s_BASE family 9; A is the third letter.
    const std::vector<Case> cases = {
        {1, 1, 1 + 11 * 4 + 2, 93 + 9 * 4 + 2},   {13, 2, 1 + 11 * 4 + 0, 93 + 9 * 4 + 0},
        {2, 4, 1 + 16 * 4 + 3, 93 + 14 * 4 + 3},  {5, 8, 1 + 16 * 4 + 1, 93 + 13 * 4 + 1},
        {11, 1, 1 + 18 * 4 + 2, 93 + 16 * 4 + 2}, {15, 1, 1 + 19 * 4 + 2, 93 + 17 * 4 + 2},
        {12, 1, 1 + 15 * 4 + 2, 93 + 13 * 4 + 2}, {20, 1, 1 + 21 * 4 + 2, 93 + 20 * 4 + 2},
        {43, 1, 1 + 21 * 4 + 2, 93 + 19 * 4 + 2}, {133, 2, 1 + 10 * 4 + 0, 93 + 8 * 4 + 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetNTIDSIcon(c.cls, c.alleg), c.ntids) << c.cls;
        EXPECT_EQ(GetSTYLIZEDIcon(c.cls, c.alleg), c.stylized) << c.cls;
    }
    EXPECT_EQ(GetNTIDSIcon(8, 3), 0);  // no icon and no message, whatever the allegiance
    EXPECT_FATAL(GetSTYLIZEDIcon(8, 1), "Unknown SS_TARG enum 8 in getNTIDSiconindex");
    EXPECT_FATAL(GetNTIDSIcon(44, 1), "Unknown SS_TARG enum 44 in getNTIDSiconindex");
    EXPECT_FATAL(GetNTIDSIcon(1, 3), "Unknown draw alleg 3 in GetNTIDSIcon");
    EXPECT_FATAL(GetSTYLIZEDIcon(1, 0), "Unknown draw alleg 0 in GetSTYLIZEDIcon");
}

TEST_F(IconTest, FadesStepThroughFortyPalettes) {
    Palette full{};
    for (int k = 0; k < 256; ++k) full.rgb[k][0] = full.rgb[k][1] = full.rgb[k][2] = 40;
    const int before = PaletteApplyCount;
    FadePaletteIn(&full);
    EXPECT_EQ(PaletteApplyCount - before, 40);
    EXPECT_EQ(WorkingPalette.rgb[7][1], 40);
    FadePaletteOut(&full);
    EXPECT_EQ(PaletteApplyCount - before, 81);  // 40 down, then black
    EXPECT_EQ(WorkingPalette.rgb[7][1], 0);
    SetBlackPalette();
    EXPECT_EQ(PaletteApplyCount - before, 82);
}

}  // namespace
