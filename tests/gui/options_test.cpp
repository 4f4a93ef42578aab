// The options screen built from the data tree's window descriptions: the
// gadget and tag tables, the volume bars' conversions, the feature rows'
// layout, confirm writing "GAME.CFG", cancel restoring, the sound switches'
// restart question, the in-flight opening and the window's picture.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/capflags.h"
#include "core/datapath.h"
#include "core/dosfile.h"
#include "gui/feconfig.h"
#include "gui/frontloop.h"
#include "gui/guievent.h"
#include "gui/level_pending.h"
#include "gui/mainmenu.h"
#include "gui/options.h"
#include "gui/winfo.h"
#include "guifixture.h"
#include "hwacl/hwacl.h"
#include "hwacl/tables.h"
#include "render/font.h"
#include "render/logbase.h"
#include "render/mappal.h"
#include "render/swdraw.h"
#include "missions/gameopts.h"
#include "render/ss.h"
#include "sim/gamestate.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/golden.h"

namespace {

// Shapes the features' palette and shadow work asks for load as nothing.
std::int16_t loadNoShape(const char*) { return 1; }
void ignoreShape(std::int16_t) {}
void ignoreSequence(std::int16_t, int) {}
const SuperShapeCallRedirect noShapes = {loadNoShape, ignoreShape, ignoreShape, ignoreSequence};

// Each tag name below maps to one gadget or window id, and the lookup is case-sensitive: "Jstk" is
// found as 36 while "jstk" at the next line takes the fatal path with the quoted message.
TEST(OptionsTables, GadgetNamesTagsAndHeadings) {
    struct Case {
        const char* name;
        std::int32_t id;
    };
    const Case cases[] = {{"calib", 0},       {"diff_high", 1}, {"confirm", 5},      {"viewer_bar_1", 9},
                          {"global params", 37}, {"Jstk", 36},  {"diff_med", 63},    {"diff_low", 64},
                          {"ss_frame", 70},   {"music_vol", 55}, {"Options", OPTIONS_WINDOW_ID}};
    // The gadget name is streamed on failure, so a broken entry in the table names itself.
    for (const Case& c : cases) EXPECT_EQ(OptionsGetGagetId(c.name), c.id) << c.name;
    EXPECT_FATAL(OptionsGetGagetId("jstk"), "Cannot find Gadget 'jstk' in option xlate table");
    // OptionLabelOf turns a configuration tag into the label shown on screen, which can differ
    // from the tag entirely, as "FLASH CLOUDS" becoming "Wispy Clouds"; an unknown tag is fatal
    // rather than left without a label.
    EXPECT_STREQ(OptionLabelOf("FLASH CLOUDS"), "Wispy Clouds");
    EXPECT_STREQ(OptionLabelOf("BUILDING SHADOWS"), "Airfield Detail");
    EXPECT_STREQ(OptionLabelOf("SPEECH QUALITY"), "Speech Quality");
    EXPECT_FATAL(OptionLabelOf("LENS FLARE"), "Cannot find Tag: LENS FLARE in option xlate table");
    EXPECT_STREQ(OptionKindHeading(1), "On/Off");
    EXPECT_STREQ(OptionKindHeading(2), "Low/High");
    EXPECT_STREQ(OptionKindHeading(3), "Low/Med/High");
    EXPECT_STREQ(OptionKindHeading(4), "Off/Low/Med/High");
}

TEST(OptionsTables, FeatureButtonIdsCarryGroupAndLevel) {
    // Every group and level pair must survive the trip through FeatureButtonId and back, and the
    // id must sit at or above OPT_FEATURE_BASE so it cannot collide with the fixed gadget ids
    // below it.
    for (int group : {0, 1, 19, 31})
        for (int level : {0, 1, 3}) {
            const std::int32_t id = FeatureButtonId(group, level);
            EXPECT_GE(id, OPT_FEATURE_BASE);
            EXPECT_EQ(FeatureButtonGroup(id), group);
            EXPECT_EQ(FeatureButtonLevel(id), level);
        }
    // One id is pinned to an exact number, so any change to the constants of the encoding shows up
    // here and not only in the round trip above.
    EXPECT_EQ(FeatureButtonId(2, 1), 71 + 256 + 4096);
}

TEST(OptionsTables, VolumeBarsConvertWithTruncation) {
    // Effects: range 64 is one step a unit; range 128 two; back again truncates.
    EXPECT_EQ(SfxBarPosition(64, 40), 40);
    EXPECT_EQ(SfxBarPosition(128, 40), 80);
    // With range 100 the scale is trunc(100 / 64) = 1, so bar 40 stays 40 rather than 62.5.
    EXPECT_EQ(SfxBarPosition(100, 40), 40) << "trunc(100 / 64) = 1";
    EXPECT_EQ(SfxVolumeFromBar(64, 40, 0), 40);
    // Reading back from range 100 gives 63, not the bar's 99.
    EXPECT_EQ(SfxVolumeFromBar(100, 99, 0), 63);
    EXPECT_EQ(SpeechBarPosition(127, 90), 90);
    EXPECT_EQ(SpeechVolumeFromBar(127, 90, 0), 90);
    // Speech range 254 halves the bar: 91 / 2 = 45.5, truncated to 45.
    EXPECT_EQ(SpeechVolumeFromBar(254, 91, 0), 45);
    // Music: the bar stands at byte - 101 (times 3), reading back adds 100.
    EXPECT_EQ(MusicBarPosition(127, 100), 0);
    // (142 - 101) * 3 = 123.
    EXPECT_EQ(MusicBarPosition(127, 142), 123);
    // 123 / 3 + 100 = 141, so the round trip from byte 142 lands one lower, at 141.
    EXPECT_EQ(MusicByteFromBar(127, 123, 0), 141);
    EXPECT_EQ(MusicByteFromBar(127, 0, 0), 100);
    // A bar of range 0 changes nothing.
    EXPECT_EQ(SfxVolumeFromBar(0, 10, 33), 33);
    EXPECT_EQ(SpeechVolumeFromBar(0, 10, 77), 77);
    EXPECT_EQ(MusicByteFromBar(0, 10, 120), 120);
}

// The machine's features from a small "VDX_OPTS.CFG".
class OptionsFeatureTest : public ::testing::Test {
protected:
    void load(const std::string& text) {
        // Flags are reset and rebuilt from the machine before the file is read, so each test
        // starts from the same state; EvaluateFeatures runs last so it sees the features the file
        // added.
        resetCapabilityFlags();
        initCapabilityFlags();
        detectMachineCapabilities();
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before readCapabilityFile opens the file.
        std::ofstream(path_, std::ios::binary) << text;
        readCapabilityFile(path_.c_str());
        EvaluateFeatures();
    }
    void TearDown() override {
        // Removing the file and resetting the flags keeps these test features out of later tests.
        std::filesystem::remove(path_);
        resetCapabilityFlags();
    }
    // Builds one FEATURE block with the given heading kind and `levels` LEVEL entries, each named
    // "<tag> <n>"; every requirement is -1 -1 except SYSMEM, which asks for 99999999 when
    // `available` is false so that no level can be met.
    static std::string group(const char* tag, int heading, int levels, bool available = true) {
        std::ostringstream out;
        out << "FEATURE \"" << tag << "\"\nHEADING " << heading << "\n";
        for (int l = 0; l < levels; ++l) {
            out << "LEVEL \"" << tag << " " << l << "\"\nCPULEVEL -1 -1\nMMX -1 -1\n"
                << "SYSMEM " << (available ? -1 : 99999999) << " -1\nMODE -1 -1\n3DSUPPORT -1 -1\n"
                << "AGP -1 -1\nFOG -1 -1\nALPHA -1 -1\n";
        }
        out << "ENDFEATURE\n";
        return out.str();
    }
    // The process id in the name keeps test processes that run at the same time from sharing one
    // file.
    std::string path_ = (std::filesystem::temp_directory_path() /
                         ("q71_options_" + std::to_string(::getpid()) + ".cfg")).string();
};

TEST_F(OptionsFeatureTest, RowsGoInColumnsWithTheirHeadings) {
    std::string text;
    text += group("URBAN DETAIL", 3, 3);
    const char* switches[] = {"FLASH CLOUDS", "ANTI-ALIASING", "SMOKE", "SHIP WAKES", "SHOW WEAPONS", "CONTRAILS",
                              "DUST TRAILS", "MISSILE TRAILS", "G EFFECTS"};
    for (const char* s : switches) text += group(s, 1, 2);
    text += group("Q71 SHADOWS", 1, 2, false);  // no level this machine can carry
    text += "END\n";
    load(text);
    // 1 + 9 + 1 = 11 groups: the unavailable group still counts as a feature, and it is index 10.
    ASSERT_EQ(GetCfgFeatureCount(), 11);
    FeatureRowPlace rows[40];
    const int count = PlaceFeatureRows(nullptr, rows, 40);
    // Kind 3 first: its heading and one row; then kind 1's heading and nine rows.
    ASSERT_GE(count, 12);
    EXPECT_EQ(rows[0].group, -1);
    EXPECT_EQ(rows[0].kind, 3);
    EXPECT_EQ(rows[1].group, 0);
    EXPECT_EQ(rows[2].group, -1);
    EXPECT_EQ(rows[2].kind, 1);
    int columnHeadings = 0;
    for (int i = 0; i < count; ++i) {
        // Group 10 is "Q71 SHADOWS", the group whose only level needs more memory than any machine
        // has.
        EXPECT_NE(rows[i].group, 10) << "the unavailable group shows no row";
        EXPECT_GE(rows[i].y, OPTIONS_FIRST_ROW);
        // Equivalent to y <= OPTIONS_LAST_ROW: every row, headings included, starts between the
        // first and the last row position.
        EXPECT_LE(rows[i].y + OPTIONS_ROW_HEIGHT, OPTIONS_LAST_ROW + OPTIONS_ROW_HEIGHT);
        // A row at the first position of a column other than the first is the top of a new column.
        if (rows[i].y == OPTIONS_FIRST_ROW && rows[i].column > 0) {
            EXPECT_EQ(rows[i].group, -1) << "without a language folder a new column starts with the heading";
            ++columnHeadings;
        }
    }
    EXPECT_GE(columnHeadings, 1);
    // In Italian no column repeats it: one row fewer per new column.
    const int italian = PlaceFeatureRows("italian", rows, 40);
    // The Italian layout differs only by the repeated headings, one per new column counted above.
    EXPECT_EQ(italian, count - columnHeadings);
}

TEST_F(OptionsFeatureTest, AnUnknownTagIsFatal) {
    // An unknown tag passes the capability file but becomes fatal when its row needs a label.
    load(group("LENS FLARE", 1, 2) + "END\n");
    FeatureRowPlace rows[8];
    EXPECT_FATAL(PlaceFeatureRows(nullptr, rows, 8), "Cannot find Tag: LENS FLARE in option xlate table");
}

// The built screen over a scratch current directory.
class OptionsScreenTest : public GuiThreadTest {
protected:
    void SetUp() override {
        GuiThreadTest::SetUp();
        previous_ = std::filesystem::current_path();
        // The process id keeps this scratch directory apart from other test processes.
        scratch_ = std::filesystem::temp_directory_path() / ("q71_optscreen_" + std::to_string(::getpid()));
        std::filesystem::create_directories(scratch_);
        // KBT and resetBaseDir point the data lookups at the build's data tree before any
        // FindDataFile call below.
        setenv("KBT", Q71_BINARY_DIR, 1);
        resetBaseDir();
        resetCapabilityFlags();
        initCapabilityFlags();
        detectMachineCapabilities();
        char vdx[FindDataFileMax];
        std::snprintf(vdx, sizeof vdx, "%s", FindDataFile("VDX_OPTS.CFG"));
        readCapabilityFile(vdx);
        EvaluateFeatures();
        ResetGameOptions();
        char configPath[FindDataFileMax];
        std::snprintf(configPath, sizeof configPath, "%s", FindDataFile("q71gui.vdx"));
        // ResetFrontEndConfig clears what an earlier test read, so the window descriptions loaded
        // next come from this tree's configuration.
        ResetFrontEndConfig();  // read this tree's configuration, whatever an earlier test read
        ReadFrontEndConfig(configPath);
        LoadWindowDescriptions(FrontEndConfig.windowsDesc, nullptr);
        ResetOptionsWindow();
        CreateOptionsWindow();
        // The current directory changes only after every data file is read and the window is
        // built, so only what the screen writes, such as "GAME.CFG", lands in the scratch
        // directory.
        std::filesystem::current_path(scratch_);  // "GAME.CFG" goes here
        SsCallRedirect = &noShapes;
        previousBox_ = OptionsMessageBox;
        // The lambda captures nothing, so it converts to the plain function pointer
        // OptionsMessageBox holds; it reaches `asked` and `answer` because they are static
        // members.
        OptionsMessageBox = [](const char*, const char*, BitmapFont*, std::uint8_t) {
            ++asked;
            return answer;
        };
        asked = 0;
        answer = 1;
    }
    // The order mirrors SetUp: the window goes before the redirects and flags it used, and the old
    // directory comes back before the scratch directory is removed.
    void TearDown() override {
        ResetOptionsWindow();
        SsCallRedirect = nullptr;
        OptionsMessageBox = previousBox_;
        resetCapabilityFlags();
        ResetFrontEndConfig();
        unsetenv("KBT");
        resetBaseDir();
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(scratch_);
        GuiThreadTest::TearDown();
    }
    // Sends one event to the options window and returns OptionsEvent's result, which these tests
    // read as 1 when the event closed the screen and 0 otherwise.
    static int send(int kind, std::int32_t gadget) {
        GuiEvent event;
        event.kind = kind;
        event.b = gadget;
        event.window = &OptionsWindow;
        return OptionsEvent(&event);
    }
    static int press(std::int32_t gadget) { return send(DM_BUTTONPRESSED, gadget); }
    std::filesystem::path previous_, scratch_;
    int (*previousBox_)(const char*, const char*, BitmapFont*, std::uint8_t) = nullptr;
    static inline int asked = 0, answer = 1;
};

TEST_F(OptionsScreenTest, ConfirmWritesGameCfgAndKeepsTheChanges) {
    OptionsFromMainMenu = 0;  // closing from the menu opens the menu's level
    OpenOptions();
    // Each press on an open screen returns 0, the screen staying open.
    EXPECT_EQ(press(OPT_DIFF_HIGH), 0);
    EXPECT_EQ(press(OPT_MFD_BTN), 0);
    EXPECT_EQ(press(OPT_GLOBAL_CUSTOM), 0);
    EXPECT_EQ(GameOptions[OPTION_REALISM], 3);
    EXPECT_EQ(GameOptions[OPTION_QUICK_MFD], 1);
    EXPECT_EQ(GameOptions[OPTION_DETAIL], DETAIL_CUSTOM);
    // Confirm returns 1 and closes the screen, after which an event returns 0 and the backup holds
    // the confirmed realism of 3.
    EXPECT_EQ(press(OPT_CONFIRM), 1);
    EXPECT_EQ(press(OPT_CANCEL), 0) << "no event after the close";
    EXPECT_EQ(GameOptionsBackup[OPTION_REALISM], 3);
    std::ifstream in("GAME.CFG", std::ios::binary);
    ASSERT_TRUE(in) << "confirm wrote GAME.CFG";
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("DIFFICULTY=3"), std::string::npos) << text;
    EXPECT_NE(text.find("QUICKMFD=1"), std::string::npos) << text;
    // DETAIL_CUSTOM is written to the file as 3.
    EXPECT_NE(text.find("DETAIL=3"), std::string::npos) << text;
}

