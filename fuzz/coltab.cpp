// Fuzzes the colour-table reader on untrusted "coltab.dat" files: a file of
// 16,384 bytes or less fills rows 0-63 and every row then repeats modulo 64;
// a longer one is the fatal "coltab is too big". A fatal error ends the input.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/datapath.h"
#include "core/fatal.h"
#include "fuzz/support/fuzzinput.h"
#include "fuzz/support/memfiles.h"
#include "render/coltab.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Packed files are unpacked by the data-file layer, fuzzed on its own.
    if (size >= 2 && ((data[0] == 'J' && data[1] == 'R') || (data[0] == 'R' && data[1] == 'A'))) return 0;
    FatalError = ThrowingFatalError;
    // The table is read from the base directory: a folder of ours, whose
    // coltab.dat is the input, served from memory (no disk per input).
    static char tablePath[DataPathMax];
    static bool ready = false;
    if (!ready) {
        const std::string& path = fuzzInputPath("coltab.dat");
        std::string folder = path.substr(0, path.rfind('/'));
        setenv("KBT", folder.c_str(), 1);
        resetBaseDir();
        MakeBasePath(tablePath, ColourTableFileName);
        ready = true;
    }
    memfiles::install({{tablePath, data, size}});
    try {
        LoadColourTable();
    } catch (const FatalErrorRaised&) {
        if (size <= 16384) std::abort();
        return 0;
    }
    if (size > 16384) std::abort();
    for (std::size_t i = 0; i < size; ++i)
        if (ColourTableBase[i] != data[i]) std::abort();
    for (int row = 64; row < 256; ++row)
        if (std::memcmp(ColourTableBase + row * 256, ColourTableBase + (row % 64) * 256, 256) != 0) std::abort();
    return 0;
}
