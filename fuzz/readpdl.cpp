// libFuzzer target for the player description reader: the input is served
// from memory as "T.PDL" and read; the sides, completion conditions and
// objective lists it fills are then walked. A fatal report ends the input
// cleanly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/support/fuzzinput.h"
#include "fuzz/support/memfiles.h"
#include "fuzz/support/missionworld.h"
#include "missions/readpdl.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FatalError = ThrowingFatalError;
    missionworld::setUpOnce();
    missionworld::resetStores();
    memfiles::install({{"T.PDL", data, size}});
    try {
        ReadPDL("T.PDL");
    } catch (const FatalErrorRaised&) {
    }
    // Whatever was read stays inside its tables.
    if (SideCount < 0 || SideCount > MAX_SIDES) std::abort();
    if (CompletionExpressionCount < 0 || CompletionExpressionCount >= COMPLETION_EXPRESSIONS) std::abort();
    for (const CompletionExpression& e : CompletionExpressions) {
        if (std::strlen(e.text) >= COMPLETION_TEXT_SIZE) std::abort();
        if (e.eventCount < 0 || e.eventCount > COMPLETION_ITEMS || e.actionCount < 0 || e.actionCount > COMPLETION_ITEMS)
            std::abort();
    }
    if (MissionConflictZone.febaCount < 0 || MissionConflictZone.febaCount > MAX_FEBA_POINTS) std::abort();
    if (KillBoxCount > MAX_KILL_BOXES || ObjectivePlaneCount > OBJECTIVE_ENTRIES ||
        ObjectiveGBasedCount > OBJECTIVE_ENTRIES || ObjectiveFlightCount > OBJECTIVE_ENTRIES ||
        ObjectiveGroupCount > OBJECTIVE_ENTRIES)
        std::abort();
    return 0;
}
