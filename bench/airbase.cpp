// Airbase layouts and queries: the taxi route tables of a 200-node template
// for 100 destinations (what the template loader does once per template),
// FindNearestAirbase over the 127 airbases a level can hold, and the taxiing
// AI on a template near the limits read by the game's own loader: the start
// node choices, every apron-to-runway route walked hop by hop (against a
// bare walk of the same tables), UpdateTaxiing for 40 planes and the route
// search of that template.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "ai/aimode.h"
#include "ai/aistep.h"
#include "ai/taxi.h"
#include "ai/taxiroute.h"
#include "bench/benchfatal.h"
#include "core/fatal.h"
#include "flight/genflight.h"
#include "flight/planetype.h"
#include "sim/airbase.h"
#include "sim/flights.h"
#include "sim/terrain.h"
#include "sim/wpalien.h"

namespace {

// A taxi network of 200 nodes: a 20 x 10 lattice of 30 m links, each node
// joined to its right and lower neighbours both ways, plus a few diagonals.
std::vector<NodeConnections> lattice() {
    std::vector<NodeConnections> rows(MAX_AIRBASE_NODES);
    // Adds one directed link from a to b. When a row is already full the link is silently dropped,
    // so a node keeps only its first MAX_NODE_CONNECTIONS links. Interior nodes with n % 3 == 0
    // can ask for six: four lattice neighbours, one diagonal out and one diagonal in from n - 21.
    auto arc = [&](int a, int b, std::int32_t length) {
        NodeConnections& row = rows[static_cast<std::size_t>(a)];
        if (row.count >= MAX_NODE_CONNECTIONS) return;
        row.links[row.count].node = static_cast<std::uint8_t>(b);
        row.links[row.count].length = length;
        ++row.count;
    };
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 20; ++c) {
            // Nodes are numbered row by row, so row 2, column 5 is node 45. Rows past node 199 get
            // no links.
            const int n = r * 20 + c;
            if (c + 1 < 20) {
                arc(n, n + 1, 30);
                arc(n + 1, n, 30);
            }
            if (r + 1 < 10) {
                arc(n, n + 20, 30);
                arc(n + 20, n, 30);
            }
            // Every third node also gets a diagonal to the node one row down and one column right,
            // in both directions. For example, node 0 joins 21 with length 42, about 30 times the
            // square root of 2.
            if (c + 1 < 20 && r + 1 < 10 && (n % 3) == 0) {
                arc(n, n + 21, 42);
                arc(n + 21, n, 42);
            }
        }
    return rows;
}

void BM_FindShortestTaxiRoutes_200Nodes100Destinations(benchmark::State& state) {
    const std::vector<NodeConnections> rows = lattice();
    std::vector<std::int32_t> hops(MAX_AIRBASE_NODES), distances(MAX_AIRBASE_NODES);
    for (auto _ : state) {
        for (int k = 0; k < MAX_TAXI_DESTINATIONS; ++k) {
            // The destinations are the even node numbers 0, 2, 4 and so on, one per k. The hops
            // and distances buffers are reused by every call.
            FindShortestTaxiRoutes(rows.data(), MAX_AIRBASE_NODES, 2 * k, hops.data(), distances.data());
            benchmark::DoNotOptimize(distances.data());
        }
    }
    // One item is one route table built, so the reported rate is tables per second.
    state.SetItemsProcessed(state.iterations() * MAX_TAXI_DESTINATIONS);
}
BENCHMARK(BM_FindShortestTaxiRoutes_200Nodes100Destinations)->Unit(benchmark::kMicrosecond);

void BM_FindNearestAirbase_127(benchmark::State& state) {
    std::vector<Airbase> bases(MAX_AIRBASES);
    std::mt19937 random(127);
    // The generator is seeded with 127, so every run queries the same base positions and points.
    // These lie in [0, 1950000) on both horizontal axes.
    for (int i = 0; i < MAX_AIRBASES; ++i) {
        bases[static_cast<std::size_t>(i)] = Airbase{};
        bases[static_cast<std::size_t>(i)].position[0] = static_cast<double>(random() % 1950000);
        bases[static_cast<std::size_t>(i)].position[1] = static_cast<double>(random() % 1950000);
    }
    // The global table points at this local vector, so it is cleared at the end, before the vector
    // is destroyed.
    Airbases = bases.data();
    AirbaseCount = MAX_AIRBASES;
    std::vector<Vector3> points(256);
    for (Vector3& p : points)
        p = Vector3{static_cast<double>(random() % 1950000), static_cast<double>(random() % 1950000), 0.0};
    std::size_t i = 0;
    for (auto _ : state) {
        // i++ & 255 cycles through the 256 query points.
        benchmark::DoNotOptimize(FindNearestAirbase(points[i++ & 255]));
    }
    Airbases = nullptr;
    AirbaseCount = 0;
}
BENCHMARK(BM_FindNearestAirbase_127);

