// Hot-region pools: slots freed in the middle are taken again, a reset
// empties everything that was taken, and the region added last wins an
// overlap whatever slot it landed in.
#include "planner/wint.h"

#include <gtest/gtest.h>

#include "gui/bitmaps.h"
#include "gui/guiwin.h"

namespace {

class WintTest : public ::testing::Test {
protected:
    void SetUp() override {
        wintResetAll();
        region_.width = region_.height = 100;
        ASSERT_TRUE(wintAllocForRegion(&region_, 4));
    }
    void TearDown() override { wintResetAll(); }
    Wint* add(std::int32_t type, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
        const std::int16_t rect[4] = {x1, y1, x2, y2};
        return wintAdd(type, rect, nullptr, nullptr, &region_);
    }
    Wint* hitAt(int x, int y) {
        window_.mouseX = x;
        window_.mouseY = y;
        return wintHitTest(&window_, &region_);
    }
    BitmapRegion region_;
    GuiWindow window_;
};

TEST_F(WintTest, FreedSlotsAreTakenAgainAndTheLatestWinsOverlaps) {
    Wint* a = add(1, 0, 0, 9, 9);
    Wint* b = add(2, 0, 0, 9, 9);
    Wint* c = add(3, 0, 0, 9, 9);
    Wint* d = add(4, 50, 50, 59, 59);
    ASSERT_TRUE(a && b && c && d);
    EXPECT_EQ(add(5, 0, 0, 1, 1), nullptr) << "the pool holds four";
    EXPECT_EQ(hitAt(5, 5), c);
    wintDelete(b, &region_);
    wintDelete(a, &region_);
    EXPECT_EQ(wintCount(&region_), 2);
    // The two freed slots are refilled, lowest first; the newest still wins.
    Wint* e = add(6, 0, 0, 9, 9);
    EXPECT_EQ(e, a);
    EXPECT_EQ(hitAt(5, 5), e);
    Wint* f = add(7, 0, 0, 9, 9);
    EXPECT_EQ(f, b);
    EXPECT_EQ(hitAt(5, 5), f);
    EXPECT_EQ(add(8, 0, 0, 1, 1), nullptr);
    // A delete above the lowest free slot is found too.
    wintDelete(d, &region_);
    EXPECT_EQ(add(9, 70, 70, 79, 79), d);
    EXPECT_EQ(hitAt(75, 75), d);
    EXPECT_EQ(hitAt(55, 55), nullptr) << "the deleted rectangle no longer answers";
}

TEST_F(WintTest, ResetEmptiesEveryTakenSlot) {
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 4; ++i) ASSERT_NE(add(i, 0, 0, 9, 9), nullptr) << "round " << round;
        EXPECT_EQ(wintCount(&region_), 4);
        wintResetList(&region_);
        EXPECT_EQ(wintCount(&region_), 0);
        EXPECT_EQ(hitAt(5, 5), nullptr);
        int size = 0;
        Wint* pool = wintPool(&region_, &size);
        ASSERT_EQ(size, 4);
        for (int i = 0; i < size; ++i) EXPECT_EQ(pool[i].data, nullptr);
    }
}

}  // namespace
