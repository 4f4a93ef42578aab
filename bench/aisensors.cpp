// The AI's sensing over the plane store: UpdatePlaneSensors for each of N
// planes (100 to 3998) flying in four-plane flights of two enemy sides,
// spread by a seeded generator over the 13 x 13 zone cells of our red1000
// world (the terrain test runs for what the sensors would see). Beside it,
// the zone pass of 800 flights with 14 AWACS and JSTARS among them, and the
// nearby-flight search of 5 x 5 zone cells against a scan of every flight.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "ai/radio.h"
#include "ai/sensors.h"
#include "ai/zones.h"
#include "core/datapath.h"
#include "core/memory.h"
#include "core/vecmath.h"
#include "flight/genflight.h"
#include "render/ss.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/sides.h"
#include "sim/world.h"
#include "sim/wpalien.h"

[[maybe_unused]] const bool twoSides = [] {
    SideCount = 2;
    for (int a = 0; a < NUM_ALLEGIANCES; ++a) SideMembership[a == 1 ? 1 : 0][a] = 1;
    SideRelation[0][0] = SideRelation[1][1] = RELATION_ALLY;
    SideRelation[0][1] = SideRelation[1][0] = RELATION_ENEMY;
    return true;
}();

namespace {

constexpr double CELL = 159802.9824;  // m
constexpr std::uint8_t F16 = 2, E3 = 56, E8 = 57;

bool worldLoaded = false;

// The planes' own shapes are not loaded (made-up handles); the terrain's
// tile shapes are real.
std::int16_t oneShape(const char*) { return 0; }
void noCall(std::int16_t) {}
void noSequence(std::int16_t, int) {}
const SuperShapeCallRedirect planeShapes = {oneShape, noCall, noCall, noSequence};

void loadWorld() {
    if (worldLoaded) return;
    setenv("KBT", Q71_BINARY_DIR, 1);
    resetBaseDir();
    emmInit();
    SsCallRedirect = nullptr;
    ssClose();
    ssInitialise();
    ReleaseWorlds();
    LoadWorldFiles((std::string(Q71_BINARY_DIR) + "/lev/red1000").c_str(), nullptr);
    worldLoaded = true;
}

// N planes in flights of four (allegiance 0 and 1 by turns) at random places
// and headings, 3,000 to 9,000 m up, their radars on. Flights of `c2Type`
// (every 57th flight) when given.
void buildWorld(int planes, int c2Every = 0) {
    loadWorld();
    AllocPlaneTable();
    AllocPlanes();
    ResetPlanes();
    AllocFlightStore(1000);  // 3998 planes in flights of four
    ResetFlightStore();
    InitZones();
    PlayerPlaneId = PlayerFlightId = -1;
    SsCallRedirect = &planeShapes;
    std::mt19937 random(71);
    std::uniform_real_distribution<double> where(0.5 * CELL, 12.5 * CELL), up(3000.0, 9000.0), turn(-3.14, 3.14);
    for (int first = 0; first < planes; first += 4) {
        Flight* flight = AllocFlight();
        flight->id = static_cast<std::int16_t>(flight->slot);
        if (numflights <= flight->id) numflights = static_cast<std::int16_t>(flight->id + 1);
        flight->allegiance = static_cast<std::uint8_t>((first / 4) % 2);
        flight->active = 1;
        flight->mode = 9;
        flight->mission = -1;
        flight->planeType = F16;
        if (c2Every && (first / 4) % c2Every == 0) flight->planeType = (first / 4) % 2 ? E8 : E3;
        for (ObjectId& m : flight->members) m = -1;
        for (FlightContact& c : flight->contacts) c.plane = -1;
        const Vector3 at{where(random), where(random), -up(random)};
        const double heading = turn(random);
        int count = 0;
        for (int i = 0; i < 4 && first + i < planes; ++i, ++count) {
            const auto id = static_cast<ObjectId>(first + i);
            CreatePlane(id, flight->planeType, flight->allegiance, 0, 0, 0, 0);
            Plane* plane = GetPlane(id);
            plane->flight = flight->id;
            SetWingPosition(*plane, i);
            plane->fmPosition = {at.x - 200.0 * i, at.y + 200.0 * i, at.z};
            plane->fmHeading = static_cast<float>(heading);
            plane->fmSpeed = 200.0f;
            plane->throttle = 0.8f;
            MakeRotationMatrix(plane->orientation, heading, 0.0, 0.0);
            plane->aiMode = 9;
            SwitchRadarOn(id);
            flight->members[i] = id;
        }
        flight->memberCount = static_cast<std::uint8_t>(count);
        flight->pos[0] = at.x;
        flight->pos[1] = at.y;
        flight->pos[2] = at.z;
    }
    for (std::int16_t id = 0; id < numflights; ++id) ZoneFlight(id);
    SwapFlightZones();
    SsCallRedirect = nullptr;
}

void tearDown() {
    GeneralFlight.plane = nullptr;
    SsCallRedirect = &planeShapes;
    FreeFlightStore();
    FreePlanes();
    SsCallRedirect = nullptr;
}

std::uint8_t quietRadio(int, const std::int32_t*, const std::int32_t*) { return 1; }

// One pass of every plane's sensing (the AI calls it once per plane per pass).
void BM_UpdatePlaneSensors(benchmark::State& state) {
    const int planes = static_cast<int>(state.range(0));
    buildWorld(planes);
    const RadioSendFn saved = RadioSend;
    RadioSend = quietRadio;
    for (auto _ : state) {
        for (ObjectId id = 0; id < planes; ++id) {
            GeneralFlight.plane = GetPlane(id);
            UpdatePlaneSensors();
        }
    }
    // What the passes saw: the entries held, and a sum over the lists that
    // changes with any entry's plane, seen-by bits or kind of sighting (the
    // same iterations give the same sum unless the sensing changed).
    int held = 0;
    std::uint32_t sum = 0;
    for (std::int16_t f = 0; f < numflights; ++f)
        for (const FlightContact& c : GetFlightSlot(f)->contacts) {
            held += c.plane != -1;
            sum = sum * 31u + static_cast<std::uint32_t>(c.plane + 1) * 7u + c.knownBy * 3u + c.byRadar;
        }
    state.counters["contacts_held"] = held;
    state.counters["contacts_sum"] = static_cast<double>(sum % 1000000u);
    state.SetComplexityN(planes);
    RadioSend = saved;
    tearDown();
}
BENCHMARK(BM_UpdatePlaneSensors)
    ->Arg(100)->Arg(400)->Arg(1600)->Arg(3998)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);
