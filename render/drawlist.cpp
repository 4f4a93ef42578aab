/*
 * Collects the frame's draw items and draws them, and keeps the projection scales, the view
 * rectangle, the horizon projection, the 2D lines and pixels and the reset of all this state. The
 * caller fills the record at DrawListCurrent and then passes its key to AddDrawItem; DrawListIndex
 * maps positions to records. Once 3000 items are held the list is kept in draw-key order, and each
 * further item overwrites the record at the last position, the largest draw key. FlushDrawList
 * sorts by the callers' keys and runs each item's kind routine from the highest key down;
 * ClearDrawList empties the list for the next frame.
 */
#include "render/drawlist.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "cockpit/mfdview.h"
#include "core/memory.h"
#include "hwacl/hwacl.h"
#include "render/coltab.h"
#include "render/logbase.h"
#include "render/services.h"
#include "render/viewclip.h"
#include "sim/terrain.h"

DrawItem DrawListItems[DRAW_LIST_CAPACITY];
std::int16_t DrawListKeys[DRAW_LIST_CAPACITY];
std::uint16_t DrawListIndex[DRAW_LIST_CAPACITY];
std::int32_t DrawListCount = 0;
DrawItem* DrawListCurrent = DrawListItems;
std::uint8_t DrawListQueueUnshaded = 0;
// Indexed by record, not by position: the queue flag as it stood when that record was added.
std::uint8_t DrawListUnshaded[DRAW_LIST_CAPACITY] = {};
std::int32_t PolygonsDrawn = 0;
std::int32_t DrawListFirstItem = 0;
std::uint8_t DrawingLitKind = 0;
std::uint8_t DrawingPoolKind = 0;
DrawCallbackFn DrawCallbacks[DRAW_CALLBACK_SLOTS] = {};
DrawKindFn DrawListKindRoutines[DRAW_KIND_COUNT] = {};
HorizonPairRecord HorizonPair = {};
std::int32_t HorizonCopyFlag = 0;

std::int32_t ProjectionScaleX = 256;
std::int32_t ProjectionScaleY = 256;
std::int32_t ProjectionScaleMax = 256;
ViewRectRecord ViewRect = {};
std::uint8_t TerrainDrawMode = 0;
std::int16_t HorizonTerms[6] = {};
PatternedLineRecord GlobalLine = {};

namespace {

// Scratch of the sorts: the draw keys of a re-sort and the scatter arrays.
std::int16_t drawKeys[DRAW_LIST_CAPACITY];
// Scatter space of the radix sorts, the same size as the list.
std::int16_t scratchKeys[DRAW_LIST_CAPACITY];
std::int16_t scratchKeyPayload[DRAW_LIST_CAPACITY];
std::uint16_t scratchIndex[DRAW_LIST_CAPACITY];
// Set while drawKeys holds, in ascending order, the draw keys of positions
// 0..2998 as the last re-sort of the full list left them; cleared by
// anything that reorders the positions or empties the list.
bool drawKeysSorted = false;

// The next item of a full list: the record at the last position has been
// refilled and the other positions are still in draw-key order. A stable
// sort of that list puts the last position's entry behind every entry whose
// draw key is not larger and moves those after it up by one, which is what
// a search and one move of each array give, without sorting 3000 keys for
// every item past the 3000th.
void addToSortedFullList(std::int16_t key) {
    constexpr std::size_t last = DRAW_LIST_CAPACITY - 1;
    const std::uint16_t item = DrawListIndex[last];
    const std::int16_t drawKey = ComputeDrawKey(DrawListItems[item]);
    // Upper bound puts the new entry after any equal draw keys, as a stable sort would: with keys
    // 3, 7, 9 at positions 0-2 a new 7 lands at 2 and 9 onward move up one.
    const std::size_t at = static_cast<std::size_t>(std::upper_bound(drawKeys, drawKeys + last, drawKey) - drawKeys);
    const std::size_t moved = last - at;
    // The last element shifted lands in the final slot, overwriting the entry of the record that
    // was just refilled.
    std::memmove(drawKeys + at + 1, drawKeys + at, moved * sizeof drawKeys[0]);
    std::memmove(DrawListKeys + at + 1, DrawListKeys + at, moved * sizeof DrawListKeys[0]);
    std::memmove(DrawListIndex + at + 1, DrawListIndex + at, moved * sizeof DrawListIndex[0]);
    drawKeys[at] = drawKey;
    DrawListKeys[at] = key;
    DrawListIndex[at] = item;
}

// Null leaves TransformShapePoint computing a point and passing it nowhere.
void (*shapePointCallback)(std::int32_t, std::int32_t) = nullptr;

void drawCallbackItem(DrawItem& item) {
    // The slot comes from the scale byte read unsigned, so -1 selects slot 255; an empty slot
    // draws nothing.
    DrawCallbackFn callback = DrawCallbacks[static_cast<std::uint8_t>(item.scale)];
    if (!callback) return;
    // Pitch forms the high half and heading the low half: pitch 1, heading 2 gives 0x00010002.
    std::int32_t fourth = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint16_t>(item.pitch)) << 16 |
                                                    static_cast<std::uint16_t>(item.heading));
    callback(item.instance, item.x, item.y, fourth, item.variables);
}

