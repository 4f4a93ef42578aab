// PENDING: engine services that Init3D and the shape interpreter call and
// whose Parts are not built yet, each with the least its callers need:
// - SetTextWindow (text window and sprite blits): keeps the window only;
// - fogShapeInitialise (fog and cloud volumes): does nothing;
// - BuildDitherSeeds (fill-style spans): takes nothing from the generator yet;
// - IsSphereOutside (view clipping): tests only the coordinate range and the
//   eye plane, not the five view planes.
#pragma once

#include <cstdint>

struct TextWindowRecord {
    std::int32_t left, right, top, bottom;  // inclusive pixels
};
extern TextWindowRecord TextWindow;
void SetTextWindow(std::int32_t x0, std::int32_t x1, std::int32_t y0, std::int32_t y1);

void fogShapeInitialise();

void BuildDitherSeeds();

// 1 when a sphere of the radius at the camera-space point (17.15) lies wholly
// outside the view volume, else 0.
int IsSphereOutside(std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t radius);
