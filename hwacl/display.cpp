/*
 * Runs the game's 8-bit display in two ways chosen by NormalModeFlag. Full screen, it takes an
 * exclusive display mode with primary, back and off-screen surfaces and flips them. Windowed, it
 * keeps a top-down 8-bit DIB section and blits it into the 3D window. Window requests installed by
 * hwaclInstallWindowRequests create, enter, leave and destroy the 3D window on the window thread.
 * Deactivation is a hand-over: MinimizeGame sets handOverRequest and waits on endOfFrame, and the
 * game thread's PresentFrame answers in FrameHandOver, then blocks on nextFrame until WM_QUERYOPEN
 * calls ResumeGameThread. Palettes arrive as 6-bit guns and are widened to 8 bits; the windowed
 * path passes them through the colour-control curves.
 */
#include "hwacl/display.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "core/capflags.h"
#include "core/fatal.h"
#include "core/memory.h"
#include "core/startup.h"
#include "core/winthread.h"
#include "gui/gadgets.h"
#include "gui/guiproc.h"
#include "gui/guiwin.h"
#include "gui/winface.h"
#include "hwacl/hwacl.h"
#include "hwacl/screenmode.h"
#include "input/curves_pending.h"
#include "input/mousewin_pending.h"
#include "platform/system.h"
#include "render/blit.h"
#include "render/hweffects_pending.h"
#include "render/nightfx_pending.h"
#include "render/palette.h"

using plat::DisplayResult;
using plat::DisplaySurface;

// FrameHandOver pauses this long before releasing endOfFrame; 0 skips the pause. RestorePauseMs is
// the pause between failed primary restores in ResumeAfterHandOver.
std::uint32_t HandOverPauseMs = 500;
std::uint32_t RestorePauseMs = 500;
plat::Hwnd GameWindow = 0;
// 1 while the desktop interface shows, 0 inside the 3D view (Enter3DView and Leave3DView switch
// it).
std::uint8_t DesktopInterfaceShowing = 1;
DisplayFlags Display;
DisplayContext DDContext;
WindowedDisplay Windowed;

