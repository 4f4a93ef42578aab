// libFuzzer target for the moving map's target names: the input is served
// from memory as "lev\campaign.trg" under the base directory and read. A
// fatal report (a bad coordinate, a list too long) ends the input cleanly;
// every name kept must fit its field.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "cockpit/movmap.h"
#include "core/datapath.h"
#include "core/fatal.h"
#include "fuzz/support/fuzzinput.h"
#include "fuzz/support/memfiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool ready = false;
    if (!ready) {
        unsetenv("KBT");
        resetBaseDir();
        ready = true;
    }
    char path[DataPathMax];
    MakeBasePath(path, "lev\\campaign.trg");
    memfiles::install({{path, data, size}});
    FatalError = ThrowingFatalError;
    try {
        LoadMapTargets();
    } catch (const FatalErrorRaised&) {
    }
    for (int i = 0; i < MapTargetCount; ++i)
        if (std::memchr(MapTargets[i].name, 0, MAP_TARGET_NAME) == nullptr) std::abort();
    return 0;
}
