/*
 * Weak, empty definitions: no plane counts as a network player's, and flight and crater sends do
 * nothing.
 */
#include "net/net_pending.h"

__attribute__((weak)) int IsNetPlayerPlaneId(ObjectId) { return 0; }
__attribute__((weak)) int IsNetPlayerPlaneInGame(ObjectId) { return 0; }
__attribute__((weak)) void SendNetFlight(std::int16_t) {}
__attribute__((weak)) void SendNetAddCrater(const std::int32_t*, int, int) {}
