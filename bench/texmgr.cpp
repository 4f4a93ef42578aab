// The texture manager on the software 3D card (its large layout): a hit (the
// texture id resident: one lookup and the source call) and a miss (the least
// used of 40 clamped slots chosen and 256 x 192 texels downloaded, then
// selected), one thread.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "hwacl/display.h"
#include "hwacl/glide.h"
#include "hwacl/screenmode.h"
#include "hwacl/texmgr.h"
#include "platform/glidelib.h"
#include "render/logbase.h"
#include "render/tmd.h"

namespace {

// The card opened at 640 x 400 with the manager laid out.
bool openCard() {
    static bool open = false;
    if (open) return true;
    plat::SetGlideLibraryOverride(plat::SoftGlideLibrary());
    if (glideProbe() != 1) return false;
    GameWindow = 1;
    CurrentScreenMode = 0;
    ScreenTarget.width = 640;
    ScreenTarget.height = 400;
    GlideEnable();
    texmgrInit(1);
    open = true;
    return true;
}

void BM_TexmgrUseTextureHit(benchmark::State& state) {
    if (!openCard()) return state.SkipWithError("the software card did not answer");
    std::vector<std::uint8_t> page(TMD_PAGE_BYTES, 7);
    TexmgrCurrent.page = page.data();
    TexmgrCurrent.pageBytes = TMD_PAGE_BYTES;
    tmdSetCurrent(5);
    texmgrUseTexture(TEXMGR_KIND_CLAMPED);
    for (auto _ : state) benchmark::DoNotOptimize(texmgrUseTexture(TEXMGR_KIND_CLAMPED));
}
BENCHMARK(BM_TexmgrUseTextureHit);

void BM_TexmgrUseTextureMiss(benchmark::State& state) {
    if (!openCard()) return state.SkipWithError("the software card did not answer");
    std::vector<std::uint8_t> page(TMD_PAGE_BYTES, 7);
    TexmgrCurrent.page = page.data();
    TexmgrCurrent.pageBytes = TMD_PAGE_BYTES;
    texmgrReset();
    int id = 0;
    // Each request is a texture id not asked for since the last reset.
    for (auto _ : state) {
        if (id == TMD_SLOTS) {
            state.PauseTiming();
            texmgrReset();
            id = 0;
            state.ResumeTiming();
        }
        tmdSetCurrent(id++);
        benchmark::DoNotOptimize(texmgrUseTexture(TEXMGR_KIND_CLAMPED));
    }
}
BENCHMARK(BM_TexmgrUseTextureMiss)->Unit(benchmark::kMicrosecond);

}  // namespace
