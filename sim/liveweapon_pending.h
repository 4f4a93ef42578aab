// PENDING: the weapon store's lookup by permanent identifier. The store
// stand-in has no permanent identifiers yet, so a weapon's object id stands
// for it.
#pragma once

#include "sim/objects.h"

struct Weapon;

// The live weapon with that permanent identifier, or null.
Weapon* FindLiveWeapon(ObjectId permanentId);
