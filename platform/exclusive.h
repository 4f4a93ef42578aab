// The exclusive full-screen display: display modes, the cooperative level, a
// primary surface with one back buffer, an off-screen surface over the
// caller's memory, colour fills, the fast blit, the flip, 256-entry palettes
// and surface restore. The flipped frame is shown by the presenter through its
// palette (aspect kept) where the exclusive window lies in the window order;
// headless it is read through desktopPixels(). Every call answers one of four
// results; tests inject failures per operation.
//
// Thread use: the window thread sets modes, the cooperative level, surfaces
// and palettes; the game thread fills, blits and flips. A flip never waits for
// the window thread: it swaps the back buffer with the frame waiting to be
// shown (a newer frame replaces one not shown yet) and wakes the presenter.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/window.h"

namespace plat {

enum class DisplayResult { Ok, StillDrawing, SurfaceLost, Other };

// Operations whose result tests can inject (failDisplayOp).
enum class DisplayOp {
    CreateObject,
    QueryInterface,
    GetMode,
    EnumModes,
    SetCooperativeLevel,
    SetMode,
    CreatePrimary,
    QueryPrimary,
    GetAttached,
    CreateOffscreen,
    QueryOffscreen,
    GetSurfaceDesc,
    SetSurfaceDesc,
    CreatePalette,
    SetPrimaryPalette,
    SetOffscreenPalette,
    SetPaletteEntries,
    ColourFill,
    BltFast,
    Flip,
    Restore,
    Count
};

// Cooperative-level flags.
constexpr unsigned DDSCL_FULLSCREEN = 0x01;
constexpr unsigned DDSCL_ALLOWREBOOT = 0x02;
constexpr unsigned DDSCL_NORMAL = 0x08;
constexpr unsigned DDSCL_EXCLUSIVE = 0x10;
constexpr unsigned DDSCL_ALLOWMODEX = 0x40;

// The largest mode offered; the exclusive surfaces are never bigger.
constexpr int DISPLAY_MAX_WIDTH = 1024;
constexpr int DISPLAY_MAX_HEIGHT = 768;

struct DisplayMode {
    int width = 0;
    int height = 0;
    int bits = 0;
};

struct PaletteEntry {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t flags = 0;
};

enum class DisplaySurface { Primary, Back, Offscreen };

// The display object (counted; the device is one). Created objects must be released.
DisplayResult displayCreateObject();
DisplayResult displayQueryInterface();
void displayReleaseObject();
int displayObjectCount();

// The current mode of the display (800 x 600 x 32 at start).
DisplayResult displayGetMode(DisplayMode* mode);
// The 8-bit modes offered (320x200 up to 1024x768).
DisplayResult displayEnumModes(std::vector<DisplayMode>* modes);
// Exclusive (flags with DDSCL_EXCLUSIVE) for a window, or normal (DDSCL_NORMAL);
// going back to normal restores the mode the exclusive level started from.
DisplayResult displaySetCooperativeLevel(Hwnd window, unsigned flags);
// Any offered size (or the desktop's 800 x 600) at 8, 16 or 32 bits; 8 bits
// need the exclusive level unless the desktop already has 8. The desktop takes
// the mode's size. A change of mode loses the exclusive surfaces.
DisplayResult displaySetMode(int width, int height, int bits);

// A primary surface with one back buffer of the mode's size (exclusive only).
DisplayResult displayCreatePrimary();
DisplayResult displayQueryPrimary();
DisplayResult displayGetAttached();
// An off-screen surface of the given size; its memory is the caller's, set by
// displaySetOffscreenMemory (pitch in bytes, at least the width).
DisplayResult displayCreateOffscreen(int width, int height);
DisplayResult displayQueryOffscreen();
DisplayResult displayGetSurfaceDesc(int* width, int* height);
DisplayResult displaySetOffscreenMemory(std::uint8_t* memory, int pitch);
void displayReleaseSurfaces();

// One palette: created from 256 entries, attached to the primary (and its
// back buffer) and the off-screen surface, its entries replaced whole.
DisplayResult displayCreatePalette(const PaletteEntry* entries);
DisplayResult displaySetPalette(DisplaySurface surface);
DisplayResult displaySetPaletteEntries(const PaletteEntry* entries);
void displayReleasePalette();

DisplayResult displayColourFill(DisplaySurface surface, std::uint8_t colour);
// The off-screen surface's top-left width x height onto the back buffer at (0, 0).
DisplayResult displayBltFast(int width, int height);
DisplayResult displayFlip();
// Restores a lost surface; fails only while the presenter is iconified.
DisplayResult displayRestore(DisplaySurface surface);

// ---- state, tests and benchmarks ------------------------------------------

// The window holding the exclusive level (0: normal).
Hwnd displayExclusiveWindow();
// The last flipped frame: its size and pixels through the current palette
// (8-bit guns as given). False when none was flipped since the surfaces were made.
bool displayShownFrame(std::vector<std::uint32_t>* pixels, int* width, int* height);
// Frames flipped since the surfaces were made.
std::uint32_t displayFlips();
// Lose every surface, as a mode change by another program would.
void displayLoseSurfaces();
// Whether the presenter's display window fills the screen (while a window
// holds the exclusive level and a display exists).
bool presenterFillsScreen();
// The presenter's iconified state (set by the presenter; tests may set it).
void displaySetIconified(bool iconified);
bool displayIconified();
// The next `times` calls of op answer `result` (times 0 clears).
void failDisplayOp(DisplayOp op, DisplayResult result, int times = 1);
// Drop modes from the offered list (tests: a display without 640x400).
void displayRemoveMode(int width, int height);
// Back to the state at start: 800x600 at `bits` (32; 8 stands for a
// 256-colour desktop), no objects, all modes, no failures.
void resetDisplay(int bits = 32);

// 8-bit pixels to 0x00RRGGBB through a 256-entry table.
void convertIndexed(const std::uint8_t* source, std::size_t count, const std::uint32_t* table, std::uint32_t* out);
// The same for `rows` rows of `width` pixels (pitches in pixels).
void convertIndexedRows(const std::uint8_t* source, std::size_t sourcePitch, std::size_t width, std::size_t rows,
                        const std::uint32_t* table, std::uint32_t* out, std::size_t outPitch);
// Nearest-neighbour scale of a width x height 8-bit frame through a table into
// an outWidth x outHeight picture, aspect kept, centred, the borders black.
void scaleIndexedFrame(const std::uint8_t* source, int width, int height, const std::uint32_t* table,
                       std::uint32_t* out, int outWidth, int outHeight);

// ---- the 3D card's frames ----------------------------------------------------

// The software 3D card's swap hands its front buffer here: width x height
// 5-6-5 pixels (copied) with the gamma to show them at. While the card's
// window is open its newest frame covers the screen where that window lies in
// the window order, aspect kept; a hand-over never waits for the presenter,
// and a newer frame replaces one not shown yet. Closing the card's window
// takes its frame away.
void displayPresentCard(Hwnd window, const std::uint16_t* pixels, int width, int height, float gamma);
void displayCloseCard();
// The last frame handed over, as 0x00RRGGBB through its gamma; false when the
// card's window is closed.
bool displayShownCardFrame(std::vector<std::uint32_t>* pixels, int* width, int* height);
// Frames handed over since the last reset.
std::uint32_t displayCardFrames();
void resetCardFrames();
// A 5-6-5 pixel to 0x00RRGGBB: each channel widened by bit replication, then
// 255 x (v / 255)^(1 / gamma) rounded (a gamma that is not a positive number
// reads as 1); the entries are in place, so a pixel is red | green | blue.
struct CardColourTable {
    std::uint32_t red[32];
    std::uint32_t green[64];
    std::uint32_t blue[32];
};
void buildCardTable(float gamma, CardColourTable* table);
// Nearest-neighbour scale of a 5-6-5 frame through such a table, aspect kept,
// centred, the borders black.
void scaleCardFrame(const std::uint16_t* source, int width, int height, const CardColourTable& table, std::uint32_t* out,
                    int outWidth, int outHeight);

// The window a close of the display is sent to when no window is active or
// can be activated (a hidden full-screen window that is the program's only one).
void setCloseFallbackWindow(Hwnd window);
Hwnd closeFallbackWindow();

constexpr unsigned WM_QUERYNEWPALETTE = 0x030F;
constexpr unsigned WM_PALETTECHANGED = 0x0311;

// ---- GDI additions ----------------------------------------------------------

// Nearest-neighbour stretch of a DIB section's rectangle onto a window's or
// memory context's rectangle.
bool StretchBlt(Hdc destination, int x, int y, int width, int height, Hdc source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight);

// The process-local system palette of an 8-bit desktop: its 256 entries and
// whether the static colours are in use. Our desktop is true-colour, so
// the game reads it only on the 8-bit branches.
constexpr unsigned SYSPAL_STATIC = 1;
constexpr unsigned SYSPAL_NOSTATIC = 2;
unsigned SetSystemPaletteUse(unsigned use);
unsigned GetSystemPaletteUse();
unsigned GetSystemPaletteEntries(unsigned first, unsigned count, PaletteEntry* entries);
unsigned SetSystemPaletteEntries(unsigned first, unsigned count, const PaletteEntry* entries);
// Bits per pixel of the display's current mode.
int displayBitsPerPixel();

}  // namespace plat
