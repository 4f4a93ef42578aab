// libFuzzer target for the cockpit voice's warning timeouts: the input is
// served from memory as "q71data\bbtimout.cfg" and read, so a file with more
// values than warnings must stop at the table's end (the sanitizer watches
// it). A fatal report ends the input cleanly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/fatal.h"
#include "fuzz/support/fuzzinput.h"
#include "fuzz/support/memfiles.h"
#include "sound/betty.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FatalError = ThrowingFatalError;
    unsetenv("KBT");
    memfiles::install({{"q71data\\bbtimout.cfg", data, size}});
    try {
        readBettyTimeouts();
    } catch (const FatalErrorRaised&) {
    }
    return 0;
}
