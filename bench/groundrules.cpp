// Ground combat rules: one update's RunGroupRules over 400 abstract groups of
// three armed units crowded into the 3 x 3 zone cells of one corner of the
// map, two sides mixed, in the WAITING mode (the longest row: long-range
// fire, seek an enemy, keep a fight, join an ally). The store is rebuilt
// outside the timing after every pass, since the rules start fights and the
// abstract exchanges remove units. Shape calls do nothing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include "ai/turrets.h"
#include "ai/zones.h"
#include "bench/quietworld.h"
#include "render/ss.h"
#include "sim/gamestate.h"
#include "sim/gbfmtn.h"
#include "sim/gbvtypes.h"
#include "sim/groundrules.h"
#include "sim/groups.h"
#include "sim/sides.h"
#include "sim/terrain.h"
#include "sim/weapontypes.h"
#include "sim/wpgbased.h"

namespace {

// Two allegiances at war; each is its own ally.
std::uint8_t relation(std::uint8_t a, std::uint8_t b) { return a == b ? RELATION_ALLY : RELATION_ENEMY; }
std::uint8_t sideOf(std::uint8_t allegiance) { return allegiance == 0 ? 0 : 1; }
std::uint8_t nobody(std::int32_t, std::int32_t) { return 255; }

constexpr int GROUPS = max_groups;
constexpr int MEMBERS = 3;
constexpr int GUN = 0;

bool typesReady = false;

void prepareTypes() {
    SsCallRedirect = &quietworld::quietShapes;
    SideHooks = SideQueryHooks{relation, sideOf, nobody};
    if (typesReady) return;
    BuildSineTables();
    ResetTurretTypes();
    for (int k = 0; k < NUM_TURRET_KINDS; ++k) {
        TurretTypes[k].kind = static_cast<std::uint8_t>(k);
        TurretTypes[k].initRounds = 10;
    }
    AllocGBVTypes(68);
    GBVType& type = GBVTypes[GUN];
    std::strcpy(type.name, "gun");
    type.role = GBV_SURFACE_TO_SURFACE;
    type.maxSpeed = 40;
    type.turretCount = 1;
    type.turretTemplates = AllocTurrets(1);
    type.turretTemplates[0].weaponType = 77;
    type.turretTemplates[0].turretKind = GetTurretTypeFromWeaponType(77);
    typesReady = true;
}

// 400 groups in the cells around tile (40, 40): positions spread over a few
// tiles, so most pairs lie within each other's range.
void buildGroups() {
    FreeGBasedStore();
    FreeGroupRoutes();
    FreeGroupStore();
    AllocGBasedTable();
    AllocGBaseds();
    AllocGroupStore(max_groups);
    numGroups = max_groups;
    InitZones();
    std::memset(Formations, 0, sizeof Formations);
    FormationCount = 0;
    AbstractFightCountdown = 0;
    ResetKnownGroups();
    for (int g = 0; g < GROUPS; ++g) {
        Group* group = GroupSlots[g];
        group->id = static_cast<std::int16_t>(g);
        group->mission = -1;
        group->route = -1;
        group->battleIndex = NO_BATTLE;
        group->battleTargetKind = BATTLE_NONE;
        group->battleTarget = -1;
        group->allegiance = static_cast<std::uint8_t>(g % 2 == 0 ? 0 : 5);
        group->active = 0;
        group->mode = WAITING;
        group->prevMode = DRIVING;
        group->formation = COLUMN;
        group->kind = OBJECT_GBASED;
        group->lightsOn = 1;
        const std::int32_t x = 40 * TILE_EIGHT_FEET + (g % 20) * 300;
        const std::int32_t z = 40 * TILE_EIGHT_FEET + (g / 20) * 300;
        group->pos[0] = x;
        group->pos[2] = z;
        group->posMetres[0] = (z + 0.5) * EIGHT_FEET_IN_METRES;
        group->posMetres[1] = (x + 0.5) * EIGHT_FEET_IN_METRES;
        for (ObjectId& member : group->members) member = -1;
        for (int i = 0; i < MEMBERS; ++i) {
            const auto unitId = static_cast<ObjectId>(FIRST_GBASED_ID + g * MEMBERS + i);
            CreateGBased(unitId, GUN, group->allegiance, 0);
            GBased* unit = GetGBased(unitId);
            unit->group = group->id;
            unit->formationSlot = static_cast<std::uint8_t>(i);
            unit->pos = IntVector{x * 256, 0, z * 256};
            group->members[i] = unitId;
        }
        group->memberCount = MEMBERS;
    }
    for (std::int16_t g = 0; g < GROUPS; ++g) ZoneGroup(g);
    SwapGroupZones();
}

void BM_RunGroupRules400AbstractGroups(benchmark::State& state) {
    prepareTypes();
    int ran = 0;
    for (auto _ : state) {
        state.PauseTiming();
        buildGroups();
        state.ResumeTiming();
        for (std::int16_t g = 0; g < GROUPS; ++g) {
            if (GroupSlots[g]->memberCount <= 0) continue;
            RunGroupRules(g);
            ++ran;
        }
    }
    // Groups in a fight with another group after the last pass: the rules
    // did find their enemies.
    int fighting = 0;
    for (std::int16_t g = 0; g < GROUPS; ++g) fighting += GroupSlots[g]->battleTargetKind == BATTLE_GROUP;
    state.counters["fighting"] = fighting;
    state.counters["groups"] = benchmark::Counter(static_cast<double>(ran), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(ran);
}
BENCHMARK(BM_RunGroupRules400AbstractGroups)->Unit(benchmark::kMicrosecond);

}  // namespace
