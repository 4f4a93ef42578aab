// The map view's conversions, zoom and scroll, the picture sampling, the zoom
// box with its glide and zoom-in, and the edge scroll.
#include "planner/mapview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/vecmath.h"
#include "gui/bitmaps.h"
#include "gui/controls.h"
#include "gui/guiwin.h"

namespace {

// The zoom bar runs from 256 to 4096 with a page of 600; both scroll bars span 12800 with a full
// page, and UpdateMapGadgetView derives the view's zoom, centre and pages from them.
class MapViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        zoomBar_.minimum = 256;
        zoomBar_.maximum = 4096;
        zoomBar_.position = 256;
        zoomBar_.page = 600;
        xBar_.maximum = yBar_.maximum = 12800;
        xBar_.page = yBar_.page = 12800;
        view_.zoomBar = &zoomBar_;
        view_.xBar = &xBar_;
        view_.yBar = &yBar_;
        UpdateMapGadgetView(&view_);
        // MapZoomBox is global, so it is cleared here or one test's box would carry into the next.
        MapZoomBox = MapZoomBoxState{};
        region_.width = region_.height = 400;
    }
    void zoomTo(int position) {
        zoomBar_.position = position;
        UpdateMapGadgetView(&view_);
    }
    // One frame of zoom mode with the mouse at (x, y) of the region.
    int frame(int x, int y, bool left, bool right = false) {
        window_.mouseX = x;
        window_.mouseY = y;
        window_.leftButton = left;
        window_.rightButton = right;
        // Returns what HandleMapGadgetMouse returns, 1 when the frame was handled inside the
        // region.
        return HandleMapGadgetMouse(&window_, &region_, &view_);
    }
    ScrollbarRecord zoomBar_, xBar_, yBar_;
    MapView view_;
    GuiWindow window_;
    BitmapRegion region_;
};

TEST_F(MapViewTest, ZoomBarGivesTheZoomAndKeepsTheCentre) {
    // At the bar's minimum the zoom equals the position, and the centre is half of 12800.
    EXPECT_EQ(view_.zoom, 256);
    EXPECT_EQ(view_.centreX, 6400);
    // 3496 is the last position that leaves a page of 600 on the bar; the page becomes 800 * 4096
    // / 3223 = 1016 by integer division.
    zoomTo(4096 - 600);
    EXPECT_EQ(view_.zoom, 3223);
    EXPECT_EQ(xBar_.page, 800 * 4096 / 3223);
    EXPECT_NEAR(view_.centreX, 6400, 1);
    EXPECT_NEAR(view_.centreMX, 3200, 1);
    // Scrolling to either end keeps the centre half a page inside the map.
    xBar_.position = -5000;
    yBar_.position = 20000;
    EXPECT_EQ(ScrollMapGadgetView(&view_), 1);
    EXPECT_EQ(view_.centreX, xBar_.page / 2);
    EXPECT_EQ(view_.centreY, 12800 - yBar_.page / 2);
    EXPECT_EQ(view_.left, view_.centreMX - view_.visW / 2);
    EXPECT_EQ(view_.bottom, view_.centreMY + view_.visH / 2);
}

