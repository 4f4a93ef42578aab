// Map view recomputation and the campaign map's zoom-to-box requests.
#include <gtest/gtest.h>

#include <vector>

#include "gui/controls.h"
#include "gui/mapzoom.h"
#include "planner/mapview.h"
#include "sim/flights.h"

namespace {

// Every test starts from a zoom bar ranging 256 to 4096 with a page of 600, and both scroll bars
// ranging 12800 with a page that covers all of it, so the whole map is in view before any zoom.
class MapZoomTest : public ::testing::Test {
protected:
    void SetUp() override {
        zoomBar_.minimum = 256;
        zoomBar_.maximum = 4096;
        zoomBar_.position = 1000;
        zoomBar_.page = 600;
        xBar_.maximum = yBar_.maximum = 12800;
        xBar_.page = yBar_.page = 12800;
        view_.zoomBar = &zoomBar_;
        view_.xBar = &xBar_;
        view_.yBar = &yBar_;
        // The zoom calls write into this shared global, and ClearMapEventMarks empties the marks,
        // so neither a box nor a mark can carry over from an earlier test.
        MapZoomBox = MapZoomBoxState{};
        ClearMapEventMarks();
    }
    // Copies the four box values into a vector so EXPECT_EQ can compare them with a braced list
    // and print both sides on a mismatch.
    std::vector<int> box() const {
        return {MapZoomBox.box[0], MapZoomBox.box[1], MapZoomBox.box[2], MapZoomBox.box[3]};
    }
    ScrollbarRecord zoomBar_, xBar_, yBar_;
    MapView view_;
};

TEST_F(MapZoomTest, ViewFollowsTheZoomBar) {
    // At the bar's minimum the zoom is 256: 240 + 256*256/4096 = 240 + 16. The page is
    // 800*4096/256 = 12800, the whole bar.
    zoomBar_.position = 256;
    UpdateMapGadgetView(&view_);
    EXPECT_EQ(view_.zoom, 256);
    EXPECT_EQ(xBar_.page, 12800);
    EXPECT_EQ(view_.visW, 6400);  // the whole map: 400 units in 1/16 units
    // The highest position a bar reaches is its maximum less its page, here 4096 - 600 = 3496.
    zoomBar_.position = 4096 - 600;
    UpdateMapGadgetView(&view_);
    // The zoom grows with the square of the position: 3496*3496 = 12222016, /4096 = 2983 (integer
    // division), + 240 = 3223.
    EXPECT_EQ(view_.zoom, 240 + 3496 * 3496 / 4096);
    EXPECT_EQ(view_.zoom, 3223);
    // The page shrinks as the zoom grows: 3276800/3223 = 1016. The position (12800 - 1016)/2 =
    // 5892 keeps the page's middle at 6400, the bar's centre.
    EXPECT_EQ(xBar_.page, 800 * 4096 / 3223);
    EXPECT_EQ(xBar_.position, (12800 - 800 * 4096 / 3223) >> 1);  // the centre stays put
    EXPECT_EQ(view_.left, view_.centreMX - view_.visW / 2);
    // A bar without a range does not divide by zero.
    zoomBar_.maximum = 0;
    // With a maximum of 0 the zoom is not recomputed, so it keeps its previous 3223.
    UpdateMapGadgetView(&view_);
    EXPECT_EQ(view_.zoom, 3223);
}

TEST_F(MapZoomTest, RectanglesAreSquaredMarginedAndArmTheGlide) {
    struct Case {
        const char* name;
        int x0, y0, x1, y1;
        std::vector<int> expected;
    };
    // The shorter side is widened about its centre to match the longer one, then 10 is added on
    // each side. For 100x40 the y centre 220 gives 170..270, and the margin makes 160..280.
    const Case cases[] = {
        {"single point", 50, 60, 50, 60, {40, 50, 60, 70}},
        {"100 wide, 40 high", 100, 200, 200, 240, {90, 160, 210, 280}},
        {"corners swapped, 40 wide, 100 high", 140, 300, 100, 200, {60, 190, 180, 310}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZoomMapToRect(c.x0, c.y0, c.x1, c.y1, &view_);
        EXPECT_EQ(box(), c.expected);
        // Every case leaves the zoom bar at its minimum, and the view's zoom follows it.
        EXPECT_EQ(zoomBar_.position, 256);
        EXPECT_EQ(view_.zoom, 256);
        int centreX = c.expected[0] + (c.expected[2] - c.expected[0]) / 2;
        int centreY = c.expected[1] + (c.expected[3] - c.expected[1]) / 2;
        // The glide aims the bar so the box centre sits mid-page, with the centre scaled by 32.
        // For the single point this is 50*32 - 12800/2 = -4800.
        EXPECT_EQ(MapZoomBox.glideX, centreX * 32 - xBar_.page / 2);
        EXPECT_EQ(MapZoomBox.glideY, centreY * 32 - yBar_.page / 2);
        // All four flags are checked together: gliding, zooming in and slow zoom are set, and the
        // box is not drawn.
        EXPECT_EQ(std::vector<int>({MapZoomBox.gliding, MapZoomBox.zoomingIn, MapZoomBox.slowZoom, MapZoomBox.boxVisible}),
                  (std::vector<int>{1, 1, 1, 0}));
    }
}

TEST_F(MapZoomTest, PointsAndTrackMarksFrameTheirBoundingBox) {
    // With no points the frame is the whole 400-unit map plus the 10 margin on each side.
    ZoomMapToPoints(nullptr, 0, &view_);
    EXPECT_EQ(box(), (std::vector<int>{-10, -10, 410, 410}));
    Waypoint points[2] = {};
    // Waypoint coordinates carry 11 fraction bits, and map y is 400 minus z: 300 gives y 100 and
    // 260 gives y 140. The 40x40 square 100..140 grows to 90..150.
    points[0].x = 100 << 11;
    points[0].z = 300 << 11;  // map y 100
    points[1].x = 140 << 11;
    points[1].z = 260 << 11;  // map y 140
    ZoomMapToPoints(points, 2, &view_);
    EXPECT_EQ(box(), (std::vector<int>{90, 90, 150, 150}));
    // Event marks carry 19 fraction bits. A single mark at (20, 20) becomes a point box of 10..30
    // after the margin.
    MapEventMarks[0].first = 20 << 19;
    MapEventMarks[0].second = 380 << 19;  // map y 20
    MapEventMarkCount = 1;
    ZoomMapToEventMarks(&view_);
    EXPECT_EQ(box(), (std::vector<int>{10, 10, 30, 30}));
}

}  // namespace
