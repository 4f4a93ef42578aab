/*
 * All three loss records are weak and empty, and strong definitions linked in override them.
 */
#include "campaign/planelife_pending.h"

__attribute__((weak)) void RecordLoss(int, int, std::uint8_t) {}
__attribute__((weak)) void LogFlightDestroyed(std::int16_t) {}
__attribute__((weak)) void LogBuildingDestroyed(std::int16_t) {}
