// Screen points turned into view vertices: the projection centre maps to 0,
// every point projects back to its own pixel through x x scale / z, scales
// past the reciprocal table and far points stay defined.
#include "render/poly2d.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "render/drawlist.h"
#include "render/shaperend.h"
#include "render/viewclip.h"

namespace {

class Poly2DTest : public ::testing::Test {
protected:
    void SetUp() override {
        ShapeRendererInit();
        ResetViewClip();
        SetProjectionCentre(160, 100);
    }
    void TearDown() override {
        ResetViewClip();
        SetProjectionScale(256, 256);
    }
};

TEST_F(Poly2DTest, PointsProjectBackToTheirPixels) {
    const std::int16_t points[4][2] = {{160, 100}, {0, 0}, {319, 199}, {-40, 250}};
    for (std::int32_t scale : {256, 200, 1280, 2000}) {
        SetProjectionScale(scale, scale / 2 + 1);
        ShapeVertex v[4];
        ScreenPointsToVertices(points, 4, v);
        EXPECT_EQ(v[0].x, 0);
        EXPECT_EQ(v[0].y, 0);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(v[i].z, 0x1000000);
            EXPECT_EQ(v[i].flags, SV_PROJECTED);
            EXPECT_EQ(v[i].screenX >> 16, points[i][0]);
            EXPECT_EQ(v[i].screenY >> 16, points[i][1]);
            // x x scale / z, rounded to the nearest pixel, is the point again.
            const double px = 160 + static_cast<double>(v[i].x) * ProjectionScaleX / 0x1000000;
            const double py = 100 + static_cast<double>(v[i].y) * ProjectionScaleY / 0x1000000;
            EXPECT_NEAR(px, points[i][0], 0.5) << scale << " point " << i;
            EXPECT_NEAR(py, points[i][1], 0.5) << scale << " point " << i;
        }
    }
}

TEST_F(Poly2DTest, FarPointsAreHeldToThirtyTwoBits) {
    SetProjectionScale(1, 1);
    const std::int16_t points[1][2] = {{32767, -32768}};
    ShapeVertex v[1];
    ScreenPointsToVertices(points, 1, v);
    EXPECT_EQ(v[0].x, INT32_MAX);
    EXPECT_EQ(v[0].y, INT32_MIN);
}

}  // namespace