// At each zoom, map to gadget and back must land within one unit, and the offset form and the
// world form must agree on the tile's corner.
TEST_F(MapViewTest, ConversionsAgreeAcrossZooms) {
    for (int position : {256, 1000, 2500, 3496}) {
        zoomTo(position);
        for (std::int16_t mx : {0, 37, 200, 311, 399}) {
            const std::int16_t my = static_cast<std::int16_t>(399 - mx);
            std::int16_t px, py, backX, backY, posX, posY, worldX, worldY;
            MapToGadgetXY(&view_, mx, my, &px, &py);
            if (position == 256) {
                EXPECT_EQ(px, mx);  // one map unit a pixel
                EXPECT_EQ(py, my);
            }
            GadgetToMapXY(&view_, px, py, &backX, &backY);
            EXPECT_LE(std::abs(backX - mx), 1) << position << " " << mx;
            EXPECT_LE(std::abs(backY - my), 1) << position << " " << mx;
            // The tile's corner through the offset form, and its metres.
            MapPosToGadgetXY(&view_, mx, my, 0, 0, &posX, &posY);
            EXPECT_LE(std::abs(posX - px), 1);
            // Half a tile of 2048 units at 2.4384 metres each, 2496.9216 metres, takes the centre
            // back to the corner; the added 0.001 keeps the point inside the tile.
            double cornerEast = TileCentreToMetres(mx) - 2048 * 2.4384 / 2;
            double cornerSouth = TileCentreToMetres(my) - 2048 * 2.4384 / 2;
            WorldToGadgetXY(&view_, cornerEast + 0.001, cornerSouth + 0.001, &worldX, &worldY);
            EXPECT_EQ(worldX, posX) << position << " " << mx;
            EXPECT_EQ(worldY, posY) << position << " " << mx;
        }
    }
    // A world of 200 tiles gives 131072, twice 65536, so one world tile is two map tiles.
    view_.worldScale = MapWorldScale(200);
    EXPECT_EQ(view_.worldScale, 131072);
    EXPECT_EQ(WorldTileToMapTile(&view_, 100), 200);
    EXPECT_EQ(MapTileToWorldTile(&view_, 200), 100);
    EXPECT_EQ(MapWorldScale(0), 65536);  // no world loaded yet
}

TEST_F(MapViewTest, PictureIsSampledPixelByPixel) {
    std::vector<std::uint8_t> picture(800 * 800);
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 800; ++x) picture[y * 800 + x] = static_cast<std::uint8_t>(x * 7 + y * 13);
    std::vector<std::uint8_t> pixels(400 * 400);
    view_.pixels = pixels.data();
    DrawMapGadgetBitmap(&view_, picture.data());
    for (int r = 0; r < 400; r += 57)
        for (int c = 0; c < 400; c += 31) EXPECT_EQ(pixels[r * 400 + c], picture[(2 * r) * 800 + 2 * c]) << r << "," << c;

    zoomTo(3496);
    xBar_.position = 3000;
    yBar_.position = 700;
    ScrollMapGadgetView(&view_);
    DrawMapGadgetBitmap(&view_, picture.data());
    // Centre units are divided by 16 to give picture pixels, since 12800 units span 800 pixels.
    const double step = 800.0 * 256 / (view_.zoom * 400.0);
    const double x0 = (view_.centreX - view_.xPage / 2) / 16.0, y0 = (view_.centreY - view_.yPage / 2) / 16.0;
    int differ = 0;
    for (int r = 0; r < 400; ++r)
        for (int c = 0; c < 400; ++c) {
            const int sx = static_cast<int>(x0 + c * step), sy = static_cast<int>(y0 + r * step);
            if (pixels[r * 400 + c] != picture[sy * 800 + sx]) ++differ;
        }
    // Fixed-point steps may land a sample one pixel off at a boundary.
    EXPECT_LT(differ, 400 * 400 / 50);
    // At this zoom picture rows repeat: neighbouring gadget rows are copies.
    int copies = 0;
    // At zoom 3223 the step is 204800 / 1289200, about 0.16, so one picture row fills about six
    // gadget rows.
    for (int r = 1; r < 400; ++r)
        if (std::equal(pixels.begin() + r * 400, pixels.begin() + r * 400 + 400, pixels.begin() + (r - 1) * 400)) ++copies;
    EXPECT_GT(copies, 300);
}