// ---- the taxiing AI on a large template ----------------------------------------------------

// 180 nodes: three runways of four nodes (two ends, two exits), a 12 x 7
// taxi lattice and one parking place (apron or hangar) beside each lattice
// node: 90 destinations (6 runway ends, 84 parking places). Offsets in
// 8-foot units, as the layout file has them.
struct LayoutNode {
    // kind is the node keyword written to the layout file. links holds node indices, which join
    // always adds in both directions.
    const char* kind;
    int sizeClass, heading, x, z;
    std::vector<int> links;
};
constexpr int RUNWAYS = 3, COLUMNS = 12, ROWS = 7;
// GRID (12) is the first lattice node and PARKING (96) is the first parking place. The 84 parking
// places bring the total to 180 nodes.
constexpr int GRID = RUNWAYS * 4, PARKING = GRID + COLUMNS * ROWS;

std::vector<LayoutNode> largeLayout() {
    std::vector<LayoutNode> nodes(PARKING + COLUMNS * ROWS);
    auto join = [&](int a, int b) {
        nodes[static_cast<std::size_t>(a)].links.push_back(b);
        nodes[static_cast<std::size_t>(b)].links.push_back(a);
    };
    // Gives the lattice node number of column c, row r. For example, grid(3, 1) = 12 + 12 + 3 =
    // 27.
    auto grid = [](int c, int r) { return GRID + r * COLUMNS + c; };
    // Node i of every runway joins lattice column 0 at row 0, 2, 4 or 6. So lattice node 12
    // collects links from all three runways.
    const int rowOf[4] = {0, 2, 4, 6};
    for (int k = 0; k < RUNWAYS; ++k)
        for (int i = 0; i < 4; ++i) {
            LayoutNode& n = nodes[static_cast<std::size_t>(4 * k + i)];
            // Nodes 0 and 3 of a runway are RUNEND and the middle two are RUNWAY. Runway k lies at
            // x = -150 - 250k (-150, -400, -650), with nodes at z = -400, -134, 132 and 398. Only
            // the last end has heading 32768.
            n = {i == 0 || i == 3 ? "RUNEND" : "RUNWAY", 0, i == 3 ? 32768 : 0, -150 - 250 * k, -400 + 266 * i, {}};
            if (i > 0) join(4 * k + i - 1, 4 * k + i);
            join(4 * k + i, grid(0, rowOf[i]));
        }
    for (int r = 0; r < ROWS; ++r)
        for (int c = 0; c < COLUMNS; ++c) {
            // Each parking place is its lattice node plus 84; for example, lattice node 12 pairs
            // with parking place 96.
            const int g = grid(c, r), parking = g + COLUMNS * ROWS;
            nodes[static_cast<std::size_t>(g)].kind = "TAXI";
            nodes[static_cast<std::size_t>(g)].x = 100 + 60 * c;
            nodes[static_cast<std::size_t>(g)].z = -400 + 133 * r;
            LayoutNode& p = nodes[static_cast<std::size_t>(parking)];
            // A place is a hangar when (c + r) % 7 == 0, for example at (0, 0) or (3, 4). Size
            // classes cycle through 1 to 4, and each place sits 20 along x and 40 along z from its
            // lattice node.
            p.kind = (c + r) % 7 == 0 ? "HANG" : "APRON";
            p.sizeClass = 1 + (c + r) % 4;
            p.heading = 49152;
            p.x = 120 + 60 * c;
            p.z = -360 + 133 * r;
            join(g, parking);
            if (c + 1 < COLUMNS) join(g, grid(c + 1, r));
            if (r + 1 < ROWS) join(g, grid(c, r + 1));
        }
    return nodes;
}