namespace {

// Display settings of the window thread.
bool settingsInitialised = false;
// Read by DDInitDisplaySettings and DDUpdateRecordedRez. Its depth is kept by every desktop size
// change, and the whole mode is put back by RestoreRecordedMode.
plat::DisplayMode recordedMode{};
// The desktop size of SetDesktopRezOrRecorded (recorded when the 3D window was made).
int rememberedWidth = 0;
int rememberedHeight = 0;
// Makes sure the exit function is registered once, however many desktop size changes follow.
bool restoreRegistered = false;
// The ATI key was found by SetAtiGuttsValue (never, on this system).
bool atiKeyFound = false;
// Set once DDEnterExclusiveEnv has made the display object; cleared by DDLeaveExclusive so the
// next entry makes it again.
bool exclusiveEnvMade = false;
bool handlerAdded = false;
// Semaphores with count 0 and at most 1. The game thread releases endOfFrame once it has stopped
// at a frame, and MinimizeGame's window thread waits on it; ResumeGameThread releases nextFrame,
// and FrameHandOver waits on it.
std::unique_ptr<plat::Semaphore> endOfFrame;
std::unique_ptr<plat::Semaphore> nextFrame;
// Saved frame of the in-flight menus.
std::uint8_t* savedFrame = nullptr;
// Set by ResumeAfterHandOver when a frame was stored, so that DDRestoreSurface copies it back only
// once.
std::uint8_t restorePending = 0;
// The palette recorded by SetDisplayModeSize.
Palette recordedPalette{};
int desktopBitDepth = 0;  // cached; 0 not read yet

// Pointers registered by RegisterMinimiseFlag; ApplyMinimiseFlags forces them to 1 and puts back
// the values saved in savedFlags.
std::uint8_t* minimiseFlags[MAX_MINIMISE_FLAGS];
std::uint8_t savedFlags[MAX_MINIMISE_FLAGS];
int minimiseFlagCount = 0;
bool minimiseFlagsOn = false;

bool fullScreen() { return NormalModeFlag != 0; }

// Posted to the restored windowed 3D window: a position change that runs the restore.
constexpr unsigned WM_DISPLAY_REPOSITION = plat::WM_APP + 0x2400;

void fatalUnless(DisplayResult result, const char* message) {
    if (result != DisplayResult::Ok) FatalError("%s", message);
}

// The screen as the display mode has it now.
plat::DisplayMode currentMode() {
    plat::DisplayMode mode{};
    plat::displayGetMode(&mode);
    return mode;
}

// Each 6-bit gun is shifted up to 8 bits: 63 becomes 252 and 32 becomes 128. Flags are always
// cleared.
void convertPalette(const Palette& palette, plat::PaletteEntry* entries) {
    for (int i = 0; i < 256; ++i) {
        entries[i].red = static_cast<std::uint8_t>(palette.rgb[i][0] << 2);
        entries[i].green = static_cast<std::uint8_t>(palette.rgb[i][1] << 2);
        entries[i].blue = static_cast<std::uint8_t>(palette.rgb[i][2] << 2);
        entries[i].flags = 0;
    }
}

// Full screen: looks for an 8-bit mode of the context's size; a 640 x 400
// request runs in 640 x 480 when the display has no such mode.
void findExclusiveMode() {
    std::vector<plat::DisplayMode> modes;
    // Each pass enumerates the modes again and clears modeFound before searching, so the flag
    // reflects only the size being asked for.
    auto search = [&] {
        if (plat::displayEnumModes(&modes) != DisplayResult::Ok)
            FatalError("%s", "DDEnumDisplayModes(): Couldn't enumerate display modes!");
        DDContext.modeFound = false;
        for (const plat::DisplayMode& mode : modes)
            if (mode.width == DDContext.width && mode.height == DDContext.height && mode.bits == 8) DDContext.modeFound = true;
        return DDContext.modeFound;
    };
    if (search()) return;
    // For a 640 x 400 request only the mode height becomes 480. pictureHeight stays 400, so
    // DDMakeSurfaces blacks out the 80 rows below the picture (80 x 640 bytes).
    if (DDContext.width == 640 && DDContext.height == 400) {
        DDContext.height = 480;
        if (search()) return;
    }
    FatalError("%s", "DDCreateFast3DScreen(): Requested graphics mode is unsupported.");
}

void setExclusiveMode() {
    // The mode is first set to 640 x 480 x 8 and then to the wanted size; either step failing is
    // fatal.
    if (plat::displaySetMode(640, 480, 8) != DisplayResult::Ok ||
        plat::displaySetMode(DDContext.width, DDContext.height, 8) != DisplayResult::Ok)
        FatalError("%s", "DDEnterExclusiveEnv(): Failed to set display mode.");
}

void releaseSurfacesAndPalette() {
    plat::displayReleaseSurfaces();
    plat::displayReleasePalette();
    DDContext.surfaces = false;
    DDContext.palette = false;
}

// Blit mode of the windowed display for the current screen size.
int blitModeFor(const plat::DisplayMode& screen) {
    // The DIB is top-down, so its height is stored negative and -height is its row count. A 640 x
    // 400 DIB on a 640 x 400 screen is shown one to one. On an 800 x 600 screen the same DIB is
    // centred, because 600 > 400. A 320 x 200 DIB on a 640 x 480 screen is stretched.
    if (screen.width == Windowed.header.width && screen.height == -Windowed.header.height) return BLIT_ONE_TO_ONE;
    if (-Windowed.header.height == 400 && screen.height > 400) return BLIT_CENTRED;
    return BLIT_STRETCHED;
}

// The windowed 3D window back over the whole screen at the desktop size: into
// the position being changed (pos), or moved there.
void restoreDibWindow(plat::WindowPos* pos) {
    // The desired resolution is set first, so that currentMode and the blit mode reflect the
    // screen size just chosen.
    windispSetDesiredRez(Windowed.header.width, -Windowed.header.height);
    plat::DisplayMode screen = currentMode();
    Windowed.blitMode = blitModeFor(screen);
    Display.frameReady = 1;
    SetMouseWindow(GameWindow);
    plat::SetWindowStyle(GameWindow, plat::WS_POPUP | plat::WS_VISIBLE);
    // Inside WM_WINDOWPOSCHANGING the pending change is rewritten to cover the screen, so no
    // second SetWindowPos is needed from within the message.
    if (pos) {
        pos->x = 0;
        pos->y = 0;
        pos->cx = screen.width;
        pos->cy = screen.height;
        return;
    }
    plat::SetWindowPos(GameWindow, 0, 0, 0, screen.width, screen.height, plat::SWP_NOZORDER | plat::SWP_NOACTIVATE);
}

void releaseDib() {
    if (Windowed.memoryDc) {
        // The old bitmap is selected back before the DC is deleted. Every field is then zeroed, so
        // a second call does nothing.
        if (Windowed.oldBitmap) plat::SelectObject(Windowed.memoryDc, Windowed.oldBitmap);
        plat::DeleteDC(Windowed.memoryDc);
    }
    if (Windowed.dib) plat::DeleteObject(Windowed.dib);
    Windowed.memoryDc = 0;
    Windowed.oldBitmap = 0;
    Windowed.dib = 0;
    Windowed.pixels = nullptr;
}

// The windowed conversion: entries 1-254 through the colour-control curves.
bool convertWindowedPalette(const Palette& palette) {
    // Entries 0 and 255 are never touched. Each gun is masked to 0..63 before its curve lookup,
    // and the curve's result is shifted to 8 bits. The result is true when any of entries 1..254
    // differs from the previous colours. On a desktop of 8 bits or less, the logical palette is
    // kept equal to the DIB colours.
    bool changed = false;
    for (int i = 1; i <= 254; ++i) {
        plat::RgbQuad colour;
        colour.red = static_cast<std::uint8_t>(ResponseCurves[0][palette.rgb[i][0] & 63] << 2);
        colour.green = static_cast<std::uint8_t>(ResponseCurves[1][palette.rgb[i][1] & 63] << 2);
        colour.blue = static_cast<std::uint8_t>(ResponseCurves[2][palette.rgb[i][2] & 63] << 2);
        plat::RgbQuad& entry = Windowed.colours[i];
        if (entry.red != colour.red || entry.green != colour.green || entry.blue != colour.blue) changed = true;
        entry = colour;
        if (!Windowed.desktopAbove8) {
            Windowed.logical[i].red = colour.red;
            Windowed.logical[i].green = colour.green;
            Windowed.logical[i].blue = colour.blue;
        }
    }
    return changed;
}

void realiseLogicalPalette() {
    // Entries 0 and 255 stay as they are; clearing paletteChanged stops BlitDib and the palette
    // messages from realising the palette again until the next change.
    plat::SetSystemPaletteEntries(1, 254, Windowed.logical + 1);
    Windowed.paletteChanged = false;
}

// A flip or blit step: repeats while still drawing, restores lost surfaces
// and repeats; false when the step ended without success.
template <typename Step>
bool retryStep(Step step) {
    // StillDrawing retries at once with no pause. SurfaceLost restores the surfaces and retries,
    // ending with false if the restore fails. Any other result ends with false.
    for (;;) {
        DisplayResult result = step();
        if (result == DisplayResult::Ok) return true;
        if (result == DisplayResult::StillDrawing) continue;
        if (result == DisplayResult::SurfaceLost) {
            if (RestoreSurfaces() != DisplayResult::Ok) return false;
            continue;
        }
        return false;
    }
}

// Each request handler runs its display work on the window thread and only then completes the
// request block.
void serveCreate3DWindow(WindowRequest* block, std::uint32_t) {
    Create3DWindow();
    CompleteWindowRequest(block);
}

void serveDestroy3DWindow(WindowRequest* block, std::uint32_t) {
    Destroy3DWindow();
    CompleteWindowRequest(block);
}

void serveEnter3DWindow(WindowRequest* block, std::uint32_t frontEnd) {
    Enter3DView(frontEnd);
    CompleteWindowRequest(block);
}

void serveExit3DWindow(WindowRequest* block, std::uint32_t frontEnd) {
    Leave3DView(frontEnd);
    CompleteWindowRequest(block);
}

void serveSetRez(WindowRequest* block, std::uint32_t mode) {
    SetRez(static_cast<int>(mode));
    CompleteWindowRequest(block);
}

void serveSetCooperativeLevel(WindowRequest* block, std::uint32_t) {
    DDLeaveExclusive();
    CompleteWindowRequest(block);
}

// The end_of_frame and next_frame semaphores (count 0, at most 1), made once;
// the windowed display hands frames over through them too.
void makeHandOverSemaphores() {
    if (!endOfFrame) endOfFrame = std::make_unique<plat::Semaphore>(0, 1);
    if (!nextFrame) nextFrame = std::make_unique<plat::Semaphore>(0, 1);
}

// A window request waiting in the window thread's queue.
bool windowRequestWaiting() {
    // The peek leaves the message in the queue, so the window thread's own loop still serves it.
    plat::Msg message;
    return plat::PeekMessage(&message, GetRequestWindow(), WINDOW_REQUEST_BASE + WINDOW_REQUEST_FIRST_KIND,
                             WINDOW_REQUEST_BASE + WINDOW_REQUEST_LAST_KIND, plat::PM_NOREMOVE);
}

}  // namespace

// ---- set-up ---------------------------------------------------------------------------

