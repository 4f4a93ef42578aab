// The AI's ground attack: the choice of an air-to-ground weapon for a target,
// the attack run that steers for the weapon and fires when its release
// conditions hold, the aiming law of a firing dive, the search for enemy
// ground groups near a position, and the fixed-wing handlers of SEARCHING,
// STRIKING and ATTACKING VEHICLES. The run and the handlers work on the plane
// loaded in GeneralFlight during the plane AI's pass. Game thread only.
#pragma once

#include <cstdint>

#include "core/vecmath.h"
#include "sim/objects.h"

struct GBased;

// Attack-run states of Plane::manoeuvre.
constexpr std::uint8_t GA_RUNNING_IN = 42;
constexpr std::uint8_t GA_FLIGHT_DIVERGE = 43;
constexpr std::uint8_t GA_TURN_AROUND = 44;  // helicopters only
constexpr std::uint8_t GA_EXTEND = 45;

// The weapon type to use against the flight's current ground target (a
// group's first member, or the plane's element of a target area); 0 for
// none, which also marks a plane with no ground weapon at all as out of them.
std::uint8_t ChooseGroundWeapon(ObjectId plane);
// The plane carries no air-to-air weapon and no ground weapon other than a gun.
bool IsWinchester(ObjectId plane);
// The nearest group with members of an allegiance at war with `allegiance`
// in the detection-zone cell of the point (north, east; m) whose north and
// east offsets are both below radius (m); -1 when none or off the grid.
std::int16_t FindEnemyGroupNear(std::uint8_t allegiance, double north, double east, double radius);

// The nearest enemy group within radius (m) of the plane being updated that
// lies within 15 km and in sight becomes its flight's target, and the plane
// attacks it (radio call 68 when the attack is taken up).
void SearchForGroundTargets(double radius);
// Steers for the weapon toward aimPoint (m) and fires when its release
// conditions hold; true when it fired (type 0, or one outside the weapon
// table, only steers and reports true).
bool AttackRun(const Vector3& aimPoint, std::uint8_t weaponType, bool lineOfSight);
// The dive's aiming law: pitch onto the sight line (sightAngle rad, negative
// below the plane), turn onto requiredHeading, slow down in steep dives.
void AimAtGroundPoint(double sightAngle, double bankGain);
// Moves point (m) by the unit's velocity over `seconds`.
void PredictGroundUnitPosition(const GBased& unit, Vector3& point, double seconds);
// An unguided weapon's aim point (m) on a unit moving faster than a world
// unit a tick, led by the time the current plane (GeneralFlight) takes to
// close on it at its speed plus the weapon's stand-off.
void LeadMovingUnit(const GBased& unit, std::uint8_t weapon, Vector3& aim);
// The target's body-axis geometry and sight-line rate in the working record,
// for a ground unit or a static element.
void SetStrikeAimGeometry(ObjectId plane, ObjectId targetId);

// The fixed-wing handlers.
void SearchForTargets();
void StrikeTarget();
void AttackVehicles();
