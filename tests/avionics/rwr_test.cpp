// The radar warning receiver: reports and refreshes, ageing, the 50-entry
// limit and the fatals, the dispensers' threat levels and burst timing, the
// jam list and the jammer's effect on planes, units and missiles.
#include "avionics/rwr.h"

#include <vector>

#include "cockpit/legacymfd.h"
#include "core/gametime.h"
#include "sim/weapontypes.h"
#include "tests/avionics/sensor_world.h"

using namespace sensorworld;

namespace {

constexpr std::int32_t UNIT = 1 << 16;  // 2048 feet in world units, the distance unit

class RWRTest : public SensorWorld {
protected:
    void SetUp() override {
        SensorWorld::SetUp();
        CurrentCameraRecord().EyeCoarse = {PX >> 8, PY >> 8, PZ >> 8};
        FrameTicks = 1;
        EMCON = 1;
        LegacyMFD.ecmFlag = 0;
        SetRandomSeed(1);
    }
    void TearDown() override {
        LegacyMFD.ecmFlag = 0;
        EMCON = 1;
        FrameTicks = 1;
        ResetRWR();
        SensorWorld::TearDown();
    }
    // A missile homing on the player, east and north of it in units of 2048 feet.
    Weapon* missile(std::uint8_t type, std::int32_t east, std::int32_t north = 0) {
        Weapon* w = addWeapon(type, east * UNIT, 0, north * UNIT);
        w->target = PLAYER;
        return w;
    }
    static std::vector<std::int16_t> usedIds() {
        std::vector<std::int16_t> ids;
        for (RWREntry* e = NextRWREntry(nullptr); e != nullptr; e = NextRWREntry(e)) ids.push_back(e->identifier);
        return ids;
    }
    static std::vector<std::int16_t> jamIds() {
        std::vector<std::int16_t> ids;
        for (int i = 0; i < JamListCount; ++i) ids.push_back(JamList[i].identifier);
        return ids;
    }
};

TEST_F(RWRTest, ReportsRefreshAndModes) {
    addFlight(THEIRS, 2, 1, 1000, 0, 0);
    addFlight(FRIEND, 3, 1, 2000, 0, 0);
    addUnit(4000, 6, THEIRS, 0, 0, 3000);
    Weapon* w = missile(4, 1);
    AddToRWR(RWR_AIRCRAFT, 2, 7);
    AddToRWR(RWR_AIRCRAFT, 3, 8);
    AddToRWR(RWR_GROUND, 4000, 3);
    AddToRWR(RWR_RADAR_MISSILE, w->permanentId, 9);
    EXPECT_EQ(usedIds(), (std::vector<std::int16_t>{w->permanentId, 4000, 3, 2})) << "new entries at the head";
    EXPECT_EQ(RWRCount, 4);
    const RWREntry* enemy = FindRWREntry(RWR_AIRCRAFT, 2);
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->relation, RELATION_ENEMY);
    EXPECT_EQ(enemy->mode, 7);
    EXPECT_EQ(FindRWREntry(RWR_AIRCRAFT, 3)->relation, RELATION_ALLY);
    EXPECT_EQ(FindRWREntry(RWR_GROUND, 4000)->relation, 1);
    EXPECT_EQ(FindRWREntry(RWR_RADAR_MISSILE, w->permanentId)->mode, 0) << "a missile's mode is always 0";

    // A refresh with 255 keeps the mode, takes the new position and restarts the age.
    UpdateRWR();
    GetPlane(2)->pos.x += 5000;
    AddToRWR(RWR_AIRCRAFT, 2, RWR_KEEP_MODE);
    EXPECT_EQ(enemy->mode, 7);
    EXPECT_EQ(enemy->age, 0);
    EXPECT_EQ(enemy->position.x, GetPlane(2)->pos.x);
    AddToRWR(RWR_AIRCRAFT, 2, 5);
    EXPECT_EQ(enemy->mode, 5);
    EXPECT_EQ(RWRCount, 4) << "a refresh adds no entry";

