// The draw list's adding, overflow and flushing, its keys and sorts, the
// projection scales and horizon, lines and pixels on a 32x16 target, the
// shape-point transform and the sea crossing.
#include "render/drawlist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "cockpit/mfdview.h"
#include "core/memory.h"
#include "hwacl/hwacl.h"
#include "render/logbase.h"
#include "render/services.h"
#include "render/viewclip.h"
#include "sim/terrain.h"

namespace {

std::vector<std::int32_t> drawn;  // x of each item drawn, in order
// These are copies of the three drawing globals as each recorded item was drawn, so a test can see
// which flags the flush set for every item.
std::vector<int> litFlags, poolFlags, firstFlags;

// SetUp installs this for every kind, so it runs once per item during FlushDrawList and appends
// the item's x together with the globals of that moment.
void recordItem(DrawItem& item) {
    drawn.push_back(item.x);
    litFlags.push_back(DrawingLitKind);
    poolFlags.push_back(DrawingPoolKind);
    firstFlags.push_back(DrawListFirstItem);
}

// The current record is filled from zero, so fields from an earlier item never carry over, and is
// then added with the flush key. The kind is stored times four, as DRAW_KIND_CALLBACK * 4 is in
// the callback test.
void addItem(std::int32_t x, std::int16_t key, std::uint8_t kind = 0, std::int16_t depth = 0) {
    *DrawListCurrent = {};
    DrawListCurrent->x = x;
    DrawListCurrent->kind = static_cast<std::uint8_t>(kind * 4);
    // The depth becomes the whole part of z with no fraction: depth -1 goes through 0xFFFF to z =
    // 0xFFFF0000, which is -65536 as an int32.
    DrawListCurrent->z = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint16_t>(depth)) << 16);
    AddDrawItem(key);
}

class DrawList : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test starts from a reset hardware layer and a reset, cleared draw list.
        hwaclReset();
        hwaclInit();
        ResetDrawList();
        ClearDrawList();
        for (DrawKindFn& routine : DrawListKindRoutines) routine = recordItem;
        // The callback kind gets no routine here, and items of that kind reach DrawCallbacks
        // instead, as the callback test shows.
        DrawListKindRoutines[DRAW_KIND_CALLBACK] = nullptr;
        drawn.clear();
        litFlags.clear();
        poolFlags.clear();
        firstFlags.clear();
    }
    void TearDown() override {
        // Clearing every slot keeps a later test from reaching recordItem through a stale routine
        // table.
        for (DrawKindFn& routine : DrawListKindRoutines) routine = nullptr;
        ResetDrawList();
    }
};

TEST_F(DrawList, AnEmptyListDrawsNothing) {
    FlushDrawList();
    EXPECT_TRUE(drawn.empty());
}

TEST_F(DrawList, FlushDrawsTheLargestKeyFirstWithTheKindFlags) {
    // Keys 5, -7, 900 and 5 draw as 900, the later 5, the earlier 5 and then -7. In this run the
    // pool flag is set only for kind 16 and the lit flag only for kind 13.
    addItem(1, 5, 0);
    addItem(2, -7, 13);
    addItem(3, 900, 16);
    addItem(4, 5, 2);
    FlushDrawList();
    EXPECT_EQ(drawn, (std::vector<std::int32_t>{3, 4, 1, 2})) << "equal keys keep their order, drawn last first";
    EXPECT_EQ(poolFlags, (std::vector<int>{1, 0, 0, 0}));
    EXPECT_EQ(litFlags, (std::vector<int>{0, 0, 0, 1}));
    EXPECT_EQ(firstFlags, (std::vector<int>{1, 0, 0, 0}));
    // Only the first drawn item sees the first-item mark, and the flush leaves the mark at 0
    // afterwards.
    EXPECT_EQ(DrawListFirstItem, 0);
}

