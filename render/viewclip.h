// The view clip window and the projection centre: the rectangle of the
// drawing target that 3D and most 2D drawing may write (inclusive on all four
// sides) and the screen point the perspective projection is centred on.
#pragma once

#include <cstdint>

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
