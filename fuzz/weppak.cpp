// libFuzzer target for the weapon package readers: the input up to its first
// zero byte is served from memory as the player aircraft's index
// "cfg\weapons\Q71.pak", the rest as the package files "p.pyl" and "q.pyl"
// beside it, and the package table is loaded. Bad lines are skipped; only an
// over-long line may end the input with a fatal report.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/datapath.h"
#include "core/fatal.h"
#include "fuzz/support/fuzzinput.h"
#include "fuzz/support/memfiles.h"
#include "gui/custompak.h"
#include "missions/custom.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool ready = false;
    if (!ready) {
        unsetenv("KBT");
        resetBaseDir();
        ready = true;
    }
    const void* zero = std::memchr(data, 0, size);
    const std::size_t indexSize = zero != nullptr ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - data) : size;
    const std::uint8_t* package = data + indexSize + (zero != nullptr ? 1 : 0);
    const std::size_t packageSize = size - static_cast<std::size_t>(package - data);
    char index[DataPathMax], p[DataPathMax], q[DataPathMax];
    MakeBasePath(index, "cfg\\weapons\\Q71.pak");
    MakeBasePath(p, "cfg\\weapons\\p.pyl");
    MakeBasePath(q, "cfg\\weapons\\q.pyl");
    memfiles::install({{index, data, indexSize}, {p, package, packageSize}, {q, package, packageSize}});
    FatalError = ThrowingFatalError;
    static CustomEntry flight{};
    flight.loads[0] = 6;
    CustomPakFlight = &flight;
    try {
        LoadPlanePackages(5);
        for (int e = 0; e < PACKAGE_TABLE_ENTRIES; ++e) WritePackageToFlight(e, &flight);
    } catch (const FatalErrorRaised&) {
    }
    return 0;
}
