/*
 * Fixed display-name tables indexed by mission type and flight role, plus a vehicle type's name
 * read from that type's table row.
 */
#include "sim/typenames.h"

#include "sim/gbvtypes.h"

// Indexes 25, 28 and 29 all read "Default".
const char* const MissionTypeNames[MISSION_TYPE_NAMES] = {
    "ABCCC",         "Airfield Denial", "AURORA",      "AWACS Patrol",  "BAI",          "Base Capture",
    "CAP",           "CAS",             "Civilian",    "DECAP",         "Recce",        "EC-130 Recce",
    "ELINT",         "HVAA",            "Interdiction", "JSTARS Patrol", "LR Intercept", "Mobile Strike",
    "Refuel Patrol", "RESCAP",          "SEAD",        "Ship Kill",     "Scramble",     "Supply",
    "AWACS Command", "Default",         "Scud",        "Convoy",        "Default",      "Default",
};

// Index 11, "Touch Down", is the last role with a name.
const char* const FlightRoleNames[FLIGHT_ROLE_NAMES] = {
    "Escort",     "Wild Weasel", "Air Kill", "Strike",   "Air Intercept", "CAS",
    "EECM",       "HVA Patrol",  "LVA Patrol", "Air Drop", "Transport",   "Touch Down",
};

// Returns "" rather than null, so a caller can print the result without a check.
const char* GetGBVTypeName(std::uint8_t unitType) {
    const GBVType* row = GetGBVType(unitType);
    return row ? row->name : "";
}
