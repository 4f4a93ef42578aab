// Display names of the mission types and flight roles that the flight
// recorder, the cockpit, the speech and the maps show, and the vehicle type
// names of the vehicle types table. The target-area type names are the target
// areas' (GetTargetTypeName, sim/cg_targ.h); an airbase's name is its own
// (GetAirbaseName, sim/airbase.h).
#pragma once

#include <cstdint>

constexpr int MISSION_TYPE_NAMES = 30;
constexpr int FLIGHT_ROLE_NAMES = 12;
// "ABCCC" .. "Default", by a mission's type 0-29.
extern const char* const MissionTypeNames[MISSION_TYPE_NAMES];
// "Escort" .. "Touch Down", by a flight's role 0-11.
extern const char* const FlightRoleNames[FLIGHT_ROLE_NAMES];

// The name of a vehicle type row; "" for a row the table lacks.
const char* GetGBVTypeName(std::uint8_t unitType);
