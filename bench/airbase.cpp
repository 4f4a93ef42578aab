// Airbase layouts and queries: the taxi route tables of a 200-node template
// for 100 destinations (what the template loader does once per template), and
// FindNearestAirbase over the 127 airbases a level can hold.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "ai/taxiroute.h"
#include "sim/airbase.h"

namespace {

// A taxi network of 200 nodes: a 20 x 10 lattice of 30 m links, each node
// joined to its right and lower neighbours both ways, plus a few diagonals.
std::vector<NodeConnections> lattice() {
    std::vector<NodeConnections> rows(MAX_AIRBASE_NODES);
    auto arc = [&](int a, int b, std::int32_t length) {
        NodeConnections& row = rows[static_cast<std::size_t>(a)];
        if (row.count >= MAX_NODE_CONNECTIONS) return;
        row.links[row.count].node = static_cast<std::uint8_t>(b);
        row.links[row.count].length = length;
        ++row.count;
    };
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 20; ++c) {
            const int n = r * 20 + c;
            if (c + 1 < 20) {
                arc(n, n + 1, 30);
                arc(n + 1, n, 30);
            }
            if (r + 1 < 10) {
                arc(n, n + 20, 30);
                arc(n + 20, n, 30);
            }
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
            FindShortestTaxiRoutes(rows.data(), MAX_AIRBASE_NODES, 2 * k, hops.data(), distances.data());
            benchmark::DoNotOptimize(distances.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * MAX_TAXI_DESTINATIONS);
}
BENCHMARK(BM_FindShortestTaxiRoutes_200Nodes100Destinations)->Unit(benchmark::kMicrosecond);

void BM_FindNearestAirbase_127(benchmark::State& state) {
    std::vector<Airbase> bases(MAX_AIRBASES);
    std::mt19937 random(127);
    for (int i = 0; i < MAX_AIRBASES; ++i) {
        bases[static_cast<std::size_t>(i)] = Airbase{};
        bases[static_cast<std::size_t>(i)].position[0] = static_cast<double>(random() % 1950000);
        bases[static_cast<std::size_t>(i)].position[1] = static_cast<double>(random() % 1950000);
    }
    Airbases = bases.data();
    AirbaseCount = MAX_AIRBASES;
    std::vector<Vector3> points(256);
    for (Vector3& p : points)
        p = Vector3{static_cast<double>(random() % 1950000), static_cast<double>(random() % 1950000), 0.0};
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FindNearestAirbase(points[i++ & 255]));
    }
    Airbases = nullptr;
    AirbaseCount = 0;
}
BENCHMARK(BM_FindNearestAirbase_127);

}  // namespace
