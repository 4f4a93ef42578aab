// libFuzzer target for the call-sign reader: the input is served from memory
// as "callsign.txt" and read; a call sign is then chosen for every row and
// allegiance. A fatal report ends the input cleanly.
#include <cstddef>
#include <cstdint>

#include "core/fatal.h"
#include "fuzz/support/fuzzinput.h"
#include "fuzz/support/memfiles.h"
#include "missions/callsign.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FatalError = ThrowingFatalError;
    memfiles::install({{"callsign.txt", data, size}});
    try {
        ReadCallsignFile("callsign.txt");
        for (int type = 0; type < CALLSIGN_ROWS; ++type)
            for (int allegiance = 0; allegiance < 15; ++allegiance) ChooseCallsign(type, allegiance);
    } catch (const FatalErrorRaised&) {
    }
    return 0;
}
