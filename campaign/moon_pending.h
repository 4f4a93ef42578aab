// PENDING: the campaign's moon hook is not built (the campaign installs its
// own when its war state issue lands): MoonHook points at DefaultMoonHook,
// which returns a counter raised by one at each call. The time-of-day
// palette asks it at each level start: an odd answer puts the moon up.
#pragma once

using MoonHookFn = int (*)();
extern MoonHookFn MoonHook;
int DefaultMoonHook();
// The default counter back to 0 (tests).
void ResetMoonHook();
