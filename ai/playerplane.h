// The player plane's per-pass AI upkeep: its own radio calls, the nozzle,
// the vapour bits, its targets, the timers and its AI mode kept in step with
// what the player does, so that the rest of the world reads the player's
// plane as it reads computer-flown ones. The plane update calls it for the
// player's plane. Game thread only.
#pragma once

#include "sim/objects.h"

// Above this height over gear contact (m) a plane counts as airborne for the
// take-off call and the mode upkeep.
constexpr double PLAYER_AIRBORNE_HEIGHT = 5.0;
// Mean throttle below which a connected player lets go of the tanker.
constexpr double PLAYER_IDLE_THROTTLE = 0.05;
// The clearance (m) above the terrain the player's pull-up look-ahead keeps
// (passed as a negative margin: the look-ahead measures margins downward).
constexpr double PLAYER_GROUND_CLEARANCE = 60.96;

// The engine sound of the player's shape (PlayerState.engineSoundRate and
// engineSoundVolume): the rate is handed over as the effect's rate offset,
// the base less the volume as its attenuation.
constexpr double ENGINE_RATE_SCALE = 11025.0;   // rate at full engine setting
constexpr double ENGINE_VOLUME_SCALE = 2500.0;  // volume at full spool
constexpr int ENGINE_VOLUME_BASE = 3000;
// A running engine this damaged howls (a random rate below the bound) ...
constexpr int ENGINE_HOWL_DAMAGE = 40;
constexpr int ENGINE_HOWL_RATES = 20000;
// ... and, this damaged, drones at a fixed volume.
constexpr int ENGINE_DRONE_DAMAGE = 50;
constexpr int ENGINE_DRONE_VOLUME = 1500;

void UpdatePlayerPlane();
// The nozzle sequence (70-80) for an engine setting 0-1; 70 without fuel or
// while the engines neither run nor sound.
int NozzlePosition(double setting, bool hasFuel, bool sounding);
