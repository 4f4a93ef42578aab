// The systems diagrams: the fuel page's tanks by the player's fuel (the
// internal fuel drains from the wing tanks, then the forward tank, then the
// flank tanks; fuel above it fills both aux tanks), the RATE slider's top,
// what each detail shows, and the three pages against their goldens.
#include "cockpit/diagrams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "cockpit/symbols.h"
#include "flight/planetype.h"
#include "input/controls.h"
#include "tests/mfdpages/page_fixture.h"

namespace {

class DiagramsTest : public PageFixture {
protected:
    DiagramsTest() { W = H = 256; }
    void SetUp() override {
        PageFixture::SetUp();
        savedRate_ = PlayerControlState.fuelRate;
        // The fuel page keeps the capacities of its first drawing (see the end of
        // TanksShowTheFuelInDrainOrder), so the reset lets this test's row_ set them afresh.
        ResetSystemsDiagrams();
        SetFont(font_);
        // A copy of the type row, owned by the fixture, so its fuel figures can be changed without
        // touching the shared row.
        row_ = *plane()->typeRow;
        row_.internalFuel = 1000;
        row_.wingTankFuel = 300;
        row_.centreTankFuel = 0;
        plane()->typeRow = &row_;
        PlayerControlState.fuelRate = 0;
    }
    void TearDown() override {
        ResetSystemsDiagrams();
        PlayerControlState.fuelRate = savedRate_;
        PageFixture::TearDown();
    }
    // Clearing to 0 rather than the page's own 180 lets blank() tell a detail that draws nothing,
    // background included, from one that draws only the background.
    void draw(void (*page)(MFD*), int detail) {
        std::fill(pixels_.begin(), pixels_.end(), 0);
        page_.detail = detail;
        page(&page_);
    }
    // Samples one pixel at MFD coordinates, mapped to the buffer through the fixture's
    // mfdToPixelX/Y.
    std::uint8_t at(std::int32_t x, std::int32_t y) const {
        return pixels_[static_cast<std::size_t>(mfdToPixelY(y)) * W + static_cast<std::size_t>(mfdToPixelX(x))];
    }
    bool blank() const { return std::count(pixels_.begin(), pixels_.end(), 0) == W * H; }
    // Whether a bar is filled (colour 17) near its top and near its bottom.
    struct Fill {
        bool top, bottom;
        bool operator==(const Fill&) const = default;
    };
    // Samples the bar's horizontal centre 6 units inside its top and bottom edges; for bar(-140,
    // -330, 280, 100) that is (0, -324) and (0, -236).
    Fill bar(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) const {
        return {at(x + width / 2, y + 6) == 17, at(x + width / 2, y + height - 6) == 17};
    }