TEST_F(DrawList, AFirstItemFlagOfTwoSuppressesTheFirstItemMark) {
    addItem(1, 1);
    addItem(2, 2);
    // Setting 2 between adding and flushing keeps the flush from marking any item as first.
    DrawListFirstItem = 2;
    FlushDrawList();
    EXPECT_EQ(firstFlags, (std::vector<int>{0, 0}));
}

std::vector<std::int64_t> callbackArguments;
// The five arguments are stored in call order so the expectation below reads them back by
// position.
void recordCallback(std::int32_t fifth, std::int32_t first, std::int32_t second, std::int32_t fourth,
                    std::intptr_t third) {
    callbackArguments = {fifth, first, second, fourth, static_cast<std::int64_t>(third)};
}

TEST_F(DrawList, CallbackItemsCallTheirCallbackAndUnregisteredOnesAreSkipped) {
    // The item's scale field picks the callback slot. This item uses 9, and the next one uses 10,
    // which has no callback, so it leaves callbackArguments as the first item set it.
    DrawCallbacks[9] = recordCallback;
    *DrawListCurrent = {};
    DrawListCurrent->kind = DRAW_KIND_CALLBACK * 4;
    DrawListCurrent->scale = 9;
    DrawListCurrent->x = 11;
    DrawListCurrent->y = 22;
    DrawListCurrent->variables = 33;
    DrawListCurrent->pitch = 0x0102;
    DrawListCurrent->heading = -1;
    DrawListCurrent->instance = 55;
    AddDrawItem(0);
    *DrawListCurrent = {};
    DrawListCurrent->kind = DRAW_KIND_CALLBACK * 4;
    DrawListCurrent->scale = 10;  // never registered
    AddDrawItem(1);
    FlushDrawList();
    // The arguments arrive as instance, x, y, then pitch in the high half with heading's low 16
    // bits below it (0x0102 and -1 give 0x0102FFFF), and variables last.
    EXPECT_EQ(callbackArguments, (std::vector<std::int64_t>{55, 11, 22, 0x0102FFFF, 33}));
}

TEST_F(DrawList, TheItemAfterTheListFillsReplacesTheLargestDrawKey) {
    // Keys cycle through 0..99 while depth rises with the index, so once the list is full the draw
    // key, not the flush key, decides which record is current.
    for (int i = 0; i < DRAW_LIST_CAPACITY; ++i) addItem(i, static_cast<std::int16_t>(i % 100), 0, static_cast<std::int16_t>(i));
    EXPECT_EQ(DrawListCount, DRAW_LIST_CAPACITY);
    // Sorted by draw key (depth, no shapes): the farthest item, 2999, is last
    // and its record is the one the next item fills.
    EXPECT_EQ(DrawListCurrent, &DrawListItems[2999]);
    // Depth 5 is small, so the refilled record no longer holds the largest draw key, and the
    // current record moves on to 2998.
    addItem(-1, 77, 0, 5);
    EXPECT_EQ(DrawListCount, DRAW_LIST_CAPACITY);
    EXPECT_EQ(DrawListItems[2999].x, -1);
    EXPECT_EQ(DrawListCurrent, &DrawListItems[2998]) << "item 2998 has the largest draw key now";
    FlushDrawList();
    ASSERT_EQ(drawn.size(), static_cast<std::size_t>(DRAW_LIST_CAPACITY));
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), -1), 1);
    // The overwritten item 2999 is never drawn and the new one is drawn once, while the count
    // stays at capacity.
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), 2999), 0);
}