void SetAtiGuttsValue() {
    // Only that vendor's driver reads the value; no such key exists here, so
    // nothing is read or written and no machine-wide key is made.
    atiKeyFound = false;
}

void ClearAtiGuttsValue() {
    if (!atiKeyFound) return;
    atiKeyFound = false;
}

void DDUpdateRecordedRez() {
    if (plat::displayGetMode(&recordedMode) != DisplayResult::Ok)
        FatalError("%s", "DDUpdateRecordedRez(): Failed to get current screen rez information.");
}

// The display object is made between SetAtiGuttsValue and ClearAtiGuttsValue. If the interface
// query fails, the object is released before the fatal error. The desktop mode is recorded only
// after settingsInitialised is set.
void DDInitDisplaySettings() {
    SetAtiGuttsValue();
    DisplayResult made = plat::displayCreateObject();
    ClearAtiGuttsValue();
    fatalUnless(made, "DDInitDisplaySettings(): Failed to create DirectDraw object.");
    DisplayResult second = plat::displayQueryInterface();
    if (second != DisplayResult::Ok) {
        plat::displayReleaseObject();
        FatalError("%s", "DDInitDisplaySettings(): Failed querying for DirectDraw2 interface.");
    }
    settingsInitialised = true;
    DDUpdateRecordedRez();
}

void DDFinaliseDisplaySettings() {
    if (!settingsInitialised) FatalError("%s", "DDFinaliseDisplaySettings(): Display settings are uninitialised.");
    // The recorded mode goes back before settingsInitialised is cleared, because
    // RestoreRecordedMode does nothing once it is false.
    RestoreRecordedMode();
    plat::displayReleaseObject();
    settingsInitialised = false;
}

int ChangeDisplayMode(int width, int height, int bits) {
    if (!settingsInitialised) FatalError("%s", "Cannot rez change - DirectDraw is uninitialised.");
    // -1 keeps the recorded depth. The result is 0 when the mode was set and -1 otherwise.
    if (bits == -1) bits = recordedMode.bits;
    return plat::displaySetMode(width, height, bits) == DisplayResult::Ok ? 0 : -1;
}

// Also the exit function SetDesktopRez registers: at a normal exit the window
// thread's DDFinaliseDisplaySettings has already put the recorded mode back and
// released the settings, so there is nothing left to restore (changing the mode
// then would end the exit with the uninitialised-settings fatal).
void RestoreRecordedMode() {
    if (!settingsInitialised) return;
    ChangeDisplayMode(recordedMode.width, recordedMode.height, recordedMode.bits);
}

bool SetDesktopRez(int width, int height) {
    if (!restoreRegistered) {
        restoreRegistered = true;
        AddExitFunction(RestoreRecordedMode);
    }
    // The desktop depth never changes here: only the size is asked for, with the recorded depth.
    return ChangeDisplayMode(width, height, recordedMode.bits) == 0;
}

int SetDesktopRezOrRecorded(int width, int height) {
    // 0 x 0 returns to the last size remembered; any other size is remembered first. For example,
    // Create3DWindow on a 1024 x 768 desktop remembers that size, and the windowed Leave3DView
    // calls this with 0, 0 to get 1024 x 768 back.
    if (width == 0 && height == 0) {
        width = rememberedWidth;
        height = rememberedHeight;
    } else {
        rememberedWidth = width;
        rememberedHeight = height;
    }
    return SetDesktopRez(width, height) ? 1 : 0;
}

void windispSetDesiredRez(int width, int height) {
    plat::DisplayMode screen = currentMode();
    // Nothing changes when the screen already has the size. A 320 x 200 request goes straight to
    // 640 x 480. A failed 640 x 400 falls back to 640 x 480. Any other failure leaves the mode as
    // it was.
    if (screen.width == width && screen.height == height) return;
    if (width == 320 && height == 200) {
        SetDesktopRez(640, 480);
        return;
    }
    if (!SetDesktopRez(width, height) && width == 640 && height == 400) SetDesktopRez(640, 480);
}

// ---- the 3D window ----------------------------------------------------------------------

void Create3DWindow() {
    plat::DisplayMode screen = currentMode();
    // This is the desktop size that SetDesktopRezOrRecorded(0, 0) returns to after a windowed 3D
    // view.
    rememberedWidth = screen.width;
    rememberedHeight = screen.height;
    // Presents and paints are skipped while suppress is above zero. Creation leaves it at 1;
    // Enter3DView brings it to 0 and Leave3DView raises it again.
    Display.suppress = 1;
    Display.in3D = 0;
    // Once: a 3D window made again after Destroy3DWindow keeps the one entry.
    if (!handlerAdded) {
        handlerAdded = true;
        AddMessageHandler(DISPLAY_HANDLER_PRIORITY, Display3DWindowHandler);
    }
    // The window is made at the client size and then moved to the size of the adjusted popup
    // rectangle, each side capped at the screen's size.
    GameWindow = plat::CreateWindow(ProductTitle, ProductTitle, plat::WS_POPUP, 0, 0, GAME_WINDOW_CLIENT_WIDTH,
                                    GAME_WINDOW_CLIENT_HEIGHT, 0, 0);
    if (!GameWindow) FatalError("%s", "Could not create 3d window");
    DDContext.window = GameWindow;
    DDContext.surfaces = false;
    DDContext.palette = false;
    DDContext.bits = 8;
    // While no interface window is shown, the display's close reaches this window.
    plat::setCloseFallbackWindow(GameWindow);
    plat::Rect rect{0, 0, GAME_WINDOW_CLIENT_WIDTH, GAME_WINDOW_CLIENT_HEIGHT};
    plat::AdjustWindowRectEx(&rect, plat::WS_POPUP, false, 0);
    int width = std::min(rect.right - rect.left, screen.width);
    int height = std::min(rect.bottom - rect.top, screen.height);
    plat::MoveWindow(GameWindow, 0, 0, width, height, false);
}

void Destroy3DWindow() {
    // Leaving the 3D view first restores the desktop path, for example the display mode or the
    // windowed size, before the window goes away.
    Leave3DView(0);
    if (GameWindow) {
        plat::setCloseFallbackWindow(0);
        plat::DestroyWindow(GameWindow);
    }
    GameWindow = 0;
    DDContext.window = 0;
}