// Writes the layout as an "airbase.dat" of one template and reads it with
// the game's loader; one airbase at the origin uses it.
struct LargeAirbase {
    std::vector<LayoutNode> nodes = largeLayout();
    Airbase airbase{};
    LargeAirbase() {
        FatalError = benchfatal::printFatal;
        std::string text = "NUM_AIRBASES 1\nAIRBASE_TYPE ADEN_AIRBASE\nNUM_RUNWAYS 3\n";
        char line[160];
        for (int k = 0; k < RUNWAYS; ++k) {
            std::snprintf(line, sizeof line, "RUNWAY %d 0 800 20 0 4 %d %d %d %d\n", -150 - 250 * k, 4 * k, 4 * k + 1,
                          4 * k + 2, 4 * k + 3);
            text += line;
        }
        std::snprintf(line, sizeof line, "NUM_AIRBASE_NODES %zu\n", nodes.size());
        text += line;
        for (const LayoutNode& n : nodes) {
            std::snprintf(line, sizeof line, "AIRBASE_NODE %s %d %d %d %d %zu", n.kind, n.sizeClass, n.heading, n.x, n.z,
                          n.links.size());
            text += line;
            for (int link : n.links) {
                std::snprintf(line, sizeof line, " %d", link);
                text += line;
            }
            text += "\n";
        }
        text += "NUM_HELIPADS 0\nEND_AIRBASE\n";
        // The process id in the name keeps concurrent runs from writing the same file.
        const std::string path = "/tmp/q71-bench-airbase-" + std::to_string(getpid()) + ".dat";
        if (FILE* file = std::fopen(path.c_str(), "wb")) {
            std::fwrite(text.data(), 1, text.size(), file);
            std::fclose(file);
        }
        // The template is read by the game's own loader, and the file is removed straight after.
        ReadAirbaseTemplates(path.c_str());
        std::remove(path.c_str());
        AirbaseTemplate& templ = AirbaseTemplates[0];
        // The expected counts are 180 nodes, 90 destinations (6 runway ends plus 84 parking
        // places) and 3 runways.
        if (templ.nodeCount != 180 || templ.destinationCount != 90 || templ.runwayCount != 3)
            benchfatal::printFatal("the large template read as %d nodes, %d destinations, %d runways", templ.nodeCount,
                                   templ.destinationCount, templ.runwayCount);
        airbase.templ = &templ;
        // -1 marks an empty apron or runway slot. The taxiing benchmark looks for -1 when it
        // places departing flights.
        for (std::int16_t& slot : airbase.apronSlots) slot = -1;
        for (RunwaySlots& runway : airbase.runwaySlots)
            for (std::int16_t& word : runway.words) word = -1;
        // Airbases points into this object, so the object must outlive every call that reads
        // airbase 0. The destructor clears the pointer and count again.
        Airbases = &airbase;
        AirbaseCount = 1;
    }
    ~LargeAirbase() {
        Airbases = nullptr;
        AirbaseCount = 0;
        FreeAirbaseTemplateBlocks();
    }
    const AirbaseTemplate& templ() const { return *airbase.templ; }
    Vector3 position(int node) const {
        Vector3 p;
        // Returns the position of a node of airbase 0, the only one registered.
        GetTaxiNodePosition(p, 0, node);
        return p;
    }
};

// The ground is at height 0 everywhere; this is installed as the ground-height hook for the
// taxiing run.
double flatGround(const Vector3&) { return 0.0; }

// 256 spots over the airfield with headings, for the start-node choices.
template <typename Choose>
void chooseFrom256Spots(benchmark::State& state, Choose choose) {
    LargeAirbase base;
    Plane plane{};
    // The plane heads for entry 10 of the template's destination list.
    plane.taxiDestination = static_cast<std::int16_t>(base.templ().destinationList[10]);
    GeneralFlight = GeneralFlightState{};
    GeneralFlight.plane = &plane;
    std::mt19937 random(256);
    std::vector<Vector3> spots(256);
    std::vector<float> headings(256);
    for (std::size_t i = 0; i < spots.size(); ++i) {
        // Spots lie in x [-1200, 1200) and y [-800, 2000). Headings run from -3.14 to 3.13 in
        // steps of 0.01, because random() % 628 gives 0 to 627.
        spots[i] = Vector3{static_cast<double>(random() % 2400) - 1200.0, static_cast<double>(random() % 2800) - 800.0, 0.0};
        headings[i] = static_cast<float>(random() % 628) * 0.01f - 3.14f;
    }
    std::size_t i = 0;
    for (auto _ : state) {
        GeneralFlight.position = spots[i & 255];
        plane.fmHeading = headings[i & 255];
        ++i;
        choose();
        benchmark::DoNotOptimize(plane.taxiNode);
    }
    // Cleared because the plane is a local that dies on return.
    GeneralFlight.plane = nullptr;
}

void BM_ChooseTaxiStartNode_180Nodes(benchmark::State& state) {
    chooseFrom256Spots(state, [] { ChooseTaxiStartNode(0); });
}
BENCHMARK(BM_ChooseTaxiStartNode_180Nodes);