// The list past 3000 items against a plain model of it: every add from the
// 3000th on computes every position's draw key and re-sorts the positions
// stably by it, and a flush sorts them stably by key. Depths and keys repeat
// a lot so that ties decide the order; a flush in the middle reorders the
// positions (the current record stays) before more items come.
TEST_F(DrawList, AFullListKeepsTheOrderOfAStableReSortAfterEveryItem) {
    // One list position holds its flush key, the record index it points at and the draw key last
    // computed for that record.
    struct Entry {
        std::int16_t key;
        std::uint16_t item;
        std::int16_t drawKey;
    };
    std::vector<Entry> model;
    // The sort is ascending and stable, so the last position holds the largest draw key, which is
    // the record the list's next add fills.
    auto reSortByDrawKey = [&] {
        std::stable_sort(model.begin(), model.end(),
                         [](const Entry& a, const Entry& b) { return a.drawKey < b.drawKey; });
    };
    // This is the flush order in model form, ascending by key and stable; the draw order is this
    // order read backwards.
    auto sortByKey = [&] {
        std::stable_sort(model.begin(), model.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    };
    // This checks the count, checks that the current record is the one at the model's last
    // position, and checks every position's record index and key.
    auto expectListMatchesModel = [&](int added) {
        ASSERT_EQ(DrawListCount, static_cast<std::int32_t>(model.size())) << added;
        ASSERT_EQ(DrawListCurrent, &DrawListItems[model.back().item]) << added;
        for (std::size_t p = 0; p < model.size(); ++p)
            if (DrawListIndex[p] != model[p].item || DrawListKeys[p] != model[p].key)
                FAIL() << "position " << p << " after " << added << " items holds item " << DrawListIndex[p]
                       << " key " << DrawListKeys[p] << ", not item " << model[p].item << " key " << model[p].key;
    };
    std::uint32_t seed = 7;
    // A fixed-seed linear congruential generator makes every run add the same items, and only the
    // high bits are used.
    auto next = [&seed](std::uint32_t range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % range;
    };
    int added = 0;
    auto addBoth = [&] {
        const auto key = static_cast<std::int16_t>(next(16));
        // Negative depths count by their size, so both signs share draw keys.
        const auto depth = static_cast<std::int16_t>(static_cast<int>(next(64)) - 32);
        // Until the list fills, each add takes the next unused record in order.
        if (model.size() < DRAW_LIST_CAPACITY) {
            ASSERT_EQ(DrawListCurrent, &DrawListItems[model.size()]);
            model.push_back({key, static_cast<std::uint16_t>(model.size()), 0});
        } else {
            // Once the list is full, the new item lands in the record at the last position, which
            // keeps its index and takes the new key.
            model.back().key = key;
        }
        addItem(++added, key, 0, depth);
        if (model.size() < DRAW_LIST_CAPACITY) return;
        // Draw keys come from the library's own ComputeDrawKey, so the model checks the ordering,
        // not the key arithmetic.
        for (Entry& entry : model) entry.drawKey = ComputeDrawKey(DrawListItems[entry.item]);
        reSortByDrawKey();
    };
    for (int i = 0; i < DRAW_LIST_CAPACITY + 300; ++i) {
        ASSERT_NO_FATAL_FAILURE(addBoth());
        // Checking starts with the add that fills the list, the first one after which positions
        // are re-sorted.
        if (i >= DRAW_LIST_CAPACITY - 1) {
            ASSERT_NO_FATAL_FAILURE(expectListMatchesModel(added));
        }
    }
    FlushDrawList();
    sortByKey();
    std::vector<std::int32_t> expected;
    // Reading the key-sorted model backwards gives the draw order, so among equal keys the later
    // position is drawn first.
    for (auto e = model.rbegin(); e != model.rend(); ++e) expected.push_back(DrawListItems[e->item].x);
    EXPECT_EQ(drawn, expected);
    // Adding after a flush, without clearing, re-sorts from the flushed order.
    for (int i = 0; i < 50; ++i) {
        ASSERT_NO_FATAL_FAILURE(addBoth());
        ASSERT_NO_FATAL_FAILURE(expectListMatchesModel(added));
    }
}

TEST_F(DrawList, ClearCarriesTheHorizonPairForward) {
    // With the copy flag clear, clearing only moves current into previous. With the flag set, next
    // also reaches current, so current and previous both end at 4.
    HorizonPair.next[0] = 4;
    HorizonPair.current[0] = 3;
    ClearDrawList();
    EXPECT_EQ(HorizonPair.previous[0], 3);
    HorizonCopyFlag = 1;
    ClearDrawList();
    EXPECT_EQ(HorizonPair.current[0], 4);
    EXPECT_EQ(HorizonPair.previous[0], 4);
}

// ---- keys and sorts -----------------------------------------------------------------

TEST_F(DrawList, DrawKeysAreDepthLessShapeSize) {
    emmInit();
    auto shapeWithNearLimit = [](std::int16_t nearLimit) {
        // The shape's first 16 bits hold the near limit that the key computation reads, and the
        // handle goes into the item's shape field.
        EmmHandle handle = emmAlloc(16);
        std::memcpy(emmGetAdr(handle), &nearLimit, sizeof nearLimit);
        return handle;
    };
    // The cases show the key as the depth's size less the near limit's size: 100 - 40 = 60, |-300|
    // = 300, 10 - 999 = -989 and 32768 - 1000 = 31768. Depth 32767 with no shape gives 32000, and
    // near limits of 1001 and above give 0.
    const struct {
        std::int16_t nearLimit;  // 0: no shape
        std::int16_t depth;
        std::int16_t key;
    } cases[] = {{1500, 100, 0},      {-40, 100, 60},       {0, -300, 300},      {0, 32767, 32000},
                 {999, 10, -989},     {1001, 20000, 0},     {2500, 5, 0},        {-1000, -32768, 31768}};
    for (const auto& c : cases) {
        ClearDrawList();
        *DrawListCurrent = {};
        DrawListCurrent->shape = c.nearLimit ? shapeWithNearLimit(c.nearLimit) : 0;
        // The low 16 bits are all set, and the keys still match the whole depths, so the fraction
        // of z does not change the key.
        DrawListCurrent->z = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint16_t>(c.depth)) << 16 | 0xFFFF);
        AddDrawItem(0);
        // Starting at 1 shows that ComputeDrawKeys wrote the value, since several cases expect 0.
        std::int16_t key = 1;
        ComputeDrawKeys(&key);
        EXPECT_EQ(key, c.key) << "near limit " << c.nearLimit << " depth " << c.depth;
    }
    emmRelease();
}

