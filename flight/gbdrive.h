// Ground unit driving and group lights: steering a unit of this machine to
// its destination, its speed by its group's mode, its turrets' step, the
// turret shots of units simulated elsewhere, and the groups' night lights.
// Called by the ground units' update (sim/wpgbased) for the units of active
// groups.
#pragma once

#include <cstdint>

struct GBased;
struct Group;

// The heading error (binary angle, signed) SteerGroundUnit leaves for
// DriveGroundUnit.
extern std::int16_t GroundHeadingError;

// Sets the destination (world units); unless the group belongs to a SCUD
// mission (which never moves), steers and drives the unit; then steps its
// turrets, the last turret with a target giving the unit's target.
void MoveGroundUnit(GBased* unit, std::int32_t x, std::int32_t y, std::int32_t z);
// Turns the unit towards its destination, or a member towards its slot
// along its leader's heading, or a leader back onto its route's leg;
// turning needs motion.
void SteerGroundUnit(GBased* unit);
// Sets the speed by the group's mode (a unit that must turn hard changes
// speed less) and moves the unit along its heading. Fatal "Null static" for
// a group whose static target is gone.
void DriveGroundUnit(GBased* unit);
// The pending cannon shots of a unit simulated on another machine: each
// firing turret's muzzle is worked out and a weapon made there.
void FireRemoteUnitTurrets(GBased* unit);

// Lights follow daylight: off by day when on, on at night when off.
void UpdateGroupLights(Group* group);
// Every member: sequences 102 then 96; lightsOn = 1.
void GroupLightsOn(Group* group);
// Every member: sequence 103; lightsOn = 0.
void GroupLightsOff(Group* group);
