// Interface windows, their static children, the texts windows draw
// themselves, the fonts, the brush registry with the control colours, and the
// desktop colour scheme the front end applies and restores. Every operation
// is a window request (gui/winface.h) served on the window thread; called on
// the window thread itself, it runs its handler directly.
#pragma once

#include <cstdint>

#include "platform/window.h"

struct WindowRequest;

// One interface window, owned by the screen that declares it.
struct GuiWindow {
    GuiWindow* parent = nullptr;  // null: the default parent, or none
    const char* title = nullptr;
    std::int32_t x = 0;           // client area on the desktop or in the parent
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t slot = -1;       // window slot, written at creation
    std::int32_t windowId = 0;    // the screen table's id; events are dispatched by it
    // Written by the window procedure: the last cursor position (client
    // coordinates) and whether the left and right buttons are held.
    std::int32_t mouseX = 0;
    std::int32_t mouseY = 0;
    std::uint8_t leftButton = 0;
    std::uint8_t rightButton = 0;
    // A left press that arrived since the screen last looked, and where: kept
    // when its release follows before the screen's next frame (a quick click,
    // a tap), so a screen that reads the buttons once a frame still sees it.
    // The screen clears it once it has looked.
    std::uint8_t leftPressed = 0;
    std::int32_t pressX = 0;
    std::int32_t pressY = 0;
    // Tile picture (width 0: none): 6-bit palette and 8-bit pixels.
    std::int32_t tileWidth = 0;
    std::int32_t tileHeight = 0;
    const std::uint8_t* tilePalette = nullptr;
    const std::uint8_t* tilePixels = nullptr;
    std::uint8_t noErase = 0;  // without tile or brush the background stays unerased
};

// A font of the window descriptions, or the built-in "MS Sans Serif" record.
struct WinFont {
    char face[256] = {};
    std::int32_t height = 0;
    std::int32_t width = 0;
    std::int32_t weight = 0;
    std::int32_t orientation = 0;
    std::int32_t escapement = 0;
    std::uint8_t italic = 0;
    std::uint8_t effect = 0;  // 0 none, 1 shadow, 2 glow
    std::int32_t slot = -1;   // font slot, written when the font is created
    std::int32_t effectOffset = 0;
};

constexpr int TEXT_CHARS = 128;  // including the end mark
// A text a window draws itself.
struct GuiText {
    char text[TEXT_CHARS] = {};
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t slot = -1;
    std::int32_t gadgetId = 0;
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::int32_t boxWidth = 0;   // 0: no box (one line from x, y)
    std::int32_t boxHeight = 0;
};

// A rectangle the window procedure fills when painting its window.
struct ColourRect {
    plat::Rect rect;
    const std::uint8_t* colour = nullptr;  // red, green, blue (8-bit); null: skipped
    std::int32_t slot = -1;
    std::int32_t gadgetId = 0;  // its gadget in the window's description
};

// AddWindowRequest's flags.
constexpr std::uint32_t GUI_WINDOW_CAPTION = 1;  // caption, system menu, minimise box; dialog navigation
constexpr std::uint32_t GUI_WINDOW_SIZING = 2;   // thick frame and sunken client edge
constexpr std::uint32_t GUI_WINDOW_TOP = 4;      // placed at the top of the z-order

constexpr int BRUSH_COUNT = 50;
constexpr int DESKTOP_COLOUR_TYPES = 24;
constexpr int MAX_FONT_FILES = 3;
constexpr int CONTROL_COLOUR_CLASSES = 5;  // push buttons, edit boxes, list boxes, statics, scroll bars

extern GuiWindow* DefaultParentWindow;
extern WinFont DefaultWinFont;   // the built-in "MS Sans Serif" record
extern WinFont* CurrentWinFont;  // new windows and texts take it
// Control colours: brush indexes by class (-1 none), set by SetControlColour.
extern std::int32_t ControlColourBrush[CONTROL_COLOUR_CLASSES];

// ---- windows --------------------------------------------------------------------

void AddWindowRequest(GuiWindow* window, std::uint32_t flags);
void RevealWindow(GuiWindow* window);
void ConcealWindow(GuiWindow* window);
void DeleteWindow(GuiWindow* window);
void ChangeCurrentFocus(GuiWindow* window);
void ChangeKeyboardFocus(int slot, int kind);
void RepaintWindow(GuiWindow* window);
// Window thread, around the full-screen 3D window.
void FitWindowClientSize(plat::Hwnd handle);
void RestoreWindowSize(plat::Hwnd handle);
struct BitmapRegion;
void SetWindowBackgroundRegion(GuiWindow* window, BitmapRegion* region);
void SetWindowDrawsBackground(GuiWindow* window, int keep, int flag);

// A static child window's record.
struct StaticWindowRecord {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    std::int32_t slot = -1;
    std::int32_t gadgetId = 0;  // its gadget in the window's description
};
void AddStaticWindow(GuiWindow* owner, StaticWindowRecord* record, int type);

// ---- texts --------------------------------------------------------------------------

void AddText(GuiText* text, GuiWindow* window);
// Copies at most 127 characters of the new text; null draws the text at once.
void UpdateWinText(GuiText* text, const char* newText);
void DeleteText(GuiText* text);
// Window thread: draws the text with its font and effect into the context.
void DrawWinText(GuiText* text, plat::Hdc hdc);

// ---- fonts --------------------------------------------------------------------------

void SetCurrentFont(WinFont* font);
void AddWinFontRequest(WinFont* font);
void DeleteWinFont(WinFont* font);
void CreateWinFontRequest(const char* fileName);
// The font handle of a record's slot (0 when not created).
plat::Hfont WinFontHandle(const WinFont* font);

// ---- brushes and control colours --------------------------------------------------------

int RegisterBrushRequest(int red, int green, int blue);
void UpdateBrushRequest(int index, int red, int green, int blue);
void SetControlColour(int controlClass, const std::uint8_t* colour);
// The brush handle of an index (0 when undefined).
plat::Hbrush BrushHandle(int index);
int BrushCount();

// ---- desktop colours ------------------------------------------------------------------------

void SetDesktopColourRequest(int type, const std::uint8_t* colour);
void ResetDeskColours();
void ResetDeskColoursNow();
void ResetAppColoursNow();

// Installs the handlers of this module's request kinds.
void InstallGuiWindowRequests();
// Forgets brushes, fonts, colours and the current font (part of the registry reset).
void ResetGuiWindowState();
// Deletes the drawing objects this module made and the added font files (tear-down).
void FreeGuiWindowObjects();
