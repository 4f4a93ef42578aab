// The demonstration mode: the script cycle, the idle count and the time limit.
#include "avionics/demo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "avionics/director.h"
#include "core/datapath.h"
#include "core/fixmath.h"
#include "core/gametime.h"
#include "gui/guiproc.h"
#include "missions/readpdl.h"
#include "platform/system.h"
#include "sim/gamestate.h"
#include "sim/sides.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/workdir.h"

namespace {

// The fixture installs readFakeClock as TickClock, so the tests set frame lengths by moving
// fakeClock by hand.
std::uint32_t fakeClock = 0;
std::uint32_t readFakeClock() { return fakeClock; }

// Points KBT at a scratch base holding six short scripts, clears the demonstration globals and
// swaps in the fake clock; TearDown puts the saved KBT and clock back.
class DemoTest : public ::testing::Test {
protected:
    ThrowingFatalScope throwing;
    std::string savedBase;
    ClockHookFn savedClock = nullptr;
    void SetUp() override {
        // An unset KBT is saved as an empty string, which TearDown writes back as "KBT=".
        const char* previous = plat::environmentValue("KBT");
        savedBase = previous ? previous : "";
        // A base folder whose scripts say only how long they fly (the real
        // ones fly the default mission, which needs the world loaded).
        const std::filesystem::path base = testWorkDir("demo");
        std::filesystem::create_directories(base / "pdl");
        // Each name pairs with the time at the same index; an empty time writes no DEMO_TIME line,
        // which is the case for q71demo and q71demo2.
        const char* const names[6] = {"afdemo", "q71demo", "refdemo", "tankdemo", "torndemo", "q71demo2"};
        const char* const times[6] = {"DEMO_TIME 1\n", "", "DEMO_TIME 3\n", "DEMO_TIME 4\n", "DEMO_TIME 2\n", ""};
        for (int i = 0; i < 6; ++i)
            std::ofstream(base / "pdl" / (std::string(names[i]) + ".pdl"), std::ios::binary)
                << "PLAYER 0 0 USA\nWORLD red1000\nWORLD_TIME 14/06/2006 09:00:00\nUDL_FILE u\nMDL_FILE m\n"
                << "PROT NATO USA SAUDI\nPROT ARAB_COALITION YEMEN\nALLMAT\nALLY ENEMY\nENEMY ALLY\n" << times[i];
        // ASSERT stops the test if the variable cannot be set; resetBaseDir makes the data path
        // read KBT again.
        ASSERT_TRUE(plat::putEnvironmentWord("KBT=" + base.string()));
        resetBaseDir();
        ResetDemoState();
        AlienDemoFlag = 0;
        DemoTime = 0;
        DemoIdleClock = 0;
        savedClock = TickClock;
        TickClock = readFakeClock;
        fakeClock = 0;
        // An active, unpaused program with no level ending is the state StartDemoWhenIdle and
        // CheckDemoTime are measured from.
        ApplicationActive = 1;
        Paused = PauseRequest = 0;
        LevelEnd = 0;
    }
    void TearDown() override {
        TickClock = savedClock;
        plat::putEnvironmentWord("KBT=" + savedBase);
        resetBaseDir();
        ResetDemoState();
        AlienDemoFlag = 0;
        DemoTime = 0;
        LevelEnd = 0;
    }
};

TEST_F(DemoTest, ScriptsTakeTurnsWithTheirTimeLimits) {
    // A fixed seed makes any draw taken during the picks repeat from run to run.
    SetRandomSeed(1);
    // afdemo (1 minute), q71demo (the standard 5), refdemo (3), tankdemo (4),
    // torndemo (2), and afdemo again.
    const std::int32_t limits[6] = {3000, 15000, 9000, 12000, 6000, 3000};
    for (int i = 0; i < 6; ++i) {
        // GameMode is cleared on each pass, so the check below shows that PickDemoScript itself
        // sets the single-player mode.
        GameMode = 0;
        PickDemoScript();
        // The limit is 3000 ticks per DEMO_TIME unit, so tankdemo's 4 gives 12000; a script
        // without DEMO_TIME gets 15000.
        EXPECT_EQ(DemoLimit, limits[i]) << "demonstration " << i;
        EXPECT_EQ(GameMode, GAME_MODE_SINGLE);
        EXPECT_EQ(AlienDemoFlag, 0);
    }
    // After six picks the cycle stands at index 1, so the next pick reads q71demo, the file
    // removed below.
    EXPECT_EQ(DemoCount, 6);
    EXPECT_EQ(DemoType, 1);
    // A missing script is fatal with its path (the reader reports it first).
    std::filesystem::remove(testWorkDir("demo") / "pdl" / "q71demo.pdl");
    try {
        PickDemoScript();
        ADD_FAILURE() << "a missing script is fatal";
    } catch (const FatalErrorRaised& e) {
        // The message carries the path with a backslash separator.
        EXPECT_NE(std::string(e.what()).find("pdl\\q71demo.pdl"), std::string::npos) << e.what();
    }
}

TEST_F(DemoTest, TheRareScriptDoesNotHoldTheCycleBack) {
    // The tenth demonstration draws one chance in ten; find a seed whose first draw wins.
    std::uint32_t seed = 1;
    // The loop reseeds for each candidate, so the draw it tests is always the first one after
    // seeding.
    for (;; ++seed) {
        SetRandomSeed(seed);
        if (Random15() % 10 == 0) break;
    }
    // Reseeding makes the draw inside PickDemoScript repeat the winning draw found above.
    SetRandomSeed(seed);
    // A count of 9 makes this call the tenth demonstration, the one that takes the chance draw.
    DemoCount = 9;
    DemoType = 2;
    PickDemoScript();
    EXPECT_EQ(AlienDemoFlag, 1);
    EXPECT_EQ(DemoLimit, 15000) << "the alien script has no DEMO_TIME";
    EXPECT_EQ(DemoType, 3) << "the cycle moves on";
    EXPECT_EQ(DemoCount, 10);
}

TEST_F(DemoTest, IdleCountTakesAtMost100TicksAFrame) {
    // The first frame runs from tick 0 to 5000 but adds only 100; the next 30-tick frame brings
    // the total to 130.
    fakeClock = 5000;
    EXPECT_FALSE(StartDemoWhenIdle());
    EXPECT_EQ(DemoTime, 100u) << "a long frame counts 100 ticks";
    EXPECT_EQ(FrameTicks, 100);
    fakeClock += 30;
    EXPECT_FALSE(StartDemoWhenIdle());
    EXPECT_EQ(DemoTime, 130u);
    ApplicationActive = 0;
    fakeClock += 30;
    // The clock still moves while the program is inactive, but those 30 ticks are not added.
    EXPECT_FALSE(StartDemoWhenIdle());
    EXPECT_EQ(DemoTime, 130u) << "an inactive program does not count";
    ApplicationActive = 1;
    // Up to the limit (6000, twice that after the alien script) nothing starts.
    DemoTime = 5900;
    AlienDemoFlag = 0;
    fakeClock += 100;
    EXPECT_FALSE(StartDemoWhenIdle());
    // 5900 plus a 100-tick frame reaches exactly 6000 without starting, so the start needs a count
    // strictly above the limit.
    EXPECT_EQ(DemoTime, 6000u) << "the start needs more than 6000";
    AlienDemoFlag = 1;
    DemoTime = 11950;
    fakeClock += 50;
    EXPECT_FALSE(StartDemoWhenIdle());
    // With the alien flag set the limit doubles to 12000; 11950 plus 50 reaches it without
    // starting.
    EXPECT_EQ(DemoTime, 12000u);
}

TEST_F(DemoTest, FlightEndsPastItsLimitUnlessPaused) {
    DemoRunning = 1;
    DemoLimit = 100;
    FrameTicks = 60;
    // The first frame brings DemoTime to 60 out of the limit of 100.
    EXPECT_FALSE(CheckDemoTime());
    Paused = 1;
    EXPECT_FALSE(CheckDemoTime());
    EXPECT_EQ(DemoTime, 60u) << "paused time does not count";
    Paused = 0;
    // The next 60 ticks give 120, which passes 100, so the flight ends, LevelEnd is set and the
    // count goes back to 0.
    EXPECT_TRUE(CheckDemoTime());
    EXPECT_EQ(LevelEnd, 1);
    EXPECT_EQ(DemoTime, 0u);
    DemoRunning = 0;
    DemoTime = 0;
    LevelEnd = 0;
    FrameTicks = 1000;
    // With no demonstration running, even a 1000-tick frame ends nothing.
    EXPECT_FALSE(CheckDemoTime()) << "no demonstration: no limit";
    EXPECT_EQ(LevelEnd, 0);
    // TearDown does not reset FrameTicks, so the test sets it back to one tick itself.
    FrameTicks = 1;
}

}  // namespace
