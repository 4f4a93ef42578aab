// The attack run in a small loaded world (sea tiles, the weapons' lists and
// shapes): the release conditions that reach the weapon store.
#include <gtest/gtest.h>

#include <cmath>

#include "ai/aistep.h"
#include "ai/aimode.h"
#include "ai/groundattack.h"
#include "ai/helobehave.h"
#include "flight/genflight.h"
#include "flight/planetype.h"
#include "sim/flights.h"
#include "sim/groups.h"
#include "sim/predict.h"
#include "sim/weapons.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"
#include "tests/sim/weapon_world.h"

namespace {

using namespace weapontest;

constexpr double kPi = 3.141592653589793;

class AttackWorld : public WeaponWorldTest {
protected:
    void SetUp() override {
        WeaponWorldTest::SetUp();
        for (int type : {2, 15, 29, 38}) LoadWeaponTypeShapes(type);
    }
    void TearDown() override {
        GeneralFlight = GeneralFlightState{};
        WeaponWorldTest::TearDown();
    }
    // A plane at a height (m) over the centre flying along a heading at 200 m/s.
    Plane* flying(double height, double heading) {
        if (GetPlane(1)) ReleasePlane(1);
        Plane* plane = target(1, centre(height), V{200.0 * std::cos(heading), 200.0 * std::sin(heading), 0.0});
        plane->fmHeading = float(heading);
        plane->fmTrack = float(heading);
        plane->fmSpeed = 200.0f;
        plane->fmGroundSpeed = 200.0f;
        plane->fmBodyVelocity = {200.0, 0.0, 0.0};
        MakeRotationMatrix(plane->orientation, heading, 0.0, 0.0);
        plane->heading = radiansToAngle(heading);
        plane->selectedStation = 0;
        plane->groundTarget = -1;
        for (WeaponStation& station : plane->stations) station = WeaponStation{};
        return plane;
    }
    void load(Plane* plane) {
        GeneralFlightState& s = GeneralFlight;
        s.plane = plane;
        s.planeId = plane->id;
        s.typeRow = &PlaneTypeTable[plane->type];
        s.flight = nullptr;
        s.stepTime = s.aiStepTime = s.timeStep = 0.02;
        LoadPlaneIntoFlightModel(plane);
        PrepareFixedWingStep();
    }
};

// A guided bomb is released when the heading wanted and the track agree
// within 10 degrees, measured across north-south: on a southbound run the
// two lie either side of +-180 degrees and a plain difference never agrees.
TEST_F(AttackWorld, GuidedBombReleasesOnASouthboundRun) {
    struct Case {
        double track, wanted;
        bool releases;
    };
    const Case cases[] = {
        {kPi - 0.005, -kPi + 0.005, true},  // south, either side of the wrap
        {0.0, 0.05, true},                   // north
        {kPi - 0.005, kPi / 2.0, false},     // 90 degrees off
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "track " << c.track << " wanted " << c.wanted);
        Plane* plane = flying(2000.0, c.track);
        plane->stations[0] = WeaponStation{29, 2};  // GBU24
        load(plane);
        double impact[3];
        CalcBombImpact(impact, plane->id, 38);
        GeneralFlightState& s = GeneralFlight;
        s.track = c.track;
        s.requiredHeading = c.wanted;
        s.requiredAltitude = s.position.z;
        s.requiredSpeed = 200.0;
        EXPECT_EQ(AttackRun({impact[0], impact[1], impact[2]}, 29, true), c.releases);
        EXPECT_EQ(plane->stations[0].count, c.releases ? 1 : 2);
        // Without line of sight nothing is released.
        plane->refireDelay = 0;
        load(plane);
        s.track = c.track;
        s.requiredHeading = c.wanted;
        EXPECT_FALSE(AttackRun({impact[0], impact[1], impact[2]}, 29, false));
    }
}

// The run-in ends in GA_EXTEND inside 1000 m (helicopters: 500 m) of the
// unit, with the line of sight tested on our terrain; a unit a weapon homes
// on, with no other in the group, ends the attack.
TEST_F(AttackWorld, RunInEndsInTheExtension) {
    GBased unit{};
    unit.id = FIRST_GBASED_ID;
    unit.objectClass = OBJECT_GBASED;
    unit.group = 0;
    unit.pos = {CENTRE, 0, CENTRE};
    GBasedSlots[0] = &unit;
    Group group{};
    group.id = 0;
    group.allegiance = 1;
    for (ObjectId& m : group.members) m = -1;
    group.members[0] = unit.id;
    group.memberCount = 1;
    GroupSlots[0] = &group;
    int heli = -1;
    for (int i = 0; i < PLANE_TYPE_COUNT && heli < 0; ++i)
        if (PlaneTypeTable[i].role == ROLE_HELICOPTER) heli = i;
    ASSERT_GE(heli, 0);
    struct Case {
        bool helicopter;
        double south;  // m south of the unit
        std::uint8_t after;
    };
    const Case cases[] = {
        {false, 1500.0, GA_RUNNING_IN}, {false, 900.0, GA_EXTEND},
        {true, 600.0, GA_RUNNING_IN},   {true, 400.0, GA_EXTEND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.helicopter ? "helicopter " : "plane ") << c.south);
        Plane* plane = flying(c.helicopter ? 100.0 : 1500.0, 0.0);
        if (c.helicopter) {
            plane->type = static_cast<std::uint8_t>(heli);
            plane->typeRow = &PlaneTypeTable[heli];
        }
        place(plane, V{CENTRE / M - c.south, CENTRE / M, plane->fmPosition.z});
        Flight* flight = makeFlight({1});
        flight->targetKind = TARGET_GROUP;
        flight->targetId = 0;
        flight->strikeWeapon = 15;
        plane->stations[0] = WeaponStation{15, 2};
        plane->stations[19] = WeaponStation{2, 500};
        plane->aiMode = AI_ATTACKING_VEHICLES;
        plane->manoeuvre = GA_RUNNING_IN;
        plane->groundTarget = unit.id;
        plane->flags &= static_cast<std::uint16_t>(~PLANE_FLAG_NO_STRIKE_WEAPON);
        load(plane);
        GeneralFlight.flight = flight;
        if (c.helicopter)
            HeloAttackVehicles();
        else
            AttackVehicles();
        EXPECT_EQ(plane->aiMode, AI_ATTACKING_VEHICLES);
        EXPECT_EQ(plane->manoeuvre, c.after);
        // A weapon homing on the only unit: the attack ends.
        Weapon homing{};
        unit.incomingMissile = &homing;
        plane->manoeuvre = GA_RUNNING_IN;
        load(plane);
        GeneralFlight.flight = flight;
        if (c.helicopter)
            HeloAttackVehicles();
        else
            AttackVehicles();
        EXPECT_EQ(plane->aiMode, AI_CRUISING);
        unit.incomingMissile = nullptr;
        FreeFlight(flight->id);
    }
    GBasedSlots[0] = nullptr;
    GroupSlots[0] = nullptr;
}

}  // namespace
