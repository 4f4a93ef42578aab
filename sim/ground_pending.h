// PENDING: stand-ins for the simulation-core services that the ground units
// and groups call, each under its owner's name, until their issues build
// them: the kill call of the attacking plane. Debris is
// sim/explosion's. The terrain under the
// units is sim/terrain's; the ground combat rules are sim/groundrules'.
#pragma once

#include <cstdint>

#include "core/fixmath.h"
#include "sim/explosion.h"
#include "sim/groundrules.h"
#include "sim/objects.h"
#include "sim/terrain.h"

struct Group;
struct GBased;
struct Weapon;

// The attacking plane's kill call for a ground unit.
void AnnounceGroundKill(ObjectId attacker, ObjectId unit);

