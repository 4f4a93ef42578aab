/*
 * Builds and runs the mission exit window. CreateExitWindow registers the event handler and the
 * gadget-name lookup, adds the window's gadgets to the interface registry, loads the picture and
 * leaves the window hidden. ShowMissionExitScreen saves the pause request, forces a pause,
 * disables the game window and pauses the sounds, then reveals the window with the kind's title;
 * the cancel button is hidden only for a failed mission. ExitAwacEvent handles both buttons
 * through CloseExitWindow, which undoes the disabling and the sound pause. ResetExitWindow returns
 * all of this shared state to its unbuilt defaults.
 */
#include "gui/exitwin.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/datapath.h"
#include "core/fatal.h"
#include "gui/bitmaps.h"
#include "gui/frontloop.h"
#include "gui/gadgets.h"
#include "gui/guievent.h"
#include "gui/guiwin.h"
#include "gui/ownerdraw.h"
#include "gui/screentab.h"
#include "gui/winfo.h"
#include "hwacl/display.h"
#include "planner/awacs.h"
#include "render/picture.h"
#include "sim/gamestate.h"
#include "sound/beeps.h"

GuiWindow ExitWindow;
BitmapRegion ExitImageRegion;
std::uint8_t ExitWindowShown = 0;
std::uint8_t ExitWindowPauseBefore = 0;
int ExitWindowKind = -1;

namespace {

struct GadgetName {
    const char* name;
    std::int32_t id;
};
// Names from the window description mapped to ids; "exitawac" maps to the window's own id 51, and
// every other name maps to a gadget id.
constexpr GadgetName EXIT_GADGETS[] = {
    {"exitawac", EXIT_WINDOW_ID}, {"titlebar", EXIT_TITLEBAR}, {"frame1", EXIT_FRAME1}, {"ea_title", EXIT_TITLE},
    {"1", EXIT_FRAME},           {"confirm", EXIT_CONFIRM},   {"cancel", EXIT_CANCEL}, {"image", EXIT_IMAGE},
};

OwnerDrawRecord confirmButton, cancelButton;
GuiText titleText;
BitmapRegion titleBar;
StaticWindowRecord frame1, frame;
// The picture's palette in 8-bit guns, set on the image region as it shows.
std::uint8_t imagePalette[768];
// Guards the one-time gadget build in CreateExitWindow; only ResetExitWindow clears it.
bool built = false;

// The picture into the image region: the overlap of the two sizes copied,
// the rest of the region cleared; its palette widened to 8 bits a gun.
void loadExitPicture() {
    char path[DataPathMax];
    MakeBasePath(path, EXIT_PICTURE);
    std::int16_t width = 0, height = 0;
    if (!GetPictureSize(path, &width, &height) || !LoadPicturePalette(path)) {
        FatalError("Failed to find %s", path);
        return;
    }
    // Each gun is multiplied by 4, so a 6-bit gun of 63 becomes 252.
    for (int i = 0; i < 768; ++i)
        imagePalette[i] = static_cast<std::uint8_t>(PicturePalette.rgb[i / 3][i % 3] * 4);
    // The palette is kept even when the region has no pixels or no size; only the copy is skipped.
    if (!ExitImageRegion.pixels || ExitImageRegion.width <= 0 || ExitImageRegion.height <= 0) return;
    const std::size_t regionWidth = static_cast<std::size_t>(ExitImageRegion.width);
    std::memset(ExitImageRegion.pixels, 0, regionWidth * static_cast<std::size_t>(ExitImageRegion.height));
    // Only the overlap is loaded. A 640x480 picture fills a 300x200 region with its top-left
    // 300x200. A 100x50 picture leaves the rest of that region at index 0.
    const std::int32_t w = std::min<std::int32_t>(width, ExitImageRegion.width);
    const std::int32_t h = std::min<std::int32_t>(height, ExitImageRegion.height);
    if (w <= 0 || h <= 0) return;
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    LoadPictureRegion(path, 0, 0, w, h, rows.data());
    // Loaded rows are w bytes apart, but region rows are the region's width apart, so each row is
    // copied on its own.
    for (std::int32_t row = 0; row < h; ++row)
        std::memcpy(ExitImageRegion.pixels + static_cast<std::size_t>(row) * regionWidth,
                    rows.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(w),
                    static_cast<std::size_t>(w));
}

void showButton(OwnerDrawRecord* button, bool shown) {
    // A button with a negative slot is left as it is.
    if (button->slot >= 0) RevealGadget(button->slot, GADGET_OWNERDRAW, shown ? 1 : 0);
}

void enableGameWindow(bool enable) {
    if (GameWindow) plat::EnableWindow(GameWindow, enable);
}

}  // namespace

const char* MissionExitTitle(int kind) {
    switch (kind) {
    case MISSION_EXIT_SUCCESS: return "MISSION SUCCESS";
    case MISSION_EXIT_FAILED: return "MISSION FAILED";
    case MISSION_EXIT_WAR_ROOM: return "Exit to War Room";
    default: return "End Mission";
    }
}

