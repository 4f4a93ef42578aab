// The drawing and frame tables through which all drawing reaches the current
// back end. Two instances of each exist (software and hardware); the layer
// (hwacl.h) fills them once and switches the two current pointers. Callers
// name a slot by its member; the slot numbers below are those the back ends,
// effects and callers agree on, and the members sit at exactly those
// positions (checked at compile time).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

struct RasterPolygon;  // the polygon pipeline's current polygon
struct GlyphRecord;    // width, height and pixels of one glyph of the font module

// The line record of the line slots: colour (low byte used) and two ends in
// signed 16-bit screen pixels, both ends drawn.
struct LineRecord {
    std::int16_t colour;
    std::int16_t x0, y0, x1, y1;
};

// A line record with the 16-bit pattern word in front of it: the patterned
// line slot takes the whole record, pattern first (its low byte is the style).
struct PatternedLineRecord {
    std::uint16_t pattern;
    LineRecord line;
};

// Slot numbers of the DrawTable.
constexpr int DT_POLYGON_FIRST = 0;   // 0-21: polygon of kind 0-21
constexpr int DT_POLYGON_KINDS = 22;
constexpr int DT_BEGIN_SCENE = 22;
constexpr int DT_END_SCENE = 23;
constexpr int DT_SHOW_FRAME_DOUBLE = 24;
constexpr int DT_PRINT_TEXT6 = 25;
constexpr int DT_RESERVED_26 = 26;
constexpr int DT_PATTERNED_LINE = 27;
constexpr int DT_LINE_RECORD = 28;
constexpr int DT_GLOBAL_LINE = 29;
constexpr int DT_RESERVED_30 = 30;
constexpr int DT_PLOT_PIXEL = 31;
constexpr int DT_PLOT_PIXEL_CLIPPED = 32;
constexpr int DT_PLOT_POINT = 33;
constexpr int DT_PLOT_POINT_2X2 = 34;
constexpr int DT_FILL_RECT = 35;
constexpr int DT_FILL_RECT_CLIPPED = 36;
constexpr int DT_RESERVED_37 = 37;
constexpr int DT_SHOW_FRAME_TRIPLE = 38;
constexpr int DT_RESERVED_39 = 39;
constexpr int DT_PRINT_TEXT8_CLIPPED = 40;
constexpr int DT_BIT_GLYPH = 41;
constexpr int DT_BIT_GLYPH_CLIPPED = 42;
constexpr int DT_BYTE_GLYPH = 43;
constexpr int DT_BYTE_GLYPH_CLIPPED = 44;
constexpr int DT_CLEAR_SCREEN = 45;
constexpr int DT_UNUSED_46 = 46;
constexpr int DT_FILL_CIRCLE = 47;
constexpr int DT_PRINT_TEXT9 = 48;
constexpr int DT_PLAYER_SHADOW = 49;
constexpr int DT_RESERVED_50 = 50;
constexpr int DT_UNUSED_51 = 51;
constexpr int DT_UNUSED_52 = 52;
constexpr int DT_SAVE_SCREEN = 53;
constexpr int DT_RESTORE_SCREEN = 54;
constexpr int DT_RED_TINT = 55;
constexpr int DT_BLACK_TINT = 56;
constexpr int DT_WHITE_TINT = 57;
constexpr int DT_COLOUR_CONTROLS = 58;
constexpr int DT_SLOTS = 59;

using DrawVoidFn = void (*)();
using DrawPolygonFn = void (*)(RasterPolygon& polygon);
using DrawTextFn = void (*)(int colour, int x, int y, const char* text);
using DrawPatternedLineFn = void (*)(const PatternedLineRecord& record);
using DrawLineRecordFn = void (*)(const LineRecord& record);
using DrawPixelFn = void (*)(int colour, int x, int y);
using DrawRectFn = void (*)(int colour, int x0, int y0, int x1, int y1);
using DrawGlyphFn = void (*)(const GlyphRecord& glyph);
using DrawCircleFn = void (*)(int x, int y, int radius);
using DrawShadowFn = std::int32_t (*)(int count, const std::uint16_t* vertexRefs);
using DrawPercentFn = void (*)(int percent);
using DrawGammaFn = void (*)(float gamma);

