/*
 * Software versions of the draw table's routines on the 8-bit Logbase target, with
 * InstallSoftwareSet to fill a DrawTable and FrameTable with them. Rectangles and circles are
 * clipped to the target or the view clip window, and patterned lines draw through PlotPixel.
 * Circles pass each row to a span routine picked from FillStyleTable, using the shared SpanLeft
 * and SpanRight records. Polygon outlines go edge by edge through the installed table's globalLine
 * using GlobalLine. Showing a frame cycles one buffer index over two or three buffers through the
 * present and reset handlers.
 */
#include "render/swdraw.h"

#include <cstring>
#include <initializer_list>

#include "core/fatal.h"
#include "render/drawlist.h"
#include "render/logbase.h"
#include "render/polypipe.h"
#include "render/shapeint.h"
#include "render/spans.h"
#include "render/swglyph.h"
#include "render/swscan.h"
#include "render/swtext.h"
#include "render/viewclip.h"

// Three colour bytes packed as first << 16 | second << 8 | third, so (1, 2, 3) gives 0x010203; 0
// is the cleared state.
std::uint32_t ShapeColourCell = 0;

namespace {

// The current buffer. The double and triple paths share it, and only showFrame advances it.
int bufferIndex = 0;

// Do-nothing routines for table slots that must be callable but have no work to do in software.
void emptyRoutine() {}
std::int32_t emptyShadow(int, const std::uint16_t*) { return 0; }

// Rows are held to LOGBASE_MAX_ROWS so rowTable is never indexed past that count, whatever the
// target's height.
int targetRows() { return Logbase.height < LOGBASE_MAX_ROWS ? Logbase.height : LOGBASE_MAX_ROWS; }

void order(int& a, int& b) {
    if (a > b) {
        const int t = a;
        a = b;
        b = t;
    }
}

// Fills the rectangle after holding it to the target.
void fillArea(int colour, int x0, int y0, int x1, int y1) {
    // Corners are inclusive. A rectangle wholly off the target ends up with x1 < x0 or y1 < y0
    // after the cuts and draws nothing.
    if (Logbase.buffer == nullptr) return;
    if (x0 < 0) x0 = 0;
    if (y0 < 0) y0 = 0;
    if (x1 > Logbase.width - 1) x1 = Logbase.width - 1;
    if (y1 > targetRows() - 1) y1 = targetRows() - 1;
    if (x1 < x0 || y1 < y0) return;
    for (int y = y0; y <= y1; ++y)
        std::memset(Logbase.buffer + Logbase.rowTable[y] + x0, static_cast<std::uint8_t>(colour),
                    static_cast<std::size_t>(x1 - x0 + 1));
}

// The row fillers of FillCircle: columns xa .. xb of row y through the span
// routine; the clipped one holds the row to the view clip window.
SpanRoutine circleSpan = FlatSpan;
// FillCircle sets this for each circle. It is false when the bounding box lies inside the clip
// window, which skips the per-row tests.
bool circleClipped = false;

void circleRow(int xa, int xb, int y) {
    if (circleClipped) {
        if (y < ClipWindow.top || y > ClipWindow.bottom) return;
        if (xa < ClipWindow.left) xa = ClipWindow.left;
        if (xb > ClipWindow.right) xb = ClipWindow.right;
        if (xb < xa) return;
    }
    // Span edges are in 16.16 fixed point; shifting as unsigned keeps negative columns well
    // defined.
    SpanLeft.x = static_cast<std::int32_t>(static_cast<std::uint32_t>(xa) << 16);
    SpanRight.x = static_cast<std::int32_t>(static_cast<std::uint32_t>(xb) << 16);
    SpanLeft.y = static_cast<std::int32_t>(static_cast<std::uint32_t>(y) << 16);
    circleSpan();
}
void emptyBitmap(std::uint8_t*) {}

void showFrame(int buffers) {
    // A fatal error raised elsewhere is reported before the frame is shown. The current buffer is
    // presented, then the index moves on and the new buffer is reset; with three buffers the index
    // runs 0, 1, 2, 0.
    RaiseDeferredFatal();
    if (PresentHandler) PresentHandler(bufferIndex);
    bufferIndex = (bufferIndex + 1) % buffers;
    if (ResetHandler) ResetHandler(bufferIndex);
}

}  // namespace