std::int32_t ExitAwacGetGagetId(const char* name) {
    for (const GadgetName& g : EXIT_GADGETS)
        if (std::strcmp(g.name, name) == 0) return g.id;
    FatalError("Cannot find Gadget %s in exitawac xlate table", name);
    return -1;
}

void CreateExitWindow() {
    // Set on every call, before the built check, so a cleared handler table gets them back even
    // when the build itself is skipped.
    GuiEventHandlers[EXIT_WINDOW_ID] = ExitAwacEvent;
    SetScreenGadgetLookup(EXIT_WINDOW_ID, ExitAwacGetGagetId);
    if (built) return;
    ExitWindow.windowId = EXIT_WINDOW_ID;
    AddWinfoWindow(&ExitWindow);
    titleBar.gadgetId = EXIT_TITLEBAR;
    AddWinfoBitmapRegion(&titleBar, &ExitWindow);
    AddWinfoFrame(&frame1, &ExitWindow, 0, EXIT_FRAME1);
    AddWinfoFrame(&frame, &ExitWindow, 0, EXIT_FRAME);
    titleText.gadgetId = EXIT_TITLE;
    std::snprintf(titleText.text, sizeof titleText.text, "%s", "blah");
    AddWinfoText(&titleText, &ExitWindow);
    ExitImageRegion.gadgetId = EXIT_IMAGE;
    AddWinfoBitmapRegion(&ExitImageRegion, &ExitWindow);
    confirmButton.gadgetId = EXIT_CONFIRM;
    AddWinfoOwnerDraw(&confirmButton, &ExitWindow, OWNERDRAW_PUSH);
    cancelButton.gadgetId = EXIT_CANCEL;
    AddWinfoOwnerDraw(&cancelButton, &ExitWindow, OWNERDRAW_PUSH);
    // Called after the image region is registered; the copy needs the region to have pixels and a
    // positive size.
    loadExitPicture();
    ConcealWindow(&ExitWindow);
    built = true;
}

void ShowMissionExitScreen(int kind) {
    // A second request while the window is up is ignored, so the saved pause state stays the one
    // found by the first request.
    if (ExitWindowShown) return;
    ExitWindowShown = 1;
    ExitWindowKind = kind;
    // Saved before the pause is forced; otherwise cancel would always find a pause and never lift
    // it.
    ExitWindowPauseBefore = PauseRequest;
    PauseRequest = 1;
    enableGameWindow(false);
    PauseAllSounds();
    // If the window was never built, only the pause, the flag, the kind, the game window and the
    // sounds change; ExitAwacEvent still confirms or cancels from this state.
    if (!built) return;
    // The buttons are reused from one show to the next, so cancel is shown again for every kind
    // except 2.
    showButton(&cancelButton, kind != MISSION_EXIT_FAILED);
    UpdateWinText(&titleText, MissionExitTitle(kind));
    if (ExitImageRegion.pixels) ChangeBitmapRegionPalette(&ExitImageRegion, 0, 256, imagePalette);
    RevealWindow(&ExitWindow);
    ShowBitmapRegion(&ExitImageRegion);
}

void CloseExitWindow() {
    enableGameWindow(true);
    ResumeAllSounds();
    if (built) ConcealWindow(&ExitWindow);
    ExitWindowShown = 0;
}

void EndMissionExitWindow() {
    if (ExitWindowShown) CloseExitWindow();
}

int ExitAwacEvent(GuiEvent* event) {
    switch (event->kind) {
    case DM_BUTTONPRESSED:
        // The window is closed first, which re-enables the game window and resumes the sounds,
        // before AWACS command ends.
        if (event->b == EXIT_CONFIRM) {
            CloseExitWindow();
            CloseAwacsMap();
            return 1;
        }
        if (event->b == EXIT_CANCEL) {
            CloseExitWindow();
            // Cancel lifts the pause only if this window made it; a pause that was already
            // requested stays.
            if (!ExitWindowPauseBefore) PauseRequest = 0;
            return 1;
        }
        return 0;
    case DM_EXTOOLTIPHIT: UpdateGadgetToolTip(event->b, &ExitWindow); return 0;
    default: return 0;
    }
}

void ResetExitWindow() {
    built = false;
    ExitWindow = GuiWindow{};
    confirmButton = OwnerDrawRecord{};
    cancelButton = OwnerDrawRecord{};
    titleText = GuiText{};
    ExitImageRegion = BitmapRegion{};
    titleBar = BitmapRegion{};
    frame1 = StaticWindowRecord{};
    frame = StaticWindowRecord{};
    std::memset(imagePalette, 0, sizeof imagePalette);
    ExitWindowShown = 0;
    ExitWindowPauseBefore = 0;
    ExitWindowKind = -1;
}
