// The interface's two drawing paths that run every frame a screen changes:
// showing a 640x400 bitmap region (8-bit pixels through its colour table into
// the window) and a 40-character line of text in the default interface font.
#include <benchmark/benchmark.h>

#include <cstring>

#include "gui/bitmaps.h"
#include "gui/frontend.h"
#include "gui/gadgets.h"
#include "gui/guiwin.h"
#include "gui/winface.h"
#include "platform/window.h"

namespace {

// Forwards every message to DispatchWindowRequest and always returns 0, so the dispatcher alone
// handles the request window's messages.
plat::LRESULT requestProc(plat::Hwnd window, unsigned message, plat::WPARAM wParam, plat::LPARAM lParam) {
    DispatchWindowRequest(window, message, wParam, lParam);
    return 0;
}

// The benchmark's thread is the window thread: requests run their handlers directly.
struct Interface {
    GuiWindow window;
    // The order matters: the window system, the request channel and the registry are reset before
    // requests are installed, and the request window is bound to this thread before KBT_BEGINGUI
    // runs. pumpUntilIdle then drains the queued requests, so the window exists before any timing
    // starts.
    Interface() {
        plat::resetWindowSystem();
        ResetWindowRequestChannel();
        ResetGuiRegistry();
        guiInstallWindowRequests();
        plat::Hwnd request = plat::CreateWindow("STATIC", "", plat::WS_POPUP, 0, 0, 0, 0, 0, 0);
        plat::SetWindowProc(request, requestProc);
        SetRequestWindow(request, plat::currentThreadId());
        WindowRequest begin{};
        RunWindowRequestDirect(WindowRequestKind(KBT_BEGINGUI), 0, &begin);
        AddWinFontRequest(&DefaultWinFont);
        window.title = "bench";
        window.width = 800;
        window.height = 600;
        AddWindowRequest(&window, 0);
        RevealWindow(&window);
        plat::pumpUntilIdle();
    }
    // Tears down in the reverse order of the setup, so each benchmark starts from an empty window
    // system.
    ~Interface() {
        ResetGuiRegistry();
        ResetWindowRequestChannel();
        plat::resetWindowSystem();
    }
};

void ShowRegion640x400(benchmark::State& state) {
    Interface gui;
    static std::uint8_t palette[768];
    // Every palette byte stays in 0..63, for example i = 100 gives 36.
    for (int i = 0; i < 768; ++i) palette[i] = static_cast<std::uint8_t>(i % 64);
    BitmapRegion region;
    region.x = 80;
    region.y = 100;
    region.width = region.blitWidth = 640;
    region.height = region.blitHeight = 400;
    region.palette = palette;
    AddBitmapRegion(&region, &gui.window);
    // The i * 7 is truncated to 8 bits, so neighbouring pixels differ: i = 37 gives 259, stored as
    // 3.
    for (int i = 0; i < 640 * 400; ++i) region.pixels[i] = static_cast<std::uint8_t>(i * 7);
    for (auto _ : state) ShowBitmapRegion(&region);
    // One item is one pixel, 256,000 for each show.
    state.SetItemsProcessed(state.iterations() * 640 * 400);
}
BENCHMARK(ShowRegion640x400);

void TextLine40(benchmark::State& state) {
    Interface gui;
    // The window's slot, set when the window was added, picks its entry in the registry to get the
    // platform handle.
    plat::Hwnd handle = Gui.windows.entries[gui.window.slot].hwnd;
    plat::Hdc hdc = plat::GetDC(handle);
    plat::SelectObject(hdc, WinFontHandle(&DefaultWinFont));
    plat::SetBkMode(hdc, plat::TRANSPARENT);
    const char* line = "The quick brown fox jumps over the lazy ";
    int length = static_cast<int>(std::strlen(line));
    for (auto _ : state) benchmark::DoNotOptimize(plat::TextOut(hdc, 10, 10, line, length));
    // The device context is released only after the timed loop, so getting and releasing it is not
    // measured.
    plat::ReleaseDC(handle, hdc);
    state.SetItemsProcessed(state.iterations() * length);
}
BENCHMARK(TextLine40);

}  // namespace
