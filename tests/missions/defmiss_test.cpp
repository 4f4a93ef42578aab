// Our default mission, read end to end from the built data tree as the level
// loader reads it: the player file, then the unit file, then the mission file;
// and its ground war played for the mission's fifteen minutes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "ai/aimode.h"
#include "ai/zones.h"
#include "core/datapath.h"
#include "flight/planetype.h"
#include "missions/mdlwords.h"
#include "missions/readmdl.h"
#include "missions/readpdl.h"
#include "missions/readudl.h"
#include "ai/tanker.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/groundrules.h"
#include "sim/groups.h"
#include "sim/collev.h"
#include "sim/complete.h"
#include "cockpit/gamemsg.h"
#include "cockpit/input_pending.h"
#include "core/gametime.h"
#include "missions/gameopts.h"
#include "sim/newmiss.h"
#include "sim/sides.h"
#include "sim/weapontypes.h"
#include "sim/world.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"
#include "tests/missions/mission_fixture.h"

namespace {

class DefaultMissionTest : public MissionTest {
protected:
    void SetUp() override {
        MissionTest::SetUp();
        setenv("KBT", Q71_BINARY_DIR, 1);
        resetBaseDir();
        // The works at Omdurman, whose factory (at the tile centre) the
        // mission's STATIC_KILL names, as the level's target list places it.
        addTargetArea(100, 150, {{0, 0}, {120, 80}, {-120, 80}, {0, -250}}, "Omdurman Works", 6);
    }
    static std::string below(const char* directory, const char* name) {
        return std::string(Q71_BINARY_DIR) + directory + name;
    }
};

TEST_F(DefaultMissionTest, LoadsIntoTheStores) {
    SetDefaultMissionFiles();
    ReadPDL(below("\\PDL\\", PdlFileName).c_str());
    ASSERT_STREQ(UdlFileName, "DEFMISS.UDL");
    ASSERT_STREQ(MdlFileName, "DEFMISS.MDL");
    ReadUDL(below("\\UDL\\", UdlFileName).c_str());
    READMDL(below("\\MDL\\", MdlFileName).c_str());

    // Sides: NATO (USA, SAUDI) against ARAB_COALITION (YEMEN), the rest neutral.
    EXPECT_EQ(SideCount, 3);
    EXPECT_EQ(PlayerSide, 0);
    EXPECT_EQ(GetRelation(0, 5), RELATION_ENEMY);
    EXPECT_EQ(GetRelation(0, 4), RELATION_ALLY);
    EXPECT_EQ(GetRelation(0, 6), RELATION_NEUTRAL);
    EXPECT_STREQ(LevelDirName, "red1000");
    EXPECT_EQ(MissionStartTime.hour, 9);

    // The player's flight: two Q71 of the USA, cruising on PASS waypoints with
    // the standard air-to-air load, over Saudi ground.
    const Flight* player = GetFlightSlot(0);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->planeType, PLAYER_PLANE_TYPE);
    EXPECT_EQ(player->allegiance, 0);
    EXPECT_EQ(player->memberCount, 2);
    EXPECT_EQ(player->mode, AI_CRUISING);
    for (int i = 0; i < player->waypointCount; ++i) EXPECT_EQ(player->waypoints[i].task, TASK_PASS) << i;
    EXPECT_EQ(GetPlane(0)->stations[0].weaponType, 6);  // AIM120C
    EXPECT_EQ(GetPlane(1)->stations[4].weaponType, 4);  // AIM9X
    EXPECT_EQ(GetAllegianceAt(static_cast<std::int32_t>(player->pos[1] / 2.4384) >> 11,
                              static_cast<std::int32_t>(player->pos[0] / 2.4384) >> 11),
              4);

    // The enemy fighters target the player's flight and start over Yemen.
    const Flight* enemy = GetFlightSlot(1);
    EXPECT_EQ(enemy->allegiance, 5);
    EXPECT_EQ(enemy->memberCount, 2);
    EXPECT_EQ(enemy->targetKind, TARGET_FLIGHT);
    EXPECT_EQ(enemy->targetId, 0);
    EXPECT_EQ(GetAllegianceAt(static_cast<std::int32_t>(enemy->pos[1] / 2.4384) >> 11,
                              static_cast<std::int32_t>(enemy->pos[0] / 2.4384) >> 11),
              5);
    EXPECT_GT(GetPlane(2)->stations[0].weaponType, 0);
    EXPECT_FLOAT_EQ(GetPlane(2)->fuel, static_cast<float>(PlaneTypeTable[10].internalFuel * 0.8));

