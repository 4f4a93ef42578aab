// The window-description path of the front end's start and the row copy it
// cuts bitmaps with: BlitRowsToBitmap of a whole 800x600 picture against
// memcpy of the same 480,000 bytes, and LoadWindowDescriptions of our own
// "windesc.win" (run from the build folder, where q71data and the pictures are).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/fatal.h"
#include "gui/drawutil.h"
#include "gui/frontend.h"
#include "gui/gadgets.h"
#include "gui/guiwin.h"
#include "gui/winface.h"
#include "gui/winfo.h"
#include "platform/window.h"
#include "render/picture.h"

namespace {

constexpr int WIDTH = 800, HEIGHT = 600;

void BlitRows800x600(benchmark::State& state) {
    std::vector<std::uint8_t> source(WIDTH * HEIGHT, 7), target(WIDTH * HEIGHT);
    for (auto _ : state) {
        BlitRowsToBitmap(target.data(), 0, 0, WIDTH, HEIGHT, source.data(), WIDTH, 0, WIDTH, HEIGHT);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * WIDTH * HEIGHT);
}
BENCHMARK(BlitRows800x600);

void Memcpy480000(benchmark::State& state) {
    std::vector<std::uint8_t> source(WIDTH * HEIGHT, 7), target(WIDTH * HEIGHT);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * WIDTH * HEIGHT);
}
BENCHMARK(Memcpy480000);

plat::LRESULT requestProc(plat::Hwnd window, unsigned message, plat::WPARAM wParam, plat::LPARAM lParam) {
    DispatchWindowRequest(window, message, wParam, lParam);
    return 0;
}

void LoadOurWindowDescriptions(benchmark::State& state) {
    setenv("KBT", ".", 0);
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
    for (auto _ : state) {
        // Each load starts from fresh lists, as the game's first load does.
        ResetWindowDescriptions();
        ResetPictures();
        std::int32_t windows = 0;
        benchmark::DoNotOptimize(LoadWindowDescriptions("q71data/windesc.win", &windows));
    }
    ResetWindowDescriptions();
    ResetGuiRegistry();
    ResetWindowRequestChannel();
    plat::resetWindowSystem();
}
BENCHMARK(LoadOurWindowDescriptions)->Unit(benchmark::kMicrosecond);

}  // namespace
