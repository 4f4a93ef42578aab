// MFD viewports and the primitives every MFD page, HUD program and the
// calibration view draw with: a viewport maps a virtual coordinate system
// (by default 1000 x 1000 with origin (500, 500), y down) onto a pixel
// rectangle through four look-up tables; the primitives convert through the
// current viewport and draw through the engine's 2D services and the current
// DrawTable. Also the drawing pass of one MFD (mfdDraw), of one HUD program
// (mfdDrawHud) and the choice of a zoom target. Game thread only.
#pragma once

#include <cstdint>

#include "cockpit/instman.h"

struct BitmapFont;

// Largest virtual or pixel size of a viewport (its tables hold one 32-bit
// entry per unit); a size outside 1-MFD_VIEWPORT_MAX_SIZE is invalid.
constexpr std::int32_t MFD_VIEWPORT_MAX_SIZE = 16384;
// Hot areas a zoomed SCREEN draw may register.
constexpr int HOT_AREA_POOL = 400;

struct MFDViewport {
    std::int32_t W, H, X0, Y0;  // virtual size and origin
    std::int32_t pw, ph;        // pixel size of the rectangle
    std::int32_t invXLength, invYLength;  // lengths of the inverse tables as allocated
    std::int32_t px, py;        // pixel top-left corner
    std::int32_t* xTable;       // W entries: px + (i * pw) / W
    std::int32_t* yTable;       // H entries: py + (j * ph) / H
    std::int32_t* invXTable;    // invXLength entries: (i * W) / pw - X0
    std::int32_t* invYTable;    // invYLength entries: (j * H) / ph - Y0
    BitmapFont* fonts[MFD_FONT_SLOTS];
    std::int32_t textureSlot;   // MAP: slot - 1, the target when selected unless 0; else 0
};

// ---- viewports ---------------------------------------------------------------------

// A new viewport from the heap; fatal "Unable to alloc vport mem" when it
// cannot be allocated, "InstMan - Invalid size at line %hd" for a size
// outside 1-MFD_VIEWPORT_MAX_SIZE (line: InstManLine).
MFDViewport* mfdCreateViewport(std::int32_t W, std::int32_t H, std::int32_t X0, std::int32_t Y0, std::int32_t pw,
                               std::int32_t ph, std::int32_t px, std::int32_t py, BitmapFont* firstFont,
                               std::int32_t textureSlot);
// New pixel rectangle; the tables are refilled over their allocated lengths.
void mfdMoveViewport(MFDViewport* viewport, std::int32_t pw, std::int32_t ph, std::int32_t px, std::int32_t py);
// Frees the tables and the record (null is ignored).
void mfdFreeViewport(MFDViewport* viewport);
// The first free font slot takes the font: its number, or -1 when all five are used.
int mfdAddFont(BitmapFont* font, MFDViewport* viewport);
// Makes the viewport current (its font slot 0 too, and for a MAP its texture
// slot's pixels the drawing target). Callers push the target before.
void mfdSelectViewport(MFDViewport* viewport);
MFDViewport* mfdGetViewport();
// The MFD of the selected instrumentation of that name (any case), or null.
MFD* mfdFindMFD(const char* name);

// The current viewport's values, copied by mfdSelectViewport, that every
// primitive converts through (a 1 x 1 viewport at the origin until one is
// selected).
struct MfdViewportCache {
    std::int32_t W, H, X0, Y0, pw, ph, invXLength, invYLength, px, py;
    const std::int32_t* xTable;
    const std::int32_t* yTable;
    const std::int32_t* invXTable;
    const std::int32_t* invYTable;
};
extern MfdViewportCache MfdCurrent;

// The formula outside the tables, in 64 bits, saturated to 32 bits.
std::int32_t mfdPixelFormula(std::int64_t index, std::int32_t corner, std::int32_t pixels, std::int32_t units);
std::int32_t mfdCoordinateFormula(std::int64_t offset, std::int32_t units, std::int32_t pixels, std::int32_t origin);

