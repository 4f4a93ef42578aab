// PENDING: the pilot roster of the front end. Here are the current pilot's
// name that the flight recorder shows for the player's plane and the pilot
// log's fields that the end-of-mission tally reads and writes (rank, medals,
// career totals); saving the log only counts its calls. The roster, its file
// and the pilot screens are not built.
#pragma once

#include <cstdint>

// The current pilot's name; "PILOT" until the roster is built.
const char* GetPilotName();

constexpr int PILOT_MEDALS = 6;  // by the medal names' order (missions/mdlwords)
struct PilotLogRecord {
    std::int16_t rank;
    std::int16_t medals[PILOT_MEDALS];
    std::int32_t kills, planeKills, vehicleKills, shipKills;
    std::int32_t successes, failures, ejections, deaths;
};
extern PilotLogRecord PilotLog;
void SavePilotLog();
extern int PilotLogSaves;
