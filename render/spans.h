// Span routines of the software drawing set: every routine that fills a
// scanline segment of a polygon (plain, fill styles, shades, textures,
// translucency, picture, shimmer) and the small tables they read (lighten and
// darken, dither seeds, shade shift). Every routine is a SpanRoutine
// (render/swscan.h): it reads SpanLeft and SpanRight and writes row
// (left y >> 16), columns xl = (left x >> 16) .. xr = (right x >> 16) of the
// current Logbase. Colours come from the shape interpreter's state: the
// polygon colour, and its colour row of 256 entries (identity while null);
// texels from the interpreter's texture (ShapeTextureBase, rows of 256 bytes,
// ShapeTextureWindow's masks). Whatever the ends say, nothing is written
// outside the target. The visibility-query spans are render/query.h's.
// Game thread only.
#pragma once

#include <array>
#include <cstdint>

// ---- plain and shaded ----------------------------------------------------------

// The polygon colour over xl .. xr; one pixel when xl = xr, none when xr < xl.
void FlatSpan();
// colour row [shade >> 16] over xl .. xr, the shade stepping by
// (right shade - left shade) / (xr - xl) (truncated, 32-bit wrap) from the
// left end's; none when xr <= xl.
void ShadedSpan();
// As ShadedSpan, colour row [(2 shade + d) >> 17] with d a 16-bit dither word
// that starts at DitherSeeds [((2 row) XOR xl) mod 1670] and advances as a
// byte pair (high += low with carry c, low += high + c) after every pixel.
void DitheredShadedSpan();

// The colour a span routine reads a shade through: the interpreter's colour
// row, or the identity while it has none.
std::uint8_t SpanShadeColour(std::uint32_t index);
// That row whole: the interpreter's, or the identity.
const std::uint8_t* SpanColourRow();

// ---- fill styles (polygon attribute 0 and 10-14); none writes when xr <= xl ------

// colour row [polygon colour] where (x + row) is even.
void FillSpanChecker();
// pixel XOR / AND / OR the polygon colour.
void FillSpanXor();
void FillSpanAnd();
void FillSpanOr();
// LightenTable / DarkenTable [pixel].
void FillSpanLighten();
void FillSpanDarken();

// Ramp r, shade s (index r x 16 + s): lighten gives r x 16 + min(s + 4, 15),
// darken r x 16 + max(s - 4, 0).
extern const std::array<std::uint8_t, 256> LightenTable;
extern const std::array<std::uint8_t, 256> DarkenTable;

// ---- dither seeds ------------------------------------------------------------------

constexpr int DITHER_SEEDS = 1670;
// Built once by BuildDitherSeeds from the shared generator; read by
// DitheredShadedSpan.
extern std::uint16_t DitherSeeds[DITHER_SEEDS];
// The byte pair of a dither word (low byte L, high byte H) after one step:
// H = H + L with carry c, then L = L + H + c (8-bit wraps).
std::uint16_t StepDitherWord(std::uint16_t word);
// Whether the word is 0 after 640 steps.
bool IsDegenerateSeed(std::uint16_t seed);
// Each entry the first draw of NextRandom that is not degenerate.
void BuildDitherSeeds();

// ---- translucency shade shift --------------------------------------------------------

// Entries 0-31: clamp(i + shift, 0, 31); entries 32-63: clamp(i + shift, 32, 63).
// Built for ShadeShiftValue (99 at start, so that the first request builds).
extern std::uint8_t ShadeShiftTable[64];
extern std::int8_t ShadeShiftValue;
// Low 8 bits of (shift + 31) x 255 / 31 in unsigned 32-bit arithmetic; 255 at
// start. The hardware polygon pool takes it as the top byte of a colour word.
extern std::uint8_t HardwareIntensity;
// Rebuilds the table and the intensity when the shift differs from the stored one.
void SetShadeShift(std::int8_t shift);
// The stored shift back to 99 (tests).
void ResetShadeShift();

// ---- textured spans -------------------------------------------------------------------
// u and v are 16.16 texels whose integer parts wrap at 256. "256 x 256"
// addressing reads texel ((v >> 16) & 255) x 256 + ((u >> 16) & 255);
// "masked" addressing that offset AND ShapeTextureWindow.combined. Each pixel
// samples the position before the step, so the first samples the left end.
// A polygon without a texture draws nothing.

// colour row [texel], 256 x 256 addressing, steps ((right - left) x
// ReciprocalTable[n]) >> 24; n = 1 samples the two ends exactly.
void TextureSpanAffineShifted();
// colour row [texel], masked addressing, steps (right - left) / n.
void TextureSpanAffine();
// As the two above with steps (right - left) / n, nothing where the texel is 0.
void TransparentSpanAffineShifted();
void TransparentSpanAffine();
// Perspective-corrected every 16 pixels from the ends' depths (integer
// reciprocals of depth >> 8), 256 x 256 addressing; spans under 16 columns,
// far (depth >> 8 at least 0x20000) or of nearly equal depth (within 0x800)
// are drawn by the affine routine of the same kind. A depth that makes a
// divisor 0 or a quotient that does not fit 32 bits abandons the object
// being drawn (outside an object, the span is skipped).
void TextureSpanPerspectiveShifted();
void TransparentSpanPerspectiveShifted();
// Plain-coordinate perspective spans (single-precision w = 65536 / z, the
// exact position every 16 pixels); short spans (n <= 16), far ends (w <=
// 0.002) and nearly constant depth (|1/wl - 1/wr| <= 8) go to
// TextureSpanAffine / TransparentSpanAffine.
void TextureSpanPerspective();
void TransparentSpanPerspective();
// Blend over xl .. xr - 1 (none when n <= 1): pixel = fade table of the
// current palette [ShadeShiftTable[texel] x 256 + pixel], texels above 63
// taking entry 0; n = 2 samples the two ends.
void TranslucentSpan();
// The raw byte of a 512 x 512 picture (rows of 512 bytes, both axes wrapping
// at 512); nothing unless the texture holds 512 x 512 bytes.
void PictureSpan();
// Each pixel takes the pixel (texel AND 3) columns to its right (read before
// it is overwritten), xr limited to the view clip window's right edge - 3;
// u wraps at 256.
void ShimmerSpan();
