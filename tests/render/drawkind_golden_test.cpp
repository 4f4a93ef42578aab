// Our built shapes and supershapes (data/3, data/ss) through the renderer.
// A picture of the draw kinds, drawn through the software set into a
// 320 x 200 target and compared pixel for pixel with its reference: the
// plain kind, the highlighted kinds (remap white, a held remap colour, the
// flashing and the blinking kind), the ground shadow, scale codes 2 and -2,
// and the Q71 supershape whose left leading-edge flap a shape callback turns
// at its hinge. And the building template's shapes as it is damaged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <cstring>
#include <utility>
#include <vector>

#include "core/bytes.h"
#include "core/clump.h"
#include "core/datapath.h"
#include "core/fixmath.h"
#include "core/memory.h"
#include "render/coltab.h"
#include "render/drawentry.h"
#include "render/drawlist.h"
#include "render/fadetab.h"
#include "render/globshape.h"
#include "render/init3d.h"
#include "render/logbase.h"
#include "render/palette.h"
#include "render/services.h"
#include "render/shapeint.h"
#include "render/shaperend.h"
#include "render/spans.h"
#include "render/shapetab.h"
#include "render/ss.h"
#include "render/ssdraw.h"
#include "render/swdraw.h"
#include "render/viewclip.h"
#include "sim/chkcol.h"
#include "tests/render/day_palette.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/golden.h"

namespace {

constexpr int WIDTH = 320, HEIGHT = 200;
constexpr std::int32_t UNIT = 1 << 15;   // one world unit in camera space (17.15)
constexpr int TURNED_SLOT = 23;          // the Q71's left leading-edge flap
constexpr std::int16_t FLAP_DOWN = 0x1800;

// The moving parts' callbacks: each draws its global part at its hinge; the
// flap's turns it down first and counts its calls.
int flapCalls = 0;
template <int Slot>
void partCallback(std::int16_t) {
    const std::int16_t angles[3] = {Slot == TURNED_SLOT ? FLAP_DOWN : std::int16_t{0}, 0, 0};
    if (Slot == TURNED_SLOT) ++flapCalls;
    RotateShapeMatrix(angles);
    DrawGlobalShape(Slot);
}

class BuiltShapes : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("KBT", Q71_BINARY_DIR, 1);
        resetBaseDir();
        emmInit();
        // Sprites an earlier test cached live in memory blocks emmInit forgot.
        ResetSpriteCache();
        ClumpClose(&ShapeClump);
        ASSERT_EQ(ClumpOpen(&ShapeClump), 1);
        ResetShapeTable();
        ShapeRendererInit();
        InitShapeInterpreter();
        ssClose();
        ssInitialise();
        SsContext = SuperShapeContext{};
        EyePosition = {};
        const std::int32_t identity[9] = {1 << 24, 0, 0, 0, 1 << 24, 0, 0, 0, 1 << 24};
        std::memcpy(ShapeViewMatrix, identity, sizeof identity);
        ResetDrawList();
        std::memset(DefaultGlobalShapes, 0xFF, sizeof DefaultGlobalShapes);
        UseDefaultGlobalShapes();
        ReleaseDrawMode();
        DrawBlinkBit = 0;
        ssSetShadowsEnabled(1);
        ssSetShadowStyle(-1, 0x10);
        InstallSoftwareSet(software_, frames_, nullptr);
        savedTable_ = CurrentDrawTable;
        savedFrames_ = CurrentFrameTable;
        CurrentDrawTable = &software_;
        CurrentFrameTable = &frames_;
        PushLogbase();
        SetLogbase(pixels_.data(), WIDTH, HEIGHT);
        // Colours drawn as the shapes give them, whatever colour table an
        // earlier test left: no colour-table page (the pop restores it).
        ColourPage = nullptr;
        SetProjectionScaleAndPlanes(256, 256);
        SetProjectionCentre(160, 100);
        SetClipWindow(0, WIDTH - 1, 0, HEIGHT - 1);
        installCallbacks(std::make_integer_sequence<int, 28>{});
    }
    void TearDown() override {
        PopLogbase();
        CurrentDrawTable = savedTable_;
        CurrentFrameTable = savedFrames_;
        for (ShapeCallbackFn& slot : ShapeCallbacks) slot = [](std::int16_t) {};
        ReleaseDrawMode();
        ResetViewClip();
        ssClose();
        ClumpClose(&ShapeClump);
        ResetShapeTable();
        unsetenv("KBT");
        resetBaseDir();
    }
    template <int... Offsets>
    static void installCallbacks(std::integer_sequence<int, Offsets...>) {
        ((ShapeCallbacks[21 + Offsets] = partCallback<21 + Offsets>), ...);
    }
    // An item of a built shape at (x, y, z) whole units in front of the eye.
    static DrawItem item(const char* shape, std::int32_t x, std::int32_t y, std::int32_t z) {
        DrawItem it{};
        it.shape = static_cast<std::uint16_t>(LoadShape(shape));
        it.x = x * UNIT;
        it.y = y * UNIT;
        it.z = z * UNIT;
        it.depthWord = static_cast<std::int16_t>(z);
        it.scale = 1;
        return it;
    }
    static void drawKind(DrawItem it, std::uint8_t code) {
        it.kind = code;
        DrawListKindRoutines[code / 4](it);
    }

    std::vector<std::uint8_t> pixels_ = std::vector<std::uint8_t>(WIDTH * HEIGHT, 0);
    DrawTable software_{};
    FrameTable frames_{};
    DrawTable* savedTable_ = nullptr;
    FrameTable* savedFrames_ = nullptr;
    ThrowingFatalScope fatalScope_;
};

