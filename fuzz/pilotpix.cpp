// libFuzzer target for the pilot login's picture list: the input is served
// from memory as "q71data\pilotpix.txt", with a small valid picture under the
// two names our list uses, and read into the login's photo and insignia lists
// (each picture cut from its file into a block of the interface pool). The
// pool is reset for every input. A fatal report ends the input cleanly.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/fatal.h"
#include "fuzz/support/fuzzinput.h"
#include "fuzz/support/memfiles.h"
#include "fuzz/support/samplepicture.h"
#include "gui/guialloc.h"
#include "gui/login.h"
#include "render/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FatalError = ThrowingFatalError;
    static const bool pool = (InitGuiAlloc(), true);
    (void)pool;
    ResetGuiAlloc();
    static const std::vector<std::uint8_t> picture = fuzzdata::samplePicture();
    memfiles::install({{"q71data/pilotpix.txt", data, size},
                       {"iff/256/pilotphotos.pcx", picture.data(), picture.size()},
                       {"iff/256/pilotbadges.pcx", picture.data(), picture.size()}});
    ResetPictures();
    try {
        LoadLoginPictures();
    } catch (const FatalErrorRaised&) {
    }
    ResetPictures();
    return 0;
}
