// PENDING: stand-in for the cockpit's assigned-target point record. Only its
// leading point (world units), which the id lookups hand out as object 32601,
// is here; the displays that fill it are missing.
#pragma once

#include "core/fixmath.h"

struct AssignedTargetPointRecord {
    IntVector point;
};
extern AssignedTargetPointRecord AssignedTargetPoint;