TEST_F(BuiltShapes, DrawKindsHighlightsShadowScalesAndATurnedPart) {
    // Sky-blue background so black outlines and shadows stand out.
    std::memset(pixels_.data(), 5 * 16 + 12, pixels_.size());

    // Top row: the building plain, remap white (8), held colour 0x60 (12),
    // blinking (20: the first draw turns the blink bit on, colour 9).
    DrawItem building = item("bldgbody.3", -105, -45, 260);
    building.pitch = 0x0C00;
    building.heading = 0x1800;
    drawKind(building, 4);
    building.x += 70 * UNIT;
    drawKind(building, 8);
    building.x += 70 * UNIT;
    building.colour = 0x60;
    drawKind(building, 12);
    building.x += 70 * UNIT;
    drawKind(building, 20);
    EXPECT_EQ(DrawBlinkBit, 1);

    // Middle row: the truck at scale codes 1, 2 and -2, and flashing (16,
    // the state byte's bit 7 turned on: white).
    DrawItem truck = item("truckbod.3", -105, 0, 200);
    truck.heading = 0x3000;
    truck.pitch = 0x0800;
    for (std::int8_t scale : {1, 2, -2}) {
        truck.scale = scale;
        drawKind(truck, 36);
        truck.x += 70 * UNIT;
    }
    truck.scale = 1;
    drawKind(truck, 16);

    // Bottom row: the building's ground shadow (48) beside the Q71, whose
    // draw sequence queues the body, its shadow and its moving parts.
    DrawItem shadow = item("bldgbody.3", -105, 45, 220);
    shadow.heading = 0x1000;
    ssSetShadowStyle(-1, 0x00);
    drawKind(shadow, 48);
    ssSetShadowStyle(-1, 0x10);

    const std::int16_t q71 = ssLoad("q71");
    ASSERT_GE(q71, 0);
    ssSetLocalGlobal(q71, LoadShape("q71_23.3"), TURNED_SLOT);
    ssSetLocalGlobal(q71, LoadShape("q71_24.3"), 24);
    // The eye 70 units over the sea, the Q71 30 units above the sea: in the
    // band where the draw sequence queues the ground shadow too. Nose down
    // and turned, so its upper side faces the eye.
    EyePosition.y = -70 << 16;
    EyePosition.wholeY = -70;
    ssSetAngles(q71, 0x3000, 0x0800, 0x0800);
    ssDraw(q71, 45 << 16, -35 << 16, 170 << 16);
    EXPECT_EQ(DrawListCount, 2) << "the Q71 queues its body and its shadow";
    flapCalls = 0;
    FlushDrawList();
    EXPECT_EQ(flapCalls, 2) << "the body and its shadow each call the flap's callback at the hinge";

    const std::vector<std::uint32_t> palette = dayPalette();
    std::vector<std::uint32_t> rgb(pixels_.size());
    for (std::size_t i = 0; i < pixels_.size(); ++i) rgb[i] = palette[pixels_[i]];
    EXPECT_TRUE(matchesGolden("tests/render/golden/draw_kind_sampler.png", rgb.data(), WIDTH, HEIGHT));
}

// The building stands as the block, shows the cut-down block once its area
// passes half damage and lies in rubble at full damage, where the ruin's
// lower box replaces the standing one.
TEST_F(BuiltShapes, TheBuildingTemplateFallsThroughItsOwnShapes) {
    const std::int16_t building = ssLoad("bldg");
    ASSERT_GE(building, 0);
    const auto partShape = [building] {
        return static_cast<std::int16_t>(readLe16(ssInstanceRecord(building) + SS_INSTANCE_HEADER + SSP_SHAPE));
    };
    EXPECT_EQ(partShape(), LoadShape("bldgbody"));
    ssSelectAreaBlock("COLLISION_BOXES");
    struct Step {
        int amount;
        const char* shape;
        std::int16_t boxTop;  // y1 of the area's first box
    } steps[] = {{30, "bldgbody", -20}, {25, "bldglow", -20}, {50, "bldgruin", -5}};
    for (const Step& step : steps) {
        ASSERT_EQ(ssSelectAreas(building), 1);
        ssDamageCollision(step.amount);
        EXPECT_EQ(partShape(), LoadShape(step.shape)) << "after " << step.amount << " more damage";
        EXPECT_EQ(ssReadAreaBox(ssFirstAreaBox()).y1, step.boxTop) << step.shape;
    }
}

