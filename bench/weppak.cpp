// The package table load of the custom combat's package screen: 17 package
// files of 20 station lines each, named by one index, read from a scratch base
// directory; beside it the bare keyword parser reading the same lines (three
// tokens a line), the yardstick the table load is held to (at least half its
// rate).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "core/datapath.h"
#include "core/dosfile.h"
#include "core/parser.h"
#include "gui/custompak.h"
#include "missions/custom.h"

namespace {

const char* const Weapons[] = {"AIM120C", "AIM9X", "JDAM", "NO_WEAPON", "MK82F", "DURANDAL", "WING_FUEL"};

std::filesystem::path scratch;

std::string packageName(int p) {
    char name[16];
    std::snprintf(name, sizeof name, "p%d.pyl", p);
    return name;
}

void removeScratch() {
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
}

std::filesystem::path makeFiles() {
    static const std::filesystem::path base = [] {
        char folder[64];
        std::snprintf(folder, sizeof folder, "q71-bench-weppak-%d", static_cast<int>(getpid()));
        std::filesystem::path dir = std::filesystem::temp_directory_path() / folder;
        scratch = dir;
        std::atexit(removeScratch);
        std::filesystem::create_directories(dir / "cfg" / "weapons");
        std::ofstream index(dir / "cfg" / "weapons" / "Q71.pak");
        for (int p = 0; p < 17; ++p) {
            const std::string name = packageName(p);
            index << "A2A1 " << name << "\n";
            std::ofstream pyl(dir / "cfg" / "weapons" / name);
            for (int s = 0; s < 20; ++s) pyl << "PYLON " << s << " " << Weapons[(p + s) % 7] << "\n";
        }
        setenv("KBT", dir.c_str(), 1);
        resetBaseDir();
        return dir;
    }();
    return base;
}

void readBare(const std::filesystem::path& file) {
    ParserFile open{dosOpen(file.c_str()), nullptr};
    open.parser = ParseNew(open.file);
    for (;;) {
        ParseReadLine(open.parser);
        if (open.parser->line[0] == '\0') break;
        for (int t = 0; t < 3; ++t) ParseNextToken(open.parser);
        benchmark::DoNotOptimize(open.parser->token[0]);
    }
}

void BM_LoadPlanePackages(benchmark::State& state) {
    makeFiles();
    static CustomEntry flight{};
    CustomPakFlight = &flight;
    for (auto _ : state) {
        LoadPlanePackages(5);
        benchmark::DoNotOptimize(PackageLabels[17]);
    }
    state.SetItemsProcessed(state.iterations() * 17);
}
BENCHMARK(BM_LoadPlanePackages);

void BM_BareParserSameLines(benchmark::State& state) {
    const std::filesystem::path folder = makeFiles() / "cfg" / "weapons";
    for (auto _ : state) {
        readBare(folder / "Q71.pak");
        for (int p = 0; p < 17; ++p) readBare(folder / packageName(p));
    }
    state.SetItemsProcessed(state.iterations() * 17);
}
BENCHMARK(BM_BareParserSameLines);

}  // namespace
