#include "gui/segrect.h"

SegmentTestRect SegmentRect{};

namespace {

constexpr unsigned LEFT = 1, RIGHT = 2, TOP = 4, BOTTOM = 8;

unsigned regionCode(std::int32_t x, std::int32_t y) {
    unsigned code = 0;
    if (x <= SegmentRect.xmin) code |= LEFT;
    if (x >= SegmentRect.xmax) code |= RIGHT;
    if (y >= SegmentRect.yhigh) code |= TOP;
    if (y <= SegmentRect.ylow) code |= BOTTOM;
    return code;
}

// The corners, by the region code of the outside region they touch.
enum Corner { LT, RT, LB, RB };

std::int32_t wrappingDifference(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

struct Segment {
    std::int32_t x1, y1, dx, dy;
    // True when the cross product (K - P1) x (P2 - P1) for corner K is
    // negative: only its sign is used, so 64 bits hold both products.
    bool negative(Corner k) const {
        const std::int32_t kx = (k == LT || k == LB) ? SegmentRect.xmin : SegmentRect.xmax;
        const std::int32_t ky = (k == LT || k == RT) ? SegmentRect.yhigh : SegmentRect.ylow;
        const std::int64_t s = static_cast<std::int64_t>(wrappingDifference(ky, y1)) * dx -
                               static_cast<std::int64_t>(wrappingDifference(kx, x1)) * dy;
        return s < 0;
    }
};

// One cell of the decision table: no, yes, a corner test or two.
enum class Rule { No, Yes, Below, AtOrAbove, Differ };
struct Cell {
    Rule rule;
    Corner k1, k2;
};

constexpr Cell NO{Rule::No, LT, LT};
constexpr Cell YES{Rule::Yes, LT, LT};
constexpr Cell below(Corner k) { return {Rule::Below, k, k}; }
constexpr Cell atOrAbove(Corner k) { return {Rule::AtOrAbove, k, k}; }
constexpr Cell differ(Corner a, Corner b) { return {Rule::Differ, a, b}; }

// Row/column order: L, R, T, B, LT, RT, LB, RB.
constexpr Cell TABLE[8][8] = {
    {NO, YES, atOrAbove(LT), below(LB), NO, atOrAbove(LT), NO, below(LB)},
    {YES, NO, below(RT), atOrAbove(RB), below(RT), NO, atOrAbove(RB), NO},
    {below(LT), atOrAbove(RT), NO, YES, NO, NO, below(LT), atOrAbove(RT)},
    {atOrAbove(LB), below(RB), YES, NO, atOrAbove(LB), below(RB), NO, NO},
    {NO, atOrAbove(RT), NO, below(LB), NO, NO, NO, differ(LB, RT)},
    {below(LT), NO, NO, atOrAbove(RB), NO, NO, differ(RB, LT), NO},
    {NO, below(RB), atOrAbove(LT), NO, NO, differ(RB, LT), NO, NO},
    {atOrAbove(LB), NO, below(RT), NO, differ(LB, RT), NO, NO, NO},
};

// Table index of a region code, -1 for a code with both x or both y bits
// (only possible for an empty rectangle).
int tableIndex(unsigned code) {
    switch (code) {
    case LEFT: return 0;
    case RIGHT: return 1;
    case TOP: return 2;
    case BOTTOM: return 3;
    case LEFT | TOP: return 4;
    case RIGHT | TOP: return 5;
    case LEFT | BOTTOM: return 6;
    case RIGHT | BOTTOM: return 7;
    default: return -1;
    }
}

}  // namespace

std::int32_t SegmentCrossesRect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    const unsigned c1 = regionCode(x1, y1);
    if (c1 == 0) return -1;
    const unsigned c2 = regionCode(x2, y2);
    if (c2 == 0) return -1;
    const int row = tableIndex(c1), column = tableIndex(c2);
    if (row < 0 || column < 0) return 0;
    // Differences wrap as the caller's 32-bit arithmetic does; the caller keeps them in range.
    const Segment segment{x1, y1, wrappingDifference(x2, x1), wrappingDifference(y2, y1)};
    const Cell& cell = TABLE[row][column];
    switch (cell.rule) {
    case Rule::No: return 0;
    case Rule::Yes: return -1;
    case Rule::Below: return segment.negative(cell.k1) ? -1 : 0;
    case Rule::AtOrAbove: return segment.negative(cell.k1) ? 0 : -1;
    case Rule::Differ: return segment.negative(cell.k1) != segment.negative(cell.k2) ? -1 : 0;
    }
    return 0;
}
