// libFuzzer target for the group formations reader: the input is served from
// memory as "gbfmtn.txt" and read; every formation read is then looked up. A
// fatal report ends the input cleanly.
#include <cstddef>
#include <cstdint>

#include "core/fatal.h"
#include "fuzz/support/fuzzinput.h"
#include "fuzz/support/memfiles.h"
#include "sim/gbfmtn.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FatalError = ThrowingFatalError;
    memfiles::install({{"gbfmtn.txt", data, size}});
    try {
        ReadGBasedFormations("gbfmtn.txt");
        for (int i = 0; i < FormationCount; ++i) GetGBasedFormation(Formations[i].formationId);
    } catch (const FatalErrorRaised&) {
    }
    return 0;
}
