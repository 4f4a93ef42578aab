// PENDING: see smartview_pending.h.
#include "avionics/smartview_pending.h"

__attribute__((weak)) int SmartViewOn() { return 0; }
__attribute__((weak)) ObjectId SmartViewObject() { return -1; }
__attribute__((weak)) int SmartViewPicked() { return 0; }
