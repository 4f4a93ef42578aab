// libFuzzer target for the weapon description pages: the input is served from
// memory as the short range missile's page "briefing\wepsid.txt" and drawn
// into a region of the package screen's size, at a scroll taken from the
// input's length. Only an over-long line may end the input with a fatal
// report; nothing is drawn outside the region.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/datapath.h"
#include "core/fatal.h"
#include "fuzz/support/fuzzinput.h"
#include "fuzz/support/memfiles.h"
#include "gui/bitmaps.h"
#include "hwacl/tables.h"
#include "planner/wepdesc.h"
#include "render/swdraw.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static DrawTable draw{};
    static FrameTable frame{};
    static bool ready = false;
    if (!ready) {
        unsetenv("KBT");
        resetBaseDir();
        InstallSoftwareSet(draw, frame, nullptr);
        CurrentDrawTable = &draw;
        CurrentFrameTable = &frame;
        ready = true;
    }
    char page[DataPathMax];
    MakeBasePath(page, "briefing\\wepsid.txt");
    memfiles::install({{page, data, size}});
    FatalError = ThrowingFatalError;
    static std::vector<std::uint8_t> pixels(220 * 188);
    BitmapRegion region;
    region.width = 220;
    region.height = 188;
    region.pixels = pixels.data();
    try {
        DrawBriefingFile(4, &region, static_cast<std::int32_t>(size % 400));
    } catch (const FatalErrorRaised&) {
    }
    return 0;
}