    // Missing objects: a new report is dropped, a unit's or missile's refresh ignored.
    AddToRWR(RWR_AIRCRAFT, 77, 1);
    AddToRWR(RWR_IR_MISSILE, 6400, 0);
    EXPECT_EQ(RWRCount, 4);
    const IntVector before = FindRWREntry(RWR_RADAR_MISSILE, w->permanentId)->position;
    DeleteWeapon(w);
    AddToRWR(RWR_RADAR_MISSILE, w->permanentId, 0);
    EXPECT_EQ(FindRWREntry(RWR_RADAR_MISSILE, w->permanentId)->position.x, before.x);
}

TEST_F(RWRTest, Fatals) {
    addFlight(THEIRS, 2, 1, 1000, 0, 0);
    AddToRWR(RWR_AIRCRAFT, 2, 1);
    GetPlane(2)->status |= PLANE_FREE;  // the plane is gone
    EXPECT_FATAL(AddToRWR(RWR_AIRCRAFT, 2, 1), "AddToRWR()1 - could not find plane 2");
    EXPECT_FATAL(AddToRWR(9, 2, 1), "AddToRWR()2 - Unknown type");
}

TEST_F(RWRTest, EntriesAgeOutAfter250Ticks) {
    addFlight(THEIRS, 2, 1, 1000, 0, 0);
    AddToRWR(RWR_AIRCRAFT, 2, 1);
    FrameTicks = 2;
    for (int frame = 0; frame < 124; ++frame) UpdateRWR();
    ASSERT_EQ(RWRCount, 1) << "248 ticks";
    UpdateRWR();
    EXPECT_EQ(RWRCount, 0) << "250 ticks";
    EXPECT_EQ(FindRWREntry(RWR_AIRCRAFT, 2), nullptr);
}

TEST_F(RWRTest, TheFiftyFirstReportIsDroppedAndFreedEntriesAreReusedNewestFirst) {
    for (ObjectId id = 2; id < 53; ++id) addFlight(THEIRS, id, 1, id * 100, 0, 0);
    for (ObjectId id = 2; id < 53; ++id) AddToRWR(RWR_AIRCRAFT, id, 1);
    EXPECT_EQ(RWRCount, 50);
    EXPECT_EQ(FindRWREntry(RWR_AIRCRAFT, 52), nullptr) << "the 51st report";
    EXPECT_EQ(RWRFree, nullptr);
    // Removals put entries at the head of the free list: the last removed is taken first.
    RWREntry* a = FindRWREntry(RWR_AIRCRAFT, 10);
    RWREntry* b = FindRWREntry(RWR_AIRCRAFT, 20);
    RemoveFromRWR(RWR_AIRCRAFT, 10);
    RemoveFromRWR(RWR_AIRCRAFT, 20);
    RemoveFromRWR(RWR_AIRCRAFT, 20);  // not listed any more: nothing
    EXPECT_EQ(RWRCount, 48);
    EXPECT_EQ(a->type, RWR_FREE);
    AddToRWR(RWR_AIRCRAFT, 52, 1);
    EXPECT_EQ(FindRWREntry(RWR_AIRCRAFT, 52), b);
    AddToRWR(RWR_AIRCRAFT, 10, 1);
    EXPECT_EQ(FindRWREntry(RWR_AIRCRAFT, 10), a);
    // The used list stays a proper chain both ways.
    int n = 0;
    for (RWREntry* e = RWRUsed; e != nullptr; e = e->next, ++n)
        if (e->next != nullptr) {
            EXPECT_EQ(e->next->prev, e);
        }
    EXPECT_EQ(n, 50);
}

