// libFuzzer target for the mission description reader. The first byte picks
// single play or campaign mode (whose checks are fewer); the rest is served
// from memory as "T.MDL" and read after a fixed unit file, with the Q71's
// package file and its load in memory too. A fatal report ends the input
// cleanly; a team left open is closed before the next input.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/support/fuzzinput.h"
#include "fuzz/support/memfiles.h"
#include "fuzz/support/missionworld.h"
#include "missions/readmdl.h"
#include "missions/readudl.h"

namespace {

const char Units[] =
    "PLANE Q71 0 USA 0 0 0 OK\nPLANE Q71 1 USA 0 0 0 OK\nPLANE SU27 2 YEMEN 0 0 0 OK\n"
    "SAM SA_6 4000 YEMEN OK\nSAM SA_6 4001 YEMEN OK\nGBASED T80 4002 YEMEN OK\nSHIP TYPE42 4003 YEMEN OK\n";
const char Package[] = "A2A1 a.pyl\nEMPTY\nA2A2 ..\\x\n";
const char Load[] = "PYLON 0 AIM120C\nPYLON 19 CANNON\n";
const char EndTeam[] = "END_TEAM\n";

const std::uint8_t* bytes(const char* text) { return reinterpret_cast<const std::uint8_t*>(text); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FatalError = ThrowingFatalError;
    missionworld::setUpOnce();
    missionworld::resetStores();
    GameMode = size > 0 && (data[0] & 1) ? GAME_MODE_CAMPAIGN : GAME_MODE_SINGLE;
    const std::uint8_t* text = size > 0 ? data + 1 : data;
    const std::size_t length = size > 0 ? size - 1 : 0;
    memfiles::install({{"U.UDL", bytes(Units), sizeof Units - 1},
                       {"T.MDL", text, length},
                       {"E.MDL", bytes(EndTeam), sizeof EndTeam - 1},
                       {"cfg\\weapons\\q71.pak", bytes(Package), sizeof Package - 1},
                       {"cfg\\weapons\\a.pyl", bytes(Load), sizeof Load - 1}});
    try {
        ReadUDL("U.UDL");
        READMDL("T.MDL");
    } catch (const FatalErrorRaised&) {
    }
    try {
        READMDL("E.MDL");
    } catch (const FatalErrorRaised&) {
    }
    GameMode = 0;
    return 0;
}
