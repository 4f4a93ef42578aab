// The display layer, headless: PresentFrame's game-thread time at 800 x 600
// full screen (the blit onto the back buffer and the flip; the presenter's
// conversion runs on the window thread), the 8-bit to XRGB conversion of a
// whole 800 x 600 frame (1.92 MB out) against memcpy of as many bytes, and
// BlitDib of the windowed display one to one (800 x 600) and stretched
// (320 x 200 onto the 640 x 480 client of the desktop size it asks for).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/capflags.h"
#include "core/fatal.h"
#include "core/startup.h"
#include "core/winthread.h"
#include "hwacl/display.h"
#include "hwacl/hwacl.h"
#include "hwacl/screenmode.h"
#include "platform/exclusive.h"
#include "platform/system.h"
#include "render/logbase.h"
#include "render/palette.h"

namespace {

int noHardware() { return 0; }

plat::LRESULT mainClassProc(plat::Hwnd window, unsigned message, plat::WPARAM wParam, plat::LPARAM lParam) {
    plat::LRESULT result = 0;
    if (OfferToMessageHandlers(window, message, wParam, lParam, result)) return result;
    return plat::DefWindowProc(window, message, wParam, lParam);
}

// A fresh display in the given mode, entered; full screen or windowed.
void enterDisplay(int mode, bool fullScreen) {
    plat::resetWindowSystem();
    plat::resetDisplay();
    ResetMessageHandlers();
    ResetDisplayState();
    ResetScreenModes();
    ResetLogbaseState();
    hwaclReset();
    hwaclProbe = noHardware;
    resetCapabilityFlags();
    initCapabilityFlags();
    SetCurrentModeLevel(0);
    NormalModeFlag = fullScreen ? 1 : 0;
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) WorkingPalette.rgb[i][c] = static_cast<std::uint8_t>((i + c * 20) & 63);
    plat::WindowClass mainClass;
    mainClass.name = ProductTitle;
    mainClass.proc = mainClassProc;
    plat::RegisterClass(mainClass);
    DDInitDisplaySettings();
    Create3DWindow();
    SetRez(mode);
    Enter3DView(0);
    for (int i = 0; i < ScreenTarget.width * ScreenTarget.height; ++i)
        ScreenTarget.buffer[i] = static_cast<std::uint8_t>(i * 13 + i / 800);
}

void BM_PresentFrame800x600(benchmark::State& state) {
    setenv("Q71_VIDEO", "headless", 1);
    enterDisplay(6, true);
    for (auto _ : state) {
        PresentFrame(ScreenTarget.buffer);
        benchmark::ClobberMemory();
    }
    if (plat::displayFlips() < state.iterations()) state.SkipWithError("frames were not flipped");
    Leave3DView(0);
}
BENCHMARK(BM_PresentFrame800x600)->Unit(benchmark::kMicrosecond);

constexpr std::size_t FRAME_PIXELS = 800 * 600;

void BM_ConvertIndexedFrame(benchmark::State& state) {
    std::vector<std::uint8_t> frame(FRAME_PIXELS);
    for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<std::uint8_t>(i * 7);
    std::uint32_t table[256];
    for (int i = 0; i < 256; ++i) table[i] = static_cast<std::uint32_t>(i) * 0x010203u;
    std::vector<std::uint32_t> out(FRAME_PIXELS);
    for (auto _ : state) {
        plat::convertIndexed(frame.data(), frame.size(), table, out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(FRAME_PIXELS * 4));
}
BENCHMARK(BM_ConvertIndexedFrame)->Unit(benchmark::kMicrosecond);

void BM_MemcpyOfTheSameOutput(benchmark::State& state) {
    std::vector<std::uint32_t> in(FRAME_PIXELS, 5), out(FRAME_PIXELS);
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), FRAME_PIXELS * 4);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(FRAME_PIXELS * 4));
}
BENCHMARK(BM_MemcpyOfTheSameOutput)->Unit(benchmark::kMicrosecond);

void blitDibOf(benchmark::State& state, int mode, int expectedBlitMode) {
    enterDisplay(mode, false);
    if (Windowed.blitMode != expectedBlitMode) {
        state.SkipWithError("unexpected blit mode");
        return;
    }
    plat::Hdc hdc = plat::GetDC(GameWindow);
    for (auto _ : state) {
        BlitDib(hdc);
        benchmark::ClobberMemory();
    }
    plat::ReleaseDC(GameWindow, hdc);
    Leave3DView(0);
}

void BM_BlitDibOneToOne800x600(benchmark::State& state) { blitDibOf(state, 6, BLIT_ONE_TO_ONE); }
BENCHMARK(BM_BlitDibOneToOne800x600)->Unit(benchmark::kMicrosecond);

void BM_BlitDibStretched320x200(benchmark::State& state) { blitDibOf(state, 1, BLIT_STRETCHED); }
BENCHMARK(BM_BlitDibStretched320x200)->Unit(benchmark::kMicrosecond);

}  // namespace
