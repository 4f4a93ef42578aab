// Target selection: the targeting mode, stepping through the shoot list, the
// nearest tanker and the plane walk, resolution each frame, terrain masking
// and its counters, the line of sight, and the shoot target by mode.
#include <cstdlib>
#include <string>
#include <vector>

#include "avionics/pod.h"
#include "core/datapath.h"
#include "core/memory.h"
#include "sim/world.h"
#include "tests/support/workdir.h"
#include "cockpit/hudweapon.h"
#include "render/wipe.h"
#include "sim/stations.h"
#include "sim/weapontypes.h"
#include "cockpit/huddisp.h"
#include "cockpit/shootcue.h"
#include "flight/planetype.h"
#include "tests/avionics/hill_world.h"
#include "tests/avionics/sensor_world.h"

using namespace sensorworld;

namespace {

enum : std::uint8_t {
    CANNON = 1, M61 = 2, AIM9X = 4, AIM120C = 6, S225 = 8, AGM65G = 15, AGM84A = 17, AGM88 = 20, JDAM = 28,
    GBU24 = 29, LAU68 = 43, MK82R = 36,
};

class TargetTest : public SensorWorld {
protected:
    void SetUp() override {
        SensorWorld::SetUp();
        PodState = DesignatedPointRecord{};
        LANTIRNMODE = 0;  // free
        hudmode = 3;
    }
    void TearDown() override {
        PodState = DesignatedPointRecord{};
        LANTIRNMODE = 1;
        CurrentCameraRecord().Location = 0;
        HudLaunchRange = HudWeaponMinRange = 0;
        SensorWorld::TearDown();
    }
    void loadout(std::uint8_t weapon, int station = 0) {
        for (WeaponStation& s : player()->stations) s = WeaponStation{};
        player()->stations[station].weaponType = weapon;
        player()->selectedStation = static_cast<std::uint8_t>(station);
        ResetShootLists();
        SelectShootListWeapon();
    }
};

// The hill world (tests/avionics/hill_world.h) under the targeting tests.
class HillTest : public TargetTest {
protected:
    static constexpr std::int32_t MID = hillworld::MID;

    void SetUp() override {
        TargetTest::SetUp();
        // The planes' shapes come from the redirect, but the terrain's
        // collision surfaces are found only without it: it is set just while
        // objects are made.
        planeShapes = hillworld::LoadHillWorld();
    }
    void TearDown() override {
        hillworld::ReleaseHillWorld(planeShapes);
        TargetTest::TearDown();
    }
    const SuperShapeCallRedirect* planeShapes = nullptr;
    // The eye west of the hill and a plane east of it, both at the height (8-foot units, y down).
    Plane* planeBeyondTheHill(ObjectId id, std::int32_t eyeY, std::int32_t planeY) {
        SsCallRedirect = planeShapes;
        addFlight(THEIRS, id, 1, 0, 0, 0);
        SsCallRedirect = nullptr;
        Plane* plane = GetPlane(id);
        CameraEye = {MID * 256, eyeY * 256, MID * 256};
        plane->pos = {5 * MID * 256, planeY * 256, MID * 256};
        return plane;
    }
};

}  // namespace

TEST_F(TargetTest, ModeFollowsMasterModeWeaponAndPod) {
    struct Case { std::uint8_t hud, weapon, slaved, mode; } cases[] = {
        {3, CANNON, 0, 6}, {3, M61, 0, 0}, {3, AIM9X, 0, 0}, {3, AIM120C, 0, 1}, {3, S225, 0, 1}, {3, AGM65G, 0, 0},
        {4, CANNON, 0, 6}, {4, AGM65G, 1, 4}, {4, AGM65G, 0, 5}, {4, AGM84A, 0, 10}, {4, AGM88, 0, 11},
        {4, JDAM, 0, 12}, {4, GBU24, 0, 5}, {4, LAU68, 0, 9}, {4, MK82R, 0, 3}, {6, AIM120C, 0, 8},
        {2, AIM120C, 0, 13}, {5, CANNON, 0, 13}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hud) + " " + std::to_string(c.weapon));
        hudmode = c.hud;
        LANTIRNMODE = c.slaved;
        loadout(c.weapon);
        SelectTargetingMode();
        EXPECT_EQ(TargetingMode, c.mode);
    }
    player()->selectedStation = 20;  // no station: any other weapon
    hudmode = 3;
    SelectTargetingMode();
    EXPECT_EQ(TargetingMode, 0);
    TargetingMode = 77;
    PlayerPlaneId = -1;  // without a player plane the mode is left alone
    SelectTargetingMode();
    EXPECT_EQ(TargetingMode, 77);
    PlayerPlaneId = PLAYER;
}

