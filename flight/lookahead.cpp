#include "flight/lookahead.h"

#include <cmath>

#include "core/vecmath.h"
#include "flight/planetype.h"
#include "sim/terrain.h"
#include "sim/wpalien.h"

namespace {

constexpr double STRAIGHT_TURN_RATE = 0.005;    // rad/s: slower turns count as straight flight
constexpr double DIVE_FLOOR = -0.5235987599999999;
constexpr double NO_CLIMB = -100000.0;
constexpr int REFINEMENT_PASSES = 3;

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

double TerrainLookAhead(const Plane* plane, double margin) {
    const Window window = windowOf(plane->typeRow ? plane->typeRow->role : PlaneTypeTable[plane->type].role);
    const double speed = plane->fmSpeed;
    double timeStep = (window.end - window.start) * 0.25;
    double distanceStep = speed * timeStep;
    Sample s[5];
    double best = NO_CLIMB;
    for (int i = 0; i < 5; ++i) {
        s[i] = sampleAt(plane, margin, window.start + i * timeStep);
        best = std::fmax(best, s[i].climb);
    }
    if (std::atan2(best, speed) < DIVE_FLOOR) return DIVE_FLOOR;

    bool improved = true;
    for (int pass = 0; pass < REFINEMENT_PASSES && improved &&
                       (timeStep >= window.minTime || distanceStep >= window.minDistance);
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
