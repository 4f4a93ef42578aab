// The pilot record page drawn into a region of a shown window: the scroll
// range, the awards that are drawn and hot only with a count, the award lit
// under the mouse, and the whole page against its reference picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/datapath.h"
#include "gui/bitmaps.h"
#include "gui/feconfig.h"
#include "gui/frontloop.h"
#include "gui/guialloc.h"
#include "gui/pilotlog.h"
#include "gui/pilotrecord.h"
#include "gui/roster.h"
#include "guifixture.h"
#include "hwacl/tables.h"
#include "planner/wint.h"
#include "render/font.h"
#include "render/logbase.h"
#include "render/mappal.h"
#include "render/swdraw.h"
#include "tests/support/golden.h"

namespace {

class PilotRecordTest : public GuiThreadTest {
protected:
    // The page draws through the software draw set into the region's pixels. A pool of six hot
    // entries records the awards it makes hot, and the current pilot's log starts reset.
    void SetUp() override {
        GuiThreadTest::SetUp();
        savedDraw_ = CurrentDrawTable;
        savedFrame_ = CurrentFrameTable;
        savedLogbase_ = Logbase;
        InstallSoftwareSet(draw_, frame_, nullptr);
        CurrentDrawTable = &draw_;
        CurrentFrameTable = &frame_;
        setenv("KBT", Q71_BINARY_DIR, 1);
        resetBaseDir();
        GuiBitmapFonts[0] = LoadFont("helvetic", 20);
        GuiBitmapFonts[1] = LoadFont("TOPAZPRO", 20);
        GuiBitmapFonts[2] = LoadFont("univers", 20);
        InitGuiAlloc();
        LoadMapPalettes();
        wintResetAll();
        // ASSERT stops SetUp if the medals picture path cannot be built under the base directory.
        ASSERT_TRUE(MakeBasePath(FrontEndConfig.medalFile, "iff\\256\\medals.pcx"));
        open(window_, 14, 200, 150, 400, 300);
        region_.width = region_.blitWidth = 400;
        region_.height = region_.blitHeight = 300;
        AddBitmapRegion(&region_, &window_);
        // wintCount later reads back the award hot areas that the page puts in this pool.
        wintAllocForRegion(&region_, 6);
        LoadPilotRecordPictures();
        ResetPilotLog();
        std::snprintf(pilot_.name, sizeof pilot_.name, "Jo Smith");
        std::snprintf(pilot_.callsign, sizeof pilot_.callsign, "Ace");
        // CurrentPilot points at a fixture member, so TearDown clears it before the member goes
        // away.
        CurrentPilot = &pilot_;
    }
    void TearDown() override {
        CurrentPilot = nullptr;
        ResetPilotLog();
        wintResetAll();
        Logbase = savedLogbase_;
        CurrentDrawTable = savedDraw_;
        CurrentFrameTable = savedFrame_;
        unsetenv("KBT");
        resetBaseDir();
        GuiThreadTest::TearDown();
    }
    std::vector<std::uint8_t> pixels() const {
        // One byte per pixel of the 400 x 300 region, copied so that two draws can be compared.
        return std::vector<std::uint8_t>(region_.pixels, region_.pixels + 400 * 300);
    }
    // Whether the rectangle of an award (at scroll 0) differs between two pages.
    static bool awardDiffers(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int award) {
        // At scroll 0 the page places each award at 190 + x, 126 + y in region pixels. Rows are
        // cut at the region's 300-pixel height.
        const AwardPicture& p = AwardPictures[award];
        for (int y = 126 + p.y; y < 126 + p.y + p.height && y < 300; ++y)
            for (int x = 190 + p.x; x < 190 + p.x + p.width; ++x)
                if (a[static_cast<std::size_t>(y) * 400 + x] != b[static_cast<std::size_t>(y) * 400 + x]) return true;
        return false;
    }
    GuiWindow window_;
    BitmapRegion region_;
    Pilot pilot_;
    DrawTable draw_{};
    FrameTable frame_{};
    DrawTable* savedDraw_ = nullptr;
    FrameTable* savedFrame_ = nullptr;
    LogbaseState savedLogbase_{};
};

TEST_F(PilotRecordTest, AwardsWithACountAreDrawnAndHotTheOthersNot) {
    // The comma operator draws first and then copies the pixels. With no medals, no hot areas are
    // made.
    const std::vector<std::uint8_t> none = (DrawPilotRecord(&region_, 0, nullptr), pixels());
    EXPECT_EQ(wintCount(&region_), 0);
    PilotLog.medals[0] = 2;
    PilotLog.medals[1] = 1;
    EXPECT_EQ(DrawPilotRecord(&region_, 0, nullptr), 172) << "a 300-pixel page scrolls 472 - 300";
    const std::vector<std::uint8_t> two = pixels();
    EXPECT_EQ(wintCount(&region_), 2);
    EXPECT_TRUE(awardDiffers(none, two, 0));
    EXPECT_TRUE(awardDiffers(none, two, 1));
    EXPECT_FALSE(awardDiffers(none, two, 2)) << "a count of 0 draws nothing";
    // Scrolled: the awards move up and stay below the header.
    DrawPilotRecord(&region_, 100, nullptr);
    Wint* pool = nullptr;
    int size = 0;
    pool = wintPool(&region_, &size);
    for (int i = 0; i < size; ++i)
        if (pool[i].inUse) EXPECT_GE(pool[i].y1, 126);
}

TEST_F(PilotRecordTest, TheAwardUnderTheMouseIsLit) {
    PilotLog.medals[1] = 3;
    DrawPilotRecord(&region_, 0, nullptr);
    const AwardPicture& a = AwardPictures[1];
    window_.mouseX = 190 + a.x + 10;
    window_.mouseY = 126 + a.y + 10;
    // A point 10 pixels inside award 1, which has a count, lights it; a point outside every award
    // gives -1.
    HoverPilotRecord(&window_, &region_, 0);
    EXPECT_EQ(LitAward, 1);
    window_.mouseX = 5;
    window_.mouseY = 200;
    HoverPilotRecord(&window_, &region_, 0);
    EXPECT_EQ(LitAward, -1);
}

TEST_F(PilotRecordTest, PromotionAndHoursAsThePageShowsThem) {
    char text[16];
    // At rank 1 with 120 points the text is "380"; at rank 5 it is "N/A", even with 20000 points.
    FormatPointsToPromotion(text, sizeof text, 1, 120);
    EXPECT_STREQ(text, "380");
    FormatPointsToPromotion(text, sizeof text, 5, 20000);
    EXPECT_STREQ(text, "N/A");
}

TEST_F(PilotRecordTest, ThePageMatchesItsPicture) {
    PilotLog.planeKills = 12;
    PilotLog.vehicleKills = 30;
    PilotLog.staticKills = 4;
    PilotLog.deaths = 1;
    PilotLog.successes = 9;
    PilotLog.failures = 2;
    PilotLog.score = 120;
    PilotLog.flyingSeconds = 7199;
    PilotLog.medals[0] = 2;
    PilotLog.medals[3] = 1;
    PilotLog.medals[5] = 1;
    PilotLog.rank = 2;
    // The whole page: a region as high as the page (nothing to scroll) and
    // wide enough for the labels, values and rank strip side by side.
    ConcealWindow(&window_);
    GuiWindow whole;
    open(whole, 15, 100, 64, 600, RECORD_PAGE_HEIGHT);
    BitmapRegion page;
    page.width = page.blitWidth = 600;
    page.height = page.blitHeight = RECORD_PAGE_HEIGHT;
    AddBitmapRegion(&page, &whole);
    wintAllocForRegion(&page, 6);
    // A photo and an insignia in two colours of the stores' palettes.
    std::memset(PilotPhotoPixels, 1, sizeof PilotPhotoPixels);
    std::memset(PilotInsigniaPixels, 2, sizeof PilotInsigniaPixels);
    std::memset(PilotPhotoPalette, 0, sizeof PilotPhotoPalette);
    std::memset(PilotInsigniaPalette, 0, sizeof PilotInsigniaPalette);
    PilotPhotoPalette[3] = 200;
    PilotInsigniaPalette[7] = 200;
    // The region is as tall as the page, so the scroll range is 0.
    EXPECT_EQ(DrawPilotRecord(&page, 0, nullptr), 0);
    const AwardPicture& a = AwardPictures[0];
    // Award positions are now 390 rather than 190 across: the offset grows by the same 200 pixels
    // as the region's width.
    whole.mouseX = 390 + a.x + 10;
    whole.mouseY = 126 + a.y + 10;
    HoverPilotRecord(&whole, &page, 0);
    EXPECT_EQ(LitAward, 0);
    // Pending paints are drawn before the desktop is read and compared with the reference picture,
    // which shows award 0 lit.
    plat::pumpUntilIdle();
    const std::vector<std::uint32_t> desktop = plat::desktopPixels();
    EXPECT_TRUE(matchesGolden("tests/gui/golden/pilot_record.png", desktop.data(), plat::DESKTOP_WIDTH,
                              plat::DESKTOP_HEIGHT));
}

}  // namespace
