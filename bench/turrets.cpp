// Ground-unit turrets and the abstract fights over full stores, with our
// turret and vehicle type files, shapes and radio silenced and an empty
// terrain for the sight lines:
// - one frame of UpdateTurret over every mount of 1500 units of mixed types
//   (air defence, guns, armour) in 400 groups, with 800 four-plane enemy
//   flights flying over the same 3 x 3 zone cells: the frame in which every
//   mount's search delay has run out, so each searches the air (or the
//   ground) at once, the dearest frame a mount has; and the mean of the 150
//   frames from there, in which the mounts aim, wait, fire and search again;
// - one ProcessAbstractEngagements for each of 800 abstract flights crowded
//   into those cells: pairs of enemy flights in a dogfight, a quarter of the
//   flights attacking a group, every flight under the groups' ground fire.
// Each pass starts from the same world: the stores are rebuilt outside the
// timing. The mounts' frames hold a TurretSearchPass, as the ground units'
// pass does.
// Budget: 2 ms each (a tenth of a 20 ms frame). Measured in a release build
// (gcc -O3) on a shared machine under a load of 25-35 (CPU time), with the
// flights in a grid of cells: the search frame 1.15-1.25 ms (3.05-3.16 ms in
// the same runs with the flights in one east-sorted list; 26-35 ms before
// they were indexed per pass at all); the following frames 0.22-0.23 ms
// each; the abstract engagements 1.3-2.1 ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "ai/aimode.h"
#include "ai/strike.h"
#include "ai/turretai.h"
#include "ai/turrets.h"
#include "ai/zones.h"
#include "bench/nolevel.h"
#include "bench/quietworld.h"
#include "core/fixmath.h"
#include "core/gametime.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/gbfmtn.h"
#include "sim/gbvtypes.h"
#include "sim/groups.h"
#include "sim/stations.h"
#include "sim/weapons.h"
#include "sim/weapontypes.h"
#include "sim/worldstores.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"

