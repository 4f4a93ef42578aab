/*
 * Defines the protagonist name table, its exact-match lookup and the two defensive flags, both
 * starting at 0.
 */
#include "missions/pdl_pending.h"

#include <cstring>

const char* const ProtagonistNames[PROTAGONIST_COUNT] = {
    "NATO", "SOVIET", "GCC", "ARAB_COALITION", "ARAB_ASIAN_COALITION", "ARAB_RUSSIAN_COALITION", "NEUTRAL_NATIONS"};

// The result is the name's table position; 255 means no name matched, which callers can tell from
// any index below PROTAGONIST_COUNT.
std::uint8_t MatchProtagonist(const char* name) {
    for (int i = 0; i < PROTAGONIST_COUNT; ++i)
        if (std::strcmp(name, ProtagonistNames[i]) == 0) return static_cast<std::uint8_t>(i);
    return 255;
}

std::uint8_t DefensiveCapsFlag = 0;
std::uint8_t DefensiveEscortsFlag = 0;
