// libFuzzer target for the unit description reader: the input is served from
// memory as "units.udl" and read into emptied plane and ground-unit stores.
// A fatal report ends the input cleanly.
#include <cstddef>
#include <cstdint>

#include "fuzz/support/fuzzinput.h"
#include "fuzz/support/memfiles.h"
#include "fuzz/support/missionworld.h"
#include "missions/readudl.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FatalError = ThrowingFatalError;
    missionworld::setUpOnce();
    missionworld::resetStores();
    memfiles::install({{"units.udl", data, size}});
    try {
        ReadUDL("units.udl");
    } catch (const FatalErrorRaised&) {
    }
    return 0;
}