void drawItem(std::uint16_t index) {
    DrawItem& item = DrawListItems[index];
    // The table index is the kind code / 4; indexes past 21 are skipped before any object bracket
    // starts.
    int kind = item.kind >> 2;
    if (kind >= DRAW_KIND_COUNT) return;
    DrawKindFn routine = kind == DRAW_KIND_CALLBACK ? drawCallbackItem : DrawListKindRoutines[kind];
    hwaclStartObject();
    // An unshaded record zeroes the ramp for this item only; the ramp comes back when noFade is
    // destroyed at the end of the function.
    std::optional<DepthFadeSuspended> noFade;
    if (DrawListUnshaded[index]) noFade.emplace();
    // Kinds 13-15 raise DrawingLitKind and kind 16 DrawingPoolKind just for their draw; a null
    // routine still gets the object bracket.
    if (kind >= 13 && kind <= 15) {
        DrawingLitKind = 1;
        if (routine) routine(item);
        DrawingLitKind = 0;
    } else if (kind == 16) {
        DrawingPoolKind = 1;
        if (routine) routine(item);
        DrawingPoolKind = 0;
    } else if (routine) {
        routine(item);
    }
    hwaclEndObject();
}

// Angles of 65536 steps map to 8192 table entries; the cosine is read 2048 entries, a quarter
// turn, further on.
std::int32_t sine32(std::uint16_t angle) { return SineTable32[angle >> 3]; }
std::int32_t cosine32(std::uint16_t angle) { return SineTable32[(angle >> 3) + 2048]; }

std::int32_t shiftScale(std::int32_t scale, int n) {
    // Left shifts go through unsigned to avoid signed overflow; counts are masked to 0-31. 256
    // with n = 1 gives 512, with n = -2 gives 64.
    if (n >= 0) return static_cast<std::int32_t>(static_cast<std::uint32_t>(scale) << (n & 31));
    return scale >> ((-n) & 31);
}

std::int32_t projectHorizon(std::int64_t along, std::int32_t scale, std::int64_t depth, std::int16_t centre) {
    // The product is taken in 128 bits, then clamped to ±16000 pixels before the centre is added.
    __int128 value = static_cast<__int128>(along) * (ProjectionScaleTable(scale) >> 8) / depth;
    if (value > 16000) value = 16000;
    if (value < -16000) value = -16000;
    return static_cast<std::int32_t>(value) + centre;
}

// Writes one pixel of the target; points outside it are dropped so that an
// unclipped caller's stray point never lands outside the buffer.
inline void putPixel(int colour, int x, int y) {
    // The row check keeps rowTable reads inside its table even when the target claims more rows.
    if (x < 0 || y < 0 || x >= Logbase.width || y >= Logbase.height || y >= LOGBASE_MAX_ROWS || !Logbase.buffer)
        return;
    Logbase.buffer[Logbase.rowTable[y] + x] = static_cast<std::uint8_t>(colour);
}

