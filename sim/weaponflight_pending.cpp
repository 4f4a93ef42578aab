// PENDING: see weaponflight_pending.h.
#include "sim/weaponflight_pending.h"

#include "sim/cg_targ.h"
#include "sim/objects.h"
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

__attribute__((weak)) int DamageStatic(std::int16_t, std::int16_t element, int damage, Weapon*) {
    Static* target = GetStatic(element);
    if (!target) return 0;
    const int sum = target->damage + (damage < 0 ? 0 : damage > 100 ? 100 : damage);
    target->damage = static_cast<std::uint8_t>(sum > 100 ? 100 : sum);
    return target->damage >= 100 ? 1 : 0;
}
