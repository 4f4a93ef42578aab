// The war block: encoding and decoding the 89,480 bytes against a plain copy
// of as many bytes, the war step in a frame without an hour change, and the
// hourly tick at an hour change (the services it calls are the campaign's
// stand-ins, so this measures the war state's own work).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "campaign/warsave.h"
#include "campaign/warstate.h"
#include "sim/gamestate.h"
#include "sim/sides.h"

namespace {

std::vector<std::uint8_t> randomBlock() {
    std::vector<std::uint8_t> bytes(WAR_STATE_SIZE);
    std::mt19937 random(0x5EED);
    for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
    return bytes;
}

// Two warring sides with short scripts; the war never ends within the run.
void setUpWar() {
    ClearWarState();
    ResetWarState();
    SideCount = 3;
    SideProtagonist[0] = 0;
    SideProtagonist[1] = 3;
    SideProtagonist[2] = 6;
    SideRelation[0][1] = SideRelation[1][0] = RELATION_ENEMY;
    PlayerSide = 0;
    for (int side = 0; side < 2; ++side)
        for (int entry = 0; entry < 3; ++entry) {
            TcomAttack& a = CampaignWar.protagonists[side].attacks[entry];
            a.targetClass = static_cast<std::int16_t>(entry + side);
            a.threshold = 101;
            a.duration = 5;
        }
    CampaignWar.endHour = 0x7FFFFFFF;
    CampaignWar.rank = 3;
    CampaignWar.ratingScore = 1 << 30;
    GameMode = GAME_MODE_CAMPAIGN;
    GameClock = GameTime{0, 10, 20, 0, 0};
    CampaignWar.lastTickHour = 10;
    CampaignWar.lastQuarter = 1;
    FrameTicks = 1;
    std::strcpy(CampaignName, "bench");
}

void BM_CopyBlock(benchmark::State& state) {
    const std::vector<std::uint8_t> source = randomBlock();
    std::vector<std::uint8_t> out(WAR_STATE_SIZE);
    for (auto _ : state) {
        std::memcpy(out.data(), source.data(), WAR_STATE_SIZE);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * WAR_STATE_SIZE);
}
BENCHMARK(BM_CopyBlock);

void BM_EncodeWarState(benchmark::State& state) {
    const std::vector<std::uint8_t> source = randomBlock();
    DecodeWarState(source.data(), source.size(), CampaignWar);
    std::vector<std::uint8_t> out(WAR_STATE_SIZE);
    for (auto _ : state) {
        EncodeWarState(CampaignWar, out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * WAR_STATE_SIZE);
}
BENCHMARK(BM_EncodeWarState);

void BM_DecodeWarState(benchmark::State& state) {
    const std::vector<std::uint8_t> source = randomBlock();
    for (auto _ : state) {
        benchmark::DoNotOptimize(DecodeWarState(source.data(), source.size(), CampaignWar));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * WAR_STATE_SIZE);
}
BENCHMARK(BM_DecodeWarState);

void BM_CampaignFrameStep(benchmark::State& state) {
    setUpWar();
    for (auto _ : state) {
        CampaignFrameStep();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CampaignFrameStep);

void BM_WarHourlyTick(benchmark::State& state) {
    setUpWar();
    std::int16_t hour = 10;
    for (auto _ : state) {
        hour = static_cast<std::int16_t>((hour + 1) % 24);
        GameClock.hour = hour;
        WarHourlyTick();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_WarHourlyTick);

}  // namespace