    double savedRate_ = 0;
    PlaneTypeData row_{};
};

TEST_F(DiagramsTest, TanksShowTheFuelInDrainOrder) {
    struct Case {
        float fuel;
        Fill forward, flank, wing, aux;
        bool forwardHalf;  // the forward bar filled to its middle only
    };
    // low is a bar filled near its bottom only, so partly full.
    const Fill full{true, true}, empty{false, false}, low{false, true};
    const Case cases[] = {
        // 150 of 1000: wings (200-1000) empty, forward (100-200) half, flanks (0-100) full.
        {150, low, full, empty, empty, true},
        // 1300 with 600 external: every internal tank full, the aux bars half full.
        {1300, full, full, full, low, false},
        {0, empty, empty, empty, empty, false},
    };
    // Each case redraws at detail 1 with only the player's fuel changed and checks both bars of
    // every pair against the same expectation.
    for (const Case& c : cases) {
        plane()->fuel = c.fuel;
        draw(DrawFuelPage, 1);
        EXPECT_EQ(bar(-140, -330, 280, 100), c.forward) << c.fuel << " forward";
        EXPECT_EQ(bar(-120, -100, 80, 280), c.flank) << c.fuel << " flank 1";
        EXPECT_EQ(bar(40, -100, 80, 280), c.flank) << c.fuel << " flank 2";
        EXPECT_EQ(bar(-260, 150, 100, 200), c.wing) << c.fuel << " wing 1";
        EXPECT_EQ(bar(160, 150, 100, 200), c.wing) << c.fuel << " wing 2";
        EXPECT_EQ(bar(-450, 30, 80, 300), c.aux) << c.fuel << " aux 1";
        EXPECT_EQ(bar(370, 10, 80, 300), c.aux) << c.fuel << " aux 2";
        if (c.forwardHalf) {
            // The forward bar runs from -330 over 100 units, so its middle is -280: -286 lies
            // above it, -274 below.
            EXPECT_EQ(at(0, -330 + 44), 180) << "above the forward bar's middle (the page is 180)";
            EXPECT_EQ(at(0, -330 + 56), 17) << "below it";
        }
    }
    ASSERT_NE(FuelPage.forward, nullptr);
    EXPECT_EQ(FuelPage.forward->minimum, 100);
    EXPECT_EQ(FuelPage.forward->maximum, 200);
    EXPECT_EQ(FuelPage.wing1->minimum, 200);
    EXPECT_EQ(FuelPage.wing1->maximum, 1000);
    // Both aux bars share one maximum of 600; at 1300 fuel the 300 above the internal 1000 fills
    // them halfway, which is the low result above.
    EXPECT_EQ(FuelPage.aux->maximum, 600);
    // A later plane of another type keeps the first drawing's capacities.
    row_.internalFuel = 5000;
    draw(DrawFuelPage, 1);
    EXPECT_EQ(FuelPage.wing1->maximum, 1000);
}

TEST_F(DiagramsTest, PipesGivenFromTheirLowerEndAreDrawn) {
    draw(DrawFuelPage, 1);
    struct Case {
        std::int32_t x, y;
        const char* what;
    } cases[] = {
        {-210, 100, "(-210, 150) up to (-210, 40)"},
        {210, 100, "(210, 150) up to (210, 40)"},
        {330, 160, "(370, 160) left to (210, 40), before its jog"},
        {250, 40, "the same pipe after its jog"},
    };
    // Colour 14 is the pipe colour; each point lies on a pipe's run away from its ends.
    for (const Case& c : cases) EXPECT_EQ(at(c.x, c.y), 14) << c.what;
}

TEST_F(DiagramsTest, RateSliderTopsOutAtEightPerSecond) {
    // Takes the slider's area as a grid of every second unit, so two rates can be compared as
    // whole images.
    auto slider = [&](double rate) {
        PlayerControlState.fuelRate = rate;
        draw(DrawFuelPage, 1);
        std::vector<std::uint8_t> column;
        for (std::int32_t y = -420; y <= -40; y += 2)
            for (std::int32_t x = -480; x <= -350; x += 2) column.push_back(at(x, y));
        return column;
    };
    // 510/64 is 7.96875; a rate of 8.0 is 512 in 64ths and must give the identical image, while
    // 4.0 must not.
    const std::vector<std::uint8_t> top = slider(510.0 / 64);
    EXPECT_EQ(slider(8.0), top) << "512 is shown at the top, 510";
    EXPECT_NE(slider(4.0), top);
}

TEST_F(DiagramsTest, DetailsChooseWhatIsDrawn) {
    // The hydraulic gauges are built before any hydraulic page is drawn.
    BuildHydraulicGauges();
    for (auto page : {DrawHydraulicPage, DrawElectricalPage, DrawFuelPage}) {
        draw(page, 0);
        EXPECT_TRUE(blank()) << "detail 0 draws nothing, not even the background";
    }
    // Text rows: the electrical title and a box's lines; the fuel labels.
    auto inked = [&](std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, int colour) {
        int n = 0;
        for (std::int32_t y = y1; y <= y2; y += 2)
            for (std::int32_t x = x1; x <= x2; x += 2) n += at(x, y) == colour;
        return n;
    };
    draw(DrawElectricalPage, 1);
    EXPECT_EQ(inked(-200, -490, 200, -450, 23), 0) << "no title at detail 1";
    EXPECT_EQ(inked(-420, -50, -180, 30, 22), 0) << "E1's box without text at detail 1";
    draw(DrawElectricalPage, 2);
    EXPECT_GT(inked(-200, -490, 200, -450, 23), 0);
    EXPECT_GT(inked(-420, -50, -180, 30, 22), 0);
    for (int detail : {1, 2}) {
        draw(DrawHydraulicPage, detail);
        EXPECT_GT(inked(-200, -470, 200, -430, 22), 0) << "the hydraulic title at detail " << detail;
        EXPECT_GT(inked(-150, -350, 50, -270, 22), 0) << "its box texts at detail " << detail;
    }
    draw(DrawFuelPage, 1);
    EXPECT_EQ(inked(-200, -490, 200, -450, 22), 0) << "fuel labels at detail 2 only";
    draw(DrawFuelPage, 2);
    EXPECT_GT(inked(-200, -490, 200, -450, 22), 0);
}

// Fixed fuel 1150 and rate 3 give the fuel golden a part-filled set of tanks and a slider away
// from both ends.
TEST_F(DiagramsTest, PagesMatchTheirGoldens) {
    BuildHydraulicGauges();
    draw(DrawHydraulicPage, 2);
    EXPECT_TRUE(matches("hydraulic"));
    draw(DrawElectricalPage, 1);
    EXPECT_TRUE(matches("electrical_detail1"));
    draw(DrawElectricalPage, 2);
    EXPECT_TRUE(matches("electrical_detail2"));
    plane()->fuel = 1150;
    PlayerControlState.fuelRate = 3;
    draw(DrawFuelPage, 2);
    EXPECT_TRUE(matches("fuel"));
}

}  // namespace