namespace {

constexpr int GROUPS = 400;
constexpr int UNITS = 1500;
constexpr int FLIGHTS = 800;
constexpr double CELL = 159802.9824;  // zone cell side, m
constexpr double AREA = 3.0 * CELL;   // the 3 x 3 cells everything is in
constexpr std::uint8_t F16 = 2, MIG29 = 13;
constexpr std::uint8_t AIM120C = 6, MK82F = 37;
// Our vehicle types by kind of mount: SAM launchers, guns and armour with
// shell and cannon mounts, a self-propelled gun.
constexpr int UNIT_TYPES[] = {6, 7, 12, 14, 18, 19, 0, 2, 4, 5, 10, 20};

// The data files once; the world's stores for every pass.
void loadTypes() {
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    quietworld::SilenceRadioAndShapes();
    nolevel::InstallHooks();  // shapes that load (instance 1) and do nothing
    BuildSineTables();
    const std::string data = std::string(Q71_BINARY_DIR) + "/q71data/";
    ResetTurretTypes();
    ReadTurretTypes((data + "turrets.txt").c_str());
    int count = 0;
    ReadGBVTypes((data + "gbvtypes.txt").c_str(), &count);
    ReadGBasedFormations((data + "gbfmtn.txt").c_str());
    InitWeaponLists();
    LoadWeaponTypeShapes(WEAPON_TYPE_CANNON);
    LoadWeaponTypeShapes(77);
    LoadWeaponTypeShapes(78);
    for (int weapon = 50; weapon <= 68; ++weapon) LoadWeaponTypeShapes(weapon);
    quietworld::InstallEmptyWorld(3 * 33);  // 3 cells of 32 tiles and a margin
}

std::uint32_t Seed = 1;
double uniform(double span) {
    Seed = Seed * 1103515245u + 12345u;
    return span * ((Seed >> 8) & 0xFFFF) / 65536.0;
}

// 400 groups of three or four units (1500), allegiance 0, spread over the
// cells, waiting; their mounts as CreateGBased loads them.
void buildGroups() {
    InitZones();
    numGroups = GROUPS;
    int made = 0;
    for (int g = 0; g < GROUPS; ++g) {
        Group* group = GroupSlots[g];
        group->id = static_cast<std::int16_t>(g);
        group->mission = -1;
        group->route = -1;
        group->battleIndex = NO_BATTLE;
        group->battleTargetKind = BATTLE_NONE;
        group->battleTarget = -1;
        group->allegiance = 0;
        group->active = 1;
        group->mode = group->prevMode = WAITING;
        group->formation = COLUMN;
        const int type = UNIT_TYPES[g % (sizeof UNIT_TYPES / sizeof UNIT_TYPES[0])];
        group->kind = GetGBVType(type)->role == GBV_SURFACE_TO_AIR ? OBJECT_SAM : OBJECT_GBASED;
        const double north = uniform(AREA), east = uniform(AREA);
        const auto x = static_cast<std::int32_t>(east * METRES_TO_EIGHT_FEET);
        const auto z = static_cast<std::int32_t>(north * METRES_TO_EIGHT_FEET);
        group->pos[0] = x;
        group->pos[2] = z;
        group->posMetres[0] = north;
        group->posMetres[1] = east;
        for (ObjectId& member : group->members) member = -1;
        const int members = g < UNITS - 3 * GROUPS ? 4 : 3;
        for (int i = 0; i < members; ++i, ++made) {
            const auto id = static_cast<ObjectId>(FIRST_GBASED_ID + made);
            CreateGBased(id, type, 0, 0);
            GBased* unit = GetGBased(id);
            unit->group = group->id;
            unit->formationSlot = static_cast<std::uint8_t>(i);
            unit->mode = WAITING;
            unit->heading = static_cast<Angle>(uniform(65536.0));
            unit->pos = IntVector{x * 256 + i * 2000, 0, z * 256 - i * 2000};
            group->members[i] = id;
        }
        group->memberCount = static_cast<std::int16_t>(members);
    }
    for (std::int16_t g = 0; g < GROUPS; ++g) ZoneGroup(g);
    SwapGroupZones();
}

// 800 four-plane flights over the cells, 2,000 to 6,000 m up; enemies of
// the groups (allegiance 1) but for every other flight of the abstract set,
// which fights the next one.
void buildFlights(bool abstract) {
    for (int f = 0; f < FLIGHTS; ++f) {
        Flight* flight = AllocFlight();
        flight->id = static_cast<std::int16_t>(flight->slot);
        if (numflights <= flight->id) numflights = static_cast<std::int16_t>(flight->id + 1);
        const bool ours = abstract && f % 2 == 0;
        flight->allegiance = ours ? 0 : 1;
        flight->active = abstract ? 0 : 1;
        flight->mode = AI_CRUISING;
        flight->mission = -1;
        flight->planeType = ours ? F16 : MIG29;
        flight->speed = 200.0f;
        flight->attackerFlight = flight->tankerFlight = flight->escortedFlight = -1;
        flight->targetKind = TARGET_NONE;
        flight->targetId = -1;
        flight->currentWaypoint = FLIGHT_WAYPOINTS;
        for (ObjectId& m : flight->members) m = -1;
        for (FlightContact& c : flight->contacts) c.plane = -1;
        const Vector3 at{uniform(AREA), uniform(AREA), -2000.0 - uniform(4000.0)};
        for (int i = 0; i < FLIGHT_MEMBERS; ++i) {
            const auto id = static_cast<ObjectId>(f * FLIGHT_MEMBERS + i);
            CreatePlane(id, flight->planeType, flight->allegiance, 0, 0, 0, 0);
            Plane* plane = GetPlane(id);
            plane->flight = flight->id;
            SetWingPosition(*plane, i);
            plane->fmPosition = {at.x - 150.0 * i, at.y + 150.0 * i, at.z};
            plane->pos = IntVector{static_cast<std::int32_t>(plane->fmPosition.y * METRES_TO_WORLD_UNITS),
                                   static_cast<std::int32_t>(plane->fmPosition.z * METRES_TO_WORLD_UNITS),
                                   static_cast<std::int32_t>(plane->fmPosition.x * METRES_TO_WORLD_UNITS)};
            plane->fmSpeed = 200.0f;
            plane->throttle = 0.8f;
            plane->aiMode = AI_CRUISING;
            plane->stations[0] = WeaponStation{};
            plane->stations[0].weaponType = AIM120C;
            plane->stations[0].count = 2;
            plane->stations[1] = WeaponStation{};
            plane->stations[1].weaponType = MK82F;
            plane->stations[1].count = 4;
            plane->stations[GUN_STATION].weaponType = WEAPON_TYPE_CANNON;
            plane->stations[GUN_STATION].count = 500;
            flight->members[i] = id;
        }
        flight->memberCount = FLIGHT_MEMBERS;
        flight->pos[0] = at.x;
        flight->pos[1] = at.y;
        flight->pos[2] = at.z;
    }
    if (abstract) {
        for (int f = 0; f + 1 < FLIGHTS; f += 2) {
            Flight* a = GetFlightSlot(static_cast<std::int16_t>(f));
            Flight* b = GetFlightSlot(static_cast<std::int16_t>(f + 1));
            if (f % 4 == 0) {
                // Dogfights: b is put where a is, well within reach.
                b->pos[0] = a->pos[0] + 2000.0;
                b->pos[1] = a->pos[1];
                a->mode = b->mode = AI_DOGFIGHTING;
                a->targetKind = b->targetKind = TARGET_FLIGHT;
                a->targetId = b->id;
                b->targetId = a->id;
            } else {
                // The enemy flight attacks a group.
                b->mode = AI_ATTACKING_VEHICLES;
                b->targetKind = TARGET_GROUP;
                b->targetId = static_cast<std::int16_t>(f % GROUPS);
                b->flags |= FLIGHT_ATTACKING;
            }
        }
    }
    for (std::int16_t id = 0; id < numflights; ++id) ZoneFlight(id);
    SwapFlightZones();
}

void buildWorld(bool abstract) {
    loadTypes();
    Seed = 71;
    SetRandomSeed(0x6B);  // the game's dice, the same every pass
    FreeGroupRoutes();
    AllocEmptyWorldStores();
    ResetFlightStore();
    InitWeaponLists();
    quietworld::InstallTwoSidesAtWar();
    PlayerPlaneId = PlayerFlightId = -1;
    GameMode = 0;
    FrameTicks = 1;
    FrameSeconds = 0.02;
    buildGroups();
    buildFlights(abstract);
}

// Every mount ready to search: its search delay and reload done, no target.
void readyMounts() {
    for (int u = 0; u < UNITS; ++u) {
        GBased* unit = GetGBased(static_cast<ObjectId>(FIRST_GBASED_ID + u));
        if (!unit) continue;
        const GBVType* type = GetGBVType(unit->unitType);
        for (int m = 0; type && m < type->turretCount; ++m) {
            Turret& turret = unit->turrets[m];
            const TurretType* kind = GetTurretType(turret.turretKind);
            turret.target = -1;
            turret.aimDelay = 0;
            turret.search = kind ? kind->searchDelay : 0;
            turret.reload = kind ? kind->reloadTime : 0;
        }
    }
}

void BM_UpdateTurretSearchFrame(benchmark::State& state) {
    buildWorld(false);
    int mounts = 0, locked = 0;
    for (auto _ : state) {
        state.PauseTiming();
        readyMounts();
        InitWeaponLists();
        state.ResumeTiming();
        mounts = 0;
        const TurretSearchPass pass;  // as the ground units' pass holds it
        for (int u = 0; u < UNITS; ++u) {
            const auto id = static_cast<ObjectId>(FIRST_GBASED_ID + u);
            const GBased* unit = GetGBased(id);
            const int count = unit ? GetGBVType(unit->unitType)->turretCount : 0;
            for (int m = 0; m < count; ++m, ++mounts) UpdateTurret(id, m);
        }
    }
    for (int u = 0; u < UNITS; ++u) {
        const GBased* unit = GetGBased(static_cast<ObjectId>(FIRST_GBASED_ID + u));
        for (int m = 0; unit && m < GetGBVType(unit->unitType)->turretCount; ++m) locked += unit->turrets[m].target != -1;
    }
    state.counters["mounts"] = mounts;
    state.counters["with_target"] = locked;
}
BENCHMARK(BM_UpdateTurretSearchFrame)->Unit(benchmark::kMicrosecond);

// The frames that follow: 150 frames (three seconds) from the same ready
// state, the mounts aiming, turning, waiting out their delays and firing, the
// air-defence mounts searching again after their search delays (50 to 120
// ticks). The time is a frame's mean.
void BM_UpdateTurretFrames(benchmark::State& state) {
    constexpr int FRAMES = 150;
    buildWorld(false);
    int fired = 0;
    for (auto _ : state) {
        state.PauseTiming();
        readyMounts();
        InitWeaponLists();
        state.ResumeTiming();
        for (int frame = 0; frame < FRAMES; ++frame) {
            const TurretSearchPass pass;
            for (int u = 0; u < UNITS; ++u) {
                const auto id = static_cast<ObjectId>(FIRST_GBASED_ID + u);
                const GBased* unit = GetGBased(id);
                const int count = unit ? GetGBVType(unit->unitType)->turretCount : 0;
                for (int m = 0; m < count; ++m) UpdateTurret(id, m);
            }
        }
        state.PauseTiming();
        fired = 0;
        for (Weapon* w = FirstLiveWeapon(); w; w = NextLiveWeapon(w)) ++fired;
        state.ResumeTiming();
    }
    state.counters["weapons_fired"] = fired;
    state.counters["frame_us"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * FRAMES, benchmark::Counter::kIsRate |
                                                                                benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateTurretFrames)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ProcessAbstractEngagements(benchmark::State& state) {
    int used = 0;
    for (auto _ : state) {
        state.PauseTiming();
        buildWorld(true);
        state.ResumeTiming();
        for (std::int16_t f = 0; f < FLIGHTS; ++f) ProcessAbstractEngagements(GetFlightSlot(f));
    }
    // Planes that used a missile, a bomb or the gun in the last pass: the
    // fights and strikes did happen.
    for (std::int16_t f = 0; f < FLIGHTS; ++f)
        for (ObjectId member : GetFlightSlot(f)->members)
            if (const Plane* plane = GetPlane(member))
                used += plane->stations[0].count < 2 || plane->stations[1].count < 4 ||
                        plane->stations[GUN_STATION].count < 500;
    state.counters["planes_that_used_stores"] = used;
}
BENCHMARK(BM_ProcessAbstractEngagements)->Unit(benchmark::kMicrosecond)->Iterations(50);

}  // namespace
