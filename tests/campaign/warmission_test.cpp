// Player missions and the campaign start: outcomes on a small world of target
// areas, the player's mission records, LoadAirWarTables and the rank.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/fixmath.h"
#include "missions/readpdl.h"
#include "sim/cg_targ.h"
#include "tests/campaign/war_fixture.h"
#include "tests/support/fatal_throw.h"

namespace {

// Area 0 belongs to the player's side (NATO, USA), area 1 to the enemy
// (YEMEN), area 2 has no elements; side 0's list (what the player's side
// attacks) names area 1, side 1's list area 0. Element x positions tell the
// areas apart: area a's elements stand in tile column 10 + a.
class WarMission : public WarFixture {
protected:
    // Elements per area; only areas 0 and 1 get any.
    static constexpr int ELEMENTS = 10;
    Static elements[2 * ELEMENTS]{};
    SSTarget areas[3]{};

    void SetUp() override {
        WarFixture::SetUp();
        for (int a = 0; a < 2; ++a) {
            areas[a].allegiance = a == 0 ? USA : YEMEN;
            areas[a].tileX = static_cast<std::int16_t>(10 + a);
            areas[a].elementCount = ELEMENTS;
            areas[a].firstElement = a * ELEMENTS;
            for (int e = 0; e < ELEMENTS; ++e) {
                Static& element = elements[a * ELEMENTS + e];
                // A tile column is 1 << 19 position units, so x >> 19 is 10 + a. Half a column
                // (0x40000) plus 256 per element keeps all ten elements inside that column and
                // apart from each other.
                element.pos.x = ((10 + a) << 19) + 0x40000 + 256 * e;
                element.pos.z = (20 << 19) + 0x40000;
                // Element 0 has kind 3 and the others kind 40; the LoadAirWarTables test gives
                // these kinds strategic values.
                element.kind = static_cast<std::int16_t>(e == 0 ? 3 : 40);
                element.damage = 0;
            }
        }
        areas[2].allegiance = SUDAN;
        TargetAreas = areas;
        TargetAreaCount = 3;
        StaticElements = elements;
        StaticCount = 2 * ELEMENTS;
        // Each side's first 32 kill items name the other side's area with value 50: side 0's point
        // at area 1, and side 1's at area 0.
        for (int i = 0; i < 32; ++i) {
            CampaignWar.killItems[0][i] = KillItem{KILL_ITEM_AREA, 1, 0, 50};
            CampaignWar.killItems[1][i] = KillItem{KILL_ITEM_AREA, 0, 0, 50};
        }
        // A fixed seed makes the draws, and so the elements hit, repeatable.
        SetRandomSeed(0x1234);
    }
    void TearDown() override {
        // The globals point at this fixture's member arrays, so they are cleared before the object
        // goes away.
        TargetAreas = nullptr;
        TargetAreaCount = 0;
        StaticElements = nullptr;
        StaticCount = 0;
        WarFixture::TearDown();
    }
    int destroyedIn(int area) {
        int n = 0;
        for (int e = 0; e < ELEMENTS; ++e) n += elements[area * ELEMENTS + e].damage == 100;
        return n;
    }
    // Tile column of a probe x (2048 to a column) minus 10, which is the area the probed element
    // stands in.
    static int areaOfProbe(int x8) { return (x8 >> 11) - 10; }
};

TEST_F(WarMission, OutcomeSignPicksTheList) {
    struct Case {
        int outcome, level, playerSide;
        int destroyed, area;  // damage calls and the area they fall in
    };
    // A failure destroys three elements per point at any level (-3 gives 9, -1 gives 3). A success
    // of 3 gives 6 at level 3 or 5 and none at level 2. With player side 0, a positive outcome
    // hits area 1 through side 0's list and a negative one hits area 0 through side 1's list;
    // player side 1 swaps them.
    const Case cases[] = {
        {3, 3, 0, 6, 1}, {3, 5, 0, 6, 1}, {-3, 1, 0, 9, 0}, {-2, 4, 0, 6, 0}, {-1, 2, 0, 3, 0},
        {3, 3, 1, 6, 0}, {-1, 3, 1, 3, 1}, {3, 2, 0, 0, -1}, {1, 1, 0, 0, -1},
    };
    for (const Case& c : cases) {
        // Running SetUp again per case restores undamaged elements, empty fakes, PlayerSide 0 and
        // the same seed.
        SetUp();
        PlayerSide = c.playerSide;
        // Every probe finds its element, so each draw leads to one damage call.
        WarFake.probeHits = true;
        ApplyMissionOutcome(c.outcome, c.level);
        const std::string what = "outcome " + std::to_string(c.outcome) + " level " + std::to_string(c.level) +
                                 " player side " + std::to_string(c.playerSide);
        EXPECT_EQ(static_cast<int>(WarFake.damageAmounts.size()), c.destroyed) << what;
        EXPECT_EQ(WarFake.probes, c.destroyed) << what << ": every probe answered";
        for (int amount : WarFake.damageAmounts) EXPECT_EQ(amount, 100) << what;
        for (int x : WarFake.probeX) EXPECT_EQ(areaOfProbe(x), c.area) << what;
        // Rows with area -1 expect no calls at all.
        if (c.area < 0) continue;
        EXPECT_GT(destroyedIn(c.area), 0) << what;
        EXPECT_EQ(destroyedIn(1 - c.area), 0) << what << ": the other side's buildings stand";
    }
}

TEST_F(WarMission, SuccessBelowLevelThreeDrawsNothing) {
    const std::uint32_t before = RandomState;
    // A success of 3 at level 2 returns before drawing, so the random state is unchanged and
    // nothing is probed.
    ApplyMissionOutcome(3, 2);
    EXPECT_EQ(RandomState, before);
    EXPECT_EQ(WarFake.probes, 0);
}

TEST_F(WarMission, AnElementTheProbeCannotFindIsSkippedAfter100Draws) {
    // probeHits is false after the reset, so each of the three elements a -1 outcome asks for is
    // probed 100 times and then given up, with no damage.
    ApplyMissionOutcome(-1, 3);
    EXPECT_EQ(WarFake.probes, 3 * 100);
    EXPECT_TRUE(WarFake.damageAmounts.empty());
    EXPECT_EQ(destroyedIn(0) + destroyedIn(1), 0);
}

TEST_F(WarMission, DrawsPassOverEntriesThatAreNoAreaWithElements) {
    // Only one of the 32 entries drawn from names a usable area; the rest are
    // flights, empty areas, removed entries or damaged indexes.
    for (int i = 0; i < 32; ++i) {
        // Entries cycle through a non-area kind (16), area 2 (which has no elements), a removed
        // entry, and indexes far past the three areas.
        KillItem& item = CampaignWar.killItems[1][i];
        switch (i % 4) {
        case 0: item = KillItem{16, 0, 0, 50}; break;
        case 1: item = KillItem{KILL_ITEM_AREA, 2, 0, 50}; break;
        case 2: item = KillItem{KILL_ITEM_NONE, -1, 0, 0}; break;
        default: item = KillItem{KILL_ITEM_AREA, static_cast<std::int16_t>(3000 + i), 0, 50}; break;
        }
    }
    // Entry 17 (17 % 4 = 1) is replaced by the one usable area, area 0.
    CampaignWar.killItems[1][17] = KillItem{KILL_ITEM_AREA, 0, 0, 50};
    CampaignWar.killItems[1][40] = KillItem{KILL_ITEM_AREA, 1, 0, 50};  // beyond the first 32: never drawn
    WarFake.probeHits = true;
    ApplyMissionOutcome(-1, 3);
    // A -1 failure still yields three hits, all drawn from entry 17.
    EXPECT_EQ(WarFake.damageAmounts.size(), 3u);
    for (int x : WarFake.probeX) EXPECT_EQ(areaOfProbe(x), 0);
    EXPECT_EQ(destroyedIn(1), 0);

    // A player side outside 0-1 names no list.
    resetWarFakes();
    // PlayerSide 4 names neither list, so nothing is probed.
    PlayerSide = 4;
    ApplyMissionOutcome(-3, 3);
    EXPECT_EQ(WarFake.probes, 0);
}

TEST_F(WarMission, RecordsStampOpenAndClose) {
    CampaignWar.warHour = 7;
    GameClock.minute = 35;
    PlayState = 0;
    // Opens at war hour 7, minute 35, which is quarter 2, so the start stamp is 7×4 + 2 = 30.
    RecordPlayerMission(1);
    EXPECT_EQ(IsPlayerRecordOpen(), 1);
    // Opening while a record is already open is fatal.
    EXPECT_FATAL(RecordPlayerMission(1), "Player record already open");
    CampaignWar.warHour = 9;
    GameClock.minute = 59;
    // Closes at hour 9, minute 59 (quarter 3), so the end stamp is 9×4 + 3 = 39; gameState comes
    // from PlayState (0).
    RecordPlayerMission(0);
    EXPECT_EQ(CampaignWar.playerMissionCount, 1);
    EXPECT_EQ(CampaignWar.playerMissions[0].start, 7 * 4 + 2);
    EXPECT_EQ(CampaignWar.playerMissions[0].end, 9 * 4 + 3);
    EXPECT_EQ(CampaignWar.playerMissions[0].gameState, 0);
    EXPECT_EQ(CampaignWar.playerMissions[1].gameState, 6) << "reset state of the next record";

    RecordPlayerMission(0);  // none open: nothing changes
    EXPECT_EQ(CampaignWar.playerMissionCount, 1);
    EXPECT_EQ(CampaignWar.playerMissions[1].end, 0);
}

TEST_F(WarMission, FullOrDamagedRecordCountRecordsNothing) {
    // 400 is the table's size, and 401 and -2 are out of range. Opening is refused and closing
    // leaves the count as it was.
    for (std::int16_t count : {std::int16_t{400}, std::int16_t{401}, std::int16_t{-2}}) {
        CampaignWar.playerMissionCount = count;
        RecordPlayerMission(1);
        EXPECT_EQ(IsPlayerRecordOpen(), 0) << count;
        RecordPlayerMission(0);
        EXPECT_EQ(CampaignWar.playerMissionCount, count);
    }
    // None of these attempts writes the last slot.
    EXPECT_EQ(CampaignWar.playerMissions[399].start, 0);
}

TEST_F(WarMission, ResetKeepsTheWarsProgress) {
    CampaignWar.warHour = 40;
    CampaignWar.ratingScore = 600;
    CampaignWar.rank = 2;
    CampaignWar.playerMissionCount = 3;
    CampaignWar.changePending = 1;
    CampaignWar.ratingHistory[5] = 77;
    CampaignWar.eventLog[3][0] = 'A';
    CurrentWarRoomSelection = nullptr;
    WarRoomSelection[85] = 9;
    PlayerPlaneId = 12;
    // ResetWarState keeps the war's hour, rating, rank and record count but clears pending
    // changes. It fills tables with their empty markers: -1 for rating history and kill item
    // indexes, 255 for the byte histories, TARGET_CLASS_NONE for attacks and state 6 for records.
    // The war-room selection is zeroed and its pointer set back to the array start.
    ResetWarState();
    EXPECT_EQ(CampaignWar.warHour, 40);
    EXPECT_EQ(CampaignWar.ratingScore, 600);
    EXPECT_EQ(CampaignWar.rank, 2);
    EXPECT_EQ(CampaignWar.playerMissionCount, 3);
    EXPECT_EQ(CampaignWar.changePending, 0);
    EXPECT_EQ(CampaignWar.ratingHistory[5], -1);
    EXPECT_EQ(CampaignWar.eventLog[3][0], '\0');
    EXPECT_EQ(CampaignWar.killItems[2][99].kind, KILL_ITEM_NONE);
    EXPECT_EQ(CampaignWar.killItems[2][99].index, -1);
    EXPECT_EQ(CampaignWar.protagonists[6].attacks[29].targetClass, TARGET_CLASS_NONE);
    EXPECT_EQ(CampaignWar.classHistory[10][1][399], 255);
    EXPECT_EQ(CampaignWar.sortieSeries[3][399], 255);
    EXPECT_EQ(CampaignWar.playerMissions[399].gameState, 6);
    EXPECT_EQ(WarRoomSelection[85], 0);
    EXPECT_EQ(CurrentWarRoomSelection, WarRoomSelection);
    EXPECT_EQ(PlayerPlaneId, -1);
}

// A fixed calendar reading, so the seed LoadAirWarTables takes is known.
std::uint32_t fixedCalendar() { return 0x5F00AA10u; }

TEST_F(WarMission, LoadAirWarTablesStartsTheWar) {
    const std::string script = std::string(Q71_BINARY_DIR) + "\\cdl\\Q71TCOM1.TXT";
    // Leaves room for the terminator copied with size + 1.
    ASSERT_LT(script.size(), static_cast<std::size_t>(TCOM_PATH_SIZE));
    std::memcpy(CampaignWar.tcomScriptPath, script.c_str(), script.size() + 1);
    // Results of an earlier war that LoadAirWarTables must reset.
    CampaignWar.warResult = WAR_LOST;
    CampaignWar.playerInFlight = 1;
    CampaignWar.lossMap[3][4][1] = 9;
    CampaignWar.enemyLosses = 9;
    DefensiveCapsFlag = DefensiveEscortsFlag = 0;
    CampaignGBasedCount = 12;
    DeploymentPointsRead = 1;
    STRATVAL[3][3] = 10;  // element kind 3 counts in C4
    STRATVAL[40][6] = 5;  // kind 40 in PIT
    // Side values that must be replaced from each area's allegiance.
    areas[0].side = areas[1].side = 99;
    CalendarSeconds = fixedCalendar;
    LoadAirWarTables();
    // Restored right after the call, so later tests see the system calendar and the normal table
    // values.
    CalendarSeconds = SystemCalendarSeconds;
    STRATVAL[3][3] = STRATVAL[40][6] = 0;

    EXPECT_EQ(RandomState, 0x5F00AA11u) << "seeded with the calendar time, bit 0 set; nothing drew since";
    // Sides come from allegiance: USA is on side 0, and YEMEN and SUDAN are on side 1 under the
    // fixture's membership.
    EXPECT_EQ(areas[0].side, 0);
    EXPECT_EQ(areas[1].side, 1);
    EXPECT_EQ(areas[2].side, 1) << "SUDAN";
    // Area 0's elements set bit 3 (kind 3 counts in class 3) and bit 6 (kind 40 in class 6). Area
    // 2 has no elements, so it has no bits.
    EXPECT_EQ(areas[0].strategicClasses, (1u << 3) | (1u << 6));
    EXPECT_EQ(areas[2].strategicClasses, 0u);
    EXPECT_EQ(CampaignWar.protagonists[0].attacks[0].targetClass, 3) << "the script in the war state was read";
    EXPECT_EQ(CampaignWar.warResult, WAR_RUNNING);
    EXPECT_EQ(CampaignWar.playerInFlight, 0);
    EXPECT_EQ(CampaignWar.lossMap[3][4][1], 0);
    EXPECT_EQ(CampaignWar.enemyLosses, 0);
    EXPECT_EQ(DefensiveCapsFlag, 1);
    EXPECT_EQ(DefensiveEscortsFlag, 1);
    EXPECT_EQ(CampaignGBasedCount, 0);
    EXPECT_EQ(DeploymentPointsRead, 0) << "the deployment file is read again";
    // The exact start-up order, with each service called once: strategic values and kill lists,
    // then deployment and ground services, then map and clock drawing, and aircraft availability
    // last.
    const std::vector<std::string> expected = {
        "ReadStratVal stratval.txt", "RebuildKillItemList(0,0)", "RebuildKillItemList(1,0)",
        "ClearDeploymentPoints",     "ReadDeploymentPoints deploypt.txt", "ReadBop bop.txt",
        "BuildSamSites",             "RoadClockStep(1)",  "RailClockStep(1)",
        "StartAirbaseManager",       "ScoreDeploymentPoints", "BuildTerritoryMaps",
        "DrawWarRoomClock",          "RandomiseAircraftAvailability"};
    EXPECT_EQ(WarFake.calls, expected);
}

TEST_F(WarMission, RankFromTheRatingScore) {
    struct Case {
        std::int32_t score;
        int rank;
    };
    // The thresholds are 500, 1500, 5000 and 10000; the cases sit on either side of each one.
    for (const Case c : {Case{0, 1}, Case{499, 1}, Case{500, 2}, Case{1499, 2}, Case{1500, 3}, Case{4999, 3},
                         Case{5000, 4}, Case{9999, 4}, Case{10000, 5}, Case{1 << 30, 5}})
        EXPECT_EQ(GetCampaignRank(c.score), c.rank) << c.score;
    // Points to the next rank are that rank's threshold minus the score: rank 2 at 700 needs 1500
    // − 700 = 800. Rank 5 has no next rank and gives -1.
    EXPECT_EQ(GetPointsToNextRank(2, 700), 800);
    EXPECT_EQ(GetPointsToNextRank(1, 0), 500);
    EXPECT_EQ(GetPointsToNextRank(5, 20000), -1);
    EXPECT_EQ(GetRankThreshold(4), 5000);
    EXPECT_EQ(GetRankThreshold(0), 0);
}

}  // namespace