void Enter3DView(plat::Hwnd frontEnd) {
    // Returning when already in 3D keeps suppress from being lowered twice for one entry.
    if (Display.in3D) return;
    DesktopInterfaceShowing = 0;
    if (fullScreen()) {
        Enter3DWindow(frontEnd);
    } else {
        // The windowed path needs the semaphores here, because only DDEnterExclusiveEnv makes them
        // on the full-screen path. frameReady stays 0 while the palette and the desktop mode
        // change, and becomes 1 once the blit mode matches the new screen.
        makeHandOverSemaphores();
        Display.left3D = 0;
        Display.frameReady = 0;
        ApplyDisplayPalette(WorkingPalette);
        windispSetDesiredRez(Windowed.header.width, -Windowed.header.height);
        Display.in3D = 1;
        plat::DisplayMode screen = currentMode();
        Windowed.blitMode = blitModeFor(screen);
        Display.frameReady = 1;
        SetMouseWindow(GameWindow);
        plat::MoveWindow(GameWindow, 0, 0, screen.width, screen.height, false);
        plat::ShowWindow(GameWindow, plat::IsIconic(GameWindow) ? plat::SW_RESTORE : plat::SW_SHOW);
        // Entered as in full screen: on a 256-colour desktop the present
        // realises the game's palette only once the 3D window is entered.
        Display.entered = 1;
    }
    // The flight takes the keyboard: keys go to the game window's handlers,
    // not to the front-end window that had the focus (given back on leaving).
    plat::SetActiveWindow(GameWindow);
    plat::SetFocus(GameWindow);
    --Display.suppress;
}

void Enter3DWindow(plat::Hwnd frontEnd) {
    Display.left3D = 0;
    // The 3D window covers the desktop and stays on top, and the front end is hidden behind it.
    plat::SetWindowPos(GameWindow, plat::HWND_TOPMOST, 0, 0, plat::DESKTOP_WIDTH, plat::DESKTOP_HEIGHT, 0);
    plat::ShowWindow(GameWindow, plat::IsIconic(GameWindow) ? plat::SW_RESTORE : plat::SW_SHOW);
    if (frontEnd) plat::ShowWindow(frontEnd, plat::SW_HIDE);
    if (GetCurrentModeLevel() != 0) hwaclStart();
    // hardwareAtEntry is read after any hwaclStart, so later steps know whether software surfaces
    // were made for this entry.
    Display.hardwareAtEntry = hwaclRunning() ? 1 : 0;
    DDEnterExclusiveEnv();
    if (!hwaclRunning()) {
        DDMakeSurfaces();
        DDMakeSurfacePalette();
        // Both the back and the primary surface start filled with palette index 0.
        plat::displayColourFill(DisplaySurface::Back, 0);
        plat::displayColourFill(DisplaySurface::Primary, 0);
    }
    Display.frameReady = 1;
    SetMouseWindow(GameWindow);
    Display.in3D = 1;
    Display.entered = 1;
}

void DDEnterExclusiveEnv() {
    if (!exclusiveEnvMade) {
        makeHandOverSemaphores();
        fatalUnless(plat::displayCreateObject(), "DDEnterExclusiveEnv(): Failed to create DirectDraw object.");
        if (plat::displayQueryInterface() != DisplayResult::Ok) {
            plat::displayReleaseObject();
            FatalError("%s", "DDEnterExclusiveEnv(): Failed querying for DirectDraw2 interface.");
        }
        DDContext.objectMade = true;
        exclusiveEnvMade = true;
    }
    // The desktop mode is read on every entry; DDExitFast3DWindow resizes the window to it when
    // leaving. With hardware running, no mode or cooperative-level change is made.
    if (plat::displayGetMode(&DDContext.desktop) != DisplayResult::Ok)
        FatalError("%s", "DDRememberDesktopRez(): Failed to get current screen rez information.");
    if (hwaclRunning()) return;
    findExclusiveMode();
    fatalUnless(plat::displaySetCooperativeLevel(GameWindow, plat::DDSCL_EXCLUSIVE | plat::DDSCL_FULLSCREEN |
                                                                 plat::DDSCL_ALLOWREBOOT | plat::DDSCL_ALLOWMODEX),
                "DDEnterExclusiveEnv(): Failed to Set DirectDraw Exclusive mode.");
    setExclusiveMode();
}

void DDMakeSurfaces() {
    fatalUnless(plat::displayCreatePrimary(), "DDMakeSurfaces(): Couldn't get DirectDraw primary surface.");
    fatalUnless(plat::displayQueryPrimary(),
                "DDMakeSurfaces(): Couldn't query for DirectDrawSurface3 interface (primary surface).");
    fatalUnless(plat::displayGetAttached(), "DDMakeSurfaces(): Couldn't attach DirectDrawSurface3 back buffer.");
    fatalUnless(plat::displayCreateOffscreen(DDContext.width, DDContext.height),
                "DDMakeSurfaces(): Couldn't create off screen surface.");
    fatalUnless(plat::displayQueryOffscreen(), "DDMakeSurfaces(): Couldn't query for DirectDrawSurface3 interface.");
    // Every step up to this point is fatal on failure, with the failing call named in the message.
    fatalUnless(plat::displayGetSurfaceDesc(nullptr, nullptr), "DDMakeSurfaces(): Couldn't GetSurfaceDesc of surface.");
    // Rows below the picture (640 x 400 in a 640 x 480 mode) show black.
    if (DDContext.pictureHeight < DDContext.height)
        std::memset(DDContext.screen + static_cast<std::size_t>(DDContext.pictureHeight) * DDContext.width, 0,
                    static_cast<std::size_t>(DDContext.height - DDContext.pictureHeight) * DDContext.width);
    // Lost surfaces are restored and the call is retried; a failed restore, or any other failure,
    // is fatal.
    for (;;) {
        DisplayResult result = plat::displaySetOffscreenMemory(DDContext.screen, DDContext.width);
        if (result == DisplayResult::Ok) break;
        if (result == DisplayResult::SurfaceLost) {
            if (RestoreSurfaces() != DisplayResult::Ok) FatalError("%s", "DDERR_SURFACELOST");
            continue;
        }
        FatalError("%s", "DDERR_GENERIC");
    }
    DDContext.surfaces = true;
}

void DDMakeSurfacePalette() {
    // The palette recorded by SetDisplayModeSize is attached to all three surfaces; a failure on
    // any of them is fatal.
    convertPalette(recordedPalette, DDContext.entries);
    fatalUnless(plat::displayCreatePalette(DDContext.entries), "DDMakeSurfacePalette(): Couldn't create DirectDraw palette.");
    if (plat::displaySetPalette(DisplaySurface::Primary) != DisplayResult::Ok ||
        plat::displaySetPalette(DisplaySurface::Back) != DisplayResult::Ok)
        FatalError("%s", "DDMakeSurfacePalette(): Failed to set DirectDraw primary palette.");
    fatalUnless(plat::displaySetPalette(DisplaySurface::Offscreen),
                "DDMakeSurfacePalette(): Failed to set DirectDraw offscreen palette.");
    DDContext.palette = true;
}

void DDUpdateFast3DWindowPalette(const Palette& palette) {
    // Nothing is done while no frame is ready or hardware was running at entry; the next
    // DDMakeSurfacePalette uses the recorded palette instead.
    if (!Display.frameReady || Display.hardwareAtEntry) return;
    convertPalette(palette, DDContext.entries);
    fatalUnless(plat::displaySetPaletteEntries(DDContext.entries),
                "DDUpdateFast3DWindowPalette(): Could not update palette.");
}

