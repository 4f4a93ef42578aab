// The software drawing set: the DrawTable and FrameTable instances that draw
// into the current Logbase, filled by the layer's hwaclInit.
#pragma once

#include <cstdint>

#include "hwacl/tables.h"
#include "render/swscan.h"

// Fills the software tables; FrameTable slot 0 receives hardwareEnable.
void InstallSoftwareSet(DrawTable& draw, FrameTable& frame, DrawVoidFn hardwareEnable);

// Slot 24 / 38: presents the target and makes the screen the target again;
// the buffer index toggles 0-1 / cycles 0-2.
void ShowFrameDouble();
void ShowFrameTriple();
// Slot 27: the record's line, plotted where bit 1 of the rotating pattern
// (the style byte repeated, period 8) is set; unclipped.
void DrawPatternedLine(const PatternedLineRecord& record);
// Slot 0: the polygon's n edges (last to first, then each to the next) as
// GlobalLine in the interpreter's polygon colour through slot 29.
void DrawPolygonOutline(RasterPolygon& polygon);
// Slot 35: rows y0 .. y1, columns x0 .. x1 inclusive, each pair in either
// order; held to the target. Slot 36: the same held to the view clip window,
// nothing when wholly outside it.
void FillRect(int colour, int x0, int y0, int x1, int y1);
void FillRectClipped(int colour, int x0, int y0, int x1, int y1);
// Slot 45: the whole target (its own size) to colour 0.
void ClearScreen();
// Slot 47: a midpoint circle filled row by row through the span routine of
// the current fill style; nothing for a negative radius or a circle wholly
// outside the view clip window; radii above CIRCLE_RADIUS_MAX are capped.
constexpr int CIRCLE_RADIUS_MAX = 1000;
void FillCircle(int x, int y, int radius);
// The span routine of FillCircle: the fill style of the interpreter's polygon
// attribute.
SpanRoutine CircleSpanRoutine();

// The shape colour cell that the hardware polygon pool reads: 0 or
// first << 16 | second << 8 | third.
extern std::uint32_t ShapeColourCell;
void SetShapeColour(std::uint8_t first, std::uint8_t second, std::uint8_t third);
void ClearShapeColour();
void NoShapeColour();
