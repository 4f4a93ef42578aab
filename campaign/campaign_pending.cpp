/*
 * Each of the four calls has a weak, empty definition, and a strong definition linked in replaces
 * it.
 */
#include "campaign/campaign_pending.h"

__attribute__((weak)) void LeaveSamSite(GBased*) {}
__attribute__((weak)) void PlaceGroupOnSamSite(std::int16_t) {}
__attribute__((weak)) void RemoveGroupKillItem(std::int16_t) {}
__attribute__((weak)) void GroundFireExchange(Flight*, GBased*) {}
