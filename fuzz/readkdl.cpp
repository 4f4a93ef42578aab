// libFuzzer target for the RUDU file reader: the input is served from memory
// as "rudu.kdl" and read twice in turn (the reader's current team and weapon
// choice carry over). A fatal report ends the input cleanly.
#include <cstddef>
#include <cstdint>

#include "core/fatal.h"
#include "fuzz/support/fuzzinput.h"
#include "fuzz/support/memfiles.h"
#include "missions/readkdl.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FatalError = ThrowingFatalError;
    memfiles::install({{"rudu.kdl", data, size}});
    for (int pass = 0; pass < 2; ++pass) {
        try {
            LoadKdlFile("rudu.kdl");
        } catch (const FatalErrorRaised&) {
        }
    }
    return 0;
}
