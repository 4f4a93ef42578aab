// Fuzzes the smoke file reader on untrusted "q71data\smoke.dat" files served
// from memory, then runs what was read: one fixed emitter per definition
// read, ten frames of updates and draws. Every file fault is fatal; nothing
// may read or write outside the pools, overflow or loop without end.
#include <cstddef>
#include <cstdint>

#include "avionics/views.h"
#include "core/crand.h"
#include "core/fatal.h"
#include "core/gametime.h"
#include "fuzz/support/fuzzinput.h"
#include "fuzz/support/memfiles.h"
#include "render/ss.h"
#include "sim/smoke.h"

namespace {
std::int16_t shapeLoad(const char*) { return 1; }
void shapeNone(std::int16_t) {}
void shapeRun(std::int16_t, int) {}
const SuperShapeCallRedirect noShapes{shapeLoad, shapeNone, shapeNone, shapeRun};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FatalError = ThrowingFatalError;
    SsCallRedirect = &noShapes;
    memfiles::install({{"q71data\\smoke.dat", data, size}});
    crtSrand(1);
    CameraEye = {0, 0, 0};
    try {
        ReadSmoke("smoke");
        InitParticles();
        for (int def = 0; def < SmokeDefCount; ++def) StartSmoker(-1, 100 * def, -50, 0, def, def % 3 == 0 ? 0 : 40);
        for (int frame = 0; frame < 10; ++frame) {
            FrameTicks = static_cast<std::int16_t>(1 + frame % 5);
            UpdateSmoke();
            DrawParticles();
        }
    } catch (const FatalErrorRaised&) {
    }
    FreeSmoke();
    return 0;
}
