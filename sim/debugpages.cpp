#include "sim/debugpages.h"

#include <cstdarg>
#include <cstdio>

#include "ai/flightquery.h"
#include "core/vecmath.h"
#include "hwacl/tables.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/overlays.h"

namespace {

// Page 3's lines: the current font's text in colour 12 at x 0.
void flightLine(int y, const char* format, ...) __attribute__((format(printf, 2, 3)));
void flightLine(int y, const char* format, ...) {
    char line[DEBUG_PRINT_SIZE];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    if (CurrentDrawTable && CurrentDrawTable->printText6) CurrentDrawTable->printText6(12, 0, y, line);
}

// The flight of the player's plane: id and activity, map tiles, mode and
// owner, the current waypoint and the interception.
void drawFlightPage() {
    const Flight* flight = GetFlight(PlayerFlightId);
    if (!flight) return;
    flightLine(8, "FLT %d  %d", flight->id, flight->active);
    flightLine(14, "X %d  Y %d", MetresToTile(flight->pos[1]), MetresToTile(flight->pos[0]));
    flightLine(20, "MODE %d MCHN %ld", flight->mode, static_cast<long>(flight->ownerNetId));
    const int index = flight->currentWaypoint < FLIGHT_WAYPOINTS ? flight->currentWaypoint : 0;
    const Waypoint& waypoint = flight->waypoints[index];
    flightLine(26, "A %d WP %d OF %d N %d E %d T %d TIME %d:%d:%d", (flight->flags >> 1) & 1, flight->currentWaypoint,
               flight->waypointCount, waypoint.z / 2048, waypoint.x / 2048, waypoint.task, waypoint.hour,
               waypoint.minute, waypoint.second);
    flightLine(38, "INTERCEPT %d X %d Y %d TAGGED %d", flight->targetId, MetresToTile(flight->targetPos[1]),
               MetresToTile(flight->targetPos[0]), flight->attackerFlight);
}

}  // namespace

bool IsWorldStorePage(int page) {
    switch (page) {
    case 2: case 3: case 5: case 6: case 8: case 10: case 16: case 17: return true;
    default: return false;
    }
}

void DrawWorldStorePage(int page) {
    switch (page) {
    case 2:
        // PENDING: the camera's plane's lines (rows 5-22) and its target marker.
        DebugPrint(0, 1, "PLANE INFORMATION");
        break;
    case 3:
        drawFlightPage();
        break;
    case 5:
        // PENDING: the camera's ground unit's lines (rows 3-19).
        DebugPrint(0, 1, "GBASED INFORMATION");
        break;
    case 6:
        // PENDING: the ground routes, the group's formation lines and markers.
        DebugPrint(0, 1, "GBASED FORMATION INFORMATION");
        break;
    case 8:
        // PENDING: the taxiway node markers and the runway display.
        DebugPrint(0, 1, "TAXIWAY INFORMATION");
        break;
    case 10:
        // PENDING: the smoke pools' free and total counts (rows 8-10).
        DebugPrint(0, 1, "SMOKE INFORMATION");
        break;
    case 16:
        // PENDING: the last explosion, what it hit and its shape name (rows 3-5).
        DebugPrint(0, 2, "%s", "SHRAPNEL DEBUG:");
        break;
    case 17:
        // PENDING: the selected parachute's speed graphs.
        DebugPrint(0, 1, "PARACHUTE INFO");
        break;
    default:
        break;
    }
}
