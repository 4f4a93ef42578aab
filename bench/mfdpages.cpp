// The MFD pages' cost: DrawRadarPage at full detail with 150 plane contacts
// (30 on the shoot list) into a 256 x 256 MFD, reported per contact; the fuel
// page and the stores page (with the built "newhud" 7 font and the plan
// symbols of our data); each against clearing the same MFD's pixels with
// memset.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "avionics/contacts.h"
#include "avionics/shootlist.h"
#include "avionics/target.h"
#include "cockpit/buttons.h"
#include "cockpit/diagrams.h"
#include "cockpit/dispcmd.h"
#include "cockpit/instman.h"
#include "cockpit/mfdview.h"
#include "cockpit/storespage.h"
#include "cockpit/symbols.h"
#include "cockpit/tacpages.h"
#include "core/datapath.h"
#include "core/memory.h"
#include "render/font.h"
#include "render/logbase.h"
#include "render/ss.h"
#include "render/swdraw.h"
#include "sim/gamestate.h"
#include "sim/sides.h"
#include "sim/wpalien.h"

// Two sides: the player's allegiance 0 alone, every other one against it.
[[maybe_unused]] const bool twoSides = [] {
    SideCount = 2;
    for (int a = 0; a < NUM_ALLEGIANCES; ++a) SideMembership[a == 0 ? 0 : 1][a] = 1;
    SideRelation[0][1] = SideRelation[1][0] = RELATION_ENEMY;
    PlayerSide = 0;
    return true;
}();

namespace {

std::int16_t oneShape(const char*) { return 0; }
void noCall(std::int16_t) {}
void noSequence(std::int16_t, int) {}
const SuperShapeCallRedirect shapes = {oneShape, noCall, noCall, noSequence};

constexpr int CONTACTS = 150;

struct PageFixture {
    std::vector<std::uint8_t> screen = std::vector<std::uint8_t>(256 * 256);
    DrawTable draw{};
    FrameTable frames{};
    MFDViewport* page = nullptr;
    MFD mfd{};
    PageFixture() {
        BuildSineTables();
        InstallSoftwareSet(draw, frames, nullptr);
        CurrentDrawTable = &draw;
        CurrentFrameTable = &frames;
        SetLogbase(screen.data(), 256, 256);
        page = mfdCreateViewport(1000, 1000, 500, 500, 256, 256, 0, 0, nullptr, 0);
        mfdSelectViewport(page);
        mfdSetViewport(-500, 499, -500, 499);
        mfdSetClip(-500, 499, -500, 499);
        mfdBuildSymbolTables();
        mfd.detail = 2;
        SsCallRedirect = &shapes;
        AllocPlaneTable();
        AllocPlanes();
        CreatePlane(1, 0, 0, 0, 0, 0, 0);
        PlayerPlaneId = 1;
        Plane* player = GetPlane(1);
        player->pos = {400000 * 256, -5000 * 256, 300000 * 256};
        player->stations[0].weaponType = 6;
        player->selectedStation = 0;
        CreateShootLists();
        SelectShootList(0);
        radarRange = 40;
        radarRangeScale = 40 * 2048 / 3;
        SetSweepViewer(player->pos.x, player->pos.y, player->pos.z, 0, 0, 0, 2);
        ClearContacts();
        // Planes spread over the page's forward half, the first 30 on the shoot list.
        for (ObjectId id = 2; id < 2 + CONTACTS; ++id) {
            CreatePlane(id, 0, 1, 0, 0, 0, 0);
            Plane* plane = GetPlane(id);
            const std::int32_t i = id - 2;
            plane->pos = {player->pos.x + ((i % 15) - 7) * 1500 * 256, player->pos.y,
                          player->pos.z + (i / 15) * 2500 * 256};
            AddContact(CONTACT_PLANES, id, plane, plane->pos, 1, CONTACT_RADAR);
            if (i < 30) InsertShootListNode(id, 0);
        }
        CurrentTarget = 2;
    }
};

PageFixture& fixture() {
    static PageFixture f;
    return f;
}

void BM_DrawRadarPage(benchmark::State& state) {
    PageFixture& f = fixture();
    for (auto _ : state) {
        mfdClearHotAreas(&f.mfd);
        DrawRadarPage(&f.mfd);
        benchmark::DoNotOptimize(f.screen.data());
    }
    state.counters["ns_per_contact"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * CONTACTS, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["contacts"] = ContactCount;
}
BENCHMARK(BM_DrawRadarPage);

// The yardstick: the MFD's 256 x 256 pixels cleared.
void BM_ClearMfdPixels(benchmark::State& state) {
    PageFixture& f = fixture();
    for (auto _ : state) {
        std::memset(f.screen.data(), 0, f.screen.size());
        benchmark::DoNotOptimize(f.screen.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ClearMfdPixels);

// The font and the stores page's plan symbols, loaded once; false when the
// data tree is not built.
bool loadPageData() {
    static const bool loaded = [] {
        setenv("KBT", Q71_BINARY_DIR, 1);
        resetBaseDir();
        BitmapFont* font = LoadFont("newhud", 7);
        if (font == nullptr) return false;
        SetFont(font);
        LoadMFDShapes("mrq", 100);
        LoadBaySymbols();
        return BaySymbols.outline != nullptr;
    }();
    return loaded;
}

// The fuel page at full detail: gauges, pipes, tanks and labels.
void BM_DrawFuelPage(benchmark::State& state) {
    PageFixture& f = fixture();
    if (!loadPageData()) {
        state.SkipWithError("the data tree (font, mrq.fig) is not built");
        return;
    }
    GetPlane(1)->fuel = 3000;
    for (auto _ : state) {
        DrawFuelPage(&f.mfd);
        benchmark::DoNotOptimize(f.screen.data());
    }
}
BENCHMARK(BM_DrawFuelPage);

// The player's own stores page at full detail with a full load.
void BM_DrawWeaponsPage(benchmark::State& state) {
    PageFixture& f = fixture();
    if (!loadPageData()) {
        state.SkipWithError("the data tree (font, mrq.fig) is not built");
        return;
    }
    Plane* player = GetPlane(1);
    for (int s = 0; s < 19; ++s) player->stations[s] = {static_cast<std::uint8_t>(s < 8 ? 6 : 28), 2};
    player->stations[19] = {1, 1200};
    player->fuel = 3000;
    for (auto _ : state) {
        mfdClearHotAreas(&f.mfd);
        DrawWeaponsPage(&f.mfd);
        benchmark::DoNotOptimize(f.screen.data());
    }
}
BENCHMARK(BM_DrawWeaponsPage);

}  // namespace
