// PENDING: stand-in for the LOCAL_GLOBALS entries of an instance that the
// world stores set. Missing: the global-shape arrays of instances
// (ssSetLocalGlobal changes nothing). The supershape instance calls the
// stores make are render/ss.h's and LoadShape is the shape table's
// (render/shapetab.h); both come with this header.
#pragma once

#include <cstdint>

#include "render/shapetab.h"
#include "render/ss.h"

// Entry n of the instance's LOCAL_GLOBALS block = value.
void ssSetLocalGlobal(std::int16_t instance, std::int32_t value, int n);
