#include "sim/airbase_pending.h"

__attribute__((weak)) bool GetAirbasePosition(std::uint8_t, Vector3&) { return false; }
__attribute__((weak)) void ReleaseParkingSlots(std::uint8_t, ObjectId) {}