// Every pixel against the sampling worked out pixel by pixel here, at
// shrinking and magnifying zooms, with the view pushed past the picture's
// edges (columns and rows held to the edge) and gadgets of odd sizes; bytes
// past the gadget stay untouched.
TEST_F(MapViewTest, SamplingMatchesThePixelByPixelFormEverywhere) {
    std::vector<std::uint8_t> picture(800 * 800);
    // Values shift with each row as well as each column, so no two neighbours repeat.
    for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<std::uint8_t>(i * 7 + i / 800 * 3 + 1);
    struct Case {
        int zoomPosition, x, y, width, height;
    };
    const Case cases[] = {
        {256, 0, 0, 400, 400},      {1000, 6000, 6000, 400, 400}, {3496, 3000, 700, 400, 400},
        {4096, 0, 0, 400, 400},     {4096, 12800, 12800, 400, 400}, {2600, 12800, 0, 37, 23},
        {4096, 6400, 6400, 9, 401}, {700, 100, 12000, 255, 3}, {1056, 6400, 6400, 200, 200},
        {1056, 0, 12800, 203, 200}, {1056, 12800, 0, 200, 7},
    };
    for (const Case& c : cases) {
        zoomTo(c.zoomPosition);
        xBar_.position = c.x;
        yBar_.position = c.y;
        ScrollMapGadgetView(&view_);
        // Pushed past the picture on both sides too.
        for (const int shift : {0, -300000, 300000}) {
            MapView view = view_;
            view.centreX += shift;
            view.centreY -= shift;
            const std::size_t size = static_cast<std::size_t>(c.width) * c.height;
            std::vector<std::uint8_t> pixels(size + 16, 0xEE);
            view.pixels = pixels.data();
            DrawMapGadgetBitmap(&view, picture.data(), c.width, c.height);
            // 13421772800 is 800 * 256 * 65536, so the step is picture pixels per gadget pixel in
            // 16.16 fixed point; at zoom 256 and width 400 it is 131072, two pixels.
            const std::int64_t stepX = 13421772800LL / (static_cast<std::int64_t>(view.zoom) * c.width);
            const std::int64_t stepY = 13421772800LL / (static_cast<std::int64_t>(view.zoom) * c.height);
            // Multiplying by 4096 and later shifting right by 16 divides by 16, turning centre
            // units into picture pixels.
            const std::int64_t x0 = static_cast<std::int64_t>(view.centreX - view.xPage / 2) * 4096;
            const std::int64_t y0 = static_cast<std::int64_t>(view.centreY - view.yPage / 2) * 4096;
            int differ = 0;
            for (int r = 0; r < c.height; ++r)
                for (int col = 0; col < c.width; ++col) {
                    // Samples that fall off the picture are held to its first or last column and
                    // row.
                    const std::int64_t sx = std::clamp<std::int64_t>((x0 + col * stepX) >> 16, 0, 799);
                    const std::int64_t sy = std::clamp<std::int64_t>((y0 + r * stepY) >> 16, 0, 799);
                    differ += pixels[static_cast<std::size_t>(r) * c.width + col] != picture[sy * 800 + sx];
                }
            EXPECT_EQ(differ, 0) << "zoom " << view.zoom << " at " << c.x << "," << c.y << " shifted " << shift << ", "
                                 << c.width << "x" << c.height;
            // The 16 guard bytes past the gadget start as 0xEE and must stay so.
            for (std::size_t i = size; i < pixels.size(); ++i) EXPECT_EQ(pixels[i], 0xEE) << "written past the gadget";
        }
    }
}

TEST_F(MapViewTest, BoxWiderThanTenPixelsGlidesThenZoomsIn) {
    for (int side : {10, 11}) {
        // SetUp runs again by hand so the second side starts from fresh bars and a cleared box.
        SetUp();
        EXPECT_EQ(frame(100, 100, true), 1);
        EXPECT_EQ(MapZoomBox.boxVisible, 1);
        frame(100 + side, 100 + side / 2, true);  // kept square: the larger side
        // The mouse moved 11 by 5, yet both corners take 100 + 11.
        EXPECT_EQ(MapZoomBox.cornerX, 100 + side);
        EXPECT_EQ(MapZoomBox.cornerY, 100 + side);
        // Releasing the button hides the box and starts the glide toward the box.
        frame(100 + side, 100 + side / 2, false);
        EXPECT_EQ(MapZoomBox.gliding, 1);
        EXPECT_EQ(MapZoomBox.boxVisible, 0);
        int frames = 0;
        // The glide is bounded to 100 frames so a glide that never ends fails rather than hangs.
        while (MapZoomBox.gliding && frames < 100) {
            EXPECT_EQ(frame(0, 0, false), 1);
            ++frames;
        }
        EXPECT_LT(frames, 100);
        EXPECT_EQ(xBar_.position, MapZoomBox.glideX);
        // Only a box wider than 10 pixels leads on to zooming in; 10 only recentres.
        EXPECT_EQ(MapZoomBox.zoomingIn, side > 10 ? 1 : 0) << side;
        if (side > 10) {
            frames = 0;
            while (MapZoomBox.zoomingIn && frames < 100) frame(0, 0, false), ++frames;
            EXPECT_GT(view_.zoom, 256);
        } else {
            EXPECT_EQ(view_.zoom, 256);
        }
    }
}