TEST(RadixSort, SignedKeysAscendStablyWithTheirPayloads) {
    // -32768 sorts first, so the key's sign is honoured, and the two 3s keep 'a' ahead of 'c'.
    std::int16_t keys[] = {3, -1, 3, -32768};
    std::uint16_t payload[] = {'a', 'b', 'c', 'd'};
    std::int16_t scratchKeys[4];
    std::uint16_t scratchPayload[4];
    RadixSortByKey(keys, payload, scratchKeys, scratchPayload, 4);
    EXPECT_EQ(std::vector<std::int16_t>(keys, keys + 4), (std::vector<std::int16_t>{-32768, -1, 3, 3}));
    EXPECT_EQ(std::vector<std::uint16_t>(payload, payload + 4), (std::vector<std::uint16_t>{'d', 'b', 'a', 'c'}));
}

TEST(RadixSort, TwoPayloadSortMatchesAStableSortOnManyKeys) {
    constexpr int N = 3000;
    std::vector<std::int16_t> keys(N), first(N), scratchKeys(N), scratchFirst(N);
    std::vector<std::uint16_t> second(N), scratchSecond(N);
    std::uint32_t state = 12345;
    for (int i = 0; i < N; ++i) {
        state = state * 1103515245u + 12345u;
        keys[i] = static_cast<std::int16_t>(state >> 12);
        // Every seventh key copies an earlier one, which forces ties whose order only a stable
        // sort keeps.
        if (i % 7 == 0) keys[i] = keys[i / 2];  // plenty of equal keys
        // Both payloads encode the original index, as -i and i, so each one can be checked against
        // the reference order on its own.
        first[i] = static_cast<std::int16_t>(-i);
        second[i] = static_cast<std::uint16_t>(i);
    }
    std::vector<int> order(N);
    for (int i = 0; i < N; ++i) order[i] = i;
    // The reference is a stable sort of indices by key, giving each sorted position's original
    // index.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keys[a] < keys[b]; });
    std::vector<std::int16_t> expectedKeys(N);
    for (int i = 0; i < N; ++i) expectedKeys[i] = keys[order[i]];
    RadixSortByKey2(keys.data(), first.data(), second.data(), scratchKeys.data(), scratchFirst.data(),
                    scratchSecond.data(), N);
    EXPECT_EQ(keys, expectedKeys);
    for (int i = 0; i < N; ++i) {
        ASSERT_EQ(second[i], order[i]) << i;
        ASSERT_EQ(first[i], -order[i]) << i;
    }
}

