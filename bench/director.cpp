// The views' threat search (FindNearestThreat) and the smart-view director's
// subject scan (ChooseSubject, also over 400 active ground groups) and role
// refresh (RefreshRoleObjects) over full stores: 800 active hostile flights
// of four planes around the player, none attacking it, and 997 live weapons
// aimed elsewhere, so the walks run to their ends. Beside them a bare pass
// reading the same records (positions of every weapon and every flight
// member) as the yardstick. A frame is 20 ms.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "avionics/aid.h"
#include "avionics/director.h"
#include "avionics/viewobjects.h"
#include "render/ss.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/groups.h"
#include "sim/sides.h"
#include "sim/weapons.h"
#include "sim/wpalien.h"

// Runs at static initialisation, before any benchmark. Every allegiance except 0 is placed on side
// 1, which is hostile to the player's side 0, so the flights, groups and weapons of allegiance 1
// all count as enemies.
[[maybe_unused]] const bool twoSides = [] {
    SideCount = 2;
    for (int a = 0; a < NUM_ALLEGIANCES; ++a) SideMembership[a == 0 ? 0 : 1][a] = 1;
    SideRelation[0][1] = SideRelation[1][0] = RELATION_ENEMY;
    PlayerSide = 0;
    return true;
}();

namespace {

// Shape calls are redirected to stubs: every lookup returns handle 0 and the calls do nothing, so
// planes can be created without shape data.
std::int16_t oneShape(const char*) { return 0; }
void noCall(std::int16_t) {}
void noSequence(std::int16_t, int) {}
const SuperShapeCallRedirect shapes = {oneShape, noCall, noCall, noSequence};

// Equal to 109,051,904 world units; the player sits here, and the flights spread from here towards
// larger x and z.
constexpr std::int32_t CENTRE = (6 << 24) + (1 << 23);
constexpr int WORLD_GROUPS = 400;

void buildWorld() {
    SsCallRedirect = &shapes;
    AllocPlaneTable();
    AllocPlanes();
    ResetPlanes();
    AllocFlightStore(WORLD_FLIGHTS);
    InitWeaponLists();
    CreatePlane(0, 0, 0, 0, 0, 0, 0);
    PlayerPlaneId = 0;
    GetPlane(0)->pos = {CENTRE, -800000, CENTRE};
    ObjectId next = 1;
    for (int f = 0; f < WORLD_FLIGHTS; ++f) {
        Flight* flight = AllocFlight();
        flight->id = static_cast<std::int16_t>(flight->slot);
        numflights = static_cast<std::int16_t>(flight->id + 1);
        flight->allegiance = 1;
        flight->active = 1;
        flight->mode = 9;
        for (ObjectId& member : flight->members) member = -1;
        // The flights form a grid 40 columns wide, one every 20,000 units, with as many rows as
        // needed.
        const IntVector at{CENTRE + (f % 40) * 20000, -800000, CENTRE + (f / 40) * 20000};
        // Plane creation stops at DUMMY_PLANE_ID, so later flights can be left with fewer members;
        // memberCount is set after each member so it always matches the members created.
        for (int m = 0; m < 4 && next < DUMMY_PLANE_ID; ++m, ++next) {
            CreatePlane(next, 0, 1, 0, 0, 0, 0);
            Plane* plane = GetPlane(next);
            plane->flight = flight->id;
            plane->pos = at;
            plane->airTarget = -1;
            flight->members[m] = next;
            flight->memberCount = static_cast<std::uint8_t>(m + 1);
        }
        // Flight positions are held in metres, in the order z, x, y of the world vector.
        flight->pos[0] = at.z * WORLD_UNITS_TO_METRES;
        flight->pos[1] = at.x * WORLD_UNITS_TO_METRES;
        flight->pos[2] = at.y * WORLD_UNITS_TO_METRES;
    }
    AllocGroupStore(WORLD_GROUPS);
    numGroups = WORLD_GROUPS;
    for (int g = 0; g < WORLD_GROUPS; ++g) {
        Group* group = GroupSlots[g];
        group->id = static_cast<std::int16_t>(g);
        group->active = 1;
        group->allegiance = 1;
        group->mode = 5;  // seeking planes: the scan looks at its first unit's target
        group->memberCount = 1;
        group->members[0] = static_cast<ObjectId>(FIRST_GBASED_ID + g);
    }
    // The weapon list is filled to its capacity. Each weapon aims at plane 5, the first member of
    // the second flight, never the player.
    for (int w = 0; w < MAX_WEAPONS - FIRST_WEAPON_RECORD - 1; ++w) {
        Weapon* weapon = AllocWeapon();
        weapon->type = 20;
        weapon->target = 5;
        weapon->pos = {CENTRE + w * 100, -700000, CENTRE};
    }
}

// Undoes buildWorld, including the player id and the shape redirect, so the next benchmark builds
// its world afresh.
void freeWorld() {
    ReleaseDirectorObjects();
    numGroups = 0;
    FreeGroupStore();
    InitWeaponLists();
    FreeFlightStore();
    FreePlanes();
    PlayerPlaneId = -1;
    SsCallRedirect = nullptr;
}

void BM_FindNearestThreat(benchmark::State& state) {
    buildWorld();
    for (auto _ : state) {
        FindNearestThreat();
        benchmark::DoNotOptimize(ThreatId);
    }
    state.counters["weapons"] = CountLiveWeapons();
    freeWorld();
}
BENCHMARK(BM_FindNearestThreat);

void BM_ChooseSubject(benchmark::State& state) {
    buildWorld();
    ActivityPriority[8] = 1;
    for (auto _ : state) {
        // Resetting before every pass makes each ChooseSubject start from the same cleared state.
        ResetSmartView();
        ChooseSubject();
        benchmark::DoNotOptimize(Director.Parent);
    }
    state.counters["flights"] = numflights;
    state.counters["groups"] = numGroups;
    ResetAidData();
    freeWorld();
}
BENCHMARK(BM_ChooseSubject);

void BM_RefreshRoleObjects(benchmark::State& state) {
    buildWorld();
    for (auto _ : state) {
        // The same subject is set on every pass: plane 1, the first member of flight 0.
        Director.Parent = GetPlane(1);
        Director.ParentId = 1;
        Director.ParentIsGroup = 0;
        Director.UnitIndex = GetPlane(1)->flight;
        benchmark::DoNotOptimize(RefreshRoleObjects());
    }
    state.counters["weapons"] = CountLiveWeapons();
    freeWorld();
}
BENCHMARK(BM_RefreshRoleObjects);

void BM_BarePassOverTheSameRecords(benchmark::State& state) {
    buildWorld();
    for (auto _ : state) {
        std::int64_t sum = 0;
        // The yardstick reads the same fields the searches read, with no logic of its own.
        for (const Weapon* w = FirstLiveWeapon(); w != nullptr; w = NextLiveWeapon(w)) sum += w->pos.x + w->target;
        for (std::int16_t f = 0; f < numflights; ++f)
            for (ObjectId member : FlightRecords[f].members)
                if (const Plane* plane = GetPlane(member)) sum += plane->pos.x + plane->airTarget;
        benchmark::DoNotOptimize(sum);
    }
    freeWorld();
}
BENCHMARK(BM_BarePassOverTheSameRecords);

}  // namespace