TEST_F(TargetTest, SteppingWrapsBothWaysAndAnEmptyListGivesNone) {
    loadout(AGM65G);
    hudmode = 4;
    TargetingMode = 3;
    for (int id : {4000, 10, 4001}) AppendShootListNode(id, id >= 4000 ? 1 : 0);
    CurrentTarget = 4001;
    CycleTarget();
    EXPECT_EQ(CurrentTarget, 4000);
    CyclePreviousTarget();
    EXPECT_EQ(CurrentTarget, 4001);
    CycleTarget();
    CycleTarget();
    EXPECT_EQ(CurrentTarget, 10);  // a plane node is taken whatever its kind
    CurrentTarget = 555;           // no node: forward takes the first, backward the last
    CycleTarget();
    EXPECT_EQ(CurrentTarget, 4000);
    CurrentTarget = 555;
    CyclePreviousTarget();
    EXPECT_EQ(CurrentTarget, 4001);
    ClearShootList();
    for (std::uint8_t mode : {0, 1, 3, 4, 6, 9, 10, 11}) {
        TargetingMode = mode;
        CurrentTarget = 4000;
        CycleTarget();
        EXPECT_EQ(CurrentTarget, -1) << int{mode};
    }
    for (std::uint8_t mode : {2, 5, 7, 12, 13}) {  // no stepping
        TargetingMode = mode;
        CurrentTarget = 4000;
        CycleTarget();
        EXPECT_EQ(CurrentTarget, 4000) << int{mode};
    }
}

TEST_F(TargetTest, NearestTankerTakesTheLaterOfEqualDistancesAndSkipsEnemies) {
    std::uint8_t tankerType = 0;
    while (PlaneTypeTable[tankerType].role != ROLE_TANKER) ++tankerType;
    auto tanker = [&](ObjectId id, std::uint8_t allegiance, std::int32_t dx) {
        CreatePlane(id, tankerType, allegiance, 0, 0, 0, 0);
        Flight* flight = addFlight(allegiance, id, 1, dx, 0, 0);
        flight->mode = 21;
        return flight;
    };
    tanker(2, OURS, 1 << 20);
    tanker(3, FRIEND, -(1 << 20));   // the same distance, later in the walk
    tanker(4, THEIRS, 1 << 16);      // nearest, but an enemy
    Flight* resting = tanker(5, OURS, 1 << 16);
    resting->mode = 9;                // not patrolling
    EXPECT_EQ(FindNearestTanker(), 3);
    EXPECT_EQ(NearestTankerId, 3);
    // In refuelling mode the tanker becomes the target.
    hudmode = 6;
    UpdateCurrentTarget();
    UpdateCurrentTarget();
    EXPECT_EQ(CurrentTarget, 3);
    EXPECT_EQ(CurrentTargetObject, &GetPlane(3)->pos);
    EXPECT_EQ(player()->airTarget, 3);
}

TEST_F(TargetTest, NextPlaneOfSideExaminesAtMostAsManySlotsAsPlanes) {
    addFlight(THEIRS, 10, 1, 0, 0, 1000);
    addFlight(OURS, 20, 1, 0, 0, 1000);
    // Planes in use: 1, 10, 20 (three); from slot 1 the walk looks at 2, 3, 4 only.
    EXPECT_EQ(NextPlaneOfSide(1, 0), -1);
    EXPECT_EQ(NextPlaneOfSide(9, 0), 10);
    EXPECT_EQ(NextPlaneOfSide(9, 1), -1);  // 10 is an enemy; 11 and 12 are empty
    EXPECT_EQ(NextPlaneOfSide(19, 2), -1); // 20 is ours
    EXPECT_EQ(NextPlaneOfSide(19, 1), 20);
    EXPECT_EQ(NextPlaneOfSide(20, 0), 1);  // wraps at the highest slot in use
}

