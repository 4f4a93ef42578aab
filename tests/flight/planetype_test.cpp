#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ai/aimode.h"
#include "flight/atmosphere.h"
#include "flight/planetype.h"
#include "missions/options_pending.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/wpalien.h"

namespace {

constexpr double FEET = 1.0 / 3.2808;  // metres per foot as the table converts

const char* const TYPE_NAMES[PLANE_TYPE_COUNT] = {
    "f14",      "f15d",     "f16",   "f16u",   "f18e",    "q71",    "ef2000", "rafale", "su37",    "su35",
    "su27",     "mig21",    "mig35", "mig29m", "mig31",   "f117a",  "f15e",   "a10",    "b2",      "jast",
    "tornado",  "harr2",    "hawk",  "mirage", "mig27",   "su25",   "su30",   "su34",   "u2r",     "aurora",
    "ec130",    "rc135",    "mig25r", "mig27r", "mya17",  "darkstar", "tier2", "fzdecoy", "tu300", "comanche",
    "apache",   "stallion", "uh60",  "chinook", "cobra",  "mi24",   "mi26",   "mi28",   "mi40",    "ka50",
    "c17",      "v22",      "c130j", "galaxy", "il76mf",  "ant70",  "e3",     "e8",     "a50",     "kc135",
    "il78m",    "usa747",   "usa767", "learjet", "ufo1",  "ufo2"};

TEST(PlaneTypeTable, NamesInRowOrder) {
    for (int i = 0; i < PLANE_TYPE_COUNT; ++i) EXPECT_STREQ(PlaneTypeTable[i].name, TYPE_NAMES[i]) << "row " << i;
    EXPECT_STREQ(PlaneTypeTable[PLAYER_PLANE_TYPE].name, "q71");
}

// The rows whose every performance value is fixed.
TEST(PlaneTypeTable, TellingRows) {
    struct Row {
        int index;
        int role;
        double mass, area, gear, brake, mach, eas, vmax, mmax;
        int kind, swing;
        double cla, clmax, clc, cd0, k, dry, reheat, fuel, sfc;
    };
    const Row rows[] = {
        {0, 1, 17010, 50, -2, 150000, 0.85, 230, 600, 32658, 0, 1, 6, 1.4, 0, 0.023, 0.115, 156200, 93780, 9000, 2.1e-05},
        {2, 1, 8627, 27.87, -1.9, 150000, 0.85, 230, 561, 19187, 0, 0, 5.53, 1.4, 0, 0.024, 0.09, 75700, 53700, 3104, 1.2e-05},
        {5, 1, 13608, 78, -1.2, 150000, 1.55, 290, 620, 27216, 0, 0, 3.5, 0.9, 0.85, 0.017, 0.14, 194500, 116700, 6000, 1.2e-05},
        {17, 2, 11321, 47, -1.6, 200000, 0.67, 180, 244, 22680, 0, 0, 4.5, 1.5, 0, 0.046, 0.09, 80600, 0, 4830, 1.5e-05},
        {39, 5, 4634, 168.1, -3.05, 150000, 0.15, 55, 91, 6690, 1, 0, 0, 5, 0, 0.04, 0, 2000000, 0, 946, 1.5e-07},
        {51, 3, 14463, 50.49, -3.06, 450000, 0.45, 150, 215, 27442, 2, 0, 4.3, 1.4, 0, 0.048, 0.052, 70000, 0, 6215, 5e-06},
        {59, 4, 48220, 226, -4.01, 450000, 0.8, 220, 265, 146000, 0, 0, 6, 1.3, 0, 0.04, 0.09, 391400, 0, 62613, 4e-06},
    };
    for (const Row& e : rows) {
        const PlaneTypeData& r = PlaneTypeTable[e.index];
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.role, e.role);
        EXPECT_FLOAT_EQ(r.emptyMass, float(e.mass));
        EXPECT_FLOAT_EQ(r.wingArea, float(e.area));
        EXPECT_FLOAT_EQ(r.gearHeight, float(e.gear));
        EXPECT_FLOAT_EQ(r.maxBrakeForce, float(e.brake));
        EXPECT_FLOAT_EQ(r.cruiseMach, float(e.mach));
        EXPECT_FLOAT_EQ(r.cruiseEas, float(e.eas));
        EXPECT_FLOAT_EQ(r.maxSpeed, float(e.vmax));
        EXPECT_FLOAT_EQ(r.maxMass, float(e.mmax));
        EXPECT_EQ(r.modelKind, e.kind);
        EXPECT_EQ(r.swingWing, e.swing);
        EXPECT_FLOAT_EQ(r.liftSlope, float(e.cla));
        EXPECT_FLOAT_EQ(r.maxLift, float(e.clmax));
        EXPECT_FLOAT_EQ(r.liftPerControl, float(e.clc));
        EXPECT_FLOAT_EQ(r.zeroLiftDrag, float(e.cd0));
        EXPECT_FLOAT_EQ(r.inducedDragFactor, float(e.k));
        EXPECT_FLOAT_EQ(r.dryThrust, float(e.dry));
        EXPECT_FLOAT_EQ(r.reheatThrust, float(e.reheat));
        EXPECT_FLOAT_EQ(r.internalFuel, float(e.fuel));
        EXPECT_DOUBLE_EQ(r.fuelConsumption, e.sfc);
    }
}

