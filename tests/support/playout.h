// Shared set-up of the play-out tests, which fly whole levels on the test's
// thread: a virtual clock whose frame waits pass at once, and the
// interface's window requests served on this thread.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "core/gametime.h"
#include "gui/frontend.h"
#include "gui/gadgets.h"
#include "gui/guialloc.h"
#include "gui/winface.h"
#include "gui/winfo.h"
#include "platform/system.h"
#include "platform/window.h"
#include "render/picture.h"

namespace playout {

inline std::uint32_t virtualMs = 0;
inline std::uint32_t virtualClock() { return virtualMs; }
inline std::uint32_t virtualTicks() { return virtualMs / 20; }
// A sleep wakes a millisecond late, as the system's do: the frame wait's last
// millisecond, which it spends reading the clock, passes in the sleep.
inline void virtualSleep(std::uint32_t ms) { virtualMs += ms + 1; }

// The game's clocks swapped for the virtual one (from 1000 ms) and back.
class VirtualClock {
public:
    void install() {
        savedMs_ = MsClock;
        savedTicks_ = TickClock;
        savedSleep_ = FrameWaitSleep;
        virtualMs = 1000;
        MsClock = virtualClock;
        TickClock = virtualTicks;
        FrameWaitSleep = virtualSleep;
    }
    void restore() const {
        MsClock = savedMs_;
        TickClock = savedTicks_;
        FrameWaitSleep = savedSleep_;
    }

private:
    ClockHookFn savedMs_ = nullptr;
    ClockHookFn savedTicks_ = nullptr;
    FrameSleepFn savedSleep_ = nullptr;
};

// A fresh window system whose request window is served on this thread, the
// interface begun and the block pool made: what the front end's start does
// before anything asks for a window. The request window in *window.
inline void ServeWindowRequestsHere(plat::Hwnd* window = nullptr) {
    plat::resetWindowSystem();
    ResetWindowRequestChannel();
    ResetGuiRegistry();
    ResetWindowDescriptions();
    ResetPictures();
    guiInstallWindowRequests();
    const plat::Hwnd requests = plat::CreateWindow("STATIC", "", plat::WS_POPUP, 0, 0, 0, 0, 0, 0);
    plat::SetWindowProc(requests, [](plat::Hwnd w, unsigned m, plat::WPARAM wp, plat::LPARAM lp) -> plat::LRESULT {
        DispatchWindowRequest(w, m, wp, lp);
        return 0;
    });
    SetRequestWindow(requests, plat::currentThreadId());
    if (window) *window = requests;
    WindowRequest begin{};
    ASSERT_TRUE(RunWindowRequestDirect(WindowRequestKind(KBT_BEGINGUI), 0, &begin));
    InitGuiAlloc();
}

}  // namespace playout
