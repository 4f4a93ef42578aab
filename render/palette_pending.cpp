// PENDING: see palette_pending.h.
#include "render/palette_pending.h"

#include "hwacl/display.h"

Palette WorkingPalette = {};
int PaletteApplyCount = 0;

// Weak, so another definition can replace it; the copy is skipped when WorkingPalette itself is
// passed.
__attribute__((weak)) void SetPalette(const Palette& palette) {
    if (&palette != &WorkingPalette) WorkingPalette = palette;
    ++PaletteApplyCount;
    ApplyDisplayPalette(WorkingPalette);
}