TEST_F(TargetTest, ATargetTheListLostIsDroppedAndTheNextFrameStepsOn) {
    loadout(AIM120C);
    addFlight(THEIRS, 10, 1, 0, 0, static_cast<std::int32_t>(10 * NM));
    addFlight(THEIRS, 11, 1, 0, 0, static_cast<std::int32_t>(12 * NM));
    AppendShootListNode(10, 0);
    AppendShootListNode(11, 0);
    UpdateCurrentTarget();  // no object: steps to the first node
    UpdateCurrentTarget();
    EXPECT_EQ(CurrentTarget, 10);
    EXPECT_EQ(ResolvedTargetId, 10);
    EXPECT_EQ(player()->airTarget, 10);
    EXPECT_EQ(TargetTracking(), 1);
    RemoveShootListNode(FindShootListNode(10, 0));
    UpdateCurrentTarget();
    EXPECT_EQ(CurrentTarget, -1);
    EXPECT_EQ(CurrentTargetObject, nullptr);
    EXPECT_EQ(player()->airTarget, -1);
    EXPECT_EQ(TargetTracking(), 0);
    UpdateCurrentTarget();  // steps on
    UpdateCurrentTarget();
    EXPECT_EQ(CurrentTarget, 11);
}

TEST_F(HillTest, MaskingCountersRetestAfter19And20CallsAndStartAtIndexMod21) {
    // 42 mod 21 = 0: tested at the first call. Low on both sides of the hill: hidden.
    Plane* plane = planeBeyondTheHill(42, -50, -48);  // raised by 2: -50
    EXPECT_EQ(IsTargetMasked(42), 1);                  // counter 40
    plane->pos.y = -2000 * 256;                        // in sight over the hill now, but not tested yet
    for (int i = 0; i < 19; ++i) EXPECT_EQ(IsTargetMasked(42), 1) << i;
    EXPECT_EQ(IsTargetMasked(42), 0);  // the re-test: counter 20
    plane->pos.y = -48 * 256;
    for (int i = 0; i < 20; ++i) EXPECT_EQ(IsTargetMasked(42), 0) << i;
    EXPECT_EQ(IsTargetMasked(42), 1);
    // 43 starts at 43 mod 21 = 1: its first call counts down without a test.
    planeBeyondTheHill(43, -50, -48);
    EXPECT_EQ(IsTargetMasked(43), 0);
    EXPECT_EQ(IsTargetMasked(43), 1);
    // Both high (17,600 ft and more): visible without a test.
    planeBeyondTheHill(63, -2200, -2202);  // raised by 2: -2204
    EXPECT_EQ(IsTargetMasked(63), 0);
    // A ground unit is raised by 1 only; a missing plane is masked; no id is visible.
    SsCallRedirect = planeShapes;
    addUnit(4021, 0, THEIRS, 0, 0, 0);  // 21 mod 21 = 0
    SsCallRedirect = nullptr;
    GetGBased(4021)->pos = {5 * MID * 256, -49 * 256, MID * 256};
    CameraEye = {MID * 256, -50 * 256, MID * 256};
    EXPECT_EQ(IsTargetMasked(4021), 1);
    EXPECT_EQ(IsTargetMasked(99), 1);
    EXPECT_EQ(IsTargetMasked(-1), 0);
}

