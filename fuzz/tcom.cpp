// libFuzzer target for the tcom script reader: the input is served from
// memory as the script of a war between NATO (side 0) and ARAB_COALITION
// (side 1) and read into the sides' records; every attack index it leaves
// stays within the records. A fatal report ends the input cleanly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "campaign/warstate.h"
#include "fuzz/support/fuzzinput.h"
#include "fuzz/support/memfiles.h"
#include "sim/sides.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FatalError = ThrowingFatalError;
    ClearWarState();
    ResetWarState();
    SideCount = 3;
    SideProtagonist[0] = 0;
    SideProtagonist[1] = 3;
    SideProtagonist[2] = 6;
    memfiles::install({{"tcom.txt", data, size}});
    try {
        ReadTcomScript("tcom.txt");
    } catch (const FatalErrorRaised&) {
    }
    // The reader keeps the end marker: no side has a 30th attack.
    for (const Protagonist& prot : CampaignWar.protagonists)
        if (prot.attacks[TCOM_ATTACKS - 1].targetClass != TARGET_CLASS_NONE) std::abort();
    return 0;
}