    // The air-defence group in formation on its route.
    const Group* sams = GroupSlots[0];
    EXPECT_EQ(sams->memberCount, 3);
    EXPECT_EQ(sams->kind, OBJECT_SAM);
    EXPECT_EQ(sams->formation, WEDGE);
    ASSERT_NE(sams->currentWaypoint, nullptr);
    EXPECT_EQ(GetGBased(4000)->pos.x, (330 * 2048 + 1024) * 256);
    EXPECT_NE(GetGBased(4001)->pos.x, GetGBased(4000)->pos.x);

    EXPECT_EQ(GetMission(0)->targetType, OBJECT_PLANE);
    EXPECT_EQ(GetMission(2)->targetType, OBJECT_SAM);

    // The USA tanker on its refuelling loop has its refueller record, its
    // boom idle, within 100 km of the player's flight.
    const Flight* tanker = GetFlightSlot(4);
    ASSERT_NE(tanker, nullptr);
    EXPECT_EQ(tanker->planeType, 59);  // KC135
    EXPECT_EQ(tanker->allegiance, 0);
    EXPECT_EQ(GetMission(8)->role, MROLE_REFPATROL);
    EXPECT_EQ(RefuellerCount, 1);
    const Refueller* record = FindRefueller(8);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->kind, 1) << "a boom tanker";
    EXPECT_EQ(record->servedFlight, -1);
    EXPECT_LT(std::hypot(tanker->pos[0] - player->pos[0], tanker->pos[1] - player->pos[1]), 100000.0);

    // Completion: the enemy flight's kill, the industrial element, the
    // player's death, the air-defence group's kill and the time-out, a failure.
    ASSERT_EQ(CompletionExpressionCount, 5);
    EXPECT_EQ(CompletionExpressions[0].events[0].type, EVENT_FLIGHT_KILL);
    EXPECT_EQ(CompletionExpressions[0].actions[0].type, ACTION_DISPLAY);
    EXPECT_EQ(CompletionExpressions[0].actions[1].type, ACTION_END_MISSION);
    EXPECT_EQ(CompletionExpressions[1].events[0].params[0], 6500);
    EXPECT_STREQ(CompletionExpressions[2].text, "!0");
    EXPECT_EQ(CompletionExpressions[3].events[0].type, EVENT_GROUP_KILL);
    EXPECT_EQ(CompletionExpressions[3].events[0].params[0], 0);
    EXPECT_STREQ(CompletionExpressions[4].text, "!0");
    EXPECT_EQ(CompletionExpressions[4].events[0].params[0], 900 * 50);
    EXPECT_EQ(MissionScoreBase, 1000);
    ASSERT_EQ(ObjectiveFlightCount, 1);
    EXPECT_EQ(ObjectiveFlights[0].callsign, MatchWordIn(CallsignNames, CALLSIGN_NAME_COUNT, "SHURTA"));
    EXPECT_EQ(ObjectiveFlights[0].number, 1);
}

// The two armour groups stand a tile apart on opposite sides, each armed
// against the ground: the first update of either starts a fight with the other.
TEST_F(DefaultMissionTest, ArmourGroupsOfBothSidesEngageEachOther) {
    SetDefaultMissionFiles();
    ReadPDL(below("\\PDL\\", PdlFileName).c_str());
    ReadUDL(below("\\UDL\\", UdlFileName).c_str());
    READMDL(below("\\MDL\\", MdlFileName).c_str());
    Group* west = GetGroup(1);
    Group* east = GetGroup(2);
    ASSERT_NE(west, nullptr);
    ASSERT_NE(east, nullptr);
    EXPECT_EQ(west->memberCount, 3);
    EXPECT_EQ(east->memberCount, 3);
    EXPECT_EQ(west->kind, OBJECT_GBASED);
    EXPECT_TRUE(AreEnemies(west->allegiance, east->allegiance));
    EXPECT_EQ(GroupInRange(west, east, 2) + GroupInRange(east, west, 2), 2);
    EXPECT_EQ(GroupHasGroundAttack(west->id) + GroupHasGroundAttack(east->id), 2);

    InitZones();
    for (std::int16_t g = 0; g < 3; ++g) ZoneGroup(g);
    SwapGroupZones();
    RunGroupRules(west->id);
    EXPECT_EQ(west->battleTargetKind, BATTLE_GROUP);
    EXPECT_EQ(west->battleTarget, east->id);
    RunGroupRules(east->id);
    EXPECT_EQ(east->battleTargetKind, BATTLE_GROUP);
    EXPECT_EQ(east->battleTarget, west->id);
}