TEST_F(HillTest, AMaskedTargetKeepsItsIdAndLineOfSightNeedsAPosition) {
    loadout(AIM120C);
    planeBeyondTheHill(42, -50, -48);
    AppendShootListNode(42, 0);
    CurrentTarget = 42;
    UpdateCurrentTarget();
    EXPECT_EQ(CurrentTarget, 42);
    EXPECT_EQ(CurrentTargetObject, nullptr);
    EXPECT_EQ(player()->airTarget, -1);
    EXPECT_EQ(TargetTracking(), 0);
    const IntVector west{MID * 256, -50 * 256, MID * 256};
    EXPECT_EQ(HasLineOfSight(42, nullptr), 0);
    EXPECT_EQ(HasLineOfSight(777, &west), 0);
    EXPECT_EQ(HasLineOfSight(42, &west), 0);
    const IntVector above{MID * 256, -800 * 256, MID * 256};
    GetPlane(42)->pos.y = -800 * 256;
    EXPECT_EQ(HasLineOfSight(42, &above), 1);
}

TEST_F(TargetTest, ShootTargetByMode) {
    addFlight(THEIRS, 10, 1, 0, 0, static_cast<std::int32_t>(5 * NM));
    addUnit(4000, 6, THEIRS, 0, 0, static_cast<std::int32_t>(5 * NM));    // air defence
    addUnit(4001, 40, THEIRS, 0, 0, static_cast<std::int32_t>(5 * NM));   // ship
    Plane dummy{};
    CurrentCameraRecord().Location = 1;  // outside the cockpit: mode 0 needs no HUD point
    struct Case {
        const char* what;
        std::uint8_t mode, hud, emcon;
        ObjectId target;
        int contactList;  // -1 none
        std::uint8_t flags;
        int station;
        bool shoot;
    };
    const Case cases[] = {
        {"0: radar contact", 0, 3, 1, 10, 0, CONTACT_RADAR, 0, true},
        {"0: only the RWR", 0, 3, 1, 10, 0, CONTACT_RWR, 0, false},
        {"0: no contact", 0, 3, 1, 10, -1, 0, 0, true},
        {"0: station 6 refused", 0, 3, 1, 10, 0, CONTACT_RADAR, 6, false},
        {"0: the gun station refused", 0, 3, 1, 10, 0, CONTACT_RADAR, 19, false},
        {"0: station 4, bay closed", 0, 3, 1, 10, 0, CONTACT_RADAR, 4, false},
        {"1: radar at EMCON 3", 1, 3, 3, 10, 0, CONTACT_RADAR, 0, true},
        {"1: radar at EMCON 2", 1, 3, 2, 10, 0, CONTACT_RADAR, 0, false},
        {"1: no contact", 1, 3, 5, 10, -1, 0, 0, false},
        {"3: never", 3, 4, 5, 4000, 2, CONTACT_SHORT_RANGE, 0, false},
        {"9: never", 9, 4, 5, 4000, 2, CONTACT_SHORT_RANGE, 0, false},
        {"4: close sweep", 4, 4, 1, 4000, 2, CONTACT_SHORT_RANGE, 0, true},
        {"4: SAM by radar at 4", 4, 4, 4, 4000, 2, CONTACT_RADAR, 0, false},
        {"4: SAM by radar at 5", 4, 4, 5, 4000, 2, CONTACT_RADAR, 0, true},
        {"10: ship by radar at 4", 10, 4, 4, 4001, 3, CONTACT_RADAR, 0, true},
        {"10: ship by radar at 3", 10, 4, 3, 4001, 3, CONTACT_RADAR, 0, false},
        {"4: plane by radar", 4, 4, 1, 10, 0, CONTACT_RADAR, 0, true},
        {"4: RWR only", 4, 4, 5, 4000, 2, CONTACT_RWR, 0, false},
        {"4: no contact, a unit", 4, 4, 5, 4000, -1, 0, 0, false},
        {"5: always", 5, 4, 1, 4000, -1, 0, 0, true},
        {"12: always", 12, 4, 1, 4000, -1, 0, 0, true},
        {"6 in AA", 6, 3, 1, 10, -1, 0, 0, true},
        {"6 in AG", 6, 4, 1, 10, -1, 0, 0, false},
        {"11: any contact", 11, 4, 1, 4000, 2, CONTACT_KNOWN_GROUP, 0, true},
        {"11: no contact", 11, 4, 1, 4000, -1, 0, 0, false},
        {"8: the unused flag 0x08 is not enough", 8, 6, 1, 10, 0, CONTACT_UNUSED_08, 0, false},
        {"8: close sweep", 8, 6, 1, 10, 0, CONTACT_SHORT_RANGE, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearContacts();
        if (c.contactList >= 0) AddContact(c.contactList, c.target, &dummy, IntVector{}, THEIRS, c.flags);
        hudmode = c.hud;
        EMCON = c.emcon;
        player()->selectedStation = static_cast<std::uint8_t>(c.station);
        TargetingMode = c.mode;
        SetCurrentTarget(c.target);
        UpdateShootTarget();
        EXPECT_EQ(ShootTarget != nullptr, c.shoot);
        EXPECT_EQ(TargetLocked(), c.shoot ? 1 : 0);
    }
}

namespace {

// The limit is the larger of the selected weapon's maximum range (AIM120C:
// 12772 eight-foot units) and the launch range the HUD computed; a target
// straight ahead at 16k units measures 15k (the distance approximation).
TEST_F(TargetTest, WeaponRangeIsTheLargerOfTheWeaponsReachAndTheLaunchRange) {
    addFlight(THEIRS, 10, 1, 0, 0, 0);
    struct Case {
        const char* what;
        std::uint8_t weapon;  // 0: no station selected
        std::int32_t launchRange;
        std::int32_t k;  // the target is 16k ahead, 15k away
        int inRange;
    };
    const Case cases[] = {
        {"inside the weapon's reach, no launch range", AIM120C, 0, 851, 1},
        {"beyond the weapon's reach, no launch range", AIM120C, 0, 852, 0},
        {"a shorter launch range does not shrink the reach", AIM120C, 5000, 851, 1},
        {"a longer launch range extends it", AIM120C, 20000, 852, 1},
        {"up to the launch range", AIM120C, 20000, 1333, 1},
        {"beyond the launch range", AIM120C, 20000, 1334, 0},
        {"exactly at the limit is out of range", AIM120C, 12780, 852, 0},
        {"no station: the launch range alone", 0, 100, 6, 1},
        {"no station, no launch range", 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.weapon) loadout(c.weapon);
        else player()->selectedStation = NO_STATION;
        HudLaunchRange = c.launchRange;
        GetPlane(10)->pos.z = PZ + c.k * 16 * 256;
        ASSERT_EQ(ViewerDistance(GetPlane(10)->pos) >> 8, c.k * 15);
        EXPECT_EQ(IsTargetInWeaponRange(10), c.inRange);
    }
    PlayerPlaneId = -1;
    EXPECT_EQ(IsTargetInWeaponRange(10), 0) << "no player plane: never in range";
    PlayerPlaneId = PLAYER;
}

TEST_F(TargetTest, HudWeaponRangesAndTheRangeCueFollowTheSelectedWeapon) {
    struct Case {
        std::uint8_t weapon;  // 0: no station selected
        std::uint8_t cue;
    };
    const Case cases[] = {{AIM120C, 1}, {13 /* R77 */, 1}, {7 /* AIM120R */, 2}, {S225, 2},
                          {14 /* R77R */, 2}, {AIM9X, 0}, {MK82R, 0}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.weapon));
        if (c.weapon) loadout(c.weapon);
        else player()->selectedStation = NO_STATION;
        const WeaponType* row = GetWeaponTypeRow(c.weapon);
        // Without an air target the launch range is the weapon's whole reach.
        const std::int32_t minRange = row ? row->minRange : 0, reach = row ? row->maxRange : 0;
        WEAPRANGE = 9;
        UpdateHudWeaponRange();
        EXPECT_EQ(HudWeaponMinRange, minRange);
        // Metres and back to 8-foot units: the truncation may lose the last unit.
        EXPECT_GE(HudLaunchRange, reach - 1);
        EXPECT_LE(HudLaunchRange, reach);
        EXPECT_EQ(WEAPRANGE, c.cue);
    }
    loadout(AIM120C);
    hudmode = 6;
    WEAPRANGE = 9;
    UpdateHudWeaponRange();
    EXPECT_EQ(WEAPRANGE, 9) << "the refuelling mode keeps the cue";
    EXPECT_GT(HudLaunchRange, 0) << "but the ranges are still computed";
}

}  // namespace
