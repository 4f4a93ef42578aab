// The screen-space polygon entries through the polygon pipeline into the
// software set: pixels of flat polygons in either winding, the state a 2D
// draw starts from (texture slot, colour row, shade mode, vertex base put
// back), the interpreter lists each entry fills (shifted coordinates with
// the first pair repeated, shades x 256, 32-bit picture coordinates), the
// picture entry's colour page and counts outside 3..15.
#include "render/screenpoly.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "hwacl/tables.h"
#include "render/coltab.h"
#include "render/drawlist.h"
#include "render/logbase.h"
#include "render/polypipe.h"
#include "render/shapeint.h"
#include "render/shaperend.h"
#include "render/swdraw.h"
#include "render/tmd.h"
#include "render/viewclip.h"

namespace {

// Drives the 2D polygon entries into a 160 x 100 software target in which every polygon slot of
// the draw table is replaced by recordPolygon. That function notes the interpreter state at the
// moment of drawing and then scans the polygon, so the pixels still appear. The fixture saves and
// restores the logbase, the interpreter state, the current draw table and the colour page. It
// installs an identity colour page so that a colour or shade index lands in the pixels as the same
// value. The tests check the pixels, the state each entry draws from, and the coordinate and shade
// lists the entries fill.
constexpr int W = 160, H = 100;

// The starting values (-1, nullptr, -2) differ from anything a draw stores, so a test can tell
// that a field was written.
struct Seen {
    int calls = 0;
    std::int32_t shadeMode = -1;
    const std::uint8_t* colourRow = nullptr;
    int slot = -2;
    std::int32_t nearFlag = -1;
};
Seen seen;

// Records what the entry set up, then rasterises through ScanPolygon so the pixel checks still
// work.
void recordPolygon(RasterPolygon& polygon) {
    ++seen.calls;
    seen.shadeMode = ShapeState.shadeMode;
    seen.colourRow = ShapeState.colourRow;
    seen.slot = tmdGetCurrent();
    seen.nearFlag = polygon.nearFlag;
    ScanPolygon(polygon);
}

class ScreenPolygonTest : public ::testing::Test {
protected:
    void SetUp() override {
        ShapeRendererInit();
        savedLogbase_ = Logbase;
        savedState_ = ShapeState;
        savedTable_ = CurrentDrawTable;
        savedPage_ = ColourPage;
        InstallSoftwareSet(table_, frame_, nullptr);
        // Every slot is replaced, so whichever polygon kind an entry picks still passes through
        // the recorder.
        for (DrawPolygonFn& slot : table_.polygon) slot = recordPolygon;
        CurrentDrawTable = &table_;
        pixels_.assign(static_cast<std::size_t>(W) * H, 0);
        Logbase.buffer = pixels_.data();
        // The row table must match the buffer's size before scanning can address rows.
        BuildRowTable(W, H);
        Logbase.width = W;
        Logbase.height = H;
        ResetViewClip();
        // The target's centre, so screen coordinates map to pixels one for one.
        SetProjectionCentre(80, 50);
        SetClipWindow(0, W - 1, 0, H - 1);
        ShapeState.vertexBase = ShapeVertices;
        // A shift of 7 is what the coordinate test expects first, for example 3 << 7 = 384.
        ShapeState.texCoordShift = 7;
        ShapeState.polygonAttribute = -1;
        // Set to 8, a value no entry uses, so the tests can see each entry reset it.
        ShapeState.shadeMode = 8;
        PoolingOn = false;
        // Identity page: entry i holds i. It is 0x10000 bytes, so ColourPage + 0x8000 still lies
        // inside it.
        for (int i = 0; i < 256; ++i) page_[i] = static_cast<std::uint8_t>(i);
        ColourPage = page_.data();
        seen = {};
    }
    void TearDown() override {
        Logbase = savedLogbase_;
        ShapeState = savedState_;
        CurrentDrawTable = savedTable_;
        ColourPage = savedPage_;
        // Undoes tmdSetCurrent(7) from the state test, so the texture slot does not carry over.
        tmdSetCurrent(-1);
        ResetViewClip();
    }
    int count(std::uint8_t colour) const {
        return static_cast<int>(std::count(pixels_.begin(), pixels_.end(), colour));
    }
    std::uint8_t pixel(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * W + x]; }

