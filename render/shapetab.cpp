#include "render/shapetab.h"

#include <cstring>

#include "core/dosfile.h"
#include "core/fatal.h"
#include "core/memory.h"

ShapeTableRecord ShapeTable;

namespace {
// The root's name: six bytes 0x01 and the terminator.
const char rootName[7] = {1, 1, 1, 1, 1, 1, 0};
}  // namespace

void ResetShapeTable() { ShapeTable.count = 0; }

int FindShapeEntry(const char* key) {
    const int entry = hashTreeFind(ShapeTable.tree, NameHashFn(key), static_cast<std::int16_t>(ShapeTable.count));
    if (entry < 0) ShapeTable.names[ShapeTable.count] = nullptr;
    return entry;
}

const char* ShapeName(std::uint16_t shape) {
    for (int i = 1; i < ShapeTable.count; ++i)
        if (ShapeTable.handles[i] == shape) return ShapeTable.names[i];
    FatalError("couldn't find shape");
    return nullptr;
}

std::int32_t ShapeSize(std::uint16_t shape) {
    if (shape == 0) return 0;
    const void* address = emmGetAdr(shape);
    if (!address) return 0;
    // A prepared shape keeps its header words in native order.
    std::int16_t nearLimit = 0;
    std::memcpy(&nearLimit, address, sizeof nearLimit);
    return nearLimit < 0 ? -static_cast<std::int32_t>(nearLimit) : nearLimit;
}

// Sets up an emptied table: root with no children, hash 0, the dummy name.
void shapeTableStart() {
    ShapeTable.count = 1;
    hashTreeClear(ShapeTable.tree);
    ShapeTable.tree[0].hash = 0;
    ShapeTable.names[0] = rootName;
}
