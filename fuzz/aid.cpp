// libFuzzer target for the director's shot file: the input is served from
// memory as "q71data\aid4.dat" and read. A fatal report ends the input cleanly.
#include <cstddef>
#include <cstdint>

#include "avionics/aid.h"
#include "core/fatal.h"
#include "fuzz/support/fuzzinput.h"
#include "fuzz/support/memfiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FatalError = ThrowingFatalError;
    memfiles::install({{"q71data\\aid4.dat", data, size}});
    try {
        ReadAidData();
    } catch (const FatalErrorRaised&) {
    }
    return 0;
}
