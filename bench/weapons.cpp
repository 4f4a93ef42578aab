// The weapons in flight store: a launch (CreateWeapon, single play) and a
// deletion at 1 to 997 live weapons, the recycling launch into a full store,
// FindNetWeapon over a full store, the launch range estimate and one player
// release pass. Shape calls go to a do-nothing redirect.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/quietworld.h"
#include "cockpit/hudvars.h"
#include "core/gametime.h"
#include "input/controls_pending.h"
#include "render/ss.h"
#include "sim/gamestate.h"
#include "sim/release.h"
#include "sim/weapons.h"
#include "sim/weapontypes.h"
#include "sim/wpalien.h"

namespace {

constexpr std::uint8_t BOMB = 36;

void prepare() {
    SsCallRedirect = &quietworld::quietShapes;
    for (std::int16_t& instance : WeaponTypeTable[BOMB].instances) instance = 1;
    PlayerPlaneId = -1;
    NetGameActive = 0;
    InitWeaponLists();
}

Weapon* launch() { return CreateWeapon(1000, -2000, 3000, 0, 0x4000, 0, 400, BOMB, -1, -1, 0); }

// A launch and the deletion of the newest weapon with `live` weapons in the store.
void BM_LaunchAndDelete(benchmark::State& state) {
    prepare();
    for (int i = 0; i < state.range(0); ++i) launch();
    for (auto _ : state) {
        DeleteWeapon(launch());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LaunchAndDelete)->RangeMultiplier(4)->Range(1, 996)->Arg(996)->Complexity();

// With 997 live every launch first recycles the oldest weapon.
void BM_LaunchIntoAFullStore(benchmark::State& state) {
    prepare();
    for (int i = 0; i < 997; ++i) launch();
    for (auto _ : state) benchmark::DoNotOptimize(launch());
}
BENCHMARK(BM_LaunchIntoAFullStore);

void BM_FindNetWeaponFullStore(benchmark::State& state) {
    prepare();
    for (int i = 0; i < 997; ++i) launch()->owner = 3;
    const ObjectId oldest = OldestLiveWeapon()->id;
    for (auto _ : state) benchmark::DoNotOptimize(FindNetWeapon(3, oldest));
}
BENCHMARK(BM_FindNetWeaponFullStore);

void BM_CalcLaunchRange(benchmark::State& state) {
    AllocPlaneTable();
    AllocPlanes();
    ResetPlanes();
    Plane* shooter = GetPlaneSlot(1);
    Plane* target = GetPlaneSlot(2);
    *shooter = Plane{};
    *target = Plane{};
    shooter->id = 1;
    target->id = 2;
    shooter->airTarget = 2;
    shooter->fmPosition = Vector3{0.0, 0.0, -3000.0};
    shooter->fmSpeed = 250.0f;
    target->fmPosition = Vector3{15000.0, 4000.0, -5000.0};
    target->fmSpeed = 220.0f;
    target->fmHeading = 2.0f;
    for (auto _ : state) benchmark::DoNotOptimize(CalcLaunchRange(shooter, WEAPON_TYPE_AIM120C));
    FreePlanes();
}
BENCHMARK(BM_CalcLaunchRange);

// One release pass of the player holding the trigger on the gun.
void BM_UpdatePlayerWeaponRelease(benchmark::State& state) {
    prepare();
    for (std::int16_t& instance : WeaponTypeTable[WEAPON_TYPE_CANNON].instances) instance = 1;
    AllocPlaneTable();
    AllocPlanes();
    ResetPlanes();
    Plane* player = GetPlaneSlot(1);
    *player = Plane{};
    player->id = 1;
    player->shape = -1;
    player->selectedStation = 19;
    player->stations[19] = WeaponStation{WEAPON_TYPE_CANNON, 30000};
    PlayerPlaneId = 1;
    PlayerState.controlMode = CONTROL_MODE_FLYING;
    FrameTicks = 2;
    hudmode = 3;
    for (auto _ : state) {
        if (player->stations[19].count < 10) player->stations[19].count = 30000;
        PlayerControlState.flags2 |= CONTROL2_RELEASE;
        UpdatePlayerWeaponRelease();
        DeleteWeapon(FirstLiveWeapon());
    }
    PlayerPlaneId = -1;
    FreePlanes();
}
BENCHMARK(BM_UpdatePlayerWeaponRelease);

}  // namespace
