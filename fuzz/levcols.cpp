// libFuzzer target for the three level colour file readers: the input is
// served from memory as "\lev\fuzz.txt" and read by ReadLev, ReadLevColours
// or ReadLevPalette, chosen by its length; two palettes ("pala", "palb")
// and their fade tables are served beside it (building a table from a
// palette would take most of each run), supershapes come from a fake
// that hands out handles. A fatal report ends the input cleanly; afterwards
// the band tables must stay within their sizes and index their stores.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/datapath.h"
#include "core/fatal.h"
#include "fuzz/support/fuzzinput.h"
#include "fuzz/support/memfiles.h"
#include "render/shapetab.h"
#include "render/coltab.h"
#include "render/fadetab.h"
#include "render/framepal.h"
#include "render/levcols.h"
#include "render/palette.h"
#include "render/ss.h"
#include "sim/craters.h"

namespace {

std::int16_t fakeLoad(const char*) { return 1; }
void fakeHandle(std::int16_t) {}
void fakeSequence(std::int16_t, int) {}
const SuperShapeCallRedirect fakeShapes = {fakeLoad, fakeHandle, fakeHandle, fakeSequence};

void checkTable(const PaletteBandTable& table) {
    if (table.bandCount < 0 || table.bandCount > PALETTE_BANDS) std::abort();
    if (table.storeCount < 0 || table.storeCount > PALETTE_STORE_SIZE) std::abort();
    for (int i = 0; i < table.bandCount; ++i) {
        const PaletteBand& band = table.bands[i];
        if (band.palette < 0 || band.palette >= table.storeCount) std::abort();
        if (band.secondPalette < 0 || band.secondPalette >= table.storeCount) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FatalError = ThrowingFatalError;
    static bool ready = false;
    static std::vector<std::uint8_t> palette(768, 7);
    static std::vector<std::uint8_t> fade(FADETAB_BYTES, 7);
    static char levPath[DataPathMax], palA[DataPathMax], palB[DataPathMax], fadA[DataPathMax], fadB[DataPathMax];
    if (!ready) {
        LoadColourTable();
        fadetabInit();
        MakeDataPath("\\lev\\", "fuzz", "txt", levPath);
        MakeDataPath("\\colours\\", "pala", "col", palA);
        MakeDataPath("\\colours\\", "palb", "col", palB);
        MakeDataPath("\\dat\\", "pala", "fad", fadA);
        MakeDataPath("\\dat\\", "palb", "fad", fadB);
        ready = true;
    }
    SsCallRedirect = &fakeShapes;
    memfiles::install({{levPath, data, size},
                       {palA, palette.data(), palette.size()},
                       {palB, palette.data(), palette.size()},
                       {fadA, fade.data(), fade.size()},
                       {fadB, fade.data(), fade.size()}});
    try {
        switch (size % 3) {
            case 0: ReadLev("fuzz"); break;
            case 1: ReadLevColours("fuzz"); break;
            default: ReadLevPalette("fuzz"); break;
        }
    } catch (const FatalErrorRaised&) {
        // The game ends at a fatal; here the next input goes on, so the shape
        // table forgets the entry a failed shape load had reserved.
        ResetShapeTable();
    }
    checkTable(PaletteTableA);
    checkTable(PaletteTableB);
    if (SunTextureCount < 0 || SunTextureCount > SUN_TEXTURES) std::abort();
    for (const FlareElement* e = FlareList; e; e = e->next)
        if (e->vertexCount > FLARE_MAX_VERTICES || (e->kind == FLARE_TEXTURED && (e->textureIndex < 0 || e->textureIndex >= SUN_TEXTURES)))
            std::abort();
    FreeCraterRings();
    return 0;
}
