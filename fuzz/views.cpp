// libFuzzer target for the camera files: the input is served from memory as
// "q71data\views4.dat" and, from its first byte 0x1E on, the rest as
// "q71data\seq4.dat"; both are read, then every view and sequence is
// selected once. A fatal report ends the input cleanly.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "avionics/views.h"
#include "core/fatal.h"
#include "fuzz/support/fuzzinput.h"
#include "fuzz/support/memfiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FatalError = ThrowingFatalError;
    const void* split = std::memchr(data, 0x1E, size);
    const std::size_t viewsSize = split != nullptr ? static_cast<const std::uint8_t*>(split) - data : size;
    const std::uint8_t* sequences = split != nullptr ? data + viewsSize + 1 : data + size;
    memfiles::install({{"q71data\\views4.dat", data, viewsSize},
                       {"q71data\\seq4.dat", sequences, static_cast<std::size_t>(data + size - sequences)}});
    ResetViewStore();
    try {
        ReadGenViews();
        ReadGenSeqs();
        for (int view = 0; view < SequenceViewBase + CAMERA_SEQUENCES; ++view) SetView(view);
    } catch (const FatalErrorRaised&) {
    }
    return 0;
}