// Conversions through the current viewport: one table look-up inside the
// range, the formula outside.
inline std::int32_t mfdToPixelX(std::int32_t x) {
    const std::int64_t i = static_cast<std::int64_t>(x) + MfdCurrent.X0;
    if (static_cast<std::uint64_t>(i) < static_cast<std::uint64_t>(MfdCurrent.W)) return MfdCurrent.xTable[i];
    return mfdPixelFormula(i, MfdCurrent.px, MfdCurrent.pw, MfdCurrent.W);
}
inline std::int32_t mfdToPixelY(std::int32_t y) {
    const std::int64_t j = static_cast<std::int64_t>(y) + MfdCurrent.Y0;
    if (static_cast<std::uint64_t>(j) < static_cast<std::uint64_t>(MfdCurrent.H)) return MfdCurrent.yTable[j];
    return mfdPixelFormula(j, MfdCurrent.py, MfdCurrent.ph, MfdCurrent.H);
}
inline std::int32_t mfdFromPixelX(std::int32_t pixel) {
    const std::int64_t i = static_cast<std::int64_t>(pixel) - MfdCurrent.px;
    if (static_cast<std::uint64_t>(i) < static_cast<std::uint64_t>(MfdCurrent.invXLength)) return MfdCurrent.invXTable[i];
    return mfdCoordinateFormula(i, MfdCurrent.W, MfdCurrent.pw, MfdCurrent.X0);
}
inline std::int32_t mfdFromPixelY(std::int32_t pixel) {
    const std::int64_t j = static_cast<std::int64_t>(pixel) - MfdCurrent.py;
    if (static_cast<std::uint64_t>(j) < static_cast<std::uint64_t>(MfdCurrent.invYLength)) return MfdCurrent.invYTable[j];
    return mfdCoordinateFormula(j, MfdCurrent.H, MfdCurrent.ph, MfdCurrent.Y0);
}

// The MFD rotation matrix: three rows of three 8-byte cells, 1.15 fixed point
// (0x7FFF is 1.0). The 3D engine's shape-point transform (TransformShapePoint)
// reads its upper-left two by two. The pages turn their symbols by the
// player's heading themselves (PlanToTactical, the moving map), none through
// the shape interpreter, so the matrix stays the identity.
extern std::int64_t MfdMatrix[3][3];

// ---- windows and projection centre (rectangles as x1, x2, y1, y2) ---------------------

void mfdSetClip(std::int32_t x1, std::int32_t x2, std::int32_t y1, std::int32_t y2);      // text window
void mfdSetViewport(std::int32_t x1, std::int32_t x2, std::int32_t y1, std::int32_t y2);  // graphics clip window
void mfdSetProjectionCentre(std::int32_t x, std::int32_t y, std::int32_t x2, std::int32_t y2);

// ---- drawing (colours are palette indices) -----------------------------------------------

// Clipped to the graphics clip window, line fog off.
void mfdDrawLine(int colour, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
// Patterned (the low byte of the style word) and clipped, line fog off.
void mfdDrawStyledLine(int colour, std::uint16_t style, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                       std::int32_t y2);
// Top, bottom, left, right: clipped lines.
void mfdDrawBox(int colour, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
// The same four lines through the DrawTable's line slot, cut to the drawing target.
void mfdDrawBoxFast(int colour, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
void mfdFillBox(int colour, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
// Corners in either order. Nothing when wholly outside the viewport's range, else clamped into it and filled.
void mfdFillRect(int colour, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
void mfdPlot(int colour, std::int32_t x, std::int32_t y);
// 16-bit lists: colour, n, n points (x, y). n outside 1-16 draws nothing.
void mfdFillPolygon(const std::int16_t* list);
// n, n texture points (u, v), n points (x, y). n outside 1-16 draws nothing.
void mfdTexturedPolygon(const std::int16_t* list);
void mfdTexturedPolygonDirect(const std::int16_t* list);
void mfdSetTextPos(std::int32_t x, std::int32_t y);
// Text in the current font at an MFD point, or ending at it; nothing without a font.
void mfdPrintAt(std::int32_t x, std::int32_t y, const char* text);
void mfdPrintRightAligned(std::int32_t x, std::int32_t y, const char* text);

// Projects the world point (whole 8-foot units) into MFD coordinates of the
// current viewport, written to point[0], point[1]: false behind the camera or
// when the MFD x is negative.
bool mfdProjectPoint(std::int16_t* point, std::int32_t x, std::int32_t y, std::int32_t z);
// The same with coordinates in 1/65536 of the 8-foot unit.
bool mfdProjectPointLong(std::int16_t* point, std::int32_t x, std::int32_t y, std::int32_t z);

// ---- drawing passes -----------------------------------------------------------------------

// index >= 0: the MFD zoomed on its SCREEN index; below 0: its MAP texture.
// A name is looked up and overrides the record; with neither, every MFD's
// MAP page is drawn and the held push button released.
void mfdDraw(int index, const char* name, MFD* mfd);
// HUD program index of the selected instrumentation, in its viewport.
void mfdDrawHud(int index, int ticks);
// Copies SCREEN index's ZOOMSPEC record to the cockpit zoom's target: 1, or 0 when
// the MFD has none there.
int mfdSelectZoomSpec(int index, const char* name, MFD* mfd);
void mfdDrawBackdrop(MFDBackdrop* backdrop, MFDViewport* viewport, MFD* mfd);
void mfdEnableHotAreas(int flag);
void mfdEnableBackdrop(int flag);
extern std::int32_t mfdHotAreaFlag;
extern std::int32_t mfdBackdropFlag;
