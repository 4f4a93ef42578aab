// PENDING: engine services that Init3D and the shape interpreter call and
// whose Parts are not built yet, each with the least its callers need:
// - fogShapeInitialise (fog and cloud volumes): does nothing;
// - BuildDitherSeeds (fill-style spans): takes nothing from the generator yet.
#pragma once

#include <cstdint>

#include "render/textwin.h"

void fogShapeInitialise();

void BuildDitherSeeds();
