// The call-sign file "callsign.txt": for each plane type, the call sign that
// flights the program makes itself (custom combat, the planner, the campaign)
// take, per group of nations. Read once with the level data; ChooseCallsign
// is asked when such a flight is created.
#pragma once

#include <cstdint>

// Rows of the table (room for every call-sign word; the 66 plane types use
// the first rows) and the four nation columns.
constexpr int CALLSIGN_ROWS = 86;
constexpr int CALLSIGN_COLUMNS = 4;
// Columns: Western nations, RUSSIAN, CHINA, everyone else. Values are indices
// of the call-sign words; -1 for NONE.
extern std::int16_t CallsignTable[CALLSIGN_ROWS][CALLSIGN_COLUMNS];
// PLANE lines read since the last CALLSIGNS line.
extern std::int16_t CallsignCount;

// Reads the file at path (fatal "ERROR: Unable to find %s" / "ERROR: Unable
// to open %s"; lines with unknown keywords are skipped).
void ReadCallsignFile(const char* path);
// The call sign for a plane type flown by an allegiance (may be -1); the
// player's type in a Western allegiance draws WOLF or IRON (one Random15).
std::int16_t ChooseCallsign(int planeType, int allegiance);