// Each surface that is restored gets its palette back, and the current entries are set again. Only
// the back buffer's result is returned, and that result is what retryStep and DDMakeSurfaces judge
// by.
DisplayResult RestoreSurfaces() {
    if (plat::displayRestore(DisplaySurface::Primary) == DisplayResult::Ok) plat::displaySetPalette(DisplaySurface::Primary);
    if (plat::displayRestore(DisplaySurface::Offscreen) == DisplayResult::Ok)
        plat::displaySetPalette(DisplaySurface::Offscreen);
    DisplayResult back = plat::displayRestore(DisplaySurface::Back);
    if (back == DisplayResult::Ok) plat::displaySetPalette(DisplaySurface::Back);
    plat::displaySetPaletteEntries(DDContext.entries);
    return back;
}

void Leave3DView(plat::Hwnd frontEnd) {
    if (!Display.in3D) return;
    if (fullScreen()) {
        DDExitFast3DWindow(GameWindow, frontEnd);
    } else {
        // The window shrinks to the DIB size while still in the remembered desktop mode. The front
        // end is shown before the game window is hidden, and the whole screen is then invalidated
        // to repaint the desktop.
        plat::MoveWindow(GameWindow, 0, 0, Windowed.header.width, -Windowed.header.height, false);
        Display.frameReady = 0;
        Windowed.blitMode = blitModeFor(currentMode());
        SetMouseWindow(GameWindow);
        SetDesktopRezOrRecorded(0, 0);
        if (frontEnd) plat::ShowWindow(frontEnd, plat::SW_SHOW);
        plat::ShowWindow(GameWindow, plat::SW_HIDE);
        if (frontEnd) FitWindowClientSize(frontEnd);
        Display.in3D = 0;
        plat::InvalidateRect(0, nullptr, true);
        Display.left3D = 1;
        ResetAppColoursNow();
    }
    // Both paths end the entry and raise suppress back to 1, so presents stop until the next
    // Enter3DView.
    Display.entered = 0;
    ++Display.suppress;
    DesktopInterfaceShowing = 1;
}

void DDExitFast3DWindow(plat::Hwnd window3D, plat::Hwnd frontEnd) {
    // The front end is shown without activation before the mode changes.
    if (frontEnd) plat::ShowWindow(frontEnd, plat::SW_SHOWNA);
    if (hwaclRunning()) hwaclStop();
    // Software surfaces exist only when no hardware ran at entry. Only then is the window resized
    // to the desktop mode remembered at entry, normal cooperation restored and the surfaces
    // released.
    if (!Display.hardwareAtEntry) {
        plat::MoveWindow(window3D, 0, 0, DDContext.desktop.width, DDContext.desktop.height, false);
        fatalUnless(plat::displaySetCooperativeLevel(window3D, plat::DDSCL_NORMAL),
                    "DDExitFast3DWindow(): Failed to Set DirectDraw Normal mode.");
        releaseSurfacesAndPalette();
    }
    DDUpdateRecordedRez();
    // The mode goes back to the platform desktop size at the depth just read; a failure is fatal.
    fatalUnless(plat::displaySetMode(plat::DESKTOP_WIDTH, plat::DESKTOP_HEIGHT, recordedMode.bits),
                "DDExitFast3DWindow(): Failed to set display mode.");
    plat::SetWindowPos(window3D, plat::HWND_TOPMOST, 0, 0, plat::DESKTOP_WIDTH, plat::DESKTOP_HEIGHT,
                       plat::SWP_NOACTIVATE);
    if (frontEnd) FitWindowClientSize(frontEnd);
    Display.frameReady = 0;
    SetMouseWindow(window3D);
    plat::ShowWindow(window3D, plat::SW_HIDE);
    Display.in3D = 0;
    if (frontEnd) {
        // A child front end gets the focus, a top-level one is activated.
        if (plat::GetParent(frontEnd))
            plat::SetFocus(frontEnd);
        else
            plat::SetActiveWindow(frontEnd);
    }
    Display.left3D = 1;
    ResetAppColoursNow();
}

std::uint8_t* SetDisplayModeSize(int width, int height, const Palette& palette) {
    if (!GameWindow) Create3DWindow();
    if (fullScreen()) {
        // A size outside 1..DISPLAY_MAX on either side returns null and changes nothing.
        if (width <= 0 || height <= 0 || width > plat::DISPLAY_MAX_WIDTH || height > plat::DISPLAY_MAX_HEIGHT)
            return nullptr;
        DDContext.width = width;
        DDContext.height = height;
        DDContext.pictureHeight = height;
        recordedPalette = palette;
        // Only a display already showing frames is rebuilt here; otherwise Enter3DWindow makes the
        // surfaces later from the recorded size and palette.
        if (Display.frameReady) {
            Display.frameReady = 0;
            releaseSurfacesAndPalette();
            findExclusiveMode();
            setExclusiveMode();
            DDMakeSurfaces();
            DDMakeSurfacePalette();
            SetMouseWindow(GameWindow);
            Display.frameReady = 1;
        }
        return DDContext.screen;
    }
    bool wasReady = Display.frameReady != 0;
    // The window is minimised and suppress raised while the DIB is rebuilt, so paints never blit a
    // half-made DIB.
    if (wasReady && !plat::IsIconic(GameWindow)) plat::ShowWindow(GameWindow, plat::SW_MINIMIZE);
    ++Display.suppress;
    releaseDib();
    // The width is rounded up to even: 321 becomes 322.
    int evenWidth = (width + 1) & ~1;
    // The header has size 40, a negative height for top-down rows, 1 plane, 8 bits and 256
    // colours. The image size is the row stride times the height. For 322 x 200 the stride is
    // ((2576 + 31) / 32) x 4 = 324 bytes, so the image is 64800 bytes.
    Windowed.header = DibHeader{40, evenWidth, -height, 1, 8, 0,
                                static_cast<std::uint32_t>(((evenWidth * 8 + 31) / 32) * 4 * height), 256};
    convertWindowedPalette(palette);
    plat::Hdc screenDc = plat::GetDC(GameWindow);
    Windowed.memoryDc = plat::CreateCompatibleDC(screenDc);
    plat::ReleaseDC(GameWindow, screenDc);
    std::uint8_t* bits = nullptr;
    Windowed.dib = plat::CreateDIBSection8(evenWidth, height, Windowed.colours, &bits);
    // If either the DIB or the memory DC fails, both are released and the function returns null.
    if (Windowed.dib && Windowed.memoryDc) {
        Windowed.oldBitmap = plat::SelectObject(Windowed.memoryDc, Windowed.dib);
        Windowed.pixels = bits;
        plat::MoveWindow(GameWindow, 0, 0, evenWidth, height, false);
    } else {
        releaseDib();
    }
    --Display.suppress;
    // Only a display that was showing frames before is restored and shown again, and only when the
    // new DIB exists.
    if (wasReady && Windowed.pixels) {
        restoreDibWindow(nullptr);
        plat::ShowWindow(GameWindow, plat::SW_RESTORE);
    }
    return Windowed.pixels;
}

