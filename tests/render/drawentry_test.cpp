// The shape renderer's draw modes and draw entries on a recording drawing
// table: fade pages by depth, the flat and remap modes and their held forms,
// scale codes, rotation, the highlighted kinds, shadows and the kind table.
#include "render/drawentry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/fixmath.h"
#include "core/memory.h"
#include "render/coltab.h"
#include "render/drawlist.h"
#include "render/globshape.h"
#include "render/polypool.h"
#include "render/shapeint.h"
#include "render/shaperend.h"
#include "render/ssdraw.h"
#include "render/viewclip.h"
#include "render/viewmatrix.h"
#include "tests/render/shape_code.h"
#include "tests/render/shape_fixture.h"

namespace {

// Tests the shape draw entries and draw modes on a ShapeEngine fixture whose polygon slots are all
// replaced by a recorder. The recorder logs each polygon's colour and texture slot. SetUp installs
// an identity view matrix, resets the draw list, the view clip and the modes, and builds a small
// shape: three vertex records, a triangle in colour 0x25 and two dots, copied into an emm block
// and prepared for the interpreter. Tests draw DrawItems through a draw entry or the kind table
// and compare the recorded colours, dots, vertices or shape state. A last test checks how the view
// transform wraps positions.
constexpr std::int32_t UNIT = 1 << 15;  // one world unit in 17.15

// The colour and texture slot in effect at the moment a polygon reached the rasteriser.
struct DrawnPolygon {
    int colour;
    int textureSlot;
};
// A function-local static, so recordPolygon, used as a plain function pointer, can reach the list.
std::vector<DrawnPolygon>& polygons() {
    static std::vector<DrawnPolygon> recorded;
    return recorded;
}
// The geometry is ignored. The colour is read from ShapeState at call time, so it shows what the
// active draw mode produced.
void recordPolygon(RasterPolygon&) { polygons().push_back({ShapeState.polygonColour, CurrentTextureSlot}); }

int hookCalls = 0;
// Stays -1 until the hook runs; then it holds the request value seen during the call.
int hookSawRequest = -1;
int countingHook() {
    ++hookCalls;
    hookSawRequest = ObjectStartHookRequest;
    return 0;
}

class DrawEntries : public ShapeEngine {
protected:
    void SetUp() override {
        ShapeEngine::SetUp();
        // Whichever emit routine a mode picks, the polygon lands in the recorder.
        for (auto& slot : table_.polygon) slot = recordPolygon;
        polygons().clear();
        const std::int32_t identity[9] = {1 << 24, 0, 0, 0, 1 << 24, 0, 0, 0, 1 << 24};
        std::memcpy(ShapeViewMatrix, identity, sizeof identity);
        ResetDrawList();
        ResetViewClip();
        ReleaseDrawMode();
        DrawBlinkBit = 0;
        // A front-facing triangle in colour 0x25, and dots of records 0 and 1.
        Code code;
        code.w({98, 0, 0, 0, 0, 117, 0, 98, 1, 10, 0, 0, 117, 1, 98, 2, 0, 10, 0, 117, 2});
        code.w({2, 0x25, 0, 1, 2});
        code.w({51, 3, 0, 51, 3, 1});
        shape_ = install(code.file());
    }
    void TearDown() override {
        ReleaseDrawMode();
        ShapeEngine::TearDown();
    }
    // Copies the bytes into a fresh emm block and prepares them there. The handle, narrowed to 16
    // bits, is what DrawItem::shape takes.
    static std::uint16_t install(const ShapeFile& source) {
        ShapeFile file = source;
        std::vector<std::uint8_t>& bytes = file.bytes();
        EmmHandle handle = emmAlloc(bytes.size());
        auto* image = static_cast<std::uint8_t*>(emmGetAdr(handle));
        std::memcpy(image, bytes.data(), bytes.size());
        PrepareShapeCode(image, bytes.size(), "test");
        return handle;
    }
    // depthWord is z >> 16 of a 17.15 value, so it is half the whole units: 100 units gives 100 *
    // 32768 >> 16 = 50.
    DrawItem item(std::int32_t x = 0, std::int32_t y = 0, std::int32_t z = 100 * UNIT) const {
        DrawItem it{};
        it.shape = shape_;
        it.x = x;
        it.y = y;
        it.z = z;
        it.depthWord = static_cast<std::int16_t>(z >> 16);
        it.scale = 1;
        return it;
    }
    static std::vector<int> colours() {
        std::vector<int> out;
        for (const DrawnPolygon& p : polygons()) out.push_back(p.colour);
        return out;
    }
    // Draws through the kind table's entry for a kind code.
    static void drawKind(DrawItem& it, std::uint8_t code) {
        it.kind = code;
        // Kind codes are multiples of 4, and code / 4 indexes the table; code 48 uses entry 12.
        DrawListKindRoutines[code / 4](it);
    }

