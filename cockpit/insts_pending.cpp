// PENDING: see insts_pending.h.
#include "cockpit/insts_pending.h"

// These weak, empty definitions give way to strong definitions of the same functions, such as
// insts.cpp's, at link time.
__attribute__((weak)) void DrawSpeedAltText() {}
__attribute__((weak)) void FullViewHUD() {}
__attribute__((weak)) void InternalFullHUD() {}
