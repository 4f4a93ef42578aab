// libFuzzer target for the pilot roster: the input is served from memory as
// "players.lst" and read (the pilots' folders are never made: nothing is
// written), then the pilots are freed. A fatal report ends the input cleanly.
#include <cstddef>
#include <cstdint>

#include "core/fatal.h"
#include "fuzz/support/fuzzinput.h"
#include "fuzz/support/memfiles.h"
#include "gui/roster.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FatalError = ThrowingFatalError;
    memfiles::install({{"players.lst", data, size}});
    try {
        ReadRoster("players.lst");
        for (Pilot* p = RosterFirst; p; p = p->next) {
            SetLoginNames(p->name, p->callsign);
            FindLoginPilot();
        }
    } catch (const FatalErrorRaised&) {
    }
    ClearRoster();
    return 0;
}