// Both endpoints are plotted and the error term steps x, y or both: (0, 0) to (3, 1) plots (0, 0),
// (1, 0), (2, 1), (3, 1).
void bresenham(int colour, int x0, int y0, int x1, int y1) {
    int dx = x1 > x0 ? x1 - x0 : x0 - x1;
    int dy = y1 > y0 ? y1 - y0 : y0 - y1;
    int sx = x0 < x1 ? 1 : -1;
    int sy = y0 < y1 ? 1 : -1;
    int error = dx - dy;
    for (;;) {
        putPixel(colour, x0, y0);
        if (x0 == x1 && y0 == y1) break;
        int twice = 2 * error;
        if (twice > -dy) {
            error -= dy;
            x0 += sx;
        }
        if (twice < dx) {
            error += dx;
            y0 += sy;
        }
    }
}

}  // namespace

// ---- draw list ----------------------------------------------------------------

void ClearDrawList() {
    // Unlike ResetDrawList, the callbacks, the queue flag and the projection state stay.
    DrawListCount = 0;
    drawKeysSorted = false;
    PolygonsDrawn = 0;
    DrawListCurrent = DrawListItems;
    // With the copy flag set the pending horizon pair becomes current before it is saved as the
    // previous one.
    if (HorizonCopyFlag) {
        HorizonPair.current[0] = HorizonPair.next[0];
        HorizonPair.current[1] = HorizonPair.next[1];
    }
    HorizonPair.previous[0] = HorizonPair.current[0];
    HorizonPair.previous[1] = HorizonPair.current[1];
}

void AddDrawItem(std::int16_t key) {
    // The flag belongs to the record the caller just filled at DrawListCurrent, so it is stored
    // before DrawListCurrent moves.
    DrawListUnshaded[DrawListCurrent - DrawListItems] = DrawListQueueUnshaded;
    std::int32_t n = DrawListCount;
    if (n < DRAW_LIST_CAPACITY) {
        DrawListCount = n + 1;
        ++DrawListCurrent;
        DrawListIndex[n] = static_cast<std::uint16_t>(n);
        DrawListKeys[n] = key;
        // Only the 3000th item falls through, to the first full sort.
        if (n < DRAW_LIST_CAPACITY - 1) return;
    } else if (drawKeysSorted) {
        addToSortedFullList(key);
        DrawListCurrent = &DrawListItems[DrawListIndex[DRAW_LIST_CAPACITY - 1]];
        return;
    } else {
        // Full but not in draw-key order, as after a flush: the refilled last position gets its
        // key and the whole list is sorted again.
        DrawListKeys[DRAW_LIST_CAPACITY - 1] = key;
    }
    // Full: keep the list sorted by draw key so that the next item replaces
    // the one drawn first (the farthest, less its size).
    ComputeDrawKeys(drawKeys);
    RadixSortByKey2(drawKeys, DrawListKeys, DrawListIndex, scratchKeys, scratchKeyPayload, scratchIndex,
                    DRAW_LIST_CAPACITY);
    drawKeysSorted = true;
    // The next item overwrites the record now at the last position, the largest draw key.
    DrawListCurrent = &DrawListItems[DrawListIndex[DRAW_LIST_CAPACITY - 1]];
}

void FlushDrawList() {
    std::int32_t count = DrawListCount;
    if (count <= 0) return;
    // Sorted by the callers' keys, which reorders the positions, so the draw-key order no longer
    // holds.
    RadixSortByKey(DrawListKeys, DrawListIndex, scratchKeys, scratchIndex, static_cast<std::uint16_t>(count));
    drawKeysSorted = false;
    // A 2 left here makes the first drawn item see 0 for this flush only; otherwise the first item
    // sees 1 and every later one 0. The list itself is not emptied.
    DrawListFirstItem = DrawListFirstItem == 2 ? 0 : 1;
    for (std::int32_t position = count - 1; position >= 0; --position) {
        drawItem(DrawListIndex[position]);
        DrawListFirstItem = 0;
    }
}

// ---- projection scales --------------------------------------------------------

