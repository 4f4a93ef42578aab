// PENDING: engine services that Init3D and the shape interpreter call before
// the fog volumes and the fill-style spans are built, each with the least its
// callers need:
// - fogShapeInitialise (fog and cloud volumes): does nothing;
// - BuildDitherSeeds (fill-style spans): takes nothing from the generator yet.
#pragma once

#include <cstdint>

#include "render/textwin.h"

void fogShapeInitialise();

void BuildDitherSeeds();
