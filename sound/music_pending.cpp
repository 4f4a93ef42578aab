// PENDING: see music_pending.h.
#include "sound/music_pending.h"

std::int32_t MusicContactReports = 0;

// Counts each contact report and chooses no themes; tests read the running total.
void MusicContactHandler(const ObjectHeader*) { ++MusicContactReports; }