// A fixed 40 passes over the full store: its contacts_sum is the same from
// run to run and from build to build while the sensing does not change.
BENCHMARK(BM_UpdatePlaneSensors)->Arg(3998)->Iterations(40)->Unit(benchmark::kMicrosecond);

// DetectPlane's cost per call, over the pairs a pass really asks about: each
// plane of the 3998 against one plane of the other side, either the nearest
// few within 40 km (contacts in reach: the radar sums run and, when the radar
// or the receiver holds the target, the terrain test), or any plane of the
// other side (mostly beyond reach). Counter "seen": the share of calls that
// came back seen (radar or emissions), which is the share that paid for the
// terrain test.
std::vector<std::pair<ObjectId, ObjectId>> detectionPairs(int planes, bool near) {
    std::vector<std::pair<ObjectId, ObjectId>> pairs;
    std::mt19937 pick(7);
    for (ObjectId id = 0; id < planes; ++id) {
        const Plane* observer = GetPlane(id);
        int found = 0;
        for (int tries = 0; tries < 40000 && found < (near ? 4 : 1); ++tries) {
            const auto other = static_cast<ObjectId>(near ? (id + 1 + tries) % planes : pick() % planes);
            const Plane* target = GetPlane(other);
            if (!target || target->allegiance == observer->allegiance) continue;
            if (near && Distance2D(observer->fmPosition, target->fmPosition) > 40000.0) continue;
            pairs.emplace_back(id, other);
            ++found;
        }
    }
    return pairs;
}

