// libFuzzer target for the flight recording reader: the input is served from
// memory as the default recording "acmi\mission.ac" (recordings saved as
// ".acm" files are the user's and are loaded over it), opened for playback
// and read frame by frame to its end. A damaged recording must end playback;
// nothing may fail fatally or read outside the file or the slots.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "acmi/acmi.h"
#include "core/datapath.h"
#include "core/fatal.h"
#include "core/files.h"
#include "fuzz/support/fuzzinput.h"
#include "fuzz/support/memfiles.h"

namespace {

void fatalIsAFault(const char* format, ...) {
    std::fprintf(stderr, "unexpected fatal error: %s\n", format);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool ready = false;
    if (!ready) {
        unsetenv("KBT");
        resetBaseDir();
        ready = true;
    }
    char path[DataPathMax];
    MakeBasePath(path, "acmi\\mission.ac");
    memfiles::install({{path, data, size}});
    FatalError = fatalIsAFault;
    SetACMIMode(0);
    OpenACMIPlayback();
    playACMIRecording();
    // Each frame reads at least one record or block of the input, so the
    // input's length bounds the frames.
    for (std::size_t frames = 0; frames <= size + 1 && isACMIPlaying(); ++frames) ReadACMIFrame();
    if (isACMIPlaying()) std::abort();
    CloseACMIFile();
    CloseAllFiles();
    return 0;
}
