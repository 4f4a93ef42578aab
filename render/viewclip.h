// The view clip window and the projection centre: the rectangle of the
// drawing target that 3D and most 2D drawing may write (inclusive on all four
// sides) and the screen point the perspective projection is centred on. The
// five planes of the view volume built from them, and the clippers of
// camera-space polygons and lines and the sphere test against those planes.
// Game thread only; scratch vertices are reset per clipped primitive.
#pragma once

#include <cstdint>

#include "render/shapeint.h"

struct RasterPolygon;

struct ClipWindowRecord {
    std::int32_t left, right, top, bottom;  // inclusive pixels; the 2D clippers use their low 16 bits
    // The same edges in 16.16, a quarter pixel inside.
    std::int32_t fixedLeft, fixedRight, fixedTop, fixedBottom;
    std::int32_t targetWidth, targetHeight;  // the drawing target's size when the window was set
};
extern ClipWindowRecord ClipWindow;

struct ProjectionCentreRecord {
    std::int32_t x, y;            // pixels
    std::int32_t fixedX, fixedY;  // 16.16 with half a pixel added; ProjectShapeVertices adds them
};
extern ProjectionCentreRecord ProjectionCentre;

// Stores the window (x0..x1, y0..y1) and the target's size, then rebuilds the planes.
void SetClipWindow(std::int32_t x0, std::int32_t x1, std::int32_t y0, std::int32_t y1);
// Stores the centre; does not rebuild the planes (callers set the window after).
void SetProjectionCentre(std::int32_t x, std::int32_t y);
// Rebuilds the view planes from the window, the centre and the projection scales.
void RebuildClipPlanes();
// Window 0..319 x 0..199, centre (159, 99): the state at start.
void ResetViewClip();

// ---- view planes --------------------------------------------------------------

// a x + b y + c z + d = 0 with (a, b, c) of unit length, positive on the
// visible side; the evaluator is chosen by which terms are exactly zero.
enum class PlaneEvaluator : std::uint8_t { General, YZ, XZ, Z };
struct ClipPlane {
    double a, b, c, d;
    PlaneEvaluator evaluate;
    double lastDistance;  // of the last evaluation
};
struct ClipPlaneEntry {
    std::int32_t bit;  // the polygons' and lines' outcode bit
    ClipPlane plane;
};
// Near (0x100), bottom (0x80), left (0x10), right (0x20), top (0x40): the
// clipping order.
constexpr int CLIP_PLANES = 5;
extern ClipPlaneEntry ClipPlanes[CLIP_PLANES];
constexpr int CLIP_NEAR = 0, CLIP_BOTTOM = 1, CLIP_LEFT = 2, CLIP_RIGHT = 3, CLIP_TOP = 4;

// Evaluates the point, keeps the distance in lastDistance, true when outside
// (distance below zero; a point on the plane is inside).
bool ClipPlaneOutside(ClipPlane& plane, double x, double y, double z);

struct PlanePoint {
    double x, y, z;
};
// The plane through three points: normal (p2 - p1) x (p3 - p2), unit length.
void ClipPlaneFromPoints(ClipPlane& plane, PlanePoint p1, PlanePoint p2, PlanePoint p3);
// The plane through the eye and the screen edge s1 -> s2 (pixels): visible on
// the right of the edge walking from s1 to s2 with y down.
struct ScreenPoint {
    double x, y;
};
void ClipPlaneFromScreenEdge(ClipPlane& plane, ScreenPoint s1, ScreenPoint s2);

// Clips the polygon's list against every plane whose bit is set in its flags
// (clearing the bits), stopping below 3 vertices; a crossing clears its
// projected bit (RP_PROJECTED). The list may become the clipper's own. A
// polygon whose clipped list would pass the list capacity is left with 0
// vertices. A zero denominator at an intersection is the clipping fatal.
// With `intensities` (the hardware pool's clip) a new vertex also takes the
// interpolated localX (the vertex intensity 0-255) and its edge start's localY.
RasterPolygon& ClipPolygon(RasterPolygon& polygon, bool intensities = false);
// Clips the segment a-b against the planes of `outcode`: 0 when wholly
// outside, else 1 with the clipped ends replacing a and b.
int ClipLine(std::uint32_t outcode, ShapeVertex*& a, ShapeVertex*& b);

// 1 when a coordinate lies outside +-0x40000000 or the point lies more than
// radius (units of 65536) behind any plane, else 0. Leaves the smallest
// (distance - radius) over the planes, from 32000, in SphereClipMargin.
int IsSphereOutside(std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t radius);
extern std::int32_t SphereClipMargin;
