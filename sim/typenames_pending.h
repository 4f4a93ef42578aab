// Display names of the world's types and records that the flight recorder,
// the cockpit and the maps show. The mission type and flight role tables are
// complete; vehicle type names come from the vehicle types table.
// PENDING: the target-area type names and the airbase names come with their
// stores; until then they have none.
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
// The name of a target-area type (1-135); null when none.
const char* GetTargetTypeName(std::uint8_t targetType);
// The name of an airbase by number; null when none.
const char* GetAirbaseName(std::uint8_t airbase);
