/*
 * Checks the configured head tracker at start-up. A VFX1 is searched for through the replaceable
 * interrupt service and its function number is kept; when none answers, the start-up ends. The
 * i-glasses and Cybermax types end it at once with their messages. Type 0 or any other value
 * passes, and the type is returned.
 */
#include "input/tracker.h"

#include "core/fatal.h"
#include "core/startup.h"

std::uint16_t HeadTrackerType = 0;
std::uint16_t HeadTrackerPort = 1;
InterruptService TrackerInterruptService = CallInterruptStub;
std::uint16_t VfxDriverFunction = 0;

namespace {

constexpr int MOUSE_DRIVER_INTERRUPT = 0x33;
constexpr std::uint16_t VFX_FIRST_FUNCTION = 0x60, VFX_LAST_FUNCTION = 0x70;
constexpr std::uint16_t VFX_SIGNATURE = 0x7F;

// The first function the VFX1 driver answers as its own; 0 when none does.
std::uint16_t probeVfxDriver() {
    // Tries 0x60 to 0x70 in order and keeps the first echo. An unanswered call leaves AX as sent,
    // e.g. 0x607F, whose high byte is not 0x7F, so it never matches; a null service behaves the
    // same.
    for (std::uint16_t function = VFX_FIRST_FUNCTION; function <= VFX_LAST_FUNCTION; ++function) {
        InterruptRegisters registers{static_cast<std::uint16_t>(function << 8 | VFX_SIGNATURE), 0, 0, 0};
        if (TrackerInterruptService) TrackerInterruptService(MOUSE_DRIVER_INTERRUPT, &registers);
        if ((registers.ax >> 8) == VFX_SIGNATURE && (registers.ax & 0xFF) == function) return function;
    }
    return 0;
}

}  // namespace

int InitHeadTracker() {
    switch (HeadTrackerType) {
    case 1:
        VfxDriverFunction = probeVfxDriver();
        if (VfxDriverFunction == 0) FatalError("Cannot find VFX1 headset! - rerun config\n");
        break;
    case 2:
        FatalError("iglasses not implemented");
        break;
    case 3:
        // No probe of ours can reach a Cybermax: it is never found.
        FatalError("Cannot find Cybermax headset on com port %d!\n", HeadTrackerPort);
        break;
    default:
        break;
    }
    return HeadTrackerType;
}
