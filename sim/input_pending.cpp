#include "sim/input_pending.h"

#include "input/controls.h"
#include "sim/gamestate.h"
#include "sim/wpalien.h"

ObjectId EjectedPilotId = -1;
int LastPlaneDamage = 0;

__attribute__((weak)) void EjectPlayer() {
    if (NetGameActive) return;
    EjectedPilotId = PlayerPlaneId;
    PlayerState.controlMode = 9;
}

__attribute__((weak)) void DamagePlane(ObjectId, int damage, int) { LastPlaneDamage = damage; }
