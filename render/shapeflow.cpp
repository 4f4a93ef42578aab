// The control-flow and test opcodes of the shape interpreter: jumps and
// calls, plain or on the state byte, the distance, the time of day, depth
// order, facing and screen area of a triangle, view-volume visibility and the
// hardware back end; and the opcodes that set the state byte and distance.
#include "hwacl/hwacl.h"
#include "render/shapeexec.h"
#include "render/viewclip.h"

namespace {

// The offset operand at the code pointer; goto continues at its target.
void jumpIf(bool taken) {
    const std::uint8_t* at = ShapeState.code;
    const std::int16_t offset = shapeFetchSigned();
    if (taken) ShapeState.code = at + offset;
}

// A call level at the target; the caller resumes after the offset.
void callIf(bool taken) {
    const std::uint8_t* at = ShapeState.code;
    const std::int16_t offset = shapeFetchSigned();
    if (!taken) return;
    const std::uint8_t* resume = ShapeState.code;
    RunShapeLevel(at + offset);
    ShapeState.code = resume;
}

void branch(bool call, bool taken) {
    if (call) {
        callIf(taken);
    } else {
        jumpIf(taken);
    }
}

bool opGoto() {
    jumpIf(true);
    return false;
}
bool opGosub() {
    callIf(true);
    return false;
}

// 23, 24: the low byte of m AND the state byte.
template <bool Call>
bool opStateMask() {
    const std::uint16_t m = shapeFetch();
    branch(Call, ((m & 0xFF) & ShapeState.stateByte) != 0);
    return false;
}

// 32-37: the low byte of v against the state byte, unsigned.
enum class Compare { Greater, Equal, Less };
template <typename T>
bool holds(Compare c, T operand, T value) {
    switch (c) {
    case Compare::Greater: return operand > value;
    case Compare::Equal: return operand == value;
    case Compare::Less: return operand < value;
    }
    return false;
}

template <bool Call, Compare C>
bool opStateCompare() {
    const auto v = static_cast<std::uint8_t>(shapeFetch());
    branch(Call, holds<std::uint8_t>(C, v, ShapeState.stateByte));
    return false;
}

// 38-41: d against the distance, signed 16-bit.
template <bool Call, Compare C>
bool opDistanceCompare() {
    const std::int16_t d = shapeFetchSigned();
    branch(Call, holds<std::int16_t>(C, d, ShapeState.distance));
    return false;
}

// 63, 64: m AND the time-of-day word.
template <bool Call>
bool opTimeMask() {
    const std::uint16_t m = shapeFetch();
    branch(Call, (m & ShapeState.timeOfDay) != 0);
    return false;
}

// 65-70: v against the time-of-day word, signed 16-bit.
template <bool Call, Compare C>
bool opTimeCompare() {
    const std::int16_t v = shapeFetchSigned();
    branch(Call, holds<std::int16_t>(C, v, static_cast<std::int16_t>(ShapeState.timeOfDay)));
    return false;
}

bool opNearer() {  // 17: P1, P2, off
    const ShapeVertex& a = shapeVertexAt(shapeFetch());
    const ShapeVertex& b = shapeVertexAt(shapeFetch());
    jumpIf(a.z < b.z);
    return false;
}

std::int64_t pixel(std::int32_t fixed) { return fixed >> 16; }

// Twice the signed screen area of P1, P2, P3 (all projected), in 64 bits.
std::int64_t screenArea(const ShapeVertex& a, const ShapeVertex& b, const ShapeVertex& c) {
    return (pixel(b.screenX) - pixel(a.screenX)) * (pixel(c.screenY) - pixel(a.screenY)) -
           (pixel(c.screenX) - pixel(a.screenX)) * (pixel(b.screenY) - pixel(a.screenY));
}

bool allProjected(const ShapeVertex& a, const ShapeVertex& b, const ShapeVertex& c) {
    return (a.flags & b.flags & c.flags & SV_PROJECTED) != 0;
}

bool opFacing() {  // 21: P1, P2, P3, off: goto when the triangle faces the eye
    const ShapeVertex& a = shapeVertexAt(shapeFetch());
    const ShapeVertex& b = shapeVertexAt(shapeFetch());
    const ShapeVertex& c = shapeVertexAt(shapeFetch());
    bool facing;
    if (allProjected(a, b, c)) {
        facing = screenArea(a, b, c) >= 0;
    } else {
        // In camera space from the coordinates' upper halves: the normal
        // e1 x e2 against the direction to P1.
        const std::int64_t p[3] = {a.x >> 16, a.y >> 16, a.z >> 16};
        const std::int64_t e1[3] = {(b.x >> 16) - p[0], (b.y >> 16) - p[1], (b.z >> 16) - p[2]};
        const std::int64_t e2[3] = {(c.x >> 16) - p[0], (c.y >> 16) - p[1], (c.z >> 16) - p[2]};
        const std::int64_t n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                   e1[0] * e2[1] - e1[1] * e2[0]};
        facing = p[0] * n[0] + p[1] * n[1] + p[2] * n[2] >= 0;
    }
    jumpIf(facing);
    return false;
}

