// The air combat's cost: one world pass (every plane's AI pass, then every
// plane's model step) over N = 4, 100 and 1000 f16s dogfighting in seeded
// two-against-two groups of enemy sides (leader and wingman each, AIM120C,
// AIM9X and the gun), spread over the map's zone cells, at ranges of 300 m to
// 25 km and every relative heading, some wingmen holding an ordered break or
// a drag, some leaders bracketing a target beyond visual range with their
// wingmen or with their own missile on the way to it, one leader under the
// gunfire of the player's plane, against the same pass over the same planes
// cruising. The counter "kinds" is the number of different manoeuvres (of
// 19-40) the passes flew: from 100 planes on 21, every one but 28, which no
// rule chooses (it is flown as 25 would be). The launched weapons are not
// flown (their cost is the weapons benchmark's).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

#include "ai/aimode.h"
#include "ai/planeai.h"
#include "ai/radio.h"
#include "bench/quietworld.h"
#include "core/gametime.h"
#include "core/vecmath.h"
#include "flight/genflight.h"
#include "flight/planetype.h"
#include "render/ss.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/objects.h"
#include "sim/release.h"
#include "sim/sides.h"
#include "sim/terrain.h"
#include "sim/weapons.h"
#include "sim/weapontypes.h"
#include "sim/wpalien.h"

