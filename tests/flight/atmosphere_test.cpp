#include <gtest/gtest.h>

#include <cmath>

#include "flight/atmosphere.h"
#include "flight/genflight.h"
#include "flight/planetype.h"
#include "sim/wpgbased.h"
#include "tests/flight/stdatmos1976.h"

namespace {

constexpr double FEET = 1.0 / 3.2808;  // metres per foot as the table converts

TEST(DensityRatio, TablePointsAndInterpolation) {
    struct Case {
        double down;
        double sigma;
    };
    const Case cases[] = {
        {0.0, 1.0},
        {-3000.0 * FEET, 0.915},    // exactly 3000 ft
        {-20000.0 * FEET, 0.533},
        {-70000.0 * FEET, 0.058},
        // 2000 m = 6561.6 ft: between 0.836 (6000 ft) and 0.762 (9000 ft).
        {-2000.0, 0.836 + (6561.6 - 6000.0) / 3000.0 * (0.762 - 0.836)},
        {-6000.0, 0.629 + (6000.0 * 3.2808 - 15000.0) / 5000.0 * (0.533 - 0.629)},
        // Below sea level, sea level; above 70,000 ft, the table's end.
        {100.0, 1.0},
        {-30000.0, 0.058},
    };
    for (const Case& c : cases) EXPECT_NEAR(GetAirDensityRatio(c.down), c.sigma, 1e-12) << "down " << c.down;
    EXPECT_NEAR(GetAirDensity(-3000.0 * FEET), 1.225 * 0.915, 1e-12);
}

TEST(DensityRatio, InverseLookUp) {
    // 0.5 lies between 20,000 ft (0.533) and 25,000 ft (0.448).
    double down = GetAltitudeForDensityRatio(0.5);
    EXPECT_LT(down, -20000.0 * 0.3048);
    EXPECT_GT(down, -25000.0 * 0.3048);
    EXPECT_NEAR(down, -(20000.0 + (0.5 - 0.533) / (0.448 - 0.533) * 5000.0) * 0.3048, 1e-9);
    struct Case {
        double sigma;
        double down;
    };
    const Case cases[] = {
        {1.0, 0.0},
        {1.2, 0.0},
        {0.915, -3000.0 * 0.3048},
        {0.074, -65000.0 * 0.3048},
        // The last interval of the table is interpolated too (not cut at 0.074).
        {0.066, -67500.0 * 0.3048},
        {0.058, -21336.0},
        {0.01, -21336.0},
        {0.0, -21336.0},
    };
    for (const Case& c : cases) EXPECT_NEAR(GetAltitudeForDensityRatio(c.sigma), c.down, 1e-6) << "sigma " << c.sigma;
    EXPECT_EQ(GetAltitudeForDensityRatio(NAN), -21336.0);
}

TEST(DensityRatio, ForwardInverseRoundTrip) {
    // The table goes in with 3.2808 ft per metre and comes back with 0.3048 m
    // per foot: a height survives the round trip within their 1.3e-5 mismatch.
    for (double feet = 0.0; feet <= 70000.0; feet += 1750.0) {
        double down = -feet * 0.3048;
        double back = GetAltitudeForDensityRatio(GetAirDensityRatio(down));
        EXPECT_NEAR(back, down, 2e-5 * feet * 0.3048 + 1e-9) << feet << " ft";
    }
}

TEST(MachNumber, TroposphereAndTropopause) {
    EXPECT_NEAR(GetMachNumber(340.0, 0.0), 340.0 / (20.05 * std::sqrt(288.15)), 1e-12);
    // Below sea level theta stays 1; above 36,089 ft it stays 0.752.
    EXPECT_EQ(GetMachNumber(300.0, 500.0), GetMachNumber(300.0, 0.0));
    double tropopause = 20.05 * std::sqrt(288.15 * 0.752);
    EXPECT_NEAR(tropopause, 295.1, 0.05);
    EXPECT_NEAR(GetMachNumber(tropopause, -11100.0), 1.0, 1e-12);
    EXPECT_NEAR(GetMachNumber(tropopause, -20000.0), 1.0, 1e-12);
}

void loadAtmosphereAt(double down, double speed) {
    GeneralFlight = {};
    GeneralFlight.position = {1000.0, 1000.0, down};
    GeneralFlight.speed = speed;
    UpdateAtmosphere();
}

TEST(UpdateAtmosphere, FillsTheWorkingRecord) {
    loadAtmosphereAt(-3000.0 * FEET, 250.0);
    double theta = 1.0 - 2.2509933e-05 * 3000.0 * FEET;
    EXPECT_NEAR(GeneralFlight.temperature, theta * 288.15, 1e-9);
    EXPECT_NEAR(GeneralFlight.densityRatio, 0.915, 1e-12);
    EXPECT_NEAR(GeneralFlight.airDensity, 1.225 * 0.915, 1e-12);
    EXPECT_NEAR(GeneralFlight.speedOfSound, std::sqrt(401.8 * theta * 288.15), 1e-9);
    EXPECT_NEAR(GeneralFlight.mach, 250.0 / GeneralFlight.speedOfSound, 1e-12);
    // A warmer sea level shifts the temperature by the same amount at every height.
    SeaLevelTemperature = 298.15;
    loadAtmosphereAt(-3000.0 * FEET, 250.0);
    EXPECT_NEAR(GeneralFlight.temperature, theta * 288.15 + 10.0, 1e-9);
    SeaLevelTemperature = 288.15;
    // Below sea level: sea-level values.
    loadAtmosphereAt(50.0, 100.0);
    EXPECT_EQ(GeneralFlight.temperature, 288.15);
    EXPECT_EQ(GeneralFlight.densityRatio, 1.0);
}

// The table atmosphere against the published one: sigma within 0.2 % up to
// 3 km and 1.5 % above; temperature within 0.1 K; both speed-of-sound forms
// (20.05 sqrt(288.15 theta) and sqrt(401.8 T)) within 0.2 m/s.
TEST(UpdateAtmosphere, MatchesThe1976StandardAtmosphere) {
    for (const StandardAtmospherePoint& p : STANDARD_ATMOSPHERE_1976) {
        SCOPED_TRACE(p.height);
        loadAtmosphereAt(-p.height, 100.0);
        double sigma = p.density / 1.225;
        double tolerance = p.height <= 3000.0 ? 0.002 : 0.015;
        EXPECT_NEAR(GeneralFlight.densityRatio, sigma, sigma * tolerance);
        EXPECT_NEAR(GeneralFlight.temperature, p.temperature, 0.1);
        EXPECT_NEAR(GeneralFlight.speedOfSound, p.speedOfSound, 0.2);
        EXPECT_NEAR(GetSpeedForMach(1.0, -p.height), p.speedOfSound, 0.2);
    }
}

TEST(AirHeading, CorrectsTheTrackForTheWind) {
    WindVector = {0.0, 0.0, 0.0};
    EXPECT_NEAR(GetAirHeading(0.7, 200.0), 0.7, 1e-12);
    // Flying a track due north (+X) at 100 m/s over the ground in a 20 m/s wind
    // from the west (blowing toward +Y): the nose points west of north.
    WindVector = {0.0, 20.0, 0.0};
    EXPECT_NEAR(GetAirHeading(0.0, 100.0), std::atan2(-20.0, 100.0), 1e-12);
    // A tail wind leaves the heading, a head wind stronger than the ground speed reverses it.
    WindVector = {50.0, 0.0, 0.0};
    EXPECT_NEAR(GetAirHeading(0.0, 100.0), 0.0, 1e-12);
    EXPECT_NEAR(std::fabs(GetAirHeading(0.0, 30.0)), M_PI, 1e-12);
    WindVector = {0.0, 0.0, 0.0};
}

}  // namespace
