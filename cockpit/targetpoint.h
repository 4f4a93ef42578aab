// The assigned-target point: the pseudo-object 32601 that stands at the
// element of the flight's static target assigned to the player, so that the
// targeting can make it the current target and the HUD can mark it. It is
// set up whenever the player takes a plane and lives for the whole run.
#pragma once

#include <cstdint>

#include "core/fixmath.h"
#include "sim/objects.h"

struct AssignedTargetPointRecord {
    IntVector point;           // world units: the assigned element's position
    ObjectId id;               // 32601 once set up
    std::int32_t owner;        // the local machine's network id
    std::uint8_t objectClass;  // 7
    std::uint8_t assigned;     // 1 while the point is that of an element assigned to the player
};
extern AssignedTargetPointRecord AssignedTargetPoint;

// Called whenever the player takes a plane: the flag to 0, then for a flight
// with a static target the player's element (by wing position), when there is
// one, gives the point and sets the flag. Identifier, class and owner always.
void UpdateAssignedTargetPoint();
// The record for the identifier 32601 (whether or not assigned), else null.
AssignedTargetPointRecord* GetAssignedTargetPoint(ObjectId id);
