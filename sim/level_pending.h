// PENDING: the world services of the simulation that the game main, the level
// loaders and the main loop call, under their owners' names, until their
// issues build them: the weapons pass. Each does the least: nothing.
#pragma once

#include <cstdint>

#include "sim/objects.h"
#include "sim/planestate.h"
#include "sim/overlays.h"  // ApplyRezViewport, UpdateForceFeedbackEffects, DrawStatusTexts,
                           // DrawCockpitReadouts, DrawDebugPage
#include "sim/release.h"
#include "sim/weapons.h"

