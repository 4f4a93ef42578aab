// libFuzzer target for the vehicle types reader: the input is served from
// memory as "gbvtypes.txt" (after our own turret kinds are set up, so TURRET
// lines find their kinds), read, and every row's turret templates walked. A
// fatal report ends the input cleanly.
#include <cstddef>
#include <cstdint>

#include "ai/turrets.h"
#include "core/fatal.h"
#include "fuzz/support/fuzzinput.h"
#include "fuzz/support/memfiles.h"
#include "sim/gbvtypes.h"
#include "sim/wpgbased.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FatalError = ThrowingFatalError;
    memfiles::install({{"gbvtypes.txt", data, size}});
    ResetTurretTypes();
    unsigned sum = 0;
    try {
        int count = 0;
        ReadGBVTypes("gbvtypes.txt", &count);
        for (int row = 0; row < count; ++row) {
            const GBVType* type = GetGBVType(row);
            for (int i = 0; i < type->turretCount; ++i) sum += type->turretTemplates[i].turretKind;
        }
    } catch (const FatalErrorRaised&) {
    }
    FreeGBVTypes();
    return static_cast<int>(sum & 0);
}