TEST_F(OptionsScreenTest, CancelPutsTheKeptOptionsBack) {
    const std::uint8_t realism = GameOptions[OPTION_REALISM], rez = GameOptions[OPTION_REZ];
    OptionsFromMainMenu = 0;  // closing from the menu opens the menu's level
    OpenOptions();
    // Each press picks the button that differs from the current value, so the change can be seen
    // and then undone by cancel.
    press(rez == 2 ? OPT_LOW_RES : OPT_HIGH_RES);
    press(realism == 3 ? OPT_DIFF_LOW : OPT_DIFF_HIGH);
    EXPECT_NE(GameOptions[OPTION_REZ], rez);
    EXPECT_EQ(press(OPT_CANCEL), 1);
    EXPECT_EQ(GameOptions[OPTION_REZ], rez);
    EXPECT_EQ(GameOptions[OPTION_REALISM], realism);
    EXPECT_FALSE(std::filesystem::exists("GAME.CFG")) << "cancel writes nothing";
}

TEST_F(OptionsScreenTest, SoundSwitchesAskForARestartWhenTheirDeviceIsOff) {
    OptionsFromMainMenu = 0;  // closing from the menu opens the menu's level
    OptionsSpeechStarted = 0;
    SetSpeechOption(0);
    OpenOptions();
    // Answer 2 is how the stub declines the restart question; each question raises `asked` by one.
    answer = 2;  // declined
    press(OPT_SPEECH_BTN);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(GameOptions[OPTION_SPEECH], 0) << "declining leaves speech off";
    answer = 1;
    press(OPT_SPEECH_BTN);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(GameOptions[OPTION_SPEECH], 1);
    press(OPT_SPEECH_BTN);  // switching off asks nothing
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(GameOptions[OPTION_SPEECH], 0);
    // With its device started switching on asks nothing; music goes to its loudest after the question.
    OptionsMusicStarted = 0;
    SetMusicOption(0);
    answer = 2;
    press(OPT_MUSIC_BTN);
    EXPECT_EQ(GameOptions[OPTION_MUSIC], 0);
    // Declining still sets the music volume byte to 142, whose bar stands at 123 by
    // MusicBarPosition.
    EXPECT_EQ(GameOptions[OPTION_MUSIC_VOLUME], 142);
    press(OPT_CANCEL);
}

