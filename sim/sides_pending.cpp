/*
 * Defines the side tables, the allegiance names and Random15, and gives weak definitions of the
 * side queries that any strong definitions linked in replace. As given here, AreEnemies and
 * AreNeutral are always 0, so GetPlayerRelation answers RELATION_ALLY for every allegiance, and
 * GetAllegianceAt is always 255.
 */
#include "sim/sides_pending.h"

#include <cstring>

#include "core/fatal.h"
#include "core/fixmath.h"
#include "sim/gamestate.h"

std::int32_t SideCount = 0;
std::uint8_t SideProtagonist[MAX_SIDES] = {255, 255, 255, 255, 255, 255, 255};
std::uint8_t SideMembership[MAX_SIDES][NUM_ALLEGIANCES] = {};
std::uint8_t SideRelation[MAX_SIDES][MAX_SIDES] = {};
std::int32_t PlayerSide = 0;

const char* const AllegianceNames[NUM_ALLEGIANCES] = {
    "USA", "CHINA", "UK", "FRANCE", "SAUDI", "YEMEN", "EGYPT", "SUDAN",
    "ETHIOPIA", "ERITREA", "SOMALIA", "RUSSIAN", "DJIBOUTI", "ALIEN", "RED_SEA"};

std::uint8_t MatchAllegiance(const char* name) {
    for (int i = 0; i < NUM_ALLEGIANCES; ++i)
        if (std::strcmp(name, AllegianceNames[i]) == 0) return static_cast<std::uint8_t>(i);
    FatalError("unable to match allegiance string %s", name);
    return 255;
}

// The result's range rests on the width NextRandom returns; here it is shifted but not masked.
std::uint16_t Random15() { return static_cast<std::uint16_t>(NextRandom() >> 1); }

__attribute__((weak)) int AreEnemies(std::uint8_t, std::uint8_t) { return 0; }
__attribute__((weak)) int AreNeutral(std::uint8_t, std::uint8_t) { return 0; }
__attribute__((weak)) std::uint8_t GetAllegianceSide(std::uint8_t allegiance) {
    const int count = SideCount < 0 ? 0 : (SideCount > MAX_SIDES ? MAX_SIDES : SideCount);
    // With no sides declared every allegiance, 255 included, is side 0, and nothing is fatal.
    if (count == 0) return 0;
    if (allegiance == 255) return GameMode == GAME_MODE_CAMPAIGN ? 2 : 6;
    if (allegiance < NUM_ALLEGIANCES)
        for (int side = 0; side < count; ++side)
            if (SideMembership[side][allegiance]) return static_cast<std::uint8_t>(side);
    FatalError("Alleg %s not found protagonist", allegiance < NUM_ALLEGIANCES ? AllegianceNames[allegiance] : "?");
    return 0;
}
__attribute__((weak)) std::uint8_t GetAllegianceAt(std::int32_t, std::int32_t) { return 255; }

std::uint8_t GetPlayerRelation(std::uint8_t allegiance) {
    // Enemy is asked before neutral, so a pair reported as both is an enemy.
    if (AreEnemies(PlayerAllegiance, allegiance)) return RELATION_ENEMY;
    if (AreNeutral(PlayerAllegiance, allegiance)) return RELATION_NEUTRAL;
    return RELATION_ALLY;
}

int IsPlayerAlly(std::uint8_t allegiance) { return GetPlayerRelation(allegiance) == RELATION_ALLY ? 1 : 0; }
