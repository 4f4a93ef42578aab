/*
 * Draws the player flight's route on the map pages and edits it through MFD hot areas. Each draw
 * sets the page transform, which the handlers later use to turn mouse points back into world
 * units. RouteEditor carries the selected waypoint between frames: a pick-up selects it and
 * captures the mouse for dragging, and the panel's buttons change its altitude, delete it or end
 * the edit.
 */
#include "cockpit/routepage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "ai/flightquery.h"
#include "cockpit/buttons.h"
#include "cockpit/mfdview.h"
#include "cockpit/movmap.h"
#include "cockpit/symbols.h"
#include "render/font.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/wpalien.h"

// No waypoint, index -1, not dragging. selected points into the flight's waypoint array, so any
// shift of that array must update or clear it.
RouteEditorState RouteEditor = {nullptr, -1, 0};

namespace {

constexpr int TEXT_COLOUR = 180;
constexpr int LEG_COLOUR = 254;
constexpr double FEET_TO_METRES = 0.3048;

Flight* playerFlight() {
    const Plane* plane = GetPlane(PlayerPlaneId);
    return plane ? GetFlight(plane->flight) : nullptr;
}

bool isStrikeTask(int task) { return task >= TASK_FIRST_STRIKE && task <= TASK_LAST_STRIKE; }

void printAt(std::int32_t x, std::int32_t y, const char* text) {
    if (!CurrentFont()) return;
    SetTextColour(TEXT_COLOUR);
    mfdPrintAt(x, y, text);
}

// Holds the mouse until its button is let go, doing nothing meanwhile.
void waitForRelease(std::int32_t, std::int32_t, std::int32_t, HotArea*, MFD*) {}
void holdUntilRelease(MFD* mfd) { mfdCaptureMouse(ROUTE_ID_CAPTURE, 0, waitForRelease, mfd); }

// A zero state, or arcade mode, stops every handler that checks this.
bool editingAllowed(std::int32_t state) { return state && GameMode != GAME_MODE_ARCADE; }

void clearSelection() { RouteEditor = {nullptr, -1, 0}; }

// Drawn in three passes so that the symbols land over the legs and over the current-waypoint disc.
void drawLegsAndSymbols(const Flight& flight) {
    std::int32_t previous[2] = {};
    for (int i = 0; i < flight.waypointCount && i < FLIGHT_WAYPOINTS; ++i) {
        std::int32_t p[2];
        WorldToMapPage(p, flight.waypoints[i].x, flight.waypoints[i].z);
        if (i > 0) mfdDrawLine(LEG_COLOUR, previous[0], previous[1], p[0], p[1]);
        previous[0] = p[0];
        previous[1] = p[1];
    }
    if (flight.currentWaypoint < flight.waypointCount) {
        const Waypoint& current = flight.waypoints[flight.currentWaypoint];
        std::int32_t p[2];
        WorldToMapPage(p, current.x, current.z);
        mfdFillCircle(23, p[0], p[1], mfdScratchCircle(40, 16));
    }
    for (int i = 0; i < flight.waypointCount && i < FLIGHT_WAYPOINTS; ++i) {
        std::int32_t p[2];
        WorldToMapPage(p, flight.waypoints[i].x, flight.waypoints[i].z);
        DrawWaypointSymbol(p[0], p[1], flight.waypoints[i].task, i);
    }
}

}  // namespace

void DrawWaypointSymbol(std::int32_t x, std::int32_t y, int task, int index) {
    if (task == TASK_TAKEOFF || task == TASK_LAND) {
        mfdFillCircle(14, x, y, mfdScratchCircle(30, 16));
        printAt(x - 10, y - 2, task == TASK_TAKEOFF ? "T" : "L");
        return;
    }
    // Strike waypoints show a triangle, apex at y - 16 and base corners at x ± 16, y + 8, with no
    // number.
    if (isStrikeTask(task)) {
        const std::int16_t triangle[] = {12,
                                         3,
                                         static_cast<std::int16_t>(x),
                                         static_cast<std::int16_t>(y - 16),
                                         static_cast<std::int16_t>(x + 16),
                                         static_cast<std::int16_t>(y + 8),
                                         static_cast<std::int16_t>(x - 16),
                                         static_cast<std::int16_t>(y + 8)};
        mfdFillPolygon(triangle);
        return;
    }
    const bool dragged = RouteEditor.dragging && RouteEditor.selectedIndex == index;
    mfdFillCircle(dragged ? 12 : 14, x, y, mfdScratchCircle(30, 16));
    char number[12];
    std::snprintf(number, sizeof number, "%d", index + 1);
    // Two-digit numbers, from waypoint 10 (index 9) on, print from x - 26 at y instead of from x -
    // 10 at y - 2.
    if (index + 1 < 10) printAt(x - 10, y - 2, number);
    else printAt(x - 26, y, number);
}

