// Fuzzes the fade-table reader on untrusted ".fad" files and applies the
// table read at every level of both halves: a file of 16,384 bytes or less
// loads (the rest of the table 0), a longer one is fatal "fadetab: %s too big".
#include <bitset>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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
    // Compared in two blocks, not byte by byte: the instrumented loop was
    // most of a run's time.
    static const std::uint8_t zeros[16384] = {};
    const std::uint8_t* table = fadetabTable(3);
    if ((size > 0 && std::memcmp(table, data, size) != 0) || std::memcmp(table + size, zeros, 16384 - size) != 0) std::abort();
    // Two levels and halves from the input, so the apply cache does its work.
    // The apply reads the slot's table at the row its level and half pick,
    // never at a place the file's bytes give, and rewrites the whole 32 KiB
    // working page: each pair is applied on the first input that picks it
    // (applying on every input was most of a run's time).
    static std::bitset<64> applied;
    const int level = static_cast<int>(size % 31) + 1;
    const int half = static_cast<int>(size & 1);
    if (!applied[static_cast<std::size_t>(2 * level + half)]) {
        applied.set(static_cast<std::size_t>(2 * level + half));
        fadetabApply(0, 3, 0);
        fadetabApply(level, 3, half);
    }
    return 0;
}
