// The turret AI of ground units and ships: each mount looks for a target by
// its kind (ai/turrets.h), turns to it, waits out its sighting and reload
// delays, checks the line of sight and fires a weapon in flight. Air-defence
// mounts lock onto planes (radio 274); ground-attack mounts take their
// targets from the group's target group. Game thread only.
#pragma once

#include "sim/objects.h"

struct GBased;

// One step of turret `turret` of the unit (from MoveGroundUnit each pass).
// A missing or destroyed unit, or an index outside its mounts, does nothing.
void UpdateTurret(ObjectId unit, int turret);
// The ground units' pass holds one of these while it updates the mounts: the
// air searches of the pass share one index of the flights (who is active,
// where, of which cross-section), built when it starts, since no flight moves
// while the ground units run. Without one, each search indexes the flights
// afresh.
struct TurretSearchPass {
    TurretSearchPass();
    ~TurretSearchPass();
    TurretSearchPass(const TurretSearchPass&) = delete;
    TurretSearchPass& operator=(const TurretSearchPass&) = delete;
};
// 1 when the turret has a target afterwards. Fatal "Add %s to
// ChooseTurretTarget" for a kind above 7.
int ChooseTurretTarget(GBased* unit, int turret);
// Shows the rounds left of a rocket or missile mount (kinds 2-7) on the
// unit's shape: 0 sequences 79 then 75, 1-9 sequences 80-88, more nothing.
void SetTurretShapeSequence(ObjectId unit, int turret);