// Invariants over every row that catch slips in authoring a row.
TEST(PlaneTypeTable, EveryRowIsConsistent) {
    for (int i = 0; i < PLANE_TYPE_COUNT; ++i) {
        const PlaneTypeData& r = PlaneTypeTable[i];
        SCOPED_TRACE(r.name);
        bool helicopter = r.role == ROLE_HELICOPTER;
        EXPECT_EQ(helicopter, i >= 39 && i <= 49);
        EXPECT_GE(r.role, 1);
        EXPECT_LE(r.role, 7);
        EXPECT_GE(r.maxBrakeForce, MIN_BRAKE_FORCE);
        EXPECT_LE(r.maxBrakeForce, 1500000.0f);
        EXPECT_LT(r.gearHeight, 0.0f);
        EXPECT_GT(r.emptyMass, 0.0f);
        EXPECT_LT(r.emptyMass, r.maxMass);
        EXPECT_GT(r.internalFuel, 0.0f);
        EXPECT_LE(r.internalFuel, r.maxMass - r.emptyMass);
        EXPECT_GT(r.fuelConsumption, 0.0);
        EXPECT_GT(r.dryThrust, 0.0f);
        EXPECT_GE(r.reheatThrust, 0.0f);
        EXPECT_GE(r.sizeClass, 1);
        EXPECT_LE(r.sizeClass, 4);
        EXPECT_LE(r.threatRating, 3);
        EXPECT_LE(r.refuelEquipment, 2);
        EXPECT_LE(r.radarSymbol, 1);
        EXPECT_EQ(r.deviceByte, 0);
        EXPECT_EQ(r.endByte, 255);
        EXPECT_FLOAT_EQ(r.visualRange, 10000.0f);
        EXPECT_GT(r.maxRollRate, 0.0f);  // the aiming and crippled laws divide by these
        EXPECT_GT(r.wingArea, 0.0f);
        EXPECT_GT(r.maxLoadFactor, 1.0f);
        if (helicopter) {
            // One airframe for every helicopter.
            EXPECT_EQ(r.modelKind, MODEL_ROTOR);
            EXPECT_FLOAT_EQ(r.emptyMass, 4634.0f);
            EXPECT_FLOAT_EQ(r.wingArea, 168.1f);
            EXPECT_FLOAT_EQ(r.maxLift, 5.0f);
            EXPECT_FLOAT_EQ(r.zeroLiftDrag, 0.04f);
            EXPECT_FLOAT_EQ(r.dryThrust, 2000000.0f);
            EXPECT_FLOAT_EQ(r.internalFuel, 946.0f);
            EXPECT_EQ(r.radarSymbol, 0);
            EXPECT_EQ(r.ejectionSeats, 0);
            EXPECT_EQ(r.sizeClass, 1);
        } else {
            EXPECT_NE(r.modelKind, MODEL_ROTOR);
            EXPECT_GT(r.zeroLiftDrag, 0.0f);
            EXPECT_GT(r.inducedDragFactor, 0.0f);
            EXPECT_GT(r.liftSlope, 0.0f);
        }
        if (r.role == ROLE_TRANSPORT || r.role == ROLE_TANKER || r.role == ROLE_AIRBORNE_RADAR) {
            EXPECT_EQ(r.radarSymbol, 0);
            EXPECT_EQ(r.ejectionSeats, 0);
        }
    }
    // The named exceptions to "fighter, attack and reconnaissance jets show a radar symbol".
    for (const char* name : {"f117a", "ec130", "rc135", "mya17", "fzdecoy", "ufo1"}) {
        for (const PlaneTypeData& r : PlaneTypeTable)
            if (std::string(r.name) == name) {
                EXPECT_EQ(r.radarSymbol, 0) << name;
            }
    }
}

