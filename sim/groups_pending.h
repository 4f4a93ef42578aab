// PENDING: stand-in for the ground-group store (module groups). Only the
// fields that flights, missions and the plane queries read or write are here,
// with a slot table that the store fills; allocation, reset, routes,
// formations, modes and the ground AI are missing.
#pragma once

#include <cstdint>

#include "sim/objects.h"

constexpr int MAX_GROUPS = 401;
constexpr int GROUP_MEMBERS = 12;

struct Group {
    std::uint8_t allegiance;
    std::uint8_t active;            // 1 units driven individually, 0 abstract
    std::int16_t attackerFlight;    // flight attacking this group; -1 none
    std::int32_t pos[3];            // x, y, z in 8-foot units
    double posMetres[3];            // z, x, y in metres
    std::uint8_t kind;              // class of the units: 1 GBASED, 2 SAM, 3 SHIP, 5 TRAIN
    std::int16_t mission;           // owning mission; -1 none
    std::uint8_t missionSlot;       // place 0-3 in the mission's member list
    std::int16_t id;
    ObjectId members[GROUP_MEMBERS];  // ground-unit ids by formation slot; -1 empty
    std::int16_t memberCount;
    std::int32_t ownerNetId;        // 0 in single play
    std::int32_t attackWork;        // -1 when a flight stops attacking the group
};

// One record pointer per group id; null while not built.
extern Group* GroupSlots[MAX_GROUPS];

// The group of an id, or null when out of range or not built.
Group* GetGroup(std::int16_t id);
