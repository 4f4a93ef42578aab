#include "hwacl/hwacl.h"

#include "core/fatal.h"
#include "gui/winface.h"

// PENDING: the hardware rendering layer (renderer choice, drawing tables,
// display modes, surfaces, palettes) is not built. Only the software path
// exists, the desktop is always a true-colour 800x600 one, and the game's
// window is a plain window of the main class on the window thread.
plat::Hwnd GameWindow = 0;
std::uint8_t hwaclQuitFlag = 0;
// Only the software back end exists, which uses no AGP textures.
std::uint8_t hwaclAgpFlag = 0;

namespace {

bool hwaclStarted = false;
bool exclusiveMode = false;

void serveCreate3DWindow(WindowRequest* block, std::uint32_t) {
    Create3DWindow();
    CompleteWindowRequest(block);
}

void serveSetCooperativeLevel(WindowRequest* block, std::uint32_t) {
    LeaveExclusiveModeDirect();
    CompleteWindowRequest(block);
}

}  // namespace

void hwaclInit() {
    if (hwaclStarted) return;
    hwaclStarted = true;
}

void hwaclStop() {}

void hwaclRequestQuit() { hwaclQuitFlag = 1; }

void DDInitDisplaySettings() {}

int GetDesktopColourBits() { return 32; }

void LeaveExclusiveModeDirect() { exclusiveMode = false; }

void LeaveExclusiveModeRequest() {
    WindowRequest block{};
    PostWindowRequest(KBT_SETCOOPERATIVELEVEL, 0, &block);
}

void ReleaseGameWindowSurface() {}

void MinimizeGame() {
    if (GameWindow) plat::ShowWindow(GameWindow, plat::SW_MINIMIZE);
}

void RealizeGamePalette() {}

void GrabSystemPalette() {}

void Create3DWindow() {
    GameWindow = plat::CreateWindow(ProductTitle, ProductTitle, plat::WS_POPUP | plat::WS_VISIBLE, 0, 0,
                                    plat::DESKTOP_WIDTH, plat::DESKTOP_HEIGHT, 0, 0);
    if (GameWindow) {
        plat::SetActiveWindow(GameWindow);
        plat::SetFocus(GameWindow);
    }
}

void hwaclInstallWindowRequests() {
    SetWindowRequestHandler(WindowRequestKind(KBT_CREATE3DWINDOW), serveCreate3DWindow);
    SetWindowRequestHandler(WindowRequestKind(KBT_SETCOOPERATIVELEVEL), serveSetCooperativeLevel);
}
