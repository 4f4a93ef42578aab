// Plane queries: the one set of answers to how far apart two planes are,
// whether one is a hostile target for another, whether a plane has reached a
// point and how fast two planes close, used by the AI, flight models, sensors
// and weapons. Positions are flight-model metres (north, east, down);
// horizontal means north and east. Missing planes answer 0 (or -1 for ids).
#pragma once

#include <cstdint>

#include "core/fixmath.h"
#include "core/vecmath.h"
#include "sim/objects.h"

struct Plane;
struct Flight;

// Horizontal distance between two slots (free and dummy slots measured too).
double GetPlaneRange(ObjectId a, ObjectId b);
// Compass bearing (radians) from the point to a live plane.
double GetBearingToPlane(const Vector3& point, ObjectId plane);
// Three-dimensional closing speed of b on a in m/s, positive when closing.
double GetClosureRate(ObjectId a, ObjectId b);
// Speed at which the distance shrinks on a collision course; 0 when the
// interceptor cannot match the target's crossing speed.
double CalcClosingSpeed(double targetHeading, double targetSpeed, double bearing, double ownSpeed);
// Strictly inside the horizontal radius.
int IsWithinRadius(const Vector3& a, const Vector3& b, double radius);
int IsWithinRadiusXY(double northA, double eastA, double northB, double eastB, double radius);
int IsHeadingTowardPoint(const Plane* plane, const Vector3& point);
int HasReachedPoint(const Plane* plane, const Vector3& point, double innerRadius, double outerRadius);
int IsFlightMateNear(const Plane* plane, const Flight* flight, double radius, double band);
int IsPlaneNear(const Plane* a, const Plane* b, double radius, double band);
// Horizontal distances to a point in world units, as whole 8-foot units.
std::int32_t GetMobileGroundRange(ObjectId mobile, const IntVector& point);
std::int32_t GetPlaneGroundRange(ObjectId plane, const IntVector& point);
// b is a target worth attacking for a: alive, flying, an enemy, in an active flight.
int IsHostilePlane(ObjectId a, ObjectId b);
int IsHostileGBased(ObjectId plane, ObjectId unit);
int IsAirCombatCapable(std::uint8_t type);
int IsHumanPlane(ObjectId plane);
// The next (previous) wingman by wing position, wrapping over the four slots.
ObjectId GetNextWingman(ObjectId plane);
ObjectId GetPrevWingman(ObjectId plane);
// Damage level of a value: 100 and above 1, 75-99 2, 50-74 3, 1-49 4, 0 -1.
int GetDamageLevel(int value);