// ---- projection scales and the horizon ---------------------------------------------

TEST_F(DrawList, ProjectionScalesShiftBothWays) {
    // In this run 256 shifted left by 1 and right by 2 gives 512 and 64, and the maximum follows
    // the larger of the two.
    ShiftProjectionScale(1, -2);
    EXPECT_EQ(ProjectionScaleX, 512);
    EXPECT_EQ(ProjectionScaleY, 64);
    EXPECT_EQ(ProjectionScaleMax, 512);
    ResetProjectionScale();
    EXPECT_EQ(ProjectionScaleX, 256);
    EXPECT_EQ(ProjectionScaleY, 256);
}

TEST_F(DrawList, ViewRectCentreIsTheMidpointInSixteenBits) {
    // Rows run from 10 to 189 inclusive, which is 180 rows, and the centre is (0 + 319) / 2 = 159.
    SetViewRect(0, 319, 10, 189, 99);
    EXPECT_EQ(ViewRect.centreX, 159);
    EXPECT_EQ(ViewRect.rowCount, 180);
    // The midpoint of -20 and -11 is -31 halved, which rounds down to -16 rather than toward zero.
    SetViewRect(-20, -11, 0, 0, 0);
    EXPECT_EQ(ViewRect.centreX, -16);
}

TEST_F(DrawList, HorizonPointAtLevelAttitudeLandsWhereTheVertexProjectionPutsIt) {
    BuildSineTables();
    SetViewRect(0, 319, 0, 199, 99);
    SetProjectionCentre(159, 99);
    SetProjectionScale(300, 300);
    // At level attitude a horizon point (a, b) is expected to project like a vertex at x = a, z =
    // b.
    SetHorizonProjection(0, 0x4000);
    const struct {
        std::int32_t a, b;
    } points[] = {{1000, 4000}, {-2500, 9000}, {30, 100000}, {-4000, 5000}};
    for (const auto& p : points) {
        std::int16_t out[2];
        ProjectHorizonPoint(out, p.a, p.b);
        ShapeVertex vertex{};
        vertex.x = p.a;
        vertex.z = p.b;
        ShapeVertex* list[] = {&vertex};
        ProjectShapeVertices(list, 1);
        // screenX and screenY are 16.16 values, so their whole parts are compared, within one
        // pixel.
        EXPECT_NEAR(out[0], vertex.screenX >> 16, 1) << p.a << ", " << p.b;
        EXPECT_NEAR(out[1], vertex.screenY >> 16, 1) << p.a << ", " << p.b;
    }
    std::int16_t out[2];
    // A huge side offset at a distance of 1 would land far off screen, so the result is held at
    // 16000 from the centre column.
    ProjectHorizonPoint(out, 1000000, 1);
    EXPECT_EQ(out[0], 16000 + 159) << "the point is limited to 16000 from the centre";
}

// ---- lines and pixels on a 32 x 16 target -----------------------------------------------

