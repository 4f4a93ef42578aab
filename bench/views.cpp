// The camera update per camera kind, the view table read from our
// views4.dat, and the artificial horizon (style 3 with its ladder at full
// detail) drawn into a 256 x 192 cockpit texture, against a memset of the
// same rectangle as the yardstick.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "avionics/arti.h"
#include "avionics/views.h"
#include "cockpit/instman.h"
#include "cockpit/mfdview.h"
#include "core/fixmath.h"
#include "core/memory.h"
#include "hwacl/hwacl.h"
#include "render/logbase.h"
#include "render/ss.h"
#include "render/viewclip.h"
#include "sim/gamestate.h"
#include "sim/wpalien.h"

namespace {

// The lookup answers 0 and the other three hooks do nothing; setUpCamera installs this table in
// SsCallRedirect before any plane is created.
std::int16_t noShape(const char*) { return 0; }
void noShapeCall(std::int16_t) {}
void noShapeSequence(std::int16_t, int) {}
const SuperShapeCallRedirect noShapes = {noShape, noShapeCall, noShapeCall, noShapeSequence};

// A live flight camera on a moving plane, looking at a second object.
void setUpCamera(std::uint8_t kind) {
    // The static flag builds the world only once per process, because this runs again for each
    // camera kind. ResetViewStore below still runs on every call, so each kind starts from a fresh
    // view store.
    static bool world = false;
    if (!world) {
        BuildSineTables();
        SsCallRedirect = &noShapes;
        AllocPlaneTable();
        AllocPlanes();
        ResetPlanes();
        CreatePlane(1, 0, 0, 0, 0, 0, 0);
        PlayerPlaneId = 1;
        world = true;
    }
    ResetViewStore();
    // Slot 1 is filled in by hand before SetView(1) selects it, so the selected view already holds
    // these damping, offset and distance values.
    ViewEntry& entry = ViewTable[1];
    entry.Kind = kind;
    entry.Location = 1;
    entry.PosDamping = 60;
    entry.AngDamping = 40;
    entry.RollLock = ROLL_BANKING_HORIZON;
    entry.OffSet[1] = -640;
    entry.OffSet[2] = -3200;
    entry.Dist = 4000;
    entry.DistMin = 1000;
    entry.DistMax = 64000;
    entry.MinAlt = -320;
    // The record takes plane 1 as its subject. Its Target pointer stays unset here and is filled
    // in by BM_UpdateView.
    CameraRecord& c = CurrentCameraRecord();
    c.Live = 1;
    c.Subject = GetPlane(1);
    c.FollowSubject = 1;
    c.FollowTarget = 1;
    SetView(1);
    FrameTicks = 1;
}

void BM_UpdateView(benchmark::State& state) {
    // range(0) is the camera kind, and DenseRange registers one run for each kind from REL_CAM
    // through CLOSURE_CAM.
    setUpCamera(static_cast<std::uint8_t>(state.range(0)));
    Plane* plane = GetPlane(1);
    plane->pos = {1 << 24, -100000, 1 << 24};
    // It is static because the camera record keeps this pointer after the function returns and
    // into the next kind's run.
    static ObjectHeader target{};
    target.pos = {(1 << 24) + 200000, -120000, (1 << 24) + 50000};
    CurrentCameraRecord().Target = &target;
    for (auto _ : state) {
        // Each pass moves the plane 1000 units along z and turns heading by 37 and roll by 91. The
        // camera therefore always has fresh motion to follow instead of a settled state.
        plane->pos.z += 1000;
        plane->heading = static_cast<Angle>(plane->heading + 37);
        plane->roll = static_cast<Angle>(plane->roll + 91);
        UpdateView(0);
        benchmark::DoNotOptimize(CameraEye);
    }
}
BENCHMARK(BM_UpdateView)->DenseRange(REL_CAM, CLOSURE_CAM)->ArgName("kind");

void BM_ReadGenViews(benchmark::State& state) {
    // ReadGenViews is called from the build folder. If that folder can't be entered, the run is
    // reported as an error instead of being timed.
    if (chdir(Q71_BINARY_DIR) != 0) {
        state.SkipWithError("no build folder");
        return;
    }
    for (auto _ : state) {
        ReadGenViews();
        benchmark::DoNotOptimize(ViewTable);
    }
}
BENCHMARK(BM_ReadGenViews);

// One buffer of 256 * 192 = 49,152 bytes serves both the draw and the memset benchmark. As a
// function-local static it is allocated on first use and then reused.
std::vector<std::uint8_t>& texture() {
    static std::vector<std::uint8_t> pixels(256 * 192);
    return pixels;
}

void BM_DrawArtiStyle3(benchmark::State& state) {
    BuildSineTables();
    hwaclInit();
    // ScreenTarget, the row table, Logbase's size and the clip window (0..255 by 0..191) all
    // describe this same 256 x 192 buffer.
    ScreenTarget = {texture().data(), 256, 192, 256 * 192};
    ResetLogbase();
    BuildRowTable(256, 192);
    Logbase.width = 256;
    Logbase.height = 192;
    SetClipWindow(0, 255, 0, 191);
    // It is static, so the viewport is created only once even when the library calls this
    // benchmark function more than once.
    static MFDViewport* viewport = mfdCreateViewport(1000, 1000, 500, 500, 256, 192, 0, 0, nullptr, 0);
    mfdSelectViewport(viewport);
    MFD page{};
    page.detail = 2;
    SetArtiLayout(-50, -20, 389, 429, 16, 14, 255, 3);
    Angle roll = 0;
    for (auto _ : state) {
        // The second argument stays at 0x0400 while roll steps by 301 each pass, so successive
        // draws differ.
        DrawArti(&page, 0x0400, roll);
        roll = static_cast<Angle>(roll + 301);
        benchmark::DoNotOptimize(texture().data());
    }
}
BENCHMARK(BM_DrawArtiStyle3);

void BM_MemsetTexture(benchmark::State& state) {
    std::uint8_t colour = 0;
    for (auto _ : state) {
        // The fill value changes on every pass and wraps from 255 back to 0, so each pass writes
        // different bytes.
        std::memset(texture().data(), colour++, texture().size());
        benchmark::DoNotOptimize(texture().data());
    }
}
BENCHMARK(BM_MemsetTexture);

}  // namespace
