// SetMouseWindow now lives in input/mouse.h; this header forwards for the
// includers that have not moved yet.
#pragma once

#include "input/mouse.h"
