// One frame's smoke update with full pools (4000 particles from 200
// emitters), measured in pool bytes per second against a memcpy of the same
// bytes, and one parachute update of all 58 records.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "avionics/views.h"
#include "bench/nolevel.h"
#include "core/gametime.h"
#include "sim/parachute.h"
#include "sim/smoke.h"

namespace {

// Counts the slots whose free flag is clear by scanning the whole pool, so each call costs
// MaxParticles checks; fillPools calls it once per update until the pool is full.
int liveParticles() {
    int n = 0;
    for (int i = 0; i < MaxParticles; ++i) n += !Particles[i].free;
    return n;
}

// Sizes the whole particle and smoker arrays at their current capacities, however many slots are
// in use; it equals the byte count of BM_MemcpyPoolBytes only while MaxParticles is 4000 and
// MaxSmokers 200.
std::size_t poolBytes() {
    return static_cast<std::size_t>(MaxParticles) * sizeof(Particle) + static_cast<std::size_t>(MaxSmokers) * sizeof(Smoker);
}

// 4000 particles and 200 emitters, every one in use and in view.
void fillPools() {
    nolevel::InstallHooks();
    // The definition file is written under a temporary directory, and the working directory is
    // moved there before ReadSmoke, which is given only the bare name "smoke".
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "q71-bench-smoke";
    std::filesystem::create_directories(dir / "q71data");
    std::ofstream(dir / "q71data" / "smoke.dat", std::ios::binary)
        << "MAXDEFS 2\nMAXPARTICLES 4000\nMAXSMOKERS 200\nMAXSMOKEOBJECTS 200\n"
           "DEFSMOKE BUSY\nVEL 0 -2 0\nSPUTTER 2 1 2\nLIFE 1000\nLIFERAND 1\nRATE 0.02\nBETWEENS 2\n"
           "VIS 100000\nUNTIL 500 a b\nUNTIL 0 c\nENDSMOKE\n";
    std::filesystem::current_path(dir);
    ReadSmoke("smoke");
    InitParticles();
    CameraEye = {0, 0, 0};
    // Places the 200 emitters on a 20 by 10 grid, 1000 units apart at height -5000; emitter 37,
    // for example, sits at x 17000, z 1000.
    for (int n = 0; n < 200; ++n) StartSmoker(-1, (n % 20) * 1000, -5000, (n / 20) * 1000, 0, 0);
    // With one tick per frame, the loop below keeps updating until every particle slot is live, so
    // timing starts from full pools.
    FrameTicks = 1;
    while (liveParticles() < MaxParticles) UpdateSmoke();
}

void BM_UpdateSmokeFullPools(benchmark::State& state) {
    fillPools();
    for (auto _ : state) {
        UpdateSmoke();
        benchmark::ClobberMemory();
    }
    // Read after the timed loop, this counter shows whether the pools were still full when
    // measuring ended.
    state.counters["particles"] = liveParticles();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(poolBytes()));
    FreeSmoke();
}
BENCHMARK(BM_UpdateSmokeFullPools);

// The yardstick: copying the same number of bytes.
void BM_MemcpyPoolBytes(benchmark::State& state) {
    // Uses the fixed sizes 4000 and 200 instead of MaxParticles and MaxSmokers, so it needs no
    // smoke file to have been read.
    const std::size_t bytes = 4000 * sizeof(Particle) + 200 * sizeof(Smoker);
    std::vector<char> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_MemcpyPoolBytes);

void BM_DrawParticlesFullPools(benchmark::State& state) {
    fillPools();
    for (auto _ : state) {
        DrawParticles();
        benchmark::DoNotOptimize(ParticleShapesDrawn);
    }
    state.counters["shapes"] = ParticleShapesDrawn;
    FreeSmoke();
}
BENCHMARK(BM_DrawParticlesFullPools);

void BM_UpdateParachutes58(benchmark::State& state) {
    nolevel::InstallHooks();
    InitParachutes();
    for (int n = 0; n < CREW_PARACHUTES; ++n) AddParachute(static_cast<ObjectId>(n), n * 100, -1000000000, 0, 30000, 7);
    // Keeps adding player parachutes until the call returns a negative value, which fills the
    // records left over after the crew ones.
    while (AddPlayerParachute(99) >= 0) {
    }
    FrameTicks = 1;
    for (auto _ : state) {
        UpdateParachutes();
        benchmark::ClobberMemory();
    }
    state.counters["records"] = PARACHUTES;
}
BENCHMARK(BM_UpdateParachutes58);

}  // namespace
