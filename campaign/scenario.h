// Scenario words shared by the campaign's readers.
// PENDING: the scenario file reader itself is not built; only the relation
// matcher that the tcom script reader uses is here.
#pragma once

#include <cstdint>

// 0 "ALLY", 1 "ENEMY", 2 "NEUTRAL", in any case; any other word is fatal
// "%s failed in allegiance matrix".
std::uint8_t MatchAllegianceRelation(const char* word);
