// PENDING: the targeting's manual-cycle flag (ManualTargetCycle), until the
// targeting's cycle mode keeps its own; the key only reads it.
#pragma once

#include <cstdint>

#include "avionics/letterbox.h"
#include "avionics/viewobjects.h"

extern std::uint8_t ManualTargetCycle;
