// PENDING: of the software set's own operations only the show-frame and
// patterned-line slots exist; polygon scan conversion (slots 0-21), the three
// bitmap fonts (25, 40, 48), the rectangles (35, 36),
// the screen clear (45) and the filled circle (47) are empty routines here.
#include "render/swdraw.h"

#include "core/fatal.h"
#include "render/drawlist.h"
#include "render/logbase.h"
#include "render/swglyph.h"

namespace {

int bufferIndex = 0;

void emptyRoutine() {}
void emptyPolygon(RasterPolygon&) {}
void emptyText(int, int, int, const char*) {}
void emptyRect(int, int, int, int, int) {}
void emptyCircle(int, int, int) {}
std::int32_t emptyShadow(int, const std::uint16_t*) { return 0; }
void emptyBitmap(std::uint8_t*) {}

void showFrame(int buffers) {
    RaiseDeferredFatal();
    if (PresentHandler) PresentHandler(bufferIndex);
    bufferIndex = (bufferIndex + 1) % buffers;
    if (ResetHandler) ResetHandler(bufferIndex);
}

}  // namespace

void ShowFrameDouble() { showFrame(2); }

void ShowFrameTriple() { showFrame(3); }

void DrawPatternedLine(const PatternedLineRecord& record) {
    std::uint32_t pattern = (record.pattern & 0xFFu) * 0x01010101u;
    int colour = record.line.colour & 0xFF;
    int x0 = record.line.x0, y0 = record.line.y0, x1 = record.line.x1, y1 = record.line.y1;
    int dx = x1 > x0 ? x1 - x0 : x0 - x1;
    int dy = y1 > y0 ? y1 - y0 : y0 - y1;
    int sx = x0 < x1 ? 1 : -1;
    int sy = y0 < y1 ? 1 : -1;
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

void InstallSoftwareSet(DrawTable& draw, FrameTable& frame, DrawVoidFn hardwareEnable) {
    draw = {};
    for (DrawPolygonFn& polygon : draw.polygon) polygon = emptyPolygon;
    draw.beginScene = emptyRoutine;
    draw.endScene = emptyRoutine;
    draw.showFrameDouble = ShowFrameDouble;
    draw.printText6 = emptyText;
    draw.patternedLine = DrawPatternedLine;
    draw.lineRecord = DrawLineRecord;
    draw.globalLine = DrawGlobalLine;
    draw.plotPixel = PlotPixel;
    draw.plotPixelClipped = PlotPixelClipped;
    draw.plotPoint = PlotPoint;
    draw.plotPoint2x2 = PlotPoint2x2;
    draw.fillRect = emptyRect;
    draw.fillRectClipped = emptyRect;
    draw.showFrameTriple = ShowFrameTriple;
    draw.printText8Clipped = emptyText;
    draw.bitGlyph = DrawBitGlyph;
    draw.bitGlyphClipped = DrawBitGlyphClipped;
    draw.byteGlyph = DrawByteGlyph;
    draw.byteGlyphClipped = DrawByteGlyphClipped;
    draw.clearScreen = emptyRoutine;
    draw.fillCircle = emptyCircle;
    draw.printText9 = emptyText;
    draw.playerShadow = emptyShadow;
    draw.unused51 = emptyRoutine;
    draw.unused52 = emptyRoutine;
    draw.saveScreen = SaveScreen;
    draw.restoreScreen = RestoreScreen;

    frame = {};
    frame.enableHardware = hardwareEnable;
    frame.disableHardware = emptyRoutine;
    frame.screenshot = emptyRoutine;
    frame.enterBitmap = emptyBitmap;
    frame.leaveBitmap = emptyRoutine;
    frame.reserved5 = emptyRoutine;
}
