// PENDING: the damage service of the flight model (DamagePlane) that the
// key commands, the controls pass and the blasts call, until the damage model
// is built: the damage is only recorded. The ejection is sim/planestate's
// (EjectPlayer); the station steps, the trigger's release, the repeat byte and
// the impact predictor's reset are the weapon code's (included here for the
// commands).
#pragma once

#include <cstdint>

#include "sim/objects.h"
#include "sim/planestate.h"
#include "sim/predict.h"
#include "sim/release.h"
#include "sim/stations.h"
#include "sim/weapontypes.h"

// Damages a plane; 400 destroys it.
void DamagePlane(ObjectId plane, int damage, int kind);
extern int LastPlaneDamage;
