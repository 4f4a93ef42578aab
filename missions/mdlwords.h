// Word tables of the description files that more than one reader matches
// against: the flight call signs and the plane types. The index of a word in
// its table is the value stored. Read by the call-sign file reader and the
// mission and unit description readers.
#pragma once

constexpr int CALLSIGN_NAME_COUNT = 86;
extern const char* const CallsignNames[CALLSIGN_NAME_COUNT];
// Call signs that ChooseCallsign hands to the player's own type.
constexpr int CALLSIGN_WOLF = 31;
constexpr int CALLSIGN_IRON = 32;

constexpr int PLANE_TYPE_NAME_COUNT = 66;
extern const char* const PlaneTypeNames[PLANE_TYPE_NAME_COUNT];

// The mission file's other vocabularies; a word's index is the value stored.
constexpr int MISSION_ROLE_NAME_COUNT = 30;
extern const char* const MissionRoleNames[MISSION_ROLE_NAME_COUNT];
constexpr int MROLE_CIVILLIAN = 8;
constexpr int MROLE_GB_CONVOY = 27;
constexpr int FLIGHT_ROLE_NAME_COUNT = 12;
extern const char* const FlightRoleWords[FLIGHT_ROLE_NAME_COUNT];
constexpr int WING_POSITION_NAME_COUNT = 4;
extern const char* const WingPositionNames[WING_POSITION_NAME_COUNT];
constexpr int GB_TASK_NAME_COUNT = 7;
extern const char* const GroundTaskNames[GB_TASK_NAME_COUNT];
constexpr int GROUP_MODE_NAME_COUNT = 17;
extern const char* const GroupModeNames[GROUP_MODE_NAME_COUNT];
constexpr int TEAM_COLOUR_NAME_COUNT = 5;
extern const char* const TeamColourNames[TEAM_COLOUR_NAME_COUNT];
// Flight waypoint tasks: TAKEOFF 0, LAND 1, ... USER_STRIKE_9 49.
constexpr int WAYPOINT_TASK_NAME_COUNT = 50;
extern const char* const WaypointTaskNames[WAYPOINT_TASK_NAME_COUNT];
constexpr int WEAPON_PACKAGE_NAME_COUNT = 33;
extern const char* const WeaponPackageNames[WEAPON_PACKAGE_NAME_COUNT];

// The unit file's vocabularies: the 68 ground-unit types in the order of the
// vehicle types file's rows (0-31 land units, 32-67 ships) and the statuses
// (index 6 is an empty name that no word matches).
constexpr int UNIT_TYPE_NAME_COUNT = 68;
extern const char* const UnitTypeNames[UNIT_TYPE_NAME_COUNT];
constexpr int UNIT_STATUS_NAME_COUNT = 10;
extern const char* const UnitStatusNames[UNIT_STATUS_NAME_COUNT];

// The player file's vocabularies.
constexpr int WEATHER_NAME_COUNT = 3;
extern const char* const WeatherNames[WEATHER_NAME_COUNT];
constexpr int DAMAGE_SYSTEM_NAME_COUNT = 32;
extern const char* const DamageSystemNames[DAMAGE_SYSTEM_NAME_COUNT];
constexpr int MEDAL_NAME_COUNT = 6;
extern const char* const MedalNames[MEDAL_NAME_COUNT];
constexpr int TEXT_POSITION_NAME_COUNT = 3;
extern const char* const TextPositionNames[TEXT_POSITION_NAME_COUNT];

// The index of word in the table (exact, case-sensitive), or -1.
int MatchWordIn(const char* const* table, int count, const char* word);
