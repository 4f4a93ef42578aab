/*
 * Weak defaults: zoom is always 100, and the mouse query returns 0 without touching x or y.
 */
#include "acmi/acmizoom_pending.h"

__attribute__((weak)) std::int32_t ACMIZoom() { return 100; }
__attribute__((weak)) int ACMIMouseIn3DView(int*, int*) { return 0; }
