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
#include "planner/icons.h"
#include "hwacl/tables.h"
#include "render/logbase.h"
#include "render/picture.h"
#include "render/swdraw.h"

namespace {

// An 8-bit PCX of 32 x 16, pixel (x, y) = x ^ y, with its 256-colour palette.
std::vector<std::uint8_t> samplePicture() {
    std::vector<std::uint8_t> b = {10, 5, 1, 8, 0, 0, 0, 0, 31, 0, 15, 0, 72, 0, 72, 0};
    b.resize(65, 0);
    b.push_back(1);   // planes
    b.push_back(32);  // bytes per line
    b.push_back(0);
    b.resize(128, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            b.push_back(0xC1);
            b.push_back(static_cast<std::uint8_t>(x ^ y));
        }
    b.push_back(12);
    for (int i = 0; i < 768; ++i) b.push_back(static_cast<std::uint8_t>(i));
    return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FatalError = ThrowingFatalError;
    // The software drawing set, as the front end has it when the icons load.
    static DrawTable draw{};
    static FrameTable frame{};
    static const bool installed = (InstallSoftwareSet(draw, frame, nullptr), true);
    (void)installed;
    CurrentDrawTable = &draw;
    CurrentFrameTable = &frame;
    static const std::vector<std::uint8_t> picture = samplePicture();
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
