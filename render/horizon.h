// The horizon: the level's horizon supershapes by camera height (filled by
// the level colour file, drawn by the view code) and, where none covers the
// camera, the sky and the far ground painted as colour bands: flat rings of
// ground at growing distances, then rings of a sky dome, each a screen
// polygon between two projected horizon lines bent by the view's pitch and
// roll. The ground bands use colours 224-239, the sky 240-253.
#pragma once

#include <cstdint>

#include "core/fixmath.h"
#include "render/viewmatrix.h"  // the view angles (SetViewAngles, ViewAngles)

// One horizon entry of the level: the altitude (stored negated, 8-foot units
// before the camera's shift), the fix-horizon state when it was read (the
// view code turns it with the heading when set) and its supershape instance
// (0: none).
struct HorizonBandRecord {
    std::int32_t altitude;
    std::uint8_t turnsWithHeading;
    std::int16_t shape;
};
constexpr int HORIZON_BANDS = 50;
extern HorizonBandRecord HorizonBand[HORIZON_BANDS];

// Draws the colour bands for the view's pitch and roll as one hardware
// object with the sort key.
void DrawHorizon(Angle pitch, Angle roll, std::int32_t sortKey);
// The pitch-and-roll rotation the sky shape is drawn with (the view code sets
// the view angles itself next: nothing to keep).
void SetSkyMatrix(Angle pitch, Angle roll);
// Moves the ground rings with the aircraft: offset += delta / 4 within
// 0..1374; returns delta / 4.
std::int32_t HorizonScroll(std::int32_t delta);
// The ground rings' offset; the horizon-drawing flag (1 while drawing, 2 after).
extern std::int16_t HorizonGroundOffset;
extern std::uint8_t HorizonDrawing;
// The eye height term of the bands for the camera's height value h.
std::int32_t HorizonEyeTerm(std::int16_t h);
// The camera height value the bands use (the view code sets it each frame).
extern std::int16_t HorizonCameraHeight;
// The polygons the last DrawHorizon drew.
extern int HorizonPolygonsDrawn;
// The unit normal towards the sky on screen that the last DrawHorizon's
// band lines were drawn across (tests).
void HorizonSkyNormal(double* nx, double* ny);
