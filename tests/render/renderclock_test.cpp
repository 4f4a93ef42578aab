// The engine's clock: the millisecond timer as a float and the last frame's
// time in seconds, measured forward across the timer's wrap.
#include "render/renderclock.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "core/gametime.h"

namespace {

std::uint32_t nowMs = 0;
std::uint32_t testClock() { return nowMs; }

TEST(RenderClock, KeepsTheMillisecondClockAndTheFramesDeltaInSeconds) {
    const ClockHookFn saved = MsClock;
    MsClock = testClock;
    ResetRenderClock();
    struct Step {
        std::uint32_t ms;
        float clock, delta;
    };
    const Step steps[] = {
        {5000, 5000.0f, 0.0f},  // the first step after a reset measures nothing
        {5020, 5020.0f, 0.020f},
        {5020, 5020.0f, 0.0f},  // no time passed
        {5270, 5270.0f, 0.250f},
    };
    for (const Step& s : steps) {
        nowMs = s.ms;
        UpdateRenderClock();
        EXPECT_FLOAT_EQ(RenderClockMs, s.clock) << s.ms;
        EXPECT_FLOAT_EQ(RenderFrameDelta, s.delta) << s.ms;
    }
    nowMs = 0xFFFFFFF6u;
    UpdateRenderClock();
    nowMs = 4;
    UpdateRenderClock();
    EXPECT_FLOAT_EQ(RenderFrameDelta, 0.014f) << "across the wrap: 10 + 4 ms forward";
    ResetRenderClock();
    EXPECT_EQ(RenderClockMs, 0.0f);
    EXPECT_EQ(RenderFrameDelta, 0.0f);
    MsClock = saved;
}

}  // namespace
