// Ground unit driving and group lights: steering a unit of this machine to
// its destination, its speed by its group's mode, its turrets' step, the
// turret shots of units simulated elsewhere, and the groups' night lights.
#pragma once

#include <cstdint>

struct GBased;
struct Group;

// PENDING: stores the destination only; the steering, the speed by mode, the
// move along the heading and the turret steps come with the ground driving.
void MoveGroundUnit(GBased* unit, std::int32_t x, std::int32_t y, std::int32_t z);
// PENDING: the pending cannon shots of a unit simulated on another machine
// become weapons; nothing until the weapons can be created.
void FireRemoteUnitTurrets(GBased* unit);

// Lights follow daylight: off by day when on, on at night when off.
void UpdateGroupLights(Group* group);
// Every member: sequences 102 then 96; lightsOn = 1.
void GroupLightsOn(Group* group);
// Every member: sequence 103; lightsOn = 0.
void GroupLightsOff(Group* group);
