#include "render/shaperend.h"

#include "core/fixmath.h"
#include "core/memory.h"
#include "core/winthread.h"
#include "render/drawentry.h"
#include "render/engine_pending.h"
#include "render/shapeint.h"

ShapeCallbackFn ShapeCallbacks[SHAPE_CALLBACK_SLOTS];
std::int32_t ReciprocalTable[RECIPROCAL_ENTRIES];
std::int32_t CurrentTextureSlot = -1;

namespace {
bool rendererReady = false;
void noCallback(std::int16_t) {}

void transform(std::int32_t out[3], std::int64_t x, std::int64_t y, std::int64_t z) {
    std::int64_t dx = x - EyePosition.x, dy = y - EyePosition.y, dz = z - EyePosition.z;
    const std::int32_t* m = ShapeViewMatrix;
    for (int row = 0; row < 3; ++row) {
        std::int64_t sum = dx * m[3 * row] + dy * m[3 * row + 1] + dz * m[3 * row + 2];
        out[row] = static_cast<std::int32_t>(sum >> 25);
    }
}
}  // namespace

std::uintptr_t DivideFaultMap(std::uintptr_t address) { return address; }

void ShapeRendererInit() {
    if (rendererReady) return;
    rendererReady = true;
    SetDivisionHandler(DivideFaultMap);
    BuildSineTables();
    for (ShapeCallbackFn& slot : ShapeCallbacks) slot = noCallback;
    ReciprocalTable[0] = 0;
    for (int n = 1; n < RECIPROCAL_ENTRIES; ++n) ReciprocalTable[n] = 0x1000000 / n;
    BuildRemapColourTables();
    InitShapeInterpreter();
    // The dither seeds take the shared generator's state at this moment.
    BuildDitherSeeds();
    CurrentTextureSlot = -1;
}

void TransformOrigin(std::int32_t out[3], std::int32_t x, std::int32_t y, std::int32_t z) { transform(out, x, y, z); }

void TransformOriginInt(std::int32_t out[3], std::int32_t x, std::int32_t y, std::int32_t z) {
    transform(out, static_cast<std::int64_t>(x) * 65536, static_cast<std::int64_t>(y) * 65536,
              static_cast<std::int64_t>(z) * 65536);
}