TEST_F(RWRTest, MissileThreatLevelsAtTheReachEdges) {
    // The threat a missile raises shows as one frame's accumulator (level x
    // 1 tick). Squared distances in 2048-foot units: flares inner below 243,
    // outer below 972; chaff inner below 324, outer below 1296. (243 and 972
    // are no sums of two squares: 244 and 970 stand beside them.)
    struct Case { const char* name; std::uint8_t type; std::int32_t east, north; std::uint8_t emcon; std::uint16_t flare, chaff; } cases[] = {
        {"IR at 242", WEAPON_TYPE_AIM9X, 11, 11, 5, THREAT_INNER, 0},
        {"IR at 244", WEAPON_TYPE_AIM9X, 10, 12, 5, THREAT_OUTER, 0},
        {"IR at 970", WEAPON_TYPE_AIM9X, 31, 3, 5, THREAT_OUTER, 0},
        {"IR at 976", WEAPON_TYPE_AIM9X, 24, 20, 5, 0, 0},
        {"radar at 320", WEAPON_TYPE_AIM120C, 16, 8, 5, 0, THREAT_INNER},
        {"radar at 324", WEAPON_TYPE_AIM120C, 18, 0, 5, 0, THREAT_OUTER},
        {"radar at 1289", WEAPON_TYPE_AIM120C, 35, 8, 5, 0, THREAT_OUTER},
        {"radar at 1296", WEAPON_TYPE_AIM120C, 36, 0, 5, 0, 0},
        {"EMCON 4", WEAPON_TYPE_AIM9X, 1, 0, 4, 0, 0},
    };
    for (const Case& c : cases) {
        ResetRWR();
        InitWeaponLists();
        EMCON = c.emcon;
        const Weapon* w = missile(c.type, c.east, c.north);
        const std::uint8_t rwrType = c.type == WEAPON_TYPE_AIM9X ? RWR_IR_MISSILE : RWR_RADAR_MISSILE;
        AddToRWR(rwrType, w->permanentId, 0);
        UpdateRWR();
        EXPECT_EQ(FlareDispenser.accumulator, c.flare) << c.name;
        EXPECT_EQ(ChaffDispenser.accumulator, c.chaff) << c.name;
    }
    // A missile homing on another plane raises nothing.
    ResetRWR();
    EMCON = 5;
    Weapon* w = missile(WEAPON_TYPE_AIM9X, 1);
    w->target = 5;
    AddToRWR(RWR_IR_MISSILE, w->permanentId, 0);
    UpdateRWR();
    EXPECT_EQ(FlareDispenser.accumulator, 0);
}

TEST_F(RWRTest, FlareBurstFramesAndTheHeldEdge) {
    EMCON = 5;
    // No flares aboard: a release moves the burst on without launching one.
    player()->decoys[1] = 0;
    Weapon* w = missile(WEAPON_TYPE_AIM9X, 1);
    const IntVector at = w->pos;
    AddToRWR(RWR_IR_MISSILE, w->permanentId, 0);
    // Inner threat (4) at 2 ticks a frame: 8 a frame; releases in frames 7,
    // 13, 19 and then 19 frames later (the fourth interval is 150).
    FrameTicks = 2;
    std::vector<int> releases;
    for (int frame = 1; frame <= 60; ++frame) {
        w->target = PLAYER;  // a flare may draw it off: keep it homing
        w->pos = at;
        AddToRWR(RWR_IR_MISSILE, w->permanentId, 0);
        const std::uint8_t before = FlareDispenser.burst;
        UpdateRWR();
        if (FlareDispenser.burst != before) releases.push_back(frame);
    }
    // The fourth carries 4 over: the next cycle runs 44 (52), 51 (an exact 50 holds), 57.
    EXPECT_EQ(releases, (std::vector<int>{7, 13, 19, 38, 44, 51, 57})) << "the cycle starts again";
    EXPECT_EQ(FlareDispenser.burst, 3);
    // Outer threat at 1 tick: an accumulator of exactly 50 holds, 51 releases.
    ResetRWR();
    InitWeaponLists();
    w = missile(WEAPON_TYPE_AIM9X, 20, 0);  // 400: outer
    AddToRWR(RWR_IR_MISSILE, w->permanentId, 0);
    FrameTicks = 1;
    releases.clear();
    for (int frame = 1; frame <= 52; ++frame) {
        w->target = PLAYER;
        AddToRWR(RWR_IR_MISSILE, w->permanentId, 0);
        const std::uint8_t before = FlareDispenser.burst;
        UpdateRWR();
        if (FlareDispenser.burst != before) releases.push_back(frame);
        if (frame == 50) {
            EXPECT_EQ(FlareDispenser.accumulator, 50);
        }
    }
    EXPECT_EQ(releases, (std::vector<int>{51}));
    // No threat: the burst restarts.
    DeleteWeapon(w);
    UpdateRWR();
    EXPECT_EQ(FlareDispenser.burst, 0);
    EXPECT_EQ(FlareDispenser.accumulator, 0);
}

