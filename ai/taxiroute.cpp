/*
 * Dijkstra's search over stack arrays sized to MAX_AIRBASE_NODES, with an unsorted open list that
 * each pass scans linearly for its shortest entry. Settled nodes are marked done, and relaxed
 * neighbours are entered or lowered in the list. The predecessor and distance arrays are then
 * copied to the caller's tables.
 */
#include "ai/taxiroute.h"

#include "core/fatal.h"

namespace {

struct OpenEntry {
    std::int16_t node;       // -1 empty, -2 removed
    std::uint32_t distance;
};
constexpr std::int16_t OPEN_EMPTY = -1;
constexpr std::int16_t OPEN_REMOVED = -2;

}  // namespace

void FindShortestTaxiRoutes(const NodeConnections* connections, int nodeCount, int source,
                            std::int32_t* nextHopOut, std::int32_t* distanceOut) {
    // The caller's tables are left unwritten.
    if (nodeCount > MAX_AIRBASE_NODES) {
        FatalError("out of stack space");
        return;
    }
    if (nodeCount <= 0 || !connections || !nextHopOut || !distanceOut) return;

    std::uint8_t done[MAX_AIRBASE_NODES];
    std::uint16_t previous[MAX_AIRBASE_NODES];
    std::uint32_t distance[MAX_AIRBASE_NODES];
    // One entry more than there are nodes: the last stays empty and ends every scan.
    OpenEntry open[MAX_AIRBASE_NODES + 1];

    for (int i = 0; i < nodeCount; ++i) {
        done[i] = 0;
        previous[i] = 0;
        distance[i] = TAXI_UNREACHABLE;
        open[i] = {OPEN_EMPTY, TAXI_UNREACHABLE};
    }
    open[nodeCount] = {OPEN_EMPTY, TAXI_UNREACHABLE};

    // With a source outside the nodes the open list stays empty: every node ends unreachable with
    // next hop 0.
    if (source >= 0 && source < nodeCount) {
        distance[source] = 0;
        previous[source] = static_cast<std::uint16_t>(source);
        open[0] = {static_cast<std::int16_t>(source), 0};
    }

    // The first scan stops at the first empty entry but passes removed ones. A node not found
    // there reuses the first removed or empty place.
    auto enter = [&](int v) {
        if (done[v]) return;
        int i = 0;
        for (; i < nodeCount && open[i].node != OPEN_EMPTY; ++i)
            if (open[i].node == v) {
                if (distance[v] < open[i].distance) open[i].distance = distance[v];
                return;
            }
        for (i = 0; i < nodeCount; ++i)
            if (open[i].node == OPEN_REMOVED || open[i].node == OPEN_EMPTY) {
                open[i] = {static_cast<std::int16_t>(v), distance[v]};
                return;
            }
    };

    for (int pass = 0; pass < nodeCount; ++pass) {
        int best = 0;
        // Entry 0 is the first candidate even when removed or empty. Removed entries hold 65535
        // and never win.
        for (int i = 1; open[i].node != OPEN_EMPTY; ++i)
            if (open[i].distance < open[best].distance) best = i;
        // The last pass only scans; its node is not settled or expanded.
        if (pass == nodeCount - 1) break;
        const int u = open[best].node;
        // An empty or removed winner means no open node is left.
        if (u < 0) continue;
        done[u] = 1;
        open[best] = {OPEN_REMOVED, TAXI_UNREACHABLE};
        const NodeConnections& row = connections[u];
        const int count = row.count > MAX_NODE_CONNECTIONS ? MAX_NODE_CONNECTIONS : row.count;
        for (int c = 0; c < count; ++c) {
            const int v = row.links[c].node;
            if (v >= nodeCount || done[v]) continue;
            // A settled node at 120 m with a 40 m link gives 160, replacing 65535.
            const std::uint32_t through = static_cast<std::uint32_t>(row.links[c].length) + distance[u];
            if (through < distance[v]) {
                distance[v] = through;
                previous[v] = static_cast<std::uint16_t>(u);
                enter(v);
            }
        }
    }

    for (int i = 0; i < nodeCount; ++i) {
        nextHopOut[i] = previous[i];
        distanceOut[i] = static_cast<std::int32_t>(distance[i]);
    }
}
