// Shapes: LoadShape of a name already loaded (one hash and a walk down the
// shape table's tree among 500 shapes), and the interpreter running a level
// that places, finishes and dots 1000 vertices (3000 instructions).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/memory.h"
#include "hwacl/tables.h"
#include "render/shapeint.h"
#include "render/shapeprep.h"
#include "render/shaperend.h"
#include "render/shapetab.h"

namespace {

// Counts every call to either plot entry across all iterations; the count is averaged per
// iteration at the end.
std::int64_t dotsPlotted = 0;
void countDot(int, int, int) { ++dotsPlotted; }

// Writes the high byte first. Only the low 16 bits survive, so -1 is written as FF FF.
void beWord(std::vector<std::uint8_t>& bytes, int value) {
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    bytes.push_back(static_cast<std::uint8_t>(value));
}

// A one-level shape: the header, then B and the code words.
std::vector<std::uint8_t> shapeFile(const std::vector<int>& code) {
    // The 0x38-byte header is zeroed; the code words start at 0x38, which is where RunShapeObject
    // is pointed.
    std::vector<std::uint8_t> bytes(0x38, 0);
    bytes[0x02] = 0x7F;  // level 1: far limit 0x7FFF, kind 0
    bytes[0x03] = 0xFF;
    bytes[0x33] = 1;     // a non-zero link word: no sprite texture
    // This byte holds 0x16, the distance from offset 0x22 to the code at 0x38.
    bytes[0x23] = 0x38 - 0x22;
    for (int w : code) beWord(bytes, w);
    return bytes;
}

void startEngine() {
    static bool started = false;
    if (started) return;
    started = true;
    emmInit();
    allocInit();
    ShapeRendererInit();
}

// Each of the 500 names is written as a .3 file in a per-process temporary folder and loaded once
// before timing. The prime step gives 500 distinct names, e.g. i = 13 gives shape2947.
void BM_LoadShapeOfALoadedName(benchmark::State& state) {
    startEngine();
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("q71-bench-shapes-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    std::vector<std::uint8_t> bytes = shapeFile({0, 0xFFFF});
    std::vector<std::string> names;
    for (int i = 0; i < 500; ++i) {
        names.push_back("shape" + std::to_string(i * 7919 % 100000));
        std::ofstream(names.back() + ".3", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                                   static_cast<std::streamsize>(bytes.size()));
        LoadShape(names.back().c_str());
    }
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(LoadShape(names[i].c_str()));
        i = (i + 1) % names.size();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadShapeOfALoadedName);

void BM_PlaceFinishAndDotAThousandVertices(benchmark::State& state) {
    startEngine();
    std::vector<int> code = {0};
    for (int v = 0; v < 1000; ++v) {
        // For every v below 1000 the record is v itself.
        int record = v % 1366;
        // Each vertex takes three instructions: 98 with the record and x, y, z in -100..99,
        // -25..24 and 0..299; then 117 on the record; then 51 with v & 0xFF and the record.
        for (int w : {98, record, v % 200 - 100, v % 50 - 25, v % 300}) code.push_back(w);
        code.push_back(117);
        code.push_back(record);
        code.push_back(51);
        code.push_back(v & 0xFF);
        code.push_back(record);
    }
    code.push_back(0xFFFF);
    std::vector<std::uint8_t> image = shapeFile(code);
    PrepareShapeCode(image.data(), image.size(), "bench");
    // Every entry except the two plot entries stays zeroed, and both plot entries count into
    // dotsPlotted.
    DrawTable table{};
    table.plotPoint = countDot;
    table.plotPoint2x2 = countDot;
    CurrentDrawTable = &table;
    ShapeState.origin[2] = 400 << 15;
    dotsPlotted = 0;
    for (auto _ : state) RunShapeObject(image.data() + 0x38);
    state.SetItemsProcessed(state.iterations() * 1000);
    state.counters["dots"] = static_cast<double>(dotsPlotted) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PlaceFinishAndDotAThousandVertices);

}  // namespace
