// The radar scopes: their point tables, the pictures by detail, style and
// heading, the heading box's figures, and the launch zone without a target.
#include "cockpit/scopes.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "avionics/target.h"
#include "cockpit/dispcmd.h"
#include "cockpit/hudvars.h"
#include "cockpit/hudweapon.h"
#include "tests/mfdpages/page_fixture.h"

namespace {

class ScopeTest : public PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        BuildSineTables();
    }
    void heading(Angle a) { plane()->heading = a; }
    // Counts the pixels that are not 0, the colour the fixture and clear() fill the picture with.
    int drawn() const {
        return static_cast<int>(std::count_if(pixels_.begin(), pixels_.end(), [](std::uint8_t p) { return p != 0; }));
    }
    void clear() { std::fill(pixels_.begin(), pixels_.end(), 0); }
};

TEST_F(ScopeTest, TablePointsAndLabelPoints) {
    const ForwardScopeTables& t = GetForwardScopeTables();
    struct Case {
        const std::int32_t* point;
        std::int32_t x, y;
    } cases[] = {{t.arcRight[0], 0, -400}, {t.arcRight[24], 632, -53}, {t.arcLeft[24], -632, -53},
                 {t.fullLabel, 256, -354}, {t.halfLabel, 128, -2},     {t.half[0], 0, -25}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.point[0], c.x);
        EXPECT_EQ(c.point[1], c.y);
    }
    std::int32_t full[2], half[2];
    GetCircularScopeLabels(full, half);
    EXPECT_EQ(full[0], 136);
    EXPECT_EQ(full[1], -375);
    // The half label is the full label halved and truncated toward zero: 136 / 2 = 68, and -375 /
    // 2 = -187.5 becomes -187.
    EXPECT_EQ(half[0], 68);
    EXPECT_EQ(half[1], -187);
}

TEST_F(ScopeTest, ForwardScopePictures) {
    struct Case {
        const char* golden;
        int detail;
        std::uint8_t style;
        Angle heading;
    } cases[] = {{"forward_full_style1_north", 2, 1, 0},
                 {"forward_full_style0_north", 2, 0, 0},
                 {"forward_normal_east", 1, 1, 0x4000},
                 {"forward_minimal", 0, 1, 0x1234}};
    for (const Case& c : cases) {
        clear();
        page_.detail = c.detail;
        heading(c.heading);
        DrawForwardScope(11, &page_, c.style);
        EXPECT_TRUE(matches(c.golden)) << c.golden;
    }
}

TEST_F(ScopeTest, CircularScopePictures) {
    struct Case {
        const char* golden;
        int detail;
        Angle heading;
    } cases[] = {{"circular_full_east", 2, 0x4000}, {"circular_minimal", 0, 0}};
    for (const Case& c : cases) {
        clear();
        page_.detail = c.detail;
        heading(c.heading);
        DrawCircularScope(100, &page_);
        EXPECT_TRUE(matches(c.golden)) << c.golden;
    }
}

TEST_F(ScopeTest, HeadingBoxAt0xFFFFShows359) {
    // 0xFFFF is one step short of a full turn, 359.99 degrees, and the box must show 359, so the
    // figure is truncated, not rounded.
    heading(0xFFFF);
    DrawHeadingBox();
    EXPECT_TRUE(matches("heading_box_359"));
}

TEST_F(ScopeTest, LaunchZoneNeedsATargetAndARangeScale) {
    const ObjectId savedTarget = CurrentTarget;
    const std::int32_t savedScale = radarRangeScale;
    CurrentTarget = -1;
    HudWeaponMinRange = 1000;
    HudLaunchRange = 5000;
    // The integer arithmetic gives 22528 / 3 = 7509.
    radarRangeScale = 11 * 2048 / 3;
    DrawLaunchZone(&page_);
    EXPECT_EQ(drawn(), 0) << "no current target: nothing";
    CurrentTarget = 1;  // the player's own plane stands in as a target
    TARGETDIST = 3000.0 / 683.0;  // the middle of the band: the radius is half the band on the scope
    DrawLaunchZone(&page_);
    EXPECT_TRUE(matches("launch_zone_middle"));
    clear();
    // A zero range scale together with a zero-width band (launch range equal to minimum range)
    // checks the degenerate case, which must draw nothing.
    radarRangeScale = 0;
    HudLaunchRange = HudWeaponMinRange;
    DrawLaunchZone(&page_);
    EXPECT_EQ(drawn(), 0) << "no range scale: no circle, and no crash";
    CurrentTarget = savedTarget;
    radarRangeScale = savedScale;
    // The two ranges are set back to 0 rather than to earlier values, because the test does not
    // save them.
    HudWeaponMinRange = 0;
    HudLaunchRange = 0;
    TARGETDIST = 0.0;
}

}  // namespace
