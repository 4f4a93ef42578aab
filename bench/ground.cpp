// The ground war's per-pass costs: one UpdateGroundUnits pass over 400 active
// groups of 1500 units (each unit's destination from its formation place or
// its group's mode), and one ExplosionDamageGroundUnits into zone cells
// crowded with groups.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include "core/fixmath.h"
#include "core/gametime.h"
#include "core/memory.h"
#include "render/ss.h"
#include "sim/gbfmtn.h"
#include "sim/gbvtypes.h"
#include "sim/groups.h"
#include "sim/weapons.h"
#include "ai/zones.h"
#include "sim/wpgbased.h"

namespace {

constexpr int GROUPS = 400;
constexpr int UNITS = 1500;

// The units' shape calls cost what the 3D engine makes them cost; here they
// do nothing, so the figures are the stores' own work.
std::int16_t loadNothing(const char*) { return -1; }
void handleNothing(std::int16_t) {}
void sequenceNothing(std::int16_t, int) {}
const SuperShapeCallRedirect NoShapes = {loadNothing, handleNothing, handleNothing, sequenceNothing};

// 400 active groups of three or four units (1500 in all) in COLUMN, their
// leaders driving to a waypoint; positions spread over `cells` x `cells` zone
// cells from the map's corner.
void buildWorld(int cells) {
    BuildSineTables();
    SsCallRedirect = &NoShapes;
    AllocGBVTypes(1);
    std::strcpy(GBVTypes[0].name, "tank");
    GBVTypes[0].maxSpeed = 20;
    std::memset(Formations, 0, sizeof Formations);
    Formations[0].formationId = COLUMN;
    for (int i = 0; i < FORMATION_PLACES; ++i) Formations[0].places[i].offsetZ = -3 * i;
    AllocGBasedTable();
    AllocGBaseds();
    AllocGroupStore(max_groups);
    FreeGroupRoutes();
    InitZones();
    numGroups = GROUPS;
    const GameTime none{};
    SetRandomSeed(0x6B);
    int unit = 0;
    for (int g = 0; g < GROUPS; ++g) {
        Group* group = GroupSlots[g];
        group->id = static_cast<std::int16_t>(g);
        group->active = 1;
        group->mode = DRIVING;
        group->formation = COLUMN;
        group->kind = OBJECT_GBASED;
        group->mission = -1;
        group->battleIndex = NO_BATTLE;
        const std::int32_t span = cells * 65536;
        group->pos[0] = NextRandom() % span;
        group->pos[2] = NextRandom() % span;
        group->route = static_cast<std::int16_t>(g);
        AddGroupWaypointToList(group->route, 0, GB_GOTO, group->pos[0] + 3000, 0, group->pos[2] + 2000, -1, none);
        group->currentWaypoint = GroupRoutes[group->route];
        for (ObjectId& member : group->members) member = -1;
        const int members = g < UNITS - 3 * GROUPS ? 4 : 3;  // 300 groups of four, 100 of three
        for (int m = 0; m < members; ++m, ++unit) {
            GBased* record = GBasedSlots[unit];
            record->status = 0;
            record->id = static_cast<ObjectId>(FIRST_GBASED_ID + unit);
            record->group = static_cast<std::int16_t>(g);
            record->formationSlot = static_cast<std::uint8_t>(m);
            record->mode = DRIVING;
            record->pos = IntVector{group->pos[0] * 256 + m * 64, 0, group->pos[2] * 256 - m * 768};
            group->members[m] = record->id;
        }
        group->memberCount = static_cast<std::int16_t>(members);
    }
    numGBased = static_cast<std::int16_t>(unit);
    for (int g = 0; g < GROUPS; ++g) ZoneGroup(static_cast<std::int16_t>(g));
    SwapGroupZones();
}

void freeWorld() {
    FreeGroupRoutes();
    FreeGroupStore();
    FreeGBasedStore();
    FreeGBVTypes();
}

void BM_UpdateGroundUnits(benchmark::State& state) {
    buildWorld(13);
    FrameTicks = 1;
    for (auto _ : state) UpdateGroundUnits();
    state.SetItemsProcessed(state.iterations() * UNITS);
    freeWorld();
}
BENCHMARK(BM_UpdateGroundUnits);

// All 400 groups in the 2 x 2 cells at the corner; the shell bursts among them.
void BM_ExplosionIntoCrowdedCells(benchmark::State& state) {
    buildWorld(2);
    Weapon shell{};
    shell.type = 78;
    shell.launcher = -1;
    shell.pos = IntVector{65536 * 256, 0, 65536 * 256};
    int hits = 0;
    for (auto _ : state) hits += ExplosionDamageGroundUnits(&shell);
    benchmark::DoNotOptimize(hits);
    freeWorld();
}
BENCHMARK(BM_ExplosionIntoCrowdedCells);

}  // namespace
