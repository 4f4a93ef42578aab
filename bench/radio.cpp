// The radio's per-call and per-frame costs: a new call recorded into a full
// history ring (the record step scans the ring, the full ring removes its
// oldest entry first), a repeat dropped by MessageInList, one frame's
// AgeRadioHistory over 999 live entries, and a pass of 100 new calls through
// SendRadioMessage (repeat test, record, delivery to the handler).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "ai/radio.h"
#include "ai/radiohist.h"
#include "cockpit/avm.h"
#include "core/gametime.h"
#include "flight/planetype.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/objects.h"
#include "sim/wpalien.h"

namespace {

constexpr int SENDERS = 200;

// 200 live planes, one flight, the cockpit queues; the player not flying, so
// every call goes to its handler at once.
void buildWorld() {
    AllocPlaneTable();
    AllocPlanes();
    ResetPlanes();
    for (int id = 0; id < SENDERS; ++id) {
        // By hand: CreatePlane would load the plane's shape.
        Plane* plane = GetPlaneSlot(static_cast<ObjectId>(id));
        *plane = Plane{};
        plane->shape = -1;
        plane->id = static_cast<ObjectId>(id);
        plane->typeRow = &PlaneTypeTable[2];
        plane->flight = -1;
    }
    if (!FlightRecords) AllocFlightStore(WORLD_FLIGHTS);
    PlayerViewStep = 0;
    PlayerPlaneId = -1;
    ResetQueues();
    InitAvionicsDisplays();
    ResetRadioMessages();
}

// The ring full of 999 calls of many senders.
void fillRing() {
    ResetRadioMessages();
    for (int i = 0; i < RADIO_HISTORY_SIZE - 1; ++i)
        AddMessagetoHistoryTable(i % 269, OBJECT_PLANE, i % SENDERS, OBJECT_FLIGHT, i % 50);
}

void BM_RecordIntoFullRing(benchmark::State& state) {
    buildWorld();
    fillRing();
    int i = 0;
    for (auto _ : state) {
        AddMessagetoHistoryTable(i % 269, OBJECT_PLANE, i % SENDERS, OBJECT_FLIGHT, 60 + i % 50);
        ++i;
    }
    benchmark::DoNotOptimize(RadioHistoryHead);
}
BENCHMARK(BM_RecordIntoFullRing);

void BM_RepeatFoundInList(benchmark::State& state) {
    buildWorld();
    fillRing();
    // The sender's newest call: its chain is walked to the end.
    const int last = RADIO_HISTORY_SIZE - 2;
    for (auto _ : state)
        benchmark::DoNotOptimize(MessageInList(last % 269, OBJECT_PLANE, last % SENDERS, OBJECT_FLIGHT, last % 50));
}
BENCHMARK(BM_RepeatFoundInList);

void BM_AgeFullRing(benchmark::State& state) {
    buildWorld();
    fillRing();
    FrameTicks = 1;
    TimeWarp = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        // Young entries all the time: every frame ages the whole ring, none expires.
        if (frames++ % 20000 == 0) {
            state.PauseTiming();
            for (RadioHistoryEntry& entry : RadioHistory) entry.life = 30000;
            state.ResumeTiming();
        }
        AgeRadioHistory();
    }
    benchmark::DoNotOptimize(RadioHistory[0].life);
    FrameTicks = 2;
}
BENCHMARK(BM_AgeFullRing);

// 100 new calls in a pass into a full ring, as a busy frame of AI calls would make.
void BM_HundredNewCallsInAPass(benchmark::State& state) {
    buildWorld();
    fillRing();
    int kind = 0;
    for (auto _ : state) {
        for (int call = 0; call < 100; ++call) {
            kind = (kind + 1) % 269;
            SendRadioMessage(kind, PackMessageData(5, OBJECT_PLANE, call % SENDERS, OBJECT_FLIGHT, 70 + call % 50, call),
                             PackAvMessageData(0));
        }
    }
}
BENCHMARK(BM_HundredNewCallsInAPass)->Unit(benchmark::kMicrosecond);

}  // namespace
