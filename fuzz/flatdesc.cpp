// libFuzzer target for the flat-shape readers: the input, split at the first
// "@@", is served from memory as "flatdesc.txt" (the part before) and as the
// shape file "s.fsh" (the part after; the whole input when there is no
// split). Every shape read is looked up, placed, scaled and converted to
// gadget pixels. A fatal report ends the input cleanly.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/fatal.h"
#include "fuzz/support/fuzzinput.h"
#include "fuzz/support/memfiles.h"
#include "planner/flats.h"
#include "planner/mapview.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FatalError = ThrowingFatalError;
    const std::uint8_t* end = data + size;
    const std::uint8_t* split = std::search(data, end, reinterpret_cast<const std::uint8_t*>("@@"),
                                            reinterpret_cast<const std::uint8_t*>("@@") + 2);
    const std::size_t descSize = split == end ? size : static_cast<std::size_t>(split - data);
    const std::uint8_t* shape = split == end ? data : split + 2;
    const std::size_t shapeSize = static_cast<std::size_t>(end - shape);
    memfiles::install({{"flatdesc.txt", data, descSize}, {"s.fsh", shape, shapeSize}});
    try {
        LoadFlatShapes("flatdesc.txt");
        FlatShape* temp = AllocTempFlatShape();
        MapView view;
        view.zoom = 3223;
        view.left = -1000;
        view.top = 7000;
        for (int c = 0; c < FLAT_CLASSES; ++c)
            for (int t = 0; t < FLAT_TYPES_PER_CLASS; ++t) {
                const FlatShape* s = GetFlatShape(c, t);
                if (!s || !s->polys) continue;
                PlaceFlatShape(s, temp, static_cast<std::uint16_t>(c * 1000 + t), 30000, -30000, 5);
                FlatShapeToGadget(temp, temp, &view);
            }
        ScaleFlatShapeClass(FLAT_CLASS_PLANE, 0x7fffffff);
        RestoreFlatShapeClass(FLAT_CLASS_PLANE);
    } catch (const FatalErrorRaised&) {
    }
    FreeFlatShapes();
    return 0;
}
