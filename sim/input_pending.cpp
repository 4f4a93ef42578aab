/*
 * Records the damage passed to DamagePlane; other definitions may override it.
 */
#include "sim/input_pending.h"

#include "input/controls.h"
#include "sim/gamestate.h"
#include "sim/wpalien.h"

int LastPlaneDamage = 0;

__attribute__((weak)) void DamagePlane(ObjectId, int damage, int) { LastPlaneDamage = damage; }
