// libFuzzer target for the airbase manager's zone table reader: the input is
// served from memory as "baseman.txt" and read. A fatal report ends the
// input cleanly.
#include <cstddef>
#include <cstdint>

#include "campaign/airbaseman.h"
#include "core/fatal.h"
#include "fuzz/support/fuzzinput.h"
#include "fuzz/support/memfiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FatalError = ThrowingFatalError;
    memfiles::install({{"baseman.txt", data, size}});
    try {
        ReadAirbaseZoneTable("baseman.txt");
    } catch (const FatalErrorRaised&) {
    }
    return 0;
}