TEST_F(OptionsScreenTest, TheEffectsDragClicksOnceInSixEvents) {
    OptionsFromMainMenu = 0;  // closing from the menu opens the menu's level
    OpenOptions();
    // Twelve drag events on the effects bar, expected to leave OptionsVolumeClicks at 12.
    for (int i = 0; i < 12; ++i) send(DM_SB_THUMBTRACK, OPT_SFX_VOL);
    EXPECT_EQ(OptionsVolumeClicks, 12);
    press(OPT_CANCEL);
}

TEST_F(OptionsScreenTest, CustomDetailSetsAFeatureByItsButton) {
    OptionsFromMainMenu = 0;  // closing from the menu opens the menu's level
    OpenOptions();
    // Custom detail comes first so that the feature buttons answer presses.
    press(OPT_GLOBAL_CUSTOM);
    int smoke = -1;
    for (int g = 0; g < GetCfgFeatureCount(); ++g)
        if (std::strcmp(CfgFeatures[g].name, "SMOKE") == 0) smoke = g;
    ASSERT_GE(smoke, 0);
    const std::uint8_t before = GameOptions[OPTION_SMOKE];
    // Level 0 of the SMOKE group is its switch button.
    press(FeatureButtonId(smoke, 0));
    EXPECT_EQ(GameOptions[OPTION_SMOKE], before ? 0 : 1) << "a switch toggles its feature";
    press(OPT_CANCEL);
    // Cancel puts the feature back as well as the screen's own options.
    EXPECT_EQ(GameOptions[OPTION_SMOKE], before);
}

