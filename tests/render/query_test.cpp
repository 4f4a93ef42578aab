// The pixel visibility queries through the polygon pipeline and the software
// set on a 64 x 64 target: a query polygon marked and counted again after
// other drawing, culled polygons unrecorded, point and block queries, the
// store's limit and the marker colour's wrap.
#include "render/query.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "render/drawlist.h"
#include "render/polypipe.h"
#include "render/shapeint.h"
#include "tests/support/swscreen.h"

namespace {

// Checks that a query polygon is drawn in a marker colour into a 64 x 64 software target, with its
// mark count kept as the expected value, and that running the query later counts how many marks
// are left. The fixture resets the interpreter, the polygon pipeline, the vertex records and the
// query store before each test, sets query id 3 and distance 40, and restores the interpreter
// state afterwards. place writes vertex records that are already projected, and ref turns a record
// index into the byte offset the polygon lists use. The tests expect id 3 to mark 0xE3, id 1 to
// mark 0xE1, and 0x20 to wrap to 0x00.
constexpr int W = 64, H = 64;
// Byte offset of a record in the vertex array, for example record 2 gives 2 * sizeof(ShapeVertex).
constexpr std::uint16_t ref(int record) { return static_cast<std::uint16_t>(record * sizeof(ShapeVertex)); }

class QueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before InitShapeInterpreter overwrites it, so TearDown can put the caller's state
        // back.
        savedState_ = ShapeState;
        InitShapeInterpreter();
        ResetPolygonPipeline();
        // Records that no test places are left all zero.
        std::memset(ShapeVertices, 0, sizeof ShapeVertices);
        InitVisibilityQueries();
        ClearVisibilityQueries();
        // Id 3 gives the marker 0xE3 that marked() counts by default, and distance 40 shows up as
        // 41.0 in the recorded query.
        ShapeState.queryId = 3;
        ShapeState.distance = 40;
        // Zeroed so the back-facing test can show that nothing reached the rasteriser.
        PolygonsDrawn = 0;
    }
    void TearDown() override {
        ClearVisibilityQueries();
        ShapeState = savedState_;
        ResetPolygonPipeline();
    }
    // Screen coordinates are 16.16 fixed point (pixel 10 becomes 10 << 16), and SV_PROJECTED makes
    // projection leave the record alone.
    static void place(int record, int x, int y) {
        ShapeVertex& v = ShapeVertices[record];
        v = ShapeVertex{};
        v.screenX = x << 16;
        v.screenY = y << 16;
        v.z = 0x100000;
        v.flags = SV_PROJECTED;
    }
    // The square 10..30 (front facing in this order, back facing reversed).
    void square(bool front = true) {
        place(0, 10, 10);
        place(1, 30, 10);
        place(2, 30, 30);
        place(3, 10, 30);
        const std::uint16_t frontRefs[4] = {ref(0), ref(1), ref(2), ref(3)};
        const std::uint16_t backRefs[4] = {ref(3), ref(2), ref(1), ref(0)};
        // The refs are byte offsets from ref(), and reversing them flips the winding so the square
        // faces away.
        EmitQueryPolygon(4, front ? frontRefs : backRefs);
    }
    int marked(std::uint8_t colour = 0xE3) const {
        return static_cast<int>(std::count(pixels_.begin(), pixels_.end(), colour));
    }
    std::uint8_t& at(int x, int y) { return pixels_[static_cast<std::size_t>(y) * W + x]; }

    // Declared before screen_ because members are built in declaration order, so pixels_.data() is
    // valid when screen_ is constructed.
    std::vector<std::uint8_t> pixels_ = std::vector<std::uint8_t>(W * H, 0);
    SoftwareScreen screen_{pixels_.data(), W, H};
    ShapeInterpreterState savedState_{};
};

TEST_F(QueryTest, APolygonCountsWhatIsLeftOfItsMarks) {
    square();
    ASSERT_EQ(VisibilityQueryCount, 1);
    VisibilityQuery& query = VisibilityQueries[0];
    const int drawn = marked();
    // A 20 x 20 square marks more than 300 pixels, and the exact count depends on the fill rules,
    // so only a lower bound is checked.
    ASSERT_GT(drawn, 300);
    // expected holds the marks counted when the polygon was drawn.
    EXPECT_EQ(query.expected, drawn);
    EXPECT_EQ(query.id, 3);
    EXPECT_EQ(query.distance, 41.0);
    EXPECT_EQ(query.list.count, 4);
    // The stored polygon points at the list inside the query record, not at the caller's refs.
    EXPECT_EQ(query.polygon.list, &query.list);
    RunVisibilityQuery(query);
    EXPECT_EQ(query.visible, drawn) << "nothing drawn over it";
    // Nearer geometry over rows 10-19.
    std::fill(pixels_.begin() + 10 * W, pixels_.begin() + 20 * W, std::uint8_t{7});
    // What survives the overdraw: the square's rows 20 to 30 only.
    const int left = marked();
    RunVisibilityQuery(query);
    EXPECT_EQ(query.visible, left);
    EXPECT_LT(query.visible, query.expected);
    std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{7});
    RunVisibilityQuery(query);
    EXPECT_EQ(query.visible, 0) << "wholly hidden";
    // Drawing and counting leave the query id unchanged.
    EXPECT_EQ(ShapeState.queryId, 3);
}