// The 59 drawing operations. Null means unset; reserved slots are never called.
struct DrawTable {
    DrawPolygonFn polygon[DT_POLYGON_KINDS];  // 0-21: draws a clipped, projected polygon of that kind
    DrawVoidFn beginScene;                    // 22: opens a frame's drawing (hardware only)
    DrawVoidFn endScene;                      // 23: closes it
    DrawVoidFn showFrameDouble;               // 24: presents the frame, then the screen is the target again
    DrawTextFn printText6;                    // 25: 6-pixel text at (x, y), unclipped
    DrawVoidFn reserved26;                    // 26: never called
    DrawPatternedLineFn patternedLine;        // 27: line of the record, plotted where the pattern's bit 1 is set
    DrawLineRecordFn lineRecord;              // 28: line of the record, both ends, unclipped
    DrawVoidFn globalLine;                    // 29: line of GlobalLine, both ends, unclipped
    DrawVoidFn reserved30;                    // 30: never called
    DrawPixelFn plotPixel;                    // 31: one pixel, unclipped
    DrawPixelFn plotPixelClipped;             // 32: one pixel when inside the view clip window
    DrawPixelFn plotPoint;                    // 33: point of the shape point opcode
    DrawPixelFn plotPoint2x2;                 // 34: the point, its right neighbour and the two below
    DrawRectFn fillRect;                      // 35: filled rectangle, corners in any order, unclipped
    DrawRectFn fillRectClipped;               // 36: the same, clipped to the view clip window
    DrawVoidFn reserved37;                    // 37: never called
    DrawVoidFn showFrameTriple;               // 38: the main loop's page flip
    DrawVoidFn reserved39;                    // 39: never called
    DrawTextFn printText8Clipped;             // 40: 8-pixel text clipped to the 2D clip window
    DrawGlyphFn bitGlyph;                     // 41: bit-mask glyph at the text position
    DrawGlyphFn bitGlyphClipped;              // 42: the same, within the text state's cuts
    DrawGlyphFn byteGlyph;                    // 43: byte glyph (0 transparent) at the text position
    DrawGlyphFn byteGlyphClipped;             // 44: the same, within the text state's cuts
    DrawVoidFn clearScreen;                   // 45: fills the whole target with colour 0
    DrawVoidFn unused46;                      // 46: empty where set; never called
    DrawCircleFn fillCircle;                  // 47: filled circle in the current fill style, clipped
    DrawTextFn printText9;                    // 48: 9-pixel text, unclipped
    DrawShadowFn playerShadow;                // 49: the player's shadow polygon (hardware only draws it)
    DrawVoidFn reserved50;                    // 50: never called
    DrawVoidFn unused51;                      // 51: empty where set; never called
    DrawVoidFn unused52;                      // 52: empty where set; never called
    DrawVoidFn saveScreen;                    // 53: copies the target into the restore buffer
    DrawVoidFn restoreScreen;                 // 54: copies the restore buffer back
    DrawPercentFn redTint;                    // 55: hardware only (null in software): red tint 0-100 %
    DrawPercentFn blackTint;                  // 56: hardware only: black tint
    DrawPercentFn whiteTint;                  // 57: hardware only: white tint
    DrawGammaFn colourControls;               // 58: hardware only: sets the display gamma
};

// Slot numbers of the FrameTable.
constexpr int FT_ENABLE_HARDWARE = 0;
constexpr int FT_DISABLE_HARDWARE = 1;
constexpr int FT_SCREENSHOT = 2;
constexpr int FT_ENTER_BITMAP = 3;
constexpr int FT_LEAVE_BITMAP = 4;
constexpr int FT_RESERVED_5 = 5;
constexpr int FT_SLOTS = 6;

using FrameBitmapFn = void (*)(std::uint8_t* buffer);

// The 6 frame operations.
struct FrameTable {
    DrawVoidFn enableHardware;    // 0: opens the hardware output (software set: the hardware-enable routine)
    DrawVoidFn disableHardware;   // 1: closes it (hardware set)
    DrawVoidFn screenshot;        // 2: writes a picture of the frame (hardware set)
    FrameBitmapFn enterBitmap;    // 3: a memory bitmap (its pixel buffer) becomes the drawing target
    DrawVoidFn leaveBitmap;       // 4: the screen is the drawing target again
    DrawVoidFn reserved5;         // 5: never called
};

#define Q71_SLOT_AT(table, member, slot) static_assert(offsetof(table, member) == (slot) * sizeof(void*))
Q71_SLOT_AT(DrawTable, beginScene, DT_BEGIN_SCENE);
Q71_SLOT_AT(DrawTable, printText6, DT_PRINT_TEXT6);
Q71_SLOT_AT(DrawTable, patternedLine, DT_PATTERNED_LINE);
Q71_SLOT_AT(DrawTable, plotPixel, DT_PLOT_PIXEL);
Q71_SLOT_AT(DrawTable, fillRect, DT_FILL_RECT);
Q71_SLOT_AT(DrawTable, fillRectClipped, DT_FILL_RECT_CLIPPED);
Q71_SLOT_AT(DrawTable, showFrameTriple, DT_SHOW_FRAME_TRIPLE);
Q71_SLOT_AT(DrawTable, printText8Clipped, DT_PRINT_TEXT8_CLIPPED);
Q71_SLOT_AT(DrawTable, clearScreen, DT_CLEAR_SCREEN);
Q71_SLOT_AT(DrawTable, fillCircle, DT_FILL_CIRCLE);
Q71_SLOT_AT(DrawTable, playerShadow, DT_PLAYER_SHADOW);
Q71_SLOT_AT(DrawTable, saveScreen, DT_SAVE_SCREEN);
Q71_SLOT_AT(DrawTable, redTint, DT_RED_TINT);
Q71_SLOT_AT(DrawTable, colourControls, DT_COLOUR_CONTROLS);
Q71_SLOT_AT(FrameTable, enterBitmap, FT_ENTER_BITMAP);
Q71_SLOT_AT(FrameTable, reserved5, FT_RESERVED_5);
#undef Q71_SLOT_AT
static_assert(sizeof(DrawTable) == DT_SLOTS * sizeof(void*));
static_assert(sizeof(FrameTable) == FT_SLOTS * sizeof(void*));

// Whether slot n of a table holds a routine (the registry tests walk the
// slots by number).
template <typename Table>
bool tableSlotSet(const Table& table, int slot) {
    void* entry = nullptr;
    std::memcpy(&entry, reinterpret_cast<const unsigned char*>(&table) + slot * sizeof(void*), sizeof entry);
    return entry != nullptr;
}

// The four instances (null slots until their installers run) and the two
// current pointers that every caller draws through (null until hwaclInit).
extern DrawTable SoftwareDrawTable;
extern FrameTable SoftwareFrameTable;
extern DrawTable HardwareDrawTable;
extern FrameTable HardwareFrameTable;
extern DrawTable* CurrentDrawTable;
extern FrameTable* CurrentFrameTable;
