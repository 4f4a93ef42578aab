// PENDING: stand-in for the targeting pod's state record. Only its leading
// designated point (world units), which the id lookups hand out as object
// 32600, is here; the pod itself is missing.
#pragma once

#include "core/fixmath.h"

struct PodStateRecord {
    IntVector point;
};
extern PodStateRecord PodState;