void BM_ChooseRunwayTaxiStartNode_180Nodes(benchmark::State& state) {
    chooseFrom256Spots(state, [] { ChooseRunwayTaxiStartNode(0, 1); });
}
BENCHMARK(BM_ChooseRunwayTaxiStartNode_180Nodes);

// Every parking place to every runway end (84 x 6 routes), hop by hop.
struct Walk {
    int from, to;
};
// With 84 parking places and 6 runway ends this makes 504 walks.
std::vector<Walk> parkingToRunwayRoutes(const AirbaseTemplate& templ) {
    std::vector<Walk> walks;
    for (int p = 0; p < templ.parkingCount; ++p)
        for (int k = 0; k < templ.destinationCount; ++k)
            if (templ.nodes[templ.destinationList[k]].kind == NODE_RUNEND)
                walks.push_back({templ.parkingList[p], templ.destinationList[k]});
    return walks;
}

void BM_AdvanceTaxiNode_EveryApronToRunwayRoute(benchmark::State& state) {
    LargeAirbase base;
    const std::vector<Walk> walks = parkingToRunwayRoutes(base.templ());
    Plane plane{};
    GeneralFlight = GeneralFlightState{};
    GeneralFlight.plane = &plane;
    std::int64_t hops = 0;
    for (auto _ : state) {
        for (const Walk& walk : walks) {
            plane.taxiNode = static_cast<std::int16_t>(walk.from);
            plane.taxiDestination = static_cast<std::int16_t>(walk.to);
            // The loop ends only when AdvanceTaxiNode brings taxiNode to the destination, so every
            // parking place must reach every runway end. Each call counts as one hop.
            while (plane.taxiNode != walk.to) {
                AdvanceTaxiNode(0);
                ++hops;
            }
        }
        benchmark::DoNotOptimize(plane.taxiNode);
    }
    // The reported rate is hops per second over all iterations.
    state.SetItemsProcessed(hops);
    GeneralFlight.plane = nullptr;
}
BENCHMARK(BM_AdvanceTaxiNode_EveryApronToRunwayRoute)->Unit(benchmark::kMicrosecond);

// The yardstick of the walk above: the same routes read straight from the tables.
void BM_BareNextHopWalk_EveryApronToRunwayRoute(benchmark::State& state) {
    LargeAirbase base;
    const AirbaseTemplate& templ = base.templ();
    const std::vector<Walk> walks = parkingToRunwayRoutes(templ);
    std::int64_t hops = 0;
    for (auto _ : state) {
        for (const Walk& walk : walks) {
            // k is the destination's index in the template's destination list, which selects the
            // nextHop column.
            const int k = GetTaxiDestinationIndex(templ, walk.to);
            int node = walk.from;
            while (node != walk.to) {
                // Only the low 16 bits of the entry are taken as the next node number.
                node = templ.nodes[node].nextHop[k] & 0xFFFF;
                benchmark::DoNotOptimize(node);
                ++hops;
            }
        }
    }
    state.SetItemsProcessed(hops);
}
BENCHMARK(BM_BareNextHopWalk_EveryApronToRunwayRoute)->Unit(benchmark::kMicrosecond);