void ReleaseGameWindowSurface() { releaseDib(); }

void RegisterMinimiseFlag(std::uint8_t* flag) {
    if (minimiseFlagCount >= MAX_MINIMISE_FLAGS) {
        FatalError("Too many game flags registered with minimizing/maximizing.");
        return;
    }
    minimiseFlags[minimiseFlagCount++] = flag;
}

void ApplyMinimiseFlags(int on) {
    // Switching on twice must not save the forced values over the real ones.
    if (on && minimiseFlagsOn) return;
    minimiseFlagsOn = on != 0;
    for (int i = 0; i < minimiseFlagCount; ++i) {
        if (on) {
            savedFlags[i] = *minimiseFlags[i];
            *minimiseFlags[i] = 1;
        } else {
            *minimiseFlags[i] = savedFlags[i];
        }
    }
}

plat::Hwnd GetGameWindow() { return GameWindow; }

int GetDesktopBitDepth() {
    // The depth is read on the first call and then kept; a depth of 0 is treated as not read, so
    // it would be asked for again on each call.
    if (desktopBitDepth == 0) desktopBitDepth = plat::displayBitsPerPixel();
    return desktopBitDepth;
}

void SetWindowIconFile() {
    // The presenter's window has no per-class icon and our data has no icon
    // file, so there is nothing to load; the name stays recorded.
    if (!GameWindow) return;
}

void DDLeaveExclusive() {
    // Only a full-screen display without hardware is changed. frameReady is cleared even when no
    // display object was made.
    if (!fullScreen() || hwaclRunning()) return;
    Display.frameReady = 0;
    if (!DDContext.objectMade) return;
    plat::displaySetCooperativeLevel(DDContext.window, plat::DDSCL_NORMAL);
    releaseSurfacesAndPalette();
    plat::displayReleaseObject();
    DDContext.objectMade = false;
    // Cleared so that the next DDEnterExclusiveEnv makes the display object again.
    exclusiveEnvMade = false;
}

void DDLeaveExclusiveRequest() {
    WindowRequest block{};
    // The request's handler runs DDLeaveExclusive on the window thread.
    PostWindowRequest(KBT_SETCOOPERATIVELEVEL, 0, &block);
}

// ---- deactivation --------------------------------------------------------------------------

void MinimizeGame() {
    // Under Glide only a flag is set; ResumeAfterHandOver clears it at the next hand-over.
    if (hwaclGlideRunning()) {
        Display.deactivatedUnderGlide = 1;
        return;
    }
    // With no frame ready, or no semaphores made yet, there is no game thread to hand over from.
    if (!Display.frameReady || !endOfFrame) return;
    Display.handOverRequest = 1;
    // The game thread may be waiting for a window request of its own instead
    // of reaching its next present: while its request waits in the queue, the
    // hand-over is withdrawn (unless the game thread already took it) and the
    // deactivation ends as when no frame is ready.
    for (;;) {
        // Short timed waits, so that a window request the game thread is waiting on is noticed
        // between them.
        if (endOfFrame->waitFor(2)) break;
        if (windowRequestWaiting()) {
            std::int32_t asked = 1;
            // The request is withdrawn only if it still holds 1. Once FrameHandOver has moved it
            // to 2, the game thread is about to release endOfFrame, so the loop keeps waiting.
            if (Display.handOverRequest.compare_exchange_strong(asked, 0)) return;
        }
    }
    if (Display.hardwareAtEntry) hwaclMinimize();
    if (!fullScreen()) {
        if (!plat::IsIconic(GameWindow)) plat::ShowWindow(GameWindow, plat::SW_MINIMIZE);
        RestoreRecordedMode();
        ResetDeskColoursNow();
        Display.frameReady = 0;
    }
    Display.frameReady = 0;
    // The suspend callback is told 1 once the game thread has stopped, and the mouse is freed from
    // the game window.
    if (AppSuspendCallback callback = GetAppSuspendCallback()) callback(1);
    SetMouseWindow(0);
    ResetDeskColoursNow();
    // Full screen, the 3D window goes to an icon (a task switch would have
    // done it), so that restoring the display asks it through WM_QUERYOPEN.
    if (fullScreen() && GameWindow && !plat::IsIconic(GameWindow)) plat::ShowWindow(GameWindow, plat::SW_MINIMIZE);
}

void ResumeGameThread() {
    // Does nothing while a frame is ready or after leaving 3D. Setting frameReady stops a second
    // call from releasing nextFrame twice.
    if (Display.frameReady || Display.left3D) return;
    if (nextFrame) nextFrame->release();
    Display.frameReady = 1;
}

