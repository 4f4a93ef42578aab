#include "sim/sides_pending.h"

#include "core/fixmath.h"

std::uint16_t Random15() { return static_cast<std::uint16_t>(NextRandom() >> 1); }

__attribute__((weak)) int AreEnemies(std::uint8_t, std::uint8_t) { return 0; }
__attribute__((weak)) int AreNeutral(std::uint8_t, std::uint8_t) { return 0; }
__attribute__((weak)) std::uint8_t GetAllegianceSide(std::uint8_t) { return 0; }
__attribute__((weak)) std::uint8_t GetAllegianceAt(std::int32_t, std::int32_t) { return 255; }