    std::vector<std::uint8_t> pixels_;
    std::vector<std::uint8_t> page_ = std::vector<std::uint8_t>(0x10000, 0);
    DrawTable table_{};
    FrameTable frame_{};
    LogbaseState savedLogbase_{};
    ShapeInterpreterState savedState_{};
    DrawTable* savedTable_ = nullptr;
    std::uint8_t* savedPage_ = nullptr;
};

TEST_F(ScreenPolygonTest, AFlatQuadFillsItsPixelsInTheColourAndPutsTheVertexBaseBack) {
    const std::int16_t clockwise[4][2] = {{10, 10}, {30, 10}, {30, 20}, {10, 20}};
    // The colour argument is 0x147, but the pixels are expected to hold only the low byte 0x47.
    Draw2DPolygon(0x147, 4, clockwise);
    ASSERT_EQ(seen.calls, 1);
    // The edges are inclusive: columns 10 to 30 give 21, and rows 10 to 20 give 11, so 231 pixels.
    EXPECT_EQ(count(0x47), 21 * 11) << "columns 10..30, rows 10..20";
    EXPECT_EQ(pixel(10, 10), 0x47);
    EXPECT_EQ(pixel(30, 20), 0x47);
    EXPECT_EQ(ShapeState.vertexBase, ShapeVertices);
    // The vertices were built from record 2000 on and project to their pixels.
    for (int i = 0; i < 4; ++i) {
        // The entry writes its vertices from SCREEN_POLYGON_FIRST_RECORD onward, in the order they
        // were given.
        EXPECT_EQ(ShapeVertices[SCREEN_POLYGON_FIRST_RECORD + i].screenX >> 16, clockwise[i][0]);
        EXPECT_EQ(ShapeVertices[SCREEN_POLYGON_FIRST_RECORD + i].screenY >> 16, clockwise[i][1]);
    }
    EXPECT_EQ(seen.nearFlag, 0);
}

TEST_F(ScreenPolygonTest, AWoundAwayPolygonIsDropped) {
    const std::int16_t anticlockwise[4][2] = {{10, 10}, {10, 20}, {30, 20}, {30, 10}};
    // The same rectangle in reverse order is culled before the draw table is called.
    Draw2DPolygon(5, 4, anticlockwise);
    EXPECT_EQ(count(5), 0);
    EXPECT_EQ(seen.calls, 0);
}

TEST_F(ScreenPolygonTest, EveryEntryStartsFromTheTwoDimensionalState) {
    const std::int16_t tri[3][2] = {{40, 5}, {60, 40}, {20, 40}};
    const std::int16_t uv[3][2] = {{1, 2}, {3, 4}, {5, 6}};
    const std::uint8_t shades[3] = {10, 20, 30};
    // Although slot 7 is current, the textured entry draws with slot -1.
    tmdSetCurrent(7);
    Draw2DTexturedPolygon(3, uv, tri);
    EXPECT_EQ(seen.slot, -1);
    EXPECT_EQ(seen.shadeMode, 0);
    EXPECT_EQ(seen.colourRow, ColourPage);
    Draw2DShadedPolygon(3, shades, tri);
    // The shaded entry draws with mode 4 and sets the state back to 0 afterwards.
    EXPECT_EQ(seen.shadeMode, 4) << "dithered shading for the call";
    EXPECT_EQ(ShapeState.shadeMode, 0);
    Draw2DTexturedFlatPolygon(12, 3, 3, tri);
    // The first argument of the flat textured entry becomes the texture slot.
    EXPECT_EQ(seen.slot, 12);
    Draw2DTexturedPolygonDirect(3, tri, uv);
    // 0x8000 is 128 rows of 256 bytes.
    EXPECT_EQ(seen.colourRow, ColourPage + 0x8000) << "128 rows into the colour table";
    Draw2DTranslucentPolygon(3, uv, tri);
    Draw2DTexturedPolygonAlt(3, uv, tri);
    // All six entries reached the draw table.
    EXPECT_EQ(seen.calls, 6);
}