TEST_F(MapViewTest, RightButtonZoomsOutThirtyAFrame) {
    zoomTo(400);
    frame(50, 50, false, true);
    // One frame with the right button takes 30 off the position, 400 to 370.
    EXPECT_EQ(zoomBar_.position, 370);
    for (int i = 0; i < 10; ++i) frame(50, 50, false, true);
    // Ten more frames would reach 70, but the position stops at the bar's minimum of 256.
    EXPECT_EQ(zoomBar_.position, 256);
    EXPECT_EQ(view_.zoom, 256);
    // Outside the region nothing happens.
    zoomTo(400);
    // x 450 lies past the 400-pixel region, so the frame is not handled and returns 0.
    EXPECT_EQ(frame(450, 50, false, true), 0);
    EXPECT_EQ(zoomBar_.position, 400);
}

TEST_F(MapViewTest, ZoomBoxIsDrawnClipped) {
    std::vector<std::uint8_t> pixels(400 * 400, 0);
    region_.pixels = pixels.data();
    MapZoomBox.boxVisible = 1;
    MapZoomBox.anchorX = 0;
    MapZoomBox.anchorY = 5;
    MapZoomBox.cornerX = 20;
    MapZoomBox.cornerY = 25;
    DrawMapZoomBox(&region_);
    // The box's top edge at y = 5 takes colour 9; the pixels one outside, above it and past its
    // far corner at (21, 26), take 11; inside stays 0.
    EXPECT_EQ(pixels[5 * 400 + 10], 9);
    EXPECT_EQ(pixels[4 * 400 + 10], 11);
    EXPECT_EQ(pixels[26 * 400 + 21], 11);
    EXPECT_EQ(pixels[15 * 400 + 10], 0);
}

TEST_F(MapViewTest, EdgeScrollMovesBarsWithinTheirRange) {
    // The region starts at (10, 10), so its area runs to 410 on each axis.
    region_.x = 10;
    region_.y = 10;
    xBar_.position = 100;
    yBar_.position = 100;
    window_.mouseX = 5;
    window_.mouseY = 200;
    // The mouse left of the region moves the x bar back by 64, 100 to 36; next only 36 remains, so
    // it stops at 0, and at 0 the call returns 0.
    EXPECT_EQ(EdgeScrollMapView(&window_, &region_, &view_, 64), 1);
    EXPECT_EQ(xBar_.position, 36);
    EXPECT_EQ(EdgeScrollMapView(&window_, &region_, &view_, 64), 1);
    EXPECT_EQ(xBar_.position, 0);
    EXPECT_EQ(EdgeScrollMapView(&window_, &region_, &view_, 64), 0);
    window_.mouseX = 200;
    window_.mouseY = 411;
    // y 411 lies below the region's 410, so the y bar moves forward by 64, 100 to 164.
    EXPECT_EQ(EdgeScrollMapView(&window_, &region_, &view_, 64), 1);
    EXPECT_EQ(yBar_.position, 164);
    window_.mouseY = 200;
    EXPECT_EQ(EdgeScrollMapView(&window_, &region_, &view_, 64), 0);
}

}  // namespace