TEST_F(QueryTest, ABackFacingPolygonIsNotRecorded) {
    // A culled polygon adds no query, marks nothing and is not counted in PolygonsDrawn.
    square(false);
    EXPECT_EQ(VisibilityQueryCount, 0);
    EXPECT_EQ(marked(), 0);
    EXPECT_EQ(PolygonsDrawn, 0);
}

// Each surviving pixel counts 256: one dot gives 256, and a 2 x 2 block gives 1024.
TEST_F(QueryTest, PointAndBlockQueriesCountTheirPixelsTimes256) {
    place(10, 5, 5);
    place(11, 40, 40);
    place(12, W + 3, 8);  // off the target
    // Zero here shows the word being raised to 1, after which the query records 1 + 1 = 2.0.
    ShapeState.distance = 0;
    EXPECT_EQ(AddPointQuery(&ShapeVertices[10]), &ShapeVertices[10]);
    EXPECT_EQ(ShapeState.distance, 1) << "the distance word is raised to 1";
    AddBlockQuery(&ShapeVertices[11]);
    AddPointQuery(&ShapeVertices[12]);
    ASSERT_EQ(VisibilityQueryCount, 3);
    EXPECT_EQ(VisibilityQueries[0].expected, 256);
    EXPECT_EQ(VisibilityQueries[0].distance, 2.0);
    EXPECT_EQ(VisibilityQueries[1].expected, 1024);
    EXPECT_EQ(VisibilityQueries[0].polygon.minX, 5 << 16);
    EXPECT_EQ(marked(), 0) << "the opcode draws the dots, not the query";
    // The marks are laid by hand, standing in for the dots the opcode would draw.
    at(5, 5) = 0xE3;
    at(40, 40) = at(41, 40) = at(41, 41) = at(40, 41) = 0xE3;
    at(41, 41) = at(40, 41) = 9;  // two of the block covered
    for (int i = 0; i < 3; ++i) RunVisibilityQuery(VisibilityQueries[i]);
    EXPECT_EQ(VisibilityQueries[0].visible, 256);
    // Two of the block's four pixels are left, giving 2 * 256 = 512.
    EXPECT_EQ(VisibilityQueries[1].visible, 512);
    EXPECT_EQ(VisibilityQueries[2].visible, 0) << "pixels off the target are not marked";
}

TEST_F(QueryTest, The301stQueryIsDrawnButNotRecorded) {
    place(10, 5, 5);
    // Fills the store to its limit with point queries.
    for (int i = 0; i < VISIBILITY_QUERIES; ++i) AddPointQuery(&ShapeVertices[10]);
    ASSERT_EQ(VisibilityQueryCount, VISIBILITY_QUERIES);
    square();
    EXPECT_EQ(VisibilityQueryCount, VISIBILITY_QUERIES);
    // Once the store is full, the polygon is still drawn but no query is added. The block query
    // that follows is not added either.
    EXPECT_GT(marked(), 300) << "the polygon is still drawn in the marker colour";
    AddBlockQuery(&ShapeVertices[10]);
    EXPECT_EQ(VisibilityQueryCount, VISIBILITY_QUERIES);
}

TEST_F(QueryTest, MarkerWrapsAndOnePixelSpansDoNothing) {
    ShapeState.queryId = 0x20;
    // Id 0x20 wraps the marker round to 0x00.
    EXPECT_EQ(QueryMarkerColour(), 0x00);
    ShapeState.queryId = 1;
    // Cleared so only these spans add to the counter.
    QueryPixelCounter = 0;
    // Both edges start at column 7, so the span has zero width.
    SpanLeft = SpanEdge{7 << 16, 2 << 16, 0, 0, 0, 0};
    SpanRight = SpanEdge{7 << 16, 2 << 16, 0, 0, 0, 0};
    QueryMarkSpan();
    QueryCountSpan();
    EXPECT_EQ(QueryPixelCounter, 0);
    EXPECT_EQ(marked(0xE1), 0);
    // The span now starts left of the target. The test expects only the 10 pixels from column 0 on
    // to be marked.
    SpanLeft.x = -5 << 16;
    SpanRight.x = 9 << 16;
    QueryMarkSpan();
    EXPECT_EQ(QueryPixelCounter, 10) << "only the pixels on the target are marked";
    EXPECT_EQ(marked(0xE1), 10);
    QueryPixelCounter = 0;
    // Counting the same span finds all 10 marks it just laid.
    QueryCountSpan();
    EXPECT_EQ(QueryPixelCounter, 10);
}

}  // namespace
