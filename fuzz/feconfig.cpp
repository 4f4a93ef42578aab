// libFuzzer target for the front-end configuration reader ("q71gui.vdx"):
// the input is served from memory and read once per input (the read-once
// flag is cleared before each). A fatal report ends the input cleanly.
#include <cstddef>
#include <cstdint>

#include "core/fatal.h"
#include "fuzz/support/fuzzinput.h"
#include "fuzz/support/memfiles.h"
#include "gui/feconfig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FatalError = ThrowingFatalError;
    memfiles::install({{"q71gui.vdx", data, size}});
    ResetFrontEndConfig();
    try {
        ReadFrontEndConfig("q71gui.vdx");
    } catch (const FatalErrorRaised&) {
    }
    return 0;
}
