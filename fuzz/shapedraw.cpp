// Fuzzes drawing untrusted ".3" files: the input is loaded from memory with
// the throwing fatal hook (a refusal ends the input), and a loaded shape
// draws every level at three distances into a 64 x 64 software target, so
// the sanitizers see every read and write of the interpreter, the pipeline
// and the span routines.
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/fatal.h"
#include "core/memory.h"
#include "fuzz/support/fuzzinput.h"
#include "hwacl/tables.h"
#include "render/init3d.h"
#include "render/logbase.h"
#include "render/shapeint.h"
#include "render/shapeprep.h"
#include "render/shaperend.h"
#include "render/swdraw.h"
#include "render/viewclip.h"
#include "render/drawlist.h"

namespace {

constexpr int SIDE = 64;

std::int16_t headerWord(const std::uint8_t* image, std::size_t at) {
    std::int16_t value;
    std::memcpy(&value, image + at, 2);
    return value;
}

void drawAt(std::uint16_t handle, std::int32_t distance, std::uint8_t* info) {
    if (distance < 1) distance = 1;
    if (distance > 32767) distance = 32767;
    DrawItem item{};
    item.shape = handle;
    item.z = distance << 15;
    item.variables = reinterpret_cast<std::intptr_t>(info);
    item.depthWord = static_cast<std::int16_t>(distance);
    try {
        DrawPlainItem(item);
    } catch (const FatalErrorRaised&) {
        // A texture slot whose file is missing: the slot reader's fatal.
    }
    SetDefaultDrawMode();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FatalError = ThrowingFatalError;
    static std::vector<std::uint8_t> pixels(SIDE * SIDE);
    static DrawTable software{};
    static FrameTable frames{};
    static std::uint8_t info[24] = {};
    static bool ready = false;
    if (!ready) {
        emmInit();
        allocInit();
        ShapeRendererInit();
        InstallSoftwareSet(software, frames, nullptr);
        CurrentDrawTable = &software;
        CurrentFrameTable = &frames;
        SetLogbase(pixels.data(), SIDE, SIDE);
        SetProjectionScale(64, 64);
        SetProjectionCentre(31, 31);
        SetClipWindow(0, SIDE - 1, 0, SIDE - 1);
        ready = true;
    }
    ShapeMatrixCount = 0;
    if (size < 0x38 || size > 0x10000) return 0;
    EmmHandle handle = emmAlloc(size);
    auto* image = static_cast<std::uint8_t*>(emmGetAdr(handle));
    std::memcpy(image, data, size);
    // Sprite files come from the disk: the sprite step is the unit tests'.
    bool zero = true;
    for (std::size_t i = 0x30; i < 0x38; ++i) zero = zero && image[i] == 0;
    if (zero) image[0x33] = 1;
    try {
        PrepareShapeCode(image, size, "fuzz");
    } catch (const FatalErrorRaised&) {
        emmFree(handle);
        return 0;
    }
    // Each level at its lower end, its middle and its far limit.
    std::int32_t lower = headerWord(image, SHAPE_NEAR);
    for (int level = 1; level <= SHAPE_LEVELS; ++level) {
        const std::int32_t far = headerWord(image, SHAPE_FAR + 2 * level);
        for (std::int32_t distance : {lower, (lower + far) / 2, far}) drawAt(handle, distance, info);
        if (far == SHAPE_LAST_FAR) break;
        lower = far + 1;
    }
    emmFree(handle);
    return 0;
}
