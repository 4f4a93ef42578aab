#include <gtest/gtest.h>

#include <cmath>

#include "ai/aimode.h"
#include "ai/aistep.h"
#include "ai/steering.h"
#include "flight/genflight.h"
#include "flight/lookahead.h"
#include "flight/planetype.h"
#include "tests/flight/genworld.h"

namespace {

constexpr double PI = 3.141592653589793;
using genworld::typeNamed;

double (*GroundOfNorth)(double north) = nullptr;
double groundOfNorth(const Vector3& p) { return GroundOfNorth(p.x); }

class Steering : public GenWorld {
protected:
    void SetUp() override {
        GenWorld::SetUp();
        FrameSeconds = 0.02;
        GroundOfNorth = [](double) { return 0.0; };
        GroundHeightAtHook = groundOfNorth;
    }
    void TearDown() override {
        FrameSeconds = 0.0;
        GenWorld::TearDown();
    }
    // Loads a plane as the plane AI's pass does, with the pitch limits opened.
    GeneralFlightState& load(Plane* plane) {
        GeneralFlightState& s = GeneralFlight;
        s.plane = plane;
        s.planeId = plane->id;
        s.typeRow = &PlaneTypeTable[plane->type];
        s.flight = nullptr;
        s.stepTime = s.aiStepTime = s.timeStep = 0.02;
        LoadPlaneIntoFlightModel(plane);
        if (s.typeRow->role == ROLE_HELICOPTER) PrepareHelicopterStep();
        else PrepareFixedWingStep();
        s.minPitchRate = -10.0;
        s.maxPitchRate = 10.0;
        return s;
    }
    // The pitch gain G the law used, read back from its pitch-rate demand
    // (level wings, no angle-of-attack rate).
    double pitchGainOf(const GeneralFlightState& s) {
        const double vErr = s.worldVelocity.z - s.requiredVerticalSpeed;
        return s.pitchRateDemand / (1.8 * std::cos(s.pitch) * s.mass * vErr / (s.typeRow->liftSlope * s.dynamicPressureArea));
    }
};

TEST_F(Steering, HeadingErrorOfPiTurnsAtTheCappedRate) {
    GeneralFlightState& s = load(flyingPlane(1, typeNamed("f16"), 200.0, 0.3, -5000.0));
    struct Case {
        double gain, maxTurnDeg, expected;
    };
    const Case cases[] = {{1.0, 8.0, 8.0 * 0.017453292}, {1.0, 40.0, 0.2 * PI}, {0.5, 40.0, 0.1 * PI}};
    for (const Case& c : cases) {
        s.requiredHeading = s.track + PI;
        s.requiredAltitude = s.position.z;
        SteerToHeadingAndAltitude(0.0, c.gain, c.maxTurnDeg, 5000.0, 25.0, -152.4);
        EXPECT_NEAR(std::fabs(s.headingError), PI, 1e-6);
        EXPECT_NEAR(std::fabs(s.trackDemand), c.expected, 1e-6) << c.gain << " " << c.maxTurnDeg;
    }
}

TEST_F(Steering, ShortAltitudeDistanceIsFlattenedTo500Metres) {
    GeneralFlightState& s = load(flyingPlane(1, typeNamed("f16"), 200.0, 0.0, -5000.0));
    s.requiredHeading = s.track;
    s.requiredAltitude = -4900.0;  // 100 m lower
    SteerToHeadingAndAltitude(0.0, 1.0, 8.0, 100.0, 45.0, -152.4);
    EXPECT_NEAR(s.requiredPathAngle, -std::atan2(100.0, 500.0), 1e-12);
    EXPECT_NEAR(s.requiredVerticalSpeed, -200.0 * std::sin(s.requiredPathAngle), 1e-9);
    // The path angle is held to the limit given.
    SteerToHeadingAndAltitude(0.0, 1.0, 8.0, 100.0, 5.0, -152.4);
    EXPECT_NEAR(s.requiredPathAngle, -5.0 * 0.017453292, 1e-12);
}

// With the ground rising ahead the descent asked for is cut to what the
// terrain allows, though the required altitude lies below.
TEST_F(Steering, RisingTerrainLimitsTheDescent) {
    GroundOfNorth = [](double north) { return north > 1000.0 ? -600.0 : 0.0; };
    GeneralFlightState& s = load(flyingPlane(1, typeNamed("f16"), 200.0, 0.0, -700.0, {0.0, 0.0, 0.0}));
    s.requiredHeading = 0.0;
    s.requiredAltitude = -100.0;
    SteerToHeadingAndAltitude(0.0, 1.0, 8.0, 2500.0, 25.0, -152.4);
    EXPECT_LT(s.terrainSinkLimit, 0.0) << "the terrain asks for a climb";
    EXPECT_LE(s.requiredVerticalSpeed, s.terrainSinkLimit);
    EXPECT_LT(s.requiredVerticalSpeed, 0.0);
    // Above 914.4 m over the ground the terrain is not watched.
    GroundOfNorth = [](double) { return 0.0; };
    GeneralFlightState& high = load(flyingPlane(1, typeNamed("f16"), 200.0, 0.0, -1000.0, {0.0, 0.0, 0.0}));
    high.requiredHeading = 0.0;
    high.requiredAltitude = -100.0;
    high.terrainSinkLimit = 77.0;
    SteerToHeadingAndAltitude(0.0, 1.0, 8.0, 2500.0, 25.0, -152.4);
    EXPECT_EQ(high.terrainSinkLimit, 77.0);
    EXPECT_GT(high.requiredVerticalSpeed, 0.0);
}

// Sinking faster than wanted and than the terrain allows raises the pitch
// gain to 0.53, and more below 304.8 m.
TEST_F(Steering, PitchGainRisesWhenSinkingTooFastLow) {
    struct Case {
        double down, sink, gain;
    };
    const Case cases[] = {
        {-500.0, 1.0, 0.13},                       // sinking slowly: the usual gain
        {-500.0, 40.0, 0.53},                      // sinking fast at 500 m
        {-200.0, 40.0, 0.53 + 0.1 * (304.8 - 200.0)},  // and lower than 304.8 m
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.down);
        Plane* plane = flyingPlane(1, typeNamed("f16"), 200.0, 0.0, c.down, {0.0, 0.0, 0.0});
        plane->fmWorldVelocity.z = c.sink;
        GeneralFlightState& s = load(plane);
        s.requiredHeading = 0.0;
        s.requiredAltitude = c.down;
        SteerToHeadingAndAltitude(0.0, 1.0, 8.0, 2500.0, 25.0, -152.4);
        EXPECT_NEAR(pitchGainOf(s), c.gain, 1e-9);
    }
}

