// The hardware polygon pool and what draws around it: AddPoolPolygon and
// LightPoolVertices of a 300-polygon object whose quads share their corners
// (a 15 x 20 grid), ShadowPolygon of one receiver against 16 casters, a
// DrawSphere of radius 100 into an 8-bit target, one ssUpdateDebris step of
// 10 live records, and a DrawArc circle of radius 100.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/fixmath.h"
#include "core/memory.h"
#include "hwacl/hwacl.h"
#include "hwacl/lighting.h"
#include "hwacl/tables.h"
#include "render/arc.h"
#include "render/drawlist.h"
#include "render/logbase.h"
#include "render/polypool.h"
#include "render/shadows.h"
#include "render/shaperend.h"
#include "render/sphere.h"
#include "render/sseffects.h"
#include "render/viewclip.h"
#include "sim/mainloop.h"
#include "tests/support/swscreen.h"

namespace {

// 1 << 16, the factor that moves the grid's whole-number coordinates into the vertex fields.
constexpr std::int32_t ONE = 0x10000;

// Runs its set-up once per process; every benchmark in this file that calls it shares the same
// pool, matrices and lighting.
void startEngine() {
    static bool started = false;
    if (started) return;
    started = true;
    emmInit();
    allocInit();
    ShapeRendererInit();
    InitPolyManager();
    const std::int32_t identity[9] = {1 << 24, 0, 0, 0, 1 << 24, 0, 0, 0, 1 << 24};
    std::memcpy(ShapeViewMatrix, identity, sizeof identity);
    std::memcpy(ShapeObjectMatrix, identity, sizeof identity);
    // Every moon-lighting slot gets the same values, so the time slot chosen next cannot change
    // which light is used.
    for (LightSlot& slot : MoonLighting) slot = LightSlot{1, 0, 16384, 28377, 0.5, 0.5};
    UpdateTimeSlot();
    SetLightShadingOn();
    UpdateLightShading();
}

// A 16 x 21 grid of vertices on a gentle bowl: 15 x 20 quads sharing corners.
void buildGrid() {
    // Vertex (i, j) is stored at j * 16 + i, giving 336 vertices. The bowl's depth runs from 40 *
    // ONE at the centre (i 8, j 10) to (40 + (64 + 100) / 8) * ONE = 60 * ONE at corner (0, 0).
    for (int j = 0; j <= 20; ++j)
        for (int i = 0; i <= 15; ++i) {
            ShapeVertex& v = ShapeVertices[j * 16 + i];
            v = ShapeVertex{};
            v.x = (i - 8) * ONE;
            v.y = (j - 10) * ONE;
            v.z = (40 + ((i - 8) * (i - 8) + (j - 10) * (j - 10)) / 8) * ONE;
        }
}

void addGrid() {
    for (int j = 0; j < 20; ++j)
        for (int i = 0; i < 15; ++i) {
            // a is the quad's corner at (i, j). Its corners a, a + 1, a + 17 and a + 16 go round
            // the quad in order, and each corner index is multiplied by 48. For the first quad
            // that gives 0, 48, 816 and 768. The largest value, 335 * 48 = 16080, still fits in 16
            // bits.
            const int a = j * 16 + i;
            const std::uint16_t quad[4] = {static_cast<std::uint16_t>(a * 48), static_cast<std::uint16_t>((a + 1) * 48),
                                           static_cast<std::uint16_t>((a + 17) * 48),
                                           static_cast<std::uint16_t>((a + 16) * 48)};
            AddPoolPolygon(4, quad, 2);
        }
}

void BM_PoolObject300(benchmark::State& state) {
    startEngine();
    buildGrid();
    // Each iteration empties the object and rebuilds all 300 quads before lighting them, so the
    // build and the lighting are both in the timing.
    for (auto _ : state) {
        StartPolyObject();
        addGrid();
        LightPoolVertices();
        benchmark::DoNotOptimize(GetFirstPoolPolygon()->variants[0]->vertex->intensity);
    }
    state.SetItemsProcessed(state.iterations() * 300);
}
BENCHMARK(BM_PoolObject300);

void noShadow(PoolPolygon&) {}

void BM_ShadowPolygon16Casters(benchmark::State& state) {
    startEngine();
    buildGrid();
    for (auto _ : state) {
        // The pool is rebuilt outside the timing, so only ShadowPolygon is measured.
        state.PauseTiming();
        StartPolyObject();
        addGrid();
        PoolPolygon* first = GetFirstPoolPolygon();
        // The 16 casters are polygons 0, 18, …, 270, all inside the 300 just added. The receiver,
        // 150, is not a multiple of 18, so it is never one of them.
        for (int c = 0; c < 16; ++c) AddShadowCaster(first[c * 18]);
        PoolPolygon& receiver = first[150];
        state.ResumeTiming();
        ShadowPolygon(receiver, noShadow);
    }
}
BENCHMARK(BM_ShadowPolygon16Casters);

void BM_DrawSphere100(benchmark::State& state) {
    startEngine();
    std::vector<std::uint8_t> pixels(320 * 240, 0);
    std::vector<std::uint8_t> page(256 * 256);
    // Each texel is i * 7 truncated to 8 bits, which gives a varied texture.
    for (std::size_t i = 0; i < page.size(); ++i) page[i] = static_cast<std::uint8_t>(i * 7);
    SoftwareScreen screen(pixels.data(), 320, 240);
    SetClipWindow(0, 319, 0, 239);
    ShapeTextureBase = page.data();
    ShapeTextureBytes = static_cast<std::uint32_t>(page.size());
    ShapeTexCoords[0][0] = ShapeTexCoords[0][1] = 0;
    ShapeTexCoords[1][0] = ShapeTexCoords[1][1] = static_cast<std::int16_t>(127 << 7);
    ShapeVertex v{};
    v.screenX = 160 << 16;
    v.screenY = 120 << 16;
    for (auto _ : state) {
        // A radius of 100 around (160, 120) reaches rows 20 to 220, inside the 0–239 clip window.
        DrawSphere(v, 100, 0);
        benchmark::DoNotOptimize(pixels[120 * 320 + 160]);
    }
    // These globals point into the local vector, so they are cleared before that vector is
    // destroyed.
    ShapeTextureBase = nullptr;
    ShapeTextureBytes = 0;
}
BENCHMARK(BM_DrawSphere100);

void BM_UpdateDebris10(benchmark::State& state) {
    ssResetEffects();
    // All records are chained into one live list in index order, ending in -1, with the head set
    // to 0 below.
    for (int i = 0; i < SS_DEBRIS_RECORDS; ++i) {
        DebrisRecord& d = DebrisPool[i];
        d.handle = 1;
        d.part = static_cast<std::int16_t>(i);
        d.life = 10;
        d.velocity[0] = 1000 + i;
        d.rate[1] = 5000;
        d.acceleration[1] = 30;
        d.next = static_cast<std::int16_t>(i + 1 < SS_DEBRIS_RECORDS ? i + 1 : -1);
    }
    DebrisLiveHead = 0;
    DebrisDrag = -0.01f;
    SlowTickFlag = 1;
    for (auto _ : state) {
        ssUpdateDebris();
        // Keep the records alive and the accumulator below a second.
        DebrisAccumulator = 0.0f;
        benchmark::DoNotOptimize(DebrisPool[9].position[0]);
    }
    // The flag is put back so that it does not affect later benchmarks.
    SlowTickFlag = 0;
}
BENCHMARK(BM_UpdateDebris10);

void BM_ArcCircle100(benchmark::State& state) {
    startEngine();
    std::vector<std::uint8_t> pixels(320 * 240, 0);
    SoftwareScreen screen(pixels.data(), 320, 240);
    SetClipWindow(0, 319, 0, 239);
    for (auto _ : state) {
        DrawArc(15, 160, 120, 0, 0xFFFF, 100);
        // pixels[20 * 320 + 160] is the circle's top point, 100 rows above the centre.
        benchmark::DoNotOptimize(pixels[20 * 320 + 160]);
    }
}
BENCHMARK(BM_ArcCircle100);

}  // namespace
