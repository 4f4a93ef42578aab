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
    ShapeTableRecord& table = ShapeTable;
    std::uint32_t hash = NameHashFn(key);
    table.hashes[0] = hash;
    int last = 0;
    int entry = table.greater[0];
    std::int32_t difference = 0;
    for (;;) {
        difference = static_cast<std::int32_t>(hash - table.hashes[entry]);
        if (difference == 0) break;
        last = entry;
        entry = difference >= 0 ? table.greater[entry] : table.smaller[entry];
    }
    if (entry != 0) return entry;
    int added = table.count;
    table.names[added] = nullptr;
    table.smaller[added] = 0;
    table.greater[added] = 0;
    // The side of the last entry visited: the sign of hash minus its hash
    // (the root's hash is the one searched, so the root's side is "greater").
    if (static_cast<std::int32_t>(hash - table.hashes[last]) >= 0 || last == 0) {
        table.greater[last] = static_cast<std::uint16_t>(added);
    } else {
        table.smaller[last] = static_cast<std::uint16_t>(added);
    }
    return -1;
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
    ShapeTable.smaller[0] = ShapeTable.greater[0] = 0;
    ShapeTable.hashes[0] = 0;
    ShapeTable.names[0] = rootName;
}
