// libFuzzer target for the target area list ("lev\<name>.trg"): the input is
// served from memory and read over a 400 x 400 world of empty tiles (no tile
// has a target shape, so no element block is read: targetblock fuzzes
// those). After a whole read every area must lie on the target grid and be
// found there. A fatal report ends the input cleanly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/datapath.h"
#include "core/fatal.h"
#include "fuzz/support/fuzzinput.h"
#include "fuzz/support/memfiles.h"
#include "sim/cg_targ.h"
#include "sim/world.h"

namespace {

constexpr int SIDE = TARGET_GRID_SIZE;

bool buildWorld() {
    static std::vector<std::int16_t> cells(static_cast<std::size_t>(SIDE) * SIDE, -1);
    static std::vector<std::int16_t*> rows(SIDE);
    for (int r = 0; r < SIDE; ++r) rows[static_cast<std::size_t>(r)] = cells.data() + static_cast<std::size_t>(r) * SIDE;
    static World world{SIDE, SIDE, rows.data(), 2048, 11, {}, {}};
    Worlds = &world;
    WorldCount = 1;
    unsetenv("KBT");
    resetBaseDir();
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FatalError = ThrowingFatalError;
    static const bool ready = buildWorld();
    (void)ready;
    static char path[DataPathMax];
    if (!path[0]) MakeBasePath(path, "lev\\fuzz.trg");
    memfiles::install({{path, data, size}});
    try {
        MakeSSTemplates("fuzz.trg");
    } catch (const FatalErrorRaised&) {
        return 0;  // the game stops here: the grid may name the refused line's area
    }
    for (int n = 0; n < TargetAreaCount; ++n) {
        const SSTarget& area = TargetAreas[n];
        if (area.tileX < 0 || area.tileX >= SIDE || area.tileZ < 0 || area.tileZ >= SIDE) std::abort();
        if (GetTargetAreaAtTile(area.tileX, area.tileZ) < 0) std::abort();
    }
    return 0;
}
