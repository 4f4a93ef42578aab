#include "sim/input_pending.h"

#include "input/controls.h"
#include "sim/gamestate.h"
#include "sim/weapontypes.h"
#include "sim/wpalien.h"

int ImpactPredictorResets = 0;
int WeaponReleases = 0;
ObjectId EjectedPilotId = -1;
int LastPlaneDamage = 0;

namespace {
std::uint8_t firstStationOfClass(const Plane* plane, int weaponClass, int after) {
    for (int step = 1; step <= 19; ++step) {
        const int station = (after + step) % 19;
        const WeaponStation& s = plane->stations[station];
        if (s.count > 0 && WeaponClassOf(s.weaponType) == weaponClass) return static_cast<std::uint8_t>(station);
    }
    return 19;
}
}  // namespace

__attribute__((weak)) int WeaponClassOf(std::uint8_t weaponType) {
    const auto* row = GetWeaponTypeRow(weaponType);
    if (!row || weaponType <= 1) return 0;
    if (row->weaponClass == WEAPON_CLASS_AIR) return 1;
    return row->weaponClass == WEAPON_CLASS_GROUND || row->weaponClass == WEAPON_CLASS_HEAVY ? 2 : 0;
}

__attribute__((weak)) std::uint8_t SelectNextPlayerWeapon(int weaponClass) {
    const Plane* plane = GetPlane(PlayerPlaneId);
    if (!plane) return 20;
    const int from = plane->selectedStation >= 19 ? -1 : plane->selectedStation;
    return firstStationOfClass(plane, weaponClass, from < 0 ? 18 : from);
}

__attribute__((weak)) std::uint8_t FindGroundAttackStation(ObjectId id) {
    const Plane* plane = GetPlane(id);
    return plane ? firstStationOfClass(plane, 2, 18) : 20;
}

__attribute__((weak)) std::uint8_t FindAirToAirStation(ObjectId id) {
    const Plane* plane = GetPlane(id);
    return plane ? firstStationOfClass(plane, 1, 18) : 20;
}

__attribute__((weak)) bool WeaponRepeats(std::uint8_t weaponType) { return weaponType == 1; }

__attribute__((weak)) void ResetImpactPredictor() { ++ImpactPredictorResets; }

__attribute__((weak)) void UpdatePlayerWeaponRelease() {
    if (PlayerControlState.flags2 & CONTROL2_RELEASE) {
        PlayerControlState.flags2 &= static_cast<std::uint8_t>(~CONTROL2_RELEASE);
        ++WeaponReleases;
    }
}

__attribute__((weak)) void EjectPlayer() {
    if (NetGameActive) return;
    EjectedPilotId = PlayerPlaneId;
    PlayerState.controlMode = 9;
}

__attribute__((weak)) void DamagePlane(ObjectId, int damage, int) { LastPlaneDamage = damage; }
