#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "flight/fmeject.h"
#include "flight/fmgear.h"
#include "flight/fmodel.h"
#include "flight/fmvariant.h"

namespace {

// The seat selected on a record at a height above flat ground at sea level,
// moving with the given body velocity.
FlightModelState seatAt(double height, Vector3 velocity = {0.0, 0.0, 0.0}) {
    FlightModelState s{};
    s.position = {500.0, 700.0, -height};
    s.groundLevel = 0.0;
    s.bodyVelocity = velocity;
    SelectFlightModel(5, s);
    return s;
}

double heightOf(const FlightModelState& s) { return s.groundLevel - s.position.z; }

bool allFinite(const FlightModelState& s) {
    for (int i = 0; i < FlightModelFieldCount; ++i) {
        const FlightModelField& f = FlightModelFields[i];
        if (f.size % sizeof(double) != 0 || f.fieldClass == FieldClass::Setup) continue;
        if (std::strcmp(f.name, "engines") == 0) continue;
        const char* base = reinterpret_cast<const char*>(&s) + f.offset;
        for (std::size_t k = 0; k < f.size / sizeof(double); ++k) {
            double v;
            std::memcpy(&v, base + k * sizeof(double), sizeof(double));
            if (!std::isfinite(v)) return false;
        }
    }
    for (const EngineRecord& e : s.engines)
        if (!std::isfinite(e.thrust) || !std::isfinite(e.spool)) return false;
    return true;
}

// An ejection from a plane standing on the ground ends in phase 22 at once and
// stays there, held at the standing height.
TEST(EjectionSeat, GroundEjectionStaysDown) {
    FlightModelState s = seatAt(2.8);
    s.statusFlags = FM_STATUS_ON_GROUND;
    StepFlightModel(0.05, s);
    EXPECT_EQ(s.ejectionPhase, EJECTION_GROUND_IMPACT);
    for (int i = 0; i < 200; ++i) StepFlightModel(0.05, s);
    EXPECT_EQ(s.ejectionPhase, EJECTION_GROUND_IMPACT);
    EXPECT_EQ(s.position.z, -0.5);
    EXPECT_EQ(s.engines[0].thrust, 0.0);
}

// Above 1,524 m over the ground the seat stays in free fall however slow it
// is; below, slow enough and with the timer run out, the canopy opens.
TEST(EjectionSeat, CanopyWaitsForTheDecisionHeight) {
    struct Case {
        double height;
        double speed;
        std::uint8_t phase;
    };
    for (const Case& c : {Case{1600.0, 0.0, 1}, Case{3000.0, 20.0, 1}, Case{1500.0, 20.0, 2},
                          Case{1500.0, 60.0, 1}}) {
        SCOPED_TRACE(testing::Message() << c.height << " m, " << c.speed << " m/s");
        FlightModelState s = seatAt(c.height, {0.0, 0.0, c.speed});
        s.ejectionPhase = EJECTION_FREE_FALL;
        FlightModel.params.ejectionTimer = 0.0;
        StepFlightModel(0.02, s);
        EXPECT_EQ(s.ejectionPhase, c.phase);
    }
    // The timer holds it too.
    FlightModelState s = seatAt(1000.0, {0.0, 0.0, 20.0});
    s.ejectionPhase = EJECTION_FREE_FALL;
    FlightModel.params.ejectionTimer = 1.0;
    StepFlightModel(0.02, s);
    EXPECT_EQ(s.ejectionPhase, EJECTION_FREE_FALL);
}

// The rocket burns its propellant at full thrust and stops when it is gone,
// even inside phase 0.
TEST(EjectionSeat, RocketStopsWhenThePropellantIsBurnt) {
    FlightModelState s = seatAt(3000.0);
    StepFlightModel(0.02, s);
    EXPECT_EQ(s.ejectionPhase, EJECTION_ROCKET);
    EXPECT_NEAR(s.engines[0].thrust, 5000.0 * std::pow(FmDensityRatio(3000.0), 0.75), 1.0);
    EXPECT_LT(s.fuelMass, 2.0);
    s.fuelMass = 0.05;
    int steps = 0;
    while (s.engines[0].running && steps < 50) {
        StepFlightModel(0.02, s);
        ++steps;
    }
    EXPECT_EQ(s.ejectionPhase, EJECTION_ROCKET) << "still inside the rocket phase";
    EXPECT_EQ(s.engines[0].running, 0);
    EXPECT_EQ(s.fuelMass, 0.0);
    StepFlightModel(0.02, s);
    EXPECT_EQ(s.engines[0].thrust, 0.0);
}

// From level flight at 150 m/s the rocket lifts the seat 20 m or more above
// the point of release before phase 0 ends.
TEST(EjectionSeat, RocketLiftsClearOfTheAircraft) {
    FlightModelState s = seatAt(1000.0, {150.0, 0.0, 0.0});
    const double release = heightOf(s);
    while (s.ejectionPhase == EJECTION_ROCKET) StepFlightModel(0.02, s);
    EXPECT_EQ(s.ejectionPhase, EJECTION_FREE_FALL);
    EXPECT_GE(heightOf(s) - release, 20.0);
}

// From 3,000 m: free fall, the canopy, 5-8 m/s of descent under it near the
// ground, touching down from phase 3, the timed steps and the pilot standing.
TEST(EjectionSeat, FullSequenceFromAltitude) {
    FlightModelState s = seatAt(3000.0, {200.0, 0.0, 10.0});
    s.bodyRates = {1.0, 0.5, -0.3};
    std::uint8_t last = s.ejectionPhase, beforeLanding = 255;
    double descent = 0.0;
    int steps = 0;
    while (s.ejectionPhase < EJECTION_LANDED && steps < 20000) {
        StepFlightModel(heightOf(s) < 10.0 ? 0.05 : 0.1, s);
        ++steps;
        EXPECT_GE(s.ejectionPhase, last) << "phases only advance";
        if (s.ejectionPhase < EJECTION_LANDED) {
            last = s.ejectionPhase;
            if (s.ejectionPhase == EJECTION_CANOPY_LOW) descent = s.earthVelocity.z;
        } else {
            beforeLanding = last;
        }
    }
    ASSERT_EQ(s.ejectionPhase, EJECTION_LANDED);
    EXPECT_EQ(beforeLanding, EJECTION_CANOPY_LOW);
    EXPECT_GE(descent, 5.0);
    EXPECT_LE(descent, 8.0);
    EXPECT_EQ(s.position.z, s.groundLevel - 0.5);
    // Under the canopy the seat levelled and its rates died away.
    EXPECT_LT(std::fabs(s.roll), 0.05);
    EXPECT_LT(std::fabs(s.pitch), 0.05);

    // 4 to 7 one step each, then 0.25 s each to 9, which stays.
    const double dt = 0.05;
    std::uint8_t phases[3];
    for (std::uint8_t& p : phases) {
        StepFlightModel(dt, s);
        p = s.ejectionPhase;
    }
    EXPECT_EQ(phases[0], 5);
    EXPECT_EQ(phases[1], 6);
    EXPECT_EQ(phases[2], 7);
    for (std::uint8_t next : {8, 9}) {
        int n = 0;
        while (s.ejectionPhase != next && n < 20) {
            StepFlightModel(dt, s);
            ++n;
        }
        EXPECT_EQ(s.ejectionPhase, next);
        EXPECT_GE(n, 5);  // 0.25 s of 0.05 s steps
        EXPECT_LE(n, 6);
    }
    for (int i = 0; i < 100; ++i) StepFlightModel(dt, s);
    EXPECT_EQ(s.ejectionPhase, EJECTION_STANDING);
    EXPECT_EQ(s.position.z, s.groundLevel - 0.5);
}

// Ten minutes of 20 ms steps from a tumbling high-speed ejection: every field
// stays finite.
TEST(EjectionSeat, TenMinutesStayFinite) {
    FlightModelState s = seatAt(12000.0, {600.0, 30.0, -40.0});
    s.bodyRates = {6.0, 3.0, -3.0};
    s.roll = 2.5;
    s.pitch = -1.2;
    for (int i = 0; i < 30000; ++i) {
        StepFlightModel(0.02, s);
        ASSERT_TRUE(allFinite(s)) << "step " << i << " phase " << int(s.ejectionPhase);
    }
    EXPECT_GE(s.ejectionPhase, EJECTION_LANDED);
}

// The ejection moves the record to the pilot's seat and selects the seat.
TEST(EjectionSeat, StartEjectionHandsTheRecordOver) {
    FlightModelState& s = PlayerFlightModel;
    s = FlightModelState{};
    s.position = {100.0, 200.0, -3000.0};
    s.pilotOffset = {1.0, 0.0, -1.5};
    s.ejectionPhase = 7;
    s.bodyVelocity = {180.0, 0.0, 0.0};
    StartEjection();
    EXPECT_EQ(s.modelNumber, 5);
    EXPECT_EQ(s.stepRoutine, StepEjectionSeat);
    EXPECT_EQ(s.ejectionPhase, EJECTION_ROCKET);
    EXPECT_EQ(s.position.x, 101.0);
    EXPECT_EQ(s.position.z, -3001.5);
    EXPECT_EQ(s.bodyVelocity.x, 180.0);
    EXPECT_EQ(s.fuelMass, 2.0);
    s = FlightModelState{};
}

// Contact points: an aircraft on its belly at rest stays put; one sliding at
// 50 m/s stops; more than 10 m up nothing touches.
TEST(ContactPoints, BellyAtRestStays) {
    FlightModelState s{};
    s.position = {0.0, 0.0, -0.3};
    SelectFlightModel(3, s);
    for (int i = 0; i < 400; ++i) StepFlightModel(0.05, s);  // settle
    ASSERT_TRUE(s.statusFlags & FM_STATUS_ON_GROUND);
    const Vector3 settled = s.position;
    const double pitch = s.pitch;
    for (int i = 0; i < 200; ++i) StepFlightModel(0.05, s);  // 10 s
    EXPECT_LT(std::fabs(s.position.x - settled.x), 0.001);
    EXPECT_LT(std::fabs(s.position.y - settled.y), 0.001);
    EXPECT_LT(std::fabs(s.position.z - settled.z), 0.001);
    EXPECT_LT(std::fabs(s.pitch - pitch), 1e-4);
    EXPECT_TRUE(s.statusFlags & FM_STATUS_ON_GROUND);
}

TEST(ContactPoints, SlideStops) {
    FlightModelState s{};
    s.position = {0.0, 0.0, -0.3};
    s.bodyVelocity = {50.0, 0.0, 0.0};
    SelectFlightModel(3, s);
    int steps = 0;
    do {
        StepFlightModel(0.05, s);
        ++steps;
        ASSERT_TRUE(allFinite(s));
    } while (s.groundSpeed > 0.01 && steps < 2000);
    EXPECT_LT(steps, 2000) << "still sliding at " << s.groundSpeed << " m/s";
    EXPECT_GT(s.position.x, 10.0);
    EXPECT_LT(std::fabs(s.roll), 0.05);
    // It stays stopped.
    for (int i = 0; i < 100; ++i) StepFlightModel(0.05, s);
    EXPECT_LT(s.groundSpeed, 0.01);
}

TEST(ContactPoints, NothingTouchesAboveTenMetres) {
    FlightModelState s{};
    s.position = {0.0, 0.0, -10.5};
    s.statusFlags = FM_STATUS_ON_GROUND | FM_STATUS_GEAR_DOWN;
    SelectFlightModel(3, s);
    StepFlightModel(0.01, s);
    EXPECT_FALSE(s.statusFlags & FM_STATUS_ON_GROUND);
    EXPECT_EQ(FlightModel.gearForce.z, 0.0);
}

}  // namespace
