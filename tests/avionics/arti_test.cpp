// The artificial horizon: which colour fills the rectangle and which the
// horizon polygon, where the bar lies for a pitch, and the texture target.
#include "avionics/arti.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cockpit/dispcmd.h"
#include "cockpit/instman.h"
#include "cockpit/mfdview.h"
#include "core/memory.h"
#include "render/screenpoly.h"

namespace {
struct Polygon {
    int colour;
    std::vector<std::pair<int, int>> points;
};
std::vector<Polygon> polygons;
}  // namespace

// Records the flat polygons the horizon fills (its rectangle and its bar).
void Draw2DPolygon(int colour, int count, const std::int16_t (*points)[2]) {
    Polygon polygon{colour, {}};
    for (int i = 0; i < count; ++i) polygon.points.emplace_back(points[i][0], points[i][1]);
    polygons.push_back(polygon);
}

namespace {

class ArtiTest : public ::testing::Test {
protected:
    void SetUp() override {
        BuildSineTables();
        // 1000 x 1000 onto 1000 x 1000 pixels at the origin: pixel = MFD + 500.
        viewport_ = mfdCreateViewport(1000, 1000, 500, 500, 1000, 1000, 0, 0, nullptr, 0);
        mfdSelectViewport(viewport_);
        polygons.clear();
        page_.detail = 1;
        showPitchLadder = 1;
    }
    void TearDown() override { mfdFreeViewport(viewport_); }
    // The bar's points of the last drawing in MFD coordinates.
    std::vector<std::pair<int, int>> bar() const {
        std::vector<std::pair<int, int>> out;
        for (auto [x, y] : polygons.back().points) out.emplace_back(x - 500, y - 500);
        return out;
    }
    MFDViewport* viewport_ = nullptr;
    MFD page_{};
};

TEST_F(ArtiTest, StyleOneBarByPitch) {
    struct Case {
        Angle pitch;
        int rectangle, polygon, barY;
    } cases[] = {
        {0, 16, 14, 0},          // level: upper half A, lower half B
        {0xFFFF, 14, 16, 0},     // P = 0 but the other side: rectangle B, the polygon A above the bar
        {0x4000, 16, 14, -100},  // the bar on the top edge: all B
        {0x2000, 16, 14, -50},
        // The other way: rectangle B, polygon A; the bar 100 x 4095 / 16384 = 24
        // below the centre, one less through the 1.15 roll rotation.
        {0xF000, 14, 16, 23},
    };
    for (const Case& c : cases) {
        SetArtiLayout(0, 0, 100, 100, 16, 14, 255, 1);
        polygons.clear();
        DrawArti(&page_, c.pitch, 0);
        ASSERT_EQ(polygons.size(), 2u) << c.pitch;
        EXPECT_EQ(polygons[0].colour, c.rectangle) << c.pitch;
        EXPECT_EQ(polygons[0].points.front(), std::make_pair(400, 400)) << "rectangle from the top-left corner";
        EXPECT_EQ(polygons[1].colour, c.polygon) << c.pitch;
        EXPECT_EQ(bar()[0].second, c.barY) << c.pitch;
        EXPECT_EQ(bar()[1].second, c.barY) << c.pitch;
    }
}

TEST_F(ArtiTest, StyleZeroBendsIntoAHalfEllipse) {
    SetArtiLayout(0, 0, 100, 100, 16, 14, 255, 0);
    DrawArti(&page_, 0x4000, 0);
    ASSERT_EQ(polygons.size(), 10u) << "rectangle, eight triangles, the closing quadrilateral";
    EXPECT_EQ(polygons[1].points[0], std::make_pair(400, 500)) << "(-rx, 0)";
    EXPECT_EQ(polygons[4].points[1], std::make_pair(500, 400)) << "the full half circle above the centre at 0x4000";
}

TEST_F(ArtiTest, RollTurnsTheBarUpright) {
    SetArtiLayout(0, 0, 100, 100, 16, 14, 255, 2);
    DrawArti(&page_, 0, 0x4000);
    const auto points = bar();
    EXPECT_EQ(points[0].first, points[1].first) << "a vertical bar";
    EXPECT_EQ(points[0].first, 0);
}

TEST_F(ArtiTest, TextureSlotWithoutPixelsDrawsNothing) {
    emmInit();
    SetArtiLayout(0, 0, 100, 100, 16, 14, 5, 1);
    DrawArti(&page_, 0, 0);
    EXPECT_TRUE(polygons.empty());
}

TEST_F(ArtiTest, LadderOnlyAtFullDetailInStyleThree) {
    SetArtiLayout(-50, -20, 389, 429, 16, 14, 255, 3);
    ArtiLayout.ladder[0][1][0][0] = 1234;
    DrawArti(&page_, 0, 0);
    EXPECT_EQ(ArtiLayout.ladder[0][1][0][0], 1234) << "below detail 2 the ladder is not computed";
    page_.detail = 2;
    showPitchLadder = 0;
    DrawArti(&page_, 0, 0);
    EXPECT_EQ(ArtiLayout.ladder[0][1][0][0], -214);
}

}  // namespace
