// The shape renderer's one-time set-up and the small view services around
// it: the divide-fault hook, the shape callback slots, the reciprocal table,
// the current texture slot and the transform of an object's origin into
// camera space.
#pragma once

#include <cstdint>

// Once, from Init3DStartupTables: installs DivideFaultMap, builds the sine
// tables, empties the 64 callback slots, builds the reciprocal table, sets up
// the shape interpreter (InitShapeInterpreter, BuildDitherSeeds) and sets the
// current texture slot to -1. Later calls do nothing.
void ShapeRendererInit();

// The renderer's divide-fault hook. Its routines test every divisor and
// quotient before dividing and drop the primitive whose projection would
// overflow, so no divide of theirs can fault: a fault that reaches the hook
// is fatal "Division Overflow at 0x%lX" with its address.
std::uintptr_t DivideFaultMap(std::uintptr_t address);

// Routines that shape code calls by number, with the supershape instance.
constexpr int SHAPE_CALLBACK_SLOTS = 64;
using ShapeCallbackFn = void (*)(std::int16_t instance);
extern ShapeCallbackFn ShapeCallbacks[SHAPE_CALLBACK_SLOTS];

// Entry n = 0x1000000 / n (truncated) for n = 1-1280; entry 0 = 0.
constexpr int RECIPROCAL_ENTRIES = 1281;
extern std::int32_t ReciprocalTable[RECIPROCAL_ENTRIES];

// -1: no texture slot.
extern std::int32_t CurrentTextureSlot;

// Camera space (17.15) of a 16.16 world point: (point - eye), wrapped to 32
// bits as world positions wrap, by the view
// matrix, 64-bit sums shifted right by 25.
void TransformOrigin(std::int32_t out[3], std::int32_t x, std::int32_t y, std::int32_t z);
// The same for a point in whole units, shifted left by 16 in 64 bits (not
// wrapped: the point and the eye must lie within 2^31 of each other).
void TransformOriginInt(std::int32_t out[3], std::int32_t x, std::int32_t y, std::int32_t z);
