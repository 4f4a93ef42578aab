#include <gtest/gtest.h>

#include <cmath>

#include "flight/ailaws.h"
#include "flight/genflight.h"
#include "flight/planetype.h"
#include "sim/wpalien.h"

namespace {

constexpr double PI = 3.141592653589793;

// A plane of type f16 loaded in the working record.
class AiLaws : public ::testing::Test {
protected:
    void SetUp() override {
        plane_ = Plane{};
        plane_.type = 2;
        plane_.typeRow = &PlaneTypeTable[2];
        plane_.airTarget = -1;
        GeneralFlight = GeneralFlightState{};
        GeneralFlight.plane = &plane_;
        GeneralFlight.typeRow = plane_.typeRow;
        GeneralFlight.timeStep = 0.1;
    }
    Plane plane_;
    GeneralFlightState& s = GeneralFlight;
};

TEST_F(AiLaws, ControlSpeedOnTheGroundUsesGroundSpeedAndNoIntegral) {
    s.onGround = 1;
    s.speed = 100.0;        // airspeed, not used on the ground
    s.groundSpeed = 20.0;
    s.requiredSpeed = 20.0;
    plane_.throttleIntegral = 0.4f;
    ControlSpeed();
    EXPECT_EQ(s.throttleDemand, 0.0);
    EXPECT_EQ(plane_.throttleIntegral, 0.0f);
    // Saturated on the ground: the integral takes the clamped value, so a
    // plane lifting off at full throttle starts its airborne law there.
    s.requiredSpeed = 80.0;
    ControlSpeed();
    EXPECT_EQ(s.throttleDemand, 1.0);
    EXPECT_EQ(plane_.throttleIntegral, 1.0f);
    // The next call on the ground starts from 0 again.
    s.requiredSpeed = 30.0;
    ControlSpeed();
    EXPECT_NEAR(s.throttleDemand, 0.025 * 10.0, 1e-7);
    EXPECT_EQ(plane_.throttleIntegral, 0.0f);
}

TEST_F(AiLaws, ControlSpeedInTheAirIntegratesWithoutWindUp) {
    s.speed = 190.0;
    s.requiredSpeed = 200.0;
    plane_.throttleIntegral = 0.2f;
    ControlSpeed();
    double step = 10.0 * 0.1 * 0.001;
    EXPECT_NEAR(s.throttleDemand, 0.2 + step + 0.025 * 10.0, 1e-7);
    EXPECT_NEAR(plane_.throttleIntegral, 0.2 + step, 1e-7);
    // Saturated in the air: the integral is left as it was.
    plane_.throttleIntegral = 0.9f;
    ControlSpeed();
    EXPECT_EQ(s.throttleDemand, 1.0);
    EXPECT_EQ(plane_.throttleIntegral, 0.9f);
    s.requiredSpeed = 100.0;
    plane_.throttleIntegral = 0.5f;
    ControlSpeed();
    EXPECT_EQ(s.throttleDemand, 0.0);
    EXPECT_EQ(plane_.throttleIntegral, 0.5f);
}

// Speed brake: in once the error is above -10, out once below -25, unchanged between.
TEST_F(AiLaws, SpeedBrakeHysteresis) {
    struct Case {
        bool outBefore;
        double error;
        bool outAfter;
    };
    const Case cases[] = {
        {false, -20.0, false}, {true, -20.0, true}, {false, -25.0, false}, {false, -25.1, true},
        {true, -10.0, true},   {true, -9.9, false}, {true, 5.0, false},    {false, -60.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "out " << c.outBefore << ", error " << c.error);
        for (int law = 0; law < 2; ++law) {
            plane_.status = c.outBefore ? PLANE_SPEED_BRAKE : 0;
            s.speed = 200.0;
            s.requiredSpeed = 200.0 + c.error;
            s.mass = 12000.0;
            s.maxThrust = 100000.0;
            if (law == 0)
                ControlSpeed();
            else
                ControlSpeedByThrust(s.requiredSpeed, true);
            EXPECT_EQ((plane_.status & PLANE_SPEED_BRAKE) != 0, c.outAfter) << (law ? "by thrust" : "integral");
        }
    }
    // The thrust law retracts the brake when it may not use it.
    plane_.status = PLANE_SPEED_BRAKE;
    ControlSpeedByThrust(100.0, false);
    EXPECT_EQ(plane_.status & PLANE_SPEED_BRAKE, 0);
}

TEST_F(AiLaws, DragChuteOnTheGround) {
    struct Case {
        bool onGround, carries, outBefore;
        double speed, error;
        bool outAfter, carriesAfter;
    };
    const Case cases[] = {
        {true, true, false, 80.0, -60.0, true, true},     // deployed on the roll-out
        {true, true, false, 80.0, -40.0, false, true},    // not braking hard enough
        {true, true, false, 70.0, -60.0, false, true},    // too slow to deploy
        {false, true, false, 80.0, -60.0, false, true},   // never in the air
        {true, false, false, 80.0, -60.0, false, false},  // no chute carried
        {true, true, true, 19.0, -5.0, false, false},     // released: gone until rearmed
        {true, true, true, 25.0, -5.0, true, true},
        {true, true, false, 10.0, -5.0, false, true},     // slow with the chute stowed: kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << " m/s, error " << c.error << ", ground " << c.onGround);
        plane_.status = (c.carries ? PLANE_DRAG_CHUTE : 0) | (c.outBefore ? PLANE_CHUTE_OUT : 0);
        s.onGround = c.onGround;
        s.speed = c.speed;
        s.groundSpeed = c.speed;
        s.requiredSpeed = c.speed + c.error;
        ControlSpeed();
        EXPECT_EQ((plane_.status & PLANE_CHUTE_OUT) != 0, c.outAfter);
        EXPECT_EQ((plane_.status & PLANE_DRAG_CHUTE) != 0, c.carriesAfter);
    }
}

TEST_F(AiLaws, ControlSpeedByThrustBalancesDragAndClimb) {
    s.mass = 12000.0;
    s.maxThrust = 100000.0;
    s.dynamicPressureArea = 0.5 * 1.0 * 200.0 * 200.0 * 27.87;
    s.angleOfAttack = 0.05;
    s.pitch = 0.1;
    s.speed = 199.0;
    plane_.acceleration = 0.5f;
    ControlSpeedByThrust(200.0, true);
    double cl = 5.53 * 0.05;
    double drag = s.dynamicPressureArea * (0.09 * cl * cl + 0.024);
    double base = (12000.0 * 9.81 * std::sin(0.1) + drag / std::cos(0.05)) / 100000.0;
    ASSERT_GT(base, 0.0);
    ASSERT_LT(base, 1.0);
    double thrustToWeight = (75700.0 + 53700.0) / (12000.0 * 9.81);
    EXPECT_NEAR(s.throttleDemand, base + (0.1 * 1.0 - 0.1 * 0.5) / thrustToWeight, 1e-6);
    // No thrust available: the base saturates at full throttle.
    s.maxThrust = 0.0;
    s.speed = 200.0;
    plane_.acceleration = 5.0f;
    ControlSpeedByThrust(200.0, true);
    EXPECT_NEAR(s.throttleDemand, 1.0 - 0.5 / thrustToWeight, 1e-6);
}

TEST_F(AiLaws, ControlAirspeedClimbsWithThrottle) {
    s.worldVelocity = {0.0, 0.0, 0.0};
    s.requiredVerticalSpeed = -1.0;  // a climb of 1 m/s
    plane_.throttleIntegral = 0.3f;
    ControlAirspeed();
    double step = 1.0 * 0.1 * 0.015;
    EXPECT_NEAR(s.throttleDemand, 0.3 + 0.15 + step, 1e-7);
    EXPECT_GT(s.throttleDemand, 0.3);
    EXPECT_NEAR(plane_.throttleIntegral, 0.3 + step, 1e-7);
    // Saturated: no integral.
    s.requiredVerticalSpeed = -20.0;
    plane_.throttleIntegral = 0.3f;
    ControlAirspeed();
    EXPECT_EQ(s.throttleDemand, 1.0);
    EXPECT_EQ(plane_.throttleIntegral, 0.3f);
}

TEST_F(AiLaws, BankToHeadingTakesTheShorterWay) {
    s.maxRollRate = 4.0;
    struct Case {
        double requiredBank, roll, gain, demand;
    };
    const Case cases[] = {
        {PI / 2, 0.0, 1.0, 2.0},                      // half the maximum rate
        {0.0, PI / 2, 1.0, -2.0},
        {3.0, -3.0, 1.0, (6.0 - 2 * PI) / PI * 4.0},  // beyond pi: the other way round
        {-3.0, 3.0, 1.0, (2 * PI - 6.0) / PI * 4.0},
        {PI / 2, 0.0, 3.0, 4.0},                      // clamped to the maximum
        {-PI / 2, 0.0, 3.0, -4.0},
    };
    for (const Case& c : cases) {
        s.requiredBank = c.requiredBank;
        s.roll = c.roll;
        BankToHeading(c.gain);
        EXPECT_NEAR(s.rollRateDemand, c.demand, 1e-6) << c.requiredBank << " from " << c.roll;
    }
    s.requiredBank = 3.0;
    s.roll = -3.0;
    BankToHeading(1.0);
    EXPECT_NEAR(s.bankError, 6.0 - 2 * PI, 1e-9);
}

TEST_F(AiLaws, HeadingCorrectionAndPitchClamp) {
    s.requiredHeading = -3.0;
    s.headingAtFrameStart = 3.0;
    s.heading = 0.0;  // the frame's starting heading counts, not the current one
    SetHeadingCorrection();
    EXPECT_NEAR(s.yawRateDemand, 0.5 * (2 * PI - 6.0), 1e-9);
    struct Case {
        double demand, low, high, result;
    };
    const Case cases[] = {{0.5, -0.2, 0.3, 0.3}, {-0.5, -0.2, 0.3, -0.2}, {0.1, -0.2, 0.3, 0.1},
                          {0.0, 0.4, 0.3, 0.3}};  // crossed bounds: the lower is applied first
    for (const Case& c : cases) {
        s.pitchRateDemand = c.demand;
        s.minPitchRate = c.low;
        s.maxPitchRate = c.high;
        ClampControlDemand();
        EXPECT_EQ(s.pitchRateDemand, c.result);
    }
}

}  // namespace
