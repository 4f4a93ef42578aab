// The airbase manager's records: each allegiance's list of its airbases in the
// war state, with the countdowns, active missions and damage of each.
#pragma once

#include "campaign/warstate.h"

// The index of the airbase's record in its allegiance's list, -1 when the
// airbase is missing or not listed.
int GetAirbaseRecordIndex(int airbase);
// The airbase's record, or null.
AirbaseWar* GetAirbaseRecord(int airbase);
