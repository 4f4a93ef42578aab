// PENDING: see weaponflight_pending.h.
#include "sim/weaponflight_pending.h"

#include "sim/weapons.h"

void FlyUnguidedPhase(Weapon*) {}
void FlyGuidedPhase(Weapon*) {}
void FlyPoweredPhase(Weapon*) {}
void FlyBoostPhase(Weapon*) {}
void FireCannonRoundPhase(Weapon*) {}
void FireSabotPhase(Weapon*) {}
void FireShellPhase(Weapon*) {}
void DispenseClusterPhase(Weapon*) {}
void ConvertClusterPhase(Weapon*) {}
void FlyBallisticMissilePhase(Weapon*) {}
void FlyShrapnelPhase(Weapon*) {}

void StartWeaponPhase(Weapon* weapon) {
    const PhaseStep& step = weapon->programme[weapon->phaseIndex];
    weapon->phaseRoutine = step.routine;
    if (!step.routine) {
        weapon->phaseTicks = 0;
        return;
    }
    weapon->phaseTicks = step.ticks;
    ++weapon->phaseIndex;
}

void ClearDamagedElements() {}
