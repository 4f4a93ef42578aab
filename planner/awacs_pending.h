// The AWACS command mode is built (planner/awacs.h); this header stays for
// the callers that include it.
#pragma once

#include "planner/awacs.h"