// 58-61: v against twice the triangle's screen area; 30000 when a vertex is
// not projected or the area is negative or beyond 31 bits.
template <bool Call, bool Less>
bool opArea() {
    const ShapeVertex& a = shapeVertexAt(shapeFetch());
    const ShapeVertex& b = shapeVertexAt(shapeFetch());
    const ShapeVertex& c = shapeVertexAt(shapeFetch());
    const std::int16_t v = shapeFetchSigned();
    std::int64_t area = 30000;
    if (allProjected(a, b, c)) {
        const std::int64_t doubled = screenArea(a, b, c);
        if (doubled >= 0 && doubled <= 0x7FFFFFFF) area = doubled;
    }
    branch(Call, Less ? v < area : v > area);
    return false;
}

bool opVisibleSkip() {  // 53: r; when the sphere is out of view the next word is skipped
    const std::int16_t r = shapeFetchSigned();
    const std::int32_t* o = ShapeState.origin;
    if (IsSphereOutside(o[0], o[1], o[2], r)) shapeSkipWords(1);
    return false;
}

// The info index rule: below 8 info byte i, 8 the item state byte, above 8
// info byte i - 1.
std::uint8_t infoByIndex(std::uint16_t i) {
    if (i == 8) return ShapeState.itemState;
    if (ShapeState.info == nullptr) return 0;
    return ShapeState.info[i < 8 ? i : i - 1];
}

bool opStateFromInfo() {  // 72
    ShapeState.stateByte = infoByIndex(shapeFetch());
    return false;
}

bool opDistanceFromVertex() {  // 74: depth >> LOD shift, 16 bits
    const ShapeVertex& v = shapeVertexAt(shapeFetch());
    ShapeState.distance = static_cast<std::int16_t>(v.z >> (ShapeState.lodShift & 31));
    return false;
}

template <bool Call>
bool opNever() {  // 163, 164: a flag nothing sets
    branch(Call, false);
    return false;
}

template <bool Call>
bool opHardware() {  // 165, 166
    branch(Call, hwaclHardwareDrawing());
    return false;
}

}  // namespace

std::uint8_t ShapeInfoByIndex(std::uint16_t index) { return infoByIndex(index); }

void InstallFlowOpcodes() {
    setShapeHandler(7, opGoto);
    setShapeHandler(8, opGosub);
    setShapeHandler(17, opNearer);
    setShapeHandler(21, opFacing);
    setShapeHandler(23, opStateMask<false>);
    setShapeHandler(24, opStateMask<true>);
    setShapeHandler(32, opStateCompare<false, Compare::Greater>);
    setShapeHandler(33, opStateCompare<false, Compare::Equal>);
    setShapeHandler(34, opStateCompare<false, Compare::Less>);
    setShapeHandler(35, opStateCompare<true, Compare::Greater>);
    setShapeHandler(36, opStateCompare<true, Compare::Equal>);
    setShapeHandler(37, opStateCompare<true, Compare::Less>);
    setShapeHandler(38, opDistanceCompare<false, Compare::Greater>);
    setShapeHandler(39, opDistanceCompare<false, Compare::Less>);
    setShapeHandler(40, opDistanceCompare<true, Compare::Greater>);
    setShapeHandler(41, opDistanceCompare<true, Compare::Less>);
    setShapeHandler(53, opVisibleSkip);
    setShapeHandler(58, opArea<false, true>);
    setShapeHandler(59, opArea<true, true>);
    setShapeHandler(60, opArea<false, false>);
    setShapeHandler(61, opArea<true, false>);
    setShapeHandler(63, opTimeMask<false>);
    setShapeHandler(64, opTimeMask<true>);
    setShapeHandler(65, opTimeCompare<false, Compare::Greater>);
    setShapeHandler(66, opTimeCompare<false, Compare::Equal>);
    setShapeHandler(67, opTimeCompare<false, Compare::Less>);
    setShapeHandler(68, opTimeCompare<true, Compare::Greater>);
    setShapeHandler(69, opTimeCompare<true, Compare::Equal>);
    setShapeHandler(70, opTimeCompare<true, Compare::Less>);
    setShapeHandler(72, opStateFromInfo);
    setShapeHandler(74, opDistanceFromVertex);
    setShapeHandler(163, opNever<false>);
    setShapeHandler(164, opNever<true>);
    setShapeHandler(165, opHardware<false>);
    setShapeHandler(166, opHardware<true>);
}