// Fifteen minutes of the default mission's ground war as the main loop runs
// it (the group updates every fifth tick, the units of active groups every
// tick) over a flat world of empty tiles, the player's plane overhead where
// the test watches (groups within 120 km of it drive unit by unit).
class DefaultMissionGround : public DefaultMissionTest {
protected:
    std::vector<std::int16_t> cells = std::vector<std::int16_t>(512 * 512, 0);
    std::vector<std::int16_t*> rows = std::vector<std::int16_t*>(512);
    World flat{512, 512, nullptr, 2048, 11, {}, {}};
    World* savedWorlds = nullptr;
    int savedCount = 0, savedTerrain = 0;
    Group* sams = nullptr;
    Group* west = nullptr;
    Group* east = nullptr;

    void SetUp() override {
        DefaultMissionTest::SetUp();
        for (int r = 0; r < 512; ++r) rows[r] = cells.data() + r * 512;
        flat.rows = rows.data();
        savedWorlds = Worlds;
        savedCount = WorldCount;
        savedTerrain = TerrainWorld;
        Worlds = &flat;
        WorldCount = 1;
        TerrainWorld = 0;
        SetDefaultMissionFiles();
        ReadPDL(below("\\PDL\\", PdlFileName).c_str());
        ReadUDL(below("\\UDL\\", UdlFileName).c_str());
        READMDL(below("\\MDL\\", MdlFileName).c_str());
        InitZones();
        for (std::int16_t g = 0; g < numGroups; ++g) ZoneGroup(g);
        SwapGroupZones();
        sams = GetGroup(0);
        west = GetGroup(1);
        east = GetGroup(2);
        FrameTicks = 1;
    }
    void TearDown() override {
        Worlds = savedWorlds;
        WorldCount = savedCount;
        TerrainWorld = savedTerrain;
        PlayerPlaneId = -1;
        DefaultMissionTest::TearDown();
    }
    static GBased* leaderOf(const Group* group) { return GetGBased(group->members[0]); }
    // The player's plane 3000 m over the point, then 900 s of frames.
    void playOver(const IntVector& point) {
        PlayerPlaneId = 0;
        Plane* player = GetPlane(0);
        ASSERT_NE(player, nullptr);
        player->pos = IntVector{point.x, -300000, point.z};
        player->fmPosition = Vector3{point.z * WORLD_UNITS_TO_METRES, point.x * WORLD_UNITS_TO_METRES, -3000.0};
        for (int frame = 0; frame < 900 * 50; ++frame) {
            AddGameTimeTicks(&GameClock, 1);
            if (frame % 5 == 0) {
                for (std::int16_t g = 0; g < numGroups; ++g) UpdateGroup(g, 0.3, 0);
                for (std::int16_t g = 0; g < numGroups; ++g) ZoneGroup(g);
                SwapGroupZones();
            }
            UpdateGroundUnits();
        }
    }
};

TEST_F(DefaultMissionGround, TheAirDefenceGroupDrivesInWedge) {
    const IntVector start = leaderOf(sams)->pos;
    playOver(start);
    const GBased* leader = leaderOf(sams);
    EXPECT_GT(std::hypot(double(leader->pos.x) - start.x, double(leader->pos.z) - start.z), 100000.0)
        << "the group drives its route";
    ASSERT_EQ(sams->memberCount, 3);
    for (int slot = 1; slot < 3; ++slot) {
        const GBased* member = GetGBased(sams->members[slot]);
        // Its slot of the WEDGE around the leader, where the drive takes it.
        EXPECT_LT(std::hypot(double(member->destination.x) - member->pos.x,
                             double(member->destination.z) - member->pos.z),
                  256.0)
            << "member " << slot;
        EXPECT_GT(std::hypot(double(member->pos.x) - leader->pos.x, double(member->pos.z) - leader->pos.z), 2000.0);
    }
}

