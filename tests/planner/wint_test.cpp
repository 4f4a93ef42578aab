// Hot-region pools: slots freed in the middle are taken again, a reset
// empties everything that was taken, and the region added last wins an
// overlap whatever slot it landed in. The free list gives back the slot
// freed last first; pools are given up and their places reused.
#include "planner/wint.h"

#include <gtest/gtest.h>

#include "gui/bitmaps.h"
#include "gui/guiwin.h"
#include "tests/support/fatal_throw.h"

namespace {

class WintTest : public ::testing::Test {
protected:
    // wintResetAll drops every pool first, so the 4-slot pool for this 100x100 region is the only
    // one in use.
    void SetUp() override {
        wintResetAll();
        region_.width = region_.height = 100;
        wintAllocForRegion(&region_, 4);
    }
    void TearDown() override { wintResetAll(); }
    // Adds a region of the given type over the rectangle, with no data and no callback.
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
    // A fifth region does not fit in a pool of four, and the add returns nullptr.
    EXPECT_EQ(add(5, 0, 0, 1, 1), nullptr) << "the pool holds four";
    // a, b and c all cover (5, 5). c was added last, so it answers.
    EXPECT_EQ(hitAt(5, 5), c);
    // b is freed before a, so a, freed last, is the first slot handed back.
    wintDelete(b, &region_);
    wintDelete(a, &region_);
    EXPECT_EQ(wintCount(&region_), 2);
    // The two freed slots are refilled, lowest first; the newest still wins.
    Wint* e = add(6, 0, 0, 9, 9);
    EXPECT_EQ(e, a);
    // e sits in the lowest slot yet still wins, because it was added most recently.
    EXPECT_EQ(hitAt(5, 5), e);
    Wint* f = add(7, 0, 0, 9, 9);
    EXPECT_EQ(f, b);
    EXPECT_EQ(hitAt(5, 5), f);
    EXPECT_EQ(add(8, 0, 0, 1, 1), nullptr);
    // A delete above the lowest free slot is found too.
    wintDelete(d, &region_);
    // The slot d gave up takes the new rectangle, and its old rectangle at 55 stops answering.
    EXPECT_EQ(add(9, 70, 70, 79, 79), d);
    EXPECT_EQ(hitAt(75, 75), d);
    EXPECT_EQ(hitAt(55, 55), nullptr) << "the deleted rectangle no longer answers";
}

TEST_F(WintTest, ResetEmptiesEveryTakenSlot) {
    // Three rounds show that a reset pool can be filled to four again. After each reset every
    // slot's data is nullptr.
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

TEST_F(WintTest, TheSlotFreedLastIsTakenFirst) {
    Wint* a = add(1, 0, 0, 9, 9);
    add(2, 0, 0, 9, 9);
    Wint* c = add(3, 0, 0, 9, 9);
    add(4, 0, 0, 9, 9);
    wintDelete(a, &region_);
    wintDelete(c, &region_);
    // c was freed after a, so c comes back first.
    EXPECT_EQ(add(5, 0, 0, 9, 9), c);
    EXPECT_EQ(add(6, 0, 0, 9, 9), a);
    EXPECT_EQ(add(7, 0, 0, 9, 9), nullptr);
    wintDelete(a, &region_);
    // A second delete of a free slot changes nothing, so a is handed out once and the pool is then
    // full again.
    wintDelete(a, &region_);  // already free: ignored, not listed twice
    EXPECT_EQ(add(8, 0, 0, 9, 9), a);
    EXPECT_EQ(add(9, 0, 0, 9, 9), nullptr) << "a twice-deleted slot is handed out once";
}

// Counts the callback's runs. It is global because the callback receives no context of its own.
int hits = 0;
void countHit(GuiWindow*, BitmapRegion*, Wint*) { ++hits; }

TEST_F(WintTest, SetCallbackAllReachesTheRegionsInUseOnly) {
    Wint* a = add(1, 0, 0, 9, 9);
    Wint* b = add(2, 20, 20, 29, 29);
    // b is freed before the callbacks are set, so its slot keeps none.
    wintDelete(b, &region_);
    BitmapRegion other;
    other.width = other.height = 100;
    // The second region has its own one-slot pool, which wintSetCallbackAll on region_ does not
    // reach.
    wintAllocForRegion(&other, 1);
    const std::int16_t rect[4] = {0, 0, 9, 9};
    Wint* elsewhere = wintAdd(3, rect, nullptr, nullptr, &other);
    wintSetCallbackAll(&region_, countHit);
    EXPECT_EQ(a->callback, countHit);
    EXPECT_EQ(b->callback, nullptr) << "a free slot keeps none";
    EXPECT_EQ(elsewhere->callback, nullptr) << "another region's are not touched";
    hits = 0;
    // A hit runs the region's callback: hits goes from 0 to 1.
    EXPECT_EQ(hitAt(5, 5), a);
    EXPECT_EQ(hits, 1);
    // Clearing the callback stops further runs, so hits stays at 1.
    wintSetCallbackAll(&region_, nullptr);
    hitAt(5, 5);
    EXPECT_EQ(hits, 1);
}

TEST_F(WintTest, PoolsAreGivenUpAndAFullTableOrABadCountIsFatal) {
    // With region_ given up, the table has all WINT_REGIONS places free for the loop below.
    wintFreeForRegion(&region_);
    int size = -1;
    EXPECT_EQ(wintPool(&region_, &size), nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(add(1, 0, 0, 9, 9), nullptr) << "no pool, no hot regions";
    wintFreeForRegion(&region_);  // nothing to give up
    ThrowingFatalScope throwing;
    BitmapRegion regions[WINT_REGIONS + 1];
    for (int i = 0; i < WINT_REGIONS; ++i) wintAllocForRegion(&regions[i], 1);
    // Every place is taken, so one more region is fatal.
    EXPECT_FATAL(wintAllocForRegion(&regions[WINT_REGIONS], 1), "unable to alloc wints for bmreg");
    wintFreeForRegion(&regions[3]);
    wintAllocForRegion(&regions[WINT_REGIONS], 2);  // the place given up serves another region
    EXPECT_NE(wintPool(&regions[WINT_REGIONS], &size), nullptr);
    EXPECT_EQ(size, 2);
    // A negative count, a count above WINT_POOL_MAX, and a null region are each fatal as well.
    EXPECT_FATAL(wintAllocForRegion(&regions[0], -1), "unable to alloc wints for bmreg");
    EXPECT_FATAL(wintAllocForRegion(&regions[0], WINT_POOL_MAX + 1), "unable to alloc wints for bmreg");
    EXPECT_FATAL(wintAllocForRegion(nullptr, 1), "unable to alloc wints for bmreg");
}

}  // namespace
