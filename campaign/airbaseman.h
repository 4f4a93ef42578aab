// The airbase manager's records: each allegiance's list of its airbases in the
// war state, with the countdowns, active missions and damage of each; the
// zone table of "baseman.txt" that gives each zone's launch intervals and
// limits. The campaign start builds them (StartAirbaseManager) and the war's
// frame step visits one airbase a frame (AirbaseManagerStep).
#pragma once

#include <cstdint>

#include "campaign/warstate.h"

// One zone's row of the table (front line, middle, rear): the launch interval
// (minutes) and the limit of active missions per airbase class (class 0 the
// scramble, 1 patrol, 2 offensive, 3 AWACS, 4 JSTARS, 5 refueller, 6 supply,
// 7 recon, 8 bomber).
struct AirbaseZoneRecord {
    std::int32_t interval[AIRBASE_CLASSES];
    std::int32_t limit[AIRBASE_CLASSES];
};
constexpr int AIRBASE_ZONES = 3;
// The three rows as "baseman.txt" gives them; all 0 until it is read.
extern AirbaseZoneRecord AirbaseZoneTable[AIRBASE_ZONES];
// Set once the table has been read in this run.
extern std::uint8_t AirbaseZoneTableRead;

// Reads the zone table: "BASE" starts the next row (all 0), "END_BASE" ends
// it, "SCRAMBLE", "SCAP", "OFF", "AWACS", "JSTARS", "REF", "CIVSUP",
// "RECON", "BOMBER" give a class's maximum and interval. A fourth BASE block
// is read into no row. Fatal: "ERROR: Unable to find %s", "ERROR: Unable to
// open %s", "Error in baseman.txt error %s at line %hd", a value line outside
// a BASE block "%s outside a BASE block in baseman.txt at line %d".
void ReadAirbaseZoneTable(const char* path);

// Every count 0, every record empty (airbase -1, zone 1); every airbase of
// the store, in store order, joins its allegiance's list (the 30th of one
// allegiance is fatal "Too many airbases in alleg"); then ZoneAirbases.
void BuildAirbaseRecords();
// Every record's countdowns: (Random15 modulo the zone's interval) minutes,
// 0 for an interval of 0; no active missions; last update now.
void InitAirbaseTimers();

// The index of the airbase's record in its allegiance's list, -1 when the
// airbase is missing or not listed.
int GetAirbaseRecordIndex(int airbase);
// The airbase's record, or null.
AirbaseWar* GetAirbaseRecord(int airbase);
// A mission of the class (255 none) from the airbase has ended: one active
// mission fewer, never below 0.
void ReleaseAirbaseClass(int airbase, int airbaseClass);
