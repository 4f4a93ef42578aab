// The 3D view through the real window thread, headless, in a process of its
// own: the main window and the 3D window made at start, a screen mode asked by
// request, the 3D view entered, frames presented and seen on the desktop, a
// device change that hands the frame over until the display is restored, and
// the view left again.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "core/capflags.h"
#include "core/fatal.h"
#include "core/startup.h"
#include "core/winthread.h"
#include "gui/winface.h"
#include "hwacl/display.h"
#include "hwacl/hwacl.h"
#include "platform/exclusive.h"
#include "platform/system.h"
#include "render/logbase.h"
#include "render/palette.h"
#include "start/mainwnd.h"
#include "start/winmain.h"

namespace {

// Installed as hwaclProbe, so in this child the probe answers 0.
int noHardware() { return 0; }

// Counts only resume calls (suspended == 0); the present loop below runs until the first resume
// arrives after the restore.
std::atomic<int> resumes{0};
void countSuspends(int suspended) {
    if (!suspended) ++resumes;
}

// The child cannot use gtest assertions, because EXPECT_EXIT sees only the exit code and stderr; a
// failure prints its reason and exits with 1, and _exit skips static destructors.
void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "failed: %s\n", what);
    std::fflush(stderr);
    _exit(1);
}

// Palette channels are 6-bit; each is shifted up by 2 and packed as 0x00RRGGBB. Index 9 has the
// channels (9, 18, 27), which become (36, 72, 108), giving 0x24486C.
std::uint32_t shownColour(int index) {
    return (static_cast<std::uint32_t>(WorkingPalette.rgb[index][0] << 2) << 16) |
           (static_cast<std::uint32_t>(WorkingPalette.rgb[index][1] << 2) << 8) | (WorkingPalette.rgb[index][2] << 2);
}

// Fills the whole 8-bit screen target with one palette index, then presents it.
void fillAndPresent(std::uint8_t colour) {
    std::memset(ScreenTarget.buffer, colour, static_cast<std::size_t>(ScreenTarget.width) * ScreenTarget.height);
    PresentScreen(0);
}

void runThe3DView() {
    setenv("Q71_VIDEO", "headless", 1);
    plat::resetWindowSystem();
    InstallFatalHooks();
    FatalError = FatalErrorStartup;
    hwaclProbe = noHardware;
    resetCapabilityFlags();
    initCapabilityFlags();
    SetCurrentModeLevel(0);
    NormalModeFlag = 1;
    HandOverPauseMs = 0;
    RestorePauseMs = 0;
    // Channel c of entry i is i*(c+1) masked to 0..63, so neighbouring indices show different
    // colours.
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) WorkingPalette.rgb[i][c] = static_cast<std::uint8_t>((i * (c + 1)) & 63);
    SetAppSuspendCallback(countSuspends);
    Platform.gameThread = plat::currentThreadId();
    hwaclInstallWindowRequests();
    // Static, so the event outlives this function; CreateMainWindow is called only after the wait
    // on it at 158 returns.
    static plat::Event startEvent(false, false);
    Platform.startEvent = &startEvent;
    check(plat::startThread(WindowThreadMain, nullptr, 0x8000), "window thread");
    Platform.windowThreadStarted = true;
    startEvent.wait();
    CreateMainWindow();
    check(GameWindow != 0, "the 3D window is made at start");
    check(!plat::IsWindowVisible(GameWindow), "the 3D window starts hidden");

    WindowRequest rez{};
    // After this request returns, the screen target is expected to be 800 pixels wide.
    PostWindowRequest(KBT_SETREZ, 6, &rez);
    check(ScreenTarget.buffer != nullptr && ScreenTarget.width == 800, "screen mode 6");
    EnterFast3DWindow(0);
    check(IsFast3DWindow() == 1, "in the 3D view");
    fillAndPresent(9);
    std::vector<std::uint32_t> desktop = plat::desktopPixels();
    check(desktop[0] == shownColour(9) && desktop.back() == shownColour(9), "the frame is on the desktop");

    // A device change minimises the game: the next present hands the frame
    // over and waits until the display is restored.
    plat::PostMessage(GameWindow, plat::WM_DEVICECHANGE, plat::DBT_DEVNODES_CHANGED, 0);
    // Waits until the hand-over is pending (request 2), no frame is ready and the window is
    // minimised, then posts the Restore input that ends the wait in the present.
    std::thread restorer([] {
        while (!(Display.handOverRequest.load() == 2 && Display.frameReady.load() == 0 && plat::IsIconic(GameWindow)))
            std::this_thread::yield();
        plat::InputEvent restore;
        restore.kind = plat::InputKind::Restore;
        plat::postInputEvent(restore);
    });
    while (resumes.load() == 0) fillAndPresent(10);
    restorer.join();
    check(!plat::IsIconic(GameWindow), "the restored display shows the 3D window again");
    check(Display.frameReady == 1, "frames are ready again");
    fillAndPresent(11);
    desktop = plat::desktopPixels();
    // Index 400*800+400 is row 400, column 400 of the 800-wide desktop.
    check(desktop[400 * 800 + 400] == shownColour(11), "frames show after the hand-over");

    ExitFast3DWindow(0);
    check(IsFast3DWindow() == 0, "out of the 3D view");
    plat::DisplayMode mode;
    plat::displayGetMode(&mode);
    check(mode.width == 800 && mode.bits == 32, "the desktop mode is back");
    check(plat::displayExclusiveWindow() == 0, "the exclusive level is given up");
    WindowRequest destroy{};
    PostWindowRequest(KBT_DESTROY3DWINDOW, 0, &destroy);
    check(GameWindow == 0, "the 3D window is destroyed");
    // _exit(0) with nothing written to stderr matches the expected exit code 0 and the empty
    // pattern "^$".
    _exit(0);
}

using Display3DProcessTest = ::testing::Test;

TEST_F(Display3DProcessTest, EntersTheViewPresentsHandsOverAndLeaves) {
    // The threadsafe style runs this test again in a freshly started copy of the binary, so the
    // window thread starts in a clean process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(runThe3DView(), ::testing::ExitedWithCode(0), "^$");
}

}  // namespace
