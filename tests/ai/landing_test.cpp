#include <gtest/gtest.h>

#include <cmath>

#include "ai/aimode.h"
#include "ai/landing.h"
#include "ai/takeoff.h"
#include "tests/ai/airfield_fixture.h"

namespace {

using airfield::callsOf;
using airfield::Calls;
using genworld::typeNamed;

constexpr double PI = 3.14159265358979323846;

class Landing : public AirfieldWorld {
protected:
    // A plane of the type in LANDING at the stage, `down` metres (a down
    // coordinate), at a spot, heading north at its speed.
    Plane* landingPlane(ObjectId id, int type, Vector3 where, double speed, std::uint8_t stage) {
        Plane* plane = flyingPlane(id, type, speed, 0.0, where.z, where);
        plane->aiMode = AI_LANDING;
        plane->manoeuvre = stage;
        return plane;
    }
};

// Circuit sizes by role and wing position, and the approach speed's floor.
TEST_F(Landing, CircuitGeometry) {
    struct Case {
        const char* type;
        int position;
        double finalLength, baseDistance, width;
    };
    const Case cases[] = {
        {"f16", 2, 12000.0, 7500.0, 4000.0},
        {"a10", 0, 15000.0, 7500.0, 4500.0},
        {"c130j", 0, 25000.0, 15000.0, 5000.0},
        {"kc135", 1, 21000.0, 10000.0, 5000.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const int type = typeNamed(c.type);
        for (ObjectId id = 1; id <= 3; ++id) flyingPlane(id, type, 100.0, 0.0, -1000.0, at(-20000, 0));
        Flight* flight = basedFlight({1, 2, 3}, AI_LANDING);
        flight->approachKind = 0;
        load(GetPlane(static_cast<ObjectId>(1 + c.position)));
        s.stallSpeed = 50.0;
        ASSERT_TRUE(ComputeRunwayApproach(flight->id));
        const RunwayApproachRecord& r = RunwayApproach;
        EXPECT_DOUBLE_EQ(r.finalLength, c.finalLength);
        EXPECT_DOUBLE_EQ(r.baseDistance, c.baseDistance);
        EXPECT_DOUBLE_EQ(r.circuitWidth, c.width);
        EXPECT_DOUBLE_EQ(r.approachSpeed, 75.0) << "1.3 x 50 is not above 75";
        // The threshold 0.45 of the length short of the centre; the runway heads north.
        EXPECT_NEAR(r.threshold.x, base->position[0] - 0.45 * 1000 * airfield::UNIT, 1e-9);
        EXPECT_NEAR(r.approachPoint.x, r.threshold.x - c.finalLength, 1e-6);
        EXPECT_NEAR(r.approachPoint.z, base->groundLevel - c.finalLength * 0.05233595624 - 500.0, 1e-6);
        EXPECT_NEAR(r.downwindPoint.y, r.threshold.y - c.width, 1e-6) << "the circuit lies on the left (west)";
        EXPECT_NEAR(r.downwindPoint.x, r.threshold.x - c.baseDistance, 1e-6);
        EXPECT_NEAR(r.circuitHeight, base->groundLevel - 457.2, 1e-9);
        s.stallSpeed = 80.0;
        ComputeRunwayApproach(flight->id);
        EXPECT_DOUBLE_EQ(RunwayApproach.approachSpeed, 104.0);
        for (ObjectId id = 1; id <= 3; ++id) ReleasePlane(id);
    }
    EXPECT_FALSE(ComputeRunwayApproach(-1));
}

// Each stage's way on, one case a row.
TEST_F(Landing, StageTransitions) {
    const int f16 = typeNamed("f16");
    struct Case {
        const char* what;
        std::uint8_t kind, stage;
        double north, east, downAboveField;  // position relative to the field
        double heading;
        bool player;
        std::uint8_t expectedStage, expectedKind;
        int finalCalls;
    };
    // The straight-in approach point of an f16 leader lies 10 km short of the threshold.
    const double threshold = -0.45 * 1000 * airfield::UNIT;
    const double approachNorth = threshold - 10000.0;
    const double glide = -10000.0 * 0.05233595624;
    const Case cases[] = {
        {"kind 1 near the approach point and low: finals", 1, 1, approachNorth + 2000, 0, glide - 100, 0, false, 6, 1, 1},
        {"kind 1 near the approach point 1000 m too high: the full circuit", 1, 1, approachNorth + 2000, 0,
         glide - 1100, 0, false, 2, 0, 0},
        {"kind 0 near its point: upwind", 0, 1, approachNorth + 2000, 0, glide - 500, 0, false, 2, 0, 0},
        {"kind 0 far out: still approaching", 0, 1, approachNorth - 8000, 0, glide - 500, 0, false, 1, 0, 0},
        {"kind 1 skips the circuit legs", 1, 3, 0, 0, -457.2, 0, false, 3, 1, 0},
        {"base leg's end 600 m above the base point: a new circuit", 0, 5, threshold - 7500 + 5, -100, glide - 600,
         PI / 2, false, 2, 0, 0},
        {"base leg's end 400 m above: finals", 0, 5, threshold - 7500 + 5, -100, glide - 400, PI / 2, false, 6, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Calls.clear();
        Plane* plane = landingPlane(1, f16, at(c.north, c.east), 110.0, c.stage);
        plane->fmPosition.z = base->groundLevel + c.downAboveField;
        plane->fmHeading = float(c.heading);
        plane->fmTrack = float(c.heading);
        plane->fmWorldVelocity = {110.0 * std::cos(c.heading), 110.0 * std::sin(c.heading), 0.0};
        Flight* flight = basedFlight({1}, AI_LANDING);
        flight->approachKind = c.kind;
        PlayerPlaneId = c.player ? 1 : -1;
        load(plane);
        UpdateLandingMode();
        EXPECT_EQ(plane->manoeuvre, c.expectedStage);
        EXPECT_EQ(flight->approachKind, c.expectedKind);
        EXPECT_EQ(callsOf(116), c.finalCalls);
        ReleasePlane(1);
    }
}

// The final-approach call names the plane, the landing airbase and the
// plane's radio number; it clears the plane's taxi destination.
TEST_F(Landing, FinalApproachCall) {
    const double threshold = -0.45 * 1000 * airfield::UNIT;
    Plane* plane = landingPlane(1, typeNamed("f16"), at(threshold - 8000, 0), 110.0, 1);
    plane->fmPosition.z = base->groundLevel - 10000 * 0.05233595624;
    plane->flightSlot |= 2u << 8;
    plane->taxiDestination = 6;
    Flight* flight = basedFlight({1}, AI_LANDING);
    flight->approachKind = 1;
    flight->callsign = 12;
    flight->callsignNumber = 3;
    load(plane);
    UpdateLandingMode();
    ASSERT_EQ(callsOf(116), 1);
    const airfield::Call& call = Calls.back();
    EXPECT_EQ(call.data[0], OBJECT_PLANE);
    EXPECT_EQ(call.data[1], 1);
    EXPECT_EQ(call.data[2], OBJECT_AIRBASE);
    EXPECT_EQ(call.data[3], 0);
    EXPECT_EQ(call.av[0], 12);
    EXPECT_EQ(call.av[1], 3);
    EXPECT_EQ(call.av[2], 2);
    EXPECT_EQ(plane->taxiDestination, -1);
}

// The flare: wheels reaching the runway within 2 s (the player's plane 1 s)
// start the touchdown; on the ground the roll-out; slower than 10 m/s the
// plane taxis to a free apron, or toward node 0 when every apron is taken.
TEST_F(Landing, FlareTouchdownAndRollOut) {
    const int f16 = typeNamed("f16");
    for (const bool player : {false, true}) {
        SCOPED_TRACE(player ? "player" : "computer");
        Plane* plane = landingPlane(1, f16, at(-1000, 0), 70.0, 6);
        basedFlight({1}, AI_LANDING);
        PlayerPlaneId = player ? 1 : -1;
        load(plane);
        // 1.5 s above the wheels' contact at the sink rate.
        plane->fmWorldVelocity.z = 4.0;
        plane->fmPosition.z = base->groundLevel + s.gearHeight - 6.0;
        load(plane);
        UpdateLandingMode();
        EXPECT_EQ(plane->manoeuvre, player ? 6 : 7);
        ReleasePlane(1);
    }
    Plane* plane = landingPlane(1, f16, at(-800, 0), 60.0, 7);
    Flight* flight = basedFlight({1}, AI_LANDING);
    (void)flight;
    load(plane);
    s.onGround = 1;
    UpdateLandingMode();
    EXPECT_EQ(plane->manoeuvre, 8);
    // Rolling out at 9 m/s: taxi to the free apron, which records the plane.
    plane->fmWorldVelocity = {9.0, 0.0, 0.0};
    plane->fmGroundSpeed = 9.0f;
    plane->taxiDestination = -1;
    load(plane);
    UpdateLandingMode();
    EXPECT_EQ(plane->aiMode, AI_TAXIING);
    EXPECT_EQ(plane->taxiNode, -1);
    EXPECT_EQ(plane->taxiDestination, 6);
    EXPECT_EQ(base->apronSlots[6], 1);
    // Every apron taken: toward node 0.
    base->apronSlots[6] = 2;
    plane->aiMode = AI_LANDING;
    plane->manoeuvre = 8;
    plane->taxiDestination = -1;
    load(plane);
    UpdateLandingMode();
    EXPECT_EQ(plane->aiMode, AI_TAXIING);
    EXPECT_EQ(plane->taxiDestination, 0);
}

// The landing request's kind by range, damage, distance and role.
TEST_F(Landing, RequestKinds) {
    struct Case {
        const char* what;
        const char* type;
        double distance;
        bool damaged, shortRange;
        int kind;
        int avWords;  // 4 the long form
        int approachKind;  // after; 5 unchanged from 5
    };
    const Case cases[] = {
        {"a helicopter whatever else", "uh60", 40000.0, true, true, 107, 4, 5},
        {"not enough range", "f16", 10000.0, false, true, 108, 3, 1},
        {"any damage", "f16", 10000.0, true, false, 109, 3, 1},
        {"a fighter beyond 26.4 km", "f16", 30000.0, false, false, 106, 4, 5},
        {"a fighter inside", "f16", 20000.0, false, false, 107, 4, 0},
        {"a transport inside", "c130j", 20000.0, false, false, 110, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Calls.clear();
        const int type = typeNamed(c.type);
        flyingPlane(1, type, 100.0, 0.0, -1000.0, at(-c.distance, 0));
        Plane* wingman = flyingPlane(2, type, 100.0, 0.0, -1000.0, at(-c.distance, 100));
        Flight* flight = basedFlight({1, 2}, AI_CRUISING);
        flight->speed = 100.0f;
        flight->fuel = c.shortRange ? 1.0f : 100000.0f;
        flight->approachKind = 5;
        flight->callsign = 7;
        flight->callsignNumber = 2;
        if (c.damaged) wingman->damage[3] = 1;
        RequestLanding(c.distance, flight->id);
        ASSERT_EQ(Calls.size(), 1u);
        EXPECT_EQ(Calls[0].kind, c.kind);
        EXPECT_EQ(Calls[0].data[1], 1) << "the leader calls";
        EXPECT_EQ(Calls[0].data[2], OBJECT_AIRBASE);
        if (c.avWords == 4) {
            EXPECT_EQ(Calls[0].av[0], 0) << "the airbase first";
            EXPECT_EQ(Calls[0].av[1], 7);
        } else {
            EXPECT_EQ(Calls[0].av[0], 7);
        }
        EXPECT_EQ(flight->approachKind, c.approachKind);
        ReleasePlane(1);
        ReleasePlane(2);
    }
    Calls.clear();
    RequestLanding(1000.0, -1);
    EXPECT_TRUE(Calls.empty());
}

// Holding: the place in the runway's holding queue picks the height band;
// the leader flies to the hold point 6 km north of its waypoint.
TEST_F(Landing, HoldingHeights) {
    const int f16 = typeNamed("f16");
    for (const int place : {0, 4, 6}) {
        SCOPED_TRACE(place);
        Plane* plane = flyingPlane(1, f16, 150.0, 0.0, -3000.0, at(-20000, 0));
        plane->aiMode = AI_HOLDING_TO_LAND;
        Flight* flight = basedFlight({1}, AI_HOLDING_TO_LAND);
        flight->waypointCount = 1;
        flight->waypoints[0].z = static_cast<std::int32_t>(base->position[0] / airfield::UNIT);
        flight->waypoints[0].x = static_cast<std::int32_t>(base->position[1] / airfield::UNIT);
        for (std::int16_t& word : base->runwaySlots[0].words) word = -1;
        if (place > 0) base->runwaySlots[0].words[RunwaySlots::LANDING_QUEUE + place - 1] = flight->id;
        load(plane);
        UpdateHoldingToLand();
        EXPECT_NEAR(s.requiredAltitude, base->groundLevel - (9000.0 + 1000.0 * place) * 0.3048, 1e-9);
        EXPECT_NEAR(s.targetDistance,
                    std::hypot(flight->waypoints[0].z * airfield::UNIT + 6000.0 - plane->fmPosition.x,
                               flight->waypoints[0].x * airfield::UNIT - plane->fmPosition.y),
                    1e-6);
        ReleasePlane(1);
    }
}

// A wingman holding flies astern of its leader and never steers to the hold point.
TEST_F(Landing, HoldingWingmanFollows) {
    const int f16 = typeNamed("f16");
    flyingPlane(1, f16, 150.0, 0.0, -3000.0, at(-20000, 0));
    Plane* wingman = flyingPlane(2, f16, 150.0, 0.0, -3000.0, at(-20100, 0));
    wingman->aiMode = AI_HOLDING_TO_LAND;
    Flight* flight = basedFlight({1, 2}, AI_HOLDING_TO_LAND);
    flight->waypointCount = 1;
    load(wingman);
    s.targetDistance = -1.0;
    UpdateHoldingToLand();
    EXPECT_EQ(s.targetDistance, -1.0);
    EXPECT_NE(s.requiredAltitude, base->groundLevel - 9000.0 * 0.3048);
}

// The helicopter's approach: speed by distance to the hover point, the
// tower's call inside 500 m with the gear down; on the pad it parks.
TEST_F(Landing, HelicopterApproachAndTouchdown) {
    const int uh60 = typeNamed("uh60");
    struct Case {
        double distance, speed;
    };
    for (const Case c : {Case{300.0, 15.0}, Case{50.0, 5.0}}) {
        Calls.clear();
        Plane* plane = flyingPlane(1, uh60, 20.0, 0.0, -50.0, at(-c.distance, 0));
        plane->aiMode = AI_LANDING;
        plane->manoeuvre = 1;
        basedFlight({1}, AI_LANDING);
        load(plane);
        UpdateLandingMode();
        EXPECT_NEAR(s.requiredSpeed, c.speed, 1e-9) << c.distance;
        EXPECT_EQ(callsOf(116), 1);
        EXPECT_TRUE(plane->status & PLANE_GEAR_WANTED);
        EXPECT_EQ(plane->manoeuvre, 1) << "the tower moves it on";
        ReleasePlane(1);
    }
    Calls.clear();
    Plane* plane = flyingPlane(1, uh60, 50.0, 0.0, -200.0, at(-3000, 0));
    plane->aiMode = AI_LANDING;
    plane->manoeuvre = 1;
    basedFlight({1}, AI_LANDING);
    load(plane);
    UpdateLandingMode();
    EXPECT_NEAR(s.requiredSpeed, PlaneTypeTable[uh60].cruiseEas / std::sqrt(s.densityRatio), 1e-9);
    EXPECT_EQ(callsOf(116), 0);
    // On its helipad: parked.
    plane->manoeuvre = 7;
    plane->taxiDestination = 0;
    Vector3 pad;
    GetHelipadPosition(pad, 0, 0);
    plane->fmPosition = pad;
    load(plane);
    s.onGround = 1;
    UpdateLandingMode();
    EXPECT_EQ(plane->aiMode, AI_WAITING_IN_HANGAR);
}

// ---- take-off ------------------------------------------------------------------------------

class TakeOff_ : public AirfieldWorld {};

// A helicopter sits through its 500-tick warm-up, then rises and calls once
// when 2 m up, becoming CRUISING with its parking given back.
TEST_F(TakeOff_, HelicopterWarmsUpThenRises) {
    Plane* plane = groundPlane(1, typeNamed("uh60"), at(0, -200 * airfield::UNIT), 0.0, AI_WAITING_IN_HANGAR);
    basedFlight({1}, AI_TAKING_OFF);
    plane->status |= PLANE_GEAR_WANTED;
    plane->apronSlot = 0;
    // As entering the mode sets it (sim/planemode).
    plane->aiMode = AI_TAKING_OFF;
    plane->manoeuvre = MANOEUVRE_WARM_UP;
    plane->timer = 500;
    load(plane);
    TakeOff();
    EXPECT_EQ(plane->manoeuvre, MANOEUVRE_WARM_UP);
    EXPECT_EQ(s.throttleDemand, 0.0);
    plane->timer = 0;
    load(plane);
    TakeOff();
    EXPECT_EQ(plane->manoeuvre, MANOEUVRE_CLIMBOUT);
    load(plane);
    TakeOff();
    EXPECT_EQ(callsOf(100), 0) << "still on the ground";
    EXPECT_NEAR(s.requiredAltitude, base->groundLevel + s.gearHeight - 5.0, 1e-9);
    plane->fmPosition.z = base->groundLevel + PlaneTypeTable[plane->type].gearHeight - 2.5;
    load(plane);
    TakeOff();
    EXPECT_EQ(callsOf(100), 1);
    EXPECT_EQ(plane->aiMode, AI_CRUISING);
    EXPECT_EQ(plane->apronSlot, -1);
    EXPECT_FALSE(plane->status & PLANE_GEAR_WANTED);
}

// A runway take-off rotates only above 1.2 times the stall speed; the
// leader calls once as the gear comes up above 5 m; 914.4 m above the
// ground plane and flight are CRUISING.
TEST_F(TakeOff_, RunwayTakeOffStages) {
    const int f16 = typeNamed("f16");
    Plane* leader = groundPlane(1, f16, at(-1000, 0), 0.0, AI_TAKING_OFF);
    Plane* wingman = groundPlane(2, f16, at(-1100, 0), 0.0, AI_TAKING_OFF);
    Flight* flight = basedFlight({1, 2}, AI_TAKING_OFF);
    leader->manoeuvre = MANOEUVRE_ACCELERATION;
    leader->apronSlot = 6;
    load(leader);
    const double rotate = 1.2 * s.stallSpeed;
    for (const double speed : {rotate - 1.0, rotate + 1.0}) {
        leader->fmBodyVelocity = {speed, 0.0, 0.0};
        leader->fmWorldVelocity = {speed, 0.0, 0.0};
        leader->fmSpeed = float(speed);
        load(leader);
        TakeOff();
        EXPECT_NEAR(s.requiredHeading, 0.0, 1e-12) << "the runway's heading";
        EXPECT_EQ(leader->manoeuvre, speed > rotate ? MANOEUVRE_CLIMBOUT : MANOEUVRE_ACCELERATION);
        EXPECT_EQ(leader->apronSlot, speed > rotate ? -1 : 6);
    }
    for (Plane* plane : {leader, wingman}) {
        plane->manoeuvre = MANOEUVRE_CLIMBOUT;
        plane->status |= PLANE_GEAR_WANTED;
        plane->onGround = 0;
        plane->fmPosition.z = base->groundLevel - 30.0;
    }
    for (int pass = 0; pass < 2; ++pass)
        for (Plane* plane : {leader, wingman}) {
            load(plane);
            TakeOff();
        }
    EXPECT_EQ(callsOf(100), 1) << "one call, by the leader";
    EXPECT_FALSE(wingman->status & PLANE_GEAR_WANTED);
    EXPECT_EQ(leader->aiMode, AI_TAKING_OFF);
    leader->fmPosition.z = base->groundLevel - 915.0;
    load(leader);
    TakeOff();
    EXPECT_EQ(leader->aiMode, AI_CRUISING);
    EXPECT_EQ(flight->mode, AI_CRUISING);
    EXPECT_EQ(wingman->aiMode, AI_TAKING_OFF) << "the flight's mode byte only";
}

}  // namespace
