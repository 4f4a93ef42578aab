#include "render/renderclock.h"

#include <cstdint>

#include "core/gametime.h"

float RenderClockMs = 0.0f;
float RenderFrameDelta = 0.0f;

namespace {

bool started = false;
std::uint32_t lastMs = 0;

}  // namespace

void UpdateRenderClock() {
    const std::uint32_t now = MsClock();
    // Unsigned difference: a step across the clock's wrap still measures forward.
    RenderFrameDelta = started ? static_cast<float>(now - lastMs) * 0.001f : 0.0f;
    RenderClockMs = static_cast<float>(now);
    lastMs = now;
    started = true;
}

void ResetRenderClock() {
    started = false;
    lastMs = 0;
    RenderClockMs = RenderFrameDelta = 0.0f;
}
