// PENDING: see moon_pending.h.
#include "campaign/moon_pending.h"

namespace {
// Shared by DefaultMoonHook and ResetMoonHook. The first call after a reset returns 1, which is
// odd.
int moonCounter = 0;
}

MoonHookFn MoonHook = DefaultMoonHook;

int DefaultMoonHook() { return ++moonCounter; }

void ResetMoonHook() {
    moonCounter = 0;
    MoonHook = DefaultMoonHook;
}