int Display3DWindowHandler(plat::Hwnd window, unsigned message, plat::WPARAM wParam, plat::LPARAM lParam) {
    constexpr int NOT_HANDLED = 0;
    constexpr int HANDLED_0 = 1;
    constexpr int HANDLED_1 = 3;
    // Only messages for the existing game window are handled; every other window passes through.
    if (window != GameWindow || !GameWindow) return NOT_HANDLED;
    switch (message) {
    case plat::WM_SETFOCUS:
    case plat::WM_KILLFOCUS:
        // Focus changes are consumed only inside the 3D view.
        return Display.in3D ? HANDLED_0 : NOT_HANDLED;
    case plat::WM_SIZE:
        // Size changes are handled only in a windowed 3D view while ResizeWatching is set.
        if (fullScreen() || !ResizeWatching || !Display.in3D) return NOT_HANDLED;
        if (wParam == plat::SIZE_MINIMIZED) {
            Windowed.minimisedBySize = true;
        } else if (wParam == plat::SIZE_RESTORED) {
            // The DIB is shown at the window's new size with the current palette;
            // the window keeps its size (a stretched view is larger than the DIB).
            Windowed.minimisedBySize = false;
            Windowed.blitMode = blitModeFor(currentMode());
            ApplyDisplayPalette(WorkingPalette);
            if (Windowed.memoryDc) plat::SetDIBColorTable(Windowed.memoryDc, 1, 254, Windowed.colours + 1);
        }
        return HANDLED_0;
    case plat::WM_PAINT: {
        if (fullScreen() || !Display.in3D) return NOT_HANDLED;
        plat::PaintStruct paint;
        plat::Hdc hdc = plat::BeginPaint(window, &paint);
        // BeginPaint and EndPaint always run, so the window is validated even when suppress skips
        // the blit.
        if (Display.suppress == 0) BlitDib(hdc);
        plat::EndPaint(window, &paint);
        return HANDLED_0;
    }
    case plat::WM_QUERYOPEN:
        if (Display.left3D) return NOT_HANDLED;
        // With power off, or no hand-over pending, the message is answered without resuming the
        // game thread.
        if (PowerFlag == 0 || Display.handOverRequest == 0) return HANDLED_0;
        ResumeGameThread();
        if (!fullScreen()) {
            Display.restoreWindowPending = 1;
            // Our window system restores an icon without a position change, so
            // the window asks for one once it is back.
            plat::PostMessage(window, WM_DISPLAY_REPOSITION, 0, 0);
        }
        return HANDLED_1;
    case WM_DISPLAY_REPOSITION:
        // The zero-size SetWindowPos only triggers WM_WINDOWPOSCHANGING, where restoreDibWindow
        // rewrites the position to cover the whole screen.
        if (Display.restoreWindowPending && !plat::IsIconic(window))
            plat::SetWindowPos(window, 0, 0, 0, 0, 0, plat::SWP_NOZORDER | plat::SWP_NOACTIVATE);
        return HANDLED_0;
    case plat::WM_WINDOWPOSCHANGING:
        if (Display.left3D || !Display.restoreWindowPending) return NOT_HANDLED;
        // Cleared before the rewrite, so only one position change is replaced per restore.
        Display.restoreWindowPending = 0;
        if (!fullScreen()) restoreDibWindow(reinterpret_cast<plat::WindowPos*>(lParam));
        return NOT_HANDLED;
    case plat::WM_PALETTECHANGED:
        // A palette change made by this window itself is ignored.
        if (static_cast<plat::Hwnd>(wParam) == window) return NOT_HANDLED;
        [[fallthrough]];
    case plat::WM_QUERYNEWPALETTE: {
        // A desktop above 8 bits has no palette to realise.
        if (Windowed.desktopAbove8) return HANDLED_0;
        // The flag is read before realiseLogicalPalette clears it; only a changed palette
        // invalidates the window and returns the other handled code.
        bool changed = Windowed.paletteChanged;
        realiseLogicalPalette();
        if (changed) plat::InvalidateRect(window, nullptr, false);
        return changed ? HANDLED_1 : HANDLED_0;
    }
    default:
        (void)lParam;
        return NOT_HANDLED;
    }
}

// ---- game thread -------------------------------------------------------------------------------

bool FrameHandOver() {
    std::int32_t asked = 1;
    // Only a pending request (1) is claimed by moving it to 2; otherwise the frame goes on without
    // a hand-over.
    if (!Display.handOverRequest.compare_exchange_strong(asked, 2)) return false;
    if (HandOverPauseMs) plat::sleepMs(HandOverPauseMs);
    endOfFrame->release();
    // The game thread blocks here until ResumeGameThread releases nextFrame.
    nextFrame->wait();
    Display.handOverRequest = 0;
    Display.frameResumed = 1;
    if (fullScreen()) ResumeAfterHandOver();
    // While a frame is stored, the suspend callback is not told 0 here.
    if (AppSuspendCallback callback = GetAppSuspendCallback(); callback && !savedFrame) callback(0);
    SetMouseWindow(GameWindow);
    return true;
}

void ResumeAfterHandOver() {
    // A Glide deactivation only set the flag, so there is nothing to restore.
    if (Display.deactivatedUnderGlide) {
        Display.deactivatedUnderGlide = 0;
        return;
    }
    if (!Display.hardwareAtEntry) {
        // Software surfaces keep retrying the primary restore, pausing RestorePauseMs between
        // tries, until it succeeds.
        while (plat::displayRestore(DisplaySurface::Primary) != DisplayResult::Ok)
            if (RestorePauseMs) plat::sleepMs(RestorePauseMs);
    }
    if (savedFrame) restorePending = 1;
}

void PresentFrame(std::uint8_t* buffer) {
    // Every present first offers a hand-over; frameResumed stays set only until the present that
    // follows the hand-over.
    FrameHandOver();
    Display.frameResumed = 0;
    if (Display.suppress > 0) return;
    // The night-vision effects are drawn only on the software path.
    if (!hwaclRunning() && IsNvgMode()) {
        DrawNightLightFlares(buffer);
        DrawSparkleNoise();
    }
    if (fullScreen()) {
        if (Display.hardwareAtEntry) return;
        FlipScreen();
        return;
    }
    if (!GameWindow) return;
    plat::Hdc hdc = plat::GetDC(GameWindow);
    BlitDib(hdc);
    plat::ReleaseDC(GameWindow, hdc);
}

void FlipScreen() {
    if (!Display.frameReady) return;
    // The flip is skipped when the off-screen blit did not succeed.
    if (!retryStep([] { return plat::displayBltFast(DDContext.width, DDContext.height); })) return;
    retryStep([] { return plat::displayFlip(); });
}

void BlitDib(plat::Hdc hdc) {
    if (Display.suppress != 0) return;
    if (fullScreen()) {
        if (Display.entered) FlipScreen();
        return;
    }
    if (!Windowed.dib || !Windowed.blitMode) return;
    // The logical palette is realised after a change, and on every blit on platforms other than
    // PLATFORM_WIN95. Desktops above 8 bits and blits before entry never realise it.
    if (!Windowed.desktopAbove8 && Display.entered &&
        (Windowed.paletteChanged || Platform.PlatformKind != PLATFORM_WIN95))
        realiseLogicalPalette();
    int width = Windowed.header.width;
    int height = -Windowed.header.height;
    plat::Rect client{};
    plat::GetClientRect(GameWindow, &client);
    switch (Windowed.blitMode) {
    case BLIT_ONE_TO_ONE: plat::BitBlt(hdc, 0, 0, width, height, Windowed.memoryDc, 0, 0); break;
    case BLIT_CENTRED:
        // The centred picture is offset by half the spare height: a client 600 high with a 400-row
        // DIB starts at y 100.
        plat::BitBlt(hdc, 0, (client.bottom - client.top - height) / 2, width, height, Windowed.memoryDc, 0, 0);
        break;
    case BLIT_STRETCHED:
        plat::StretchBlt(hdc, 0, 0, client.right - client.left, client.bottom - client.top, Windowed.memoryDc, 0, 0,
                         width, height);
        break;
    default: break;
    }
}

