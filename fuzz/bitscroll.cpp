// libFuzzer target for the bitmap scroll's list file: the input is served from
// memory as "list.txt" and read into a scroll (pictures are named, never
// loaded), then the scroll is freed. A fatal report ends the input cleanly.
#include <cstddef>
#include <cstdint>

#include "core/fatal.h"
#include "fuzz/support/fuzzinput.h"
#include "fuzz/support/memfiles.h"
#include "gui/bitscroll.h"
#include "gui/pilotlog.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FatalError = ThrowingFatalError;
    memfiles::install({{"list.txt", data, size}});
    BitmapScroll scroll;
    try {
        ReadBitmapScrollList("list.txt", &scroll);
        for (std::int32_t t = 0; t < scroll.typeCount; ++t) {
            scroll.currentType = t;
            GetBitmapScrollEntry(&scroll);
        }
    } catch (const FatalErrorRaised&) {
    }
    FreeBitmapScroll(&scroll);
    ResetPilotLog();
    return 0;
}
