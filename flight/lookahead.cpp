#include "flight/lookahead.h"

#include <cmath>

#include "core/vecmath.h"
#include "flight/planetype.h"
#include "sim/gamestate.h"
#include "sim/terrain.h"
#include "sound/betty.h"
#include "sim/wpalien.h"

namespace {

constexpr double STRAIGHT_TURN_RATE = 0.005;    // rad/s: slower turns count as straight flight
constexpr double DIVE_FLOOR = -0.5235987599999999;
constexpr double NO_CLIMB = -100000.0;
constexpr int REFINEMENT_PASSES = 3;
constexpr int PROXIMITY_PASSES = 4;
constexpr double PROXIMITY_PATH_SECONDS = 7.0;
constexpr int BETTY_PULL_UP = 47;

// The look-ahead window of a role: first and last sample time (s) and the
// smallest time and distance steps (s, m) the refinement goes down to.
struct Window {
    double start, end, minTime, minDistance;
};

Window windowOf(std::uint8_t role) {
    switch (role) {
    case ROLE_FIGHTER:
    case ROLE_RECONNAISSANCE: return {1.5, 12.0, 1.5, 304.8};
    case ROLE_ATTACK: return {1.5, 15.0, 1.5, 304.8};
    case ROLE_HELICOPTER: return {1.0, 20.0, 1.0, 76.2};
    default: return {2.0, 30.0, 5.0, 609.6};
    }
}

struct Sample {
    double time;
    double value;  // margin + the ground's down coordinate there
    double climb;  // m/s climb needed to reach it at that time
};

Sample sampleAt(const Plane* plane, double margin, double t) {
    const double value = margin + GroundHeightAhead(plane, t);
    return {t, value, (plane->fmPosition.z - value) / t};
}

}  // namespace

double GroundHeightAhead(const Plane* plane, double t) {
    const double w = plane->headingRate;
    const double v = plane->fmSpeed;
    double angle = 0.0, distance = t * v;
    if (std::fabs(w) > STRAIGHT_TURN_RATE) {
        angle = t * w;
        const double radius = v / w;
        distance = std::sqrt(radius * radius * 2.0 * (1.0 - std::cos(angle)));
    }
    const double direction = plane->fmTrack + 0.5 * angle;
    const Vector3 point = {plane->fmPosition.x + distance * std::cos(direction),
                           plane->fmPosition.y + distance * std::sin(direction), plane->fmPosition.z};
    return GetGroundHeightAt(point);
}

namespace {

// The climb angle over a window: five samples, then up to `passes`
// refinements of the half with the higher terrain; firstAngle (when given)
// receives the angle of the first five samples.
double lookAheadClimb(const Plane* plane, double margin, const Window& window, int passes, double* firstAngle) {
    const double speed = plane->fmSpeed;
    double timeStep = (window.end - window.start) * 0.25;
    double distanceStep = speed * timeStep;
    Sample s[5];
    double best = NO_CLIMB;
    for (int i = 0; i < 5; ++i) {
        s[i] = sampleAt(plane, margin, window.start + i * timeStep);
        best = std::fmax(best, s[i].climb);
    }
    const double first = std::atan2(best, speed);
    if (firstAngle) *firstAngle = first;
    if (first < DIVE_FLOOR) return DIVE_FLOOR;

    bool improved = true;
    for (int pass = 0; pass < passes && improved && (timeStep >= window.minTime || distanceStep >= window.minDistance);
         ++pass) {
        timeStep *= 0.5;
        distanceStep *= 0.5;
        // Keep the half of the window whose terrain is higher (smaller down).
        if (s[0].value + s[1].value < s[3].value + s[4].value) {
            s[4] = s[2];
            s[2] = s[1];
        } else {
            s[0] = s[2];
            s[2] = s[3];
        }
        s[1] = sampleAt(plane, margin, s[0].time + timeStep);
        s[3] = sampleAt(plane, margin, s[4].time - timeStep);
        const double before = best;
        for (const Sample& sample : s) best = std::fmax(best, sample.climb);
        improved = best > before;
    }
    return std::atan2(best, speed);
}

}  // namespace

double TerrainLookAhead(const Plane* plane, double margin) {
    const Window window = windowOf(plane->typeRow ? plane->typeRow->role : PlaneTypeTable[plane->type].role);
    return lookAheadClimb(plane, margin, window, REFINEMENT_PASSES, nullptr);
}

double CheckGroundProximity(Plane* plane, double margin) {
    PlayerState.controlFlags &= static_cast<std::uint8_t>(~PLAYER_CONTROL_GROUND_WARNING);
    PlayerState.warnings &= static_cast<std::uint8_t>(~PLAYER_WARN_GROUND);
    const double speed = plane->fmSpeed;
    const double start = speed > 1.0 ? std::fmin(304.8 / speed, 2.0) : 2.0;
    const Window window = {start, start + 10.0, 0.5, 152.4};
    double first = 0.0;
    const double angle = lookAheadClimb(plane, margin, window, PROXIMITY_PASSES, &first);
    if (first < DIVE_FLOOR) return DIVE_FLOOR;
    // The straight path of the next seconds against the terrain (8-foot units).
    const Vector3& p = plane->fmPosition;
    const Vector3& v = plane->fmWorldVelocity;
    const auto eightFeet = [](double metres) { return truncToInt32(metres * METRES_TO_EIGHT_FEET); };
    const std::int32_t x2 = eightFeet(p.y + v.y * PROXIMITY_PATH_SECONDS);
    const std::int32_t y2 = eightFeet(p.z + v.z * PROXIMITY_PATH_SECONDS);
    const std::int32_t z2 = eightFeet(p.x + v.x * PROXIMITY_PATH_SECONDS);
    SetCurrentSegment(eightFeet(p.y), eightFeet(p.z), eightFeet(p.x), x2, y2, z2);
    const bool quiet = PlayState == 2 || plane->onGround || (plane->status & PLANE_GEAR_WANTED);
    if (SegmentHitsTerrain(0, x2, y2, z2) && !quiet) {
        PlayerState.controlFlags |= PLAYER_CONTROL_GROUND_WARNING;
        SayBettyWarning(BETTY_PULL_UP, 150);
        PlayerState.warnings |= PLAYER_WARN_GROUND;
    }
    return angle;
}