    std::uint16_t shape_ = 0;
};

TEST_F(DrawEntries, FadePageComesFromTheDepthWordInSteps0f32) {
    std::uint8_t page[COLTAB_ROW_BYTES * 256];
    std::uint8_t savedRamp[256];
    std::memcpy(savedRamp, DepthFadeRamp, sizeof savedRamp);
    for (int i = 0; i < 256; ++i) DepthFadeRamp[i] = static_cast<std::uint8_t>(255 - i);
    ColourPage = page;
    struct Case {
        std::int16_t depth;
        int index;
    } cases[] = {{-5, 0}, {8191, 255}, {320, 10}, {0, 0}, {31, 0}, {32, 1}};
    for (const Case& c : cases) {
        DrawItem it{};
        it.depthWord = c.depth;
        ShapeState.colourOffset = 7;
        FadePageForDepth(it);
        EXPECT_EQ(ShapeState.colourRow, page + COLTAB_ROW_BYTES * (255 - c.index)) << c.depth;
        EXPECT_EQ(ShapeState.colourOffset, 0);
    }
    std::memcpy(DepthFadeRamp, savedRamp, sizeof savedRamp);
    ColourPage = nullptr;
}

// Items added while the heavenly body draws are marked: however deep, they
// take the near row, and the ramp the rest of the scene fades by stays.
TEST_F(DrawEntries, AnUnshadedItemTakesTheNearRowAndLeavesTheRamp) {
    static std::uint8_t page[COLTAB_ROW_BYTES * 64];
    for (int row = 0; row < 64; ++row)
        for (int c = 0; c < COLTAB_ROW_BYTES; ++c) page[row * COLTAB_ROW_BYTES + c] = static_cast<std::uint8_t>(c + row);
    std::uint8_t savedRamp[256];
    std::memcpy(savedRamp, DepthFadeRamp, sizeof savedRamp);
    std::fill(std::begin(DepthFadeRamp), std::end(DepthFadeRamp), std::uint8_t{5});
    ColourPage = page;
    // The unshaded item sits at 300 units and the two shaded ones at 100. The deepest item draws
    // first, through the near row (+0); the others go through ramp row 5 (+5), and the ramp itself
    // is left all 5.
    for (std::uint8_t unshaded : {0, 1, 0}) {
        DrawItem& it = *DrawListCurrent;
        it = item(0, 0, (100 + 200 * unshaded) * UNIT);
        DrawListQueueUnshaded = unshaded;
        AddDrawItem(it.depthWord);
    }
    DrawListQueueUnshaded = 0;
    FlushDrawList();
    EXPECT_EQ(colours(), (std::vector<int>{0x25, 0x25 + 5, 0x25 + 5})) << "the deepest, unshaded, first";
    for (int i = 0; i < 256; ++i) ASSERT_EQ(DepthFadeRamp[i], 5) << i;
    std::memcpy(DepthFadeRamp, savedRamp, sizeof savedRamp);
    ColourPage = nullptr;
    ClearDrawList();
}

TEST_F(DrawEntries, ModesColourPolygonsAndOnlyHeldModesOutliveTheObject) {
    DrawItem it = item();
    DrawEntryPlain(it);
    SetFlatColourMode(0x37);
    DrawEntryPlain(it);  // the object's end puts the default mode back
    DrawEntryPlain(it);
    SetRemapColourMode(0x9A);
    DrawEntryPlain(it);
    HoldRemapColourMode(9);
    DrawEntryPlain(it);
    DrawEntryPlain(it);  // still held after the first object's reset
    HoldFlatColourMode(0x61);
    DrawEntryPlain(it);
    ReleaseDrawMode();
    DrawEntryPlain(it);
    // Each colour comes from the mode's high nibble and the object's low nibble: remap 0x9A on
    // 0x25 gives 0x95, and held remap 9 gives 0x05. Flat modes replace the colour outright. Unheld
    // modes last one object, and the release returns to 0x25.
    EXPECT_EQ(colours(), (std::vector<int>{0x25, 0x37, 0x25, 0x95, 0x05, 0x05, 0x61, 0x25}));
    EXPECT_EQ(ShapeRestartRoutine, RestartDefaultDrawMode);
}

TEST_F(DrawEntries, ModesKeepDotsInTheModeColour) {
    // Colour operands of lines and dots go to the scratch byte in a mode.
    DrawItem it = item();
    SetFlatColourMode(0x37);
    DrawEntryPlain(it);
    ASSERT_EQ(dots().size(), 2u);
    EXPECT_EQ(dots()[0].colour, 0x37);
    dots().clear();
    // After the object's end resets the mode, the dots take their own operand colour, 3.
    DrawEntryPlain(it);
    ASSERT_EQ(dots().size(), 2u);
    EXPECT_EQ(dots()[0].colour, 3);
}

TEST_F(DrawEntries, ScaleCodesMoveTheViewPositionAndKeepTheCentre) {
    struct Case {
        std::int8_t scale;
        std::int32_t x, z;              // item position in whole units
        std::int32_t originX, originZ;  // where the interpreter drew from
        int offset;                     // screen spread of records 0-1, x 1000 / unscaled
    } cases[] = {
        {1, 20, 100, 20, 100, 1000}, {2, 20, 100, 10, 50, 2000}, {0, 20, 100, 20, 100, 1000},
        {-1, 20, 100, 20, 100, 1000}, {-2, 20, 100, 40, 200, 500}, {3, 24, 120, 8, 40, 2500},
    };
    int reference = 0, centre = 0;
    for (const Case& c : cases) {
        dots().clear();
        DrawItem it = item(c.x * UNIT, 0, c.z * UNIT);
        it.scale = c.scale;
        DrawEntryScaled(it);
        ASSERT_EQ(dots().size(), 2u) << int(c.scale);
        EXPECT_EQ(ShapeState.baseOrigin[0], c.originX * UNIT) << int(c.scale);
        EXPECT_EQ(ShapeState.baseOrigin[2], c.originZ * UNIT) << int(c.scale);
        EXPECT_EQ(it.x, c.x * UNIT) << "the record keeps its position";
        const int spread = dots()[1].x - dots()[0].x;
        if (c.scale == 1) {
            reference = spread;
            centre = dots()[0].x;
        }
        EXPECT_EQ(dots()[0].x, centre) << "the same projected centre, scale " << int(c.scale);
        // The tolerance is 5% of the expected spread, plus 1000, which is one pixel in these
        // thousandths.
        EXPECT_NEAR(spread * 1000, reference * c.offset, reference * c.offset / 20 + 1000) << int(c.scale);
    }
    // x times 4 leaves 32 bits: nothing is drawn.
    dots().clear();
    // Scale -4 multiplies x by 4, and INT_MAX / 4 + 1 times 4 exceeds 32 bits, so the item is
    // dropped.
    DrawItem far = item(INT_MAX / 4 + 1, 0, 100 * UNIT);
    far.scale = -4;
    DrawEntryScaled(far);
    EXPECT_TRUE(dots().empty());
}

TEST_F(DrawEntries, RotationByZeroAnglesIsTheUnrotatedDraw) {
    DrawItem it = item(3 * UNIT, -2 * UNIT, 150 * UNIT);
    DrawEntryPlain(it);
    const std::vector<PlottedDot> plain = dots();
    std::vector<std::int32_t> first;
    for (int i = 0; i < 3; ++i) {
        const ShapeVertex& v = ShapeVertices[i];
        first.insert(first.end(), {v.x, v.y, v.z, v.localX, v.localY, v.localZ});
    }
    dots().clear();
    DrawEntryRotated(it);
    EXPECT_EQ(dots(), plain);
    for (int i = 0; i < 3; ++i) {
        const ShapeVertex& v = ShapeVertices[i];
        const std::vector<std::int32_t> now = {v.x, v.y, v.z, v.localX, v.localY, v.localZ};
        EXPECT_TRUE(std::equal(now.begin(), now.end(), first.begin() + 6 * i)) << "record " << i;
    }
    dots().clear();
    // 0x4000 is a quarter turn: the origin dot stays, record 1 moves, and its localX becomes 0.
    it.heading = 0x4000;
    DrawEntryRotated(it);
    ASSERT_EQ(dots().size(), 2u);
    EXPECT_EQ(dots()[0], plain[0]) << "the origin does not turn";
    EXPECT_NE(dots()[1], plain[1]) << "record 1 turns a quarter";
    EXPECT_EQ(ShapeVertices[1].localX, 0);
}

TEST_F(DrawEntries, HighlightedKinds) {
    DrawItem it = item();
    drawKind(it, 8);
    EXPECT_EQ(it.kind, 0) << "kind 8 clears its kind byte";
    it.colour = 0x70;
    drawKind(it, 12);
    EXPECT_EQ(ShapeRestartRoutine, RestartDefaultDrawMode) << "kind 12 releases its held mode";
    it.firstVariable = 0;
    drawKind(it, 16);
    EXPECT_EQ(it.firstVariable, 0x80);
    drawKind(it, 16);
    EXPECT_EQ(it.firstVariable, 0x00);
    drawKind(it, 20);
    drawKind(it, 20);
    // Kind 8 draws 0x05. Kind 12 with colour 0x70 draws 0x75. Kind 16 toggles bit 7 of
    // firstVariable and draws 0x05 when it is set and 0x25 when it is clear. Kind 20 draws 0x05 on
    // its first call and 0x25 on its second.
    EXPECT_EQ(colours(), (std::vector<int>{0x05, 0x75, 0x05, 0x25, 0x05, 0x25}));
}

TEST_F(DrawEntries, ShadowsDrawFlattenedInTheShadowColourWithTheShadowTexture) {
    ssSetShadowStyle(7, 0x40);
    DrawItem it = item(0, 30 * UNIT, 100 * UNIT);
    it.pitch = 0x1000;
    drawKind(it, 48);
    ASSERT_EQ(polygons().size(), 1u);
    // The shadow colour 0x40 takes the object's low nibble 5. The shadow's texture slot 7 is
    // active only during the draw, and it is back to -1 afterwards.
    EXPECT_EQ(polygons()[0].colour, 0x45);
    EXPECT_EQ(polygons()[0].textureSlot, 7);
    EXPECT_EQ(CurrentTextureSlot, -1);
    // The ground projection leaves no height: record 2 (10 units down in the
    // shape) lies on the ground plane through the origin.
    EXPECT_LT(std::abs(ShapeVertices[2].localY), 64);
    EXPECT_GT(std::abs(ShapeVertices[2].localZ), 3 * UNIT);
    polygons().clear();
    DrawEntryPlain(it);
    EXPECT_EQ(colours(), std::vector<int>{0x25}) << "the next object draws in its own colours";
}

TEST_F(DrawEntries, Kind64RaisesTheObjectStartRequestAroundItsDraw) {
    hookCalls = 0;
    SetObjectStartHook(countingHook);
    DrawItem it = item();
    drawKind(it, 64);
    EXPECT_EQ(hookCalls, 1);
    EXPECT_EQ(hookSawRequest, 1);
    // Kind 64 raises the request to 1 for the hook's call and lowers it to 0 once it returns.
    EXPECT_EQ(ObjectStartHookRequest, 0);
    drawKind(it, 44);
    EXPECT_EQ(hookCalls, 1) << "other kinds leave the request down";
    SetObjectStartHook(nullptr);
}

TEST_F(DrawEntries, DefaultModeClearsTheShadeFlagAndStartsFromTheDefaultColour) {
    const std::uint8_t savedDefault = ShapeDefaultColour;
    ShapeDefaultColour = 0x3C;
    SetRemapColourMode(0x90);
    ShapeState.shadeMode = 8;
    ShapeState.vertexBase = ShapeVertices + 2000;
    // The remap mode and the shade mode 8 set just above must both be undone by this reset.
    SetDefaultDrawMode();
    EXPECT_EQ(ShapeState.shadeMode, 0);
    EXPECT_EQ(ShapeState.vertexBase, ShapeVertices);
    EXPECT_EQ(ShapeState.polygonColour, 0x3C);
    EXPECT_EQ(ShapeState.polygonTarget, &ShapeState.polygonColour);
    EXPECT_EQ(ShapeState.lineTarget, &ShapeState.lineColour);
    const ShapePolygonFn standard[SHAPE_POSITIONS] = {EmitFlatPolygon, EmitShadedPolygon, EmitTexturedPolygon,
                                                      EmitTranslucentPolygon, EmitTransparentPolygon};
    for (int i = 0; i < SHAPE_POSITIONS; ++i) EXPECT_EQ(ShapeState.positions[i], standard[i]) << "position " << i;
    // The object's own colour operand still wins over the default colour.
    DrawItem it = item();
    DrawEntryPlain(it);
    EXPECT_EQ(colours(), std::vector<int>{0x25});
    // The default colour returns at the object's end, even though the object drew in its own 0x25.
    EXPECT_EQ(ShapeState.polygonColour, 0x3C) << "the reset at the object's end";
    ShapeDefaultColour = savedDefault;
    // The saved default is put back and applied, so later tests start from it.
    SetDefaultDrawMode();
}

TEST_F(DrawEntries, RestoreViewPutsTheSavedEyeBackAndRebuildsTheMatrixOfTheCurrentAngles) {
    const EyePoint saved{0x12340000, -0x50000, 0x7FFF0000, 0x1234, -5, 0x7FFF};
    EyePosition = saved;
    SetViewAngles(0x1000, 0x2000, 0x0300);
    SaveView();
    EyePosition = EyePoint{1, 2, 3, 4, 5, 6};
    SetViewAngles(0xC000, 0x0100, 0);
    std::int32_t expected[9];
    std::memcpy(expected, ShapeViewMatrix, sizeof expected);
    std::memset(ShapeViewMatrix, 0, sizeof ShapeViewMatrix);
    // RestoreView puts back the saved eye but rebuilds the matrix from the angles in force now
    // (0xC000, 0x0100, 0). So it must equal the matrix those angles built, not the one from the
    // saved angles.
    RestoreView();
    EXPECT_EQ(EyePosition.x, saved.x);
    EXPECT_EQ(EyePosition.y, saved.y);
    EXPECT_EQ(EyePosition.z, saved.z);
    EXPECT_EQ(EyePosition.wholeY, saved.wholeY);
    EXPECT_EQ(ViewAngles[0], 0xC000) << "the angles last set stay";
    EXPECT_EQ(ViewAngles[1], 0x0100);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(ShapeViewMatrix[i], expected[i]) << "entry " << i;
    // A second restore without a new save gives the same eye again.
    EyePosition = EyePoint{};
    RestoreView();
    EXPECT_EQ(EyePosition.z, saved.z);
    EyePosition = EyePoint{};
}

TEST_F(DrawEntries, AnItemWithoutVariablesReadsZeros) {
    DrawItem it = item();
    it.variables = 0;
    DrawEntryPlain(it);
    // With no variables, the interpreter reads from the shared zero block.
    EXPECT_EQ(ShapeState.info, ShapeZeroVariables);
}

TEST_F(DrawEntries, KindTableHoldsAnEntryForEveryShapeKind) {
    for (int kind = 0; kind < DRAW_KIND_COUNT; ++kind) {
        // The callback kind and entry 21 are skipped here; every other entry must be set.
        if (kind == DRAW_KIND_CALLBACK || kind == 21) continue;
        EXPECT_NE(DrawListKindRoutines[kind], nullptr) << "kind code " << 4 * kind;
    }
}

}  // namespace

namespace {

TEST(ViewTransform, WorldPositionsWrapModulo2To32) {
    ShapeRendererInit();
    const std::int32_t identity[9] = {1 << 24, 0, 0, 0, 1 << 24, 0, 0, 0, 1 << 24};
    std::memcpy(ShapeViewMatrix, identity, sizeof identity);
    // The eye 32767 units east; the point one step of 2 units further, past
    // the wrap of the 16.16 position.
    EyePosition = {};
    EyePosition.x = 0x7FFF0000;
    std::int32_t out[3];
    // 0x80010000 - 0x7FFF0000 wraps to 0x00020000, which is 2 units in 16.16 and comes out as 2 <<
    // 15 in 17.15. z = 5 << 16 gives 5 << 15 the same way.
    TransformOrigin(out, static_cast<std::int32_t>(0x80010000u), 0, 5 << 16);
    EXPECT_EQ(out[0], 2 << 15);
    EXPECT_EQ(out[2], 5 << 15);
    // Part points in whole units wrap the same way.
    EXPECT_EQ(SphereInViewInt(out, -32767, 0, 100, 1), -1);
    EXPECT_EQ(out[0], 2 << 15);
    EyePosition = {};
}

}  // namespace
