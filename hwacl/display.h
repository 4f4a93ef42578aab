// The display layer: puts the software renderer's 8-bit screen on the display
// (an exclusive full-screen 8-bit mode with a flipping primary surface, or,
// with "normal_mode", a popup window showing a DIB section), owns the 3D
// window, and keeps the game thread and the window thread in step when the
// display is lost and regained (the frame hand-over). The window thread calls
// the set-up, 3D-window, mode and palette operations (most through window
// requests the game thread waits for); the game thread presents frames.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/exclusive.h"
#include "platform/window.h"
#include "render/picture.h"

// ---- sizes and pauses -------------------------------------------------------------

// The screen buffer holds the largest mode offered (1024 x 768), not only 800 x 600.
constexpr int SCREEN_BUFFER_BYTES = plat::DISPLAY_MAX_WIDTH * plat::DISPLAY_MAX_HEIGHT;
constexpr int MAX_MINIMISE_FLAGS = 9;
// The priority of the 3D window's handler in the main window's handler list.
constexpr std::uint8_t DISPLAY_HANDLER_PRIORITY = 200;
// The 3D window's client size when created.
constexpr int GAME_WINDOW_CLIENT_WIDTH = 320;
constexpr int GAME_WINDOW_CLIENT_HEIGHT = 200;
// The game thread's pause before it hands the frame over, and the pause
// between failed restores of the primary surface (ms). Tests set both to 0.
extern std::uint32_t HandOverPauseMs;
extern std::uint32_t RestorePauseMs;

// Blit modes of the windowed display.
constexpr int BLIT_ONE_TO_ONE = 1;
constexpr int BLIT_STRETCHED = 2;
constexpr int BLIT_CENTRED = 3;

// ---- state -------------------------------------------------------------------------

// The 3D window (0 before Create3DWindow and after Destroy3DWindow).
extern plat::Hwnd GameWindow;
// 1 while the desktop interface, not the 3D view, owns the display.
extern std::uint8_t DesktopInterfaceShowing;

// Flags read across the two threads.
struct DisplayFlags {
    std::atomic<std::uint8_t> frameReady{0};       // 1 while the game may present
    std::atomic<std::uint8_t> in3D{0};             // 1 while the 3D window is shown
    std::atomic<std::int32_t> left3D{1};           // 1 after the 3D window was left, 0 inside
    std::atomic<std::int32_t> hardwareAtEntry{0};  // hwaclRunning when the 3D window was entered
    std::atomic<std::int32_t> suppress{0};         // above 0: present and repaint do nothing
    std::atomic<std::uint8_t> deactivatedUnderGlide{0};
    std::atomic<std::uint8_t> restoreWindowPending{0};
    std::atomic<std::uint8_t> entered{0};          // set once the 3D view is entered (both displays), cleared on leaving
    // 0 none; 1 asked by MinimizeGame; 2 taken by the game thread's FrameHandOver.
    std::atomic<std::int32_t> handOverRequest{0};
    std::atomic<std::int32_t> frameResumed{0};
};
extern DisplayFlags Display;

// The DIB header of the windowed display (the 40-byte record's fields).
struct DibHeader {
    std::uint32_t size;       // 40
    std::int32_t width;       // rounded up to even
    std::int32_t height;      // negative: top-down
    std::uint16_t planes;     // 1
    std::uint16_t bitCount;   // 8
    std::uint32_t compression;  // 0
    std::uint32_t imageSize;  // ((width x 8 + 31) / 32) x 4 x height
    std::uint32_t coloursUsed;  // 256
};

struct DisplayContext {
    plat::Hwnd window;
    bool objectMade;          // the context's display object exists
    bool surfaces;            // the primary, back and off-screen surfaces exist
    bool palette;
    int width, height;        // the mode asked for (height 480 for 640 x 400 without that mode)
    int pictureHeight;        // rows the renderer draws (the height asked by SetDisplayModeSize)
    plat::DisplayMode desktop;  // remembered before the first mode change
    bool modeFound;
    int bits;                 // 8
    plat::PaletteEntry entries[256];
    alignas(64) std::uint8_t screen[SCREEN_BUFFER_BYTES];
};
extern DisplayContext DDContext;

