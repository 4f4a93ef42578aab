// Supershapes: the interpreter running a draw sequence of 20 parts (range
// test, then 20 part draws at their points, whose drawing is not built yet,
// so this measures the interpreter itself), and an instance created and
// released from a loaded template (sequence 0 included).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/datapath.h"
#include "core/memory.h"
#include "render/ss.h"
#include "render/ssasm.h"

namespace {

constexpr int PARTS = 20;

// A base directory with the lists and the benchmark's template "bench".
void prepare() {
    static bool done = false;
    if (done) return;
    done = true;
    std::filesystem::path base = std::filesystem::temp_directory_path() / ("q71-bench-ss-" + std::to_string(getpid()));
    std::filesystem::create_directories(base / "ss");
    std::ofstream(base / "ss" / "ssinfo.fn") << "1 \"a\"";
    std::string source = "parts " + std::to_string(PARTS) + "\nlocals 8\nradius 100\n";
    for (int p = 0; p < PARTS; ++p) source += "point " + std::to_string(p) + " -" + std::to_string(p) + " 3\n";
    source += "seq 0 init\nseq 1 draw\ninit:\n setlocals 0 1 2 3 4\n drawclass 2\n end\ndraw:\n range 0\n iffar 30000 away\n";
    for (int p = 0; p < PARTS; ++p) source += " drawat " + std::to_string(p) + " " + std::to_string(p) + "\n";
    source += "away:\n end\n";
    std::vector<std::uint8_t> image;
    std::string error;
    if (!ssAssemble(source, SsAsmNames{{"a"}, {}}, image, error)) std::abort();
    std::ofstream(base / "ss" / "bench.ssd", std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    setenv("KBT", base.c_str(), 1);
    resetBaseDir();
    emmInit();
    ssInitialise();
}

void BM_DrawSequence20Parts(benchmark::State& state) {
    prepare();
    std::int16_t handle = ssLoad("bench");
    for (auto _ : state) ssRunSequence(handle, 1);
    // range, iffar, 20 draws, end
    state.counters["instructions"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * (PARTS + 3), benchmark::Counter::kIsRate);
    ssUnload(handle);
}
BENCHMARK(BM_DrawSequence20Parts);

void BM_LoadAndUnloadOfALoadedTemplate(benchmark::State& state) {
    prepare();
    ssUnload(ssLoad("bench"));
    for (auto _ : state) ssUnload(ssLoad("bench"));
}
BENCHMARK(BM_LoadAndUnloadOfALoadedTemplate);

}  // namespace