TEST_F(ScreenPolygonTest, CoordinatesAreShiftedAndTheFirstPairRepeated) {
    const std::int16_t tri[3][2] = {{40, 5}, {60, 40}, {20, 40}};
    const std::int16_t uv[3][2] = {{1, 2}, {3, -4}, {255, 6}};
    struct Case {
        std::int32_t shift;
        std::int16_t u1, v1, u2;
    };
    // With shift 7, -4 becomes -512 and 255 becomes 32640, which still fits 16 bits. With shift 0,
    // the values pass through unchanged.
    for (const Case c : {Case{7, 384, -512, static_cast<std::int16_t>(255 << 7)}, Case{0, 3, -4, 255}}) {
        ShapeState.texCoordShift = c.shift;
        Draw2DTexturedPolygon(3, uv, tri);
        EXPECT_EQ(ShapeTexCoords[1][0], c.u1);
        EXPECT_EQ(ShapeTexCoords[1][1], c.v1);
        EXPECT_EQ(ShapeTexCoords[2][0], c.u2);
        // Entry 3 repeats entry 0, closing the triangle's list.
        EXPECT_EQ(ShapeTexCoords[3][0], ShapeTexCoords[0][0]);
        EXPECT_EQ(ShapeTexCoords[3][1], ShapeTexCoords[0][1]);
    }
    ShapeState.texCoordShift = 7;
    // The direct entry fills 32-bit picture coordinates, shifted by the same 7: 255 << 7, -4 *
    // 128, and entry 3 repeating 1 << 7.
    Draw2DTexturedPolygonDirect(3, tri, uv);
    EXPECT_EQ(PolygonPictureCoords[2][0], 255 << 7);
    EXPECT_EQ(PolygonPictureCoords[1][1], -4 * 128);
    EXPECT_EQ(PolygonPictureCoords[3][0], 1 << 7);
}

TEST_F(ScreenPolygonTest, ShadesBecomeShadeTimes256AndFillThroughTheColourRow) {
    const std::int16_t quad[4][2] = {{10, 10}, {50, 10}, {50, 20}, {10, 20}};
    const std::uint8_t shades[4] = {40, 40, 40, 40};
    Draw2DShadedPolygon(4, shades, quad);
    // Each shade of 40 becomes 40 * 256 = 10240.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ShapeShades[i], 40 * 256);
    // Through the identity page, a pixel inside the quad holds the shade itself.
    EXPECT_EQ(pixel(30, 15), 40);
}

TEST_F(ScreenPolygonTest, CountsOutsideThreeToFifteenDrawNothing) {
    std::int16_t many[16][2];
    for (int i = 0; i < 16; ++i) {
        // A 16-point outline, so only the count passed below decides whether anything is drawn.
        many[i][0] = static_cast<std::int16_t>(80 + (i < 8 ? i * 5 : (15 - i) * 5));
        many[i][1] = static_cast<std::int16_t>(i < 8 ? 10 + i : 60 - i);
    }
    // Counts of 2, 16 and -1 are all refused before the draw table is reached.
    Draw2DPolygon(5, 2, many);
    Draw2DPolygon(5, 16, many);
    Draw2DPolygon(5, -1, many);
    EXPECT_EQ(seen.calls, 0);
    EXPECT_EQ(count(5), 0);
}

TEST_F(ScreenPolygonTest, PointPolygonsDrawInThePolygonColourAlreadySet) {
    const std::int16_t tri[3][2] = {{40, 5}, {60, 40}, {20, 40}};
    ShapeState.polygonColour = 0x66;
    // No colour is passed in, so the entry draws in the 0x66 set beforehand, and (40, 30) lies
    // inside the triangle.
    Draw2DPointPolygon(tri, 3);
    EXPECT_GT(count(0x66), 0);
    EXPECT_EQ(pixel(40, 30), 0x66);
}

}  // namespace
