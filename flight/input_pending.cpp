/*
 * Weak defaults: the systems step counts its calls, damage reads the settable table and the tanker
 * hold does nothing.
 */
#include "flight/input_pending.h"

std::uint8_t PlayerSystemDamage[32] = {};
int FlightModelSteps = 0;

__attribute__((weak)) void UpdatePlayerSystems() { ++FlightModelSteps; }
__attribute__((weak)) int GetPlayerSystemDamage(int system) {
    return system >= 0 && system < 32 ? PlayerSystemDamage[system] : 0;
}
__attribute__((weak)) void AttachPlaneToTanker(Plane*) {}
