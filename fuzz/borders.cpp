// libFuzzer target for the borders reader: the input is served from memory
// as "borders.txt", read, and every border's polygon tested at a spread of
// map tiles. A fatal report ends the input.
#include <cstddef>
#include <cstdint>

#include "core/fatal.h"
#include "fuzz/support/fuzzinput.h"
#include "fuzz/support/memfiles.h"
#include "sim/sides.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FatalError = ThrowingFatalError;
    memfiles::install({{"borders.txt", data, size}});
    unsigned sum = 0;
    try {
        int count = 0;
        LoadBorders("borders.txt", &count);
        for (int z = 0; z < 400; z += 37)
            for (int x = 0; x < 400; x += 37) sum += GetAllegianceAt(x, z);
        for (int i = 0; i < count; ++i) {
            const Border& b = Borders[i];
            for (int l = 0; l < b.caspCount; ++l) sum += b.caspLists[l].count;
            for (int l = 0; l < b.nfzCount; ++l) sum += b.nfzLists[l].count;
        }
    } catch (const FatalErrorRaised&) {
    }
    FreeBorders();
    return static_cast<int>(sum & 0);
}
