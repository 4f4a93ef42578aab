// The waypoint subroute tables: for each waypoint task 0-49 the set of four
// wingman sub-routes its planes fly around the waypoint (or none). The flight
// AI reads them to place and step planes on their sub-routes.
// PENDING: LoadWaypointSubroutes reads them from the subroute file
// ("wptasks.txt"); until it is built every entry is empty, so no task has
// subroutes (tests fill entries by hand).
#pragma once

#include <cstdint>

constexpr int SUBROUTE_TASKS = 50;
constexpr int SUBROUTE_WINGMEN = 4;
constexpr int SUBROUTE_POINTS = 10;
constexpr int WP_SBT_MAX_TEXT_LEN = 100;

// Point actions.
enum : std::uint8_t {
    SPT_NO_TASK = 0,
    SPT_INGRESS = 1,
    SPT_STRIKE_NOW = 2,
    SPT_STRIKE_PASS = 3,
    SPT_STRIKE_THEN_TURN = 4,
    SPT_EGRESS = 5,
    SPT_START_SEARCH = 6,
    SPT_SEARCH = 7,
    SPT_START_PATROL = 8,
    SPT_PATROL = 9,
    SPT_START_SUPPLY_DROP = 10,
    SPT_DROP_SUPPLIES = 11,
};

struct SubroutePoint {
    double offsetX;        // m north of the waypoint, before its rotation and scale
    double offsetY;        // m east
    double offsetDown;     // m, negative above the waypoint
    std::uint8_t next;     // the point that follows (below the point count)
    std::uint8_t action;   // SPT_*
};

struct Subroute {
    std::uint8_t pointCount;  // 1-10
    SubroutePoint points[SUBROUTE_POINTS];
};

struct WaypointSubrouteSet {
    char description[WP_SBT_MAX_TEXT_LEN + 1];
    const Subroute* wingman[SUBROUTE_WINGMEN];  // by the plane's radio number
};

// Per task: its set, or null when the task has no subroutes.
extern const WaypointSubrouteSet* SubrouteTaskTable[SUBROUTE_TASKS];
