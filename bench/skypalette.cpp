// The sky and the frame palette: UpdateFramePalette with the sun's glare,
// a hit flash and a red-out all on at once (the heaviest frame: three
// palette blends and the set); DrawHorizon's colour bands over an 800 x 600
// target against one full-screen flat polygon through the same entry (level,
// the bands should cost at most about 1.5 times the fill); and ReadLev of the
// level colour file red1000 from the built data tree.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "avionics/views.h"
#include "bench/benchfatal.h"
#include "core/datapath.h"
#include "core/fatal.h"
#include "core/memory.h"
#include "flight/fmodel.h"
#include "hwacl/tables.h"
#include "missions/gameopts.h"
#include "render/coltab.h"
#include "render/drawlist.h"
#include "render/fadetab.h"
#include "render/framepal.h"
#include "render/heavenly.h"
#include "render/horizon.h"
#include "render/levcols.h"
#include "render/logbase.h"
#include "render/palette.h"
#include "render/polypipe.h"
#include "render/screenpoly.h"
#include "render/shapeint.h"
#include "render/shaperend.h"
#include "render/ss.h"
#include "render/swdraw.h"
#include "render/viewclip.h"
#include "render/viewmatrix.h"
#include "sim/gamestate.h"
#include "sim/objects.h"
#include "sim/wpalien.h"

namespace {

constexpr int W = 800, H = 600;

// Supershapes are not what is measured: a fake hands out handles.
std::int16_t fakeLoad(const char*) { return 1; }
void fakeHandle(std::int16_t) {}
void fakeSequence(std::int16_t, int) {}
const SuperShapeCallRedirect fakeShapes = {fakeLoad, fakeHandle, fakeHandle, fakeSequence};

// The software set drawing into an 800 x 600 buffer, the renderer started.
struct Screen {
    Screen() : pixels(W * H, 0) {
        FatalError = benchfatal::printFatal;
        ShapeRendererInit();
        InstallSoftwareSet(table, frames, nullptr);
        CurrentDrawTable = &table;
        CurrentFrameTable = &frames;
        SetLogbase(pixels.data(), W, H);
        for (int i = 0; i < 256; ++i) page[i] = static_cast<std::uint8_t>(i);
        ColourPage = page;
        ShapeState.vertexBase = ShapeVertices;
        ShapeState.texCoordShift = 7;
        ShapeState.polygonAttribute = -1;
        PoolingOn = false;
        ResetViewClip();
        SetProjectionCentre(W / 2, H / 2);
        SetClipWindow(0, W - 1, 0, H - 1);
        SetViewRect(0, W - 1, 0, H - 1, H / 2 - 1);
        ResetProjectionScale();
    }
    std::vector<std::uint8_t> pixels;
    DrawTable table{};
    FrameTable frames{};
    std::uint8_t page[256] = {};
};

// Level wings (one span a row) and banked by 11 degrees (every row crosses
// several bands).
void BM_DrawHorizon800x600(benchmark::State& state) {
    Screen screen;
    HorizonCameraHeight = -800;
    const Angle roll = static_cast<Angle>(state.range(0));
    for (auto _ : state) {
        DrawHorizon(0xFE00, roll, 0);
        benchmark::DoNotOptimize(screen.pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * W * H);
    state.counters["polygons"] = HorizonPolygonsDrawn;
}
BENCHMARK(BM_DrawHorizon800x600)->Arg(0)->Arg(0x0800);

void BM_FlatFill800x600(benchmark::State& state) {
    Screen screen;
    const std::int16_t corners[4][2] = {{0, 0}, {W, 0}, {W, H}, {0, H}};
    for (auto _ : state) {
        Draw2DPolygon(240, 4, corners);
        benchmark::DoNotOptimize(screen.pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * W * H);
}
BENCHMARK(BM_FlatFill800x600);

void BM_UpdateFramePaletteGlareFlashRedOut(benchmark::State& state) {
    Screen screen;
    BuildSineTables();
    // One band of two palettes turning with the heading, so the selection blends too.
    ResetPaletteState();
    for (int i = 0; i < 2; ++i)
        for (int c = 0; c < 256; ++c)
            for (int k = 0; k < 3; ++k) PaletteTableA.store[i].palette.rgb[c][k] = static_cast<std::uint8_t>((c + k * 20 + i * 9) & 63);
    PaletteTableA.storeCount = 2;
    PaletteTableA.bands[0] = {0, 1, 0, 40000, 1};
    PaletteTableA.bandCount = 1;
    std::strcpy(CurrentPaletteName, "red1200");
    // The player's aircraft, viewed from its cockpit, with the sun dead ahead.
    SsCallRedirect = &fakeShapes;
    AllocPlaneTable();
    AllocPlanes();
    ResetPlanes();
    CreatePlane(0, 2, 0, 0, 0, 0, 0);
    PlayerPlaneId = 0;
    CameraRecord& camera = CurrentCameraRecord();
    camera.Subject = GetPlane(0);
    camera.Eye = {0, -1000 << 8, 0};
    camera.Angles[0] = camera.Angles[1] = camera.Angles[2] = 0;
    ViewTable[camera.ViewNumber % VIEW_TABLE_SIZE].Location = 0;
    SetViewAngles(0, 0, 0);
    SetEyePositionWorld(0, -1000 << 8, 0);
    ResetHeavenlyBody();
    HeavenlyBody.offset[2] = -16000;
    HeavenlyBody.glareRadiusSquared = 2500;
    GameOptions[OPTION_G_EFFECTS] = 1;
    PlayerFlightModel.pilotLoadFactor = -4.5;
    int glare = 0;
    for (auto _ : state) {
        PaletteDirty = 1;  // a new height band each frame: the blend runs
        SetHitFlash(100);
        GStress = -150.0f;
        const std::uint8_t* shown = UpdateFramePalette(nullptr);
        benchmark::DoNotOptimize(shown);
        glare = GlareActive;
    }
    if (!glare) state.SkipWithError("the sun gave no glare");
}
BENCHMARK(BM_UpdateFramePaletteGlareFlashRedOut);

void BM_ReadLev(benchmark::State& state) {
    FatalError = benchfatal::printFatal;
    setenv("KBT", Q71_BINARY_DIR, 1);
    resetBaseDir();
    emmInit();
    fadetabInit();
    LoadColourTable();
    SsCallRedirect = &fakeShapes;
    for (auto _ : state) {
        ReadLev("red1000");
        benchmark::DoNotOptimize(PaletteTableA.bandCount);
    }
    SsCallRedirect = nullptr;
    if (PaletteTableA.bandCount != 2) state.SkipWithError("red1000 was not read");
}
BENCHMARK(BM_ReadLev);

}  // namespace
