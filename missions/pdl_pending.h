// PENDING: the player description file reader is not built. The protagonist
// names and their matcher are complete; the defensive-CAP and defensive-escort
// flags that its keywords set are here for the campaign, which switches both on.
#pragma once

#include <cstdint>

constexpr int PROTAGONIST_COUNT = 7;
constexpr std::uint8_t PROTAGONIST_NEUTRAL_NATIONS = 6;
// 0 "NATO" .. 6 "NEUTRAL_NATIONS".
extern const char* const ProtagonistNames[PROTAGONIST_COUNT];
// The protagonist identity 0-6 of a name (exact case), 255 when unknown.
std::uint8_t MatchProtagonist(const char* name);

// Set by the DEFENSIVE_CAPS and DEFENSIVE_ESCORTS keywords; cleared with the
// reader's state.
extern std::uint8_t DefensiveCapsFlag;
extern std::uint8_t DefensiveEscortsFlag;