// 40 f16s taxiing at the airbase, half from lattice nodes to parking places,
// half departing to the runway ends (their flights hold the departure
// places), each loaded into the AI's working record as the plane AI's pass
// does and run through UpdateTaxiing.
void BM_UpdateTaxiing_40Planes(benchmark::State& state) {
    LargeAirbase base;
    FatalError = benchfatal::printFatal;
    AllocPlaneTable();
    AllocPlanes();
    ResetPlanes();
    AllocFlightStore(64);
    ResetFlightStore();
    GroundHeightAtHook = flatGround;
    int f16 = 0;
    while (f16 < PLANE_TYPE_COUNT && std::string(PlaneTypeTable[f16].name) != "f16") ++f16;
    std::mt19937 random(40);
    const AirbaseTemplate& templ = base.templ();
    std::vector<ObjectId> planes;
    for (int i = 0; i < 40; ++i) {
        const ObjectId id = static_cast<ObjectId>(i + 1);
        // A plane record made by hand: no shape is loaded for it.
        Plane* plane = GetPlaneSlot(id);
        *plane = Plane{};
        plane->id = id;
        plane->type = static_cast<std::uint8_t>(f16);
        plane->typeRow = &PlaneTypeTable[f16];
        // -1 means no such object.
        plane->airTarget = plane->threatPlane = plane->groundTarget = plane->elementLeader = plane->refueller = -1;
        // Each plane starts on a random lattice node, numbers 12 to 95.
        const int from = GRID + static_cast<int>(random() % (COLUMNS * ROWS));
        plane->fmPosition = base.position(from);
        plane->fmHeading = static_cast<float>(random() % 628) * 0.01f - 3.14f;
        plane->onGround = 1;
        plane->aiMode = AI_TAXIING;
        // -1 means no node has been chosen yet, so the taxiing code picks a start node itself.
        plane->taxiNode = -1;
        const bool departs = i % 2 == 1;
        plane->taxiDestination = static_cast<std::int16_t>(
            departs ? 4 * static_cast<int>(random() % RUNWAYS) : templ.parkingList[random() % templ.parkingCount]);
        plane->taxiDistance = 20000.0f;
        Flight* flight = AllocFlight();
        // The flight id is its slot, and numflights stays one past the highest id.
        flight->id = static_cast<std::int16_t>(flight->slot);
        numflights = static_cast<std::int16_t>(flight->id + 1);
        flight->mode = AI_TAXIING;
        flight->memberCount = 1;
        for (ObjectId& member : flight->members) member = -1;
        flight->members[0] = id;
        flight->homeAirbase = 0;
        flight->runway = static_cast<std::uint8_t>(random() % RUNWAYS);
        plane->flight = flight->id;
        // Departing flights fill the runway's departure places, then wait.
        if (departs) {
            RunwaySlots& slots = base.airbase.runwaySlots[flight->runway];
            for (int word : {int(RunwaySlots::RUNWAY), int(RunwaySlots::HOLD), int(RunwaySlots::HOLD_QUEUE),
                             int(RunwaySlots::HOLD_QUEUE) + 1})
                if (slots.words[word] == -1) {
                    slots.words[word] = flight->id;
                    break;
                }
        }
        planes.push_back(id);
    }
    GeneralFlightState& s = GeneralFlight;
    for (auto _ : state) {
        for (ObjectId id : planes) {
            Plane* plane = GetPlane(id);
            s.plane = plane;
            s.planeId = id;
            s.typeRow = &PlaneTypeTable[plane->type];
            s.flight = GetFlightSlot(plane->flight);
            // The three step times get the same 0.02.
            s.stepTime = s.aiStepTime = s.timeStep = 0.02;
            LoadPlaneIntoFlightModel(plane);
            PrepareFixedWingStep();
            UpdateTaxiing();
        }
        benchmark::DoNotOptimize(s.requiredSpeed);
    }
    state.SetItemsProcessed(state.iterations() * 40);
    s.plane = nullptr;
    s.flight = nullptr;
    // The hook is cleared before the flight and plane stores are freed.
    GroundHeightAtHook = nullptr;
    FreeFlightStore();
    FreePlanes();
}
BENCHMARK(BM_UpdateTaxiing_40Planes)->Unit(benchmark::kMicrosecond);

// The route search of the large template: all 90 destinations over its
// connection table (lengths the truncated horizontal distances, as the
// loader makes them).
void BM_TaxiRouteSearch_180Nodes90Destinations(benchmark::State& state) {
    LargeAirbase base;
    // This builds a connection table of its own, one row per node (180), straight from the
    // layout's links.
    std::vector<NodeConnections> rows(base.nodes.size());
    for (std::size_t i = 0; i < base.nodes.size(); ++i) {
        const Vector3 a = base.position(static_cast<int>(i));
        for (int link : base.nodes[i].links) {
            NodeConnections& row = rows[i];
            const Vector3 b = base.position(link);
            row.links[row.count].node = static_cast<std::uint8_t>(link);
            // Each link length is the horizontal distance between the two node positions,
            // truncated to an integer.
            row.links[row.count].length = static_cast<std::int32_t>(std::hypot(a.x - b.x, a.y - b.y));
            ++row.count;
        }
    }
    const AirbaseTemplate& templ = base.templ();
    std::vector<std::int32_t> hops(rows.size()), distances(rows.size());
    for (auto _ : state) {
        for (int k = 0; k < templ.destinationCount; ++k) {
            // Each search runs toward one destination from the template's list, 90 searches per
            // iteration.
            FindShortestTaxiRoutes(rows.data(), static_cast<int>(rows.size()), templ.destinationList[k], hops.data(),
                                   distances.data());
            benchmark::DoNotOptimize(distances.data());
        }
    }
}
BENCHMARK(BM_TaxiRouteSearch_180Nodes90Destinations)->Unit(benchmark::kMillisecond);

}  // namespace
