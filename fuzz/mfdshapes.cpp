// libFuzzer target for the MFD symbol files: the input is served from memory
// as "<base>\huddle\fuzz.fig" and loaded at scale 100; every group found is
// looked up again and its shapes walked. A fatal report ends the input cleanly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cockpit/symbols.h"
#include "core/datapath.h"
#include "core/fatal.h"
#include "fuzz/support/fuzzinput.h"
#include "fuzz/support/memfiles.h"

namespace {
// Follows every link of the shapes and points (a broken list would be caught by the sanitizers).
std::size_t walk(const SymbolShape* shapes) {
    std::size_t points = 0;
    for (const SymbolShape* shape = shapes; shape != nullptr; shape = shape->before)
        for (const SymbolPoint* point = shape->points; point != nullptr; point = point->before) ++points;
    return points;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FatalError = ThrowingFatalError;
    static std::string path;
    if (path.empty()) {
        const std::string& input = fuzzInputPath("fuzz.fig");
        const std::string folder = input.substr(0, input.rfind('/'));
        setenv("KBT", folder.c_str(), 1);
        resetBaseDir();
        char base[DataPathMax] = {};
        GetBaseDir(base);
        path = std::string(base) + "\\huddle\\fuzz.fig";
    }
    memfiles::install({{path, data, size}});
    ResetSymbolFiles();
    try {
        const SymbolShape* loose = LoadMFDShapes("fuzz", 100);
        walk(loose);
        for (SymbolGroup* group = SymbolGroups; group != nullptr; group = group->next) walk(group->shapes);
    } catch (const FatalErrorRaised&) {
    }
    return 0;
}
