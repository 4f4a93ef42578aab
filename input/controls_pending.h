// The player's control record and the master-mode keys now live in
// input/controls.h and input/keycmds.h; this header forwards to both for
// the includers that have not moved yet.
#pragma once

#include "input/controls.h"
#include "input/keycmds.h"
