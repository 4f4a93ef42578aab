// Round trip of one window request: post from the game thread, serve on the
// window thread, complete, and resume the requester.
#include <benchmark/benchmark.h>

#include "gui/winface.h"
#include "platform/system.h"
#include "platform/window.h"

namespace {

// The handler is registered under this kind, and each post adds WINDOW_REQUEST_BASE to it to form
// the request's message number.
constexpr int BENCH_KIND = 140;

// Every message the request window gets goes to DispatchWindowRequest, and the procedure answers 0
// whatever that call does with it.
plat::LRESULT requestProc(plat::Hwnd window, unsigned message, plat::WPARAM wParam, plat::LPARAM lParam) {
    DispatchWindowRequest(window, message, wParam, lParam);
    return 0;
}

// request must stay the first member: serveCount casts the WindowRequest pointer it is handed back
// to the whole CountRequest to reach served.
struct CountRequest {
    WindowRequest request;
    int served;
};

void serveCount(WindowRequest* block, std::uint32_t) {
    reinterpret_cast<CountRequest*>(block)->served += 1;
    CompleteWindowRequest(block);
}

plat::Event windowReady;

void windowThread(void*) {
    plat::Msg message;
    plat::PeekMessage(&message, 0, 0, 0, plat::PM_NOREMOVE);
    plat::Hwnd window = plat::CreateWindow("STATIC", "", plat::WS_POPUP, 0, 0, 0, 0, 0, 0);
    plat::SetWindowProc(window, requestProc);
    // windowReady is set only after SetRequestWindow, so the benchmark posts nothing before the
    // window and its thread are known.
    SetRequestWindow(window, plat::currentThreadId());
    windowReady.set();
    while (plat::GetMessage(&message, 0, 0, 0) == 1) plat::DispatchMessage(&message);
}

void BM_WindowRequestRoundTrip(benchmark::State& state) {
    // The handler and the window thread are set up once per process and reused by every later run
    // of the benchmark.
    static bool started = false;
    if (!started) {
        started = true;
        SetWindowRequestHandler(BENCH_KIND, serveCount);
        plat::startThread(windowThread, nullptr, 0x8000);
        windowReady.wait();
    }
    CountRequest request{};
    for (auto _ : state) {
        PostWindowRequest(static_cast<std::uint16_t>(WINDOW_REQUEST_BASE + BENCH_KIND), 0, &request.request);
    }
    // served rises once per serveCount call, so any shortfall against the iteration count means
    // some post went unserved.
    if (request.served != static_cast<int>(state.iterations())) state.SkipWithError("a request was not served");
}
BENCHMARK(BM_WindowRequestRoundTrip);

}  // namespace
