// libFuzzer target for the element-block reader of the target areas: the
// first two bytes give the area's element count and its first element index,
// the rest is the "TARGETS" block. Every element written must lie in the
// area's slots with the identifier of its index and a kind and offsets the
// rules allow.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "sim/cg_targ.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    SSTarget area{};
    area.elementCount = data[0];
    area.firstElement = MAX_STATIC_ELEMENTS - 300 + data[1] * 2;
    area.tileX = 399;
    area.tileZ = 0;
    area.height = -32768;
    for (int i = MAX_STATIC_ELEMENTS - 300; i < MAX_STATIC_ELEMENTS; ++i) sh_targets[i] = Static{};
    ReadTargetElementBlock(data + 2, size - 2, area);
    for (int i = MAX_STATIC_ELEMENTS - 300; i < MAX_STATIC_ELEMENTS; ++i) {
        const Static& s = sh_targets[i];
        if (s.kind == 0) continue;
        if (i < area.firstElement || i >= area.firstElement + area.elementCount) std::abort();
        if (s.id != FIRST_STATIC_ID + i) std::abort();
        if (!((s.kind >= 1 && s.kind <= 82) || (s.kind >= 251 && s.kind <= 255))) std::abort();
        if (s.xOffset < -2000 || s.xOffset > 2000 || s.zOffset < -2000 || s.zOffset > 2000) std::abort();
    }
    return 0;
}
