// Collision areas and completion events: the fine segment test over a plane
// shape of 20 boxes on seeded segments, beside a plain double slab test of
// the same boxes; and one frame's completion checks of 19 expressions of 20
// events each (timers that have not run out, so every event is tested).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/datapath.h"
#include "core/gametime.h"
#include "core/memory.h"
#include "missions/readpdl.h"
#include "render/ss.h"
#include "render/ssasm.h"
#include "sim/chkcol.h"
#include "sim/complete.h"

namespace {

// Half the boxes form the fuselage and half the wing area, so this count must stay even for the
// split at BOXES / 2 to match the two areas.
constexpr int BOXES = 20;
constexpr int SEGMENTS = 1024;

// Bounds are in shape units; slabHit scales them by 256 to meet the segments' world units.
struct Box {
    int lo[3], hi[3];
};
std::vector<Box> boxes;
std::vector<std::int32_t> segments;  // six world units each

// The plane shape: a fuselage area of 10 boxes and a wing area of 10.
std::int16_t prepare() {
    // Cached in a static so the shape is written, assembled and loaded once per program, and
    // `boxes` and `segments` are filled only on the first call, however many benchmarks call
    // prepare.
    static std::int16_t handle = -1;
    if (handle >= 0) return handle;
    // A per-process folder under the system temp directory, so parallel benchmark runs do not
    // overwrite each other's shape files.
    std::filesystem::path base = std::filesystem::temp_directory_path() / ("q71-bench-col-" + std::to_string(getpid()));
    std::filesystem::create_directories(base / "ss");
    std::ofstream(base / "ss" / "ssinfo.fn") << "0";
    // The label file gives COLLISION_BOXES the value 1, the same name and value handed to the
    // assembler below.
    std::ofstream(base / "ss" / "ssinfo.lab") << "COLLISION_BOXES 1\n";
    std::string source = "locals 4\nseq 0 s\ns:\n setlocals 0 0 @body\n end\nc:\n end\nblock COLLISION_BOXES\n";
    source += " area 1 0 c c c c\n area 100 - c c c c\n";
    for (int b = 0; b < BOXES; ++b) {
        Box box{};
        // Fuselage boxes are stacked along z, 2 units each: b = 0 spans z -8..-6 and b = 9 spans z
        // 10..12. Wing boxes run along x, and the +4 from b = 15 on skips the fuselage: b = 10..14
        // cover x -12..-2 and b = 15..19 cover x 2..12.
        if (b < BOXES / 2) box = {{-1, -1, -8 + b * 2}, {1, 1, -8 + b * 2 + 2}};
        else box = {{-12 + (b - BOXES / 2) * 2 + (b >= 15 ? 4 : 0), -1, -1}, {-10 + (b - BOXES / 2) * 2 + (b >= 15 ? 4 : 0), 0, 2}};
        boxes.push_back(box);
    }
    auto boxLine = [](const Box& b) {
        return " box " + std::to_string(b.lo[0]) + " " + std::to_string(b.lo[1]) + " " + std::to_string(b.lo[2]) + " " +
               std::to_string(b.hi[0]) + " " + std::to_string(b.hi[1]) + " " + std::to_string(b.hi[2]) + "\n";
    };
    // Wing boxes go into the area block and fuselage boxes under the body label, while `boxes`
    // keeps all 20 in one list for the slab test.
    for (int b = BOXES / 2; b < BOXES; ++b) source += boxLine(boxes[b]);
    source += " endareas\nbody:\n";
    for (int b = 0; b < BOXES / 2; ++b) source += boxLine(boxes[b]);
    std::vector<std::uint8_t> image;
    std::string error;
    // A shape that fails to assemble stops the program rather than timing an empty collision test.
    if (!ssAssemble(source, SsAsmNames{{}, {{"COLLISION_BOXES", 1}}}, image, error)) std::abort();
    std::ofstream(base / "ss" / "plane.ssd", std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    // The base directory is pointed at the temporary folder, so ssLoad finds plane.ssd there.
    setenv("KBT", base.c_str(), 1);
    resetBaseDir();
    emmInit();
    ssInitialise();
    handle = ssLoad("plane");
    // The fixed seed gives both tests the same segments on every run. The range of ±20 units
    // exceeds the boxes' ±12, so some segments miss every box.
    std::mt19937 random(2145);
    std::uniform_int_distribution<int> coordinate(-20 * 256, 20 * 256);
    for (int n = 0; n < SEGMENTS * 6; ++n) segments.push_back(coordinate(random));
    return handle;
}

// The slab test of a segment against a box, in doubles.
bool slabHit(const std::int32_t* s, const Box& b) {
    // The segment is taken as the parameter range 0..1 from its start (s[0..2]) to its end
    // (s[3..5]), and each axis narrows that range. For example, with from = 0, d = 512 and a box
    // of -256..256, the axis gives a = -0.5 and c = 0.5, so t1 becomes 0.5.
    double t0 = 0.0, t1 = 1.0;
    for (int axis = 0; axis < 3; ++axis) {
        const double from = s[axis], d = s[3 + axis] - from;
        const double lo = b.lo[axis] * 256.0, hi = b.hi[axis] * 256.0;
        if (d == 0.0) {
            // A segment parallel to an axis must lie strictly inside that axis's slab; lying on a
            // face counts as a miss.
            if (from <= lo || from >= hi) return false;
            continue;
        }
        double a = (lo - from) / d, c = (hi - from) / d;
        if (a > c) std::swap(a, c);
        t0 = std::max(t0, a);
        t1 = std::min(t1, c);
        // An empty or single-point overlap is a miss, so grazing a face or edge does not count.
        if (t0 >= t1) return false;
    }
    return true;
}

void BM_SegmentHitsAreasFine20Boxes(benchmark::State& state) {
    const std::int16_t handle = prepare();
    int n = 0, hits = 0;
    for (auto _ : state) {
        const std::int32_t* s = &segments[static_cast<std::size_t>(6 * n)];
        // The fine test reads its segment from the global CurrentSegmentFine, so the six
        // coordinates are copied in before each call.
        std::memcpy(CurrentSegmentFine, s, 6 * sizeof(std::int32_t));
        hits += SegmentHitsAreasFine(handle, 0, 0, 0);
        n = (n + 1) % SEGMENTS;
    }
    benchmark::DoNotOptimize(hits);
    // The same hit share from both tests shows that they judged the segments alike.
    state.counters["hit share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SegmentHitsAreasFine20Boxes);

void BM_DoubleSlabTest20Boxes(benchmark::State& state) {
    prepare();
    int n = 0, hits = 0;
    for (auto _ : state) {
        const std::int32_t* s = &segments[static_cast<std::size_t>(6 * n)];
        bool hit = false;
        for (const Box& b : boxes)
            if (slabHit(s, b)) {
                hit = true;
                break;
            }
        hits += hit;
        n = (n + 1) % SEGMENTS;
    }
    benchmark::DoNotOptimize(hits);
    state.counters["hit share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DoubleSlabTest20Boxes);

void BM_CheckCompletionEvents19x20(benchmark::State& state) {
    // Zeroing the whole table leaves no stale events in the unused expressions or event slots.
    std::memset(CompletionExpressions, 0, sizeof CompletionExpressions);
    CompletionExpressionCount = 19;
    for (int n = 0; n < 19; ++n) {
        CompletionExpression& ex = CompletionExpressions[n];
        std::string text = n % 2 ? "!(" : "(";
        for (int e = 0; e < 20; ++e) {
            // Every third join is an or, giving "(0&1&2|3&4&5|6…&19)"; odd-numbered expressions
            // are wrapped as "!(…)".
            text += (e ? (e % 3 ? "&" : "|") : "") + std::to_string(e);
            ex.events[e].type = EVENT_TIMEOUT;
            ex.events[e].params[0] = 2000000000;
        }
        text += ")";
        // Copying at most COMPLETION_TEXT_SIZE - 1 bytes leaves the last byte zero from the
        // memset, so the text stays terminated.
        std::strncpy(ex.text, text.c_str(), COMPLETION_TEXT_SIZE - 1);
        ex.eventCount = 20;
    }
    CompletionStopIndex = -1;
    FrameTicks = 1;
    PassCount = 1;
    for (auto _ : state) CheckCompletionEvents();
    // With kIsRate and kInvert the value is the elapsed time divided by iterations × 0.0002, which
    // is the time per call as a percentage of a 20 ms frame. For example, 40 µs a call gives 0.2.
    state.counters["frame share %"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 0.020 / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CheckCompletionEvents19x20);

}  // namespace
