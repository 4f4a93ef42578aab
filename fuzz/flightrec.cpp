// libFuzzer target for the own-plane flight recorder's playback: the input is
// served from memory as "acmi\flight.rec" and played back step by step into
// the player's plane and flight-model record, one step more than the file
// holds whole records, so the short last record and the end are read too.
// A missing or damaged header is the fatal report, which ends the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "acmi/recorder.h"
#include "core/datapath.h"
#include "core/fatal.h"
#include "flight/fmodel.h"
#include "fuzz/support/fuzzinput.h"
#include "fuzz/support/memfiles.h"
#include "sim/gamestate.h"
#include "sim/wpalien.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FatalError = ThrowingFatalError;
    static char path[DataPathMax];
    static const bool ready = [] {
        unsetenv("KBT");
        resetBaseDir();
        MakeBasePath(path, "acmi\\flight.rec");
        AllocPlaneTable();
        AllocPlanes();
        return true;
    }();
    (void)ready;
    memfiles::install({{path, data, size}});
    PlayerPlaneId = 0;
    *GetPlaneSlot(0) = Plane{};
    PlayerFlightModel = FlightModelState{};
    const std::size_t steps = size / static_cast<std::size_t>(flightRecordSize()) + 2;
    try {
        for (std::size_t step = 0; step < steps && step < 64; ++step) PlayBackPlayerStep();
    } catch (const FatalErrorRaised&) {
    }
    CloseFlightRecorder();
    PlayerPlaneId = -1;
    return 0;
}
