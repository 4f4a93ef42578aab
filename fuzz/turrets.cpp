// libFuzzer target for the turret types reader: the input is served from
// memory as "turrets.txt" and read; every kind is then looked up. A fatal
// report ends the input cleanly.
#include <cstddef>
#include <cstdint>

#include "ai/turrets.h"
#include "core/fatal.h"
#include "fuzz/support/fuzzinput.h"
#include "fuzz/support/memfiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FatalError = ThrowingFatalError;
    memfiles::install({{"turrets.txt", data, size}});
    ResetTurretTypes();
    try {
        ReadTurretTypes("turrets.txt");
        for (int kind = 0; kind < NUM_TURRET_KINDS; ++kind) GetTurretType(kind);
    } catch (const FatalErrorRaised&) {
    }
    return 0;
}
