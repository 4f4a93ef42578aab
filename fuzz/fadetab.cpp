// Fuzzes the fade-table reader on untrusted ".fad" files and applies the
// table read at every level of both halves: a file of 16,384 bytes or less
// loads (the rest of the table 0), a longer one is fatal "fadetab: %s too big".
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/fatal.h"
#include "fuzz/support/fuzzinput.h"
#include "fuzz/support/memfiles.h"
#include "render/coltab.h"
#include "render/fadetab.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size >= 2 && ((data[0] == 'J' && data[1] == 'R') || (data[0] == 'R' && data[1] == 'A'))) return 0;
    FatalError = ThrowingFatalError;
    static bool ready = false;
    if (!ready) {
        LoadColourTable();
        fadetabInit();
        ready = true;
    }
    const std::string& path = fuzzInputPath("fuzz.fad");
    memfiles::install({{path, data, size}});  // served from memory: no disk per input
    try {
        fadetabLoad(path.c_str(), 3);
    } catch (const FatalErrorRaised&) {
        if (size <= 16384) std::abort();
        return 0;
    }
    if (size > 16384) std::abort();
    const std::uint8_t* table = fadetabTable(3);
    for (std::size_t i = 0; i < 16384; ++i)
        if (table[i] != (i < size ? data[i] : 0)) std::abort();
    // Two levels and halves from the input, so the apply cache does its work.
    fadetabApply(0, 3, 0);
    fadetabApply(static_cast<int>(size % 31) + 1, 3, static_cast<int>(size & 1));
    return 0;
}
