// The per-vertex and per-object integer maths: transforming points by the
// current 1.15 matrix (32-bit and 64-bit forms), building that matrix from
// three angles, and the integer distance approximations and roots.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/fixmath.h"
#include "core/memory.h"

namespace {

constexpr int POINTS = 1024;

// A fixed spread of points, seeded so every run transforms the same data.
std::vector<IntVector> makePoints() {
    std::vector<IntVector> points(POINTS);
    // Reseeding before the fills gives every benchmark the same 1024 points, and each int16_t cast
    // keeps the low 16 bits of NextRandom's result, so coordinates can take any signed 16-bit
    // value.
    SetRandomSeed(0x1234567u);
    for (IntVector& p : points) {
        p.x = static_cast<std::int16_t>(NextRandom());
        p.y = static_cast<std::int16_t>(NextRandom());
        p.z = static_cast<std::int16_t>(NextRandom());
    }
    return points;
}

void BM_TransformByCurrentMatrix(benchmark::State& state) {
    // The matrix is set once, after the sine tables are built and before timing starts, so the
    // timed loop only applies it.
    BuildSineTables();
    SetCurrentMatrix(1, 0x1234, 0x4567, 0x89AB);
    const std::vector<IntVector> points = makePoints();
    IntVector out;
    for (auto _ : state) {
        for (const IntVector& p : points) {
            TransformByCurrentMatrix(out, p.x, p.y, p.z);
            benchmark::DoNotOptimize(out);
        }
    }
    state.SetItemsProcessed(state.iterations() * POINTS);
}
BENCHMARK(BM_TransformByCurrentMatrix);

void BM_TransformByCurrentMatrix64(benchmark::State& state) {
    BuildSineTables();
    SetCurrentMatrix(1, 0x1234, 0x4567, 0x89AB);
    const std::vector<IntVector> points = makePoints();
    IntVector out;
    for (auto _ : state) {
        for (const IntVector& p : points) {
            // The 64-bit form gets coordinates shifted left by 8, so -32768 becomes -8388608, a
            // range beyond 16 bits.
            TransformByCurrentMatrix64(out, p.x << 8, p.y << 8, p.z << 8);
            benchmark::DoNotOptimize(out);
        }
    }
    state.SetItemsProcessed(state.iterations() * POINTS);
}
BENCHMARK(BM_TransformByCurrentMatrix64);

void BM_SetCurrentMatrix(benchmark::State& state) {
    BuildSineTables();
    // The second and third angles are 3 and 5 times the first, so 0x1234 gives 0x369C and 0x5B04.
    Angle a = 0x1234;
    for (auto _ : state) {
        SetCurrentMatrix(1, a, static_cast<Angle>(a * 3), static_cast<Angle>(a * 5));
        // CurrentMatrix is a global, and passing it here keeps the compiler from dropping the
        // write.
        benchmark::DoNotOptimize(CurrentMatrix);
        // Adding 0x101 each pass gives each call a new set of angles.
        a = static_cast<Angle>(a + 0x101);
    }
}
BENCHMARK(BM_SetCurrentMatrix);

void BM_ApproxDistance3D(benchmark::State& state) {
    const std::vector<IntVector> points = makePoints();
    for (auto _ : state) {
        std::int32_t sum = 0;
        // Scaling by 256 matches the magnitudes of the 64-bit transform's inputs, so 100 becomes
        // 25600.
        for (const IntVector& p : points) sum += ApproxDistance3D(p.x * 256, p.y * 256, p.z * 256);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * POINTS);
}
BENCHMARK(BM_ApproxDistance3D);

void BM_ApproxDistance2D(benchmark::State& state) {
    const std::vector<IntVector> points = makePoints();
    for (auto _ : state) {
        std::int32_t sum = 0;
        // Only x and z are passed, so y plays no part here.
        for (const IntVector& p : points) sum += ApproxDistance2D(p.x * 256, p.z * 256);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * POINTS);
}
BENCHMARK(BM_ApproxDistance2D);

void BM_IntLength3D(benchmark::State& state) {
    const std::vector<IntVector> points = makePoints();
    for (auto _ : state) {
        std::uint32_t sum = 0;
        // IntLength3D gets the raw 16-bit coordinates, unscaled, and the sum is unsigned.
        for (const IntVector& p : points) sum += IntLength3D(p.x, p.y, p.z);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * POINTS);
}
BENCHMARK(BM_IntLength3D);

}  // namespace
