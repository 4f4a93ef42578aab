// PENDING: the ejection and damage services of the simulation core that the
// key commands and the controls pass call, until the crash issues build
// them: the ejection makes the player an ejected pilot (player mode 9),
// damage is recorded. The station steps, the trigger's release, the repeat
// byte and the impact predictor's reset are the weapon code's (included here
// for the commands).
#pragma once

#include <cstdint>

#include "sim/objects.h"
#include "sim/predict.h"
#include "sim/release.h"
#include "sim/stations.h"
#include "sim/weapontypes.h"

// The player leaves the plane: player mode 9 (nothing in a network game).
void EjectPlayer();
extern ObjectId EjectedPilotId;
// Damages a plane; 400 destroys it.
void DamagePlane(ObjectId plane, int damage, int kind);
extern int LastPlaneDamage;
