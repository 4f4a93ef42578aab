/*
 * Empty weak definitions for the ground unit, group, score and event senders; a strong definition,
 * if linked, takes precedence.
 */
#include "net/netgb_pending.h"

__attribute__((weak)) void SendNetGBased(ObjectId) {}
__attribute__((weak)) void SendNetGroup(std::int16_t) {}
__attribute__((weak)) void AddNetPlayerScore(ObjectId, int) {}
__attribute__((weak)) void SetNetEventMessage(int) {}
__attribute__((weak)) void SendNetRUDUEvent(int, std::int32_t, std::int32_t) {}
