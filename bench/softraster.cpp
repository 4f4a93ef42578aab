// The software 3D card's fill rate at 800 x 600: a full-screen flat and a
// Gouraud polygon against a copy of the 960,000-byte frame, and a bilinear,
// perspective-correct palette-texture fill (pixels per second); the swap's
// hand-over of the frame and the presenter's conversion of it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/exclusive.h"
#include "platform/glidelib.h"
#include "platform/softraster.h"

namespace {

constexpr int WIDTH = 800, HEIGHT = 600;
constexpr std::size_t FRAME_BYTES = static_cast<std::size_t>(WIDTH) * HEIGHT * 2;

plat::GlideVertex corner(float x, float y, float r, float g, float b, float oow = 1, float s = 0, float t = 0) {
    plat::GlideVertex v;
    v.x = x;
    v.y = y;
    v.r = r;
    v.g = g;
    v.b = b;
    v.a = 255;
    v.oow = oow;
    v.sow0 = s * oow;
    v.tow0 = t * oow;
    return v;
}

struct Screen {
    std::vector<std::uint16_t> pixels = std::vector<std::uint16_t>(static_cast<std::size_t>(WIDTH) * HEIGHT);
    plat::SoftRasterTarget target;
    Screen() {
        target.pixels = pixels.data();
        target.width = WIDTH;
        target.height = HEIGHT;
        target.clipMaxX = WIDTH;
        target.clipMaxY = HEIGHT;
    }
};

void BM_FrameMemcpy(benchmark::State& state) {
    std::vector<std::uint8_t> from(FRAME_BYTES, 7), to(FRAME_BYTES);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), FRAME_BYTES);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(FRAME_BYTES));
}
BENCHMARK(BM_FrameMemcpy);

// The back end's fog table (clear up to entry 51) with the polygon nearer than the fog.
void gameFog(plat::SoftRasterState* s) {
    s->fogMode = 2;
    const std::uint8_t ramp[] = {63, 125, 188, 251};
    for (int i = 51; i < 55; ++i) s->fogTable[i] = ramp[i - 51];
    for (int i = 55; i < 62; ++i) s->fogTable[i] = 255;
}

void BM_FlatFill(benchmark::State& state) {
    Screen screen;
    plat::SoftRasterState s;
    s.colour = {1, 0, 1, 2, false};
    s.constantColour = 0xFF406080u;
    gameFog(&s);
    const float oow = 1.0f / 100.0f;
    const plat::GlideVertex quad[4] = {corner(-0.5f, -0.5f, 0, 0, 0, oow), corner(WIDTH, -0.5f, 0, 0, 0, oow),
                                       corner(WIDTH, HEIGHT, 0, 0, 0, oow), corner(-0.5f, HEIGHT, 0, 0, 0, oow)};
    for (auto _ : state) {
        plat::softRasterPolygon(screen.target, s, 4, quad, true);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(FRAME_BYTES));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * WIDTH * HEIGHT);
}
BENCHMARK(BM_FlatFill);

void BM_GouraudFill(benchmark::State& state) {
    Screen screen;
    plat::SoftRasterState s;
    s.colour = {1, 0, 0, 2, false};
    gameFog(&s);
    const float oow = 1.0f / 100.0f;
    const plat::GlideVertex quad[4] = {corner(-0.5f, -0.5f, 250, 10, 10, oow), corner(WIDTH, -0.5f, 10, 250, 10, oow),
                                       corner(WIDTH, HEIGHT, 10, 10, 250, oow), corner(-0.5f, HEIGHT, 250, 250, 10, oow)};
    for (auto _ : state) {
        plat::softRasterPolygon(screen.target, s, 4, quad, false);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(FRAME_BYTES));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * WIDTH * HEIGHT);
}
BENCHMARK(BM_GouraudFill);

// A 256 x 256 palette texture, bilinear, wrapped, receding from w = 1 to w = 4
// across the screen, repeated twice over, with the fog table on and per pixel
// (argument 1) or off (argument 0).
void BM_BilinearPerspectiveFill(benchmark::State& state) {
    Screen screen;
    std::vector<std::uint8_t> texels(256 * 256);
    for (std::size_t i = 0; i < texels.size(); ++i) texels[i] = static_cast<std::uint8_t>((i * 7) ^ (i >> 8));
    std::uint32_t palette[256];
    for (std::uint32_t i = 0; i < 256; ++i) palette[i] = 0xFF000000u | i << 16 | (255 - i) << 8 | (i * 3 & 255);
    plat::SoftRasterState s;
    s.colour = {3, 8, 1, 1, false};
    s.texels = texels.data();
    s.texFormat = 5;
    s.texWidth = s.texHeight = 256;
    s.palette = palette;
    s.filterMin = s.filterMag = 1;
    if (state.range(0) != 0) {
        gameFog(&s);
        for (int i = 0; i < 64; ++i) s.fogTable[i] = static_cast<std::uint8_t>(i * 4);
    }
    const float far = 0.25f;
    const plat::GlideVertex quad[4] = {corner(-0.5f, -0.5f, 0, 0, 0, 1, 0, 0), corner(WIDTH, -0.5f, 0, 0, 0, far, 512, 0),
                                       corner(WIDTH, HEIGHT, 0, 0, 0, far, 512, 512), corner(-0.5f, HEIGHT, 0, 0, 0, 1, 0, 512)};
    for (auto _ : state) {
        plat::softRasterPolygon(screen.target, s, 4, quad, false);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * WIDTH * HEIGHT);
}
BENCHMARK(BM_BilinearPerspectiveFill)->Arg(0)->Arg(1);

// The library's swap at 800 x 600: the drawn buffer becomes the front one and
// is copied to the presenter.
void BM_SwapHandOver(benchmark::State& state) {
    const plat::GlideLibrary* lib = plat::SoftGlideLibrary();
    reinterpret_cast<plat::glidefn::GlideInit>(plat::GlideLookup(lib, "_grGlideInit@0"))();
    auto open = reinterpret_cast<plat::glidefn::SstWinOpen>(plat::GlideLookup(lib, "_grSstWinOpen@28"));
    auto swap = reinterpret_cast<plat::glidefn::BufferSwap>(plat::GlideLookup(lib, "_grBufferSwap@4"));
    if (open(1, 8, 0, 0, 0, 2, 0) != 1) {
        state.SkipWithError("the window did not open");
        return;
    }
    for (auto _ : state) swap(1);
    reinterpret_cast<plat::glidefn::SstWinClose>(plat::GlideLookup(lib, "_grSstWinClose@0"))();
    reinterpret_cast<plat::glidefn::GlideShutdown>(plat::GlideLookup(lib, "_grGlideShutdown@0"))();
    plat::resetCardFrames();
}
BENCHMARK(BM_SwapHandOver);

// The presenter's side: an 800 x 600 5-6-5 frame to 0x00RRGGBB at gamma 1.3 (channel tables built once).
void BM_CardFrameConversion(benchmark::State& state) {
    std::vector<std::uint16_t> frame(static_cast<std::size_t>(WIDTH) * HEIGHT);
    for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<std::uint16_t>(i * 2654435761u >> 16);
    std::vector<std::uint32_t> out(frame.size());
    plat::CardColourTable table;
    plat::buildCardTable(1.3f, &table);
    for (auto _ : state) {
        plat::scaleCardFrame(frame.data(), WIDTH, HEIGHT, table, out.data(), WIDTH, HEIGHT);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CardFrameConversion);

}  // namespace
