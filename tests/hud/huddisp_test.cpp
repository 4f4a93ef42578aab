// The named HUD displays, the HUD symbols and designator boxes, and the HUD
// elements' helpers, on the recording draw table of the HUD fixture.
#include "cockpit/huddisp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>

#include "ai/aimode.h"
#include "avionics/pod.h"
#include "sim/loadout.h"
#include "tests/hud/hud_fixture.h"

namespace {

using hudtest::drawn;

// Drives the HUD drawing and cue routines of cockpit/huddisp.h against the fixture's recording
// draw table. Each draw call leaves an entry such as "line x0,y0 x1,y1", "text s" or "plot x,y" in
// drawn. Tests set shared globals directly (target, ranges, modes, ticks, pause), call one
// routine, then read back the recorded entries or the globals the routine writes. addPlane places
// planes on a grid north and east of the player. lineBox and texts reduce the record to a bounding
// box or to the drawn strings. Several tests put globals back at the end because the next test
// sees them.
class HudDisplayTest : public hudtest::HudFixture {
protected:
    // A plane `ahead` 8-foot units north of the player, `right` east.
    Plane* addPlane(ObjectId id, std::int32_t ahead, std::int32_t right = 0, std::uint8_t allegiance = 1) {
        CreatePlane(id, 0, allegiance, 0, 0, 0, 0);
        Plane* p = GetPlane(id);
        // Shifting by 8 turns counts of 8-foot units into world units, with x east and z north, so
        // addPlane(2, 2000) puts plane 2 at z = 2000 << 8.
        p->pos = {right << 8, 0, ahead << 8};
        return p;
    }
    // The box around every line end drawn so far.
    struct Box {
        // These extremes let the first line end replace every field; with no lines recorded the
        // box stays inverted.
        int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
    };
    Box lineBox() const {
        Box b;
        for (const std::string& d : drawn) {
            int a, c, e, f;
            // Entries that are not four-number lines, such as text and plot entries, are skipped.
            if (std::sscanf(d.c_str(), "line %d,%d %d,%d", &a, &c, &e, &f) != 4) continue;
            b.x0 = std::min({b.x0, a, e});
            b.x1 = std::max({b.x1, a, e});
            b.y0 = std::min({b.y0, c, f});
            b.y1 = std::max({b.y1, c, f});
        }
        return b;
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> t;
        for (const std::string& d : drawn)
            if (d.rfind("text ", 0) == 0) t.push_back(d.substr(5));
        return t;
    }
};

TEST_F(HudDisplayTest, ShootCircleFollowsTheRangeBand) {
    addPlane(2, 2000);
    SetCurrentTarget(2);
    TargetingMode = 0;
    HudWeaponMinRange = 1000;
    HudLaunchRange = 3000;
    const struct {
        double distance;  // 8-foot units
        int radius;       // 0: no circle
    } cases[] = {{2000, 60}, {1000, 20}, {2500, 40}, {3000, 0}, {3500, 0}};
    for (const auto& c : cases) {
        drawn.clear();
        TARGETDIST = c.distance / 683.0;
        DrawShootCircle();
        if (c.radius == 0) {
            EXPECT_EQ(count("line "), 0) << c.distance;
            continue;
        }
        const Box b = lineBox();
        // Half the box's width and height gives the radius, allowing a pixel for rounding of the
        // line ends.
        EXPECT_NEAR((b.x1 - b.x0) / 2.0, c.radius, 1.0) << c.distance;
        EXPECT_NEAR((b.y1 - b.y0) / 2.0, c.radius, 1.0) << c.distance;
    }
    // Outside the targeting modes 0 and 1, or an empty band: nothing.
    TARGETDIST = 2000 / 683.0;
    drawn.clear();
    TargetingMode = 6;
    DrawShootCircle();
    TargetingMode = 0;
    // With the band shrunk to 1000 to 1001, the target at 2000 lies outside it, so neither call
    // may record anything.
    HudLaunchRange = 1001;
    DrawShootCircle();
    EXPECT_TRUE(drawn.empty());
    HudLaunchRange = HudWeaponMinRange = 0;
}

TEST_F(HudDisplayTest, HeadingBarAt355AndAHalfDegrees) {
    // With 65536 units per turn, -820 is about 4.5 degrees left of north, the 355.5 degrees of the
    // test name.
    hdg = -820;
    std::int32_t cx = 0, cy = 0;
    GetHudCuePoint(cx, cy);
    drawn.clear();
    Q71hudDoHeadingBar();
    // Heading labels count tens of degrees and wrap from 36 to 1, so 32 through 4 surround 355.5.
    const std::vector<std::string> expected = {"32", "33", "34", "35", "36", "1", "2", "3", "4"};
    EXPECT_EQ(texts(), expected);
    // The two checked ticks span rows y + 6 to y + 10. They sit 23 right and 27 left of the cue
    // point, uneven because the heading falls between marks.
    const int y = cy - 106;
    for (int x : {cx + 23, cx - 27})
        EXPECT_TRUE(has("line " + std::to_string(x) + "," + std::to_string(y + 6) + " " + std::to_string(x) + "," +
                        std::to_string(y + 10)))
            << x;
}

TEST_F(HudDisplayTest, ProjectWorldPointDividesFarOffsets) {
    std::int32_t x = 0, y = 0;
    // Beyond the projection's reach unless divided by 16: 40000 units ahead.
    ASSERT_EQ(ProjectWorldPoint(IntVector{8000 << 8, 0, 40000 << 8}, x, y), 1);
    EXPECT_NEAR(x, 320 + 256.0 * 8000 / 40000, 1.0);
    EXPECT_NEAR(y, 200, 1.0);
    // Just inside 0x4000 on every axis: projected as it is.
    ASSERT_EQ(ProjectWorldPoint(IntVector{3000 << 8, -2000 << 8, 0x3FFF << 8}, x, y), 1);
    EXPECT_NEAR(x, 320 + 256.0 * 3000 / 0x3FFF, 1.0);
    EXPECT_NEAR(y, 200 - 256.0 * 2000 / 0x3FFF, 1.0);
    // For a point behind the camera the call returns 0, and the caller must not use x and y.
    EXPECT_EQ(ProjectWorldPoint(IntVector{0, 0, -500 << 8}, x, y), 0) << "behind the camera";
}

TEST_F(HudDisplayTest, RefuelTextsAroundNinetySevenPercent) {
    Plane* p = player();
    const double capacity = CalcFuelCapacity(p);
    ASSERT_GT(capacity, 0.0);
    const struct {
        std::uint8_t mode;
        double share;
        const char* text;
    } cases[] = {{AI_REFUELLING, 0.96, "FUEL IN"}, {AI_REFUELLING, 0.97, "FUEL IN"}, {AI_REFUELLING, 0.98, "CONNECTED"},
                 {AI_CRUISING, 0.5, "DISCONNECTED"}};
    for (const auto& c : cases) {
        p->aiMode = c.mode;
        p->fuel = static_cast<float>(capacity * c.share);
        // SHOWCUE is set before every call so each case proves the display clears it again.
        SHOWCUE = 1;
        HUDRefuelDisplay();
        EXPECT_STREQ(HUDTEXT, c.text) << c.share;
        EXPECT_EQ(SHOWCUE, 0);
    }
}

TEST_F(HudDisplayTest, BombingRingsAreMadeOnce) {
    // ForgetBombRings drops the rings, so the first ResetHUDCues has to build them with radii 80
    // and 74.
    ForgetBombRings();
    ResetHUDCues();
    CircleTable* outer = BombRingOuter;
    CircleTable* inner = BombRingInner;
    ASSERT_NE(outer, nullptr);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(outer->radius, 80);
    EXPECT_EQ(inner->radius, 74);
    HudCueOffset[0] = 55;
    DesignatorPoint[0] = 1;
    // Repeated resets keep the same ring tables rather than building new ones. Each reset puts the
    // cue offsets back to 0, 80 and 16640 and the designator point on the draw origin.
    for (int i = 0; i < 5; ++i) ResetHUDCues();
    EXPECT_EQ(BombRingOuter, outer);
    EXPECT_EQ(BombRingInner, inner);
    EXPECT_EQ(HudCueOffset[0], 0);
    EXPECT_EQ(HudCueOffset[1], 80);
    EXPECT_EQ(HudCueOffset[2], 16640);
    EXPECT_EQ(DesignatorPoint[0], HudDrawState.originX);
    EXPECT_EQ(DesignatorPoint[1], HudDrawState.originY);
}

TEST_F(HudDisplayTest, EmptyBandsAndEmptyTanksDivideByNothing) {
    // The shoot list's scale needs a band: with max not above min only the windows change.
    addPlane(2, 2000);
    SetCurrentTarget(2);
    // Weapon type 6 on the selected station gives the shoot list a weapon to scale. A minimum
    // range of 100000 above a launch range of 0 leaves no band.
    player()->stations[0].weaponType = 6;
    player()->selectedStation = 0;
    HudLaunchRange = 0;
    HudWeaponMinRange = 100000;
    drawn.clear();
    DrawHUDShootList();
    EXPECT_TRUE(drawn.empty());
    HudWeaponMinRange = 0;
    // A type without internal or drop-tank fuel: both gauges drawn, no level computed from 0.
    PlaneTypeData empty{};
    player()->typeRow = &empty;
    player()->fuel = 500.0f;
    SetHudWindows();
    drawn.clear();
    HUDFuelDisplay();
    // Gauge rows run from 227 at the top to 265 at the bottom. The empty external gauge marks 265,
    // and the internal gauge marks 227 with 500 fuel and 265 with none.
    EXPECT_TRUE(has("line 235,265 240,265")) << "the external gauge shows empty\n" << all();
    EXPECT_TRUE(has("line 245,227 250,227")) << "the internal gauge shows full";
    player()->fuel = 0.0f;
    drawn.clear();
    HUDFuelDisplay();
    EXPECT_TRUE(has("line 245,265 250,265"));
}

TEST_F(HudDisplayTest, SymbolsMergeWithinThirtyUnitsAndStopAtFifty) {
    addPlane(2, 1000);
    addPlane(3, 1000, 10);
    addPlane(4, 1000, 20, 2);
    // Merging needs the same allegiance and a dashed symbol close to an earlier one. Plane 4 has
    // allegiance 2, so it stays apart even at 10 units.
    ClearHudSymbols();
    AddHudSymbol(100, 100, 2, 1);
    AddHudSymbol(120, 100, 3, 1);  // 20 units: merged
    AddHudSymbol(110, 100, 4, 1);  // another allegiance: its own
    AddHudSymbol(150, 100, 3, 1);  // 30 units from the first: its own
    AddHudSymbol(100, 100, 3, 0);  // not dashed: never merged
    // Four entries remain: planes 2 and 3 merged with count 2, plane 4, plane 3 at 150, and the
    // undashed plane 3.
    ASSERT_EQ(HudSymbolCount, 4);
    EXPECT_EQ(HudSymbols[0].count, 2);
    EXPECT_EQ(HudSymbols[0].dashed, 1);
    EXPECT_EQ(HudSymbols[1].count, 1);
    EXPECT_EQ(HudSymbols[2].count, 1);
    // The count shows beside the merged symbol.
    drawn.clear();
    DrawHudSymbols();
    EXPECT_TRUE(has("text 2"));
    ClearHudSymbols();
    // Adding 51 symbols overfills the table. The count stops at HUD_SYMBOLS, and the last kept x
    // shows the later adds were dropped rather than written past the end.
    for (int i = 0; i < 51; ++i) AddHudSymbol(i * 40, 0, 2, 0);
    EXPECT_EQ(HudSymbolCount, HUD_SYMBOLS);
    EXPECT_EQ(HudSymbols[HUD_SYMBOLS - 1].x, (HUD_SYMBOLS - 1) * 40);
    AddHudSymbol(0, 0, 999, 0);
    EXPECT_EQ(HudSymbolCount, HUD_SYMBOLS) << "a missing object adds nothing";
}

TEST_F(HudDisplayTest, DeclutterLeavesOnlyTheCurrentTarget) {
    addPlane(2, 1000, 100);
    addPlane(3, 1000, -100);
    AddContact(OBJECT_PLANE, 2, GetPlane(2), IntVector{}, 1, CONTACT_SHORT_RANGE);
    AddContact(OBJECT_PLANE, 3, GetPlane(3), IntVector{}, 1, CONTACT_SHORT_RANGE);
    // Two short-range contacts become two symbols, dashed because neither is in the shoot list.
    CollectHudSymbols();
    EXPECT_EQ(HudSymbolCount, 2);
    EXPECT_EQ(HudSymbols[0].object, 3) << "the last contact added comes first";
    EXPECT_EQ(HudSymbols[0].dashed, 1) << "not in the shoot list";
    SetCurrentTarget(3);
    // With DECLUTTER set, only the current target's symbol is collected.
    DECLUTTER = 1;
    CollectHudSymbols();
    ASSERT_EQ(HudSymbolCount, 1);
    EXPECT_EQ(HudSymbols[0].object, 3);
    // The pod's designated point is marked too, in its targeting mode, while active.
    SetCurrentTarget(-1);
    // In targeting mode 5 the pod's point, 1000 units ahead, is drawn directly as lines and adds
    // no symbol. It appears only once POD_DESIGNATED is set in the pod's control bits.
    TargetingMode = 5;
    PodState.pos = {0, 0, 1000 << 8};
    drawn.clear();
    CollectHudSymbols();
    EXPECT_EQ(count("line "), 0) << "an inactive designated point";
    PodState.control |= POD_DESIGNATED;
    CollectHudSymbols();
    EXPECT_EQ(count("line "), 3) << "the up-pointing triangle\n" << all();
    EXPECT_EQ(HudSymbolCount, 0);
    // The pod, mode, declutter flag and contacts are shared globals and are put back here for the
    // tests that follow.
    PodState = DesignatedPointRecord{};
    TargetingMode = 0;
    DECLUTTER = 0;
    ClearContacts();
}

TEST_F(HudDisplayTest, DesignatorLandsExactlyThenBlinks) {
    addPlane(2, 1000);
    SetCurrentTarget(2);
    // A null ShootTarget and zeroed blink state make the box start at the screen centre and move
    // toward x 335 on the target's row.
    ShootTarget = nullptr;
    DesignatorBlink = 0;
    DesignatorBlinkCounter = 0;
    DesignatorPoint[0] = 320;
    DesignatorPoint[1] = 200;
    FrameTicks = 5;
    // Each frame steps 2 x ticks along the direction; the last step stops on the target.
    drawn.clear();
    // FrameTicks 5 gives a step of 10 units scaled by a near full-scale sine: 10 x 32767 >> 15
    // truncates to 9, taking x from 320 to 329.
    DrawHudDesignatorBox(335, 200);
    EXPECT_EQ(DesignatorPoint[0], 329) << "sin x 2 x 5 ticks >> 15";
    EXPECT_EQ(DesignatorPoint[1], 200);
    EXPECT_EQ(ShootTarget, nullptr);
    EXPECT_EQ(count("line "), 8) << "brackets drawn while moving";
    const struct {
        const char* what;
        bool drawn;
        std::int16_t counter;
    } frames[] = {
        {"lands: hidden while the counter is negative", false, -5},
        {"-10", false, -10},
        {"set back to 10", true, 10},
        {"5", true, 5},
        {"0 still shows", true, 0},
        {"-5 hides", false, -5},
    };
    // After landing, each frame lowers the counter by FrameTicks, and the box hides while the
    // counter is negative. After -10 the counter jumps back to 10, so the box is hidden for two
    // frames and shown for three.
    for (const auto& f : frames) {
        drawn.clear();
        DrawHudDesignatorBox(335, 200);
        EXPECT_EQ(DesignatorPoint[0], 335) << f.what;
        // Landing on the point also makes the current target the shoot target.
        EXPECT_EQ(ShootTarget, CurrentTargetObject) << f.what;
        EXPECT_EQ(DesignatorBlinkCounter, f.counter) << f.what;
        EXPECT_EQ(count("line ") == 8, f.drawn) << f.what;
    }
    // Paused: a new target point does not move the box, which still shows.
    ShootTarget = nullptr;
    DesignatorBlink = 0;
    // While paused the box keeps its place, even though the new point is (100, 100) and
    // ShootTarget was cleared.
    Paused = 1;
    drawn.clear();
    DrawHudDesignatorBox(100, 100);
    EXPECT_EQ(DesignatorPoint[0], 335);
    EXPECT_EQ(count("line "), 8);
    Paused = 0;
}

TEST_F(HudDisplayTest, SearchBoxSweepsTheSquare) {
    // The sweep starts from state 0 with the point at the centre, and FrameTicks 10 sets its pace.
    DesignatorSearchState = 0;
    DesignatorPoint[0] = 320;
    DesignatorPoint[1] = 200;
    FrameTicks = 10;
    std::vector<int> states;
    for (int i = 0; i < 60; ++i) {
        DrawHudSearchBox();
        // In every frame the box must stay within 60 units of the centre (320, 200) on both axes.
        EXPECT_GE(DesignatorPoint[0], 260);
        EXPECT_LE(DesignatorPoint[0], 380);
        EXPECT_GE(DesignatorPoint[1], 140);
        EXPECT_LE(DesignatorPoint[1], 260);
        // Only changes of state are kept, which gives the order of the sweep legs.
        if (states.empty() || states.back() != DesignatorSearchState) states.push_back(DesignatorSearchState);
    }
    // Along the top edge, across the diagonal, along the bottom edge, back up.
    const std::vector<int> expected = {0, 2, 0, 3, 0};
    ASSERT_GE(states.size(), expected.size());
    EXPECT_EQ(std::vector<int>(states.begin(), states.begin() + 5), expected);
    Paused = 1;
    const std::int16_t x = DesignatorPoint[0];
    drawn.clear();
    DrawHudSearchBox();
    EXPECT_EQ(DesignatorPoint[0], x);
    EXPECT_EQ(count("line "), 8);
    Paused = 0;
    DesignatorSearchState = 3;
}

TEST_F(HudDisplayTest, TargetRangeIsFullAtSixThousandFourHundredFeet) {
    const struct {
        std::int32_t ahead;
        int percent;
    } cases[] = {{400, 50}, {800, 100}, {1600, 100}, {40000, 100}, {0, 0}};
    Plane* target = addPlane(2, 0);
    SetCurrentTarget(2);
    for (const auto& c : cases) {
        target->pos.z = c.ahead << 8;
        std::int16_t point[2] = {7, 7};
        int percent = -1;
        GetTargetRangeAndHudPos(point, percent);
        EXPECT_EQ(percent, c.percent) << c.ahead;
    }
    // Without a current target, percent is left untouched, as the -1 sentinel shows.
    SetCurrentTarget(-1);
    int untouched = -1;
    std::int16_t point[2] = {7, 7};
    GetTargetRangeAndHudPos(point, untouched);
    EXPECT_EQ(untouched, -1);
}

TEST_F(HudDisplayTest, SegmentBarEmptyAndFull) {
    // At 0 the bar has only its top tick and ten plots, one of them at the centre.
    DrawSegmentBar(100, 100, 0);
    EXPECT_EQ(count("line "), 1) << "the top tick";
    EXPECT_EQ(count("plot "), 10) << "the centre and every other segment";
    EXPECT_TRUE(has("plot 100,100"));
    drawn.clear();
    // At 100 the plots give way to chords, leaving only the centre plot.
    DrawSegmentBar(100, 100, 100);
    EXPECT_EQ(count("plot "), 1);
    EXPECT_EQ(count("line "), 22) << "19 chords, the closing chord and two ticks";
}

TEST_F(HudDisplayTest, VerticalSpeedText) {
    const struct {
        float down;  // m/s, y down
        const char* text;
    } cases[] = {{0.0f, "VSI 0"}, {-10.0f, "VSI +33"}, {10.0f, "VSI -33"}, {0.1f, "VSI 0"}, {-0.1f, "VSI 0"}};
    for (const auto& c : cases) {
        // z of the world velocity is the down component, so a negative value is a climb and shows
        // with a plus sign. Values of plus or minus 0.1 still read VSI 0.
        player()->fmWorldVelocity.z = c.down;
        PreprocessHud();
        EXPECT_STREQ(VSISTRING, c.text) << c.down;
    }
}

TEST_F(HudDisplayTest, PreprocessHudReadsThePlane) {
    Plane* p = player();
    // The brake-shown and gear-wanted bits are what set AIRBRAKE and GEAR.
    p->status |= PLANE_BRAKE_SHOWN | PLANE_GEAR_WANTED;
    // Read as a signed 16-bit angle, 0xC000 is -16384, a quarter turn.
    p->heading = 0xC000;
    p->fmSpeed = 100.0f;
    p->stations[2].weaponType = 6;
    p->stations[2].count = 3;
    p->selectedStation = 2;
    PreprocessHud();
    EXPECT_EQ(AIRBRAKE, 1);
    EXPECT_EQ(GEAR, 1);
    EXPECT_EQ(hdg, -16384);
    EXPECT_EQ(AIRSPEED, 194);
    EXPECT_EQ(HudWindow[0], 120);
    EXPECT_EQ(HudWindow[1], 520);
    EXPECT_EQ(HudWindow[2], 50);
    EXPECT_EQ(HudWindow[3], 350);
    // WEAPNAME has one character before the weapon name, so " AIM120C" is found at index 1.
    EXPECT_EQ(std::string(WEAPNAME).find(" AIM120C"), 1u) << WEAPNAME;
}

}  // namespace
