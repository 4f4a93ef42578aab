// libFuzzer target for the lighting control's two table files: the input up
// to its first zero byte is served from memory as "hwacl\lighting.txt", the
// rest as "hwacl\nomonlig.txt", and both are read; the current slot's values
// are then read back. A fatal report ends the input cleanly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/fatal.h"
#include "fuzz/support/fuzzinput.h"
#include "fuzz/support/memfiles.h"
#include "hwacl/lighting.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FatalError = ThrowingFatalError;
    unsetenv("KBT");
    const auto* zero = static_cast<const std::uint8_t*>(std::memchr(data, 0, size));
    const std::size_t first = zero ? static_cast<std::size_t>(zero - data) : size;
    const std::uint8_t* rest = zero ? zero + 1 : data + size;
    const std::size_t restSize = static_cast<std::size_t>(data + size - rest);
    memfiles::install({{"hwacl\\lighting.txt", data, first}, {"hwacl\\nomonlig.txt", rest, restSize}});
    ResetLightingState();
    try {
        LoadLighting();
        UpdateTimeSlot();
        UseNoMoonLighting();
        volatile double sum = GetSourceLight() + GetAmbientLight();
        (void)sum;
    } catch (const FatalErrorRaised&) {
    }
    return 0;
}