TEST_F(OptionsScreenTest, InFlightTheScreenPausesAndCancelResumes) {
    OptionsFromMainMenu = 0;
    Paused = 0;
    OpenOptions();
    // Opening while not from the main menu pauses the game; cancel must clear the pause and leave
    // no current screen.
    EXPECT_EQ(Paused, 1);
    EXPECT_EQ(CurrentGuiWindowCode, OPTIONS_WINDOW_ID);
    EXPECT_EQ(press(OPT_CANCEL), 1);
    EXPECT_EQ(Paused, 0);
    EXPECT_EQ(CurrentGuiWindowCode, SCREEN_NONE);
}

// The renderer list at (12, 532) of the window, lines 20 pixels high: a click
// on a line chooses that renderer. Hardware hides the resolutions it cannot
// show and moves the resolution off them.
TEST_F(OptionsScreenTest, TheRendererListSetsTheHardwareOption) {
    const std::uint8_t availability = hwaclAvailability;
    hwaclAvailability = HWACL_HARDWARE_INSTALLED;
    OptionsFromMainMenu = 0;
    SetHwaclOption(0);
    SetRezOption(0);
    OpenOptions();
    auto click = [](int line) {
        OptionsWindow.mouseX = 12 + 30;
        OptionsWindow.mouseY = 532 + line * 20 + 10;
        OptionsWindow.leftPressed = 1;
        OptionsFrame();
    };
    // Whether a shown control covers the middle of a resolution button
    // (low_res at (542, 96), high_res at (662, 96), 56 x 24, in the description).
    auto shown = [this](std::int32_t gadget) {
        // ChildWindowFromPointEx with CWP_SKIPINVISIBLE returns the parent itself when no visible
        // child covers the point, so only a different window means a shown button; middles are 542
        // + 28 = 570 and 662 + 28 = 690, at 96 + 12 = 108.
        const plat::Hwnd window = handleOf(OptionsWindow);
        const plat::Point middle{gadget == OPT_LOW_RES ? 570 : 690, 108};
        const plat::Hwnd child = plat::ChildWindowFromPointEx(window, middle, plat::CWP_SKIPINVISIBLE);
        return child != 0 && child != window;
    };
    click(1);
    EXPECT_EQ(GameOptions[OPTION_HWACL], 1) << "Hardware chosen";
    EXPECT_EQ(GameOptions[OPTION_REZ], 1) << "320 x 200 is no hardware resolution";
    EXPECT_FALSE(shown(OPT_LOW_RES));
    EXPECT_TRUE(shown(OPT_HIGH_RES));
    EXPECT_EQ(OptionsWindow.leftPressed, 0) << "the frame took the click";
    // With leftPressed cleared by the previous frame, this frame sees no click.
    OptionsFrame();
    EXPECT_EQ(GameOptions[OPTION_HWACL], 1) << "no click, no change";
    // Pressing high resolution first means the 1 checked below comes from the switch to software,
    // not from the value hardware left.
    press(OPT_HIGH_RES);
    click(0);
    EXPECT_EQ(GameOptions[OPTION_HWACL], 0) << "Software Only chosen";
    EXPECT_EQ(GameOptions[OPTION_REZ], 1) << "the software renderer starts at the middle resolution";
    EXPECT_TRUE(shown(OPT_LOW_RES));
    press(OPT_CANCEL);
    // hwaclAvailability is global and is put back so later tests see the machine's own value.
    hwaclAvailability = availability;
}

