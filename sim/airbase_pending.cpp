/*
 * Weak fallbacks for the airbase queries: unless strong definitions are linked, no airbase exists,
 * allegiance is 255 and nothing is a taxi destination.
 */
#include "sim/airbase_pending.h"

__attribute__((weak)) bool GetAirbasePosition(std::uint8_t, Vector3&) { return false; }
__attribute__((weak)) void ReleaseParkingSlots(std::uint8_t, ObjectId) {}
__attribute__((weak)) int GetAirbaseCount() { return 0; }
__attribute__((weak)) std::uint8_t GetAirbaseAllegiance(std::uint8_t) { return 255; }
__attribute__((weak)) int IsAirbaseTaxiDestination(std::uint8_t, std::int32_t) { return 0; }
