// The software set's glyph routines (DrawTable slots 41-44): the glyphs of
// the bitmap fonts written into the current Logbase at the text state's pen,
// row = text y - the current font's ascent. Nothing is ever written outside
// the target, whatever the text window and cuts say.
#pragma once

#include "render/font.h"

// Bit masks, (width + 7) / 8 bytes a row, 0x80 the leftmost pixel; set bits
// in the text colour. The clipped form leaves out the text state's cuts.
void DrawBitGlyph(const GlyphRecord& glyph);
void DrawBitGlyphClipped(const GlyphRecord& glyph);
// One byte a pixel; 0 is transparent, any other b is written as b plus the
// colour base (8-bit wrap).
void DrawByteGlyph(const GlyphRecord& glyph);
void DrawByteGlyphClipped(const GlyphRecord& glyph);