// Helpers finite and ordered for every row: stall below cruise below maximum.
TEST(PlaneTypeHelpers, SpeedsOrderedForEveryRow) {
    for (int i = 0; i < PLANE_TYPE_COUNT; ++i) {
        const PlaneTypeData& r = PlaneTypeTable[i];
        SCOPED_TRACE(r.name);
        bool helicopter = r.role == ROLE_HELICOPTER;
        for (double feet : {0.0, 10000.0, 15000.0, 20000.0, 30000.0}) {
            if (helicopter && feet > 15000.0) continue;
            double down = -feet * FEET;
            double cruise = GetCruiseSpeed(i, down);
            double stall = GetStallSpeed(i, down);
            double minDrag = GetMinDragSpeed(i, down);
            ASSERT_TRUE(std::isfinite(cruise) && std::isfinite(stall) && std::isfinite(minDrag)) << feet << " ft";
            EXPECT_GT(minDrag, 0.0) << feet << " ft";
            EXPECT_LT(stall, cruise) << feet << " ft";
            EXPECT_LT(cruise, GetPlaneMaxSpeed(i)) << feet << " ft";
            if (!helicopter) {
                EXPECT_GT(stall, 0.0) << feet << " ft";
            }
            double fuel = GetRequiredThrust(i, 60.0, cruise, down);
            EXPECT_TRUE(std::isfinite(fuel) && fuel > 0.0) << feet << " ft: " << fuel;
        }
        double speed = 0.0, ceiling = 1.0;
        GetClimbPerformance(i, speed, ceiling);
        EXPECT_TRUE(std::isfinite(speed) && speed > 0.0);
        EXPECT_TRUE(std::isfinite(ceiling) && ceiling <= 0.0 && ceiling >= -21336.0);
    }
}

TEST(PlaneTypeHelpers, CruiseAt20000Feet) {
    double down = -6096.0;
    // Above 15,000 ft a fixed-wing type cruises at its Mach number times the
    // local speed of sound: 20.05 sqrt(288.15 theta).
    double theta = 1.0 - 2.2509933e-05 * 6096.0;
    double soundSpeed = 20.05 * std::sqrt(288.15 * theta);
    EXPECT_NEAR(GetCruiseSpeed(2, down), 0.85 * soundSpeed, 1e-4);
    EXPECT_NEAR(GetCruiseSpeed(5, down), 1.55 * soundSpeed, 1e-4);
    // A helicopter flies its equivalent airspeed at every height.
    EXPECT_NEAR(GetCruiseSpeed(39, down), 55.0 / std::sqrt(GetAirDensityRatio(down)), 1e-9);
    // At exactly 15,000 ft the Mach rule does not apply yet.
    EXPECT_NEAR(GetCruiseSpeed(2, -4572.0), 230.0 / std::sqrt(GetAirDensityRatio(-4572.0)), 1e-9);
}

TEST(PlaneTypeHelpers, SpeedForMachTakesHeightEitherSign) {
    EXPECT_DOUBLE_EQ(GetSpeedForMach(1.0, 3000.0), GetSpeedForMach(1.0, -3000.0));
    EXPECT_NEAR(GetSpeedForMach(1.0, 0.0), 20.05 * std::sqrt(288.15), 1e-12);
    // Above the tropopause theta stays at 0.752.
    EXPECT_NEAR(GetSpeedForMach(1.0, -20000.0), 20.05 * std::sqrt(288.15 * 0.752), 1e-12);
}

TEST(PlaneTypeHelpers, HelicopterConstants) {
    EXPECT_EQ(GetStallSpeed(40, 0.0), 0.0);
    EXPECT_EQ(GetMinDragSpeed(40, -1000.0), 38.625);
    double speed = 0.0, ceiling = 0.0;
    GetClimbPerformance(40, speed, ceiling);
    EXPECT_EQ(speed, 61.8);
    // 5000 ft above sea level: a down coordinate like every other row's ceiling.
    EXPECT_EQ(ceiling, -1524.0);
    // The rotor burn: at sea level sigma = 1, so half the power figure times sfc.
    EXPECT_NEAR(GetRequiredThrust(39, 10.0, 0.0, 0.0), 2000000.0 * 0.5 * 1.5e-07 * 10.0, 1e-12);
}

