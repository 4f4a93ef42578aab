#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/gametime.h"
#include "flight/aeroest.h"
#include "flight/fmgear.h"
#include "flight/fmodel.h"
#include "flight/fmvariant.h"
#include "sim/gamestate.h"
#include "sim/wpalien.h"
#include "tests/flight/stdatmos1976.h"
#include "tests/support/fatal_throw.h"

namespace {

constexpr double PI = 3.141592653589793;
constexpr double G = 9.81;

// A fresh record with variant 3 selected, at rest and level at a height, both
// engines stopped and no fuel, so that only what a test sets acts on it.
FlightModelState restingAircraft(double down = -3000.0) {
    FlightModelState s{};
    s.position = {1000.0, 2000.0, down};
    s.groundLevel = 0.0;
    SelectFlightModel(3, s);
    return s;
}

// Variant 3's step without its control laws and aerodynamic forces: the
// rigid body with the engines, the gear and the stiff damping (on the step's
// estimated derivatives), so that only what a test sets acts on it.
void rigidBodyStep() {
    ClearForceSums();
    UpdateFmAtmosphere();
    UpdateMassProperties();
    BuildAttitudeMatrix();
    UpdateAirData();
    BuildAeroGeometry();
    UpdateFlowAngles();
    EstimateAeroDerivatives();
    UpdatePitchRateAuthority();
    RunEngines();
    RunGroundContact();
    ApplyEngineForces();
    SumForcesAndMoments();
    IntegrateRatesAndVelocity();
    IntegratePositionAndAttitude();
}

FlightModelState airlessAircraft(double down = -3000.0) {
    FlightModelState s = restingAircraft(down);
    s.stepRoutine = rigidBodyStep;
    return s;
}

void steps(FlightModelState& s, int n, double dt) {
    for (int i = 0; i < n; ++i) StepFlightModel(dt, s);
}

// The record's field classes as the record lists them: the contract of
// LoadFlightModelState and StoreFlightModelState.
TEST(FlightModelRecord, FieldClassesInRecordOrder) {
    using C = FieldClass;
    const std::vector<std::pair<std::string, C>> expected = {
        {"stepRoutine", C::Setup}, {"modelNumber", C::Setup}, {"attitudeMode", C::State},
        {"statusFlags", C::State}, {"systemFlags", C::State}, {"vapourFlags", C::State},
        {"autopilotMode", C::In}, {"commandedTrack", C::In}, {"commandedAltitude", C::In},
        {"selectedSpeed", C::In}, {"targetPoint", C::In}, {"minimumClimbAngle", C::In},
        {"rollStick", C::In}, {"pitchStick", C::In}, {"rudderPedals", C::In}, {"flapLever", C::In},
        {"pitchTrim", C::In}, {"leftBrake", C::In}, {"rightBrake", C::In}, {"groundSteeringCommand", C::In},
        {"aileron", C::Out}, {"stabilator", C::Out}, {"stabilatorDifferential", C::Out}, {"rudder", C::Out},
        {"flaps", C::State}, {"flaperonDifferential", C::Out}, {"leadingEdgeFlaps", C::Out},
        {"leadingEdgeDifferential", C::Out}, {"noseWheelAngle", C::Out}, {"speedBrake", C::State},
        {"position", C::State}, {"heading", C::State}, {"pitch", C::State}, {"roll", C::State},
        {"orientation", C::Out}, {"angleOfAttack", C::Out}, {"sideslip", C::Out}, {"earthVelocity", C::Out},
        {"bodyVelocity", C::State}, {"bodyAcceleration", C::State}, {"bodyRates", C::State},
        {"angularAcceleration", C::State}, {"trueAirspeed", C::Out}, {"equivalentAirspeed", C::Out},
        {"mach", C::Out}, {"groundSpeed", C::Out}, {"track", C::Out}, {"dynamicPressure", C::Out},
        {"externalForce", C::In}, {"externalMoment", C::In}, {"storesDrag", C::In}, {"engines", C::State},
        {"groundLevel", C::In}, {"wind", C::In}, {"fuelMass", C::State}, {"storesMass", C::In},
        {"pilotLoadFactor", C::Out}, {"pilotOffset", C::Out}, {"fuelFlow", C::Out}, {"ejectionPhase", C::State},
    };
    ASSERT_EQ(FlightModelFieldCount, int(expected.size()));
    std::size_t end = 0;
    for (int i = 0; i < FlightModelFieldCount; ++i) {
        const FlightModelField& f = FlightModelFields[i];
        EXPECT_EQ(f.name, expected[i].first);
        EXPECT_EQ(f.fieldClass, expected[i].second) << f.name;
        // In order, without overlaps, and no field left out (only padding between).
        EXPECT_GE(f.offset, end) << f.name;
        EXPECT_LT(f.offset - end, 8u) << "gap before " << f.name;
        end = f.offset + f.size;
    }
    EXPECT_LE(sizeof(FlightModelState) - end, 8u);
}

// What a step routine saw in the workspace, and what it left there.
FlightModelState seenByStep;
void recordAndOverwrite() {
    seenByStep = FlightModel.fm;
    std::memset(&FlightModel.fm, 0x5A, sizeof(FlightModel.fm));
}

bool bytesEqual(const void* a, const void* b, const FlightModelField& f) {
    return std::memcmp(static_cast<const char*>(a) + f.offset, static_cast<const char*>(b) + f.offset, f.size) == 0;
}

// In fields are loaded and never stored back; out fields are stored and never
// loaded; state fields go both ways.
TEST(FlightModelRecord, LoadAndStoreKeepTheFieldClasses) {
    FlightModelState record;
    std::memset(&record, 0, sizeof(record));
    for (int i = 0; i < FlightModelFieldCount; ++i) {
        const FlightModelField& f = FlightModelFields[i];
        std::memset(reinterpret_cast<char*>(&record) + f.offset, 0x10 + i, f.size);
    }
    record.stepRoutine = recordAndOverwrite;
    const FlightModelState original = record;
    std::memset(&FlightModel.fm, 0xEE, sizeof(FlightModel.fm));
    const FlightModelState before = FlightModel.fm;

    StepFlightModel(0.05, record);

    EXPECT_EQ(FlightModel.dt, 0.05);
    FlightModelState overwritten;
    std::memset(&overwritten, 0x5A, sizeof(overwritten));
    for (int i = 0; i < FlightModelFieldCount; ++i) {
        const FlightModelField& f = FlightModelFields[i];
        SCOPED_TRACE(f.name);
        switch (f.fieldClass) {
        case FieldClass::In:
            EXPECT_TRUE(bytesEqual(&seenByStep, &original, f)) << "not loaded";
            EXPECT_TRUE(bytesEqual(&record, &original, f)) << "stored back";
            break;
        case FieldClass::State:
            EXPECT_TRUE(bytesEqual(&seenByStep, &original, f)) << "not loaded";
            EXPECT_TRUE(bytesEqual(&record, &overwritten, f)) << "not stored";
            break;
        case FieldClass::Out:
            EXPECT_TRUE(bytesEqual(&seenByStep, &before, f)) << "loaded";
            EXPECT_TRUE(bytesEqual(&record, &overwritten, f)) << "not stored";
            break;
        case FieldClass::Setup:
            EXPECT_TRUE(bytesEqual(&record, &original, f)) << "stored back";
            break;
        }
    }
}

TEST(FlightModelSelect, BadModelNumbersAreFatal) {
    FlightModelState s{};
    for (long n : {0L, 1L, 2L, 4L, 6L, -1L, 300L}) {
        EXPECT_FATAL(SelectFlightModel(n, s), "Bad model (" + std::to_string(n) + ")\n");
    }
}

TEST(FlightModelSelect, VariantThreeSetsItsRoutineAndSpools) {
    FlightModelState s{};
    s.attitudeMode = 1;
    s.engines[0] = {1, 0, 0.3, 0, 0, 0, 0, 0};
    s.engines[1] = {0, 0, 0.9, 0, 0, 0, 0, 0};
    s.engines[2].spool = 0.25;  // beyond the variant's two engines: untouched
    SelectFlightModel(3, s);
    EXPECT_EQ(s.stepRoutine, StepPlayerAircraft);
    EXPECT_EQ(s.modelNumber, 3);
    EXPECT_EQ(s.attitudeMode, 0);
    // A running engine starts at the steady spool of its throttle, a stopped one at idle.
    EXPECT_NEAR(s.engines[0].spool, 0.5 + 0.5 * 0.3 / 0.555555, 1e-12);
    EXPECT_EQ(s.engines[1].spool, 0.5);
    EXPECT_EQ(s.engines[2].spool, 0.25);
    // Into the afterburner range the spool is full.
    s.engines[0].throttle = 0.8;
    SelectFlightModel(3, s);
    EXPECT_EQ(s.engines[0].spool, 1.0);
    EXPECT_EQ(FlightModel.params.engineCount, 2);
    EXPECT_EQ(FlightModel.params.emptyMass, 14970.0);
    EXPECT_EQ(FlightModel.params.referenceLength.x, 13.56);
    EXPECT_EQ(FlightModel.params.referenceLength.y, 5.73);
    EXPECT_EQ(FlightModel.params.referenceLength.z, 13.56);
    EXPECT_GT(FlightModel.params.emptyInertia.x, 0.0);
    EXPECT_GT(FlightModel.params.emptyInertia.y, 0.0);
    EXPECT_GT(FlightModel.params.emptyInertia.z, 0.0);
}

// Sub-steps of the per-frame driver, counted by a step routine of the test.
int stepCalls;
double stepLength;
void countStep() {
    ++stepCalls;
    stepLength = FlightModel.dt;
}

class PlayerFrame : public ::testing::Test {
protected:
    void SetUp() override {
        savedTable_ = allyplanes;
        savedPlayer_ = PlayerPlaneId;
        savedFrame_ = FrameSeconds;
        plane_ = Plane{};
        table_[7] = &plane_;
        allyplanes = table_;
        PlayerPlaneId = 7;
        PlayerFlightModel = FlightModelState{};
        PlayerFlightModel.stepRoutine = countStep;
        PlayerFlightModel.groundLevel = -100.0;
    }
    void TearDown() override {
        allyplanes = savedTable_;
        PlayerPlaneId = savedPlayer_;
        FrameSeconds = savedFrame_;
        PlayerFlightModel = FlightModelState{};
    }
    int run(double frame, double planeDown) {
        plane_.fmPosition.z = planeDown;
        FrameSeconds = frame;
        stepCalls = 0;
        stepLength = 0.0;
        RunPlayerFlightModel();
        return stepCalls;
    }
    Plane plane_;
    Plane* table_[MAX_PLANES] = {};
    Plane** savedTable_ = nullptr;
    std::int16_t savedPlayer_ = -1;
    double savedFrame_ = 0.0;
};

TEST_F(PlayerFrame, SubStepCounts) {
    struct Case {
        double frame;
        double heightAboveGround;
        int steps;
    };
    const Case cases[] = {
        {0.25, 1000.0, 3}, {0.25, 5.0, 6}, {0.1, 1000.0, 1}, {0.1, 9.9, 2}, {0.1, 10.0, 1},
        {0.02, 1000.0, 1}, {0.2, 1000.0, 2}, {0.0, 1000.0, 0}, {-0.1, 5.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame << " s at " << c.heightAboveGround << " m");
        EXPECT_EQ(run(c.frame, -100.0 - c.heightAboveGround), c.steps);
        if (c.steps > 0) {
            EXPECT_DOUBLE_EQ(stepLength, c.frame / c.steps);
        }
    }
    // Without a player plane there is no ground test.
    PlayerPlaneId = -1;
    EXPECT_EQ(run(0.25, -100.0), 3);
}

TEST_F(PlayerFrame, MovesTheEyePointToPrevious) {
    PlayerEyePosition[0] = 1.0;
    PlayerEyePosition[1] = 2.0;
    PlayerEyePosition[2] = 3.0;
    run(0.0, -1000.0);  // even a frame without sub-steps
    EXPECT_EQ(PlayerEyePositionPrevious[0], 1.0);
    EXPECT_EQ(PlayerEyePositionPrevious[1], 2.0);
    EXPECT_EQ(PlayerEyePositionPrevious[2], 3.0);
}

// Engines of variant 3 at sea level.
TEST(FlightModelEngines, SpoolLagAndAfterburner) {
    FlightModelState s = restingAircraft(0.0);
    s.systemFlags |= FM_SYSTEM_POSITION_FROZEN;  // no lapse: stay at sea level
    s.fuelMass = 50000.0;
    for (int i = 0; i < 2; ++i) s.engines[i] = {1, 0, 0.0, 0, 0, 0.5, 0, 0};
    // Idle throttle at the idle spool: no thrust, no burn.
    StepFlightModel(0.05, s);
    EXPECT_EQ(s.engines[0].thrust, 0.0);
    EXPECT_EQ(s.engines[1].thrust, 0.0);
    EXPECT_EQ(s.fuelFlow, 0.0);
    // Full throttle: spool lags at 0.6 per second toward full, the afterburner is lit at once.
    for (int i = 0; i < 2; ++i) s.engines[i].throttle = 1.0;
    double spool = 0.5;
    for (int k = 0; k < 20; ++k) {
        StepFlightModel(0.05, s);
        spool += (1.0 - spool) * 0.6 * 0.05;
    }
    EXPECT_NEAR(s.engines[0].spool, spool, 1e-12);
    EXPECT_EQ(s.engines[0].afterburnerFraction, 1.0);
    EXPECT_NEAR(s.engines[0].thrust, 93600.0 * (spool - 0.5) / 0.5 + 62400.0, 1e-6);
    // It tends to dry + afterburner thrust.
    steps(s, 400, 0.05);
    EXPECT_NEAR(s.engines[0].thrust, 93600.0 + 62400.0, 0.01 * (93600.0 + 62400.0));
    // At the military-power throttle: full dry, no afterburner.
    s.engines[0].throttle = 0.555555;
    StepFlightModel(0.05, s);
    EXPECT_EQ(s.engines[0].afterburnerFraction, 0.0);
    // A locked afterburner maps the throttle to dry power only.
    s.engines[1].throttle = 1.0;
    s.engines[1].afterburnerLocked = 1;
    StepFlightModel(0.05, s);
    EXPECT_EQ(s.engines[1].afterburnerFraction, 0.0);
}

TEST(FlightModelEngines, FuelFlowOfTheStep) {
    FlightModelState s = restingAircraft(0.0);
    s.fuelMass = 5000.0;
    for (int i = 0; i < 2; ++i) s.engines[i] = {1, 0, 1.0, 0, 0, 1.0, 0, 0};
    StepFlightModel(0.1, s);
    double thrust = s.engines[0].thrust;
    double flow = (62400.0 * 0.0005 + thrust * 5e-05) * 0.1019367991845056;
    EXPECT_NEAR(s.fuelFlow, 2.0 * flow, 1e-9);
    EXPECT_NEAR(s.fuelMass, 5000.0 - 2.0 * flow * 0.1, 1e-9);
}

// Thrust lapse with the model's own density fit: sigma^0.75 to 11,000 m, then
// in proportion to the density.
TEST(FlightModelEngines, AltitudeLapse) {
    auto sigma = [](double h) { return std::exp(-(9.503e-5 * h + 1.628e-9 * h * h)); };
    struct Case {
        double height;
        double lapse;
    };
    const Case cases[] = {
        {0.0, 1.0},
        {5000.0, std::pow(sigma(5000.0), 0.75)},
        {11000.0, std::pow(sigma(11000.0), 0.75)},
        {15000.0, std::pow(sigma(11000.0), 0.75) * sigma(15000.0) / sigma(11000.0)},
        {-200.0, std::pow(sigma(-200.0), 0.75)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        FlightModelState s = restingAircraft(-c.height);
        s.groundLevel = 1000.0;
        s.fuelMass = 5000.0;
        s.engines[0] = {1, 0, 1.0, 0, 0, 1.0, 0, 0};
        StepFlightModel(0.01, s);
        EXPECT_NEAR(s.engines[0].thrust, (93600.0 + 62400.0) * c.lapse, 1e-6);
        EXPECT_EQ(s.engines[1].thrust, 0.0);  // stopped
    }
}

TEST(FlightModelEngines, FuelRunsOutAndEveryEngineStops) {
    FlightModelState s = restingAircraft(0.0);
    s.fuelMass = 0.01;
    for (int i = 0; i < 2; ++i) s.engines[i] = {1, 0, 1.0, 0, 0, 1.0, 0, 0};
    StepFlightModel(0.1, s);
    EXPECT_EQ(s.fuelMass, 0.0);
    EXPECT_EQ(s.fuelFlow, 0.0);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(s.engines[i].running, 0);
        EXPECT_EQ(s.engines[i].thrust, 0.0);
        EXPECT_EQ(s.engines[i].spool, 0.0);
        EXPECT_EQ(s.engines[i].afterburnerFraction, 0.0);
    }
    // Thrust stays 0 whatever the throttle.
    steps(s, 5, 0.1);
    EXPECT_EQ(s.engines[0].thrust, 0.0);
    EXPECT_EQ(s.fuelMass, 0.0);
}

// The first block's atmosphere against the published 1976 standard
// atmosphere. The exponential density fit is off by its own error: within
// 0.3 % to 3 km, 3.5 % to 11 km and 8 % to 20 km (pressure likewise, through
// 287 rho T); the temperature within 0.15 K.
TEST(FlightModelAtmosphere, MatchesThe1976StandardAtmosphereWithinTheFit) {
    for (const StandardAtmospherePoint& p : STANDARD_ATMOSPHERE_1976) {
        SCOPED_TRACE(p.height);
        FlightModel.fm.position = {0.0, 0.0, -p.height};
        UpdateFmAtmosphere();
        double tolerance = p.height <= 3000.0 ? 0.003 : p.height <= 11000.0 ? 0.035 : 0.08;
        EXPECT_NEAR(FlightModel.temperature, p.temperature, 0.15);
        EXPECT_NEAR(FlightModel.density, p.density, p.density * tolerance);
        EXPECT_NEAR(FlightModel.pressure, p.pressure, p.pressure * tolerance);
        EXPECT_NEAR(FlightModel.speedOfSound, p.speedOfSound, 0.2);
    }
}

TEST(FlightModelAtmosphere, SeaLevelTropopauseAndBelowSeaLevel) {
    FlightModel.fm.position = {0.0, 0.0, 0.0};
    UpdateFmAtmosphere();
    EXPECT_EQ(FlightModel.density, 1.225);
    EXPECT_EQ(FlightModel.temperature, 288.15);
    EXPECT_NEAR(FlightModel.speedOfSound, 340.3, 0.05);
    // Above 11,000 m the temperature holds while the density keeps falling.
    FlightModel.fm.position.z = -12000.0;
    UpdateFmAtmosphere();
    double density12 = FlightModel.density;
    EXPECT_NEAR(FlightModel.temperature, 216.65, 1e-9);
    FlightModel.fm.position.z = -14000.0;
    UpdateFmAtmosphere();
    EXPECT_NEAR(FlightModel.temperature, 216.65, 1e-9);
    EXPECT_LT(FlightModel.density, density12);
    // Below sea level the formulas run on with a negative height.
    FlightModel.fm.position.z = 100.0;
    UpdateFmAtmosphere();
    EXPECT_GT(FlightModel.density, 1.225);
    EXPECT_NEAR(FlightModel.temperature, 288.15 + 0.65, 1e-9);
}

TEST(FlightModelAirData, AtRestAndTrackWrap) {
    FlightModelState s = restingAircraft(-1000.0);
    StepFlightModel(1e-6, s);
    EXPECT_NEAR(s.trueAirspeed, std::sqrt(0.001), 1e-9);
    EXPECT_EQ(s.angleOfAttack, 0.0);
    EXPECT_EQ(s.sideslip, 0.0);
    // Flying west (heading 3 pi / 2): the track reads 3 pi / 2, not -pi / 2.
    s = restingAircraft(-1000.0);
    s.heading = 1.5 * PI;
    s.bodyVelocity = {200.0, 0.0, 0.0};
    StepFlightModel(1e-6, s);
    EXPECT_NEAR(s.track, 1.5 * PI, 1e-6);
    EXPECT_NEAR(s.groundSpeed, 200.0, 1e-3);
    EXPECT_NEAR(s.trueAirspeed, 200.0, 1e-3);
    EXPECT_NEAR(s.equivalentAirspeed, 200.0 * std::sqrt(FlightModel.density / 1.225), 1e-3);
    EXPECT_NEAR(s.mach, s.trueAirspeed / FlightModel.speedOfSound, 1e-12);
    EXPECT_NEAR(s.dynamicPressure, 0.5 * FlightModel.density * s.trueAirspeed * s.trueAirspeed, 1e-3);
}

// The rigid body without aerodynamics: free fall from rest in any attitude
// drops 0.5 g t^2 (the mid-step velocity makes the position exact) and loads
// the pilot with nothing.
TEST(FlightModelRigidBody, FreeFall) {
    struct Attitude {
        double heading, pitch, roll;
    };
    for (const Attitude& a : {Attitude{0.0, 0.0, 0.0}, Attitude{1.0, 0.3, 0.5}, Attitude{4.0, -0.7, -2.5}}) {
        SCOPED_TRACE(testing::Message() << a.heading << " " << a.pitch << " " << a.roll);
        FlightModelState s = airlessAircraft(-3000.0);
        s.heading = a.heading;
        s.pitch = a.pitch;
        s.roll = a.roll;
        const double dt = 0.05;
        const int n = 40;
        steps(s, n, dt);
        double t = n * dt;
        EXPECT_NEAR(s.position.z, -3000.0 + 0.5 * G * t * t, 1e-6);
        EXPECT_NEAR(s.position.x, 1000.0, 1e-6);
        EXPECT_NEAR(s.position.y, 2000.0, 1e-6);
        EXPECT_NEAR(s.earthVelocity.z, G * (t - 0.5 * dt), 1e-9);
        // The air data of the last step saw the speed before that step.
        EXPECT_NEAR(s.trueAirspeed, G * (t - dt), 1e-6);
        EXPECT_NEAR(s.pilotLoadFactor, 0.0, 1e-12);
        EXPECT_NEAR(s.pitch, a.pitch, 1e-12);
    }
}

TEST(FlightModelRigidBody, FrozenPositionStillIntegratesTheRest) {
    FlightModelState s = airlessAircraft(-3000.0);
    s.systemFlags |= FM_SYSTEM_POSITION_FROZEN;
    s.bodyRates = {0.0, 0.1, 0.0};
    steps(s, 10, 0.1);
    EXPECT_EQ(s.position.x, 1000.0);
    EXPECT_EQ(s.position.y, 2000.0);
    EXPECT_EQ(s.position.z, -3000.0);
    EXPECT_NEAR(s.pitch, 0.1, 1e-9);
    EXPECT_GT(s.bodyVelocity.z, 9.0);
}

// Euler's equations with gyroscopic coupling, one step against the formula;
// the mass of the stores adds to the mass, the fuel to the pitch and yaw inertia.
TEST(FlightModelRigidBody, MomentsWithGyroscopicCoupling) {
    FlightModelState s = airlessAircraft(-3000.0);
    s.bodyRates = {0.5, 0.2, -0.1};
    s.externalMoment = {1000.0, -2000.0, 500.0};
    s.externalForce = {3000.0, 0.0, -40000.0};
    s.storesMass = 1030.0;
    s.fuelMass = 0.0;
    const double dt = 0.02;
    StepFlightModel(dt, s);
    const Vector3 I = FlightModel.params.emptyInertia;
    double p = 0.5, q = 0.2, r = -0.1;
    double pDot = (q * r * (I.y - I.z) + 1000.0) / I.x;
    double qDot = (r * p * (I.z - I.x) - 2000.0) / I.y;
    double rDot = (p * q * (I.x - I.y) + 500.0) / I.z;
    EXPECT_NEAR(s.angularAcceleration.x, pDot, 1e-12);
    EXPECT_NEAR(s.angularAcceleration.y, qDot, 1e-12);
    EXPECT_NEAR(s.angularAcceleration.z, rDot, 1e-12);
    EXPECT_NEAR(s.bodyRates.x, p + dt * pDot, 1e-12);
    EXPECT_NEAR(s.bodyRates.y, q + dt * qDot, 1e-12);
    EXPECT_NEAR(s.bodyRates.z, r + dt * rDot, 1e-12);
    // Level at rest: u' = Fx / m, w' = Fz / m + g with m = 14,970 + 1,030.
    EXPECT_NEAR(s.bodyAcceleration.x, 3000.0 / 16000.0, 1e-12);
    EXPECT_NEAR(s.bodyAcceleration.z, -40000.0 / 16000.0 + G, 1e-12);
    // The pilot feels the 40 kN upward force (2.5 m/s2) and the roll-rate term
    // of his seat 1.1 m above the reference line.
    double seatHeight = -1.1 - FlightModel.params.emptyCentreOfGravity.z;
    EXPECT_NEAR(s.pilotLoadFactor, (0.25 * seatHeight + 2.5) / G, 1e-12);

    // A full tank adds its bar to pitch and yaw, not to roll.
    s = airlessAircraft(-3000.0);
    s.fuelMass = 6000.0;
    s.externalMoment = {1000.0, 1000.0, 1000.0};
    StepFlightModel(dt, s);
    double offset = 9.5 - FlightModel.params.emptyCentreOfGravity.x;
    double bar = 6000.0 * (6.0 * 6.0 / 12.0 + offset * offset);
    EXPECT_NEAR(s.angularAcceleration.x, 1000.0 / I.x, 1e-12);
    EXPECT_NEAR(s.angularAcceleration.y, 1000.0 / (I.y + bar), 1e-12);
    EXPECT_NEAR(s.angularAcceleration.z, 1000.0 / (I.z + bar), 1e-12);
}

TEST(FlightModelRigidBody, RatesAreClamped) {
    FlightModelState s = restingAircraft(-3000.0);
    s.bodyRates = {7.0, 4.0, -4.0};
    StepFlightModel(0.01, s);
    EXPECT_EQ(s.bodyRates.x, 2.0 * PI);
    EXPECT_EQ(s.bodyRates.y, PI);
    EXPECT_EQ(s.bodyRates.z, -PI);
}

// Stiff damping with the step's estimated derivatives: a step longer than the
// axis's time constant reaches toward the target rate exactly, a shorter one
// leaves the axis to its moments.
TEST(FlightModelRigidBody, StiffDamping) {
    const double q = 0.5 * 1.225 * 200.0 * 200.0;
    auto timeConstant = [&](double derivative, double length, double inertia) {
        return -1.0 / (length * length * (derivative * q * FlightModel.referenceArea) / (200.0 * 2.0 * inertia));
    };
    bool sawExact = false, sawMoments = false;
    for (double dt : {2.0, 0.01}) {
        SCOPED_TRACE(dt);
        FlightModelState s = airlessAircraft(0.0);
        s.groundLevel = 1000.0;
        s.bodyVelocity = {200.0, 0.0, 0.0};
        s.rollStick = 0.5;
        s.bodyRates = {0.0, 0.0, 0.4};
        s.externalMoment = {8000.0, 0.0, 0.0};
        StepFlightModel(dt, s);
        const Vector3& inertia = FlightModel.params.emptyInertia;
        double rollT = timeConstant(FlightModel.derivatives.rollDamping, 13.56, inertia.x);
        double yawT = timeConstant(FlightModel.derivatives.yawDamping, 13.56, inertia.z);
        ASSERT_GT(rollT, 0.0);
        ASSERT_GT(yawT, 0.0);
        if (dt >= rollT) {
            sawExact = true;
            EXPECT_NEAR(s.bodyRates.x, 0.5 * 4.71238884 * (1.0 - std::exp(-dt / rollT)), 1e-9);
        } else {
            sawMoments = true;
            EXPECT_NEAR(s.bodyRates.x, dt * 8000.0 / inertia.x, 1e-9);
        }
        // The yaw gain is 0: the yaw rate decays toward 0.
        if (dt >= yawT)
            EXPECT_NEAR(s.bodyRates.z, 0.4 * std::exp(-dt / yawT), 1e-9);
        else
            EXPECT_NEAR(s.bodyRates.z, 0.4, 1e-9);
    }
    EXPECT_TRUE(sawExact);
    EXPECT_TRUE(sawMoments);
    // Not on the ground (here on the belly): the moments alone.
    FlightModelState s = airlessAircraft(0.0);
    s.groundLevel = 0.5;
    s.bodyVelocity = {200.0, 0.0, 0.0};
    s.rollStick = 0.5;
    StepFlightModel(0.1, s);
    EXPECT_TRUE(s.statusFlags & FM_STATUS_ON_GROUND);
    EXPECT_NEAR(s.bodyRates.x, 0.0, 1e-9);
}

// Attitude mode switches at 60 degrees of true pitch and back below 30, with
// nothing in between.
TEST(FlightModelAttitude, ModeSwitchHysteresis) {
    struct Case {
        double pitch;
        std::uint8_t modeBefore, modeAfter;
    };
    const Case cases[] = {
        {0.5 * PI / 180.0 * 90.0, 0, 0},  // 45 degrees
        {45.0 * PI / 180.0, 1, 1},
        {61.0 * PI / 180.0, 0, 1},
        {-61.0 * PI / 180.0, 0, 1},
        {29.0 * PI / 180.0, 1, 0},
        {-29.0 * PI / 180.0, 1, 0},
        {31.0 * PI / 180.0, 1, 1},
        {59.0 * PI / 180.0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pitch * 180.0 / PI << " deg from mode " << int(c.modeBefore));
        FlightModelState s = restingAircraft(-3000.0);
        s.pitch = c.pitch;
        s.heading = 0.7;
        s.roll = 0.2;
        s.attitudeMode = c.modeBefore;
        StepFlightModel(0.01, s);
        EXPECT_EQ(s.attitudeMode, c.modeAfter);
        // Either way the attitude stays where it was.
        EXPECT_NEAR(s.pitch, c.pitch, 1e-9);
        EXPECT_NEAR(s.heading, 0.7, 1e-9);
        EXPECT_NEAR(s.roll, 0.2, 1e-9);
    }
}

struct Quaternion {
    double w, x, y, z;
};

Quaternion multiply(const Quaternion& a, const Quaternion& b) {
    return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z, a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x, a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}

// Body-to-earth matrix of a unit quaternion.
Matrix3 matrixOf(const Quaternion& q) {
    return {{1 - 2 * (q.y * q.y + q.z * q.z), 2 * (q.x * q.y - q.w * q.z), 2 * (q.x * q.z + q.w * q.y),
             2 * (q.x * q.y + q.w * q.z), 1 - 2 * (q.x * q.x + q.z * q.z), 2 * (q.y * q.z - q.w * q.x),
             2 * (q.x * q.z - q.w * q.y), 2 * (q.y * q.z + q.w * q.x), 1 - 2 * (q.x * q.x + q.y * q.y)}};
}

// Rotation angle between two body-to-earth matrices.
double angleBetween(const Matrix3& a, const Matrix3& b) {
    double trace = 0.0;
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) trace += a.m[3 * k + i] * b.m[3 * k + i];
    double c = std::fmin(1.0, std::fmax(-1.0, 0.5 * (trace - 1.0)));
    return std::acos(c);
}

