// The time skip lives in sim/timeskip.h; this header forwards to it for the
// includers that have not moved yet.
#pragma once

#include "sim/timeskip.h"
