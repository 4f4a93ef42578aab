// PENDING: see look_pending.h.
#include "input/look_pending.h"

// Weak defaults that any strong definition replaces: no look bits, no device, polls give 0, 0.
__attribute__((weak)) std::uint8_t LookControls = 0;
__attribute__((weak)) int LookDevicePresent() { return 0; }
__attribute__((weak)) void PollLookDevice(std::uint16_t& x, std::uint16_t& y) {
    x = 0;
    y = 0;
}
