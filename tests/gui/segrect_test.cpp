#include "gui/segrect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>

namespace {

void setRect(std::int32_t xmin, std::int32_t xmax, std::int32_t ylow, std::int32_t yhigh) {
    SegmentRect = {xmin, xmax, yhigh, ylow};
}

struct Case {
    const char* what;
    std::int32_t x1, y1, x2, y2;
    std::int32_t expected;
};

// Rectangle [0, 10] x [0, 10] throughout.
TEST(SegmentCrossesRect, DecidesTheListedCases) {
    setRect(0, 10, 0, 10);
    const Case cases[] = {
        {"first end inside", 5, 5, 100, 100, -1},
        {"second end inside", -50, 3, 1, 1, -1},
        {"both ends inside", 1, 1, 2, 2, -1},
        {"along the left edge", 0, -5, 0, 15, 0},
        {"along the top edge", -5, 10, 15, 10, 0},
        {"both in the left half-plane", -1, -50, -3, 50, 0},
        {"both above", -20, 11, 30, 40, 0},
        {"horizontal through, L to R", -5, 5, 15, 5, -1},
        {"horizontal through, R to L", 15, 5, -5, 5, -1},
        {"vertical through, B to T", 5, -5, 5, 15, -1},
        {"L to T through corner LT", -5, 5, 5, 15, -1},
        {"T to L through corner LT", 5, 15, -5, 5, 0},
        {"L to T cutting the corner", -5, 4, 5, 15, -1},
        {"L to T missing the corner", -5, 6, 5, 16, 0},
        {"LB to RT diagonal", -1, -1, 11, 11, -1},
        {"LB to RT passing above", -10, 0, 10, 30, 0},
        {"RT to LB passing below", 30, 10, 0, -20, 0},
        {"LB to T through the interior", -1, 0, 9, 12, -1},
        {"LT to RB diagonal", -1, 11, 11, -1, -1},
        {"end on an edge, other outside", 0, 5, -5, 5, 0},
        {"end on an edge, crossing", 0, 5, 15, 5, -1},
        {"zero-length outside", 20, 20, 20, 20, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(SegmentCrossesRect(c.x1, c.y1, c.x2, c.y2), c.expected) << c.what;
}

TEST(SegmentCrossesRect, BothBitsOfAnAxisNeverCross) {
    // xmin > xmax: between them a point is left and right at once.
    setRect(10, 0, 0, 10);
    EXPECT_EQ(SegmentCrossesRect(5, 5, 5, 6), 0);
    EXPECT_EQ(SegmentCrossesRect(-5, 5, 5, 5), 0);
    // ylow == yhigh: a point on that line is top and bottom at once.
    setRect(0, 10, 10, 10);
    EXPECT_EQ(SegmentCrossesRect(5, 10, -5, 20), 0);
}

TEST(SegmentCrossesRect, LargeCoordinatesKeepTheSignOfTheCrossProduct) {
    // Products near 2^61: 32-bit arithmetic would overflow and flip the answer.
    setRect(-1000000000, 1000000000, -1000000000, 1000000000);
    EXPECT_EQ(SegmentCrossesRect(-1100000000, 0, 0, 1100000000), -1);       // L to T, cutting LT
    EXPECT_EQ(SegmentCrossesRect(-1100000000, 999999999, -999999999, 1100000000), 0);  // misses LT
}

// Exact reference: the open rectangle meets the closed segment. Liang-Barsky
// with strict bounds; small integers keep the double quotients exact enough
// that equal rationals compare equal (division is correctly rounded).
bool reference(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    double low = -std::numeric_limits<double>::infinity(), high = std::numeric_limits<double>::infinity();
    auto bound = [&](std::int32_t p, std::int32_t d, std::int32_t limit, bool above) {
        // above: need p + t d > limit; else p + t d < limit.
        if (d == 0) {
            if (above ? !(p > limit) : !(p < limit)) high = -std::numeric_limits<double>::infinity();
            return;
        }
        double t = static_cast<double>(limit - p) / d;
        if ((d > 0) == above) low = std::max(low, t);
        else high = std::min(high, t);
    };
    const SegmentTestRect& r = SegmentRect;
    bound(x1, x2 - x1, r.xmin, true);
    bound(x1, x2 - x1, r.xmax, false);
    bound(y1, y2 - y1, r.ylow, true);
    bound(y1, y2 - y1, r.yhigh, false);
    return low < high && low < 1.0 && high > 0.0;
}

bool passesThroughCorner(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    const SegmentTestRect& r = SegmentRect;
    const std::int32_t xs[2] = {r.xmin, r.xmax}, ys[2] = {r.ylow, r.yhigh};
    for (std::int32_t kx : xs)
        for (std::int32_t ky : ys)
            if (static_cast<std::int64_t>(ky - y1) * (x2 - x1) - static_cast<std::int64_t>(kx - x1) * (y2 - y1) == 0)
                return true;
    return false;
}

TEST(SegmentCrossesRect, AgreesWithExactClippingOffTheCorners) {
    setRect(-3, 4, -2, 5);
    std::mt19937 random(44);
    std::uniform_int_distribution<int> coordinate(-9, 9);
    int compared = 0;
    for (int n = 0; n < 20000; ++n) {
        std::int32_t x1 = coordinate(random), y1 = coordinate(random), x2 = coordinate(random), y2 = coordinate(random);
        // Through a corner the table's answer depends on the direction (tested above).
        if (passesThroughCorner(x1, y1, x2, y2)) continue;
        ++compared;
        ASSERT_EQ(SegmentCrossesRect(x1, y1, x2, y2), reference(x1, y1, x2, y2) ? -1 : 0)
            << "(" << x1 << "," << y1 << ") to (" << x2 << "," << y2 << ")";
    }
    EXPECT_GT(compared, 10000);
}

}  // namespace
