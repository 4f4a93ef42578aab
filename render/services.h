// Shared screen-space and fixed-point services of the software 3D engine:
// the perspective projection of shape vertices, the 2D line clipper, the
// filled corner arc of the ellipse opcodes, the 1.24 matrix products, the
// byte radix sorts and the draw list's keys, the pixel read, the shape-address
// lookup and the texture-translation points. Game thread; nothing allocates.
#pragma once

#include <cstdint>

#include "render/shapeint.h"

// Projects every vertex of the list (count 1-255, low 8 bits used) whose
// projected flag is clear, and sets the flag. Depths below 2^23 divide at full
// precision, others by depth / 256; a depth of 0 divides by 1. Results wrap to 32 bits.
void ProjectShapeVertices(ShapeVertex* const* list, int count);

// Clips the segment in place to the view clip window (low 16 bits of its
// edges, inclusive): true when some of it is left. Every intermediate is a
// 16-bit value; a zero divisor or a quotient beyond 16 bits rejects it.
bool ClipLine2D(std::int16_t& x0, std::int16_t& y0, std::int16_t& x1, std::int16_t& y1);
// Where a divide fault inside the clipper would resume. The clipper tests its
// divisions before dividing and never faults, so no address is its: every
// address comes back unchanged.
std::uintptr_t ClipFaultResume(std::uintptr_t address);

// The filled region between the chord A-B and the quarter ellipse from A to B
// tangent to A-K and B-K; points are x in the low and y in the high 16 bits;
// level 2 or 3. The points (level 2: 8, level 3: 14) are kept in EllipsePoints.
void DrawEllipseQuadrant(std::uint32_t a, std::uint32_t b, std::uint32_t k, int level);
constexpr int ELLIPSE_POINT_CAPACITY = 35;
extern std::int16_t EllipsePoints[ELLIPSE_POINT_CAPACITY][2];
extern int EllipsePointCount;

// out = a x b, and out = a x transpose(b), of 1.24 row-major matrices: each
// element is bits 24-55 of the 64-bit sum of three products. out may not alias.
void MultiplyMatrix(const std::int32_t a[9], const std::int32_t b[9], std::int32_t out[9]);
void MultiplyMatrixByTranspose(const std::int32_t a[9], const std::int32_t b[9], std::int32_t out[9]);

// Stable ascending sort of signed 16-bit keys, carrying the payloads: a
// low-byte pass into the scratch arrays, a high-byte pass (negative keys
// first) back. Scratch arrays hold count entries.
void RadixSortByKey(std::int16_t* keys, std::uint16_t* payload, std::int16_t* scratchKeys,
                    std::uint16_t* scratchPayload, std::uint16_t count);
void RadixSortByKey2(std::int16_t* keys, std::int16_t* payload1, std::uint16_t* payload2, std::int16_t* scratchKeys,
                     std::int16_t* scratchPayload1, std::uint16_t* scratchPayload2, std::uint16_t count);
// For each position of the draw list's index list: the item's depth (whole
// units, absolute) less its shape's size (at most 2000), within -32000..32000;
// 0 when the size is above 1000.
void ComputeDrawKeys(std::int16_t* keysOut);
// The draw key of one item, as ComputeDrawKeys gives it.
std::int16_t ComputeDrawKey(const DrawItem& item);

// Byte at row y, column x of the current drawing target; unclipped.
std::uint8_t GetPixel(std::int32_t x, std::int32_t y);
// The loaded data of a shape; an unknown number is fatal in emmGetAdr.
void* ShapeAddress(std::uint16_t shape);

// Texture translation of init3d's "[transtxtr]" points A-Z. Nothing turns
// translation on, so shapes are prepared unchanged.
constexpr int TRANSLATION_POINTS = 26;
struct TranslationPoint {
    std::int32_t x, y;
};
extern TranslationPoint TranslationPoints[TRANSLATION_POINTS];
extern std::int32_t TranslationEnabled;
extern std::int32_t TranslationReady;
// Fatal "tran: invalid translation %d (%d,%d)" unless index < 26, x < 256, y < 192 (unsigned).
void SetTranslationPoint(std::int32_t index, std::int32_t x, std::int32_t y);
void DisableTranslation();
void ResetShapeTranslation();
// 0: the texture block is not taken (translation is off).
int SetupShapeTranslation(const std::uint8_t* textureBlock);
// 0: the pair is left unchanged.
int TranslateTexturePoint(std::uint8_t pair[2]);