TEST(PlaneTypeHelpers, StallAndMinimumDragFromTheRow) {
    // f16 at sea level: W = 0.5 (8627 + 19187) 9.81.
    double weight = 0.5 * (8627.0 + 19187.0) * 9.81;
    EXPECT_NEAR(GetStallSpeed(2, 0.0), std::sqrt(weight / (1.4 * 27.87 * 0.5 * 1.225)), 1e-3);
    double cl = std::sqrt(0.024 / 0.09);
    EXPECT_NEAR(GetMinDragSpeed(2, 0.0), std::sqrt(weight / (cl * 27.87 * 0.5 * 1.225)), 1e-3);
    // The player's type adds its lift per control to CLmax.
    double q71Weight = 0.5 * (13608.0 + 27216.0) * 9.81;
    EXPECT_NEAR(GetStallSpeed(5, 0.0), std::sqrt(q71Weight / (1.75 * 78.0 * 0.5 * 1.225)), 1e-3);
}

TEST(PlaneTypeHelpers, ClimbPerformanceOfTheF16) {
    double cl = 0.70710678 * std::sqrt(0.024 / 0.09);
    double cd = 0.09 * cl * cl + 0.024;
    double speed = 0.0, ceiling = 0.0;
    GetClimbPerformance(2, speed, ceiling);
    double expectedSpeed = std::sqrt(2.0 * 75700.0 / (cd * 27.87 * 1.225));
    EXPECT_NEAR(speed, expectedSpeed, 1e-3);
    double weight = 0.5 * (8627.0 + 19187.0) * 9.81;
    double sigma = 2.0 * weight / (expectedSpeed * expectedSpeed * 27.87 * cl * 1.225);
    EXPECT_NEAR(ceiling, GetAltitudeForDensityRatio(sigma), 0.5);
    // 3.2808 ft per metre forward, 0.3048 m per foot back: the round trip is
    // off by their 1.3e-5 mismatch.
    EXPECT_NEAR(GetAirDensityRatio(ceiling), sigma, 1e-5);
}

TEST(PlaneTypeHelpers, RequiredThrustDryAndWithAfterburner) {
    // Every fixed-wing type burns nothing below 10 m/s.
    for (int i = 0; i < PLANE_TYPE_COUNT; ++i)
        if (PlaneTypeTable[i].role != ROLE_HELICOPTER) {
            EXPECT_EQ(GetRequiredThrust(i, 100.0, 9.99, 0.0), 0.0) << i;
        }
    // Level flight of the f16 at 200 m/s at sea level: drag below dry thrust.
    double weight = 0.5 * (8627.0 + 19187.0) * 9.81;
    double q = 0.5 * 1.225 * 200.0 * 200.0;
    double cl = weight / (q * 27.87);
    double drag = q * 27.87 * (0.09 * cl * cl + 0.024);
    ASSERT_LT(drag, 75700.0);
    EXPECT_NEAR(GetRequiredThrust(2, 10.0, 200.0, 0.0), drag * 1.2e-05 * 10.0, 1e-6);
    // At 550 m/s drag exceeds dry thrust: the excess costs twice.
    q = 0.5 * 1.225 * 550.0 * 550.0;
    cl = weight / (q * 27.87);
    drag = q * 27.87 * (0.09 * cl * cl + 0.024);
    ASSERT_GT(drag, 75700.0);
    EXPECT_NEAR(GetRequiredThrust(2, 1.0, 550.0, 0.0), (75700.0 + 2.0 * (drag - 75700.0)) * 1.2e-05, 1e-6);
    // Without afterburner (a10) the rate stays drag x sfc above the dry thrust.
    weight = 0.5 * (11321.0 + 22680.0) * 9.81;
    q = 0.5 * 1.225 * 300.0 * 300.0;
    cl = weight / (q * 47.0);
    drag = q * 47.0 * (0.09 * cl * cl + 0.046);
    ASSERT_GT(drag, 80600.0);
    EXPECT_NEAR(GetRequiredThrust(17, 1.0, 300.0, 0.0), drag * 1.5e-05, 1e-6);
}

class RealismLevel : public ::testing::Test {
protected:
    void TearDown() override { GameOptions[OPTION_REALISM] = saved_; }
    std::uint8_t saved_ = GameOptions[OPTION_REALISM];
};

TEST_F(RealismLevel, DefaultsToTwo) { EXPECT_EQ(GetRealismOption(), 2); }