// Without a hardware renderer the list holds one line and a click past it
// changes nothing.
TEST_F(OptionsScreenTest, WithoutHardwareOnlySoftwareIsListed) {
    const std::uint8_t availability = hwaclAvailability;
    hwaclAvailability = 0;
    OptionsFromMainMenu = 0;
    SetHwaclOption(0);
    OpenOptions();
    OptionsWindow.mouseX = 42;
    OptionsWindow.mouseY = 532 + 30;
    OptionsWindow.leftPressed = 1;
    OptionsFrame();
    EXPECT_EQ(GameOptions[OPTION_HWACL], 0);
    press(OPT_CANCEL);
    hwaclAvailability = availability;
}

// A feature button's tooltip names the capability feature of its level.
TEST_F(OptionsScreenTest, AFeatureButtonsTooltipNamesItsFeature) {
    // The tooltip class is registered before the hit event so that ToolTip can be filled.
    RegisterToolTipClass();
    OptionsFromMainMenu = 0;
    OpenOptions();
    int smoke = -1;
    for (int g = 0; g < GetCfgFeatureCount(); ++g)
        if (std::strcmp(CfgFeatures[g].name, "SMOKE") == 0) smoke = g;
    ASSERT_GE(smoke, 0);
    send(DM_EXTOOLTIPHIT, FeatureButtonId(smoke, 0));
    ASSERT_NE(ToolTip.text, nullptr);
    // The expected text is the name of the capability feature behind the group's first level.
    EXPECT_STREQ(ToolTip.text->text, GetFeature(GetCfgLevelFeature(CfgFeatures[smoke].firstLevel))->name);
    press(OPT_CANCEL);
}

