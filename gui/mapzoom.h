// Zoom requests of the campaign map: frame a set of waypoints, the flight
// track marks or a rectangle (map units) by arming the map's zoom-to-box
// glide, which the map's own per-frame work carries out; and showing or hiding
// the campaign map window's three scroll bars. Game thread.
#pragma once

#include <cstdint>

struct MapView;
struct Waypoint;

void ShowMapScrollBars();
void HideMapScrollBars();
// The bounding box of the waypoints' positions (x = x >> 11, y = 400 - (z >> 11)).
void ZoomMapToPoints(const Waypoint* points, std::int16_t count, MapView* view);
// The bounding box of the map's flight track marks.
void ZoomMapToEventMarks(MapView* view);
// Orders the corners, squares the box about its centre, adds a 10-unit margin,
// resets the zoom to its minimum and arms the glide to the box centre and the zoom-in.
void ZoomMapToRect(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, MapView* view);
