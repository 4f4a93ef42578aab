// libFuzzer target for the main menu's definition file: the input is served
// from memory and read into a fresh menu for an 800 x 600 region. A fatal
// report ends the input cleanly.
#include <cstddef>
#include <cstdint>

#include "core/fatal.h"
#include "fuzz/support/fuzzinput.h"
#include "fuzz/support/memfiles.h"
#include "gui/mainmenu.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FatalError = ThrowingFatalError;
    memfiles::install({{"mainmenu.txt", data, size}});
    ResetMainMenu();
    BitmapRegion region;
    region.width = region.blitWidth = 800;
    region.height = region.blitHeight = 600;
    try {
        ReadMainMenuFile("mainmenu.txt", &region);
    } catch (const FatalErrorRaised&) {
    }
    ResetMainMenu();
    return 0;
}
