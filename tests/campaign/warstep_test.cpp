// The war step: its gate and order, the war clock's skips and refreshes, the
// hourly tick (war hour, decay, attacks, allegiance changes, war end and the
// emptied save) and the range checks on a damaged block.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "tests/campaign/war_fixture.h"
#include "tests/support/fatal_throw.h"

namespace {

class WarStep : public WarFixture {
protected:
    Protagonist& side(int s) { return CampaignWar.protagonists[s]; }
    // The same save file the fixture's TearDown removes.
    std::filesystem::path saveFile() { return plat::hostPath(("c:\\" + saveName() + ".sav").c_str(), true); }
};

TEST_F(WarStep, RunsOnlyInACampaignThatIsNeitherPausedNorEnding) {
    struct Case {
        std::uint8_t mode, paused, request;
        std::int16_t levelEnd;
        bool runs;
    };
    // Only game mode 3 with pause, pause request and level end all clear runs. Any step that runs
    // logs at least AirbaseManagerStep, so an empty log means it did not run.
    const Case cases[] = {
        {3, 0, 0, 0, true}, {2, 0, 0, 0, false}, {1, 0, 0, 0, false}, {3, 1, 0, 0, false},
        {3, 0, 1, 0, false}, {3, 0, 0, 1, false}, {3, 1, 1, 1, false},
    };
    for (const Case& c : cases) {
        resetWarFakes();
        GameMode = c.mode;
        Paused = c.paused;
        PauseRequest = c.request;
        LevelEnd = c.levelEnd;
        CampaignFrameStep();
        EXPECT_EQ(!WarFake.calls.empty(), c.runs) << "mode " << int(c.mode) << " paused " << int(c.paused)
                                                  << " request " << int(c.request) << " end " << c.levelEnd;
    }
}

TEST_F(WarStep, FrameStepsInOrderWithoutAnHourChange) {
    // The fixture's 10:50 matches the last tick hour 10 and quarter 3 (50 / 15), so no hourly or
    // quarterly work joins these per-frame calls.
    CampaignFrameStep();
    const std::vector<std::string> expected = {"AirbaseManagerStep", "UpdateMissionTargetUse(-1)", "GroupMissionStep(-1,1)",
                                               "AirDefenceDetection", "RoadClockStep(0)", "RailClockStep(0)",
                                               "CheckAirbaseMissionDone"};
    EXPECT_EQ(WarFake.calls, expected);
}

TEST_F(WarStep, FastForwardStepsEveryAirbaseAndTheGroundWar600Times) {
    CampaignWar.fastForward = 1;
    // With three airbases, the airbase pair runs three times, the group mission step 600 times,
    // and the remaining steps once.
    WarFake.airbaseCount = 3;
    CampaignFrameStep();
    std::vector<std::string> expected;
    for (int i = 0; i < 3; ++i) {
        expected.push_back("AirbaseManagerStep");
        expected.push_back("UpdateMissionTargetUse(-1)");
    }
    for (int i = 0; i < 600; ++i) expected.push_back("GroupMissionStep(-1,1)");
    for (const char* last :
         {"AirDefenceDetection", "RoadClockStep(0)", "RailClockStep(0)", "CheckAirbaseMissionDone"})
        expected.push_back(last);
    EXPECT_EQ(WarFake.calls, expected);
}

TEST_F(WarStep, ClockAsksForASkipEveryFifteenTicksOrFiveWithTheCheat) {
    struct Case {
        std::int16_t cheat;
        std::uint8_t fastForward;
        int frames, skips;
    };
    // One tick a frame: the accumulator must exceed the threshold, so the
    // first skip comes at tick 16 (6 with the cheat), then every 15 (5).
    const Case cases[] = {{0, 1, 15, 0}, {0, 1, 16, 1}, {0, 1, 46, 3}, {1, 1, 5, 0},
                          {1, 1, 6, 1},  {1, 1, 46, 9}, {0, 0, 46, 0}};
    for (const Case& c : cases) {
        ResetWarClock();
        resetWarFakes();
        CheatMode = c.cheat;
        CampaignWar.fastForward = c.fastForward;
        for (int i = 0; i < c.frames; ++i) WarClockStep();
        EXPECT_EQ(countCalls("SkipTime(1)"), c.skips)
            << "cheat " << c.cheat << " fast " << int(c.fastForward) << " frames " << c.frames;
        EXPECT_EQ(static_cast<int>(WarFake.calls.size()), c.skips) << "nothing but skips";
    }
}

TEST_F(WarStep, ClockRefreshesTheWarRoom) {
    // A refresh needs more than five accumulated ticks: 5 after one frame is not enough, but 10
    // after two is.
    FrameTicks = 5;
    WarClockStep();
    EXPECT_EQ(WarRoomRefreshRequest, 0) << "5 ticks do not exceed 5";
    WarClockStep();
    EXPECT_EQ(WarRoomRefreshRequest, 1);
    WarRoomRefreshRequest = 0;
    FrameTicks = 0;
    // On the target list page, a refresh is asked for even with no ticks.
    WarRoomPage = WAR_ROOM_PAGE_TARGETS;
    WarClockStep();
    EXPECT_EQ(WarRoomRefreshRequest, 1) << "the target list page refreshes every frame";
}

TEST_F(WarStep, AJumpOverHoursIsOneWarHour) {
    CampaignWar.rank = 2;
    CampaignWar.ratingScore = 1000;
    // Four hours pass (10 to 14), but the war hour grows only by one, from 20 to 21. Rank 2 decays
    // the score by 40, from 1000 to 960.
    frameAt(14, 10);
    EXPECT_EQ(CampaignWar.warHour, 21);
    EXPECT_EQ(CampaignWar.lastTickHour, 14);
    EXPECT_EQ(CampaignWar.lastQuarter, 0);
    EXPECT_EQ(CampaignWar.ratingScore, 960);
    EXPECT_EQ(countCalls("BopHourlySample"), 1);
    EXPECT_EQ(countCalls("RandomiseAircraftAvailability"), 1);
    EXPECT_EQ(countCalls("WriteWarSave"), 1);
    const std::vector<std::string> hourly = {"BopHourlySample", "RandomiseAircraftAvailability",
                                             "RebuildKillItemList(0,1)", "RebuildKillItemList(1,1)",
                                             "MarkRouteThreats", "WriteWarSave"};
    std::vector<std::string> seen;
    for (const std::string& call : WarFake.calls)
        if (std::find(hourly.begin(), hourly.end(), call) != hourly.end()) seen.push_back(call);
    // The hourly services run once each, in this relative order, among the frame's other calls.
    EXPECT_EQ(seen, hourly);

    resetWarFakes();
    // 14:14 is the same hour and quarter, so there is no hourly or quarterly work.
    frameAt(14, 14);
    EXPECT_EQ(CampaignWar.warHour, 21);
    EXPECT_EQ(countCalls("BopHourlySample") + countCalls("WriteWarSave") + countCalls("RandomiseAircraftAvailability"), 0);
    // 14:15 opens a new quarter: availability is randomised again, but the war hour stays.
    frameAt(14, 15);
    EXPECT_EQ(countCalls("RandomiseAircraftAvailability"), 1) << "a new quarter";
    EXPECT_EQ(CampaignWar.warHour, 21);
}

TEST_F(WarStep, RatingDecaysByRank) {
    struct Case {
        std::uint8_t rank;
        std::int32_t score, after;
        std::uint8_t rankAfter;
    };
    // Decay per rank is 20, 40, 160, 250 and 400 (1000 − 20 = 980 at rank 1), and the score stops
    // at 0 (30 − 40 gives 0). The rank is then recomputed from the score, so 4850 drops rank 4 to
    // 3. Ranks 0 and 6 have no decay but are still recomputed (700 gives rank 2).
    const Case cases[] = {
        {1, 1000, 980, 2}, {2, 30, 0, 1},         {2, 540, 500, 2},   {3, 2000, 1840, 3},
        {4, 5100, 4850, 3}, {5, 10300, 9900, 4}, {0, 700, 700, 2},   {6, 100, 100, 1},
    };
    for (const Case& c : cases) {
        CampaignWar.rank = c.rank;
        CampaignWar.ratingScore = c.score;
        // Each case ticks from hour 10 to hour 11.
        CampaignWar.lastTickHour = 10;
        GameClock.hour = 11;
        WarHourlyTick();
        EXPECT_EQ(CampaignWar.ratingScore, c.after) << "rank " << int(c.rank) << " score " << c.score;
        EXPECT_EQ(CampaignWar.rank, c.rankAfter) << "rank " << int(c.rank) << " score " << c.score;
    }
}

TEST_F(WarStep, SortieInProgressSkipsTheDecayOnce) {
    CampaignWar.rank = 3;
    CampaignWar.ratingScore = 2000;
    // The flag skips one hour's decay and is cleared; the next hour takes 160 off 2000, leaving
    // 1840.
    SortieInProgress = 1;
    frameAt(11, 0);
    EXPECT_EQ(CampaignWar.ratingScore, 2000);
    EXPECT_EQ(SortieInProgress, 0);
    frameAt(12, 0);
    EXPECT_EQ(CampaignWar.ratingScore, 1840);
}

TEST_F(WarStep, OneAttackLastsTheWholeWar) {
    setAttack(0, 0, 2, 60, 3);
    CampaignWar.endHour = 100;
    CampaignWar.warHour = 20;
    // The war hours run 21 to 24. After hours 1 and 2, the third hour reaches duration 3. As the
    // only entry, it stays current with hours 0 and a duration of endHour − warHour = 100 − 23 =
    // 77.
    const int expectedDuration[] = {3, 3, 77, 77};
    const int expectedHours[] = {1, 2, 0, 1};
    for (int h = 0; h < 4; ++h) {
        frameAt(11 + h, 0);
        EXPECT_EQ(side(0).currentAttack, 0);
        EXPECT_EQ(side(0).hoursInAttack, expectedHours[h]) << "hour " << h;
        EXPECT_EQ(side(0).attacks[0].duration, expectedDuration[h]) << "hour " << h;
    }
    // Side 1's class 2 damage meets threshold 60 at war hour 25, so the hours reset and the
    // duration becomes 100 − 25 = 75.
    CampaignWar.sideClassDamage[1][2] = 60;  // the threshold ends it again
    frameAt(15, 0);
    EXPECT_EQ(side(0).hoursInAttack, 0);
    EXPECT_EQ(side(0).attacks[0].duration, 100 - 25);
}

TEST_F(WarStep, AttacksAdvanceOnThresholdOrDuration) {
    setAttack(0, 0, 1, 50, 10);
    setAttack(0, 1, 4, 30, 20);
    setAttack(0, 2, 5, 40, 30);
    setAttack(1, 0, 0, 70, 2);
    setAttack(1, 1, 3, 70, 5);
    // Just below side 0's threshold of 50 on class 1.
    CampaignWar.sideClassDamage[1][1] = 49;  // side 0's enemy is side 1
    frameAt(11, 0);
    EXPECT_EQ(side(0).currentAttack, 0);
    EXPECT_EQ(side(0).hoursInAttack, 1);
    EXPECT_EQ(side(1).currentAttack, 0);

    // Now exactly at the threshold. Side 1, at its second hour, meets its duration of 2.
    CampaignWar.sideClassDamage[1][1] = 50;
    frameAt(12, 0);
    EXPECT_EQ(side(0).currentAttack, 1) << "threshold reached";
    EXPECT_EQ(side(0).hoursInAttack, 0);
    EXPECT_EQ(side(1).currentAttack, 1) << "two hours reached the duration";
    EXPECT_EQ(side(1).attacks[1].duration, 500 - 22) << "the last attack lasts until the war's end";
    EXPECT_EQ(side(0).attacks[1].duration, 20) << "not the last: kept";
    EXPECT_EQ(GetSideAttackClass(0), 4);
    EXPECT_EQ(GetSideAttackClass(1), 3);
}

TEST_F(WarStep, AllegianceChangesFollowThePlayersSide) {
    struct Case {
        int playerSide;
        std::uint8_t relation;
        int joins;
    };
    // An ally relation moves EGYPT to the player's side, an enemy relation to the other of sides 0
    // and 1, and a neutral one to side 2. This holds whichever side runs the attack.
    const Case cases[] = {{1, RELATION_ALLY, 1}, {0, RELATION_ALLY, 0}, {1, RELATION_ENEMY, 0},
                          {0, RELATION_ENEMY, 1}, {1, RELATION_NEUTRAL, 2}};
    for (const Case& c : cases) {
        SetUp();
        PlayerSide = c.playerSide;
        // Entry 0 lasts one hour, so the first tick moves side 0 to entry 1, which carries the
        // EGYPT change.
        setAttack(0, 0, 1, 50, 1);
        setAttack(0, 1, 2, 50, 10);
        side(0).setChange(1, 1, EGYPT);
        side(0).attacks[1].relation = c.relation;
        frameAt(11, 0);
        ASSERT_EQ(side(0).currentAttack, 1);
        for (int s = 0; s < 3; ++s)
            EXPECT_EQ(SideMembership[s][EGYPT], s == c.joins ? 1 : 0)
                << "player side " << c.playerSide << " relation " << int(c.relation) << " side " << s;
        EXPECT_EQ(CampaignWar.changePending, 1);
        EXPECT_EQ(CampaignWar.changeAllegiance, EGYPT);
        EXPECT_EQ(CampaignWar.changeRelation, c.relation);
        // The territory services run once after the change.
        EXPECT_EQ(countCalls("ScoreDeploymentPoints"), 1);
        EXPECT_EQ(countCalls("ZoneAirbases"), 1);
        EXPECT_EQ(countCalls("BuildTerritoryMaps"), 1);
    }
}

TEST_F(WarStep, ChangeBeforeTheFirstAttackIsNeverApplied) {
    side(0).setChange(0, 1, EGYPT);  // hours now 1 + 256 x 6
    setAttack(0, 0, 1, 50, 2000);
    setAttack(0, 1, 2, 50, 10);
    frameAt(11, 0);
    // The hour adds 1 to the shared counter, giving 2 + 256×6. Entry 0's change flag is never
    // acted on, and nothing is pending.
    EXPECT_EQ(side(0).hoursInAttack, 2 + 256 * EGYPT);
    EXPECT_EQ(side(0).currentAttack, 0);
    EXPECT_EQ(CampaignWar.changePending, 0);
}

TEST_F(WarStep, LostAndWonInOneHourEndsWonWithAnEmptySave) {
    std::filesystem::create_directories(saveFile().parent_path());
    // An old save, to see what the war's end leaves behind.
    std::ofstream(saveFile(), std::ios::binary) << "an old save";
    setAttack(0, 0, 6, 25, 100);  // the player side's last attack
    CampaignWar.sideClassDamage[1][6] = 25;
    // Both end conditions hold at war hour 21: the last attack meets its threshold of 25, and the
    // end hour is reached. The result is a win.
    CampaignWar.endHour = 21;
    frameAt(11, 0);
    EXPECT_EQ(CampaignWar.warResult, WAR_WON);
    EXPECT_EQ(LevelEnd, 1);
    ASSERT_TRUE(std::filesystem::exists(saveFile()));
    // The war's end empties the save. WriteWarSave is a fake here, so the file stays empty after
    // the autosave.
    EXPECT_EQ(std::filesystem::file_size(saveFile()), 0u);
    EXPECT_EQ(countCalls("WriteWarSave"), 1) << "the autosave follows";
}

TEST_F(WarStep, WarEndsOnlyOnTheLastAttackOrTheEndHour) {
    struct Case {
        int attacks;  // the player side's script length
        int damage;
        std::int32_t endHour;
        std::uint8_t result;
    };
    // The war is won only when the current entry is the last and meets its threshold (25 against
    // 25, not 24). While a second entry is still ahead, damage does not end the war. Reaching the
    // end hour without a win is a loss.
    const Case cases[] = {{1, 25, 500, WAR_WON}, {1, 24, 500, WAR_RUNNING}, {2, 25, 500, WAR_RUNNING},
                          {1, 0, 21, WAR_LOST},  {2, 25, 21, WAR_LOST}};
    for (const Case& c : cases) {
        SetUp();
        // Removed first, so its existence afterwards shows that the war's end wrote it.
        std::filesystem::remove(saveFile());
        setAttack(0, 0, 6, 25, 100);
        if (c.attacks > 1) setAttack(0, 1, 7, 90, 100);
        CampaignWar.sideClassDamage[1][6] = static_cast<std::uint8_t>(c.damage);
        CampaignWar.sideClassDamage[1][7] = static_cast<std::uint8_t>(c.damage);
        CampaignWar.endHour = c.endHour;
        // The check itself, apart from the attack advance of the tick.
        CampaignWar.warHour = 21;
        CheckWarEnd();
        EXPECT_EQ(CampaignWar.warResult, c.result) << c.attacks << " attacks, damage " << c.damage;
        EXPECT_EQ(LevelEnd, c.result != WAR_RUNNING ? 1 : 0);
        EXPECT_EQ(std::filesystem::exists(saveFile()), c.result != WAR_RUNNING);
    }
}

TEST_F(WarStep, ASideWithoutAnEnemyRunsItsHoursAndNeverWins) {
    SideRelation[0][1] = RELATION_NEUTRAL;
    // A threshold of 0 would be met at once if there were an enemy to test against.
    setAttack(0, 0, 6, 0, 3);
    setAttack(0, 1, 7, 0, 3);
    CampaignWar.sideClassDamage[1][6] = 100;
    frameAt(11, 0);
    EXPECT_EQ(side(0).currentAttack, 0) << "no damage test without an enemy";
    frameAt(12, 0);
    frameAt(13, 0);
    EXPECT_EQ(side(0).currentAttack, 1) << "the duration still ends it";
    // At the last entry with threshold 0, there is still no win without an enemy.
    frameAt(14, 0);
    EXPECT_EQ(CampaignWar.warResult, WAR_RUNNING);
}

TEST_F(WarStep, SaveNameCannotLeadOutOfThePilotDirectory) {
    // Names with a parent directory, a drive or either separator are refused, fatally, when the
    // save is opened.
    for (const char* name : {"..", "c:elsewhere", "sub\\camp", "sub/camp"}) {
        std::strcpy(CampaignName, name);
        // Reaching the end hour ends the war, so CheckWarEnd opens the save.
        CampaignWar.endHour = CampaignWar.warHour;
        EXPECT_FATAL(CheckWarEnd(), std::string("Cannot open c:\\\\") + name + ".sav file");
    }
}

TEST_F(WarStep, DamagedValuesIndexNothing) {
    // 30 is one past the last entry (0-29) and -1 is below the first; side 7 is past the fixture's
    // SideCount of 3.
    side(0).currentAttack = 30;
    side(1).currentAttack = -1;
    EXPECT_EQ(GetSideAttackClass(0), TARGET_CLASS_NONE);
    EXPECT_EQ(GetSideAttackClass(1), TARGET_CLASS_NONE);
    EXPECT_EQ(GetSideAttackClass(7), TARGET_CLASS_NONE);
    setAttack(0, 29, 3, 0, 0);
    setAttack(1, 0, 99, 0, 5);  // a class outside 0-10 never meets its damage test
    side(1).currentAttack = 0;
    // An out-of-range rank and player side do not stop the tick.
    CampaignWar.rank = 200;
    PlayerSide = 5;
    frameAt(11, 0);
    // Side 0's bad index is left as it is rather than advanced, and side 1 counts its first hour.
    EXPECT_EQ(side(0).currentAttack, 30);
    EXPECT_EQ(side(1).currentAttack, 0);
    EXPECT_EQ(side(1).hoursInAttack, 1);
    EXPECT_EQ(CampaignWar.warResult, WAR_RUNNING);

    side(0).currentAttack = 29;  // the entry after the 30th is the end
    side(0).hoursInAttack = 0;
    PlayerSide = 0;
    frameAt(12, 0);
    EXPECT_EQ(side(0).currentAttack, 29);
    // Threshold 0 on class 3 is met, and as the last entry it stays current with duration 500 − 22
    // = 478.
    EXPECT_EQ(side(0).attacks[29].duration, 500 - 22);
    EXPECT_EQ(CampaignWar.warResult, WAR_WON) << "class 3 threshold 0 on the last entry";

    SetUp();
    SideCount = 250;  // sides beyond the tables are not looked at
    setAttack(0, 0, 1, 50, 5);
    setAttack(0, 1, 2, 50, 5);
    frameAt(11, 0);
    EXPECT_EQ(side(0).hoursInAttack, 1);
    // With a negative count, the war hour still advances to 22, but no side's hours do.
    SideCount = -4;
    frameAt(12, 0);
    EXPECT_EQ(CampaignWar.warHour, 22);
    EXPECT_EQ(side(0).hoursInAttack, 1) << "no sides: no hours";
}

TEST_F(WarStep, DefensivePhaseRelistsFlightsEveryQuarter) {
    setAttack(1, 0, TARGET_CLASS_DEFD, 0, 100);
    setAttack(0, 0, 1, 50, 100);
    // 10:59 is still in quarter 3 of the fixture's last tick.
    frameAt(10, 59);
    EXPECT_EQ(countCalls("ListVisibleEnemyFlights(1)"), 0) << "same quarter";
    // 11:00 starts a new quarter: ListVisibleEnemyFlights runs once for side 1, which is in its
    // defensive phase, and not for side 0, which is attacking class 1.
    frameAt(11, 0);
    EXPECT_EQ(countCalls("ListVisibleEnemyFlights(1)"), 1);
    EXPECT_EQ(countCalls("ListVisibleEnemyFlights(0)"), 0);
}

}  // namespace
