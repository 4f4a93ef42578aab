/*
 * Records display calls in the DisplayPending log instead of acting on the display: each stub
 * counts its calls, and size requests keep the last nonzero size. It also holds up to nine
 * registered byte flags, which ApplyMinimiseFlags forces to 1 while minimised and then restores.
 */
#include "hwacl/display_pending.h"

#include "core/fatal.h"

std::uint8_t DesktopInterfaceShowing = 1;
DisplayPendingLog DisplayPending;

namespace {

constexpr int MAX_MINIMISE_FLAGS = 9;
std::uint8_t* minimiseFlags[MAX_MINIMISE_FLAGS];
std::uint8_t savedFlags[MAX_MINIMISE_FLAGS];
int minimiseFlagCount = 0;

}  // namespace

// Registration order sets each flag's slot in savedFlags. A tenth call raises FatalError and
// stores nothing.
void RegisterMinimiseFlag(std::uint8_t* flag) {
    if (minimiseFlagCount >= MAX_MINIMISE_FLAGS) {
        FatalError("Too many game flags registered with minimizing/maximizing.");
        return;
    }
    minimiseFlags[minimiseFlagCount++] = flag;
}

bool minimiseFlagsOn = false;

// Switching off writes back the saved values even if the flags were never switched on.
void ApplyMinimiseFlags(int minimised) {
    // Switching on twice must not save the forced values over the real ones.
    if (minimised && minimiseFlagsOn) return;
    minimiseFlagsOn = minimised != 0;
    for (int i = 0; i < minimiseFlagCount; ++i) {
        if (minimised) {
            savedFlags[i] = *minimiseFlags[i];
            *minimiseFlags[i] = 1;
        } else {
            *minimiseFlags[i] = savedFlags[i];
        }
    }
}

int SetDesktopRezOrRecorded(int width, int height) {
    // A 0 x 0 request keeps the previously recorded size but is still counted. The result is
    // always 1.
    if (width != 0 || height != 0) {
        DisplayPending.lastWidth = width;
        DisplayPending.lastHeight = height;
    }
    ++DisplayPending.sizeCalls;
    return 1;
}

void RestoreRecordedMode() { ++DisplayPending.restoreCalls; }

void Leave3DView(std::uint32_t) {
    ++DisplayPending.leaveCalls;
    DesktopInterfaceShowing = 1;
}

void DDFinaliseDisplaySettings() { ++DisplayPending.finaliseCalls; }

void SetWindowIconFile() { ++DisplayPending.iconCalls; }

void ResetDisplayPending() {
    DisplayPending = DisplayPendingLog{};
    DesktopInterfaceShowing = 1;
    minimiseFlagCount = 0;
    minimiseFlagsOn = false;
}
