// The maps' per-redraw work: sampling the 800-pixel map picture into a
// 400 x 400 gadget at the whole-map zoom and the closest zoom (against a
// plain copy of the same 160,000 bytes), rebuilding the AWACS map's hot
// regions over full stores with every layer on, and one hit test over 3000
// hot regions.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "gui/bitmaps.h"
#include "gui/controls.h"
#include "gui/guiwin.h"
#include "planner/awacs.h"
#include "planner/awacsmap_pending.h"
#include "planner/awacswint.h"
#include "planner/mapview.h"
#include "planner/wint.h"
#include "core/vecmath.h"
#include "sim/airbase.h"
#include "sim/cg_targ.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/groups.h"
#include "sim/sides.h"
#include "sim/wpalien.h"
#include "sim/world.h"

namespace {

// A 400 x 400 gadget viewing an 800 x 800 picture, positioned by three scrollbars.
struct MapFixture {
    ScrollbarRecord zoomBar, xBar, yBar;
    MapView view;
    std::vector<std::uint8_t> picture = std::vector<std::uint8_t>(800 * 800);
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(400 * 400);
    explicit MapFixture(int zoomPosition) {
        // A byte pattern that changes along each row and between rows; for example i = 801 gives
        // 5607 + 1 = 5608, which is 232 as a byte.
        for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<std::uint8_t>(i * 7 + i / 800);
        // The zoom bar runs from 256 to 4096 with a page of 600, so 3496 (4096 - 600) is the
        // furthest position the bar reaches.
        zoomBar.minimum = 256;
        zoomBar.maximum = 4096;
        zoomBar.position = zoomPosition;
        zoomBar.page = 600;
        xBar.maximum = yBar.maximum = xBar.page = yBar.page = 12800;
        view.zoomBar = &zoomBar;
        view.xBar = &xBar;
        view.yBar = &yBar;
        view.pixels = pixels.data();
        UpdateMapGadgetView(&view);
    }
};

void drawMap(benchmark::State& state) {
    MapFixture map(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        DrawMapGadgetBitmap(&map.view, map.picture.data());
        benchmark::DoNotOptimize(map.pixels.data());
    }
    state.counters["zoom"] = map.view.zoom;
}
BENCHMARK(drawMap)->Arg(256)->Arg(3496);

void copyGadget(benchmark::State& state) {
    MapFixture map(256);
    for (auto _ : state) {
        // Copies the first 160,000 bytes of the picture, the same count the gadget receives, as
        // the baseline for the sampling.
        std::memcpy(map.pixels.data(), map.picture.data(), map.pixels.size());
        benchmark::DoNotOptimize(map.pixels.data());
    }
}
BENCHMARK(copyGadget);

// Returns an ally for every pair of sides; installed as SideHooks.relation so every side's items
// are treated alike.
std::uint8_t allied(std::uint8_t, std::uint8_t) { return RELATION_ALLY; }

// Full stores: 800 flights, 400 groups, 3000 target areas, airbases and ports.
struct Stores {
    std::vector<Flight> flights = std::vector<Flight>(800);
    std::vector<Plane> planes = std::vector<Plane>(800);
    std::vector<Plane*> table = std::vector<Plane*>(MAX_PLANES);
    std::vector<Group> groups = std::vector<Group>(400);
    std::vector<SSTarget> areas = std::vector<SSTarget>(3000);
    std::vector<Airbase> bases = std::vector<Airbase>(40);
    std::vector<Port> ports = std::vector<Port>(20);
    BitmapRegion region;
    Stores() {
        SideHooks.relation = allied;
        CurrentWorldHeight = CurrentWorldWidth = 400;
        // One tile in metres, taken as the gap between two neighbouring tile centres.
        const double tile = TileCentreToMetres(1) - TileCentreToMetres(0);
        // Scatters item i over the 400 tiles and places it at a tile centre; i = 11 gives 407 %
        // 400 = 7, so 7.5 tiles north.
        auto north = [&](int i) { return (i * 37 % 400 + 0.5) * tile; };
        auto east = [&](int i) { return (i * 91 % 400 + 0.5) * tile; };
        for (int i = 0; i < 800; ++i) {
            Flight& f = flights[i];
            f.id = static_cast<std::int16_t>(i);
            f.mode = 9;
            f.memberCount = 1;
            f.members[0] = static_cast<ObjectId>(i);
            f.pos[0] = north(i);
            f.pos[1] = east(i);
            planes[i].id = static_cast<ObjectId>(i);
            // Each flight's single member is the plane with the same id, reached through table,
            // which becomes allyplanes.
            table[i] = &planes[i];
        }
        FlightRecords = flights.data();
        max_flights = 800;
        allyplanes = table.data();
        for (int i = 0; i < 400; ++i) {
            Group& g = groups[i];
            g.kind = static_cast<std::uint8_t>(1 + i % 3);
            g.memberCount = 1;
            g.members[0] = MAX_PLANES;
            // Offsetting the index by 5 keeps the groups off the flights' tiles.
            g.posMetres[0] = north(i + 5);
            g.posMetres[1] = east(i + 5);
            GroupSlots[i] = &g;
        }
        numGroups = 400;
        for (int i = 0; i < 3000; ++i) {
            // Target types cycle from 1 to 20, with tiles scattered by multipliers 13 and 29.
            areas[i].type = static_cast<std::uint8_t>(1 + i % 20);
            areas[i].tileX = static_cast<std::int16_t>(i * 13 % 400);
            areas[i].tileZ = static_cast<std::int16_t>(i * 29 % 400);
        }
        TargetAreas = areas.data();
        TargetAreaCount = 3000;
        for (std::size_t i = 0; i < bases.size(); ++i) bases[i].position[0] = north(static_cast<int>(i)), bases[i].position[1] = east(static_cast<int>(i) + 1);
        Airbases = bases.data();
        AirbaseCount = static_cast<std::int32_t>(bases.size());
        Ports = ports.data();
        PortCount = static_cast<std::int32_t>(ports.size());
        region.width = region.height = 400;
        // Room for 6000 hot regions, twice the 3000 target areas.
        wintAllocForRegion(&region, 6000);
        // Turns on every layer, so each rebuild visits bases, navy, army, air defence and targets.
        AwacsToggles.bases = AwacsToggles.navy = AwacsToggles.army = AwacsToggles.airdefence = AwacsToggles.targets = 1;
    }
};

void buildAwacsWints(benchmark::State& state) {
    // Built on the first call only and kept for the rest of the program, so set-up is not timed.
    static Stores stores;
    ScrollbarRecord zoomBar, xBar, yBar;
    MapView view;
    InitAwacsMapView(&view, &zoomBar, &xBar, &yBar);
    for (auto _ : state) BuildAwacsWints(&stores.region, &view, nullptr);
    state.counters["wints"] = wintCount(&stores.region);
}
BENCHMARK(buildAwacsWints)->Unit(benchmark::kMicrosecond);

void hitTest(benchmark::State& state) {
    BitmapRegion region;
    region.width = region.height = 400;
    wintAllocForRegion(&region, 3000);
    for (int i = 0; i < 3000; ++i) {
        // Corners below 390 keep each 10 x 10 rectangle inside the 400 x 400 region; i = 1 gives a
        // rectangle from (37, 53) to (47, 63).
        const std::int16_t x = static_cast<std::int16_t>(i * 37 % 390), y = static_cast<std::int16_t>(i * 53 % 390);
        const std::int16_t rect[4] = {x, y, static_cast<std::int16_t>(x + 10), static_cast<std::int16_t>(y + 10)};
        wintAdd(16, rect, nullptr, nullptr, &region);
    }
    GuiWindow window;
    int n = 0;
    for (auto _ : state) {
        // The mouse moves on each pass; n = 100 tests the point (100, 300), since 700 % 400 = 300.
        window.mouseX = n % 400;
        window.mouseY = (n * 7) % 400;
        ++n;
        benchmark::DoNotOptimize(wintHitTest(&window, &region));
    }
}
BENCHMARK(hitTest);

}  // namespace
