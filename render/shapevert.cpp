// The vertex opcodes of the shape interpreter: absolute, relative, one- and
// two-axis placements of rotated local offsets, finishing (adding the
// origin), counted runs and jittered points.
#include "render/shapeexec.h"

std::uint16_t ShapeJitter[2] = {0x3141, 0x5926};
std::uint8_t ShapeJitterShift[3] = {14, 14, 14};

namespace {

constexpr std::int32_t LAST_RELATIVE_RECORD = 1999;

// The record number of an operand, counted from the start of the vertex array.
std::int32_t recordIndex(std::uint16_t offset) {
    return static_cast<std::int32_t>(ShapeState.vertexBase - ShapeVertices) + shapeRecordOf(offset);
}

ShapeVertex& record(std::int32_t index) { return ShapeVertices[index]; }

// The previous vertex of a relative opcode: the record before the cursor. A
// cursor that names no record 1..2000 (no vertex opcode came first, or the
// run ended past the records) abandons the object.
const ShapeVertex& previousRecord() {
    const std::int32_t previous = ShapeState.cursor - 1;
    if (previous < 0 || previous > LAST_RELATIVE_RECORD) AbortShape();
    return record(previous);
}

void setOffset(ShapeVertex& vertex, const std::int32_t local[3]) {
    vertex.localX = local[0];
    vertex.localY = local[1];
    vertex.localZ = local[2];
}

// offset(target) = offset(previous) + M(x, y, z), wrapping at 32 bits.
void placeRelative(ShapeVertex& target, const ShapeVertex& previous, std::int32_t x, std::int32_t y, std::int32_t z) {
    std::int32_t local[3];
    RotateShapeVector(local, x, y, z);
    auto add = [](std::int32_t a, std::int32_t b) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
    };
    const std::int32_t sum[3] = {add(previous.localX, local[0]), add(previous.localY, local[1]),
                                 add(previous.localZ, local[2])};
    setOffset(target, sum);
}

// 99-105: the next record after the previous one.
void nextRelative(std::int32_t x, std::int32_t y, std::int32_t z) {
    const ShapeVertex& previous = previousRecord();
    const std::int32_t target = ShapeState.cursor;
    if (target > LAST_RELATIVE_RECORD) AbortShape();
    placeRelative(record(target), previous, x, y, z);
    ShapeState.cursor = target + 1;
}

// 106-112: record V after the previous one.
void namedRelative(std::int32_t x, std::int32_t y, std::int32_t z) {
    const std::uint16_t v = shapeFetch();
    const std::int32_t target = recordIndex(v);
    const ShapeVertex& previous = previousRecord();
    if (target < 0 || target > LAST_RELATIVE_RECORD) AbortShape();
    placeRelative(record(target), previous, x, y, z);
    ShapeState.cursor = target + 1;
}

bool opPlace() {  // 98: V, x, y, z
    const std::uint16_t v = shapeFetch();
    const std::int16_t x = shapeFetchSigned(), y = shapeFetchSigned(), z = shapeFetchSigned();
    std::int32_t local[3];
    RotateShapeVector(local, x, y, z);
    setOffset(shapeVertexAt(v), local);
    ShapeState.cursor = recordIndex(v) + 1;
    return false;
}

bool opNextXYZ() {
    const std::int16_t x = shapeFetchSigned(), y = shapeFetchSigned(), z = shapeFetchSigned();
    nextRelative(x, y, z);
    return false;
}
bool opNextX() {
    nextRelative(shapeFetchSigned(), 0, 0);
    return false;
}
bool opNextY() {
    nextRelative(0, shapeFetchSigned(), 0);
    return false;
}
bool opNextZ() {
    nextRelative(0, 0, shapeFetchSigned());
    return false;
}
bool opNextXY() {
    const std::int16_t a = shapeFetchSigned(), b = shapeFetchSigned();
    nextRelative(a, b, 0);
    return false;
}
bool opNextXZ() {
    const std::int16_t a = shapeFetchSigned(), b = shapeFetchSigned();
    nextRelative(a, 0, b);
    return false;
}
bool opNextYZ() {
    const std::int16_t a = shapeFetchSigned(), b = shapeFetchSigned();
    nextRelative(0, a, b);
    return false;
}

bool opNamedXYZ() {
    const std::int16_t x = shapeFetchSigned(), y = shapeFetchSigned(), z = shapeFetchSigned();
    namedRelative(x, y, z);
    return false;
}
bool opNamedX() {
    namedRelative(shapeFetchSigned(), 0, 0);
    return false;
}
bool opNamedY() {
    namedRelative(0, shapeFetchSigned(), 0);
    return false;
}
bool opNamedZ() {
    namedRelative(0, 0, shapeFetchSigned());
    return false;
}
bool opNamedXY() {
    const std::int16_t a = shapeFetchSigned(), b = shapeFetchSigned();
    namedRelative(a, b, 0);
    return false;
}
bool opNamedXZ() {
    const std::int16_t a = shapeFetchSigned(), b = shapeFetchSigned();
    namedRelative(a, 0, b);
    return false;
}
bool opNamedYZ() {
    const std::int16_t a = shapeFetchSigned(), b = shapeFetchSigned();
    namedRelative(0, a, b);
    return false;
}