namespace {

constexpr double FRAME = 0.02;
const double LAG = 1.0 - std::exp(-6.666667 * FRAME);
constexpr int F16 = 2;
constexpr std::uint8_t AIM9X = 4;
constexpr std::uint8_t AIM120C = 6;

double seaLevel(const Vector3&) { return 0.0; }
void noSequence(std::int16_t, int) {}
void noStatus(std::int16_t) {}
void noCrash(std::int16_t) {}

void placePlane(ObjectId id, const Vector3& at, double heading, std::uint8_t mode) {
    Plane* plane = GetPlaneSlot(id);
    *plane = Plane{};
    const double speed = 180.0 + 60.0 * ((id * 37) % 11) / 10.0;
    plane->id = id;
    plane->type = F16;
    plane->typeRow = &PlaneTypeTable[F16];
    plane->flags = PLANE_FLAG_ENGINE_WANTED;
    plane->aiMode = mode;
    plane->flight = plane->airTarget = plane->threatPlane = plane->groundTarget = -1;
    plane->elementLeader = plane->refueller = -1;
    plane->shape = -1;
    plane->fuel = PlaneTypeTable[F16].internalFuel * 0.6f;
    plane->throttle = 0.8f;
    plane->fmPosition = at;
    plane->fmHeading = float(heading);
    MakeRotationMatrix(plane->orientation, heading, 0.0, 0.0);
    plane->fmBodyVelocity = {speed, 0.0, 0.0};
    plane->fmWorldVelocity = {speed * std::cos(heading), speed * std::sin(heading), 0.0};
    plane->fmSpeed = float(speed);
    plane->fmGroundSpeed = float(speed);
    plane->fmTrack = float(heading);
    if (id > highestPlaneId) highestPlaneId = id;
}

Flight* newFlight(std::uint8_t allegiance) {
    Flight* flight = AllocFlight();
    flight->id = static_cast<std::int16_t>(flight->slot);
    if (flight->id >= numflights) numflights = static_cast<std::int16_t>(flight->id + 1);
    flight->mode = AI_CRUISING;
    flight->allegiance = allegiance;
    flight->attackerFlight = flight->tankerFlight = flight->escortedFlight = -1;
    flight->targetId = -1;
    flight->targetKind = TARGET_NONE;
    flight->mission = -1;
    flight->planeType = F16;
    flight->active = 1;
    for (int i = 0; i < FLIGHT_MEMBERS; ++i) flight->members[i] = -1;
    for (FlightContact& c : flight->contacts) c.plane = -1;
    flight->memberCount = 0;
    return flight;
}

// Adds the plane to the flight (the store holds 800 flights: two pairs share
// a flight on each side).
void join(Flight* flight, ObjectId member) {
    Plane* plane = GetPlaneSlot(member);
    SetWingPosition(*plane, flight->memberCount);
    flight->members[flight->memberCount++] = member;
    plane->flight = flight->id;
    plane->allegiance = flight->allegiance;
    if (flight->memberCount == 1) {
        flight->pos[0] = plane->fmPosition.x;
        flight->pos[1] = plane->fmPosition.y;
        flight->pos[2] = plane->fmPosition.z;
    }
}

// Moves the target and its wingman, at the target's heading and the
// leader's height, to a horizontal range from the leader (ahead of it).
void placeTargetAt(ObjectId leaderId, ObjectId targetId, ObjectId targetWingmanId, double range) {
    const Plane* leader = GetPlaneSlot(leaderId);
    const double h = leader->fmHeading;
    const Vector3 at{leader->fmPosition.x + range * std::cos(h), leader->fmPosition.y + range * std::sin(h),
                     leader->fmPosition.z};
    Plane* target = GetPlaneSlot(targetId);
    Plane* wingman = GetPlaneSlot(targetWingmanId);
    const Vector3 offset{wingman->fmPosition.x - target->fmPosition.x, wingman->fmPosition.y - target->fmPosition.y,
                         wingman->fmPosition.z - target->fmPosition.z};
    target->fmPosition = at;
    wingman->fmPosition = {at.x + offset.x, at.y + offset.y, at.z + offset.z};
}

// A leader whose target lies beyond visual range (15 km) between one and two
// of its launch ranges, its wingman (the partner of a higher position) 250 m
// abeam: the pair brackets the target, to the right (22) with the wingman on
// the left, else to the left (23).
void bracketRange(ObjectId leaderId, ObjectId wingmanId, ObjectId targetId, ObjectId targetWingmanId, bool wingmanLeft) {
    if (wingmanLeft) {
        const Plane* leader = GetPlaneSlot(leaderId);
        Plane* wingman = GetPlaneSlot(wingmanId);
        const double h = leader->fmHeading;
        wingman->fmPosition.x = leader->fmPosition.x + 250.0 * std::sin(h);
        wingman->fmPosition.y = leader->fmPosition.y - 250.0 * std::cos(h);
    }
    // Level with the leader the launch range does not depend on the range.
    placeTargetAt(leaderId, targetId, targetWingmanId, 20000.0);
    const double launch = CalcLaunchRange(GetPlaneSlot(leaderId), AIM120C);
    placeTargetAt(leaderId, targetId, targetWingmanId, std::fmax(1.5 * launch, 15500.0));
}

// A leader beyond visual range of its target with its own missile on the way
// to it (a live weapon it launched at 2000 knots with 40 s to fly, not flown
// here): it tracks at its radar's limit (38), and the target, which the
// missile can reach, turns tail and dives now and then (39).
void ownMissileOnTheWay(ObjectId leaderId, ObjectId targetId, ObjectId targetWingmanId, double range) {
    placeTargetAt(leaderId, targetId, targetWingmanId, range);
    const Plane* leader = GetPlaneSlot(leaderId);
    Weapon* missile = AllocWeapon();
    if (!missile) return;
    missile->pos = {std::int32_t(leader->fmPosition.y * METRES_TO_WORLD_UNITS),
                    std::int32_t(leader->fmPosition.z * METRES_TO_WORLD_UNITS),
                    std::int32_t(leader->fmPosition.x * METRES_TO_WORLD_UNITS)};
    missile->heading = radiansToAngle(leader->fmHeading);  // the target lies dead ahead
    missile->speed = 2000;
    missile->phaseTicks = 2000;
    missile->type = AIM120C;
    missile->launcher = leaderId;
    missile->target = targetId;
    missile->live = 1;
    GetPlaneSlot(targetId)->incomingMissile = missile;
}

// The first group's target is the player's plane, 1500 m ahead of the
// leader, nose on it and firing its gun: the leader avoids the gunfire (40).
void playerFiresTheGunAt(ObjectId leaderId, ObjectId targetId, ObjectId targetWingmanId) {
    placeTargetAt(leaderId, targetId, targetWingmanId, 1500.0);
    const Plane* leader = GetPlaneSlot(leaderId);
    Plane* player = GetPlaneSlot(targetId);
    const double back = leader->fmHeading + 3.14159265358979;
    const double speed = player->fmSpeed;
    player->fmHeading = player->fmTrack = float(back);
    MakeRotationMatrix(player->orientation, back, 0.0, 0.0);
    player->fmWorldVelocity = {speed * std::cos(back), speed * std::sin(back), 0.0};
    player->flags |= PLANE_FLAG_CANNON_UNSENT;
    PlayerPlaneId = targetId;
}

// count planes (a multiple of 4) in two-against-two groups; dogfighting or cruising.
void fillPairs(int count, bool fighting) {
    if (!allyplanes) {
        AllocPlaneTable();
        AllocPlanes();
    }
    ResetPlanes();
    if (!FlightRecords) AllocFlightStore(WORLD_FLIGHTS);
    ResetFlightStore();
    GroundHeightAtHook = seaLevel;
    GenFlightCalls = {noSequence, noStatus, noCrash};
    FrameSeconds = FRAME;
    quietworld::InstallTwoSidesAtWar();
    quietworld::SilenceRadioAndShapes();
    // The pilots' sight lines are walked over the terrain: an empty sea.
    quietworld::InstallEmptyWorld(1024);
    std::uint32_t seed = 777;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) / double(1u << 24);
    };
    // Every air weapon gets made-up shape handles: the launches need some
    // (no shapes are loaded); the store is emptied at each fill.
    for (std::uint8_t type : {AIM9X, AIM120C, std::uint8_t(WEAPON_TYPE_CANNON)})
        for (int i = 0; i < WEAPON_INSTANCES; ++i) WeaponTypeTable[type].instances[i] = std::int16_t(90 + i);
    InitWeaponLists();
    const std::uint8_t mode = fighting ? AI_DOGFIGHTING : AI_CRUISING;
    PlayerPlaneId = -1;
    // Groups of two pairs: a leader and its wingman on each side (one flight
    // a side), the wingmen 250 m abeam of their leaders (12 km away in one
    // group in eight, so that an ordered break to the side holds); both
    // leaders of a side's pair target the same enemy.
    for (int group = 0; group < count / 4; ++group) {
        const ObjectId a0 = ObjectId(4 * group), b0 = ObjectId(a0 + 1), a1 = ObjectId(a0 + 2), b1 = ObjectId(a0 + 3);
        const Vector3 at{200000.0 + next() * 1500000.0, 200000.0 + next() * 1500000.0, -(1500.0 + next() * 8000.0)};
        const double range = 300.0 * std::pow(25000.0 / 300.0, next());
        const double bearing = next() * 6.2831853;
        const double headingA = (next() * 2.0 - 1.0) * 3.14159;
        const double headingB = (next() * 2.0 - 1.0) * 3.14159;
        const Vector3 other{at.x + range * std::cos(bearing), at.y + range * std::sin(bearing),
                            at.z + (next() - 0.5) * 3000.0};
        const double abeam = group % 8 == 7 ? 12000.0 : 250.0;
        placePlane(a0, at, headingA, mode);
        placePlane(b0, other, headingB, mode);
        placePlane(a1, {at.x - abeam * std::sin(headingA), at.y + abeam * std::cos(headingA), at.z - 100.0}, headingA, mode);
        placePlane(b1, {other.x - abeam * std::sin(headingB), other.y + abeam * std::cos(headingB), other.z - 100.0},
                   headingB, mode);
        Flight* sideA = newFlight(0);
        Flight* sideB = newFlight(1);
        join(sideA, a0);
        join(sideA, a1);
        join(sideB, b0);
        join(sideB, b1);
        for (ObjectId id : {a0, b0, a1, b1}) {
            Plane* plane = GetPlaneSlot(id);
            plane->stations[0] = {AIM120C, 2};
            plane->stations[1] = {AIM9X, 2};
            plane->stations[19] = {std::uint8_t(WEAPON_TYPE_CANNON), 500};
        }
        GetPlaneSlot(a0)->elementLeader = a1;
        GetPlaneSlot(a1)->elementLeader = a0;
        GetPlaneSlot(b0)->elementLeader = b1;
        GetPlaneSlot(b1)->elementLeader = b0;
        if (!fighting) continue;
        GetPlaneSlot(a0)->airTarget = b0;
        GetPlaneSlot(a1)->airTarget = b0;
        GetPlaneSlot(b0)->airTarget = a0;
        GetPlaneSlot(b1)->airTarget = a1;
        // The manoeuvres only other parts of the AI set (the drags, the
        // ordered breaks), held while their rules allow.
        Plane* wingman = GetPlaneSlot(a1);
        wingman->aiAngle = wingman->fmHeading;
        switch (group % 8) {
        case 1: GetPlaneSlot(b1)->manoeuvre = 20; break;
        case 2: GetPlaneSlot(b1)->manoeuvre = 21; break;
        case 3: wingman->manoeuvre = 35; break;
        case 4: wingman->manoeuvre = 36; break;
        case 5: bracketRange(a0, a1, b0, b1, group % 16 == 5); break;
        case 6: ownMissileOnTheWay(a0, b0, b1, 15000.0 + next() * 10000.0); break;
        case 7: wingman->manoeuvre = group % 16 == 7 ? 33 : 34; break;
        default: break;
        }
        if (group == 0) playerFiresTheGunAt(a0, b0, b1);
    }
}

