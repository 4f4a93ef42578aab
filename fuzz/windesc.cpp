// libFuzzer target for the window description reader: the input is served
// from memory as "windesc.win" and read twice (a reload keeps the first
// load's lists), then every described window and gadget is looked up. The
// fuzzing thread is the window thread, so bitmaps, fonts and colours are made
// by their request handlers directly. A fatal report ends the input cleanly.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/fatal.h"
#include "fuzz/support/fuzzinput.h"
#include "fuzz/support/memfiles.h"
#include "gui/frontend.h"
#include "gui/gadgets.h"
#include "gui/guiwin.h"
#include "gui/winface.h"
#include "gui/winfo.h"
#include "platform/system.h"
#include "platform/window.h"

namespace {

plat::LRESULT requestProc(plat::Hwnd window, unsigned message, plat::WPARAM wParam, plat::LPARAM lParam) {
    DispatchWindowRequest(window, message, wParam, lParam);
    return 0;
}

void startInterface() {
    static bool started = false;
    if (started) return;
    started = true;
    plat::resetWindowSystem();
    ResetWindowRequestChannel();
    guiInstallWindowRequests();
    plat::Hwnd request = plat::CreateWindow("STATIC", "", plat::WS_POPUP, 0, 0, 0, 0, 0, 0);
    plat::SetWindowProc(request, requestProc);
    SetRequestWindow(request, plat::currentThreadId());
    WindowRequest begin{};
    RunWindowRequestDirect(WindowRequestKind(KBT_BEGINGUI), 0, &begin);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FatalError = ThrowingFatalError;
    startInterface();
    memfiles::install({{"windesc.win", data, size}});
    ResetWindowDescriptions();
    FreeGuiWindowObjects();  // the brushes and fonts the last input made
    ResetGuiRegistry();
    AddWinFontRequest(&DefaultWinFont);
    try {
        std::int32_t windows = 0;
        LoadWindowDescriptions("windesc.win", &windows);
        LoadWindowDescriptions("windesc.win", &windows);
        for (int i = 0; i < WinfoStore.windowCount; ++i) {
            int winfo = FindWinfo(WinfoStore.windows[i].windowId);
            for (int g = 0; g < WinfoStore.windows[winfo].gadgetCount; ++g) {
                std::int32_t x = 0, y = 0, w = 0, h = 0;
                GetWinfoGadgetRect(winfo, g, &x, &y, &w, &h);
                if (WinfoGadget* gadget = WinfoGadgetAt(winfo, g)) FindWinfoGadget(winfo, gadget->gadgetId);
            }
        }
    } catch (const FatalErrorRaised&) {
    }
    return 0;
}

// The interface keeps what one input made (windows, fonts, bitmaps of the
// window system) until the next input's reset, so libFuzzer would scan all
// of memory for leaks after nearly every input: that scan was over nine
// tenths of a run's time. Its check per input is turned off here, ahead of
// the command line's flags (-detect_leaks=1 given there still wins).
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static std::vector<char*> args;
    static char noLeakScans[] = "-detect_leaks=0";
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + 1, noLeakScans);
    args.push_back(nullptr);
    *argc += 1;
    *argv = args.data();
    return 0;
}