bool opFinishRun() {  // 97: n, V
    const std::uint16_t count = shapeFetch();
    const std::uint16_t v = shapeFetch();
    ShapeVertex* first = &shapeVertexAt(v);
    for (std::uint16_t i = 0; i < count; ++i) FinishShapeVertex(first[i]);
    ShapeState.cursor = recordIndex(v) + count;
    return false;
}

bool opFinish() {  // 117: V
    const std::uint16_t v = shapeFetch();
    FinishShapeVertex(shapeVertexAt(v));
    ShapeState.cursor = recordIndex(v) + 1;
    return false;
}

// 44 and 127: n, V, n x (x, y, z, ignored word): placed, then finished.
void absoluteRun() {
    const std::uint16_t count = shapeFetch();
    const std::uint16_t v = shapeFetch();
    ShapeVertex* first = &shapeVertexAt(v);
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::int16_t x = shapeFetchSigned(), y = shapeFetchSigned(), z = shapeFetchSigned();
        shapeSkipWords(1);
        std::int32_t local[3];
        RotateShapeVector(local, x, y, z);
        setOffset(first[i], local);
    }
    for (std::uint16_t i = 0; i < count; ++i) FinishShapeVertex(first[i]);
    ShapeState.cursor = recordIndex(v) + count;
}
bool opAbsoluteRun() {
    absoluteRun();
    return false;
}
bool opAbsoluteRunSkip() {
    shapeSkipWords(1);
    absoluteRun();
    return false;
}

bool opJitterWidths() {  // 82: a, b, c
    for (std::uint8_t& shift : ShapeJitterShift) shift = static_cast<std::uint8_t>(shapeFetch());
    return false;
}

// One step of the generator for an axis of shift s: the low 16 - s bits of
// a as a signed value.
std::int16_t nextJitter(std::uint8_t shift) {
    const std::uint32_t sum = static_cast<std::uint32_t>(ShapeJitter[0]) + ShapeJitter[1];
    ShapeJitter[0] = static_cast<std::uint16_t>(sum);
    const std::uint32_t carry = sum >> 16;
    ShapeJitter[1] = static_cast<std::uint16_t>(ShapeJitter[1] + ShapeJitter[0] + carry);
    const int s = shift & 31;  // the processor's count
    if (s >= 16) return 0;     // every bit shifted out of the 16-bit register
    const auto raised = static_cast<std::int16_t>(static_cast<std::uint16_t>(ShapeJitter[0] << s));
    return static_cast<std::int16_t>(raised >> s);
}

bool opJitterRun() {  // 83: n, V, n x (x, y, z); offsets written, not finished
    const std::uint16_t count = shapeFetch();
    const std::uint16_t v = shapeFetch();
    ShapeVertex* first = &shapeVertexAt(v);
    for (std::uint16_t i = 0; i < count; ++i) {
        std::int16_t point[3];
        for (int axis = 0; axis < 3; ++axis) {
            const std::int16_t word = shapeFetchSigned();
            point[axis] = static_cast<std::int16_t>(word + nextJitter(ShapeJitterShift[axis]));
        }
        std::int32_t local[3];
        RotateShapeVector(local, point[0], point[1], point[2]);
        setOffset(first[i], local);
    }
    ShapeState.cursor = recordIndex(v) + count;
    return false;
}

}  // namespace

void InstallVertexOpcodes() {
    setShapeHandler(98, opPlace);
    setShapeHandler(99, opNextXYZ);
    setShapeHandler(100, opNextX);
    setShapeHandler(101, opNextY);
    setShapeHandler(102, opNextZ);
    setShapeHandler(103, opNextXY);
    setShapeHandler(104, opNextXZ);
    setShapeHandler(105, opNextYZ);
    setShapeHandler(106, opNamedXYZ);
    setShapeHandler(107, opNamedX);
    setShapeHandler(108, opNamedY);
    setShapeHandler(109, opNamedZ);
    setShapeHandler(110, opNamedXY);
    setShapeHandler(111, opNamedXZ);
    setShapeHandler(112, opNamedYZ);
    setShapeHandler(97, opFinishRun);
    setShapeHandler(117, opFinish);
    setShapeHandler(44, opAbsoluteRun);
    setShapeHandler(127, opAbsoluteRunSkip);
    setShapeHandler(82, opJitterWidths);
    setShapeHandler(83, opJitterRun);
}
