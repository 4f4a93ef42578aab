/*
 * Checks the settings loader against the built data tree. Each test points KBT at the build
 * directory and resets the cached base directory so the new value takes effect, then calls
 * LoadGameSettings. It then puts KBT back and resets again before asserting, so no failed check
 * leaves the next test on the wrong tree. Together the tests cover the capability reads, the
 * clearing of font and text state, and a GAME.CFG in the working directory winning over the
 * defaults, with its side effects on the joystick word, the planner count, the aid data and the
 * collision data.
 */
#include "missions/gamecfg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "avionics/aid.h"
#include "core/capflags.h"
#include "core/datapath.h"
#include "hwacl/hwacl.h"
#include "missions/gameopts.h"
#include "planner/routeplan_pending.h"
#include "platform/system.h"
#include "render/font.h"
#include "sim/colldata.h"

TEST(GameSettings, LoadReadsTheCapabilitiesAndAsksTheRendererForAgp) {
    resetCapabilityFlags();
    const char* previous = plat::environmentValue("KBT");
    // An unset KBT is kept as an empty string, so the restore below always has a word to write.
    std::string saved = previous ? previous : "";
    // The built data tree, as the program reads it (the collision data included).
    ASSERT_TRUE(plat::putEnvironmentWord(std::string("KBT=") + Q71_BINARY_DIR));
    // Without this reset the loader would keep resolving paths against the directory cached before
    // KBT changed.
    resetBaseDir();
    HwaclLargeTextureMemory = 1;  // a back end with more than 6,000,000 bytes of texture memory
    LoadGameSettings();
    // Cleared straight after the load, so the large-memory answer cannot leak into later tests
    // that share this global.
    HwaclLargeTextureMemory = 0;
    plat::putEnvironmentWord("KBT=" + saved);
    resetBaseDir();
    EXPECT_EQ(GetCpuLevel(), 3);
    EXPECT_EQ(GetSystemMemory(), 0x87000);
    // Compared with the host's own detection rather than a fixed number, so the check holds on any
    // machine.
    EXPECT_EQ(GetMmxLevel(), HasMmx());
    // The capability read reaches the hardware layer only through the query
    // that the settings loader installs.
    EXPECT_EQ(GetAgpSupport(), 1);
}

TEST(GameSettings, LoadClearsTheFontsAndTextState) {
    resetCapabilityFlags();
    const char* previous = plat::environmentValue("KBT");
    std::string saved = previous ? previous : "";
    ASSERT_TRUE(plat::putEnvironmentWord(std::string("KBT=") + Q71_BINARY_DIR));
    resetBaseDir();
    BitmapFont* font = LoadFont("micro", 8);
    ASSERT_NE(font, nullptr);
    SetFont(font);
    SetTextPos(12, 34);
    ASSERT_TRUE(plat::putEnvironmentWord(std::string("KBT=") + Q71_BINARY_DIR));
    resetBaseDir();
    LoadGameSettings();
    plat::putEnvironmentWord("KBT=" + saved);
    resetBaseDir();
    EXPECT_EQ(CurrentFont(), nullptr);
    EXPECT_EQ(TextState.textX, 0);
    EXPECT_EQ(TextState.fastGlyph, nullptr);
}

TEST(GameSettings, LoadAppliesGameCfgAfterTheDefaultsThenTakesTheBackup) {
    resetCapabilityFlags();
    const char* previous = plat::environmentValue("KBT");
    std::string saved = previous ? previous : "";
    ASSERT_TRUE(plat::putEnvironmentWord(std::string("KBT=") + Q71_BINARY_DIR));
    resetBaseDir();
    const std::filesystem::path here = std::filesystem::current_path();
    // The process id in the name keeps parallel runs from sharing one scratch directory.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("q71_settings_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The loader picks GAME.CFG up from the current directory, so the test moves into the scratch
    // directory for the load only.
    std::filesystem::current_path(dir);
    std::ofstream("GAME.CFG", std::ios::binary) << "SMOKE=0\r\nDETAIL=1\r\nSTART_ON_RUNWAY=1\r\n";
    // SMOKE and DETAIL start at values other than the file's 0 and 1, so the expectations can only
    // pass if the file is applied after the defaults.
    GameOptions[OPTION_SMOKE] = 1;
    GameOptions[OPTION_DETAIL] = 3;
    // Captured so the check below can show that one load initialises the route planner exactly
    // once.
    const int planner = RoutePlannerInits;
    ResetAidData();
    // Zeroed so that a 1 after the load proves the collision data was read again.
    PlaneExplosionType[5] = 0;
    LoadGameSettings();
    // The working directory and KBT are restored before any expectation runs.
    std::filesystem::current_path(here);
    std::filesystem::remove_all(dir);
    plat::putEnvironmentWord("KBT=" + saved);
    resetBaseDir();
    // The file's values win over the defaults, and the backup holds them.
    EXPECT_EQ(GameOptions[OPTION_SMOKE], 0);
    EXPECT_EQ(GameOptions[OPTION_DETAIL], 1);
    EXPECT_EQ(GameOptions[OPTION_START_ON_RUNWAY], 1);
    EXPECT_EQ(GameOptionsBackup[OPTION_SMOKE], 0);
    EXPECT_EQ(GameOptionsBackup[OPTION_DETAIL], 1);
    EXPECT_EQ(JoystickOptionWord, 0x3000u);  // no joystick: neither hat nor rudder
    EXPECT_EQ(RoutePlannerInits, planner + 1);
    EXPECT_NE(SpecialEvents[1].Code, AID_END) << "the director's shot file read to its end";
    EXPECT_EQ(GetPlaneExplosionType(5), 1) << "the collision data read: the Q71 explodes as Q71";
}
