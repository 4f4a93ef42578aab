/*
 * Weak defaults: the interception count does nothing and FindNearestGBased gives -1.
 */
#include "ai/radiorecv_pending.h"

__attribute__((weak)) void CountAwacsInterception(std::int16_t) {}
__attribute__((weak)) ObjectId FindNearestGBased(double, double, double) { return -1; }