// The windowed display's state.
struct WindowedDisplay {
    DibHeader header;
    plat::RgbQuad colours[256];
    plat::Hbitmap dib;
    plat::Hdc memoryDc;
    plat::Hgdiobj oldBitmap;
    std::uint8_t* pixels;
    int clientWidth, clientHeight;
    int blitMode;
    int desktopBits;
    bool desktopAbove8;
    bool minimisedBySize;      // WM_SIZE reported SIZE_MINIMIZED
    bool paletteChanged;       // since it was last realised
    plat::PaletteEntry savedSystem[256];
    bool systemSaved;
    unsigned systemUse;
    plat::PaletteEntry logical[256];  // the logical palette (version 768)
    bool colourInitialised;
};
extern WindowedDisplay Windowed;

// ---- window thread: set-up, modes, the 3D window --------------------------------------

void DDInitDisplaySettings();
void DDFinaliseDisplaySettings();
void DDUpdateRecordedRez();
// The no-key path: nothing is read or written, no machine-wide key is made.
void SetAtiGuttsValue();
void ClearAtiGuttsValue();
int ChangeDisplayMode(int width, int height, int bits);
void RestoreRecordedMode();
bool SetDesktopRez(int width, int height);
int SetDesktopRezOrRecorded(int width, int height);
void windispSetDesiredRez(int width, int height);
void Create3DWindow();
void Destroy3DWindow();
void Enter3DView(plat::Hwnd frontEnd);
void Enter3DWindow(plat::Hwnd frontEnd);
void DDEnterExclusiveEnv();
void DDMakeSurfaces();
void DDMakeSurfacePalette();
void DDUpdateFast3DWindowPalette(const Palette& palette);
plat::DisplayResult RestoreSurfaces();
void Leave3DView(plat::Hwnd frontEnd);
void DDExitFast3DWindow(plat::Hwnd window3D, plat::Hwnd frontEnd);
// Returns the screen buffer (full screen) or the DIB pixels (windowed; null on failure).
std::uint8_t* SetDisplayModeSize(int width, int height, const Palette& palette);
// WM_DESTROY of the main class: frees the DIB section and its memory context.
void ReleaseGameWindowSurface();
void RegisterMinimiseFlag(std::uint8_t* flag);
void ApplyMinimiseFlags(int on);
plat::Hwnd GetGameWindow();
int GetDesktopBitDepth();
void SetWindowIconFile();
// The emergency exit (window thread, and its request for the game thread).
void DDLeaveExclusive();
void DDLeaveExclusiveRequest();

// ---- deactivation ------------------------------------------------------------------------

void MinimizeGame();
// WM_QUERYOPEN's release of the game thread.
void ResumeGameThread();
// The 3D window's handler in the main window's handler list.
int Display3DWindowHandler(plat::Hwnd window, unsigned message, plat::WPARAM wParam, plat::LPARAM lParam);

// ---- game thread ----------------------------------------------------------------------------

void PresentFrame(std::uint8_t* buffer);
void FlipScreen();
void BlitDib(plat::Hdc hdc);
bool FrameHandOver();
void ResumeAfterHandOver();
void DDStoreSurface();
void DDRestoreSurface();
void DDFreeSurface();

// ---- colours ---------------------------------------------------------------------------------

void InitColour();
// The current palette applied to the display: the full-screen palette or the DIB's colours.
void ApplyDisplayPalette(const Palette& palette);
void RealizeGamePalette();
void ShowSystemPalette();
void RestoreSystemPalette();

// ---- request handlers and tests ------------------------------------------------------------------

// Puts the display's window-request handlers in the request table.
void hwaclInstallWindowRequests();
// Back to the state at load, without windows (tests).
void ResetDisplayState();