void DrawFlightRoute(MFD*, std::int32_t centreX, std::int32_t centreZ, Angle rotation, std::int32_t yOffset,
                     std::int32_t scaleNum, std::int32_t scaleDen) {
    const Flight* flight = playerFlight();
    if (!flight) return;
    // Kept in MapPageTransform, which the MapPageToWorld call in RouteDrag later reads.
    SetMapTransform(centreX, centreZ, rotation, yOffset, scaleNum, scaleDen);
    drawLegsAndSymbols(*flight);
}

int DrawWaypointEditor(MFD* mfd, std::int32_t centreX, std::int32_t centreZ, Angle rotation, std::int32_t yOffset,
                       std::int32_t scaleNum, std::int32_t scaleDen) {
    Flight* flight = playerFlight();
    if (!flight) return -1;
    SetMapTransform(centreX, centreZ, rotation, yOffset, scaleNum, scaleDen);
    const int count = std::min<int>(flight->waypointCount, FLIGHT_WAYPOINTS);
    // A selection past the end, as after the route shrank, is dropped before any hot area uses it.
    if (RouteEditor.selectedIndex >= count) clearSelection();
    std::int32_t previous[2] = {};
    for (int i = 0; i < count; ++i) {
        std::int32_t p[2];
        WorldToMapPage(p, flight->waypoints[i].x, flight->waypoints[i].z);
        // Each waypoint gets a 24 by 24 hot area; the one being dragged goes to RouteDrag under
        // its own id, and the others go to RoutePickUp under their index.
        if (RouteEditor.dragging && RouteEditor.selectedIndex == i)
            mfdAddHotArea(ROUTE_ID_DRAGGED, p[0] - 12, p[0] + 12, p[1] - 12, p[1] + 12, i, RouteDrag, mfd);
        else
            mfdAddHotArea(i, p[0] - 12, p[0] + 12, p[1] - 12, p[1] + 12, i, RoutePickUp, mfd);
        if (i > 0) {
            mfdDrawLine(LEG_COLOUR, previous[0], previous[1], p[0], p[1]);
            const std::int64_t dx = p[0] - previous[0], dy = p[1] - previous[1];
            // Half the squared length over 2450 means a leg longer than 70 page units: 70 gives
            // 4900 / 2 = 2450 and no box, while 71 gives 2520 and one. Once the route has
            // ROUTE_MAX_WAYPOINTS, no box appears.
            if (count < ROUTE_MAX_WAYPOINTS && (dx * dx + dy * dy) / 2 > 2450) {
                const std::int32_t mx = (p[0] + previous[0]) / 2, my = (p[1] + previous[1]) / 2;
                // The id carries the index of the leg's end, which RouteInsert reads back as id -
                // ROUTE_ID_INSERT.
                mfdAddHotArea(ROUTE_ID_INSERT + i, mx - 16, mx + 16, my - 16, my + 16, i, RouteInsert, mfd);
                mfdDrawBox(17, mx - 16, my - 16, mx + 16, my + 16);
            }
        }
        previous[0] = p[0];
        previous[1] = p[1];
    }
    drawLegsAndSymbols(*flight);
    if (RouteEditor.selected) {
        char altitude[48];
        // Stored altitude is shown negated and in feet: a stored -1000 prints ALT:3281.
        std::snprintf(altitude, sizeof altitude, "ALT:%0.0lf", -RouteEditor.selected->altitude * 3.280839895013123);
        const char* lines[] = {altitude, nullptr};
        mfdDrawTextBox(-340, -420, 300, 60, TEXT_COLOUR, 200, TEXT_COLOUR, lines);
        struct Button {
            const char* text;
            std::int32_t x, width, id;
            HotAreaCallback handler;
        };
        const Button buttons[] = {{"+", -140, 50, ROUTE_ID_ALT_UP, RouteAltitude},
                                  {"-", -65, 50, ROUTE_ID_ALT_DOWN, RouteAltitude},
                                  {"DELETE", 100, 180, ROUTE_ID_DELETE, RouteDelete},
                                  {"OK", 255, 80, ROUTE_ID_OK, RouteOk}};
        for (const Button& b : buttons) {
            mfdDrawLabelBox(b.x, -420, b.width, 60, TEXT_COLOUR, 0, TEXT_COLOUR, b.text);
            mfdAddHotArea(b.id, b.x - b.width / 2, b.x + b.width / 2, -450, -390, 0, b.handler, mfd);
        }
    }
    return 0;
}

