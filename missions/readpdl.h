// The player description file (".PDL"), the root file of a mission: world,
// date and time, weather, the unit and mission files, the sides and their
// relations, the player's plane, scheduled damage, the battle lines and the
// completion conditions with their actions. ReadPDL is called by the screens
// that start a mission and by the demonstration before the unit and mission
// files are read; the mission completion checks read the conditions every
// frame. Also keeps the four current description-file names.
#pragma once

#include <cstdint>

struct Parser;

// ---- completion conditions ---------------------------------------------------
constexpr int COMPLETION_EXPRESSIONS = 20;   // 19 usable: the 20th is fatal
constexpr int COMPLETION_ITEMS = 20;         // events or actions per expression
constexpr int COMPLETION_TEXT_SIZE = 80;     // text of at most 79 characters

// Event types.
enum : std::uint8_t {
    EVENT_LAND = 1, EVENT_TAKEOFF = 2, EVENT_REFUEL = 3, EVENT_MOBILE_KILL = 5, EVENT_STATIC_KILL = 6,
    EVENT_EJECTED = 7, EVENT_TIMEOUT = 8, EVENT_ALTITUDE_LIMIT = 9, EVENT_WP_TIMEOUT = 10, EVENT_PLAYER_DEAD = 11,
    EVENT_FLIGHT_KILL = 12, EVENT_LAND_AT = 13, EVENT_GROUP_KILL = 14, EVENT_PASS_WAYPOINT = 15,
    EVENT_FLIGHT_ALIVE = 16, EVENT_GROUP_ALIVE = 17, EVENT_SS_KILL_AND_OCCUPY = 18,
};
// Action types.
enum : std::uint8_t {
    ACTION_DISPLAY = 1, ACTION_VIEW = 3, ACTION_END_MISSION = 4, ACTION_QUIT_MENU = 5, ACTION_AWARD_MEDAL = 6,
    ACTION_STOP_PROC = 7,
};

struct CompletionEvent {
    std::uint8_t type;
    std::int32_t params[4];
    std::uint8_t met;
};
struct CompletionAction {
    std::uint8_t type;
    std::int16_t params[4];
    std::uint8_t done;
    std::int16_t delay;  // ticks
};
// One condition: the event numbers joined by &, |, ( and ); "!" first for a
// failure expression (IF_NOT).
struct CompletionExpression {
    char text[COMPLETION_TEXT_SIZE];
    std::int16_t eventCount;
    CompletionEvent events[COMPLETION_ITEMS];
    std::int16_t actionCount;
    CompletionAction actions[COMPLETION_ITEMS];
};
extern CompletionExpression CompletionExpressions[COMPLETION_EXPRESSIONS];
// Expressions read.
extern std::int16_t CompletionExpressionCount;
// Met flag of each expression (cleared after a read).
extern std::uint8_t CompletionExpressionMet[COMPLETION_EXPRESSIONS];
// The expression whose STOP_PROC stopped the checks; -1 none.
extern std::int16_t CompletionStopIndex;

// ---- objective reference lists ------------------------------------------------
// Filled while the conditions are read; the unit and mission readers complete
// them; the briefing shows them. Empty entries hold -1 in every field.
constexpr int OBJECTIVE_ENTRIES = 50;
struct ObjectiveUnit {
    std::int16_t id;        // plane or ground-unit id
    std::int16_t type;      // plane type or unit type (the unit reader)
};
struct ObjectiveFlightRef {
    std::int16_t id;        // plane id (second plane list) or flight number
    std::int16_t callsign;  // of the flight (the mission reader)
    std::int16_t number;    // the flight's number
};
struct ObjectiveGroupRef {
    std::int16_t group;
    std::int16_t unitType;  // of the group's first member (the mission reader)
};
extern ObjectiveUnit ObjectivePlanes[OBJECTIVE_ENTRIES];
extern ObjectiveUnit ObjectiveGBased[OBJECTIVE_ENTRIES];
extern ObjectiveFlightRef ObjectivePlaneFlights[OBJECTIVE_ENTRIES];
extern ObjectiveFlightRef ObjectiveFlights[OBJECTIVE_ENTRIES];
extern ObjectiveGroupRef ObjectiveGroups[OBJECTIVE_ENTRIES];
extern std::int16_t ObjectivePlaneCount, ObjectiveGBasedCount, ObjectiveFlightCount, ObjectiveGroupCount;

// ---- the rest of the mission set-up ----------------------------------------
// FINE 0, CLOUDY 1, RAINING 2.
extern std::int16_t MissionWeather;
// MISSION_SCORE.
extern std::int32_t MissionScoreBase;
constexpr int MAX_KILL_BOXES = 5;
// Kill boxes: four MapGridToWorld values each.
extern std::int32_t KillBoxes[MAX_KILL_BOXES][4];
extern std::int16_t KillBoxCount;
// DEFENSIVE_CAPS and DEFENSIVE_ESCORTS; the campaign switches both on. The
// interceptors' and escorts' target rules read them (ai/planeai): with the
// flag on, they engage only the planes of their target flight or mission, or
// (interceptors) over friendly ground.
extern std::uint8_t DefensiveCapsFlag;
extern std::uint8_t DefensiveEscortsFlag;
// FLIGHT_STARTS_ON_RUNWAY; 255 when absent.
extern std::uint8_t RunwayStartFlag;
// DEMO_TIME in ticks (minutes x 3000).
extern std::int32_t DemoDurationTicks;

// The four current description-file names (the MDL and UDL names are the
// shared game state's MdlFileName and UdlFileName).
constexpr int DESC_FILE_NAME_SIZE = 261;
extern char PdlFileName[DESC_FILE_NAME_SIZE];
extern char KdlFileName[DESC_FILE_NAME_SIZE];

// ---- protagonists ----------------------------------------------------------
constexpr int PROTAGONIST_COUNT = 7;
constexpr std::uint8_t PROTAGONIST_NEUTRAL_NATIONS = 6;
// 0 "NATO" .. 6 "NEUTRAL_NATIONS".
extern const char* const ProtagonistNames[PROTAGONIST_COUNT];
// The protagonist identity 0-6 of a name (exact case), 255 when unknown.
std::uint8_t MatchProtagonist(const char* name);

// ---- entry points ------------------------------------------------------------
// Reads the file (always 1; every fault is fatal with its message). The path
// must contain ".PDL" in any case (the path itself is not changed).
int ReadPDL(const char* path);
// Clears the reader's state, the completion state, the sides and the
// objective lists.
void ResetPdlState();
// Reads a weather word: 0-2; unknown "Failed to read weather type %s from
// player file - line %d".
std::int16_t ReadWeatherType(Parser* parser);
// The four names "defmiss.pdl", ".mdl", ".udl", ".kdl", GameMode 2, PlayState 0.
void SetDefaultMissionFiles();
