// The brightness curves now live in input/curves.h (built by
// BuildResponseCurves, input/keycmds.h); this header forwards for the
// includers that have not moved yet.
#pragma once

#include "input/curves.h"
