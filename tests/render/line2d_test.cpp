// The styled 2D line against a recording DrawTable, and the outline mode:
// shared edges dropped, either direction one segment, back faces skipped,
// counts, store limit and polygon counts outside 3..32.
#include "render/line2d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "render/shapeint.h"
#include "render/viewclip.h"
#include "tests/support/fatal_throw.h"

namespace {

std::vector<std::string> drawn;

std::string text(const LineRecord& l) {
    return std::to_string(l.colour) + ":" + std::to_string(l.x0) + "," + std::to_string(l.y0) + "-" +
           std::to_string(l.x1) + "," + std::to_string(l.y1);
}

class Line2DTest : public ::testing::Test {
protected:
    void SetUp() override {
        drawn.clear();
        table_ = {};
        table_.patternedLine = [](const PatternedLineRecord& r) {
            drawn.push_back("p" + std::to_string(r.pattern) + " " + text(r.line));
        };
        table_.lineRecord = [](const LineRecord& r) { drawn.push_back(text(r)); };
        previous_ = CurrentDrawTable;
        CurrentDrawTable = &table_;
        ResetViewClip();
        SetClipWindow(0, 99, 0, 99);
        BeginOutlineSegments();
        OutlineColour = 7;
    }
    void TearDown() override {
        CurrentDrawTable = previous_;
        ResetViewClip();
    }
    // Vertex record k at pixel (x, y); its offset.
    static std::uint16_t vertex(int k, int x, int y) {
        ShapeVertices[k].screenX = x << 16;
        ShapeVertices[k].screenY = y << 16;
        return static_cast<std::uint16_t>(k * 48);
    }
    DrawTable table_{};
    DrawTable* previous_ = nullptr;
};

TEST_F(Line2DTest, DrawLine2DClipsToTheViewWindow) {
    DrawLine2D(5, 0xFF, 10, 10, 20, 30);
    DrawLine2D(5, 0x0F, -50, 50, 150, 50);
    DrawLine2D(5, 0xFF, 200, 10, 300, 30);  // wholly outside
    const std::vector<std::string> expected = {"p255 5:10,10-20,30", "p15 5:0,50-99,50"};
    EXPECT_EQ(drawn, expected);
}

TEST_F(Line2DTest, SharedEdgesLeaveTheOuterOutline) {
    // Two squares side by side, wound the same way, sharing the edge x = 20.
    const std::uint16_t a = vertex(0, 10, 10), b = vertex(1, 20, 10), c = vertex(2, 20, 20), d = vertex(3, 10, 20);
    const std::uint16_t e = vertex(4, 30, 10), f = vertex(5, 30, 20);
    const std::uint16_t left[] = {a, b, c, d};
    EXPECT_EQ(OutlinePolygon(4, left), left + 4);
    // The shared edge comes the other way round (c to b).
    const std::uint16_t rightFront[] = {b, e, f, c};
    OutlinePolygon(4, rightFront);
    EXPECT_EQ(OutlineSegmentCount(), 7);
    FlushOutlineSegments();
    EXPECT_EQ(drawn.size(), 6u);
    for (const std::string& line : drawn) EXPECT_NE(line.find("7:"), std::string::npos);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "7:20,20-20,10"), 0);
    // A back face (the first square wound the other way) adds nothing.
    BeginOutlineSegments();
    const std::uint16_t backwards[] = {a, d, c, b};
    OutlinePolygon(4, backwards);
    EXPECT_EQ(OutlineSegmentCount(), 0);
}

TEST_F(Line2DTest, CountsLimitsAndBadCounts) {
    drawn.clear();
    AddOutlineSegment(1, 2);
    AddOutlineSegment(2, 1);
    AddOutlineSegment(1, 2);  // three times: count 2
    AddOutlineSegment(3, 4);
    FlushOutlineSegments();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0], "7:4,0-3,0");
    BeginOutlineSegments();
    for (int i = 0; i < 399; ++i) AddOutlineSegment(i, 1000 + i);
    EXPECT_EQ(OutlineSegmentCount(), 399);
    EXPECT_FATAL(AddOutlineSegment(5000, 6000), "Too many linesegments");
    BeginOutlineSegments();
    const std::uint16_t list[40] = {};
    EXPECT_EQ(OutlinePolygon(2, list), list + 2);
    EXPECT_EQ(OutlinePolygon(33, list), list + 33);
    EXPECT_EQ(OutlineSegmentCount(), 0);
}

}  // namespace
