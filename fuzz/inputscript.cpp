// libFuzzer target for the headless input script's reader (Q71_INPUT): the
// text is parsed from memory. The script is only read, never played: its dump
// and until lines name files.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/inputscript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const bool loaded = plat::loadInputScript(std::string(reinterpret_cast<const char*>(data), size), &error);
    // A refused script leaves nothing to play and names its line.
    if (!loaded && (error.empty() || plat::inputScriptActive())) std::abort();
    return 0;
}
