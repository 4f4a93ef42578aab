// Word tables of the description files that more than one reader matches
// against: the flight call signs and the plane types. The index of a word in
// its table is the value stored. Read by the call-sign file reader and the
// mission and unit description readers.
#pragma once

constexpr int CALLSIGN_NAME_COUNT = 86;
extern const char* const CallsignNames[CALLSIGN_NAME_COUNT];
// Call signs that ChooseCallsign hands to the player's own type.
constexpr int CALLSIGN_WOLF = 31;
constexpr int CALLSIGN_IRON = 32;

constexpr int PLANE_TYPE_NAME_COUNT = 66;
extern const char* const PlaneTypeNames[PLANE_TYPE_NAME_COUNT];

// The index of word in the table (exact, case-sensitive), or -1.
int MatchWordIn(const char* const* table, int count, const char* word);
