// PENDING: stand-in for the sides, allegiances and borders. Random15 is
// complete; the side tables, their relations, the borders and their reader are
// missing: until they come, no two allegiances are enemies or neutral, every
// allegiance is side 0 and no ground has an allegiance.
#pragma once

#include <cstdint>

// 0-32767 from the shared generator (NextRandom() >> 1).
std::uint16_t Random15();

int AreEnemies(std::uint8_t a, std::uint8_t b);
int AreNeutral(std::uint8_t a, std::uint8_t b);
// The side 0-6 of an allegiance.
std::uint8_t GetAllegianceSide(std::uint8_t allegiance);
// The allegiance of the border region at a tile; 255 outside every border.
std::uint8_t GetAllegianceAt(std::int32_t tileX, std::int32_t tileY);

// Relation codes between two sides.
enum : std::uint8_t { RELATION_ALLY = 0, RELATION_ENEMY = 1, RELATION_NEUTRAL = 2 };
// The relation of the player's allegiance to another: ENEMY when AreEnemies,
// else NEUTRAL when AreNeutral, else ALLY.
std::uint8_t GetPlayerRelation(std::uint8_t allegiance);
// 1 when the allegiance's relation to the player is ALLY.
int IsPlayerAlly(std::uint8_t allegiance);