void SetProjectionScale(std::int32_t x, std::int32_t y) {
    ProjectionScaleX = x;
    ProjectionScaleY = y;
    // ProjectionScaleMax follows the larger of the two: 256 and 320 give 320.
    ProjectionScaleMax = x > y ? x : y;
}

void ResetProjectionScale() {
    // Already at 256 on both axes: the clip planes are not rebuilt.
    if (ProjectionScaleX == 256 && ProjectionScaleY == 256) return;
    SetProjectionScaleAndPlanes(256, 256);
}

void ShiftProjectionScale(int n, int m) {
    SetProjectionScaleAndPlanes(shiftScale(ProjectionScaleX, n), shiftScale(ProjectionScaleY, m));
}

void SetProjectionScaleAndPlanes(std::int32_t x, std::int32_t y) {
    SetProjectionScale(x, y);
    RebuildClipPlanes();
}

void SetViewRect(std::int16_t x0, std::int16_t x1, std::int16_t y0, std::int16_t y1, std::int16_t centreY) {
    // The centre is the 16-bit mean: x0 = 0, x1 = 319 gives 159; rows are inclusive, so y0 = 0, y1
    // = 199 gives 200.
    ViewRect.centreX = static_cast<std::int16_t>(static_cast<std::int16_t>(x0 + x1) >> 1);
    ViewRect.firstRow = y0;
    ViewRect.lastRow = y1;
    ViewRect.rowCount = static_cast<std::int16_t>(y1 - y0 + 1);
    ViewRect.centreY = centreY;
}

void SetHorizonProjection(std::uint16_t a, std::uint16_t c) {
    std::uint16_t sum = static_cast<std::uint16_t>(a + c);
    std::uint16_t difference = static_cast<std::uint16_t>(a - c);
    HorizonTerms[0] = static_cast<std::int16_t>(-(sine32(a) >> 9));
    HorizonTerms[1] = static_cast<std::int16_t>(cosine32(a) >> 9);
    // By the sum and difference formulas, terms 2-5 are 2 cos a sin c, 2 sin a sin c, 2 cos a cos
    // c and 2 sin a cos c at >> 10, the same scale as terms 0 and 1 at >> 9.
    HorizonTerms[2] = static_cast<std::int16_t>((sine32(sum) >> 10) - (sine32(difference) >> 10));
    HorizonTerms[3] = static_cast<std::int16_t>((cosine32(difference) >> 10) - (cosine32(sum) >> 10));
    HorizonTerms[4] = static_cast<std::int16_t>((cosine32(sum) >> 10) + (cosine32(difference) >> 10));
    HorizonTerms[5] = static_cast<std::int16_t>((sine32(sum) >> 10) + (sine32(difference) >> 10));
}

void ProjectHorizonPoint(std::int16_t out[2], std::int32_t a, std::int32_t b) {
    std::int64_t depth = static_cast<std::int64_t>(a) * HorizonTerms[0] + static_cast<std::int64_t>(b) * HorizonTerms[1];
    // The floor keeps points at or behind the eye from dividing by zero or flipping sign; they
    // project far out and are clamped to ±16000.
    if (depth < 0x200000) depth = 0x200000;
    std::int64_t alongX = static_cast<std::int64_t>(a) * HorizonTerms[2] + static_cast<std::int64_t>(b) * HorizonTerms[3];
    std::int64_t alongY = static_cast<std::int64_t>(a) * HorizonTerms[4] + static_cast<std::int64_t>(b) * HorizonTerms[5];
    out[0] = static_cast<std::int16_t>(projectHorizon(alongX, ProjectionScaleX, depth, ViewRect.centreX));
    out[1] = static_cast<std::int16_t>(projectHorizon(alongY, ProjectionScaleY, depth, ViewRect.centreY));
}

// ---- lines and pixels ---------------------------------------------------------

void DrawClippedLine() {
    LineRecord& line = GlobalLine.line;
    // The line is clipped in place and handed to the draw table only if some part is left.
    if (ClipLine2D(line.x0, line.y0, line.x1, line.y1)) CurrentDrawTable->globalLine();
}

