/*
 * Converts heights to standard-atmosphere figures for the flight model. A binary search over a
 * 17-point feet table gives the density ratio and its inverse, and a linear lapse gives the
 * temperature ratio. UpdateAtmosphere writes these figures into GeneralFlightState for the loaded
 * plane, and GetAirHeading takes the level's wind out of a ground velocity.
 */
#include "flight/atmosphere.h"

#include <cmath>

#include "core/vecmath.h"
#include "flight/genflight.h"
#include "sim/wpgbased.h"

double SeaLevelDensity = 1.225;
double SeaLevelTemperature = 288.15;

namespace {

constexpr double FEET_PER_METRE = 3.2808;
constexpr double METRES_PER_FOOT = 0.3048;
constexpr int TABLE_POINTS = 17;
constexpr double TABLE_FEET[TABLE_POINTS] = {0,     3000,  6000,  9000,  12000, 15000, 20000, 25000, 30000,
                                             35000, 40000, 45000, 50000, 55000, 60000, 65000, 70000};
constexpr double TABLE_SIGMA[TABLE_POINTS] = {1.0,  0.915, 0.836, 0.762, 0.693, 0.629, 0.533, 0.448, 0.374,
                                              0.31, 0.246, 0.194, 0.152, 0.12,  0.094, 0.074, 0.058};

// Temperature ratio of the troposphere, held at the tropopause value above
// 36,089 ft and at 1 below sea level.
double temperatureRatio(double down) {
    // down is negative above sea level, so theta falls with height; the clamp reaches 0.752 near
    // -11,000 m and holds 1 below sea level.
    double theta = 1.0 + 2.2509933e-05 * down;
    ClampDouble(theta, 0.752, 1.0);
    return theta;
}

}  // namespace

double GetAirDensityRatio(double down) {
    double feet = down * -FEET_PER_METRE;
    if (feet > TABLE_FEET[TABLE_POINTS - 1]) return TABLE_SIGMA[TABLE_POINTS - 1];
    if (feet < 0.0) return 1.0;
    int low = 0;
    int high = TABLE_POINTS - 1;
    // TABLE_FEET rises, so the search keeps TABLE_FEET[low] < feet <= TABLE_FEET[high]; at -3048 m
    // (about 10,000 ft) it ends on the 9000/12000 ft pair and gives 0.762 + 0.333 x (0.693 -
    // 0.762), about 0.739.
    while (high - low > 1) {
        int mid = (low + high) / 2;
        if (feet <= TABLE_FEET[mid])
            high = mid;
        else
            low = mid;
    }
    double t = (feet - TABLE_FEET[low]) / (TABLE_FEET[high] - TABLE_FEET[low]);
    return TABLE_SIGMA[low] + t * (TABLE_SIGMA[high] - TABLE_SIGMA[low]);
}

double GetAirDensity(double down) { return 1.225 * GetAirDensityRatio(down); }

double GetAltitudeForDensityRatio(double sigma) {
    if (sigma > 1.0) return 0.0;
    // The table runs down to 0.058 at 70,000 ft: ratios between 0.058 and 0.074
    // are interpolated like the rest (a cut at 0.074 would give 70,000 ft for
    // all of them); only ratios below the table's end are clamped.
    if (!(sigma >= TABLE_SIGMA[TABLE_POINTS - 1])) return -TABLE_FEET[TABLE_POINTS - 1] * METRES_PER_FOOT;
    int low = 0;
    int high = TABLE_POINTS - 1;
    // TABLE_SIGMA falls with height, so a ratio at or above the middle point moves high down; 0.5
    // ends between 20,000 and 25,000 ft with t = 0.388, about 21,941 ft, returned as about -6688
    // m.
    while (high - low > 1) {
        int mid = (low + high) / 2;
        if (sigma >= TABLE_SIGMA[mid])
            high = mid;
        else
            low = mid;
    }
    double t = (sigma - TABLE_SIGMA[low]) / (TABLE_SIGMA[high] - TABLE_SIGMA[low]);
    double feet = TABLE_FEET[low] + t * (TABLE_FEET[high] - TABLE_FEET[low]);
    return -feet * METRES_PER_FOOT;
}

double GetMachNumber(double speed, double down) {
    // 20.05 x sqrt(T) is the speed of sound in m/s, here at the standard-day temperature without
    // SeaLevelTemperature's offset.
    return speed / (20.05 * std::sqrt(288.15 * temperatureRatio(down)));
}

void UpdateAtmosphere() {
    GeneralFlightState& s = GeneralFlight;
    double theta = temperatureRatio(s.position.z);
    s.temperature = theta * 288.15 + (SeaLevelTemperature - 288.15);
    s.densityRatio = GetAirDensityRatio(s.position.z);
    s.airDensity = SeaLevelDensity * s.densityRatio;
    s.speedOfSound = std::sqrt(401.8 * s.temperature);
    s.mach = s.speed / s.speedOfSound;
}

double GetAirHeading(double track, double groundSpeed) {
    return std::atan2(groundSpeed * std::sin(track) - WindVector.y, groundSpeed * std::cos(track) - WindVector.x);
}
