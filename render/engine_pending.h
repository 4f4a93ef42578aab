// PENDING: an engine service that Init3D calls before the fog volumes are
// built, with the least its caller needs:
// - fogShapeInitialise (fog and cloud volumes): does nothing.
#pragma once

#include <cstdint>

#include "render/textwin.h"

void fogShapeInitialise();
