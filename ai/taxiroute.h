// The taxi route search: for one destination node of an airbase template, the
// shortest routes from every node over the template's connection table. The
// template loader runs it once per destination and keeps the answers in the
// nodes' nextHop and routeDistance tables, which the taxiing AI looks up.
#pragma once

#include <cstdint>

#include "sim/abtempl.h"

// Dijkstra's search rooted at source over connections[0 .. nodeCount-1]:
// nextHopOut[i] = the node before i on the shortest route from source (the
// next node from i toward source; source's own entry is source; 0 when i is
// unreachable) and distanceOut[i] = the route length (65535 unreachable).
// Ties keep the route found first: the open list is scanned from its start
// and an entry wins only when strictly shorter; connections are relaxed in
// table order. Connections to nodes at or beyond nodeCount are passed over.
// nodeCount above 200 is fatal "out of stack space" (the work area's size).
void FindShortestTaxiRoutes(const NodeConnections* connections, int nodeCount, int source,
                            std::int32_t* nextHopOut, std::int32_t* distanceOut);
