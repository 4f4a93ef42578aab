// One controls pass of a flying player: arrow and throttle keys held, a key
// dispatched through the banks, the stick of the fake joystick polled and
// shaped, the joystick buttons and the flight-model hand-over.
#include <benchmark/benchmark.h>

#include <cstring>

#include "core/gametime.h"
#include "core/memory.h"
#include "render/ss.h"
#include "input/controls.h"
#include "input/joystick.h"
#include "input/keyboard.h"
#include "input/keycmd.h"
#include "missions/gameopts.h"
#include "platform/joystick_fake.h"
#include "sim/gamestate.h"
#include "sim/wpalien.h"

namespace {
std::int16_t noShape(const char*) { return 0; }
void noShapeCall(std::int16_t) {}
void noSequence(std::int16_t, int) {}
const SuperShapeCallRedirect noShapes = {noShape, noShapeCall, noShapeCall, noSequence};
}  // namespace

static void BM_ControlsPass(benchmark::State& state) {
    emmInit();
    SsCallRedirect = &noShapes;
    AllocPlaneTable();
    AllocPlanes();
    ResetPlanes();
    CreatePlane(0, 5, 0, 0, 0, 0, 0);
    PlayerPlaneId = 0;
    PlayerState.controlMode = CONTROL_MODE_FLYING;
    GameOptions[OPTION_CONTROL] = 1;
    FrameTicks = 1;
    plat::fakejoy::install();
    auto& stick = plat::fakejoy::add("Stick", true, true, true);
    ResetJoystickState();
    IsDirectInputJoystickPresent();
    DIPollJoystick();
    ResetPlayerControls();
    GameKeyState[117].store(1);  // left arrow
    GameKeyState[78].store(1);   // keypad plus
    std::int32_t x = 0;
    for (auto _ : state) {
        stick.state.axes[0] = x = (x + 997) & 0xFFFF;
        PendingKey.store(33);  // F: a display button press
        UpdatePlayerControls();
        benchmark::DoNotOptimize(StickX);
    }
    ResetJoystickState();
    plat::fakejoy::uninstall();
    PlayerPlaneId = -1;
    FreePlanes();
}
BENCHMARK(BM_ControlsPass);
