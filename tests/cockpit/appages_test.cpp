// The autocue checklist page: nothing at minimal detail, else the boxes and
// dividers, "POWER UP" the tall box.
#include "cockpit/appages.h"

#include <gtest/gtest.h>

#include <vector>

#include "cockpit/instman.h"
#include "cockpit/mfdview.h"
#include "tests/support/swscreen.h"

namespace {

TEST(AutocuePage, DrawsTheChecklistAboveMinimalDetail) {
    std::vector<std::uint8_t> pixels(256 * 256, 0);
    SoftwareScreen screen(pixels.data(), 256, 256);
    MFDViewport* page = mfdCreateViewport(1000, 1000, 500, 500, 256, 256, 0, 0, nullptr, 0);
    mfdSelectViewport(page);
    mfdSetViewport(-500, 499, -500, 499);  // the layout's windows
    mfdSetClip(-500, 499, -500, 499);
    MFD mfd{};
    DrawAutocuePage(&mfd);
    EXPECT_EQ(pixels, std::vector<std::uint8_t>(256 * 256, 0)) << "detail 0 draws nothing";
    mfd.detail = 1;
    DrawAutocuePage(&mfd);
    auto at = [&](std::int32_t x, std::int32_t y) {
        return pixels[static_cast<std::size_t>(mfdToPixelY(y)) * 256 + static_cast<std::size_t>(mfdToPixelX(x))];
    };
    struct Case {
        std::int32_t x, y;
        int colour;
        const char* what;
    };
    // The fills go through the polygon filler, which this test binary records
    // elsewhere; the frames and dividers are lines on the screen.
    const Case cases[] = {
        {-330, -440, 22, "FUEL SYS box's top edge"},
        {-467, -400, 22, "FUEL SYS box's left edge"},
        {0, -175, 22, "POWER UP box's top edge, 160 tall"},
        {0, -15, 22, "POWER UP box's bottom edge"},
        {0, -55, 0, "no edge where an 80-tall box would end"},
        {330, -15, 22, "FIRE EXT box's bottom edge"},
        {-165, -430, 22, "the left divider"},
        {300, 135, 22, "the cross line"},
        {330, 300, 0, "no box right of ENG 2"},
    };
    for (const Case& c : cases) EXPECT_EQ(at(c.x, c.y), c.colour) << c.what;
    mfdFreeViewport(page);
}

}  // namespace
