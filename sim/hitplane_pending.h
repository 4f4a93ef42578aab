// PENDING: the plane life services that the collision and completion events
// call, under their owners' names (the plane state changes, the ejection
// record and the loadout), until they land: a weapon's damage on a plane
// changes nothing here; the player has ejected when the player's plane has
// its ejected flag; the fuel capacity is 0 (any fuel is a full tank).
#pragma once

#include <cstdint>

#include "sim/objects.h"

struct Plane;

// A weapon's damage reaches the plane (on the owning machine).
void HitPlane(ObjectId attacker, ObjectId id, std::uint8_t damage, std::uint8_t weaponType);
// The plane's fuel capacity from its type and stores.
void UpdateFuelCapacity(Plane* plane);
// 1 once the player has ejected (the ejection record).
int PlayerHasEjected();
// Fuel capacity in kg: internal, plus carried tanks.
double CalcFuelCapacity(const Plane* plane);