void ShowFrameDouble() { showFrame(2); }

void ShowFrameTriple() { showFrame(3); }

void DrawPatternedLine(const PatternedLineRecord& record) {
    // The pattern byte is repeated in all four bytes so the rotation cycles its eight bits
    // endlessly. Each point tests bit 1 before rotating right. With pattern 0x0F the first three
    // points draw, the next four do not, and the eighth does.
    std::uint32_t pattern = (record.pattern & 0xFFu) * 0x01010101u;
    int colour = record.line.colour & 0xFF;
    int x0 = record.line.x0, y0 = record.line.y0, x1 = record.line.x1, y1 = record.line.y1;
    int dx = x1 > x0 ? x1 - x0 : x0 - x1;
    int dy = y1 > y0 ? y1 - y0 : y0 - y1;
    int sx = x0 < x1 ? 1 : -1;
    int sy = y0 < y1 ? 1 : -1;
    // Bresenham over all octants. The error term decides whether x, y or both step, and both end
    // points are plotted.
    int error = dx - dy;
    for (;;) {
        if (pattern & 2u) PlotPixel(colour, x0, y0);
        pattern = pattern >> 1 | pattern << 31;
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

void DrawPolygonOutline(RasterPolygon& polygon) {
    if (polygon.list == nullptr) return;
    const std::int32_t n = polygon.list->count;
    // Lists outside 1..POLY_LIST_CAPACITY are refused before any vertex is read.
    if (n < 1 || n > POLY_LIST_CAPACITY) return;
    auto edge = [](const ShapeVertex& a, const ShapeVertex& b) {
        GlobalLine.line.colour = ShapeState.polygonColour;
        GlobalLine.line.x0 = static_cast<std::int16_t>(a.screenX >> 16);
        GlobalLine.line.y0 = static_cast<std::int16_t>(a.screenY >> 16);
        GlobalLine.line.x1 = static_cast<std::int16_t>(b.screenX >> 16);
        GlobalLine.line.y1 = static_cast<std::int16_t>(b.screenY >> 16);
        CurrentDrawTable->globalLine();
    };
    // The closing edge from the last vertex to the first is drawn first, so one vertex gives a
    // single edge to itself. Screen positions are 16.16 and are cut to whole 16-bit pixels.
    edge(*polygon.list->vertex[n - 1], *polygon.list->vertex[0]);
    for (std::int32_t i = 0; i + 1 < n; ++i) edge(*polygon.list->vertex[i], *polygon.list->vertex[i + 1]);
}

void FillRect(int colour, int x0, int y0, int x1, int y1) {
    // Either pair of opposite corners may be given, and the edges are inclusive.
    order(x0, x1);
    order(y0, y1);
    fillArea(colour, x0, y0, x1, y1);
}

void FillRectClipped(int colour, int x0, int y0, int x1, int y1) {
    order(x0, x1);
    order(y0, y1);
    const ClipWindowRecord& w = ClipWindow;
    // Nothing is drawn when the rectangle lies wholly outside the clip window. Otherwise it is cut
    // to the window, and fillArea still cuts it to the target.
    if (x1 < w.left || x0 > w.right || y1 < w.top || y0 > w.bottom) return;
    fillArea(colour, x0 < w.left ? w.left : x0, y0 < w.top ? w.top : y0, x1 > w.right ? w.right : x1,
             y1 > w.bottom ? w.bottom : y1);
}

void ClearScreen() {
    if (Logbase.buffer == nullptr || Logbase.width <= 0 || Logbase.height <= 0) return;
    // Zeroes width * height bytes from the start of the buffer, regardless of the clip window.
    std::memset(Logbase.buffer, 0, static_cast<std::size_t>(Logbase.width) * static_cast<std::size_t>(Logbase.height));
}

void FillCircle(int x, int y, int radius) {
    if (radius < 0) return;
    int r = radius > CIRCLE_RADIUS_MAX ? CIRCLE_RADIUS_MAX : radius;
    const ClipWindowRecord& w = ClipWindow;
    // The radius is capped at CIRCLE_RADIUS_MAX first, and a circle whose bounding box misses the
    // clip window draws nothing.
    if (x + r < w.left || x - r > w.right || y + r < w.top || y - r > w.bottom) return;
    circleClipped = !(x - r >= w.left && x + r <= w.right && y - r >= w.top && y + r <= w.bottom);
    circleSpan = CircleSpanRoutine();
    if (circleSpan == nullptr) return;
    // Each step fills rows y ± i at the current width r; when d is not negative it also fills rows
    // y ± r at width i and shrinks r. Example radius 1: row y is filled from x - 1 to x + 1. d = 1
    // is not negative, so rows y - 1 and y + 1 get only column x and r drops to 0, ending the loop
    // with a plus sign.
    int d = 3 - 2 * r;
    int i = 0;
    for (; i < r; ++i) {
        circleRow(x - r, x + r, y - i);
        circleRow(x - r, x + r, y + i);
        if (d < 0) {
            d += 4 * i + 6;
        } else {
            circleRow(x - i, x + i, y - r);
            circleRow(x - i, x + i, y + r);
            d += 4 * (i - r) + 10;
            --r;
        }
    }
    // When i has caught up with r, rows y ± r are filled at width i to close the shape.
    if (i == r) {
        circleRow(x - i, x + i, y - r);
        circleRow(x - i, x + i, y + r);
    }
}

void SetShapeColour(std::uint8_t first, std::uint8_t second, std::uint8_t third) {
    ShapeColourCell = static_cast<std::uint32_t>(first) << 16 | static_cast<std::uint32_t>(second) << 8 | third;
}

void ClearShapeColour() { ShapeColourCell = 0; }

void NoShapeColour() {}

void InstallSoftwareSet(DrawTable& draw, FrameTable& frame, DrawVoidFn hardwareEnable) {
    // The tables are cleared first, so any slot not set below stays empty. Every polygon kind gets
    // ScanPolygon before the exceptions overwrite their slots.
    draw = {};
    for (DrawPolygonFn& polygon : draw.polygon) polygon = ScanPolygon;
    draw.polygon[0] = DrawPolygonOutline;
    for (int kind : {7, 8, 15, 16, 17, 18, 19, 20}) draw.polygon[kind] = ScanPolygonNearTest;
    draw.polygon[11] = ScanPolygonNoLastLine;
    draw.beginScene = emptyRoutine;
    draw.endScene = emptyRoutine;
    draw.showFrameDouble = ShowFrameDouble;
    draw.printText6 = PrintText6;
    draw.patternedLine = DrawPatternedLine;
    draw.lineRecord = DrawLineRecord;
    draw.globalLine = DrawGlobalLine;
    draw.plotPixel = PlotPixel;
    draw.plotPixelClipped = PlotPixelClipped;
    draw.plotPoint = PlotPoint;
    draw.plotPoint2x2 = PlotPoint2x2;
    draw.fillRect = FillRect;
    draw.fillRectClipped = FillRectClipped;
    draw.showFrameTriple = ShowFrameTriple;
    draw.printText8Clipped = PrintText8Clipped;
    draw.bitGlyph = DrawBitGlyph;
    draw.bitGlyphClipped = DrawBitGlyphClipped;
    draw.byteGlyph = DrawByteGlyph;
    draw.byteGlyphClipped = DrawByteGlyphClipped;
    draw.clearScreen = ClearScreen;
    draw.fillCircle = FillCircle;
    draw.printText9 = PrintText9;
    draw.playerShadow = emptyShadow;
    draw.unused51 = emptyRoutine;
    draw.unused52 = emptyRoutine;
    draw.saveScreen = SaveScreen;
    draw.restoreScreen = RestoreScreen;

    frame = {};
    // The hardware enable comes from the caller; the other frame slots set here do nothing.
    frame.enableHardware = hardwareEnable;
    frame.disableHardware = emptyRoutine;
    frame.screenshot = emptyRoutine;
    frame.enterBitmap = emptyBitmap;
    frame.leaveBitmap = emptyRoutine;
    frame.reserved5 = emptyRoutine;
}

SpanRoutine CircleSpanRoutine() {
    std::int32_t attribute = ShapeState.polygonAttribute;
    // The table covers attributes -1..26; any other fills plainly.
    if (attribute < -1 || attribute > 26) attribute = -1;
    // Attribute -1 maps to entry 0, so entry n + 1 holds attribute n. A null entry makes
    // FillCircle draw nothing.
    return FillStyleTable[attribute + 1];
}
