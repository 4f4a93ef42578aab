#include "render/shaperend.h"

#include "core/fatal.h"
#include "core/fixmath.h"
#include "core/memory.h"
#include "core/winthread.h"
#include "render/drawentry.h"
#include "render/spans.h"
#include "render/shapeint.h"

ShapeCallbackFn ShapeCallbacks[SHAPE_CALLBACK_SLOTS];
std::int32_t ReciprocalTable[RECIPROCAL_ENTRIES];
std::int32_t CurrentTextureSlot = -1;

namespace {
bool rendererReady = false;
void noCallback(std::int16_t) {}

// World positions are 16.16 and wrap modulo 2^32 (the world is wider than
// 2^15 whole units): the camera-relative point is the wrapped difference.
std::int64_t relative(std::int32_t v, std::int32_t eye) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) - static_cast<std::uint32_t>(eye));
}

void rotate(std::int32_t out[3], std::int64_t dx, std::int64_t dy, std::int64_t dz) {
    const std::int32_t* m = ShapeViewMatrix;
    for (int row = 0; row < 3; ++row) {
        std::int64_t sum = dx * m[3 * row] + dy * m[3 * row + 1] + dz * m[3 * row + 2];
        out[row] = static_cast<std::int32_t>(sum >> 25);
    }
}
}  // namespace

std::uintptr_t DivideFaultMap(std::uintptr_t address) {
    // No routine of the engine divides untested, so no table knows a resume
    // point: a divide fault that reaches here is a fault in the program, and
    // resuming from a signal handler would not be sound.
    FatalError("Division Overflow at 0x%lX", static_cast<unsigned long>(address));
    return address;
}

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

void TransformOrigin(std::int32_t out[3], std::int32_t x, std::int32_t y, std::int32_t z) {
    rotate(out, relative(x, EyePosition.x), relative(y, EyePosition.y), relative(z, EyePosition.z));
}

void TransformOriginInt(std::int32_t out[3], std::int32_t x, std::int32_t y, std::int32_t z) {
    rotate(out, static_cast<std::int64_t>(x) * 65536 - EyePosition.x, static_cast<std::int64_t>(y) * 65536 - EyePosition.y,
           static_cast<std::int64_t>(z) * 65536 - EyePosition.z);
}