void worldPass(benchmark::State& state, bool fighting) {
    const int count = static_cast<int>(state.range(0));
    fillPairs(count, fighting);
    bool seen[64] = {};
    int frames = 0;
    for (auto _ : state) {
        for (int id = 0; id < count; ++id) UpdatePlaneAI(static_cast<std::int16_t>(id));
        for (int id = 0; id < count; ++id) StepGeneralFlightModelFor(static_cast<std::int16_t>(id), LAG, FRAME);
        for (int id = 0; id < count; ++id) seen[GetPlaneSlot(static_cast<ObjectId>(id))->manoeuvre & 63] = true;
        // Keep the fights near their seeded geometry: start again every 20 s.
        if (++frames == 1000) {
            state.PauseTiming();
            fillPairs(count, fighting);
            frames = 0;
            state.ResumeTiming();
        }
    }
    int kinds = 0;
    for (int m = 19; m <= 40; ++m) kinds += seen[m];
    state.counters["kinds"] = kinds;
    benchmark::DoNotOptimize(GetPlaneSlot(0)->fmPosition);
    state.SetItemsProcessed(state.iterations() * count);
    state.SetComplexityN(count);
}

void BM_WorldPassOfDogfightingPairs(benchmark::State& state) { worldPass(state, true); }
BENCHMARK(BM_WorldPassOfDogfightingPairs)->Arg(4)->Arg(100)->Arg(1000)->Complexity(benchmark::oN);

void BM_WorldPassOfTheSamePlanesCruising(benchmark::State& state) { worldPass(state, false); }
BENCHMARK(BM_WorldPassOfTheSamePlanesCruising)->Arg(4)->Arg(100)->Arg(1000)->Complexity(benchmark::oN);

}  // namespace