void DrawLineRecord(const LineRecord& record) {
    // Unclipped: only the colour's low byte is used, and putPixel drops the points outside the
    // target.
    bresenham(record.colour & 0xFF, record.x0, record.y0, record.x1, record.y1);
}

void DrawGlobalLine() { DrawLineRecord(GlobalLine.line); }

void PlotPixel(int colour, int x, int y) { putPixel(colour, x, y); }

void PlotPixelClipped(int colour, int x, int y) {
    // The clip window edges are inclusive; the target bounds are checked after them.
    if (x < ClipWindow.left || x > ClipWindow.right || y < ClipWindow.top || y > ClipWindow.bottom) return;
    putPixel(colour, x, y);
}

void PlotPoint(int colour, int x, int y) { putPixel(colour, x, y); }

void PlotPoint2x2(int colour, int x, int y) {
    putPixel(colour, x, y);
    putPixel(colour, x + 1, y);
    putPixel(colour, x, y + 1);
    putPixel(colour, x + 1, y + 1);
}

// ---- shape-point transform and the sea crossing --------------------------------

void SetShapePointTransform(void (*callback)(std::int32_t x, std::int32_t y)) {
    shapePointCallback = callback;
    // Also makes TransformShapePoint the shadow-plane routine that shadow draws call with the
    // item's x and z.
    ShadowPlaneRoutine = TransformShapePoint;
}

void TransformShapePoint(std::int32_t x, std::int32_t y) {
    // 16.16 in, the integer part taken by an arithmetic shift; the 2 x 2 of MfdMatrix is 1.15: a
    // row of 32768, 0 turns x = 0x30000 into 3.
    std::int64_t xi = x >> 16;
    std::int64_t yi = y >> 16;
    auto turned = [](std::int64_t m0, std::int64_t m1, std::int64_t a, std::int64_t b) {
        return static_cast<std::int32_t>((m0 * a + m1 * b) >> 15);
    };
    std::int32_t tx = turned(MfdMatrix[0][0], MfdMatrix[0][1], xi, yi);
    std::int32_t ty = turned(MfdMatrix[1][0], MfdMatrix[1][1], xi, yi);
    if (shapePointCallback) shapePointCallback(tx, ty);
}

void SegmentLevelCrossing(std::int32_t* outX, std::int32_t* outZ) {
    const SegmentRecord& s = CurrentSegment;
    *outX = s.startX;
    *outZ = s.startZ;
    // A segment with equal end heights has no crossing: the start is returned.
    if (s.endY == s.startY) return;
    auto wrapDifference = [](std::int32_t a, std::int32_t b) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
    };
    std::int64_t height = wrapDifference(s.endY, s.startY);
    auto cross = [&](std::int32_t start, std::int32_t end) {
        // The level-0 crossing is start - startY x (end - start) / (endY - startY), with 32-bit
        // wrapped differences: start (0, Y 100) to end (200, Y -100) gives 0 - (-100) = 100.
        std::int64_t moved = static_cast<std::int64_t>(s.startY) * wrapDifference(end, start) / height;
        return wrapDifference(start, static_cast<std::int32_t>(static_cast<std::uint32_t>(moved)));
    };
    *outX = cross(s.startX, s.endX);
    *outZ = cross(s.startZ, s.endZ);
}

// The full start state, callbacks and queue flag included; the scales are set directly, without
// rebuilding the clip planes.
void ResetDrawList() {
    DrawListCount = 0;
    drawKeysSorted = false;
    DrawListCurrent = DrawListItems;
    DrawListQueueUnshaded = 0;
    PolygonsDrawn = 0;
    DrawListFirstItem = 0;
    DrawingLitKind = DrawingPoolKind = 0;
    for (DrawCallbackFn& callback : DrawCallbacks) callback = nullptr;
    HorizonPair = {};
    TerrainDrawMode = 0;
    HorizonCopyFlag = 0;
    ProjectionScaleX = ProjectionScaleY = ProjectionScaleMax = 256;
    ViewRect = {};
    for (std::int16_t& term : HorizonTerms) term = 0;
    GlobalLine = {};
    shapePointCallback = nullptr;
}
