// PENDING: the draw entries of the draw-list kinds; see drawkinds_pending.cpp.
#pragma once

#include "render/shapeint.h"

// Kinds 0-21 (draw-list kind code / 4): the routine that draws an item of the
// kind; null draws nothing. Kind 17 (the callback item) is the draw list's own.
constexpr int DRAW_KIND_COUNT = 22;
using DrawKindFn = void (*)(DrawItem& item);
extern DrawKindFn DrawListKindRoutines[DRAW_KIND_COUNT];
