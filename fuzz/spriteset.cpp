// libFuzzer target for the sprite-set check on a file image in memory (the
// target marker's file): a set it passes is blitted, every frame, around the
// edges of a small target with the text window larger and smaller than the
// target, so no accepted frame reads past the set or writes past the target.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/logbase.h"
#include "render/textwin.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::uint8_t target[24 * 20];
    static bool ready = false;
    if (!ready) {
        Logbase.buffer = target;
        Logbase.width = 24;
        Logbase.height = 20;
        BuildRowTable(24, 20);
        ready = true;
    }
    // An exact copy, so reading one byte past the set is caught.
    const std::vector<std::uint8_t> set(data, data + size);
    if (!IsSpriteSetWhole(set.data(), set.size())) return 0;
    for (int frame = 0; frame < set[0]; ++frame)
        for (int point = 0; point < 9; ++point) {
            const int x = (point % 3) * 12, y = (point / 3) * 10;
            SetTextWindow(point % 2 ? -50 : 2, point % 2 ? 400 : 20, point % 2 ? -50 : 1, point % 2 ? 300 : 17);
            BlitSprite(set.data(), frame, x, y);
        }
    return 0;
}
