// The detail key's work in one frame: ApplyChangedFeatures with every changed
// flag set and the features on, over a full plane store (3999 planes) and a
// full ground-unit store (1500 units), every one with a shape (the shape calls
// are redirected to no-ops: the option code is measured, not the shapes).
#include <benchmark/benchmark.h>

#include <cstring>

#include "core/capflags.h"
#include "missions/gameopts.h"
#include "render/ss.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"

namespace {

std::int16_t shapeLoad(const char*) { return 1; }
void shapeNone(std::int16_t) {}
void shapeRun(std::int16_t, int) {}
const SuperShapeCallRedirect noShapes{shapeLoad, shapeNone, shapeNone, shapeRun};

void setUp() {
    static bool done = false;
    if (done) return;
    done = true;
    SsCallRedirect = &noShapes;
    initCapabilityFlags();
    detectMachineCapabilities();
    readCapabilityFile(Q71_BINARY_DIR "/q71data/VDX_OPTS.CFG");
    EvaluateFeatures();
    AllocPlaneTable();
    AllocPlanes();
    for (int id = 0; id < DUMMY_PLANE_ID; ++id) {
        allyplanes[id]->status = 0;
        allyplanes[id]->shape = 1;
    }
    AllocGBasedTable();
    AllocGBaseds();
    for (GBased* unit : GBasedSlots) {
        unit->status = 0;
        unit->shape = 1;
    }
    ResetGameOptions();
}

void BM_ApplyChangedFeaturesAllFlags(benchmark::State& state) {
    setUp();
    std::uint8_t detail = 0;
    for (auto _ : state) {
        // As the detail key does: step the preset, set every flag, apply.
        detail = static_cast<std::uint8_t>((detail + 1) & 3);
        GameOptions[OPTION_DETAIL] = detail;
        std::memset(GameOptionsChanged, 1, sizeof GameOptionsChanged);
        ApplyChangedFeatures(1);
    }
}
BENCHMARK(BM_ApplyChangedFeaturesAllFlags)->Unit(benchmark::kMillisecond);

}  // namespace