class Target : public DrawList {
protected:
    void SetUp() override {
        // Target adds a 32 x 16 byte buffer as the screen, builds the row table for it and sets a
        // clip window of columns 2..29 and rows 1..14, all inclusive.
        DrawList::SetUp();
        ResetLogbaseState();
        std::fill(std::begin(pixels), std::end(pixels), 0);
        ScreenTarget = {pixels, 32, 16, 32 * 16};
        ResetLogbase();
        BuildRowTable(32, 16);
        SetClipWindow(2, 29, 1, 14);
    }
    void TearDown() override {
        ResetLogbaseState();
        ResetViewClip();
        DrawList::TearDown();
    }
    // The target as rows of '.' and the colour's digit.
    std::string picture() const {
        std::string text;
        for (int y = 0; y < 16; ++y) {
            // Colour c shows as the character '0' + c and zero shows as '.', so colours above 9
            // show as other characters.
            for (int x = 0; x < 32; ++x) text += pixels[y * 32 + x] ? static_cast<char>('0' + pixels[y * 32 + x]) : '.';
            text += '\n';
        }
        return text;
    }
    int count(int colour) const { return static_cast<int>(std::count(std::begin(pixels), std::end(pixels), colour)); }
    std::uint8_t pixels[32 * 16];
};

TEST_F(Target, LinesIncludeBothEnds) {
    // A line record is a colour followed by two end points. (0,0) to (5,2) takes one pixel per
    // step along the longer axis, 6 pixels in all.
    CurrentDrawTable->lineRecord({3, 0, 0, 5, 2});
    EXPECT_EQ(pixels[0], 3);
    EXPECT_EQ(pixels[2 * 32 + 5], 3);
    EXPECT_EQ(count(3), 6);
    // A vertical line from row 15 to row 10 is 6 pixels, drawn in the low byte's colour, 4.
    GlobalLine.line = {0x104, 31, 15, 31, 10};  // the low byte is the colour
    CurrentDrawTable->globalLine();
    EXPECT_EQ(count(4), 6);
}

TEST_F(Target, ClippedLinesStopAtTheClipWindow) {
    // Columns -10..40 are cut to 2..29, which is 28 pixels on row 7 inside the window.
    GlobalLine.line = {5, -10, 7, 40, 7};
    DrawClippedLine();
    EXPECT_EQ(count(5), 28) << picture();
    EXPECT_EQ(pixels[7 * 32 + 1], 0);
    EXPECT_EQ(pixels[7 * 32 + 2], 5);
    EXPECT_EQ(pixels[7 * 32 + 29], 5);
    GlobalLine.line = {6, 0, 0, 31, 0};  // wholly above the window
    DrawClippedLine();
    EXPECT_EQ(count(6), 0);
    // Inside the window the record keeps its values and the line is drawn whole: rows 4..9 make 6
    // pixels.
    GlobalLine.line = {7, 4, 4, 8, 9};  // wholly inside: unchanged
    DrawClippedLine();
    EXPECT_EQ(GlobalLine.line.x0, 4);
    EXPECT_EQ(GlobalLine.line.y1, 9);
    EXPECT_EQ(count(7), 6);
}

TEST_F(Target, PixelsAndPoints) {
    // plotPixel ignores the clip window, since (0,0) lies outside it and is still set.
    CurrentDrawTable->plotPixel(1, 0, 0);
    CurrentDrawTable->plotPixelClipped(2, 1, 5);   // left of the window
    CurrentDrawTable->plotPixelClipped(2, 29, 14);  // its inclusive corner
    CurrentDrawTable->plotPoint(3, 10, 10);
    // The 2x2 point covers columns 20..21 and rows 3..4.
    CurrentDrawTable->plotPoint2x2(4, 20, 3);
    EXPECT_EQ(pixels[0], 1);
    EXPECT_EQ(pixels[5 * 32 + 1], 0);
    EXPECT_EQ(pixels[14 * 32 + 29], 2);
    EXPECT_EQ(pixels[10 * 32 + 10], 3);
    EXPECT_EQ(count(4), 4);
    EXPECT_EQ(pixels[4 * 32 + 21], 4);
    EXPECT_EQ(GetPixel(21, 4), 4);
}

