// The route pages: the player's flight's waypoints drawn over the radar page
// (DrawFlightRoute) and the waypoint editor page (DrawWaypointEditor), with
// which the player drags, inserts and deletes waypoints and sets their
// altitude through the page's hot areas. Both place points through the map
// transform (cockpit/movmap.h). The MFD page layouts call them.
#pragma once

#include <cstdint>

#include "core/fixmath.h"

struct MFD;
struct Waypoint;

// Hot-area ids of the editor: 0-29 a waypoint, 30 + i the insert point of
// the leg ending at waypoint i, and the buttons; the altitude buttons' ids are
// the feet they move the waypoint each frame (negative is up).
constexpr std::int32_t ROUTE_ID_ALT_UP = -9;
constexpr std::int32_t ROUTE_ID_ALT_DOWN = 10;
constexpr std::int32_t ROUTE_ID_DELETE = -4;
constexpr std::int32_t ROUTE_ID_OK = -5;
constexpr std::int32_t ROUTE_ID_DRAGGED = -6;
constexpr std::int32_t ROUTE_ID_CAPTURE = -7;
constexpr std::int32_t ROUTE_ID_INSERT = 30;
constexpr int ROUTE_MAX_WAYPOINTS = 30;

// The editor's selection: the waypoint, its index (-1 none) and whether it
// is being dragged.
struct RouteEditorState {
    Waypoint* selected;
    int selectedIndex;
    std::uint8_t dragging;
};
extern RouteEditorState RouteEditor;

// Take-off "T" and landing "L" discs, a filled triangle for the strike tasks
// (30-49), else a disc (colour 12 while dragged, else 14) with the number
// index + 1.
void DrawWaypointSymbol(std::int32_t x, std::int32_t y, int task, int index);
// The player's flight's legs (colour 254), a disc of radius 40 (colour 23) at
// its current waypoint and every waypoint's symbol; nothing without one.
void DrawFlightRoute(MFD* mfd, std::int32_t centreX, std::int32_t centreZ, Angle rotation, std::int32_t yOffset,
                     std::int32_t scaleNum, std::int32_t scaleDen);
// The route as DrawFlightRoute draws it, with the hot areas of the points,
// the legs' insert points and, with a waypoint selected, its altitude and
// the "+", "-", "DELETE" and "OK" buttons. -1 without a player, else 0.
int DrawWaypointEditor(MFD* mfd, std::int32_t centreX, std::int32_t centreZ, Angle rotation, std::int32_t yOffset,
                       std::int32_t scaleNum, std::int32_t scaleDen);

// The editor's hot-area handlers (state: the mouse button is down). None of
// the editing ones acts in the arcade game.
void RoutePickUp(std::int32_t x, std::int32_t y, std::int32_t state, struct HotArea* area, MFD* mfd);
void RouteDrag(std::int32_t x, std::int32_t y, std::int32_t state, struct HotArea* area, MFD* mfd);
void RouteInsert(std::int32_t x, std::int32_t y, std::int32_t state, struct HotArea* area, MFD* mfd);
void RouteAltitude(std::int32_t x, std::int32_t y, std::int32_t state, struct HotArea* area, MFD* mfd);
void RouteDelete(std::int32_t x, std::int32_t y, std::int32_t state, struct HotArea* area, MFD* mfd);
void RouteOk(std::int32_t x, std::int32_t y, std::int32_t state, struct HotArea* area, MFD* mfd);
