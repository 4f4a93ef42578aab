// Arcs as chains of clipped chords: the chord counts, the way round, the
// circle points, and long chords.
#include "render/arc.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/fixmath.h"
#include "core/memory.h"
#include "hwacl/tables.h"
#include "render/drawlist.h"
#include "render/viewclip.h"

namespace {

// Each chord that DrawArc emits reaches recordChord through the draw table's globalLine slot,
// which copies GlobalLine.line here, so a test reads the chords in drawing order.
std::vector<LineRecord> chords;
void recordChord() { chords.push_back(GlobalLine.line); }

class Arcs : public ::testing::Test {
protected:
    DrawTable table_{};
    DrawTable* saved_ = nullptr;
    // The sine tables are built before any DrawArc call, and the caller's draw table is saved so
    // TearDown can restore it.
    void SetUp() override {
        BuildSineTables();
        table_.globalLine = recordChord;
        saved_ = CurrentDrawTable;
        CurrentDrawTable = &table_;
        ResetViewClip();
        // A clip window of ±30000 keeps ordinary arcs whole, so only chords past 16 bits go
        // missing.
        SetClipWindow(-30000, 30000, -30000, 30000);
        chords.clear();
    }
    void TearDown() override {
        CurrentDrawTable = saved_;
        ResetViewClip();
    }
};

TEST_F(Arcs, ChordCountsFollowTheLength) {
    struct Case {
        std::int32_t start, end, r;
        int chords;
    } cases[] = {
        {0, 0xFFFF, 10, 8},    {0, 0xFFFF, 100, 32}, {0, 0xFFFF, 744, 128},
        {0, 0xFFFF, 1000, 128},  // in 64 bits: not the 16 of a wrapped product
        {0, 0xFFFF, 2000, 128}, {0, 0, 50, 1},        {0x4000, 0x4000, 500, 1},
    };
    for (const Case& c : cases) {
        chords.clear();
        DrawArc(3, 100, 100, c.start, c.end, c.r);
        EXPECT_EQ(static_cast<int>(chords.size()), c.chords) << "r " << c.r << " from " << c.start << " to " << c.end;
        // The chord count is always 1 << (ArcDepth - 1): r 10 over the full circle gives 8, and an
        // arc with start equal to end gives 1.
        EXPECT_EQ(1 << (ArcDepth(c.start, c.end, c.r) - 1), c.chords);
    }
}

// Angle 0 points up (smaller y) and 0x4000 to the right, each at r - 1 from the centre; each chord
// starts where the one before ended.
TEST_F(Arcs, PointsOrderAndTheWayRound) {
    DrawArc(7, 100, 100, 0, 0xFFFF, 10);
    ASSERT_EQ(chords.size(), 8u);
    EXPECT_EQ(chords[0].colour, 7);
    EXPECT_EQ(chords[0].x0, 100);
    EXPECT_EQ(chords[0].y0, 91) << "the first point: r - 1 up";
    EXPECT_EQ(chords[1].x1, 109) << "angle 0x4000: r - 1 to the right";
    EXPECT_EQ(chords[1].y1, 100);
    for (std::size_t i = 1; i < chords.size(); ++i) {
        EXPECT_EQ(chords[i].x0, chords[i - 1].x1);
        EXPECT_EQ(chords[i].y0, chords[i - 1].y1);
    }
    chords.clear();
    // Going from 0xC000 to 0x4000 passes through angle 0 at the top: it starts at x 100 - 19 = 81
    // and ends at 119.
    DrawArc(7, 100, 100, 0xC000, 0x4000, 20);
    for (const LineRecord& c : chords) EXPECT_LE(c.y0, 100) << "through the top, not the bottom";
    EXPECT_EQ(chords.front().x0, 81);
    EXPECT_EQ(chords.back().x1, 119);
}

TEST_F(Arcs, ChordsPast16BitsAreSkipped) {
    // With the centre at x 30000 and r 10000, far-side points would lie past 32767, so those
    // chords are dropped and every remaining chord starts at x 20000 or more.
    DrawArc(7, 30000, 0, 0, 0xFFFF, 10000);
    ASSERT_FALSE(chords.empty());
    const std::size_t all = std::size_t{1} << (ArcDepth(0, 0xFFFF, 10000) - 1);
    EXPECT_EQ(all, 256u);
    EXPECT_LT(chords.size(), all) << "the chords on the far side lie past 16 bits";
    for (const LineRecord& c : chords) EXPECT_GE(c.x0, 20000);
}

}  // namespace