TEST_F(Target, UnclippedPointsOffTheTargetAreDropped) {
    // Only (31,15) of the 2x2 square lies on the target, and the other three pixels are not
    // written anywhere.
    CurrentDrawTable->plotPoint2x2(5, 31, 15);
    // Unclipped drawing still keeps to the target: the diagonal's on-target pixels run from (0,0)
    // to (15,15), 16 of them.
    CurrentDrawTable->lineRecord({6, -5, -5, 40, 40});
    EXPECT_EQ(count(5), 1);
    EXPECT_EQ(count(6), 16) << picture();
}

TEST_F(Target, PatternedLinesRepeatTheirStyleByte) {
    // Each style bit, from the top bit down, decides one pixel, and the pattern repeats every
    // eight pixels. 0xAA sets every other pixel starting with the first, 0xFF sets all 16 and 0x00
    // sets none.
    CurrentDrawTable->patternedLine({0xAA, {1, 0, 0, 15, 0}});
    CurrentDrawTable->patternedLine({0xFF, {2, 0, 1, 15, 1}});
    CurrentDrawTable->patternedLine({0x00, {3, 0, 2, 15, 2}});
    EXPECT_EQ(picture().substr(0, 33 * 3), "1.1.1.1.1.1.1.1.................\n"
                                             "2222222222222222................\n"
                                             "................................\n");
}

// ---- shape-point transform and the sea crossing ---------------------------------------

std::vector<std::int32_t> transformed;
void recordPoint(std::int32_t x, std::int32_t y) { transformed = {x, y}; }

TEST_F(DrawList, ShapePointsTurnByTheMfdMatrix) {
    // TransformShapePoint becomes the shadow-plane routine and hands each transformed point to
    // recordPoint.
    SetShapePointTransform(recordPoint);
    EXPECT_EQ(ShadowPlaneRoutine, TransformShapePoint);
    std::int64_t saved[3][3];
    // MfdMatrix is shared state, so it is saved here and restored after the check.
    std::memcpy(saved, MfdMatrix, sizeof saved);
    // A quarter turn: (x, y) -> (-y, x).
    MfdMatrix[0][0] = 0;
    MfdMatrix[0][1] = -0x8000;
    MfdMatrix[1][0] = 0x8000;
    MfdMatrix[1][1] = 0;
    // The inputs are 16.16: x is 3 with a fraction of 0xFFFF and y is -5. The quarter turn gives 5
    // and 3.99..., and the output 5, 3 keeps only the whole part.
    ShadowPlaneRoutine(3 << 16 | 0xFFFF, -5 * 65536);
    EXPECT_EQ(transformed, (std::vector<std::int32_t>{5, 3}));
    std::memcpy(MfdMatrix, saved, sizeof saved);
}

TEST(SeaCrossing, WhereTheSegmentHeightCrossesZero) {
    // Each segment is start x, y, z followed by end x, y, z, and the result is where y reaches
    // zero along it. From (0, -100, 0) to (1000, 100, -2000), y is zero halfway, at (500, -1000).
    // End points a million out on each side still give the exact midpoint (0, 0).
    const struct {
        SegmentRecord segment;
        std::int32_t x, z;
    } cases[] = {
        {{0, -100, 0, 1000, 100, -2000}, 500, -1000},
        {{10, -30, 20, 10, 60, 20}, 10, 20},
        {{7, -5, 9, 100, -5, 200}, 7, 9},  // level: the start point
        {{0, 100, 0, 300, -100, 300}, 150, 150},
        {{-1000000, -1, 0, 1000000, 1, 0}, 0, 0},
    };
    for (const auto& c : cases) {
        CurrentSegment = c.segment;
        // Starting both at 1 shows that each output is written.
        std::int32_t x = 1, z = 1;
        SegmentLevelCrossing(&x, &z);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(z, c.z);
    }
    // CurrentSegment is shared state, so it is cleared for later tests.
    CurrentSegment = {};
}

}  // namespace
