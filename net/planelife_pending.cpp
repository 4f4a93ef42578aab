/*
 * Weak, empty defaults for the plane-life network services; strong definitions replace them at
 * link time.
 */
#include "net/planelife_pending.h"

// Starts cleared, and nothing in this file sets it.
std::uint8_t NetSkipRequest = 0;

// Each default ignores its arguments and does nothing.
__attribute__((weak)) void RecordNetLife(ObjectId, int) {}
__attribute__((weak)) void ScoreNetKill(std::int32_t, ObjectId) {}
__attribute__((weak)) void ScoreNetDeath(std::int32_t, ObjectId) {}
__attribute__((weak)) void SendTransferNetPlane(ObjectId, std::int32_t) {}
__attribute__((weak)) void SendNetPlayerStatus() {}
__attribute__((weak)) void SendTransferNetFlight(std::int16_t, std::int32_t) {}
__attribute__((weak)) void ReviveRemotePlayerPlane(ObjectId) {}