// Realism level x dogfighting the player's flight: the lift limit and the
// available thrust of a computer-flown plane.
TEST_F(RealismLevel, ScalesLiftAndThrustOnlyAgainstThePlayersFlight) {
    struct Case {
        std::uint8_t level;
        double lift, thrust;
    };
    const Case cases[] = {{1, 0.7, 0.9}, {2, 0.9, 0.9}, {3, 1.0, 1.0}, {0, 1.0, 1.0}, {4, 1.0, 1.0}};
    const double fullThrust = 75700.0 + 53700.0;
    for (const Case& c : cases) {
        GameOptions[OPTION_REALISM] = c.level;
        SCOPED_TRACE(int(c.level));
        EXPECT_NEAR(MaxLiftCoefficientFor(2, 0.0, true), 1.4 * c.lift, 1e-6);
        EXPECT_NEAR(AvailableThrustFor(2, 0.5, true), fullThrust * 0.5 * c.thrust, 1e-6);
        EXPECT_NEAR(MaxLiftCoefficientFor(2, 0.0, false), 1.4, 1e-6);
        EXPECT_NEAR(AvailableThrustFor(2, 0.5, false), fullThrust * 0.5, 1e-6);
    }
    // The lift per control scales with the control: the player's type at 0.5.
    GameOptions[OPTION_REALISM] = 1;
    EXPECT_NEAR(MaxLiftCoefficientFor(5, 0.5, true), (0.9 + 0.85 * 0.5) * 0.7, 1e-6);
}

}  // namespace

namespace {

// A plane table of three planes: 0 the computer-flown fighter, 1 a plane of the
// player's flight, 2 a plane of another flight.
class DogfightScale : public ::testing::Test {
protected:
    void SetUp() override {
        savedTable_ = allyplanes;
        savedFlight_ = PlayerFlightId;
        savedRealism_ = GameOptions[OPTION_REALISM];
        for (int i = 0; i < 3; ++i) {
            planes_[i] = Plane{};
            planes_[i].type = 2;
            planes_[i].airTarget = -1;
            table_[i] = &planes_[i];
        }
        planes_[1].flight = 7;
        planes_[2].flight = 8;
        PlayerFlightId = 7;
        allyplanes = table_;
    }
    void TearDown() override {
        allyplanes = savedTable_;
        PlayerFlightId = savedFlight_;
        GameOptions[OPTION_REALISM] = savedRealism_;
    }
    Plane planes_[3];
    Plane* table_[MAX_PLANES] = {};
    Plane** savedTable_ = nullptr;
    std::int16_t savedFlight_ = -1;
    std::uint8_t savedRealism_ = 0;
};

TEST_F(DogfightScale, OnlyADogfightAgainstThePlayersFlightIsScaled) {
    GameOptions[OPTION_REALISM] = 1;
    const double fullThrust = 75700.0 + 53700.0;
    struct Case {
        std::uint8_t mode;
        ObjectId target;
        bool scaled;
    };
    const Case cases[] = {
        {AI_DOGFIGHTING, 1, true},      // dogfighting the player's flight
        {AI_DOGFIGHTING, 2, false},     // another flight
        {AI_DOGFIGHTING, -1, false},    // no air target
        {AI_DOGFIGHTING, 5, false},     // a target that does not exist
        {AI_DOGFIGHTING - 1, 1, false}, // the player's flight, but not dogfighting
    };
    for (const Case& c : cases) {
        planes_[0].aiMode = c.mode;
        planes_[0].airTarget = c.target;
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " target " << c.target);
        EXPECT_EQ(IsDogfightingPlayerFlight(&planes_[0]), c.scaled);
        EXPECT_NEAR(GetMaxLiftCoefficient(&planes_[0], 0.0), c.scaled ? 1.4 * 0.7 : 1.4, 1e-6);
        EXPECT_NEAR(GetAvailableThrust(&planes_[0], 1.0, 0.9), c.scaled ? fullThrust * 0.9 : fullThrust, 1e-6);
    }
    // Outside a flight there is no player's flight to match.
    PlayerFlightId = -1;
    planes_[1].flight = -1;
    planes_[0].aiMode = AI_DOGFIGHTING;
    planes_[0].airTarget = 1;
    EXPECT_FALSE(IsDogfightingPlayerFlight(&planes_[0]));
}

TEST_F(DogfightScale, MaxSpeedOfPlaneFlightAndType) {
    Flight flight{};
    flight.planeType = 17;
    EXPECT_EQ(GetPlaneMaxSpeed(&planes_[0]), 561.0);
    EXPECT_EQ(GetPlaneMaxSpeed(&flight), 244.0);
    EXPECT_EQ(GetPlaneMaxSpeed(59), 265.0);
}

}  // namespace
