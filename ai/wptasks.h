// The waypoint subroute tables: for each waypoint task 0-49 the set of four
// wingman sub-routes its planes fly around the waypoint (or none), read once
// from the subroute file ("wptasks.txt") when the world data is loaded
// (LoadWaypointSubroutes, LoadWorldData step 13). The flight AI reads them to
// place and step planes on their sub-routes; tests may fill entries by hand.
#pragma once

#include <cstdint>

constexpr int SUBROUTE_TASKS = 50;
constexpr int SUBROUTE_WINGMEN = 4;
constexpr int SUBROUTE_POINTS = 10;
constexpr int WP_SBT_MAX_TEXT_LEN = 100;
constexpr int SUBROUTE_POINT_TASKS = 12;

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

// The point action names of the file, by code.
extern const char* const SubroutePointTaskNames[SUBROUTE_POINT_TASKS];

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
// The file's storage: one set and four sub-routes per task.
extern WaypointSubrouteSet WaypointSubrouteSets[SUBROUTE_TASKS];
extern Subroute Subroutes[SUBROUTE_TASKS][SUBROUTE_WINGMEN];

// Reads the subroute file; returns 1. Every fault of the file is fatal with
// its line and the file's name; nothing is written outside the tables.
int LoadWaypointSubroutes(const char* fileName);
// Empties the task table, every set and every sub-route.
void ClearWaypointSubroutes();
