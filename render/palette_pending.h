// PENDING: the engine's palette services (time-of-day palettes, night vision)
// are not built yet; SetPalette keeps its least form: the palette copied into
// the engine's working (current) palette, counted, and applied to the display
// (the full-screen palette, or the windowed display's colours).
#pragma once

#include "render/picture.h"

extern Palette WorkingPalette;
// Times SetPalette applied a palette (tests).
extern int PaletteApplyCount;
void SetPalette(const Palette& palette);
