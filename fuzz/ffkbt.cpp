// Fuzzes the force-effect project reader on untrusted "ffkbt.ifr" files: the
// project is served from memory as the file the joystick's set-up reads, and
// a force-feedback joystick of the fake device backend takes its effects. A
// bad line is skipped and never fatal; the effects made are the named ones
// the project holds, at most the eight the game asks for, each with
// parameters inside their kind's ranges.
#include <cstdint>
#include <cstdlib>

#include "core/fatal.h"
#include "fuzz/support/memfiles.h"
#include "input/forcefeed.h"
#include "input/joystick.h"
#include "platform/joystick_fake.h"
#include "tests/support/fatal_throw.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FatalError = ThrowingFatalError;
    memfiles::install({{FF_PROJECT_FILE, data, size}});
    plat::fakejoy::install();
    plat::fakejoy::add("Stick", true, true, true, true);
    ResetJoystickState();
    try {
        if (!IsDirectInputJoystickPresent()) std::abort();
        DIPollJoystick();  // acquires: autocentre off, effects made again
        SetFFStiffness(37.5);
        SetFFCannon(1);
        DIPollJoystick();
    } catch (const FatalErrorRaised&) {
        std::abort();  // nothing in a project file may be fatal
    }
    const auto& effects = plat::fakejoy::devices()[0].effects;
    int alive = 0;
    for (const auto& effect : effects) {
        if (!effect.alive) continue;
        ++alive;
        const std::int32_t* p = effect.params.parameters;
        switch (effect.params.kind) {
        case plat::EffectKind::Spring:
            if (p[0] < 0 || p[0] > 10000 || p[1] < 0 || p[1] > 10000) std::abort();
            break;
        case plat::EffectKind::Constant:
            if (p[0] < -10000 || p[0] > 10000 || p[1] < 0 || p[1] > 60000) std::abort();
            break;
        case plat::EffectKind::Periodic:
            if (p[0] < 0 || p[0] > 10000 || p[1] < 1 || p[2] < 0) std::abort();
            break;
        case plat::EffectKind::Ramp:
            if (p[2] < 0 || p[2] > 60000) std::abort();
            break;
        }
    }
    if (alive > FF_EFFECTS) std::abort();
    ResetJoystickState();
    plat::fakejoy::uninstall();
    return 0;
}