void DDStoreSurface() {
    std::size_t bytes = static_cast<std::size_t>(DDContext.width) * static_cast<std::size_t>(DDContext.height);
    // With hardware at entry, the hardware keeps the frame and no software copy is made.
    if (Display.hardwareAtEntry) {
        hwaclStoreLostFrame(savedFrame, DDContext.width, DDContext.height);
        return;
    }
    // A second store keeps the first copy until DDFreeSurface.
    if (savedFrame) return;
    savedFrame = static_cast<std::uint8_t*>(AllocMem(bytes));
    if (!savedFrame) FatalError("%s", "DDStoreSurface(): Couldn't malloc for surface.");
    std::memcpy(savedFrame, DDContext.screen, bytes);
    restorePending = 0;
}

void DDRestoreSurface() {
    if (Display.hardwareAtEntry) {
        hwaclRestoreLostFrame(DDContext.screen, savedFrame, DDContext.width, DDContext.height);
        return;
    }
    // The copy happens only once per pending restore, with one flip before it and two after; the
    // saved frame stays until DDFreeSurface.
    if (!savedFrame || !restorePending) return;
    restorePending = 0;
    FlipScreen();
    std::memcpy(DDContext.screen, savedFrame,
                static_cast<std::size_t>(DDContext.width) * static_cast<std::size_t>(DDContext.height));
    FlipScreen();
    FlipScreen();
}

void DDFreeSurface() {
    if (Display.hardwareAtEntry) {
        hwaclFreeLostFrame();
        return;
    }
    FreeMem(savedFrame);
    savedFrame = nullptr;
    restorePending = 0;
}

// ---- colours -------------------------------------------------------------------------------------

void InitColour() {
    Windowed.desktopBits = GetDesktopBitDepth();
    // Only a desktop of 8 bits or less gets a non-static system palette. On such a desktop the
    // system palette is saved once, so later calls keep the first copy.
    Windowed.desktopAbove8 = Windowed.desktopBits > 8;
    if (!Windowed.desktopAbove8) {
        Windowed.systemUse = plat::SYSPAL_NOSTATIC;
        plat::SetSystemPaletteUse(plat::SYSPAL_NOSTATIC);
        if (!Windowed.systemSaved) {
            if (plat::GetSystemPaletteEntries(0, 256, Windowed.savedSystem) != 256)
                FatalError("%s", "InitColour() - Unable to preserve system palette");
            Windowed.systemSaved = true;
        }
    }
    // Entries 1..254 are the game's own colours; entry 0 is taken from the saved system palette.
    for (int i = 1; i <= 254; ++i) Windowed.logical[i].flags = 0x04;  // no-collapse
    Windowed.logical[0] = Windowed.savedSystem[0];
    Windowed.colourInitialised = true;
}

void ApplyDisplayPalette(const Palette& palette) {
    if (fullScreen()) {
        DDUpdateFast3DWindowPalette(palette);
        return;
    }
    // In windowed mode the DIB's colour table entries 1..254 are updated only when a colour
    // changed; paletteChanged makes the next blit realise it.
    bool changed = convertWindowedPalette(palette);
    if (changed) Windowed.paletteChanged = true;
    if (Windowed.dib && changed && Windowed.memoryDc) plat::SetDIBColorTable(Windowed.memoryDc, 1, 254, Windowed.colours + 1);
}

void RealizeGamePalette() {
    if (Windowed.desktopAbove8) return;
    plat::SetSystemPaletteUse(plat::SYSPAL_NOSTATIC);
    // Marking the palette changed makes the blit below, or the next one, realise it.
    Windowed.paletteChanged = true;
    if (!GameWindow) return;
    plat::Hdc hdc = plat::GetDC(GameWindow);
    BlitDib(hdc);
    plat::ReleaseDC(GameWindow, hdc);
}

void ShowSystemPalette() {
    // Unlike RestoreSystemPalette, it switches to non-static use before writing the saved entries,
    // then to static use on desktops of 8 bits or less.
    plat::SetSystemPaletteUse(plat::SYSPAL_NOSTATIC);
    if (Windowed.systemSaved) plat::SetSystemPaletteEntries(0, 256, Windowed.savedSystem);
    if (!Windowed.desktopAbove8) plat::SetSystemPaletteUse(plat::SYSPAL_STATIC);
}

void RestoreSystemPalette() {
    if (Windowed.systemSaved) plat::SetSystemPaletteEntries(0, 256, Windowed.savedSystem);
    if (!Windowed.desktopAbove8) plat::SetSystemPaletteUse(plat::SYSPAL_STATIC);
}

// ---- requests and tests ---------------------------------------------------------------------------

void hwaclInstallWindowRequests() {
    SetWindowRequestHandler(WindowRequestKind(KBT_CREATE3DWINDOW), serveCreate3DWindow);
    SetWindowRequestHandler(WindowRequestKind(KBT_DESTROY3DWINDOW), serveDestroy3DWindow);
    SetWindowRequestHandler(WindowRequestKind(KBT_ENTER3DWINDOW), serveEnter3DWindow);
    SetWindowRequestHandler(WindowRequestKind(KBT_EXIT3DWINDOW), serveExit3DWindow);
    SetWindowRequestHandler(WindowRequestKind(KBT_SETREZ), serveSetRez);
    SetWindowRequestHandler(WindowRequestKind(KBT_SETCOOPERATIVELEVEL), serveSetCooperativeLevel);
}

void ResetDisplayState() {
    GameWindow = 0;
    DesktopInterfaceShowing = 1;
    Display.frameReady = 0;
    Display.in3D = 0;
    // left3D is 1, so ResumeGameThread and WM_QUERYOPEN stay inert until the next entry.
    Display.left3D = 1;
    Display.hardwareAtEntry = 0;
    Display.suppress = 0;
    Display.deactivatedUnderGlide = 0;
    Display.restoreWindowPending = 0;
    Display.entered = 0;
    Display.handOverRequest = 0;
    Display.frameResumed = 0;
    DDContext.window = 0;
    DDContext.objectMade = false;
    DDContext.surfaces = false;
    DDContext.palette = false;
    DDContext.width = DDContext.height = DDContext.pictureHeight = 0;
    DDContext.desktop = plat::DisplayMode{};
    DDContext.modeFound = false;
    DDContext.bits = 8;
    std::memset(DDContext.screen, 0, sizeof DDContext.screen);
    Windowed = WindowedDisplay{};
    settingsInitialised = false;
    recordedMode = plat::DisplayMode{};
    rememberedWidth = rememberedHeight = 0;
    restoreRegistered = false;
    atiKeyFound = false;
    exclusiveEnvMade = false;
    handlerAdded = false;
    // The semaphores are dropped and the saved frame is freed, so the next entry makes them anew.
    endOfFrame.reset();
    nextFrame.reset();
    FreeMem(savedFrame);
    savedFrame = nullptr;
    restorePending = 0;
    recordedPalette = Palette{};
    desktopBitDepth = 0;
    minimiseFlagCount = 0;
    minimiseFlagsOn = false;
    HandOverPauseMs = 500;
    RestorePauseMs = 500;
}
