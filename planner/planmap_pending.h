// PENDING: the mission planner's screens are not built (mission model and
// modes, target area, route editor and height profile, map borders, the
// intelligence overlays and the map object symbols): the planner map's
// overlay draws nothing over the picture and a click on the map does nothing.
#pragma once

#include <cstdint>

struct BitmapRegion;
struct MapView;

// The planner map's overlays: borders, intelligence overlays, targets, routes.
void DrawPlannerMapOverlays(BitmapRegion* region, MapView* view);
// A mouse event (DM_LBUTTONDOWN, DM_RBUTTONDOWN, DM_LBUTTONUP) at a map point,
// by planner mode: the target area point, the route editor's waypoints.
void PlannerMapClick(std::uint8_t kind, std::int16_t mapX, std::int16_t mapY);