void BM_DetectPlane(benchmark::State& state) {
    const bool near = state.range(0) != 0;
    buildWorld(3998);
    const auto pairs = detectionPairs(3998, near);
    int seen = 0;
    for (auto _ : state) {
        seen = 0;
        for (const auto& [observer, target] : pairs) {
            const int result = DetectPlane(observer, target);
            seen += result == DETECT_RADAR || result == DETECT_EMISSIONS;
        }
        benchmark::DoNotOptimize(seen);
    }
    state.counters["pairs"] = static_cast<double>(pairs.size());
    state.counters["seen"] = pairs.empty() ? 0.0 : double(seen) / double(pairs.size());
    state.counters["per_call"] = benchmark::Counter(static_cast<double>(pairs.size()),
                                                   benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
    tearDown();
}
BENCHMARK(BM_DetectPlane)->Arg(1)->ArgName("within_40km")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DetectPlane)->Arg(0)->ArgName("any_enemy")->Unit(benchmark::kMicrosecond);

// The flight slice's zone work over 800 flights: the coverage swap, the C2
// test of every flight and the marks of the 14 C2 flights.
void BM_DetectionZonePass(benchmark::State& state) {
    buildWorld(3200, 57);
    int c2 = 0;
    for (std::int16_t f = 0; f < numflights; ++f) c2 += IsC2Flight(f);
    for (auto _ : state) {
        SwapDetectionZones();
        for (std::int16_t f = 0; f < numflights; ++f)
            if (IsC2Flight(f)) UpdateDetectionZones(f);
    }
    state.counters["flights"] = numflights;
    state.counters["c2_flights"] = c2;
    tearDown();
}
BENCHMARK(BM_DetectionZonePass)->Unit(benchmark::kMicrosecond);

// From each of 800 flights, the flights within 2 zone cells: the 5 x 5 cells around it...
void BM_NearbyFlightsByZones(benchmark::State& state) {
    buildWorld(3200);
    for (auto _ : state) {
        int found = 0;
        for (std::int16_t f = 0; f < numflights; ++f) {
            const Flight* flight = GetFlightSlot(f);
            for (int r = flight->zoneCell[0] - 2; r <= flight->zoneCell[0] + 2; ++r)
                for (int c = flight->zoneCell[1] - 2; c <= flight->zoneCell[1] + 2; ++c)
                    if (const FlightZoneCell* cell = GetFlightZone(r, c))
                        for (const Flight* other = cell->head; other; other = NextZonedFlight(other)) ++found;
        }
        benchmark::DoNotOptimize(found);
    }
    tearDown();
}
BENCHMARK(BM_NearbyFlightsByZones)->Unit(benchmark::kMicrosecond);

// ...against a distance test of every flight from each.
void BM_NearbyFlightsByScan(benchmark::State& state) {
    buildWorld(3200);
    const double reach = 2.5 * CELL;
    for (auto _ : state) {
        int found = 0;
        for (std::int16_t f = 0; f < numflights; ++f) {
            const Flight* flight = GetFlightSlot(f);
            for (std::int16_t g = 0; g < numflights; ++g) {
                const Flight* other = GetFlightSlot(g);
                found += std::fabs(other->pos[0] - flight->pos[0]) < reach &&
                         std::fabs(other->pos[1] - flight->pos[1]) < reach;
            }
        }
        benchmark::DoNotOptimize(found);
    }
    tearDown();
}
BENCHMARK(BM_NearbyFlightsByScan)->Unit(benchmark::kMicrosecond);

}  // namespace
