// The time skip lives in sim/timeskip.h; this header forwards to it for the
// includers that have not moved yet.
#pragma once

#include <cstdint>

#include "sim/timeskip.h"

// Set by the flight threat tests when an enemy threatens the player; the time
// skip stops on it.
extern std::uint8_t SkipUnderThreat;
