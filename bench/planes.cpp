// Plane life per world pass on our level (red1000), run from the build folder
// (the base directory): the level data loaded as the game loads it, 3999
// planes created, N of them in active four-plane flights, from a fixed seed.
// UpdateMobiles with the planes parked (waiting in the hangar: their state,
// damage and animation upkeep, no AI or flight model) and cruising (with the
// computer pilots and the flight model); CheckCollisionsNear with every
// active plane inside the near box. A 20 ms frame is the yardstick. All the
// planes crowd one or two flight zone cells: the worst case of the pilots'
// air-target search, which walks the planes of their cell, so cruising grows
// faster than linearly here. UpdatePlaneDamage over the whole store (every
// plane damaged below the limits that end it), against a 0.2 ms aim.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "ai/aimode.h"
#include "ai/placeplane.h"
#include "bench/builtworld.h"
#include "core/datapath.h"
#include "core/gametime.h"
#include "core/memory.h"
#include "core/startup.h"
#include "core/vecmath.h"
#include "flight/damage.h"
#include "hwacl/hwacl.h"
#include "missions/readpdl.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/loadworld.h"
#include "sim/objects.h"
#include "sim/planeupdate.h"
#include "sim/wpalien.h"

namespace {

constexpr ObjectId PLANES_CREATED = 3999;
constexpr std::uint8_t F16 = 2;
// Mid-map, over our theatre's land and sea: tile 200, 200 (world units).
constexpr std::int32_t CENTRE = 200 << 19;
// The planes spread over a square of this half-width (world units): all of
// them inside the collision pass's near box around the centre.
constexpr std::int32_t SPREAD = 2000000;

// The two sides of our default mission (its first two flights): the sides'
// tables come with the mission, and the computer pilots look for enemies.
std::uint8_t sideAllegiance[2] = {0, 0};

void start() {
    static bool started = false;
    if (started) return;
    started = true;
    builtworld::LoadWorldAndDefaultPlayer();
    LoadMissionData();
    for (int side = 0; side < 2; ++side)
        if (const Flight* flight = GetFlightSlot(static_cast<std::int16_t>(side))) sideAllegiance[side] = flight->allegiance;
}

// Empties the plane and flight stores, creates every plane, and puts the
// first `active` of them into active four-plane flights spread around the
// centre at 10,000-20,000 feet, in the given AI mode.
void populate(int active, std::uint8_t mode) {
    ResetPlanes();
    ResetFlightStore();
    PlayerPlaneId = -1;
    std::mt19937 random(71);
    std::uniform_int_distribution<std::int32_t> spread(-SPREAD, SPREAD);
    std::uniform_real_distribution<double> feet(10000.0, 20000.0), heading(0.0, 6.283185307179586);
    for (ObjectId id = 0; id < PLANES_CREATED; ++id) CreatePlane(id, F16, sideAllegiance[id / 4 % 2], 0, 0, 0, 0);
    for (int first = 0; first + 4 <= active; first += 4) {
        Flight* flight = AllocFlight();
        if (!flight) break;
        flight->mode = mode;
        flight->active = 1;
        flight->mission = -1;
        flight->planeType = F16;
        flight->allegiance = sideAllegiance[first / 4 % 2];
        for (ObjectId& member : flight->members) member = -1;
        const std::int32_t x = CENTRE + spread(random), z = CENTRE + spread(random);
        const double down = -feet(random) * 0.3048;
        const double course = heading(random);
        for (int slot = 0; slot < 4; ++slot) {
            const auto id = static_cast<ObjectId>(first + slot);
            Plane* plane = GetPlane(id);
            plane->flight = flight->id;
            plane->allegiance = flight->allegiance;
            SetWingPosition(*plane, slot);
            flight->members[slot] = id;
            // North, east, down in metres; wingmen 100 m apart.
            const Vector3 at{z * WORLD_UNITS_TO_METRES + 100.0 * slot, x * WORLD_UNITS_TO_METRES, down};
            PlacePlane(id, at, course, 0.0, 0.0, mode == AI_WAITING_IN_HANGAR ? 0.0 : 200.0, 3000.0, mode, 0);
        }
        flight->pos[0] = z * WORLD_UNITS_TO_METRES;
        flight->pos[1] = x * WORLD_UNITS_TO_METRES;
        flight->pos[2] = down;
        flight->memberCount = 4;
        if (flight->id >= numflights) numflights = static_cast<std::int16_t>(flight->id + 1);
    }
}

void updateMobiles(benchmark::State& state, std::uint8_t mode) {
    start();
    const int active = static_cast<int>(state.range(0));
    populate(active, mode);
    FrameTicks = 1;
    FrameSeconds = 0.02;
    for (auto _ : state) UpdateMobiles();
    state.SetComplexityN(active);
    state.SetItemsProcessed(state.iterations() * active);
}

void BM_UpdateMobilesParked(benchmark::State& state) { updateMobiles(state, AI_WAITING_IN_HANGAR); }
BENCHMARK(BM_UpdateMobilesParked)->Arg(100)->Arg(1000)->Arg(3200)->Complexity()->Unit(benchmark::kMicrosecond);

void BM_UpdateMobilesCruising(benchmark::State& state) { updateMobiles(state, AI_CRUISING); }
BENCHMARK(BM_UpdateMobilesCruising)->Arg(100)->Arg(1000)->Arg(3200)->Complexity()->Unit(benchmark::kMicrosecond);

void BM_CheckCollisionsNear(benchmark::State& state) {
    start();
    const int active = static_cast<int>(state.range(0));
    populate(active, AI_CRUISING);
    FrameTicks = 1;
    for (auto _ : state) CheckCollisionsNear(CENTRE, CENTRE);
    state.SetComplexityN(active);
    state.SetItemsProcessed(state.iterations() * active);
}
BENCHMARK(BM_CheckCollisionsNear)->Arg(100)->Arg(1000)->Arg(3200)->Complexity()->Unit(benchmark::kMicrosecond);


// The damage evaluation of every plane of a full store, each hit on every
// system for 0-49 (below every limit that ends a plane or its crew).
void BM_UpdatePlaneDamage(benchmark::State& state) {
    start();
    populate(3200, AI_CRUISING);
    std::mt19937 random(62);
    std::uniform_int_distribution<int> value(0, 49);
    for (ObjectId id = 0; id < PLANES_CREATED; ++id)
        if (Plane* plane = GetPlane(id))
            for (std::uint8_t& d : plane->damage) d = static_cast<std::uint8_t>(value(random));
    FrameTicks = 1;
    for (auto _ : state)
        for (ObjectId id = 0; id < PLANES_CREATED; ++id) UpdatePlaneDamage(id);
    state.SetItemsProcessed(state.iterations() * PLANES_CREATED);
}
BENCHMARK(BM_UpdatePlaneDamage)->Unit(benchmark::kMicrosecond);

}  // namespace