TEST_F(Steering, BankedTurnKeepsTheCallersDemands) {
    GeneralFlightState& s = load(flyingPlane(1, typeNamed("f16"), 200.0, 0.0, -5000.0));
    s.trackDemand = 0.05;
    s.requiredVerticalSpeed = 0.0;
    s.terrainSinkLimit = 100.0;
    SteerInBankedTurn(-152.4);
    // k = 0.2 while W is below the sink limit less 3.
    EXPECT_NEAR(s.requiredBank, std::atan2(0.05 * 200.0, 9.81), 1e-12);
    EXPECT_EQ(s.minPitchRate, 0.0) << "banked beyond 0.1 rad: no push";
    EXPECT_GT(s.rollRateDemand, 0.0);
}

TEST_F(Steering, ApproachWatchesTheTerrainOnlyFarOut) {
    GroundOfNorth = [](double north) { return north > 500.0 ? -800.0 : 0.0; };
    struct Case {
        double distance;
        std::uint8_t manoeuvre;
        bool watched;
    };
    const Case cases[] = {{6000.1, 6, true}, {6000.0, 6, false}, {9000.0, 7, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        Plane* plane = flyingPlane(1, typeNamed("f16"), 100.0, 0.0, -300.0, {0.0, 0.0, 0.0});
        plane->manoeuvre = c.manoeuvre;
        GeneralFlightState& s = load(plane);
        s.trackDemand = 0.0;
        s.requiredVerticalSpeed = 5.0;
        s.terrainSinkLimit = 50.0;
        SteerForApproach(c.distance);
        if (c.watched) {
            EXPECT_LT(s.requiredVerticalSpeed, 0.0) << "the ridge 800 m high ahead asks for a climb";
        } else {
            EXPECT_EQ(s.requiredVerticalSpeed, 5.0);
        }
        const double vErr = s.worldVelocity.z - s.requiredVerticalSpeed;
        EXPECT_NEAR(s.requiredBank, std::atan2(0.0, 9.81 + 0.25 * vErr), 1e-12);
    }
}

TEST_F(Steering, AngleOfAttackHoldAndPitchRateDemand) {
    Plane* plane = flyingPlane(1, typeNamed("f16"), 200.0, 0.0, -5000.0);
    plane->alphaRate = 0.1f;
    plane->pitchRate = 0.05f;
    plane->angleOfAttack = 0.1f;
    load(plane);
    EXPECT_NEAR(PitchRateDemand(0.5), 1.8 * 0.5 - 0.8 * double(0.1f), 1e-12);
    EXPECT_NEAR(AIControlLimit(0.2), double(0.05f) + 1.8 * (0.2 - double(0.1f)) - 0.8 * double(0.1f), 1e-12);
}

// A helicopter whose wanted thrust reaches the thrust available may not tilt
// its rotor: it neither pitches nor banks.
TEST_F(Steering, HelicopterAtFullThrustHasNoTilt) {
    Plane* plane = flyingPlane(1, typeNamed("apache"), 40.0, 0.0, -1000.0);
    plane->fmWorldVelocity.z = 30.0;  // sinking fast
    GeneralFlightState& s = load(plane);
    s.requiredSpeed = 80.0;
    s.trackDemand = 0.1;
    s.requiredVerticalSpeed = -1000.0;  // a climb far beyond the rotor's means
    SteerHelicopter(0.17453292);
    EXPECT_EQ(s.tiltLimit, 0.0);
    EXPECT_EQ(s.requiredBank, 0.0);
    EXPECT_EQ(s.requiredPathAngle, 0.0);
    EXPECT_NEAR(s.requiredVerticalSpeed, -(0.2 * 40.0 + 0.25), 1e-9) << "held at the climb limit";
    // Level and slow it has thrust to spare: it tilts toward the speed wanted.
    plane->fmWorldVelocity.z = 0.0;
    load(plane);
    s.requiredSpeed = 60.0;
    s.trackDemand = 0.1;
    s.requiredVerticalSpeed = 0.0;
    SteerHelicopter(0.17453292);
    EXPECT_GT(s.tiltLimit, 0.0);
    EXPECT_LT(s.requiredPathAngle, 0.0) << "nose down to speed up";
    EXPECT_GT(s.requiredBank, 0.0);
    EXPECT_NEAR(s.yawRateDemand, 2.0 * s.sideslip, 1e-12);
}

}  // namespace