TEST_F(DefaultMissionGround, TheArmourGroupsCloseAndStopWithinTheirGunsRange) {
    const IntVector w = leaderOf(west)->pos, e = leaderOf(east)->pos;
    const double apartAtStart = std::hypot(double(w.x) - e.x, double(w.z) - e.z);
    playOver(IntVector{w.x / 2 + e.x / 2, 0, w.z / 2 + e.z / 2});
    ASSERT_EQ(west->memberCount, 3);
    ASSERT_EQ(east->memberCount, 3);
    for (const Group* group : {west, east}) {
        const GBased* leader = leaderOf(group);
        const GBased* enemy = leaderOf(group == west ? east : west);
        SCOPED_TRACE(group == west ? "west" : "east");
        EXPECT_EQ(leader->mode, ATTACKING_VEHICLES);
        EXPECT_EQ(group->lineOfFire, 1);
        EXPECT_EQ(leader->speed, 0) << "stopped";
        // A fifth of the gun's range on both axes, not much nearer.
        const std::int64_t W = std::int64_t{WeaponTypeTable[leader->turrets[0].weaponType].maxRange} * 256;
        const std::int64_t dx = std::llabs(std::int64_t{leader->pos.x} - enemy->pos.x);
        const std::int64_t dz = std::llabs(std::int64_t{leader->pos.z} - enemy->pos.z);
        EXPECT_LT(std::max(dx, dz), W / 5);
        EXPECT_GT(std::max(dx, dz), W / 10);
    }
    EXPECT_LT(std::hypot(double(leaderOf(west)->pos.x) - leaderOf(east)->pos.x,
                         double(leaderOf(west)->pos.z) - leaderOf(east)->pos.z),
              apartAtStart / 4);
}

// The mission ends itself: its completion checks run frame by frame and the
// tally is made after the level as the debrief makes it.
class DefaultMissionEnd : public DefaultMissionTest {
protected:
    void SetUp() override {
        DefaultMissionTest::SetUp();
        SetDefaultMissionFiles();
        ReadPDL(below("\\PDL\\", PdlFileName).c_str());
        ReadUDL(below("\\UDL\\", UdlFileName).c_str());
        READMDL(below("\\MDL\\", MdlFileName).c_str());
        BuildObjectiveTargetList();
        GameOptions[OPTION_MISSION_DIFFICULTY] = 2;
        GameOptions[OPTION_INVULNERABLE] = 1;
        PlayerPlaneId = 0;
        FrameTicks = 1;
        PassCount = 1;
        Paused = 0;
        LevelEnd = 0;
        GameMessage.text[0] = '\0';
    }
    // Frames of one tick until the level ends (or the limit).
    int runUntilLevelEnd(int limit) {
        int frames = 0;
        for (; frames < limit && !LevelEnd; ++frames) CheckCompletionEvents();
        return frames;
    }
};

TEST_F(DefaultMissionEnd, DestroyingTheAirDefenceGroupWins) {
    for (ObjectId sam : {4000, 4001, 4002}) EXPECT_EQ(IsObjectiveTarget(sam), 1) << sam;
    for (ObjectId sam : {4000, 4001, 4002}) RegisterHit(0, sam, 30, 100, nullptr);
    const int frames = runUntilLevelEnd(1000);
    EXPECT_EQ(LevelEnd, 1);
    EXPECT_STREQ(GameMessage.text, "Mission Goals Completed");
    EXPECT_EQ(frames, 100 + 1 + 150 + 1) << "shown 2 s after the kill, the end 3 s after that";
    CalcCollevData();
    EXPECT_EQ(PlayerTally.outcome, 1);
    EXPECT_EQ(PlayerTally.kills, 3);
    EXPECT_EQ(PlayerTally.vehiclesKilled, 3);
    EXPECT_EQ(PlayerTally.killScore, 30);
    // Five expressions of 20: the group's kill and both unmet failures.
    EXPECT_DOUBLE_EQ(PlayerTally.completion, 60.0);
    EXPECT_EQ(PlayerTally.points, 10 * 60);
}

TEST_F(DefaultMissionEnd, FifteenMinutesWithoutItFail) {
    const int frames = runUntilLevelEnd(900 * 50 + 1000);
    EXPECT_EQ(LevelEnd, 1);
    EXPECT_STREQ(GameMessage.text, "Mission Failed");
    EXPECT_EQ(frames, 900 * 50 + 1 + 100 + 150 + 1);
    CalcCollevData();
    EXPECT_EQ(PlayerTally.outcome, 2);
    EXPECT_EQ(PlayerTally.points, 0);
}

}  // namespace
