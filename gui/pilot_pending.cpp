/*
 * Returns a fixed pilot name; saving the log only increments PilotLogSaves.
 */
#include "gui/pilot_pending.h"

PilotLogRecord PilotLog{};
int PilotLogSaves = 0;

const char* GetPilotName() { return "PILOT"; }
void SavePilotLog() { ++PilotLogSaves; }