// A loop at constant body rates (equal inertias, so no coupling) flown through
// both mode switches, against the exact quaternion rotation of the same rates.
TEST(FlightModelAttitude, LoopMatchesAQuaternionIntegration) {
    FlightModelState s = airlessAircraft(-5000.0);
    s.groundLevel = 100000.0;
    s.heading = 0.4;
    s.roll = 0.1;
    FlightModel.params.emptyInertia = {100000.0, 100000.0, 100000.0};
    const Vector3 rates = {0.05, 0.5, 0.03};
    s.bodyRates = rates;
    // Start quaternion of heading 0.4, roll 0.1 (z then x).
    Quaternion q = multiply({std::cos(0.2), 0.0, 0.0, std::sin(0.2)}, {std::cos(0.05), std::sin(0.05), 0.0, 0.0});
    double omega = std::sqrt(rates.x * rates.x + rates.y * rates.y + rates.z * rates.z);
    const double dt = 0.005;
    bool sawMode1 = false, backToMode0 = false;
    double worst = 0.0;
    int n = int(2.0 * PI / rates.y / dt);
    for (int i = 1; i <= n; ++i) {
        StepFlightModel(dt, s);
        double half = 0.5 * omega * dt;
        double k = std::sin(half) / omega;
        q = multiply(q, {std::cos(half), rates.x * k, rates.y * k, rates.z * k});
        worst = std::fmax(worst, angleBetween(s.orientation, matrixOf(q)));
        if (s.attitudeMode == 1) sawMode1 = true;
        if (sawMode1 && s.attitudeMode == 0) backToMode0 = true;
        EXPECT_NEAR(s.bodyRates.x, rates.x, 1e-12);
    }
    EXPECT_TRUE(sawMode1);
    EXPECT_TRUE(backToMode0);
    // First-order integration of the angles gives 2.3e-3 rad at this step;
    // integrating the true angles through the vertical as well gives 1.1e-2.
    EXPECT_LT(worst, 5e-3) << "worst orientation error over the loop (rad)";
}

}  // namespace
