// The world stores' hottest lookups: GetObject and GetPlane over a mix of ids
// (live planes, free slots, the dummy plane, ids out of range), and a full
// GetNextPlane sweep of a sparse plane store, as the per-frame passes make.
// The planes load no shapes (the quiet supershape calls of bench/quietworld.h).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/quietworld.h"
#include "core/fixmath.h"
#include "sim/flights.h"
#include "sim/objects.h"
#include "sim/wpalien.h"

namespace {

// A plane store with every `spacing`-th of the first `planes` slots live and
// in a flight, the dummy plane created.
void buildStore(int planes, int spacing) {
    SsCallRedirect = &quietworld::quietShapes;
    AllocPlaneTable();
    AllocPlanes();
    ResetPlanes();
    for (int id = 0; id < planes; id += spacing) {
        CreatePlane(static_cast<ObjectId>(id), 2, 0, 0, 0, 0, 0);
        GetPlane(static_cast<ObjectId>(id))->flight = 0;
    }
    CreatePlane(DUMMY_PLANE_ID, 0, 0, 0, 0, 0, 0);
}

// 1024 ids: a quarter live planes, a quarter free slots, the dummy plane and
// ids outside the plane range (negative, ground units, statics, none).
std::vector<ObjectId> mixedIds() {
    std::vector<ObjectId> ids;
    SetRandomSeed(0x5EEDu);
    for (int i = 0; i < 1024; ++i) {
        switch (i % 8) {
        case 0:
        case 1: ids.push_back(static_cast<ObjectId>((NextRandom() % 500) * 4)); break;      // live
        case 2:
        case 3: ids.push_back(static_cast<ObjectId>((NextRandom() % 500) * 4 + 1)); break;  // free
        case 4: ids.push_back(DUMMY_PLANE_ID); break;
        case 5: ids.push_back(-1); break;
        case 6: ids.push_back(static_cast<ObjectId>(4000 + NextRandom() % 1500)); break;
        default: ids.push_back(static_cast<ObjectId>(32500 + NextRandom() % 200)); break;
        }
    }
    return ids;
}

void BM_GetPlaneMixedIds(benchmark::State& state) {
    buildStore(2000, 4);
    const std::vector<ObjectId> ids = mixedIds();
    for (auto _ : state) {
        int found = 0;
        for (ObjectId id : ids) found += GetPlane(id) != nullptr;
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(ids.size()));
    FreePlanes();
}
BENCHMARK(BM_GetPlaneMixedIds);

void BM_GetObjectMixedIds(benchmark::State& state) {
    buildStore(2000, 4);
    const std::vector<ObjectId> ids = mixedIds();
    for (auto _ : state) {
        int found = 0;
        for (ObjectId id : ids) found += GetObject(id) != nullptr;
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(ids.size()));
    FreePlanes();
}
BENCHMARK(BM_GetObjectMixedIds);

// One whole round of GetNextPlane from the first plane back to it, over a
// store whose 3999 slots hold a plane every `spacing` slots.
void BM_GetNextPlaneSweep(benchmark::State& state) {
    const int spacing = static_cast<int>(state.range(0));
    buildStore(DUMMY_PLANE_ID, spacing);
    for (auto _ : state) {
        int visited = 0;
        ObjectId id = 0;
        do {
            id = GetNextPlane(id);
            ++visited;
        } while (id != 0 && id != -1);
        benchmark::DoNotOptimize(visited);
    }
    state.SetItemsProcessed(state.iterations() * highestPlaneId);
    FreePlanes();
}
BENCHMARK(BM_GetNextPlaneSweep)->Arg(1)->Arg(16)->Arg(400);

}  // namespace
