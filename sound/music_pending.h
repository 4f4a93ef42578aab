// PENDING: the in-flight music's contact themes. The sensor sweeps report each
// object found within the music's two ranges here; the themes are missing, so
// the handler only counts the reports (read by tests).
#pragma once

#include <cstdint>

struct ObjectHeader;

// One object found by one of the music's two sweep volumes (never the player's plane).
void MusicContactHandler(const ObjectHeader* object);
extern std::int32_t MusicContactReports;
