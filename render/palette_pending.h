// PENDING: the engine's palette services are not built yet; SetPalette keeps
// only its least form: the palette copied into the engine's working palette
// and counted as applied (nothing shows it on the display yet).
#pragma once

#include "render/picture.h"

extern Palette WorkingPalette;
// Times SetPalette applied a palette (tests).
extern int PaletteApplyCount;
void SetPalette(const Palette& palette);
