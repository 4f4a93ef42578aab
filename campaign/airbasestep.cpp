// The airbase manager's start and its visit of one airbase a frame: the
// scramble check (ai/scramble.h) and the launches of the other eight classes
// on each class's countdown. Kept apart from the records (airbaseman.cpp).
#include <cstdint>

#include "ai/scramble.h"
#include "campaign/airbaseman.h"
#include "campaign/war_pending.h"
#include "core/dosfile.h"
#include "core/gametime.h"
#include "core/memory.h"
#include "planner/planner_pending.h"
#include "sim/airbase.h"
#include "sim/gamestate.h"
#include "sim/groundrules.h"
#include "sim/sides.h"

namespace {

// The airbases in visiting order (a random permutation drawn at the start),
// and the place of the next visit.
std::int16_t* visitOrder = nullptr;
int visitCount = 0;
int visitPosition = 0;

// The zone table (read once a run) and a fresh visiting order.
void startVisits() {
    if (!AirbaseZoneTableRead) ReadAirbaseZoneTable(FindDataFile("baseman.txt"));
    if (visitOrder) FreeMem(visitOrder);
    visitCount = GetAirbaseCount();
    visitOrder = visitCount > 0 ? AllocRaa(visitCount) : nullptr;
    if (!visitOrder) visitCount = 0;
    visitPosition = 0;
}

}  // namespace

void StartAirbaseManager() {
    if (!AirbaseZoneTableRead) ReadAirbaseZoneTable(FindDataFile("baseman.txt"));
    BuildAirbaseRecords();
    InitAirbaseTimers();
    startVisits();
}

void AirbaseManagerStep() {
    // A war resumed from its save keeps its records but has drawn no
    // visiting order in this run (nor read the table): both come now.
    if (visitCount != GetAirbaseCount()) startVisits();
    if (visitCount <= 0) return;
    if (visitPosition >= visitCount) visitPosition = 0;
    const int airbase = visitOrder[visitPosition];
    visitPosition = visitPosition + 1 < visitCount ? visitPosition + 1 : 0;
    AirbaseWar* record = GetAirbaseRecord(airbase);
    if (!record) return;
    // Asking frees the apron slots whose planes have gone.
    for (int node = 0; node < MAX_AIRBASE_NODES; ++node) IsApronSlotTaken(static_cast<std::uint8_t>(airbase), node);
    const auto elapsed = static_cast<std::int32_t>(GameTimeDiff(&record->lastUpdate, &GameClock));
    CheckAirbaseScramble(airbase);
    const AirbaseZoneRecord& zone = AirbaseZoneTable[record->zone < AIRBASE_ZONES ? record->zone : 1];
    for (int k = 1; k < AIRBASE_CLASSES; ++k) {
        record->countdown[k] -= elapsed;
        if (record->countdown[k] >= 0) continue;
        if (record->active[k] < zone.limit[k] && GenerateAirbaseMission(airbase, k)) {
            ++record->active[k];
            if (AwacsCommand) CountAwacsAirbaseLaunch(airbase, k);
        }
        // A failed launch waits as long as a successful one.
        record->countdown[k] = static_cast<std::int32_t>(Random15() % 10 + zone.interval[k]) * 60;
    }
    record->lastUpdate = GameClock;
}
