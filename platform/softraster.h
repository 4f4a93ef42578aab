// The software 3D card's rasteriser: triangles, convex polygons (as fans),
// lines, points and antialiased lines drawn into a 5-6-5 colour buffer with
// the card's colour and alpha combines, texture combine, texture sampling,
// chroma key, table fog and blending, all as state the library's setters
// leave call by call. The software library (glidelib.cpp) owns the state and
// calls these; tests and benchmarks may call them on buffers of their own.
//
// Geometry: a pixel's centre lies at its integer coordinates; vertices are
// snapped to 1/16 pixel; a pixel whose centre lies on an edge belongs to the
// triangle only when that edge is a top edge (horizontal, the inside below)
// or a left edge (the inside to its right), so triangles sharing an edge
// never draw a pixel twice nor leave one out. Lines and points round their
// positions to the nearest pixel (halves up); a line leaves out its last
// pixel. Antialiased lines put their coverage of the two pixels nearest the
// line into the iterated alpha.
//
// Per pixel: colour and alpha are affine over the primitive; s/w, t/w and
// 1/w are affine and divided per pixel. Texel space runs 0 to 256 across the
// texture's larger side. Then, in order: texture combine, colour and alpha
// combine, chroma key (a pixel whose texel, as sampled, has the key's red,
// green and blue is dropped; a primitive that reads no texture is never
// keyed), fog (table fog at w = 1/oow: entry i lies at
// w = 2^(3 + i div 4) / (8 - i mod 4), linear between entries, the first
// entry below it and the last beyond it; or iterated alpha as the factor),
// blend, and the 5-6-5 write (each channel's top bits). There is no alpha or
// depth buffer: the destination alpha reads as 255.
//
// Texel formats: 5 palette index (the downloaded palette's red, green and
// blue, alpha 255), 4 alpha-intensity 4:4 (each nibble times 17), 2 alpha
// (white, the texel as alpha), 10 RGB 565 (widened by bit replication,
// alpha 255). Filtering is bilinear when the magnification filter is (the
// board has no mipmaps, so one filter serves both).
#pragma once

#include <cstdint>

#include "platform/glidelib.h"

namespace plat {

// One combine unit's settings as the combine calls pass them.
struct SoftCombine {
    std::int32_t function = 1;  // 0 zero, 1 local, 2 local alpha, 3 scale other, 4..8 and 9, 16 as the card's
    std::int32_t factor = 0;    // 0 zero, 1 local, 2 other alpha, 3 local alpha, 4 texture alpha, 8 one, 9..12 one minus
    std::int32_t local = 0;     // 0 iterated, 1 constant
    std::int32_t other = 0;     // 0 iterated, 1 texture, 2 constant
    bool invert = false;
};

// Everything a primitive's pixels depend on besides its vertices.
struct SoftRasterState {
    SoftCombine colour, alpha;
    std::int32_t texRgbFunction = 1, texAlphaFunction = 1;  // 0 zero, else the texel itself
    bool texRgbInvert = false, texAlphaInvert = false;
    std::int32_t blendSource = 4, blendDestination = 0;  // colour blend factors (0 zero, 1 source alpha, 2 other colour,
                                                         // 3 destination alpha, 4 one, 5..7 one minus)
    std::uint32_t constantColour = 0;                    // ARGB
    std::int32_t clampS = 0, clampT = 0;                 // 0 wrap, 1 clamp
    std::int32_t filterMin = 0, filterMag = 0;           // 0 point sampled, 1 bilinear
    bool chromakey = false;
    std::uint32_t chromakeyValue = 0;
    std::int32_t fogMode = 0;  // 0 off, 1 iterated alpha, 2 table
    std::uint8_t fogTable[64]{};
    std::uint32_t fogColour = 0;
    // The texture source: texels (null when there is no usable source: its
    // texels would pass the end of texture memory, or its format is unknown),
    // its format and size, and the palette of format 5.
    const std::uint8_t* texels = nullptr;
    std::int32_t texFormat = 5;
    std::int32_t texWidth = 0, texHeight = 0;
    const std::uint32_t* palette = nullptr;
};

// The buffer drawn into: width x height 5-6-5 pixels, rows top first, and the
// clip window (minimum inclusive, maximum exclusive, inside the buffer).
struct SoftRasterTarget {
    std::uint16_t* pixels = nullptr;
    std::int32_t width = 0, height = 0;
    std::int32_t clipMinX = 0, clipMinY = 0, clipMaxX = 0, clipMaxY = 0;
};

// planar: one colour and alpha over the area, the first vertex's.
void softRasterTriangle(const SoftRasterTarget& target, const SoftRasterState& state, const GlideVertex& a,
                        const GlideVertex& b, const GlideVertex& c, bool planar = false);
// A convex polygon as the fan of triangles (0, k, k + 1).
void softRasterPolygon(const SoftRasterTarget& target, const SoftRasterState& state, std::int32_t count,
                       const GlideVertex* vertices, bool planar);
void softRasterLine(const SoftRasterTarget& target, const SoftRasterState& state, const GlideVertex& a,
                    const GlideVertex& b);
void softRasterAALine(const SoftRasterTarget& target, const SoftRasterState& state, const GlideVertex& a,
                      const GlideVertex& b);
void softRasterPoint(const SoftRasterTarget& target, const SoftRasterState& state, const GlideVertex& a);

// The w at which fog table entry index (0..63) lies.
float softFogEntryDepth(std::int32_t index);
// The fog factor (0..255) of the table at depth w.
std::int32_t softFogFactor(const std::uint8_t* table, float w);

}  // namespace plat
