// libFuzzer target for the icon description reader: the input is served
// from memory as "icondesc.txt" (and as "q71data\sub.txt", so OPEN_FILE can
// nest it), with a small valid picture "icons" for its records; when it reads,
// the pictures are loaded (ADD and TEXT applied) and every described icon is
// drawn clipped into a small target. A fatal report ends the input cleanly.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/fatal.h"
#include "fuzz/support/fuzzinput.h"
#include "fuzz/support/memfiles.h"
#include "fuzz/support/samplepicture.h"
#include "planner/icons.h"
#include "hwacl/tables.h"
#include "render/logbase.h"
#include "render/picture.h"
#include "render/swdraw.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FatalError = ThrowingFatalError;
    // The software drawing set, as the front end has it when the icons load.
    static DrawTable draw{};
    static FrameTable frame{};
    static const bool installed = (InstallSoftwareSet(draw, frame, nullptr), true);
    (void)installed;
    CurrentDrawTable = &draw;
    CurrentFrameTable = &frame;
    static const std::vector<std::uint8_t> picture = fuzzdata::samplePicture();
    memfiles::install({{"icondesc.txt", data, size},
                       {"q71data/sub.txt", data, size},
                       {"iff/256/icons.pcx", picture.data(), picture.size()}});
    ResetPictures();
    static std::uint8_t target[40 * 30];
    try {
        std::int32_t count = 0;
        ReadIconDescFile("icondesc.txt", &count);
        LoadIconFiles();
        SetLogbase(target, 40, 30);
        for (int icon = 0; icon < NUM_ICON_ENUMS; ++icon)
            if (IconIndex[icon] >= 0 && IconIndex[icon] < IconRecordsDone) {
                DrawIcon(nullptr, (icon * 7) % 60 - 10, (icon * 3) % 50 - 10, icon, nullptr, 0, 0);
                GetEnumIcon(icon);
            }
    } catch (const FatalErrorRaised&) {
    }
    ResetLogbaseState();
    FreeIcons();
    return 0;
}
