// PENDING: stand-ins for the turret AI of ground units (target choice, aiming
// and firing): the turret step does nothing and the turret's shape sequence
// is not shown until that AI is built.
#pragma once

#include "sim/objects.h"

// One step of turret `turret` of the unit.
void UpdateTurret(ObjectId unit, int turret);
// Shows the turret's state (launcher up or down, rounds left) on the unit's shape.
void SetTurretShapeSequence(ObjectId unit, int turret);
