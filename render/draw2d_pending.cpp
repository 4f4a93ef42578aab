// PENDING: see draw2d_pending.h for what each stand-in leaves out.
#include "render/draw2d_pending.h"

#include <cstring>

#include "hwacl/tables.h"
#include "render/services.h"

// Weak no-ops: a strong definition, from a test or the built module, replaces each one.
__attribute__((weak)) void Draw2DPolygon(int, int, const std::int16_t (*)[2]) {}

__attribute__((weak)) void Draw2DTexturedPolygon(int, const std::int16_t (*)[2], const std::int16_t (*)[2]) {}

// Takes screen points before texture points, the reverse order of its two neighbours.
__attribute__((weak)) void Draw2DTexturedPolygonDirect(int, const std::int16_t (*)[2], const std::int16_t (*)[2]) {}

__attribute__((weak)) void Draw2DTexturedPolygonSeeThrough(int, const std::int16_t (*)[2], const std::int16_t (*)[2]) {}