// The globe of our data: one sphere opcode over the shape's own sprite
// texture. It draws a ball of its projected radius (200 units at 800 in
// front, 64 pixels less the one the sphere takes off) in the texture's
// colours only, sea and land both, and nothing outside the ball.
TEST_F(BuiltShapes, TheGlobeIsABallInItsOwnTexture) {
    constexpr std::uint8_t BACKGROUND = 5 * 16 + 12;
    std::memset(pixels_.data(), BACKGROUND, pixels_.size());
    drawKind(item("globe.3", 0, 0, 800), 4);
    const std::vector<int> texture = {121, 123, 15, 14, 40, 37, 56, 70, 42, 52};
    int drawn = 0, outside = 0, foreign = 0;
    bool sea = false, land = false;
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x) {
            const std::uint8_t p = pixels_[y * WIDTH + x];
            if (p == BACKGROUND) continue;
            ++drawn;
            const int dx = x - 160, dy = y - 100;
            if (dx * dx + dy * dy > 64 * 64) ++outside;
            if (std::find(texture.begin(), texture.end(), p) == texture.end()) ++foreign;
            sea = sea || p == 121 || p == 123;
            land = land || p == 40 || p == 37 || p == 56 || p == 70 || p == 42 || p == 52;
        }
    const double disc = 3.14159265 * 63 * 63;
    EXPECT_GT(drawn, disc * 0.9) << "the ball is not whole";
    EXPECT_LT(drawn, disc * 1.1);
    EXPECT_EQ(outside, 0) << "pixels beyond the ball's radius";
    EXPECT_EQ(foreign, 0) << "colours that are not the globe's texels";
    EXPECT_TRUE(sea);
    EXPECT_TRUE(land);
}

// The tower close by, over the day palette's fade table and dither seeds of
// a fixed generator state: the mast's dithered shading, the roof textured
// with perspective correction, the glass cab tinting the sky behind it and
// the haze over the vent shimmering; the same tower turned beside it.
TEST_F(BuiltShapes, TheTowerShowsItsDitheredTranslucentShimmeringAndPerspectiveSurfaces) {
    constexpr std::uint8_t SKY = 5 * 16 + 12;
    std::memset(pixels_.data(), SKY, pixels_.size());
    std::ifstream in(std::string(Q71_BINARY_DIR) + "/colours/q71day.col", std::ios::binary);
    std::vector<std::uint8_t> colours((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(colours.size(), 768u);
    fadetabReset();
    fadetabInit();
    fadetabBuild(colours.data(), 0);
    const int savedPalette = SelectedPaletteIndex;
    SelectedPaletteIndex = 0;
    const std::vector<std::uint16_t> savedSeeds(std::begin(DitherSeeds), std::end(DitherSeeds));
    const std::uint32_t savedState = RandomState;
    SetRandomSeed(0x7043u);
    BuildDitherSeeds();
    RandomState = savedState;

    DrawItem tower = item("tower.3", -30, 18, 80);
    tower.pitch = 0x0600;
    drawKind(tower, 4);
    tower.x += 60 * UNIT;
    tower.heading = 0x1400;
    drawKind(tower, 4);

    std::copy(savedSeeds.begin(), savedSeeds.end(), std::begin(DitherSeeds));
    SelectedPaletteIndex = savedPalette;
    fadetabReset();
    int roof = 0, tinted = 0;
    std::vector<bool> greys(16, false);
    for (std::uint8_t p : pixels_) {
        roof += p == 134 || p == 138;
        if (p < 16) greys[p] = true;
        // The glass blends the sky through the fade table: sky-blue ramp
        // colours other than the background's.
        tinted += p >= 80 && p < 96 && p != SKY;
    }
    EXPECT_GT(roof, 0) << "no roof texels";
    EXPECT_GE(std::count(greys.begin() + 4, greys.begin() + 13, true), 5) << "the mast's shading is not graded";
    EXPECT_GT(tinted, 0) << "the glass did not tint the sky";
    const std::vector<std::uint32_t> palette = dayPalette();
    std::vector<std::uint32_t> rgb(pixels_.size());
    for (std::size_t i = 0; i < pixels_.size(); ++i) rgb[i] = palette[pixels_[i]];
    EXPECT_TRUE(matchesGolden("tests/render/golden/tower_surfaces.png", rgb.data(), WIDTH, HEIGHT));
}

}  // namespace
