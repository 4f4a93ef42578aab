// libFuzzer target for the world readers: the first byte picks the file the
// rest of the input is served as (from memory): the ".env" grid, the ".asc"
// tags or the ".lst" shape list (after a tag count taken from the second
// byte). Every loaded cell is read back. A fatal report ends the input.
#include <cstddef>
#include <cstdint>

#include "core/fatal.h"
#include "core/memory.h"
#include "fuzz/support/fuzzinput.h"
#include "fuzz/support/memfiles.h"
#include "sim/world.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool started = (emmInit(), true);
    (void)started;
    FatalError = ThrowingFatalError;
    if (size < 2) return 0;
    const std::uint8_t which = data[0] % 3;
    const std::uint8_t tags = data[1];
    const std::uint8_t* body = data + 2;
    const std::size_t bodySize = size - 2;
    unsigned sum = 0;
    try {
        if (which == 0) {
            memfiles::install({{"w.env", body, bodySize}});
            const int id = LoadWorld("w");
            UseWorld(id);
            for (std::int32_t row = 0; row < CurrentWorldWidth; ++row)
                for (std::int32_t column = 0; column < CurrentWorldHeight; ++column)
                    sum += static_cast<unsigned>(GetGridCell(row, column));
        } else if (which == 1) {
            memfiles::install({{"w.asc", body, bodySize}});
            LoadASC("w");
            for (int t = 0; t < AscTagCount; ++t) sum += AscTags[t].flags + static_cast<unsigned>(AscTags[t].name[0]);
        } else {
            memfiles::install({{"w.lst", body, bodySize}});
            AscTagCount = tags % 40;
            LoadShapeList("w");
            // Every name of every tag lies inside the block, zero-ended.
            for (int t = 0; t < AscTagCount; ++t)
                for (int i = 0; i < WorldShapeList.counts[t]; ++i)
                    sum += static_cast<unsigned>(WorldShapeList.names[WorldShapeList.offsets[WorldShapeList.firsts[t] + i]]);
            AscTagCount = 0;
        }
    } catch (const FatalErrorRaised&) {
    }
    AscTagCount = 0;
    FreeShapeList();
    FreeAscTags();
    ReleaseWorlds();
    return static_cast<int>(sum & 0);
}
