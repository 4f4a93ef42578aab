/*
 * Tests the general flight model at two levels: whole frames run through
 * StepGeneralFlightModelFor, and single force terms called directly on the shared GeneralFlight
 * working record. The GenWorld base fixture supplies emptied plane and flight stores, flat ground
 * and call recorders. Tests therefore check both plane fields and recorded call strings, counted
 * by prefix. In the Forces fixture, load must run before any force term, because it fills the
 * working record the way a sub-step does. The Extrapolation fixture saves the comms clock and pass
 * count before each test and restores them after. Table-driven cases carry their expected numbers
 * worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ai/aimode.h"
#include "core/gametime.h"
#include "flight/atmosphere.h"
#include "flight/genflight.h"
#include "flight/planetype.h"
#include "net/commain.h"
#include "sim/gamestate.h"
#include "sim/wpgbased.h"
#include "tests/flight/genworld.h"

namespace {

// Used for headings and tracks that point backward or west, and for the folded angles after
// passing the vertical.
constexpr double PI = 3.141592653589793;
// One frame of 0.02 s, so 50 frames make a second and 3000 frames make the minute the trim test
// flies.
constexpr double FRAME = 0.02;
// Whole-frame lag factor: 1 - exp(-6.666667 × 0.02) ≈ 0.125. The sub-step test checks the model's
// own factor against this same form, using the shorter step.
const double LAG = 1.0 - std::exp(-6.666667 * FRAME);

using genworld::count;
using genworld::typeNamed;

// Stands one plane of the type on the ground: gear down, at rest, Z at gear level + 0.05.
Plane* standOnGround(Plane* plane) {
    // Gear height comes from the type's table row, so each type stands at its own height.
    const PlaneTypeData& row = PlaneTypeTable[plane->type];
    // The gear must be wanted: the touchdown cases show that contact with the gear up is a crash.
    plane->status |= PLANE_GEAR_WANTED;
    plane->onGround = 1;
    plane->fmBodyVelocity = {0.0, 0.0, 0.0};
    plane->fmWorldVelocity = {0.0, 0.0, 0.0};
    plane->fmSpeed = 0.0f;
    plane->fmGroundSpeed = 0.0f;
    plane->requiredSpeed = 0.0f;
    plane->throttle = 0.0f;
    // The extra 0.05 matches the height the standing and touchdown tests expect the model to hold
    // a plane at.
    plane->fmPosition.z = genworld::GroundDown + row.gearHeight + 0.05;
    return plane;
}

// Adds nothing: each test gets GenWorld's fresh stores, ground at down 0 and an empty recorder.
class GenFlight : public GenWorld {};

TEST_F(GenFlight, SubStepCounts) {
    struct Case {
        const char* what;
        Vector3 velocity, rates;
        double frame;
        int steps;
    };
    // Expected counts follow frame × (|V × W| / |V|) / 0.2, with at least one and at most 255. Any
    // rate along the velocity adds nothing, and zero velocity gives one.
    const Case cases[] = {
        {"straight", {200, 0, 0}, {0, 0, 0}, 0.02, 1},
        {"rates along the velocity", {200, 0, 0}, {3.0, 0, 0}, 0.02, 1},
        {"at rest", {0, 0, 0}, {0.5, 0.5, 0.5}, 0.02, 1},
        // |V x W| / |V| = 0.5 rad/s: 0.02 x 0.5 / 0.2 = 0.05, up to 1.
        {"gentle turn", {200, 0, 0}, {0, 0.5, 0}, 0.02, 1},
        // 0.2 x 12 / 0.2 = 12 sub-steps.
        {"hard turn", {200, 0, 0}, {0, 12.0, 0}, 0.2, 12},
        {"exactly 2", {100, 0, 0}, {0, 0, 20.0}, 0.02, 2},
        // 1e4 sub-steps would wrap the byte: held at 255.
        {"cap", {200, 0, 0}, {0, 1e5, 0}, 0.02, 255},
        {"256 wraps to 0 without the cap", {1, 0, 0}, {0, 2560.0, 0}, 0.02, 255},
    };
    // Each failure is tagged with its case name.
    for (const Case& c : cases)
        EXPECT_EQ(CountFlightModelSubSteps(c.velocity, c.rates, c.frame), c.steps) << c.what;
}

// One sub-step: the lag factor is the caller's; the lagged rate moves by it
// toward the demand; with more sub-steps the factor is the sub-step's own.
TEST_F(GenFlight, RateLagUsesTheFrameFactorForOneSubStep) {
    // One sub-step with a caller factor of 0.25: the roll rate moves from 0 by 0.25 × (1 - 0) =
    // 0.25, and the record keeps the factor unchanged.
    Plane* plane = flyingPlane(1, typeNamed("f16"), 200.0, 0.0, -3000.0);
    plane->rollRateDemand = 1.0f;
    StepGeneralFlightModelFor(1, 0.25, FRAME);
    EXPECT_NEAR(plane->rollRate, 0.25, 1e-6);
    EXPECT_DOUBLE_EQ(GeneralFlight.lagFactor, 0.25);

    Plane* turning = flyingPlane(2, typeNamed("f16"), 200.0, 0.0, -3000.0);
    turning->pitchRate = 3.0f;  // 0.02 x 600 / 40 = 0.3 -> 1... make it turn hard:
    // A pitch rate of 30 rad/s at 200 m/s gives 0.02 × 30 / 0.2 = 3 sub-steps. The time step
    // becomes FRAME / 3, and the lag factor is recomputed from it instead of taking the caller's
    // 0.25.
    turning->pitchRate = 30.0f; // |V x W| / (0.2 |V|) x 0.02 = 3 sub-steps
    turning->pitchRateDemand = 30.0f;
    StepGeneralFlightModelFor(2, 0.25, FRAME);
    EXPECT_NEAR(GeneralFlight.timeStep, FRAME / 3, 1e-12);
    EXPECT_NEAR(GeneralFlight.lagFactor, 1.0 - std::exp(-6.666667 * FRAME / 3), 1e-12);
}

TEST_F(GenFlight, NoFrameTimeLeavesThePlaneAlone) {
    Plane* plane = flyingPlane(1, typeNamed("f16"), 200.0, 0.3, -3000.0);
    // A byte copy of the whole plane record, so memcmp shows any field the step writes.
    const Plane before = *plane;
    StepGeneralFlightModelFor(1, LAG, 0.0);
    EXPECT_EQ(std::memcmp(&before, plane, sizeof(Plane)), 0);
    // Out-of-range ids must return quietly; the fixture turns a fatal error into a test failure.
    StepGeneralFlightModelFor(-1, LAG, FRAME);   // refused ids do nothing
    StepGeneralFlightModelFor(3999, LAG, FRAME);
}

// The f16 trimmed by hand at 200 m/s and 3000 m (angle of attack and throttle
// from the balance of lift, drag, thrust and weight) holds height and speed.
TEST_F(GenFlight, TrimmedF16HoldsHeightAndSpeedForAMinute) {
    const int type = typeNamed("f16");
    const PlaneTypeData& row = PlaneTypeTable[type];
    const double v = 200.0, down = -3000.0;
    Plane* plane = flyingPlane(1, type, v, 0.7, down);
    // Mass is the empty mass plus the half fuel load flyingPlane gave the plane.
    const double mass = row.emptyMass + plane->fuel;
    const double weight = mass * 9.81;
    const double rho = GetAirDensity(down);
    // q × S at 200 m/s; lift and drag are each this value times their coefficient.
    const double qs = 0.5 * rho * v * v * row.wingArea;
    // Level, nose along the path plus alpha: z balance gives the lift, x the thrust.
    double alpha = 0.0, thrust = 0.0;
    // Alpha depends on drag, drag on lift, and lift on alpha. Each round solves alpha from the
    // previous drag, then thrust from the new alpha.
    for (int i = 0; i < 50; ++i) {
        const double cl = row.liftSlope * alpha;
        const double cd = row.inducedDragFactor * cl * cl + row.zeroLiftDrag;
        const double lift = qs * cl, drag = qs * cd;
        // Z: -L cos a - D sin a + W cos a = 0  ->  L = W - D tan a
        const double wantedLift = weight - drag * std::tan(alpha);
        alpha = wantedLift / (qs * row.liftSlope);
        // Balance along the body x axis: T = D cos a - L sin a + W sin a is the thrust the engine
        // must supply.
        thrust = drag * std::cos(alpha) - lift * std::sin(alpha) + weight * std::sin(alpha);
    }
    // Body axes pitched up by alpha; the path stays level.
    plane->fmPitch = float(alpha);
    // Orientation and body velocity must agree: with the nose up by alpha and the path level, the
    // body z velocity is v sin alpha.
    MakeRotationMatrix(plane->orientation, 0.7, plane->fmPitch, 0.0);
    plane->fmBodyVelocity = {v * std::cos(plane->fmPitch), 0.0, v * std::sin(plane->fmPitch)};
    plane->angleOfAttack = plane->fmPitch;
    // The record is cleared and given position and speed, so UpdateAtmosphere yields the density
    // ratio and Mach that GetAvailableThrust reads.
    GeneralFlight = GeneralFlightState{};
    GeneralFlight.position = plane->fmPosition;
    GeneralFlight.speed = v;
    UpdateAtmosphere();
    // Throttle is needed thrust over available thrust; the asserts require it strictly between 0
    // and 1, or the trim could not be flown.
    plane->throttle = float(thrust / GetAvailableThrust(plane, GeneralFlight.densityRatio, GeneralFlight.mach));
    ASSERT_GT(plane->throttle, 0.0f);
    ASSERT_LT(plane->throttle, 1.0f);
    for (int i = 0; i < 3000; ++i) StepGeneralFlightModelFor(1, LAG, FRAME);
    EXPECT_NEAR(plane->fmPosition.z, down, 2.0);
    EXPECT_NEAR(plane->fmSpeed, v, 0.5);
    // Distance from the start point: 200 m/s for 60 s is 12,000 m, within 60 m either way. The
    // heading of 0.7 does not affect the distance.
    EXPECT_NEAR(Hypot(plane->fmPosition.x - 500000.0, plane->fmPosition.y - 500000.0), v * 60.0, 60.0);
    EXPECT_EQ(plane->onGround, 0);
}

TEST_F(GenFlight, StandingPlaneStaysAtGearLevelAndNeverRollsBack) {
    // Down -500 puts the ground 500 m above the zero datum; flatGround returns this value to the
    // model.
    genworld::GroundDown = -500.0;  // a high airfield
    const int type = typeNamed("f16");
    Plane* plane = standOnGround(flyingPlane(1, type, 0.0, 1.0, 0.0));
    // A small backward push: the wheels must remove it and never let body x go negative.
    plane->fmBodyVelocity = {-0.5, 0.0, 0.0};  // pushed backwards
    for (int i = 0; i < 100; ++i) {
        StepGeneralFlightModelFor(1, LAG, FRAME);
        // ASSERT stops at the first bad frame and reports its index.
        ASSERT_GE(plane->fmBodyVelocity.x, 0.0) << "frame " << i;
    }
    EXPECT_EQ(plane->onGround, 1);
    EXPECT_DOUBLE_EQ(plane->fmPosition.z, -500.0 + PlaneTypeTable[type].gearHeight + 0.05);
    // Standing still records neither a status message nor a crash.
    EXPECT_EQ(count("status"), 0);
    EXPECT_EQ(count("crash"), 0);
    EXPECT_FALSE(plane->status & PLANE_DEAD);
}

// Sinking onto the ground: gear down below 10 m/s touches down (sequence 125
// and one status message); faster or with the gear up the plane flies into
// the ground and crashes.
TEST_F(GenFlight, TouchdownAndCrash) {
    struct Case {
        double sink;
        bool gear;
        bool touches;
    };
    // The limit lies between 9 and 11 m/s: 9 with the gear down touches down, 11 with the gear
    // down crashes, and 9 with the gear up crashes.
    const Case cases[] = {{9.0, true, true}, {11.0, true, false}, {9.0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "sink " << c.sink << " gear " << c.gear);
        // Cleared per case, since the counts are per case and the fixture clears only once per
        // test.
        genworld::Calls.clear();
        const int type = typeNamed("f16");
        // Starts 2.5 m above ground at down 0; at a 9 m/s sink it reaches the ground in about 0.3
        // s, well inside the 50 frames.
        Plane* plane = flyingPlane(1, type, 80.0, 0.0, -2.5);
        plane->status = c.gear ? PLANE_GEAR_WANTED : 0;
        plane->throttle = 0.0f;
        plane->fmBodyVelocity = {80.0, 0.0, c.sink};
        plane->fmWorldVelocity = {80.0, 0.0, c.sink};
        // The loop stops at death, so a crash is recorded at most once by the loop.
        for (int i = 0; i < 50 && !(plane->status & PLANE_DEAD); ++i) StepGeneralFlightModelFor(1, LAG, FRAME);
        if (c.touches) {
            EXPECT_EQ(plane->onGround, 1);
            // 7 is the shape handle flyingPlane assigns and 125 the touchdown sequence; one status
            // message goes out for plane 1.
            EXPECT_EQ(count("seq 7 125"), 1);
            EXPECT_EQ(count("status 1"), 1);
            EXPECT_FALSE(plane->status & PLANE_DEAD);
            // With the ground at 0, the landed plane is held at gearHeight + 0.05.
            EXPECT_DOUBLE_EQ(plane->fmPosition.z, PlaneTypeTable[type].gearHeight + 0.05);
        } else {
            EXPECT_EQ(plane->onGround, 0);
            EXPECT_EQ(count("seq 7 125"), 0);
            EXPECT_EQ(count("crash 1"), 1);
            EXPECT_TRUE(plane->status & PLANE_DEAD);
            EXPECT_EQ(plane->aiMode, 0);
            // A dead plane below the ground stays there and is not crashed again.
            const Vector3 at = plane->fmPosition;
            StepGeneralFlightModelFor(1, LAG, FRAME);
            EXPECT_EQ(count("crash 1"), 1);
            EXPECT_DOUBLE_EQ(plane->fmPosition.x, at.x);
        }
    }
}

// Pitching up through the vertical folds the pitch back and turns heading
// and roll by pi.
TEST_F(GenFlight, PitchThroughTheVertical) {
    Plane* plane = flyingPlane(1, typeNamed("f16"), 200.0, 0.5, -5000.0);
    // Pitch starts 0.01 rad short of straight up.
    plane->fmPitch = float(PI / 2 - 0.01);
    MakeRotationMatrix(plane->orientation, 0.5, plane->fmPitch, 0.0);
    // Rate and demand are equal, so the lag leaves the rate alone: 2 × 0.02 = 0.04 rad in one
    // frame.
    plane->pitchRate = plane->pitchRateDemand = 2.0f;
    StepGeneralFlightModelFor(1, LAG, FRAME);
    // 0.01 below the vertical plus 0.04 up: 0.03 beyond it.
    EXPECT_NEAR(plane->fmPitch, PI / 2 - 0.03, 1e-4);
    // Heading turns by pi, giving 0.5 - pi. Roll flips to plus or minus pi, so only its magnitude
    // is checked.
    EXPECT_NEAR(plane->fmHeading, 0.5 - PI, 1e-4);
    EXPECT_NEAR(std::fabs(plane->fmRoll), PI, 1e-4);
}

TEST_F(GenFlight, WorldEdgeAndCeiling) {
    const int type = typeNamed("f16");
    // Heading -pi/2 moves toward decreasing y. From y = 2 at 300 m/s, one frame would reach y =
    // -4, but y is held at 0.
    Plane* west = flyingPlane(1, type, 300.0, -PI / 2, -3000.0, {1000.0, 2.0, 0.0});
    // Starts 1 m short of FM_WORLD_EDGE and moves 6 m in a frame, so x is held at the edge.
    Plane* north = flyingPlane(2, type, 300.0, 0.0, -3000.0, {FM_WORLD_EDGE - 1.0, 1000.0, 0.0});
    Plane* high = flyingPlane(3, type, 300.0, 0.0, -45719.5);
    // Negative body z is upward: climbing at 50 m/s moves the plane 1 m higher in the frame.
    high->fmBodyVelocity = {300.0, 0.0, -50.0};
    for (ObjectId id = 1; id <= 3; ++id) StepGeneralFlightModelFor(id, LAG, FRAME);
    // Exact equality: the clamp sets each coordinate to the limit itself.
    EXPECT_EQ(west->fmPosition.y, 0.0);
    EXPECT_EQ(north->fmPosition.x, FM_WORLD_EDGE);
    EXPECT_EQ(high->fmPosition.z, FM_CEILING_DOWN);
}

TEST_F(GenFlight, StoreResetsAnglesOutsideTheirRanges) {
    Plane* plane = flyingPlane(1, typeNamed("f16"), 200.0, 0.0, -3000.0);
    // NaN fails every range test, so each angle is expected back at 0.
    plane->fmHeading = std::nanf("");
    plane->fmRoll = std::nanf("");
    plane->fmPitch = std::nanf("");
    StepGeneralFlightModelFor(1, LAG, FRAME);
    EXPECT_EQ(plane->fmHeading, 0.0f);
    EXPECT_EQ(plane->fmPitch, 0.0f);
    EXPECT_EQ(plane->fmRoll, 0.0f);
}

class Extrapolation : public GenWorld {
protected:
    void SetUp() override {
        GenWorld::SetUp();
        // The tests write these globals; TearDown restores them and clears LevelEnd.
        savedClock = CommsInfo.comms_time;
        savedPasses = PassCount;
        PassCount = 1;
        LevelEnd = 0;
    }
    void TearDown() override {
        CommsInfo.comms_time = savedClock;
        PassCount = savedPasses;
        LevelEnd = 0;
        GenWorld::TearDown();
    }
    std::int32_t savedClock;
    int savedPasses;
};

TEST_F(Extrapolation, HeightMovesOnlyInAirborneModes) {
    struct Case {
        std::uint8_t mode;
        bool levelEnd;
        std::int32_t elapsed;
        Vector3 moved;
    };
    // Elapsed is in clock units: 500 units move the plane {100,50,-10} × 0.5 = {50,25,-5}, so one
    // unit is 1 ms. Taking off keeps the height. Level end, zero elapsed and negative elapsed move
    // nothing.
    const Case cases[] = {
        {AI_CRUISING, false, 500, {50.0, 25.0, -5.0}},
        {AI_TAKING_OFF, false, 500, {50.0, 25.0, 0.0}},
        {AI_CRUISING, true, 500, {0.0, 0.0, 0.0}},
        {AI_CRUISING, false, 0, {0.0, 0.0, 0.0}},
        {AI_CRUISING, false, -100, {0.0, 0.0, 0.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " elapsed " << c.elapsed);
        Plane* plane = flyingPlane(1, typeNamed("f16"), 100.0, 0.0, -1000.0, {1000.0, 1000.0, 0.0});
        plane->aiMode = c.mode;
        plane->fmWorldVelocity = {100.0, 50.0, -10.0};
        plane->lastNetUpdate = 10000;
        CommsInfo.comms_time = 10000 + c.elapsed;
        LevelEnd = c.levelEnd;
        ExtrapolateRemotePlane(1, plane);
        EXPECT_NEAR(plane->fmPosition.x, 1000.0 + c.moved.x, 1e-9);
        EXPECT_NEAR(plane->fmPosition.y, 1000.0 + c.moved.y, 1e-9);
        EXPECT_NEAR(plane->fmPosition.z, -1000.0 + c.moved.z, 1e-9);
        // lastNetUpdate advances to the clock only when the plane was moved.
        EXPECT_EQ(plane->lastNetUpdate, c.elapsed > 0 && !c.levelEnd ? 10000 + c.elapsed : 10000);
    }
    // A null plane must be accepted without effect.
    ExtrapolateRemotePlane(1, nullptr);
}

// ---- the force terms ------------------------------------------------------------------

class Forces : public GenWorld {
protected:
    // Loads a plane into the working record as the step does, at the start of a sub-step.
    Plane* load(const char* type, double speed, double down) {
        Plane* plane = flyingPlane(1, typeNamed(type), speed, 0.0, down);
        GeneralFlightState& s = GeneralFlight;
        s.plane = plane;
        s.planeId = 1;
        // Plane, id, type row and time step are set first, as the step does, before the state is
        // loaded.
        s.typeRow = &PlaneTypeTable[plane->type];
        s.timeStep = FRAME;
        LoadGeneralFlightState();
        UpdateMassAndThrustLimit();
        // Computed here as the step would compute it; the wing and rotor terms multiply their
        // coefficients by this ½ρV²S.
        s.dynamicPressureArea = 0.5 * s.airDensity * s.speed * s.speed * s.wingArea;
        return plane;
    }
    // A reference to the global record, so tests read and write the same state the terms use.
    GeneralFlightState& s = GeneralFlight;
};

TEST_F(Forces, ExhaustSequence) {
    struct Case {
        double throttle;
        bool engine;
        int sequence;
    };
    // With the engine off the sequence is 70 whatever the throttle. Running, it is 71 at idle, 76
    // at 0.55 and 80 at full.
    const Case cases[] = {{0.0, false, 70}, {0.5, false, 70}, {0.0, true, 71}, {0.55, true, 76}, {1.0, true, 80}};
    for (const Case& c : cases) {
        genworld::Calls.clear();
        Plane* plane = load("f16", 200.0, -3000.0);
        // Clearing flags drops ENGINE_WANTED, which flyingPlane set.
        if (!c.engine) plane->flags = 0;
        plane->throttle = float(c.throttle);
        ComputeEngineThrust();
        EXPECT_EQ(plane->engineSequence, c.sequence) << c.throttle;
        EXPECT_EQ(count("seq 7 " + std::to_string(c.sequence)), 1);
        // A second call with the same state sends no second sequence, so the sequence call goes
        // out only on a change.
        ComputeEngineThrust();  // unchanged: not run again
        EXPECT_EQ(count("seq"), 1);
    }
}

TEST_F(Forces, AfterburnerBurnsTwiceAndFlameOutStaysOut) {
    Plane* plane = load("f16", 200.0, -3000.0);
    const PlaneTypeData& row = PlaneTypeTable[plane->type];
    plane->throttle = 1.0f;
    const float fuel = plane->fuel;
    ComputeEngineThrust();
    // Dry thrust scales with density ratio; full is the maximum thrust the load computed.
    const double dry = row.dryThrust * s.densityRatio, full = s.maxThrust;
    ASSERT_GT(full, dry);
    EXPECT_TRUE(plane->status & PLANE_AFTERBURNER);
    // Afterburner burn: the dry part at the normal rate, the part beyond dry at twice that rate.
    EXPECT_NEAR(fuel - plane->fuel, (dry + 2 * (full - dry)) * row.fuelConsumption * FRAME, 1e-3);
    EXPECT_DOUBLE_EQ(s.thrustForce.x, full);

    plane->throttle = 0.3f;
    const float before = plane->fuel;
    ComputeEngineThrust();
    EXPECT_FALSE(plane->status & PLANE_AFTERBURNER);
    // Without the afterburner, burn is consumption × throttle × full thrust × time.
    EXPECT_NEAR(before - plane->fuel, row.fuelConsumption * 0.3 * full * FRAME, 1e-3);

    // Less fuel than one frame uses: fuel ends at 0, and the engine-wanted and trail 7 flags are
    // cleared.
    plane->fuel = 1e-4f;
    plane->flags |= PLANE_FLAG_TRAIL7_WANTED;
    ComputeEngineThrust();
    EXPECT_EQ(plane->fuel, 0.0f);
    EXPECT_FALSE(plane->flags & PLANE_FLAG_ENGINE_WANTED);
    EXPECT_FALSE(plane->flags & PLANE_FLAG_TRAIL7_WANTED);
    // Refuelling does not restart the engine: ENGINE_WANTED stays clear, so thrust stays 0.
    plane->fuel = 1000.0f;  // refuelled, but the engine is out
    ComputeEngineThrust();
    EXPECT_EQ(s.thrustForce.x, 0.0);
    EXPECT_EQ(plane->thrust, 0.0f);
}

TEST_F(Forces, DeadOrEjectedPlanesHaveNoThrust) {
    // Either status bit gives the engine-off result: no thrust and sequence 70, even at full
    // throttle.
    for (std::uint16_t bit : {PLANE_DEAD, PLANE_CREW_EJECTED}) {
        Plane* plane = load("f16", 200.0, -3000.0);
        plane->status |= bit;
        plane->throttle = 1.0f;
        ComputeEngineThrust();
        EXPECT_EQ(s.thrustForce.x, 0.0);
        EXPECT_EQ(plane->engineSequence, 70);
    }
}

// The wheels brake toward the required ground speed (half the excess a
// sub-step), never push, and hold the skid; the brake is at least 150,000 N.
TEST_F(Forces, WheelLaw) {
    struct Case {
        double along, required, brake;
    };
    Plane* plane = load("f16", 30.0, 0.0);
    const double m = s.mass;
    // Expected brake is -0.5 × (along - required) × m / FRAME, so half the excess goes in one
    // sub-step. For example, 20.2 against 20 gives -0.5 × 0.2 × m / 0.02 = -5m N.
    const Case cases[] = {
        {30.0, 20.0, -0.5 * 10.0 * m / FRAME},    // clamped below
        {20.2, 20.0, -0.5 * 0.2 * m / FRAME},
        {10.0, 20.0, 0.0},                       // slower than asked: never pushes
        {-1.0, 0.0, 0.5 * 1.0 * m / FRAME},      // rolling back: braked
    };
    for (const Case& c : cases) {
        s.onGround = 1;
        s.track = 0.0;
        s.headingAtFrameStart = 0.0;
        s.groundSpeed = std::fabs(c.along);
        // A positive ground speed on track pi, opposite heading 0, makes the along-track speed -1.
        if (c.along < 0) s.track = PI;
        s.requiredSpeed = c.required;
        s.thrustForce = {0.0, 0.0, 0.0};
        ComputeWheelForces();
        double expected = c.brake;
        // The test applies the ±150,000 N limit itself before comparing.
        ClampDouble(expected, -150000.0, 150000.0);
        EXPECT_NEAR(s.thrustForce.x, expected, 1e-6) << c.along;
    }
    EXPECT_GE(PlaneTypeTable[plane->type].maxBrakeForce, 150000.0f);
    // A skid of 1 m/s is removed in one step, within m g.
    s.track = 0.1;
    s.groundSpeed = 10.0;
    s.thrustForce = {0.0, 0.0, 0.0};
    ComputeWheelForces();
    // A track 0.1 off heading at 10 m/s gives 10 sin 0.1 ≈ 0.998 m/s sideways. The force cancels
    // it in one 0.02 s step, but never exceeds m g.
    const double side = -m * 10.0 * std::sin(0.1) / FRAME;
    EXPECT_NEAR(s.thrustForce.y, std::fmax(side, -m * 9.81), 1e-6);
}

TEST_F(Forces, WingForces) {
    Plane* plane = load("f16", 200.0, -3000.0);
    const PlaneTypeData& row = PlaneTypeTable[plane->type];
    const double k = row.inducedDragFactor, cd0 = row.zeroLiftDrag;
    struct Case {
        const char* what;
        double alpha;
        std::uint16_t status;
        double cl, cd;
    };
    const double clMax = s.maxLiftCoefficient;
    const double a = 0.05, big = 0.6, neg = -0.6;
    // Below the stall cl is linear in alpha. Past it, cl is cos(alpha) × maximum lift and drag
    // gains 0.75 |sin alpha|. The speed brake adds 0.1 to cd and the chute adds 0.2.
    const Case cases[] = {
        {"linear", a, 0, row.liftSlope * a, k * Square(row.liftSlope * a) + cd0},
        {"stall", big, 0, std::cos(big) * clMax, k * Square(std::cos(big) * clMax) + cd0 + 0.75 * std::sin(big)},
        {"negative stall", neg, 0, -row.maxLift * std::cos(neg),
         k * Square(row.maxLift * std::cos(neg)) + cd0 - 0.75 * std::sin(neg)},
        {"speed brake", a, PLANE_SPEED_BRAKE, row.liftSlope * a, k * Square(row.liftSlope * a) + cd0 + 0.1},
        {"chute", a, PLANE_CHUTE_OUT, row.liftSlope * a, k * Square(row.liftSlope * a) + cd0 + 0.2},
    };
    for (const Case& c : cases) {
        plane->status = c.status;
        s.angleOfAttack = c.alpha;
        ComputeWingForces();
        const double lift = s.dynamicPressureArea * c.cl, drag = s.dynamicPressureArea * c.cd;
        // Lift and drag are turned from wind to body axes by alpha: x = L sin a - D cos a and z =
        // -L cos a - D sin a, with no sideways force.
        EXPECT_NEAR(s.aeroForce.x, lift * std::sin(c.alpha) - drag * std::cos(c.alpha), 1e-6) << c.what;
        EXPECT_NEAR(s.aeroForce.z, -lift * std::cos(c.alpha) - drag * std::sin(c.alpha), 1e-6) << c.what;
        EXPECT_EQ(s.aeroForce.y, 0.0);
    }
    // On the ground below 20 m/s there is no aerodynamic force at all.
    s.onGround = 1;
    s.speed = 19.9;
    s.angleOfAttack = 0.2;
    ComputeWingForces();
    EXPECT_EQ(s.aeroForce.x, 0.0);
    EXPECT_EQ(s.aeroForce.z, 0.0);
}

TEST_F(Forces, EjectedPlaneDragLimitedAndNoVapour) {
    Plane* plane = load("f16", 200.0, -12000.0);
    plane->status = PLANE_CREW_EJECTED;
    // The drag limit is cd ≤ m / (ρ V S dt). Then drag × dt = ½ρV²S × cd × dt = ½ m V, so one step
    // removes at most half the speed.
    s.timeStep = 500.0;  // a long step: the drag limit bites
    s.angleOfAttack = 0.05;
    ComputeWingForces();
    const double cd = s.mass / (s.airDensity * s.speed * s.wingArea * s.timeStep);
    // The assert makes sure the limited value lies below cd0, so the limit is what applies.
    ASSERT_LT(cd, PlaneTypeTable[plane->type].zeroLiftDrag);
    const double lift = s.dynamicPressureArea * PlaneTypeTable[plane->type].liftSlope * 0.05;
    EXPECT_NEAR(s.aeroForce.x, lift * std::sin(0.05) - s.dynamicPressureArea * cd * std::cos(0.05), 1e-6);
    EXPECT_FALSE(plane->flags & (PLANE_FLAG_VAPOUR_LEFT | PLANE_FLAG_VAPOUR_RIGHT));
}

// No sub-step changes u by more than 10 m/s (the force clamp), v by 2, w by
// 20; u is then held to 1000 m/s, v and w to 500.
TEST_F(Forces, ForceAndVelocityClamps) {
    struct Case {
        Vector3 start, force, after;
    };
    // Per-sub-step changes are limited to ±10 for u, ±2 for v and ±20 for w; then u is held to
    // ±1000 and v and w to ±500. For example, 995 + 10 → 1000, 499 + 2 → 500 and 490 + 20 → 500.
    const Case cases[] = {
        {{200, 0, 0}, {1e9, 1e9, 1e9}, {210, 2, 20}},
        {{200, 0, 0}, {-1e9, -1e9, -1e9}, {190, -2, -20}},
        {{995, 499, 490}, {1e9, 1e9, 1e9}, {1000, 500, 500}},
        {{-995, -499, -490}, {-1e9, -1e9, -1e9}, {-1000, -500, -500}},
    };
    for (const Case& c : cases) {
        load("f16", 200.0, -3000.0);
        s.bodyVelocity = c.start;
        s.thrustForce = c.force;
        s.aeroForce = {0.0, 0.0, -s.mass * 9.81};  // cancels the weight
        IntegrateFlightModelStep();
        EXPECT_NEAR(s.bodyVelocity.x, c.after.x, 1e-6);
        EXPECT_NEAR(s.bodyVelocity.y, c.after.y, 1e-6);
        EXPECT_NEAR(s.bodyVelocity.z, c.after.z, 1e-6);
    }
}

TEST_F(Forces, SwingWingSweepsAt09AndUnsweepsBelow08) {
    int swing = -1;
    // The loop keeps the last swing-wing type that is not a rotor.
    for (int i = 0; i < PLANE_TYPE_COUNT; ++i)
        if (PlaneTypeTable[i].swingWing && PlaneTypeTable[i].modelKind != MODEL_ROTOR) swing = i;
    ASSERT_GE(swing, 0);
    Plane* plane = load(PlaneTypeTable[swing].name, 200.0, -3000.0);
    // Hysteresis: the wings sweep above 0.9, unsweep below 0.8 and keep their state between. So
    // 0.85 stays unswept, 0.91 sweeps, 0.85 and 0.81 stay swept, 0.79 unsweeps and 0.89 stays
    // unswept.
    const double steps[][2] = {{0.85, 0}, {0.91, 1}, {0.85, 1}, {0.81, 1}, {0.79, 0}, {0.89, 0}};
    for (const auto& st : steps) {
        s.mach = st[0];
        ComputeWingForces();
        EXPECT_EQ((plane->status & PLANE_WINGS_SWEPT) != 0, st[1] != 0) << st[0];
    }
}

TEST_F(Forces, Vapour) {
    Plane* plane = load("f16", 250.0, -3000.0);
    // High angle of attack: both bits, only in the air and alive.
    s.angleOfAttack = 0.7;
    ComputeWingForces();
    EXPECT_EQ(plane->flightSlot & PLANE_SLOT_HIGH_ALPHA_VAPOUR, PLANE_SLOT_HIGH_ALPHA_VAPOUR);
    plane->status |= PLANE_DEAD;
    ComputeWingForces();
    EXPECT_EQ(plane->flightSlot & PLANE_SLOT_HIGH_ALPHA_VAPOUR, 0);
    plane->status = 0;
    // Wing tips: a cold day and a hard pull cool below 185 K; rolling right
    // loads the left tip more.
    s.temperature = 200.0;
    s.rollRate = 1.0;
    // Rolling adds dcl at the tips: the left tip sees cl + dcl and the right tip cl - dcl.
    const double dcl = std::atan(0.5 * 1.0 * 5.0 / 250.0) * PlaneTypeTable[plane->type].liftSlope;
    // Temperature drop per unit of cl: 0.5 V² / 287.
    const double cool = 0.5 * 250.0 * 250.0 / 287.0;
    // With cl = 15/cool + 0.5 dcl, the left tip reaches 185 - 1.5 cool·dcl, below 185 K, and the
    // right tip 185 + 0.5 cool·dcl, above it.
    const double cl = (15.0 / cool + 0.5 * dcl) / 1.0;  // left below 185 K, right above
    ASSERT_LT(200.0 - cool * (cl + dcl), 185.0);
    ASSERT_GT(200.0 - cool * (cl - dcl), 185.0);
    UpdateWingtipVapour(cl);
    EXPECT_TRUE(plane->flags & PLANE_FLAG_VAPOUR_LEFT);
    EXPECT_FALSE(plane->flags & PLANE_FLAG_VAPOUR_RIGHT);
    // Swept wings, and then being on the ground, each suppress tip vapour.
    plane->status = PLANE_WINGS_SWEPT;
    UpdateWingtipVapour(cl);
    EXPECT_FALSE(plane->flags & PLANE_FLAG_VAPOUR_LEFT);
    plane->status = 0;
    s.onGround = 1;
    UpdateWingtipVapour(cl);
    EXPECT_FALSE(plane->flags & PLANE_FLAG_VAPOUR_LEFT);
}

TEST_F(Forces, RotorTermsByHand) {
    int rotor = -1;
    // The loop stops at the first rotor type.
    for (int i = 0; i < PLANE_TYPE_COUNT && rotor < 0; ++i)
        if (PlaneTypeTable[i].modelKind == MODEL_ROTOR) rotor = i;
    ASSERT_GE(rotor, 0);
    Plane* plane = load(PlaneTypeTable[rotor].name, 30.0, -1000.0);
    const PlaneTypeData& row = PlaneTypeTable[rotor];
    plane->throttle = 0.6f;
    s.bodyVelocity = {30.0, 2.0, -3.0};
    const float fuel = plane->fuel;
    ComputeRotorThrust();
    const double rho = s.airDensity, area = row.wingArea, sigma = s.densityRatio;
    const double power = (sigma - (1 - sigma) / 7.55) * row.dryThrust;
    const double x = 0.6 * power / (5850.0 * std::sqrt(2 * rho * area));
    // Three parts: 2ρA x², a term in the body z velocity -3 written as -3 × 3, and 0.15ρA × (30² +
    // 2² = 904) × throttle.
    const double thrust = 2 * rho * area * x * x + 0.6 * rho * area * -3.0 * 3.0 + 0.15 * rho * area * (904.0) * 0.6;
    // Rotor thrust points along -z, up in body axes; the tolerance is relative to its size.
    EXPECT_NEAR(s.thrustForce.z, -thrust, 1e-6 * std::fabs(thrust) + 1e-3);
    EXPECT_EQ(plane->thrust, 0.6f);
    // Burn is power × throttle × consumption × time.
    EXPECT_NEAR(fuel - plane->fuel, power * 0.6 * row.fuelConsumption * FRAME, 1e-3);

    s.angleOfAttack = 0.1;
    s.sideslip = -0.05;
    ComputeRotorBodyDrag();
    // Body drag is cd0 × qS, pointing against the airflow set by alpha and sideslip.
    const double drag = row.zeroLiftDrag * s.dynamicPressureArea;
    EXPECT_NEAR(s.aeroForce.x, -drag * std::cos(0.1), 1e-9);
    EXPECT_NEAR(s.aeroForce.y, -drag * std::sin(-0.05), 1e-9);
    EXPECT_NEAR(s.aeroForce.z, -drag * std::sin(0.1), 1e-9);

    // With the crew ejected there is no power, so no fuel is burned.
    plane->status = PLANE_CREW_EJECTED;  // no power, no burn
    const float kept = plane->fuel;
    ComputeRotorThrust();
    EXPECT_EQ(plane->fuel, kept);
}

}  // namespace