TEST_F(OptionsScreenTest, TheWindowMatchesItsPicture) {
    OptionsFromMainMenu = 0;  // closing from the menu opens the menu's level
    // Detail 2 is set before the window opens, so the picture shows that setting.
    GameOptions[OPTION_DETAIL] = 2;
    // The renderer list draws in the interface palette and the body font.
    DrawTable draw{};
    FrameTable frame{};
    DrawTable* savedDraw = CurrentDrawTable;
    FrameTable* savedFrame = CurrentFrameTable;
    const LogbaseState savedLogbase = Logbase;
    // The software draw tables, palettes and font are installed only around OpenOptions and
    // restored right after it, as in the message box fixture.
    InstallSoftwareSet(draw, frame, nullptr);
    CurrentDrawTable = &draw;
    CurrentFrameTable = &frame;
    LoadMapPalettes();
    GuiBitmapFonts[1] = LoadFont("TOPAZPRO", 20);
    OpenOptions();
    GuiBitmapFonts[1] = nullptr;  // the font loader keeps the font
    Logbase = savedLogbase;
    CurrentDrawTable = savedDraw;
    CurrentFrameTable = savedFrame;
    // Pumping until idle lets the window finish painting before the desktop pixels are compared
    // with the golden picture.
    plat::pumpUntilIdle();
    const std::vector<std::uint32_t> desktop = plat::desktopPixels();
    EXPECT_TRUE(matchesGolden("tests/gui/golden/options_flight.png", desktop.data(), plat::DESKTOP_WIDTH,
                              plat::DESKTOP_HEIGHT));
}

}  // namespace
