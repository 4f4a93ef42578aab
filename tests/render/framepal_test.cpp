// The frame palette's overlays (tint, hit flash, g-effects), the horizon's
// colour bands and the night-vision switch.
#include "render/framepal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <vector>

#include "avionics/views.h"
#include "render/drawlist.h"
#include "render/heavenly.h"
#include "render/coltab.h"
#include "render/polypipe.h"
#include "render/shaperend.h"
#include "render/hweffects_pending.h"
#include "render/horizon.h"
#include "render/nightfx_pending.h"
#include "render/query.h"
#include "render/shapeint.h"
#include "render/viewclip.h"
#include "core/fixmath.h"
#include "core/gametime.h"
#include "core/memory.h"
#include "flight/fmodel.h"
#include "missions/gameopts.h"
#include "render/palette.h"
#include "render/ss.h"
#include "render/viewmatrix.h"
#include "sim/gamestate.h"
#include "sim/wpalien.h"
#include "tests/support/swscreen.h"

namespace {

// Every component of all 256 entries gets the same value, so any entry index the tests read sees
// the same input, and the expected values can be worked out from that one value.
Palette flat(std::uint8_t value) {
    Palette p;
    std::memset(&p.rgb[0][0], value, sizeof p.rgb);
    return p;
}

// Each component moves by percent times the gap to the target, divided by 100 and truncated. At 50
// %, red gives 20 + 50 * 43 / 100 = 41 and green gives 20 - 10 = 10. Blue's gap of 1 gives 0.5,
// which truncates to 0 and leaves 20. At 0 % the input comes back unchanged, and at 100 % the
// result is the target itself.
TEST(TintPaletteTest, MovesEachComponentThePercentTowardsTheColour) {
    Palette out;
    TintPalette(50, out, flat(20), 63, 0, 21);
    EXPECT_EQ(out.rgb[3][0], 41);
    EXPECT_EQ(out.rgb[3][1], 10);
    EXPECT_EQ(out.rgb[3][2], 20);
    TintPalette(0, out, flat(20), 63, 63, 63);
    EXPECT_EQ(out.rgb[0][0], 20);
    TintPalette(100, out, flat(20), 63, 63, 55);
    EXPECT_EQ(out.rgb[255][2], 55);
}

class OverlayTest : public ::testing::Test {
protected:
    // The overlays are computed only for a camera whose view has Location 0. The g-effect test
    // below switches to a view with Location 1 to see the reset.
    void SetUp() override {
        ResetFramePalette();
        CameraRecords[0].ViewNumber = 0;
        ViewTable[0].Location = 0;
        CurrentCamera = 0;
    }
    // The overlay levels are globals, so they are cleared both before and after each test.
    void TearDown() override { ResetFramePalette(); }
};

// The flash loses 2 a tick, and the value returned is the level scaled to 94 %. The first step
// leaves 98, and 98 * 94 / 100 truncates to 92. The loop counts that first step as tick 1, so a
// flash of 100 reaches 0 on the fiftieth step.
TEST_F(OverlayTest, AFullHitFlashFadesInFiftyTicks) {
    SetHitFlash(100);
    bool report = false;
    EXPECT_EQ(HitFlashStep(1, true, &report), 92) << "98 of 100 at 94 %";
    EXPECT_TRUE(report);
    int ticks = 1;
    int level = 1;
    while (level > 0 && ticks < 100) {
        level = HitFlashStep(1, true, &report);
        ++ticks;
    }
    EXPECT_EQ(ticks, 50);
    EXPECT_EQ(FlashLevel, 0);
    // Looking at another aircraft: the flash is cleared once, then left alone.
    SetHitFlash(40);
    // With the camera off the player's aircraft, the first step clears the flash and reports a
    // change. The second step finds nothing to do and reports nothing.
    EXPECT_EQ(HitFlashStep(1, false, &report), 0);
    EXPECT_TRUE(report);
    EXPECT_EQ(HitFlashStep(1, false, &report), 0);
    EXPECT_FALSE(report);
}

// The returned level is GStress * 94 * 0.005, truncated, with its sign kept. A stress of 8 gives
// 3.76, which becomes 3. The clamp of 200 gives exactly 94. A red-out of -50 gives -23.5, which
// becomes -23.
TEST_F(OverlayTest, TheGModelBuildsDecaysAndClamps) {
    bool report = false;
    EXPECT_EQ(GEffectStep(7.5f, 4, true, &report), 0) << "7.5 g is within the limit";
    EXPECT_FALSE(report);
    GStress = 10.0f;
    EXPECT_EQ(GEffectStep(7.5f, 4, true, &report), 3) << "black-out of 8 after 4 ticks of decay";
    EXPECT_FLOAT_EQ(GStress, 8.0f);
    // 9.5 g (and more, clamped): 20 of excess, 2.5 a tick.
    GStress = 0.0f;
    // 12 g is treated as 9.5 g, so ten ticks add 10 * 2.5 = 25. The twenty further calls would add
    // 500 in all, but the stress stops at 200.
    GEffectStep(12.0f, 10, true, &report);
    EXPECT_FLOAT_EQ(GStress, 25.0f);
    for (int i = 0; i < 20; ++i) GEffectStep(12.0f, 10, true, &report);
    EXPECT_FLOAT_EQ(GStress, 200.0f);
    EXPECT_EQ(GEffectStep(12.0f, 1, true, &report), 94);
    // Negative g: red-out, reported negative.
    GStress = 0.0f;
    const int red = GEffectStep(-4.5f, 20, true, &report);
    EXPECT_FLOAT_EQ(GStress, -50.0f);
    EXPECT_EQ(red, -23);
    // Positive g recovers a red-out faster.
    GEffectStep(5.0f, 10, true, &report);
    // Ten ticks at 5 g bring the red-out from -50 to -47.
    EXPECT_FLOAT_EQ(GStress, -50.0f + 2.5f + 0.5f);
    // An external view resets it once.
    CameraRecords[0].ViewNumber = 3;
    ViewTable[3].Location = 1;
    EXPECT_EQ(GEffectStep(9.0f, 1, true, &report), 0);
    EXPECT_TRUE(report);
    EXPECT_EQ(GStress, 0.0f);
    GEffectStep(9.0f, 1, true, &report);
    EXPECT_FALSE(report);
    // ViewTable is shared by every test, so view 3 is set back to Location 0 here.
    ViewTable[3].Location = 0;
}

// ---- the whole frame palette -------------------------------------------------------------

std::int16_t fakeLoad(const char*) { return 1; }
// The shape callbacks do nothing. The loader always hands back handle 1, so any shape the frame
// palette loads succeeds.
void fakeHandle(std::int16_t) {}
// A function-local static collects every sequence number the renderer asks a shape to run, in
// order. The tests clear it before they check it.
std::vector<int>& sequencesRun() {
    static std::vector<int> runs;
    return runs;
}
void recordSequence(std::int16_t, int n) { sequencesRun().push_back(n); }
// SetUp installs this table as SsCallRedirect and TearDown removes it, so no shape is loaded or
// animated for real.
const SuperShapeCallRedirect fakeShapes = {fakeLoad, fakeHandle, fakeHandle, recordSequence};

// The player's aircraft seen from its cockpit at 1000 units over the sea,
// heading north; one band of one grey palette; the sun ahead at the given
// offset, over a 320 x 200 target.
class FramePaletteTest : public ::testing::Test {
protected:
    // ShapeState, the fixed view matrix, the view angles and the shape matrix are copied here.
    // TearDown puts them back, so this scene does not leak into later tests.
    void SetUp() override {
        BuildSineTables();
        ShapeRendererInit();
        savedState_ = ShapeState;
        savedMatrix_ = ViewFixedMatrix;
        std::copy(std::begin(ViewAngles), std::end(ViewAngles), savedAngles_);
        std::copy(std::begin(ShapeViewMatrix), std::end(ShapeViewMatrix), savedShapeMatrix_);
        ResetFramePalette();
        ResetPaletteState();
        ResetHeavenlyBody();
        SsCallRedirect = &fakeShapes;
        sequencesRun().clear();
        AllocPlaneTable();
        AllocPlanes();
        ResetPlanes();
        CreatePlane(0, 2, 0, 0, 0, 0, 0);
        PlayerPlaneId = 0;
        Paused = 0;
        // There is one stored palette, flat 20, and one band spanning 0 to 40000. Whatever band
        // the eye is in, the base palette is therefore grey 20 everywhere, which makes the glare
        // and red-out arithmetic exact.
        PaletteTableA.store[0].palette = flat(20);
        PaletteTableA.storeCount = 1;
        PaletteTableA.bands[0] = {0, 0, 0, 40000, 0};
        PaletteTableA.bandCount = 1;
        // PaletteDirty is set so the first UpdateFramePalette applies a palette.
        PaletteDirty = 1;
        // The glare test varies this name to choose the hour. Noon gives 75 % glare, the 0600 name
        // gives 25 %, and the moon, no-moon and plain night-vision names give none.
        std::strcpy(CurrentPaletteName, "red1200");
        CurrentCamera = 0;
        CameraRecord& camera = CurrentCameraRecord();
        camera.Subject = GetPlane(0);
        camera.ViewNumber = 0;
        // Positions are shifted left 8 bits, so the eye sits at -1000 << 8 for the scene's 1000
        // units.
        camera.Eye = {0, -1000 << 8, 0};
        camera.Angles[0] = camera.Angles[1] = camera.Angles[2] = 0;
        camera.Cockpit = 0;
        ViewTable[0].Location = 0;
        ResetProjectionScale();
        SetProjectionCentre(160, 100);
        SetClipWindow(0, 319, 0, 199);
        SetViewAngles(0, 0, 0);
        SetEyePositionWorld(0, -1000 << 8, 0);
        HeavenlyBody.offset[2] = -16000;  // straight ahead
        // A squared radius of 400 is a radius of 20. Moving the sun 3000 sideways in the glare
        // test takes it past that radius.
        HeavenlyBody.glareRadiusSquared = 400;
        // G effects start off, and pilotLoadFactor is 1 g. Only the red-out test turns them on.
        GameOptions[OPTION_G_EFFECTS] = 0;
        PlayerFlightModel.pilotLoadFactor = 1.0;
        FrameTicks = 1;
    }
    void TearDown() override {
        SetEyePosition(0, 0, 0);  // the eye the other scenes start from
        ShapeState = savedState_;
        ViewFixedMatrix = savedMatrix_;
        std::copy(std::begin(savedAngles_), std::end(savedAngles_), ViewAngles);
        std::copy(std::begin(savedShapeMatrix_), std::end(savedShapeMatrix_), ShapeViewMatrix);
        SsCallRedirect = nullptr;
        FreePlanes();
        PlayerPlaneId = -1;
        ResetFramePalette();
        ResetPaletteState();
        ResetHeavenlyBody();
        GameOptions[OPTION_G_EFFECTS] = 0;
    }
    ShapeInterpreterState savedState_{};
    FixedMatrix savedMatrix_{};
    Angle savedAngles_[3] = {};
    std::int32_t savedShapeMatrix_[9] = {};
};

// Noon glare lifts red by 75 * (63 - 20) / 100 = 32, to 52, and blue by 75 * 35 / 100 = 26, to 46.
// Dawn's 25 % lifts red by 10, to 30. Each UpdateFramePalette call applies the palette exactly
// once.
TEST_F(FramePaletteTest, TheSunsGlareFollowsTheHourAndTheRadius) {
    const int applied = PaletteApplyCount;
    const std::uint8_t* shown = UpdateFramePalette(nullptr);
    EXPECT_EQ(PaletteApplyCount, applied + 1);
    EXPECT_EQ(GlareActive, 1);
    EXPECT_EQ(shown[0], 20 + 75 * (63 - 20) / 100) << "the full 75 % of noon at the centre";
    EXPECT_EQ(shown[2], 20 + 75 * (55 - 20) / 100);
    std::strcpy(CurrentPaletteName, "red0600");
    shown = UpdateFramePalette(nullptr);
    EXPECT_EQ(shown[0], 20 + 25 * (63 - 20) / 100) << "dawn's 25 %";
    for (const char* night : {"redmoon", "rednomo", "rednvg"}) {
        std::strcpy(CurrentPaletteName, night);
        shown = UpdateFramePalette(nullptr);
        EXPECT_EQ(shown[0], 20) << night;
        EXPECT_EQ(GlareActive, 0) << night;
    }
    std::strcpy(CurrentPaletteName, "rednvg2");
    UpdateFramePalette(nullptr);
    EXPECT_EQ(GlareActive, 1) << "night vision under the moon has glare";
    // The sun a little off the centre: past the radius, no glare.
    HeavenlyBody.offset[0] = -3000;
    std::strcpy(CurrentPaletteName, "red1200");
    shown = UpdateFramePalette(nullptr);
    EXPECT_EQ(GlareActive, 0);
    EXPECT_EQ(shown[0], 20);
    // A level without sun glare.
    HeavenlyBody.offset[0] = 0;
    // With glareAllowed cleared, the sun is centred again but still gives no glare.
    HeavenlyBody.glareAllowed = 0;
    UpdateFramePalette(nullptr);
    EXPECT_EQ(GlareActive, 0);
}

// With the sun behind, the only overlay left is the red-out, so the colours come straight from the
// red tint.
TEST_F(FramePaletteTest, ARedOutSetsItsPaletteAndReturnsAtOnce) {
    HeavenlyBody.offset[2] = 16000;  // behind: no glare
    GameOptions[OPTION_G_EFFECTS] = 1;
    PlayerFlightModel.pilotLoadFactor = -4.5;
    GStress = -150.0f;
    sequencesRun().clear();
    const int applied = PaletteApplyCount;
    const std::uint8_t* shown = UpdateFramePalette(nullptr);
    EXPECT_EQ(PaletteApplyCount, applied + 1) << "the red-out's palette is set once";
    EXPECT_EQ(shown, &OverlayPalette.rgb[0][0]);
    // The expected percent is taken from GStress after the update, so it holds whatever the step
    // did to the stress. At about -150 the percent is near 70, which is past the 50 % at which
    // sequence 170 is run.
    const int percent = static_cast<int>(-GStress * 94.0f * 0.005f);
    // The mask keeps each expected component within 0 to 63, the range the tints use.
    EXPECT_EQ(shown[0], (20 + percent * (63 - 20) / 100) & 63);
    EXPECT_EQ(shown[1], (20 + percent * (0 - 20) / 100) & 63);
    EXPECT_EQ(sequencesRun(), std::vector<int>{170}) << "above 50 % the aircraft runs its sequence";
    // The palette that was set is also the one left in WorkingPalette.
    EXPECT_EQ(WorkingPalette.rgb[0][0], shown[0]);
}

// The body rides with the camera: flying straight ahead leaves it where it
// was in the view; a plain shape body is queued as a shape when ahead.
TEST_F(FramePaletteTest, TheBodyStaysPutWhileTheCameraFliesStraight) {
    // Handle 5 with isInstance 0 makes a plain shape body. It is queued as a single draw item
    // carrying that handle.
    HeavenlyBody.handle = 5;
    HeavenlyBody.isInstance = 0;
    CameraRecord& camera = CurrentCameraRecord();
    std::int32_t first[3] = {};
    for (int step = 0; step < 2; ++step) {
        // The eye moves 4000 units along z between the two steps, and the body's queued view
        // position must not change.
        camera.Eye.z = step * (4000 << 8);
        SetEyePositionWorld(camera.Eye.x, camera.Eye.y, camera.Eye.z);
        ClearDrawList();
        DrawHeavenlyBody();
        ASSERT_EQ(DrawListCount, 1);
        const DrawItem& item = DrawListItems[0];
        EXPECT_EQ(item.shape, 5);
        EXPECT_EQ(DrawListUnshaded[0], 1) << "the body keeps its colours at any distance";
        EXPECT_EQ(DrawListQueueUnshaded, 0);
        if (step == 0) {
            first[0] = item.x;
            first[1] = item.y;
            first[2] = item.z;
            EXPECT_GT(item.z, 0);
        } else {
            EXPECT_EQ(item.x, first[0]);
            EXPECT_EQ(item.y, first[1]);
            EXPECT_EQ(item.z, first[2]);
        }
        EXPECT_EQ(SunFlareOffset[2], -16000 << 16) << "the sun flare hears of the offset";
    }
    // Once the offset puts the body behind the camera, nothing is queued.
    HeavenlyBody.offset[2] = 16000;  // behind the camera
    ClearDrawList();
    DrawHeavenlyBody();
    EXPECT_EQ(DrawListCount, 0);
    // The draw list is global, so it is left empty for the next test.
    ClearDrawList();
}

// ---- the horizon --------------------------------------------------------------------------

TEST(HorizonTest, TheEyeTermAndTheGroundScroll) {
    // The cases bracket the step from 100 to 101, between heights -403 and -404, and set the two
    // int16 extremes side by side. -32767 gives 8191, while -32768 gives 100.
    const struct {
        std::int16_t h;
        std::int32_t e;
    } cases[] = {{-405, 101}, {-406, 101}, {-404, 101}, {-403, 100}, {0, 100}, {-32767, 8191}, {-32768, 100}};
    for (const auto& c : cases) EXPECT_EQ(HorizonEyeTerm(c.h), c.e) << c.h;
    HorizonGroundOffset = 0;
    // The scroll returns a quarter of its input and adds it to HorizonGroundOffset, wrapping by
    // 1375. 5200 adds 1300 to the 100 already there, and 1400 - 1375 leaves 25. Then -400 takes
    // 100 off, and -75 + 1375 gives 1300.
    EXPECT_EQ(HorizonScroll(400), 100);
    EXPECT_EQ(HorizonScroll(5200), 1300);
    EXPECT_EQ(HorizonGroundOffset, 25) << "1400 wraps past 1374";
    EXPECT_EQ(HorizonScroll(-400), -100);
    EXPECT_EQ(HorizonGroundOffset, 1300);
    // The ground offset is global, so it is reset for other tests.
    HorizonGroundOffset = 0;
}

// The colour page maps each index to itself, so a pixel's value is the colour the horizon chose.
// The pixels are prefilled with 7, so any pixel the horizon leaves alone still shows 7.
class HorizonDrawTest : public ::testing::Test {
protected:
    static constexpr int W = 320, H = 200;
    void SetUp() override {
        ShapeRendererInit();
        savedState_ = ShapeState;
        savedPage_ = ColourPage;
        for (int i = 0; i < 256; ++i) page_[i] = static_cast<std::uint8_t>(i);
        ColourPage = page_;
        ShapeState.vertexBase = ShapeVertices;
        ShapeState.texCoordShift = 7;
        ShapeState.polygonAttribute = -1;
        PoolingOn = false;
        pixels_.assign(W * H, 7);
    }
    void TearDown() override {
        ShapeState = savedState_;
        ColourPage = savedPage_;
    }
    // Draws a fresh 320 x 200 frame at the given pitch and roll, from a camera height of -800, and
    // returns the set of distinct colours on the screen.
    std::set<int> draw(std::uint16_t pitch, std::uint16_t roll) {
        std::fill(pixels_.begin(), pixels_.end(), 7);
        SoftwareScreen screen(pixels_.data(), W, H);
        ResetViewClip();
        SetProjectionCentre(W / 2, H / 2);
        SetClipWindow(0, W - 1, 0, H - 1);
        SetViewRect(0, W - 1, 0, H - 1, H / 2 - 1);
        ResetProjectionScale();
        HorizonCameraHeight = -800;
        DrawHorizon(pitch, roll, 0);
        return std::set<int>(pixels_.begin(), pixels_.end());
    }
    std::vector<std::uint8_t> pixels_;
    ShapeInterpreterState savedState_{};
    std::uint8_t* savedPage_ = nullptr;
    std::uint8_t page_[256] = {};
};

TEST_F(HorizonDrawTest, LookingUpPastTheLimitFillsTheZenithColour) {
    // At 0x3001 the horizon is skipped and the window is filled with the single colour 253, which
    // HorizonDrawing reports as 2. At 0x3000, the limit itself, bands are still drawn.
    EXPECT_EQ(draw(0x3001, 0), std::set<int>{253});
    EXPECT_EQ(HorizonDrawing, 2);
    const std::set<int> bands = draw(0x3000, 0);
    EXPECT_GT(bands.size(), 1u) << "0x3000 still draws bands";
    EXPECT_EQ(bands.count(7), 0u) << "the bands cover the window";
}

TEST_F(HorizonDrawTest, LevelFlightShowsSkyAboveGround) {
    draw(0, 0);
    const int top = pixels_[5 * W + W / 2];
    const int bottom = pixels_[(H - 5) * W + W / 2];
    // Sky colours fall in 240 to 253 and ground colours in 224 to 239. The two sample points sit 5
    // rows in from the top and the bottom, on the centre column.
    EXPECT_GE(top, 240) << "sky at the top";
    EXPECT_LE(top, 253);
    EXPECT_GE(bottom, 224) << "ground at the bottom";
    EXPECT_LE(bottom, 239);
    // Rolled half over the picture turns upside down; past 0x4000 of pitch the
    // view folds back over the top.
    draw(0, 0x8000);
    EXPECT_GE(pixels_[5 * W + W / 2], 224);
    EXPECT_LE(pixels_[5 * W + W / 2], 239);
    draw(0x8000, 0);
    EXPECT_GE(pixels_[5 * W + W / 2], 224) << "pitch 0x8000 is level flight upside down";
    EXPECT_LE(pixels_[5 * W + W / 2], 239);
}

// The band lines run across the way the projected ground rings move out:
// the ring straight ahead at 19,250 lies from the one at 1,375 along the
// bands' sky normal, banked or not, upright or rolled over.
TEST_F(HorizonDrawTest, BandLinesLieAcrossTheRisingRings) {
    // The cases mix bank, climb, dive, roll past 0x8000 and pitch past 0x8000, so the normal is
    // checked in every quadrant.
    const std::uint16_t cases[][2] = {{0, 0},      {0, 0x0800},      {0xF000, 0x2000}, {0x0400, 0x3000},
                                      {0, 0xA000}, {0xF800, 0xE000}, {0xA000, 0x2000}, {0x1000, 0x8000}};
    for (const auto& c : cases) {
        draw(c[0], c[1]);
        double nx = 0, ny = 0;
        HorizonSkyNormal(&nx, &ny);
        EXPECT_GT(HorizonPolygonsDrawn, 0) << "pitch " << c[0] << " roll " << c[1];
        const std::int32_t e = HorizonEyeTerm(HorizonCameraHeight);
        std::int16_t nearRing[2], farRing[2];
        // 1375 is the ground wrap used by HorizonScroll, and 19250 is fourteen times that. Both
        // are projected with the same eye term the drawing used.
        ProjectHorizonPoint(nearRing, e, 1375);
        ProjectHorizonPoint(farRing, e, 19250);
        const double dx = farRing[0] - nearRing[0], dy = farRing[1] - nearRing[1];
        const double length = std::hypot(dx, dy);
        // The rings must lie more than 20 pixels apart, or the direction between them would be too
        // coarse to test.
        ASSERT_GT(length, 20.0) << "pitch " << c[0] << " roll " << c[1];
        // A cosine above 0.999 keeps the sky normal within about 2.6 degrees of the near-to-far
        // ring direction.
        EXPECT_GT((nx * dx + ny * dy) / length, 0.999) << "pitch " << c[0] << " roll " << c[1];
    }
}

// ---- night vision -------------------------------------------------------------------------

TEST(NightVisionTest, TheFirstRealSwitchLoadsTheFlaresOnce) {
    ResetHeavenlyBody();
    InitShapeInterpreter();
    // The query records' lists are pointed at their own copies by the
    // first switch only: a record whose reference is cleared shows it.
    VisibilityQuery& last = VisibilityQueries[VISIBILITY_QUERIES - 1];
    last.list.vertex[QUERY_VERTICES - 1] = nullptr;
    // The sprite name is cleared so that a load by SetNvgMode can be seen.
    NightFlareSpriteName[0] = '\0';
    SetNvgMode(0);
    EXPECT_EQ(last.list.vertex[QUERY_VERTICES - 1], nullptr) << "off before on loads nothing";
    EXPECT_EQ(NightFlareSpriteName[0], '\0');
    SetNvgMode(1);
    EXPECT_EQ(IsNvgMode(), 1);
    EXPECT_EQ(ShapeNvgHandlers, 1);
    EXPECT_EQ(last.list.vertex[QUERY_VERTICES - 1], &last.vertices[QUERY_VERTICES - 1]);
    EXPECT_EQ(last.polygon.list, &last.list);
    EXPECT_NE(std::strstr(NightFlareSpriteName, "ngtflare.iff"), nullptr);
    last.list.vertex[QUERY_VERTICES - 1] = nullptr;
    SetNvgMode(0);
    // Switching off and on again leaves the cleared vertex reference alone. This shows the setup
    // runs only on the first switch.
    SetNvgMode(1);
    EXPECT_EQ(last.list.vertex[QUERY_VERTICES - 1], nullptr) << "the flares are set up once";
    // The query records this test altered are re-initialised before night vision is turned off.
    // The heavenly body is also reset, so later tests start clean.
    InitVisibilityQueries();
    SetNvgMode(0);
    EXPECT_EQ(ShapeNvgHandlers, 0);
    ResetHeavenlyBody();
}

}  // namespace
