// The player flight model's frame hand-over (the controls, the model's
// sub-steps, the copy back into the plane) against a 20 ms frame: 1/30 s
// airborne (1 sub-step), 1/30 s on the runway (2), 0.2 s on the runway (4)
// and 0.4 s on the runway (8); and the pull-up warning's look-ahead (CheckGroundProximity) over
// flat ground at 150 m.
#include <benchmark/benchmark.h>

#include "core/gametime.h"
#include "flight/fmhandover.h"
#include "flight/fmodel.h"
#include "flight/lookahead.h"
#include "flight/planetype.h"
#include "input/controls.h"
#include "sim/gamestate.h"
#include "sim/terrain.h"
#include "sim/wpalien.h"

namespace {

constexpr ObjectId PLAYER = 7;
Plane PlayerPlane;
Plane* Table[MAX_PLANES] = {};

double flatGround(const Vector3&) { return 0.0; }

// The plane made the player's: airborne at 3,000 m and 220 m/s, or at rest
// on its gear with the parking brake.
void setUp(bool onGround) {
    GroundHeightAtHook = flatGround;
    PlayerPlane = Plane{};
    PlayerPlane.id = PLAYER;
    PlayerPlane.shape = -1;
    PlayerPlane.flight = -1;
    PlayerPlane.type = PLAYER_PLANE_TYPE;
    PlayerPlane.typeRow = &PlaneTypeTable[PLAYER_PLANE_TYPE];
    PlayerPlane.fuel = 0.5f * PlaneTypeTable[PLAYER_PLANE_TYPE].internalFuel;
    PlayerPlane.status = onGround ? PLANE_GEAR_WANTED : 0;
    PlayerPlane.onGround = onGround ? 1 : 0;
    PlayerPlane.fmPosition = {0.0, 0.0, onGround ? -1.32 : -3000.0};
    PlayerPlane.fmBodyVelocity = {onGround ? 0.0 : 220.0, 0.0, 0.0};
    Table[PLAYER] = &PlayerPlane;
    allyplanes = Table;
    PlayerPlaneId = PLAYER;
    PlayerState = PlayerStateRecord{};
    PlayerState.controlMode = CONTROL_MODE_FLYING;
    PlayerControlState = PlayerControlStateRecord{};
    if (onGround) PlayerControlState.flags |= CONTROL_WHEEL_BRAKES;
    ResetPlayerFlightModel();
}

void frame(double seconds) {
    FrameSeconds = seconds;
    FrameTicks = static_cast<std::int16_t>(seconds / 0.02 + 0.5);
    SetFlightModelInputs();
    RunPlayerFlightModel();
    CopyFlightModelToPlane();
}

void runFrames(benchmark::State& state, bool onGround, double seconds) {
    setUp(onGround);
    for (int i = 0; i < 30; ++i) frame(seconds);  // settled
    const FlightModelState start = PlayerFlightModel;
    int n = 0;
    for (auto _ : state) {
        frame(seconds);
        benchmark::DoNotOptimize(PlayerPlane.pos);
        if (++n == 100) {
            PlayerFlightModel = start;
            n = 0;
        }
    }
}

void BM_HandOverAirborne30fps(benchmark::State& state) { runFrames(state, false, 1.0 / 30.0); }
BENCHMARK(BM_HandOverAirborne30fps);

void BM_HandOverRunway30fps(benchmark::State& state) { runFrames(state, true, 1.0 / 30.0); }
BENCHMARK(BM_HandOverRunway30fps);

void BM_HandOverRunway200ms(benchmark::State& state) { runFrames(state, true, 0.2); }
BENCHMARK(BM_HandOverRunway200ms);

// The longest frame the clock gives (0.4 s): 8 sub-steps near the ground.
void BM_HandOverRunway400ms(benchmark::State& state) { runFrames(state, true, 0.4); }
BENCHMARK(BM_HandOverRunway400ms);

void BM_CheckGroundProximity(benchmark::State& state) {
    setUp(false);
    PlayerPlane.fmPosition = {0.0, 0.0, -150.0};
    PlayerPlane.fmWorldVelocity = {200.0, 0.0, 10.0};
    PlayerPlane.fmSpeed = 200.0f;
    PlayerPlane.headingRate = 0.05f;
    for (auto _ : state) benchmark::DoNotOptimize(CheckGroundProximity(&PlayerPlane, -60.96));
}
BENCHMARK(BM_CheckGroundProximity);

}  // namespace