void RoutePickUp(std::int32_t, std::int32_t, std::int32_t state, HotArea* area, MFD* mfd) {
    Flight* flight = playerFlight();
    // area->user holds the waypoint index that DrawWaypointEditor set.
    if (!editingAllowed(state) || !flight || !area || area->user < 0 || area->user >= flight->waypointCount) return;
    RouteEditor = {&flight->waypoints[area->user], area->user, 1};
    mfdCaptureMouse(ROUTE_ID_CAPTURE, area->user, RouteDrag, mfd);
}

void RouteDrag(std::int32_t x, std::int32_t y, std::int32_t state, HotArea*, MFD* mfd) {
    if (!editingAllowed(state) || !RouteEditor.selected) return;
    std::int32_t world[2];
    // Converts through the transform set by the last draw, so the drag follows the page as drawn.
    MapPageToWorld(world, x, y);
    RouteEditor.selected->x = world[0];
    RouteEditor.selected->z = world[1];
    // Captured again on each call so that the drag carries on while state stays nonzero.
    mfdCaptureMouse(ROUTE_ID_CAPTURE, RouteEditor.selectedIndex, RouteDrag, mfd);
}

void RouteInsert(std::int32_t, std::int32_t, std::int32_t state, HotArea* area, MFD* mfd) {
    Flight* flight = playerFlight();
    if (!editingAllowed(state) || !flight || !area) return;
    const int i = area->id - ROUTE_ID_INSERT;
    // i must lie in 1..count-1 so that the waypoints on both sides exist; any other press only
    // holds the mouse.
    if (flight->waypointCount >= ROUTE_MAX_WAYPOINTS || i < 1 || i >= flight->waypointCount) {
        holdUntilRelease(mfd);
        return;
    }
    // Shifting from the top down moves each waypoint before it is overwritten; the guard above
    // keeps count below ROUTE_MAX_WAYPOINTS before slot count is written.
    for (int k = flight->waypointCount; k > i; --k) flight->waypoints[k] = flight->waypoints[k - 1];
    ++flight->waypointCount;
    if (flight->currentWaypoint >= i) ++flight->currentWaypoint;
    // A copy of the waypoint that follows; a waypoint names no target of its
    // own (the flight's target fields hold it), so the copy takes none.
    Waypoint& added = flight->waypoints[i];
    added.task = TASK_PASS;
    // The midpoint is summed in 64 bits so two large coordinates do not overflow: 100 and 300 give
    // 200.
    added.x = static_cast<std::int32_t>((static_cast<std::int64_t>(flight->waypoints[i - 1].x) + flight->waypoints[i + 1].x) / 2);
    added.z = static_cast<std::int32_t>((static_cast<std::int64_t>(flight->waypoints[i - 1].z) + flight->waypoints[i + 1].z) / 2);
    RouteEditor = {&added, i, 1};
    holdUntilRelease(mfd);
}

void RouteAltitude(std::int32_t, std::int32_t, std::int32_t state, HotArea* area, MFD*) {
    if (!editingAllowed(state) || !RouteEditor.selected || !area) return;
    // Each unit of the button's id adds 0.3048 metres, so the id is the step in feet.
    RouteEditor.selected->altitude += static_cast<float>(area->id * FEET_TO_METRES);
}

void RouteDelete(std::int32_t, std::int32_t, std::int32_t state, HotArea*, MFD*) {
    Flight* flight = playerFlight();
    if (!editingAllowed(state) || !flight || !RouteEditor.selected) return;
    const int index = RouteEditor.selectedIndex;
    const int task = RouteEditor.selected->task;
    // Takeoff, landing and strike waypoints cannot be deleted, and the selection then stays.
    if (task == TASK_TAKEOFF || task == TASK_LAND || isStrikeTask(task)) return;
    // A route keeps at least two waypoints and never loses its current one; when either rule
    // blocks the delete, the selection is still cleared.
    if (flight->waypointCount > 2 && index >= 0 && index < flight->waypointCount && index != flight->currentWaypoint) {
        for (int k = index; k + 1 < flight->waypointCount; ++k) flight->waypoints[k] = flight->waypoints[k + 1];
        --flight->waypointCount;
        if (flight->currentWaypoint > index) --flight->currentWaypoint;
    }
    clearSelection();
}

void RouteOk(std::int32_t, std::int32_t, std::int32_t state, HotArea*, MFD* mfd) {
    // Acts only on a nonzero state and, unlike the edit handlers, in arcade mode too.
    if (!state) return;
    clearSelection();
    holdUntilRelease(mfd);
}
