// The per-frame 3D draw list (objects collected with a depth key and drawn
// back to front), the projection scales with the view rectangle and the
// horizon projection, the clipped line through the global line record, the
// software set's line and pixel slots, the MFD shape-point transform and the
// sea crossing of the line-of-sight segment. Game thread.
#pragma once

#include <cstdint>

#include "hwacl/tables.h"
#include "render/shapeint.h"

// ---- draw list ----------------------------------------------------------------

constexpr int DRAW_LIST_CAPACITY = 3000;
constexpr int DRAW_CALLBACK_SLOTS = 256;  // callback numbers are bytes
constexpr std::uint8_t DRAW_KIND_CALLBACK = 17;

extern DrawItem DrawListItems[DRAW_LIST_CAPACITY];
// Key of each item in the order of adding (then of the last re-sort).
extern std::int16_t DrawListKeys[DRAW_LIST_CAPACITY];
// Item numbers, sorted by key before drawing.
extern std::uint16_t DrawListIndex[DRAW_LIST_CAPACITY];
extern std::int32_t DrawListCount;
// The record the caller fills before AddDrawItem.
extern DrawItem* DrawListCurrent;
// Polygons the polygon pipeline drew this frame; cleared with the list.
extern std::int32_t PolygonsDrawn;
// 1 while the first item of a flush is drawn (the horizon may have set 2
// before the flush to suppress it), 0 otherwise; read by the lighting control.
extern std::int32_t DrawListFirstItem;
// Set while items of kinds 13-15 / kind 16 are drawn.
extern std::uint8_t DrawingLitKind;
extern std::uint8_t DrawingPoolKind;

// Kind-17 callbacks by callback number; null (the -1 of an unregistered
// entry) skips the item. Called with the fifth argument, the first, the
// second, the fourth (high half above low half) and the third.
using DrawCallbackFn = void (*)(std::int32_t fifth, std::int32_t first, std::int32_t second, std::int32_t fourth,
                                std::intptr_t third);
extern DrawCallbackFn DrawCallbacks[DRAW_CALLBACK_SLOTS];

// The kind table: kinds 0-21 (kind code / 4), the routine that draws an item
// of the kind; null skips it. The shape renderer's set-up fills it with the
// draw entries (render/drawentry.h) and kind 6 (flat shapes); kind 17 (the
// callback item) is the list's own and never read from here.
constexpr int DRAW_KIND_COUNT = 22;
using DrawKindFn = void (*)(DrawItem& item);
extern DrawKindFn DrawListKindRoutines[DRAW_KIND_COUNT];

// The horizon's pair of 16-bit values carried from frame to frame.
struct HorizonPairRecord {
    std::int16_t next[2];
    std::int16_t current[2];
    std::int16_t previous[2];
};
extern HorizonPairRecord HorizonPair;
// While set, ClearDrawList takes the horizon's next-frame pair first. Nothing
// sets it.
extern std::int32_t HorizonCopyFlag;

// While 1, items added are marked to be drawn without the distance shading
// (every depth takes colour row 0): the heavenly body sets it around its
// draw, so that the sun and moon keep their colours however far away they
// sit. The mark of item i is DrawListUnshaded[i].
extern std::uint8_t DrawListQueueUnshaded;
extern std::uint8_t DrawListUnshaded[DRAW_LIST_CAPACITY];

// Empties the list for a new frame.
void ClearDrawList();
// Adds the filled current record with its key. From the 3000th item on, the
// list is re-sorted by draw key at once and the current record becomes the
// item with the largest draw key, which the next item overwrites.
void AddDrawItem(std::int16_t key);
// Sorts by key and draws every item, largest key first, by its kind; a
// marked item with the depth fade suspended (every depth row 0).
void FlushDrawList();

// ---- projection scales and the view rectangle -------------------------------

// The terrain drawing mode: 0 for the main view; the cockpit's target view
// sets 2 around its terrain pass and puts the previous value back. The
// terrain passes draw alike in every mode.
extern std::uint8_t TerrainDrawMode;

extern std::int32_t ProjectionScaleX;    // 256 at start
extern std::int32_t ProjectionScaleY;
extern std::int32_t ProjectionScaleMax;  // the larger of the two
struct ViewRectRecord {
    std::int16_t centreX, centreY;
    std::int16_t firstRow, lastRow, rowCount;
};
extern ViewRectRecord ViewRect;

void SetProjectionScale(std::int32_t x, std::int32_t y);
// Back to 256 and 256 with the planes rebuilt; nothing when already there.
void ResetProjectionScale();
// Each scale shifted left by its count (right for a negative one); rebuilds.
void ShiftProjectionScale(int n, int m);
void SetProjectionScaleAndPlanes(std::int32_t x, std::int32_t y);
void SetViewRect(std::int16_t x0, std::int16_t x1, std::int16_t y0, std::int16_t y1, std::int16_t centreY);
// The horizon projection's entry for a projection scale (x 256): a horizon
// point at level attitude then lands where ProjectShapeVertices puts the same
// camera point.
inline std::int64_t ProjectionScaleTable(std::int32_t scale) { return static_cast<std::int64_t>(scale) * 256; }

// The six 16-bit horizon terms: depth pair m1 m2, x pair m3 m4, y pair m5 m6.
extern std::int16_t HorizonTerms[6];
// Terms for angles a and c (binary angles).
void SetHorizonProjection(std::uint16_t a, std::uint16_t c);
// Screen point (x, y) of the horizon point (a, b): out[0] = x, out[1] = y.
void ProjectHorizonPoint(std::int16_t out[2], std::int32_t a, std::int32_t b);

// ---- lines and pixels ---------------------------------------------------------

// The global line record (pattern word in front) that slots 27-29 read.
extern PatternedLineRecord GlobalLine;
// Clips GlobalLine to the view clip window in place and draws what is left
// with slot 29.
void DrawClippedLine();
// Slots 28 and 29 of the software set: Bresenham lines, both ends, into the
// target. Points outside the target are not written.
void DrawLineRecord(const LineRecord& record);
void DrawGlobalLine();
// Slots 31-34. PlotPixelClipped writes only inside the view clip window.
void PlotPixel(int colour, int x, int y);
void PlotPixelClipped(int colour, int x, int y);
void PlotPoint(int colour, int x, int y);
void PlotPoint2x2(int colour, int x, int y);

// ---- shape-point transform and the sea crossing --------------------------------

// Stores the callback and makes TransformShapePoint the shadow plane routine.
void SetShapePointTransform(void (*callback)(std::int32_t x, std::int32_t y));
// Turns the whole parts of two 16.16 values by the MFD matrix and calls the callback.
void TransformShapePoint(std::int32_t x, std::int32_t y);
// Where the current segment's height (y) crosses 0, horizontally: the start
// point when the height does not change.
void SegmentLevelCrossing(std::int32_t* outX, std::int32_t* outZ);

// Empty list, no callbacks, scales 256, view rectangle and horizon cleared (tests).
void ResetDrawList();
