// PENDING: stand-in for the sides, allegiances and borders. Random15,
// MatchAllegiance and the side tables' storage are complete; the relation
// queries over the tables, the borders and their reader are missing: until
// they come, no two allegiances are enemies or neutral, every allegiance is
// side 0 while no sides are declared (the campaign declares them) and no
// ground has an allegiance.
#pragma once

#include <cstdint>

// 0-32767 from the shared generator (NextRandom() >> 1).
std::uint16_t Random15();

int AreEnemies(std::uint8_t a, std::uint8_t b);
int AreNeutral(std::uint8_t a, std::uint8_t b);
// The side 0-6 of an allegiance: with sides declared, the lowest side whose
// membership holds it (255: side 2 in a campaign, else 6), an allegiance of
// no side being fatal "Alleg %s not found protagonist"; without sides, 0.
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

// ---- the side tables ---------------------------------------------------------
// Filled by the player description file or the campaign's scenario, reset with
// each mission; the campaign's war block carries the first four in its head
// (campaign/warstate encodes and decodes them). Readers range-check the count.
constexpr int MAX_SIDES = 7;
constexpr int NUM_ALLEGIANCES = 15;
// Number of sides in use, 0-7.
extern std::int32_t SideCount;
// Protagonist identity of each side (0-6), 255 no side.
extern std::uint8_t SideProtagonist[MAX_SIDES];
// Nonzero when allegiance j belongs to side i.
extern std::uint8_t SideMembership[MAX_SIDES][NUM_ALLEGIANCES];
// Relation of the row side to the column side (RELATION_*).
extern std::uint8_t SideRelation[MAX_SIDES][MAX_SIDES];
// The side of the player's allegiance.
extern std::int32_t PlayerSide;

// The words MatchAllegiance accepts, 0 "USA" .. 14 "RED_SEA".
extern const char* const AllegianceNames[NUM_ALLEGIANCES];
// The allegiance of a name (exact case); an unknown name is fatal
// "unable to match allegiance string %s".
std::uint8_t MatchAllegiance(const char* name);