TEST_F(RWRTest, JamListKeepsTheSixNearestNonAlliedEmitters) {
    LegacyMFD.ecmFlag = 1;
    // Enemy planes 2-7 at 10..60 units east, an ally at 1 unit, an IR missile at 2.
    for (ObjectId id = 2; id <= 7; ++id) addFlight(THEIRS, id, 1, (id - 1) * 10 * UNIT, 0, 0);
    addFlight(FRIEND, 8, 1, UNIT, 0, 0);
    const Weapon* ir = missile(WEAPON_TYPE_AIM9X, 2);
    for (ObjectId id = 2; id <= 8; ++id) AddToRWR(RWR_AIRCRAFT, id, 1);
    AddToRWR(RWR_IR_MISSILE, ir->permanentId, 0);
    UpdateRWR();
    EXPECT_EQ(jamIds(), (std::vector<std::int16_t>{2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(JamList[0].distance2, 100);
    // A nearer seventh (a ground unit at 5 units) pushes out the farthest.
    addUnit(4000, 6, THEIRS, 5 * UNIT, 0, 0);
    AddToRWR(RWR_GROUND, 4000, 3);
    UpdateRWR();
    EXPECT_EQ(jamIds(), (std::vector<std::int16_t>{4000, 2, 3, 4, 5, 6}));
    EXPECT_EQ(GetGBased(4000)->jammed, 1);
    EXPECT_EQ(GetPlane(2)->jammed, 1);
    EXPECT_EQ(GetPlane(7)->jammed, 1) << "jammed in the first frame (nothing clears the flag)";
    EXPECT_EQ(FindRWREntry(RWR_AIRCRAFT, 7)->jammed, 0) << "the entry's byte is this frame's";
    EXPECT_EQ(GetPlane(8)->jammed, 0) << "allies are left out";
    EXPECT_EQ(FindRWREntry(RWR_AIRCRAFT, 2)->jammed, 1);
    EXPECT_EQ(FindRWREntry(RWR_AIRCRAFT, 8)->jammed, 0);
    // Jammer off: no list.
    LegacyMFD.ecmFlag = 0;
    UpdateRWR();
    EXPECT_EQ(JamListCount, 0);
}

TEST_F(RWRTest, JammerTurnsARadarMissileUnguidedOnARandomSix) {
    LegacyMFD.ecmFlag = 1;
    // One seed whose first draw is 6 modulo 10, one whose is not.
    std::uint32_t six = 0, other = 0;
    for (std::uint32_t seed = 1; seed < 1000 && (six == 0 || other == 0); ++seed) {
        SetRandomSeed(seed);
        (NextRandom() % 10 == 6 ? six : other) = seed;
    }
    ASSERT_NE(six, 0u);
    ASSERT_NE(other, 0u);
    for (const std::uint32_t seed : {six, other}) {
        ResetRWR();
        InitWeaponLists();
        Weapon* w = missile(WEAPON_TYPE_AIM120C, 100);
        AddToRWR(RWR_RADAR_MISSILE, w->permanentId, 0);
        SetRandomSeed(seed);
        UpdateRWR();
        EXPECT_EQ((w->flags & WEAPON_UNGUIDED) != 0, seed == six) << seed;
        EXPECT_EQ(FindRWREntry(RWR_RADAR_MISSILE, w->permanentId)->jammed, 1);
    }
    // A radar missile homing on another plane is left alone.
    ResetRWR();
    InitWeaponLists();
    Weapon* w = missile(WEAPON_TYPE_AIM120C, 100);
    w->target = 5;
    AddToRWR(RWR_RADAR_MISSILE, w->permanentId, 0);
    SetRandomSeed(six);
    UpdateRWR();
    EXPECT_EQ(w->flags & WEAPON_UNGUIDED, 0);
}

}  // namespace
