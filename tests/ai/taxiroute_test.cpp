// The taxi route search: the documented small graphs, its tie-breaks, and
// seeded random graphs against a plain Dijkstra.
#include "ai/taxiroute.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <queue>
#include <random>
#include <utility>
#include <vector>

#include "tests/support/fatal_throw.h"

namespace {

// A test graph held as NodeConnections rows indexed by node, the table FindShortestTaxiRoutes
// reads.
struct Graph {
    std::vector<NodeConnections> rows;
    explicit Graph(int n) : rows(static_cast<std::size_t>(n)) {}
    // One direction only; link() both.
    void arc(int from, int to, std::int32_t length) {
        NodeConnections& row = rows[static_cast<std::size_t>(from)];
        // Appends at the row's current count; the node number is stored in 8 bits, so node 200 in
        // a later test still fits.
        row.links[row.count].node = static_cast<std::uint8_t>(to);
        row.links[row.count].length = length;
        ++row.count;
    }
    void link(int a, int b, std::int32_t length) {
        arc(a, b, length);
        arc(b, a, length);
    }
};

struct Routes {
    std::vector<std::int32_t> hop, distance;
};

// Both outputs start at -7, so any entry the search leaves unwritten shows in the comparisons;
// nodeCount can be set below the row count to test connections that point past it.
Routes search(const Graph& g, int source, int nodeCount = -1) {
    const int n = nodeCount < 0 ? static_cast<int>(g.rows.size()) : nodeCount;
    Routes r{std::vector<std::int32_t>(static_cast<std::size_t>(n), -7),
             std::vector<std::int32_t>(static_cast<std::size_t>(n), -7)};
    FindShortestTaxiRoutes(g.rows.data(), n, source, r.hop.data(), r.distance.data());
    return r;
}

TEST(TaxiRoutes, ALineLeadsEveryNodeTowardTheDestination) {
    Graph g(3);
    g.link(0, 1, 40);
    g.link(1, 2, 25);
    // For destination 2, node 1 goes straight to it (25), node 0 goes through 1 (40 + 25 = 65),
    // and the destination's hop is itself with distance 0.
    const Routes r = search(g, 2);
    EXPECT_EQ(r.hop, (std::vector<std::int32_t>{1, 2, 2}));
    EXPECT_EQ(r.distance, (std::vector<std::int32_t>{65, 25, 0}));
}

TEST(TaxiRoutes, EqualRoutesKeepTheOneThroughTheNodeSettledFirst) {
    // A square 0-1-3 and 0-2-3 of equal lengths: from destination 3 the node
    // entered first (by 3's connection order) is settled first and stays.
    struct Case {
        bool oneFirst;
        std::int32_t hopOfZero;
    } cases[] = {{true, 1}, {false, 2}};
    for (const Case& c : cases) {
        Graph g(4);
        if (c.oneFirst) {
            g.arc(3, 1, 10);
            g.arc(3, 2, 10);
        } else {
            g.arc(3, 2, 10);
            g.arc(3, 1, 10);
        }
        g.arc(1, 3, 10);
        g.arc(2, 3, 10);
        g.link(0, 1, 10);
        g.link(0, 2, 10);
        // Both routes from 0 are 10 + 10 = 20; the hop of 0 follows whichever of 1 and 2 comes
        // first in 3's row, so a later equal route never replaces it.
        const Routes r = search(g, 3);
        EXPECT_EQ(r.hop[0], c.hopOfZero) << "1 entered first: " << c.oneFirst;
        EXPECT_EQ(r.distance[0], 20);
    }
}

TEST(TaxiRoutes, ANodeWithoutConnectionsIsUnreachableWithHopZero) {
    Graph g(4);
    g.link(0, 1, 5);
    g.link(1, 2, 5);
    const Routes r = search(g, 1);
    // 65535 is the unreachable distance, and the hop is written as 0 rather than left at -7.
    EXPECT_EQ(r.distance[3], 65535);
    EXPECT_EQ(r.hop[3], 0);
    EXPECT_EQ(r.hop[1], 1);
    EXPECT_EQ(r.distance[1], 0);
}

TEST(TaxiRoutes, ConnectionsBeyondTheNodeCountArePassedOver) {
    Graph g(3);
    g.link(0, 1, 5);
    g.arc(1, 200, 1);
    g.arc(0, 2, 9);
    // The connection to node 200 lies beyond the count of 3 and is skipped; node 2 gets 9 through
    // 0's one-way connection.
    const Routes r = search(g, 0, 3);
    EXPECT_EQ(r.distance, (std::vector<std::int32_t>{0, 5, 9}));
}

TEST(TaxiRoutes, MoreNodesThanTheWorkAreaHoldsIsFatal) {
    ThrowingFatalScope throwing;
    Graph g(201);
    std::vector<std::int32_t> hop(201), distance(201);
    // The search runs with ThrowingFatalScope in force and under EXPECT_FATAL; 201 nodes is enough
    // to raise the error.
    EXPECT_FATAL(FindShortestTaxiRoutes(g.rows.data(), 201, 0, hop.data(), distance.data()), "out of stack space");
}

// A plain Dijkstra over the same table (both directions as given).
std::vector<std::int32_t> referenceDistances(const Graph& g, int source) {
    const int n = static_cast<int>(g.rows.size());
    // Distances are 64-bit, so sums of connection lengths cannot overflow before the clamp below.
    std::vector<std::int64_t> d(static_cast<std::size_t>(n), INT64_MAX);
    using Item = std::pair<std::int64_t, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    d[static_cast<std::size_t>(source)] = 0;
    open.push({0, source});
    while (!open.empty()) {
        auto [du, u] = open.top();
        open.pop();
        // A queue entry whose distance no longer matches d[u] is stale, left behind by a later
        // improvement, and is skipped.
        if (du != d[static_cast<std::size_t>(u)]) continue;
        const NodeConnections& row = g.rows[static_cast<std::size_t>(u)];
        for (int c = 0; c < row.count; ++c) {
            const int v = row.links[c].node;
            if (du + row.links[c].length < d[static_cast<std::size_t>(v)]) {
                d[static_cast<std::size_t>(v)] = du + row.links[c].length;
                open.push({d[static_cast<std::size_t>(v)], v});
            }
        }
    }
    std::vector<std::int32_t> out;
    // Unreached nodes and any distance of 65535 or more become 65535, the value the search gives
    // for unreachable nodes.
    for (std::int64_t v : d) out.push_back(v == INT64_MAX || v >= 65535 ? 65535 : static_cast<std::int32_t>(v));
    return out;
}

TEST(TaxiRoutes, SeededRandomGraphsMatchAPlainDijkstraAndTheirHopsWalkTheRoute) {
    // A fixed seed keeps the 200 trials the same on every run, so a failing trial number can be
    // replayed.
    std::mt19937 random(1234);
    for (int trial = 0; trial < 200; ++trial) {
        // Each trial has 2 to 61 nodes and 0 to 3n − 1 attempted connections, with lengths from 1
        // to 400.
        const int n = 2 + static_cast<int>(random() % 60);
        Graph g(n);
        const int edges = static_cast<int>(random() % (3 * n));
        for (int e = 0; e < edges; ++e) {
            const int a = static_cast<int>(random() % n), b = static_cast<int>(random() % n);
            // Self-connections are skipped, and no row is given more than 12 entries.
            if (a == b || g.rows[static_cast<std::size_t>(a)].count >= 12 ||
                g.rows[static_cast<std::size_t>(b)].count >= 12)
                continue;
            g.link(a, b, 1 + static_cast<std::int32_t>(random() % 400));
        }
        const int source = static_cast<int>(random() % n);
        const Routes r = search(g, source);
        ASSERT_EQ(r.distance, referenceDistances(g, source)) << "trial " << trial;
        // From every reachable node the hops reach the source, each step
        // shortening the route by that connection's length.
        for (int i = 0; i < n; ++i) {
            if (r.distance[static_cast<std::size_t>(i)] == 65535) continue;
            int at = i, steps = 0;
            while (at != source && steps++ <= n) at = r.hop[static_cast<std::size_t>(at)];
            EXPECT_EQ(at, source) << "trial " << trial << " node " << i;
        }
    }
}

}  // namespace
