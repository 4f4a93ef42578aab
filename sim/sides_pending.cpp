#include "sim/sides_pending.h"

#include "core/fixmath.h"
#include "sim/gamestate.h"

std::uint16_t Random15() { return static_cast<std::uint16_t>(NextRandom() >> 1); }

__attribute__((weak)) int AreEnemies(std::uint8_t, std::uint8_t) { return 0; }
__attribute__((weak)) int AreNeutral(std::uint8_t, std::uint8_t) { return 0; }
__attribute__((weak)) std::uint8_t GetAllegianceSide(std::uint8_t) { return 0; }
__attribute__((weak)) std::uint8_t GetAllegianceAt(std::int32_t, std::int32_t) { return 255; }

std::uint8_t GetPlayerRelation(std::uint8_t allegiance) {
    if (AreEnemies(PlayerAllegiance, allegiance)) return RELATION_ENEMY;
    if (AreNeutral(PlayerAllegiance, allegiance)) return RELATION_NEUTRAL;
    return RELATION_ALLY;
}

int IsPlayerAlly(std::uint8_t allegiance) { return GetPlayerRelation(allegiance) == RELATION_ALLY ? 1 : 0; }
