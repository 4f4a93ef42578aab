// Scenario words and the side completion shared by the campaign's readers and
// the player description reader.
// PENDING: the scenario file reader itself is not built; the relation matcher
// and the neutral side's completion that the other readers use are here.
#pragma once

#include <cstdint>

// 0 "ALLY", 1 "ENEMY", 2 "NEUTRAL", in any case; any other word is fatal
// "%s failed in allegiance matrix".
std::uint8_t MatchAllegianceRelation(const char* word);

// Gives every allegiance that no declared side (0 .. SideCount - 1) holds to
// the neutral side: the last side whose protagonist is NEUTRAL_NATIONS, or a
// side appended after the declared ones (SideCount grows by one). The neutral
// side is allied with itself; its other relations stay. Seven declared sides
// without a NEUTRAL_NATIONS one leave no room for it: fatal "No room for the
// neutral side after %d sides".
void CompleteNeutralSide();
