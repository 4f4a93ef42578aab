/*
 * Looks up the points for a plane, ground group or static target kill, then scales them with
 * ScaleScoreForDifficulty. Each lookup reads a fixed table and falls back to UNLISTED_POINTS for
 * types the table does not cover. Static targets are worth three times the points when the
 * player's flight has a waypoint on the target's tile. To find that, it reads the player's plane,
 * then its flight, then that flight's waypoints.
 */
#include "gui/killpoints.h"

#include <array>

#include "sim/collev.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/wpalien.h"

namespace {

// Used for negative types and for types past the end of a table; for static targets it applies
// only past type 81.
constexpr int UNLISTED_POINTS = 50;

// Plane types 0-65.
constexpr std::array<std::int16_t, 66> PLANE_POINTS = {
    175, 200, 225, 250, 275, 300, 250, 250, 300, 275, 250, 175, 250, 200, 225, 100, 100,
    150, 200, 200, 150, 150, 150, 100, 200, 225, 250, 275, 100, 100, 100, 100, 200, 200,
    200, 100, 100, 100, 100, 150, 150, 150, 150, 150, 150, 100, 125, 150, 175, 200, 100,
    100, 100, 100, 100, 100, 100, 100, 100, 100, 1000, 100, 100, 100, 100, 100};

// Ground group types 0-67.
constexpr std::array<std::int16_t, 68> GROUND_POINTS = {
    100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 200, 100, 100,
    100, 100, 100, 100, 100, 200, 200, 200, 100, 100, 200, 100, 100, 100, 100, 200, 300,
    800, 400, 300, 400, 300, 300, 300, 300, 100, 300, 200, 300, 500, 300, 300, 300, 300,
    100, 50,  200, 100, 100, 50,  50,  100, 200, 200, 100, 100, 100, 300, 100, 100, 50};

// Static target types 1-60; types 61-81 are worth 250.
constexpr std::array<std::int16_t, 60> STATIC_POINTS = {
    200, 300, 200, 150, 100, 50,  200, 50,  150, 100, 200, 100, 50,  100, 150,
    50,  200, 100, 200, 300, 150, 200, 100, 150, 100, 150, 100, 100, 200, 250,
    150, 150, 100, 50,  250, 300, 150, 50,  150, 100, 100, 100, 25,  300, 100,
    25,  150, 300, 200, 250, 300, 50,  150, 50,  150, 100, 200, 150, 200, 250};
constexpr int LAST_LISTED_STATIC = 81;
constexpr int LATE_STATIC_POINTS = 250;

// For example, plane type 66 or -1 gives 50, and ground type 0 gives 100.
template <std::size_t N>
int lookUp(const std::array<std::int16_t, N>& table, int type) {
    return type >= 0 && type < static_cast<int>(N) ? table[static_cast<std::size_t>(type)] : UNLISTED_POINTS;
}

// True when the player's plane exists and a waypoint of its flight lies on the tile.
bool playerRouteCrosses(std::int32_t xSquare, std::int32_t zSquare) {
    // Either lookup can return null, and then the kill gets no bonus.
    const Plane* plane = GetPlane(PlayerPlaneId);
    if (!plane) return false;
    const Flight* flight = GetFlightSlot(plane->flight);
    if (!flight) return false;
    // Caps the loop at the waypoint array's size even when the stored count is larger.
    const int count = flight->waypointCount < FLIGHT_WAYPOINTS ? flight->waypointCount : FLIGHT_WAYPOINTS;
    for (int n = 0; n < count; ++n)
        if ((flight->waypoints[n].x >> 11) == xSquare && (flight->waypoints[n].z >> 11) == zSquare) return true;
    return false;
}

}  // namespace

int PlaneKillPoints(int planeType) { return ScaleScoreForDifficulty(lookUp(PLANE_POINTS, planeType)); }

int GroundKillPoints(int groupType) { return ScaleScoreForDifficulty(lookUp(GROUND_POINTS, groupType)); }

int StaticKillPoints(int targetType, std::int32_t xSquare, std::int32_t zSquare) {
    int points = UNLISTED_POINTS;
    // Static types start at 1, so type t reads index t - 1: type 5 reads the fifth entry, 100.
    if (targetType >= 1 && targetType <= static_cast<int>(STATIC_POINTS.size()))
        points = STATIC_POINTS[static_cast<std::size_t>(targetType - 1)];
    else if (targetType > static_cast<int>(STATIC_POINTS.size()) && targetType <= LAST_LISTED_STATIC)
        points = LATE_STATIC_POINTS;
    // The bonus applies before scaling: type 5 on the route becomes 300, then is scaled.
    if (playerRouteCrosses(xSquare, zSquare)) points *= 3;
    return ScaleScoreForDifficulty(points);
}
