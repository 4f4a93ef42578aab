// The shape interpreter's core on a recording drawing table: call levels,
// level selection, vertices, dots, dot levels, flat shapes, abandoned
// objects and the opcodes that are stepped over.
#include "render/shapeint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "core/fixmath.h"
#include "core/memory.h"
#include "render/drawlist.h"
#include "render/shaperend.h"
#include "render/viewclip.h"
#include "render/viewmatrix.h"
#include "tests/render/shape_fixture.h"
#include "tests/support/fatal_throw.h"

namespace {

class Interpreter : public ShapeEngine {
protected:
    // The prepared shape of the file, in a memory block: its shape number.
    static std::uint16_t install(ShapeFile file) {
        std::vector<std::uint8_t>& bytes = file.bytes();
        EmmHandle handle = emmAlloc(bytes.size());
        auto* image = static_cast<std::uint8_t*>(emmGetAdr(handle));
        std::memcpy(image, bytes.data(), bytes.size());
        PrepareShapeCode(image, bytes.size(), "test");
        return handle;
    }
    // Draws the shape at camera-space (x, y, z) through the plain entry.
    static void draw(std::uint16_t shape, std::int32_t x, std::int32_t y, std::int32_t z) {
        DrawItem item{};
        item.shape = shape;
        item.x = x;
        item.y = y;
        item.z = z;
        item.depthWord = static_cast<std::int16_t>(std::min(z >> 15, 32767));
        DrawPlainItem(item);
    }
    // A code level that places vertex 0 at shape (x, y, z), finishes it and dots it.
    static std::vector<int> dotAt(int colour, int x, int y, int z, int op = 51) {
        return {98, 0, x, y, z, 117, 0, op, colour, 0};
    }
};

constexpr std::int32_t UNIT = 1 << 15;  // one world unit in 17.15

TEST_F(Interpreter, ACodeLevelStartingWithZeroDrawsNothing) {
    std::vector<int> code = {0, 0};
    for (int w : dotAt(5, 0, 0, 0)) code.push_back(w);
    code.push_back(0xFFFF);
    ShapeFile file;
    std::size_t at = 0x38;
    for (int w : code) file.add({w});
    file.level(1, 0x7FFF, 0, at);
    draw(install(file), 0, 0, 100 * UNIT);
    EXPECT_TRUE(dots().empty());
}

TEST_F(Interpreter, VerticesAreRotatedFinishedAndProjected) {
    ShapeFile file = ShapeFile::oneBlock({0, 98, 3, 10, -5, 0, 117, 3, 51, 7, 3, 52, 8, 3, 0xFFFF});
    // The identity matrix: a shape unit is one world unit, 2^15 in camera space.
    draw(install(file), 0, 0, 100 * UNIT);
    const ShapeVertex& v = ShapeVertices[3];
    EXPECT_EQ(v.localX, 10 * UNIT);
    EXPECT_EQ(v.localY, -5 * UNIT);
    EXPECT_EQ(v.z, 100 * UNIT);
    EXPECT_EQ(v.flags, SV_PROJECTED);
    EXPECT_EQ(ShapeState.cursor, 4);
    // screen = centre (159.5, 99.5) + 256 x 10 / 100 and 256 x -5 / 100.
    std::vector<PlottedDot> expected = {{33, 7, 185, 86}, {34, 8, 185, 86}};
    EXPECT_EQ(dots(), expected);
}

TEST_F(Interpreter, CallLevelsReturnToTheirCaller) {
    // Level 2's block ends with the end word; level 1 calls it, then dots itself.
    ShapeFile file;
    std::size_t far = file.add({0, 51, 2, 0, 0xFFFF});
    std::size_t near = file.add({0, 98, 0, 0, 0, 0, 117, 0, 8, 0, 52, 3, 0, 0xFFFF});
    file.word(near + 18, static_cast<std::uint16_t>(static_cast<int>(far + 2) - static_cast<int>(near + 18)));
    file.level(1, 200, 0, near).level(2, 0x7FFF, 0, far);
    draw(install(file), 0, 0, 100 * UNIT);
    std::vector<PlottedDot> expected = {{33, 2, 159, 99}, {34, 3, 159, 99}};
    EXPECT_EQ(dots(), expected);
    EXPECT_EQ(ShapeState.callDepth, 0);
}

TEST_F(Interpreter, LevelSelectionByDistance) {
    ShapeFile file;
    std::size_t a = file.add({0, 51, 1, 0, 0xFFFF});
    std::size_t b = file.add({0, 51, 2, 0, 0xFFFF});
    file.nearLimit(-10).level(1, 50, 0, a).level(2, 0x7FFF, 0, b);
    std::uint16_t shape = install(file);
    struct Case {
        std::int16_t distance;
        int colour;  // 0: nothing drawn
    } cases[] = {{-11, 0}, {-10, 1}, {-1, 1}, {50, 1}, {51, 2}, {32767, 2}};
    for (const Case& c : cases) {
        dots().clear();
        // Vertex 0 (finished at the origin in front of the eye) is what the dot shows.
        ShapeVertices[0] = {};
        ShapeVertices[0].z = 100 * UNIT;
        ShapeState.origin[2] = 100 * UNIT;
        SelectLevelOfDetail(static_cast<const std::uint8_t*>(emmGetAdr(shape)), c.distance);
        if (c.colour == 0) {
            EXPECT_TRUE(dots().empty()) << c.distance;
        } else {
            ASSERT_EQ(dots().size(), 1u) << c.distance;
            EXPECT_EQ(dots()[0].colour, c.colour) << c.distance;
        }
    }
}

TEST_F(Interpreter, DotLevelsAtTheWindowsRightEdge) {
    // The origin lands on x = 319 (the right edge): kind 2 needs x < right.
    ShapeFile file;
    std::size_t two = file.add({0x0021});
    std::size_t three = file.add({0x0022});
    file.level(1, 10, 2, two).level(2, 0x7FFF, 3, three);
    std::uint16_t shape = install(file);
    const std::int32_t depth = 256 * UNIT;
    const std::int32_t x = 160 * UNIT;  // 256 x 160 / 256 = 160 pixels right of 159
    draw(shape, x, 0, depth);           // distance 256: level 2, kind 3
    std::vector<PlottedDot> edge = {{33, 0x22, 319, 99}};
    EXPECT_EQ(dots(), edge);
    dots().clear();
    DrawItem item{};
    item.shape = shape;
    item.x = x;
    item.z = depth;
    item.depthWord = 5;  // level 1, kind 2
    DrawPlainItem(item);
    EXPECT_TRUE(dots().empty());
    item.x = x - 2 * UNIT;
    DrawPlainItem(item);
    std::vector<PlottedDot> inside = {{34, 0x21, 317, 99}};
    EXPECT_EQ(dots(), inside);
    dots().clear();
    item.z = 16 << 16;  // depth's upper word 16: nothing
    item.x = 0;
    DrawPlainItem(item);
    EXPECT_TRUE(dots().empty());
}

TEST_F(Interpreter, SinglePointsMustLieAUnitInsideEveryViewPlane) {
    // On the view axis the top and bottom planes are the closest: at a depth
    // of two units the point is only 0.72 unit inside them.
    ShapeVertex vertex{};
    vertex.z = 0x30000;
    EXPECT_TRUE(IsPointVisible(vertex, 0));
    EXPECT_EQ(vertex.screenX >> 16, 159);
    for (std::int32_t depth : {0x20000, 0x10000, 0xFFFF}) {
        ShapeVertex nearer{};
        nearer.z = depth;
        EXPECT_FALSE(IsPointVisible(nearer, 0)) << depth;
        EXPECT_EQ(nearer.flags, 0u);
    }
}

TEST_F(Interpreter, AnOverflowAbandonsTheWholeObject) {
    // Vertex 0 is dotted, then vertex 1's finishing addition overflows: the dot
    // after it is never drawn, and the next object draws normally.
    // The view matrix at twice the unit size: vertex 1's offset of 20000 shape
    // units is 1310720000, which overflows on top of the origin's depth 2^30.
    ShapeFile file = ShapeFile::oneBlock({0, 98, 0, 0, 0, 0, 117, 0, 51, 1, 0, 98, 1, 0, 0, 20000, 117, 1, 51, 2, 1, 0xFFFF});
    std::uint16_t shape = install(file);
    std::uint16_t next = install(ShapeFile::oneBlock({0, 98, 0, 0, 0, 0, 117, 0, 51, 3, 0, 0xFFFF}));
    for (int i : {0, 4, 8}) ShapeViewMatrix[i] = 1 << 25;
    CurrentGlobalShapes = nullptr;
    draw(shape, 0, 0, 1 << 30);
    for (int i : {0, 4, 8}) ShapeViewMatrix[i] = 1 << 24;
    ASSERT_EQ(dots().size(), 1u);
    EXPECT_EQ(dots()[0].colour, 1);
    EXPECT_EQ(CurrentGlobalShapes, DefaultGlobalShapes);
    EXPECT_EQ(ShapeState.polygonAttribute, -1);
    EXPECT_EQ(ShapeState.callDepth, 0);
    dots().clear();
    draw(next, 0, 0, 100 * UNIT);
    std::vector<PlottedDot> expected = {{33, 3, 159, 99}};
    EXPECT_EQ(dots(), expected);
}

TEST_F(Interpreter, AShapeThatCallsItselfIsAbandoned) {
    ShapeFile file = ShapeFile::oneBlock({0, 98, 0, 0, 0, 0, 117, 0, 51, 4, 0, 8, -8, 0xFFFF});
    // The gosub's target is the 51 before it: every level dots once, then calls again.
    std::uint16_t shape = install(file);
    draw(shape, 0, 0, 100 * UNIT);
    EXPECT_EQ(dots().size(), static_cast<std::size_t>(SHAPE_CALL_DEPTH_MAX));
    EXPECT_EQ(ShapeState.callDepth, 0);
}

TEST_F(Interpreter, AShapeThatLoopsForeverIsAbandonedAfter65536Instructions) {
    // Two set-up instructions, then a dot and a goto back to it: two
    // instructions a turn, so 65534 / 2 dots.
    ShapeFile file = ShapeFile::oneBlock({0, 98, 0, 0, 0, 0, 117, 0, 51, 4, 0, 7, -8, 0xFFFF});
    std::uint16_t shape = install(file);
    draw(shape, 0, 0, 100 * UNIT);
    EXPECT_EQ(dots().size(), 32767u);
    EXPECT_EQ(ShapeState.callDepth, 0);
}

TEST_F(Interpreter, OpcodesWithoutEffectAreSteppedOver) {
    // The opcodes that draw nothing, and the global-shape and callback
    // opcodes not built yet, are stepped over by their loaded length, so the
    // dot after them is drawn.
    ShapeFile file = ShapeFile::oneBlock({0, 98, 0, 0, 0, 0, 117, 0,
                                          6, 1, 0, 0, 0, 0, 0,
                                          30, 1, 2, 0, 0, 0, 0, 0,
                                          31, 1, 2, 3, 0, 0, 0, 0, 0,
                                          80, 1, 2, 3, 143, 144,
                                          169, 1, 170, 1, 171, 1, 172, 1, 173, 1, 2, 3, 4, 5, 6,
                                          81, 0, 4, 134, 0, 8,
                                          51, 6, 0, 0xFFFF});
    draw(install(file), 0, 0, 100 * UNIT);
    std::vector<PlottedDot> expected = {{33, 6, 159, 99}};
    EXPECT_EQ(dots(), expected);
}

TEST_F(Interpreter, FlatShapesFaceTheViewer) {
    // Loaded form (the preparation pass does not make it): n, n x (x, y, unused),
    // one skipped word, then instructions.
    std::vector<std::uint16_t> words(0x38 / 2, 0);
    words[1] = 0x7FFF;           // level 1: far limit
    words[0x12 / 2] = 0;         // kind 0
    words[0x22 / 2] = 0x38 - 0x22;
    for (int w : {2, 10, -4, 0, -3, 6, 0, 0, 51 * 4, 5, 48, 0xFFFC}) words.push_back(static_cast<std::uint16_t>(w));
    EmmHandle handle = emmAlloc(words.size() * 2);
    std::memcpy(emmGetAdr(handle), words.data(), words.size() * 2);
    DrawItem item{};
    item.shape = handle;
    item.kind = 6 * 4;
    item.x = 2 << 16;
    item.y = 1 << 16;
    item.z = 17 << 16;
    item.depthWord = 34;
    DrawFlatItem(item);
    // k = 32767 / 17 = 1927; x = ((-3 + 2) x 1927) >> 8 + 159 = -8 + 159.
    const ShapeVertex& second = ShapeVertices[1];
    EXPECT_EQ(second.x >> 16, -1);
    EXPECT_EQ(second.y >> 16, 7);
    EXPECT_EQ(second.z >> 16, 17);
    EXPECT_EQ(second.screenX >> 16, 151);
    EXPECT_EQ(second.screenY >> 16, ((7 * 1927) >> 8) + 99);
    std::vector<PlottedDot> expected = {{33, 5, 151, ((7 * 1927) >> 8) + 99}};
    EXPECT_EQ(dots(), expected);
}

TEST_F(Interpreter, TheDrawListEntersThroughKindZero) {
    std::uint16_t shape = install(ShapeFile::oneBlock({0, 98, 0, 0, 0, 0, 117, 0, 51, 3, 0, 0xFFFF}));
    ClearDrawList();
    DrawItem& item = *DrawListCurrent;
    item = DrawItem{};
    item.shape = shape;
    item.z = 100 * UNIT;
    item.depthWord = 100;
    AddDrawItem(100);
    FlushDrawList();
    std::vector<PlottedDot> expected = {{33, 3, 159, 99}};
    EXPECT_EQ(dots(), expected);
}

TEST(ShapeRenderer, TablesOfTheOneTimeSetUp) {
    ShapeRendererInit();
    EXPECT_EQ(ReciprocalTable[0], 0);
    EXPECT_EQ(ReciprocalTable[1], 0x1000000);
    EXPECT_EQ(ReciprocalTable[3], 0x1000000 / 3);
    EXPECT_EQ(ReciprocalTable[1280], 13107);
    EXPECT_EQ(CurrentTextureSlot, -1);
    {
        ThrowingFatalScope throwing;
        EXPECT_FATAL(DivideFaultMap(0x1234ABu), "Division Overflow at 0x1234AB");
    }
    ShapeRendererInit();  // a second call changes nothing and installs no second hook
    BuildViewMatrix(0, 0, 0);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(ShapeObjectMatrix[i], i % 4 == 0 ? SineTable32[2048] : 0) << i;
        EXPECT_EQ(ViewFixedMatrix.m[i], i % 4 == 0 ? 0x7FFF : 0) << i;
    }
    // The two rotations of one angle set: the view style (-sin a in row 2,
    // column 1) and the object style (+sin a there).
    std::int32_t view[9], object[9];
    ViewRotationMatrix(0x4000, 0, 0, view);
    BuildRotationMatrix(0x4000, 0, 0);
    std::memcpy(object, RotationScratch, sizeof object);
    EXPECT_EQ(view[7], -SineTable32[2048]);
    EXPECT_EQ(object[7], SineTable32[2048]);
}

TEST(ShapeRenderer, PointsProjectBetweenTheNearAndFarDepths) {
    ShapeRendererInit();
    EyePosition = {};
    ResetViewClip();
    struct Case {
        const char* what;
        bool whole;         // ProjectPointInt's whole units, else ProjectPoint's 16.16
        std::int32_t x, z;  // the camera halves 16.16 units into 17.15
        int result;
        std::int16_t sx;
    } cases[] = {
        {"depth >> 8 = 0x1000: the nearest projectable", false, 0, 32 << 16, 1, 159},
        {"nearer", false, 0, (32 << 16) - 512, 0, -1},
        {"20000 x 256 after the shift: the farthest", true, 0, 40000, 1, 159},
        {"farther", true, 0, 40001, 0, -1},
        {"screen x 16000", false, 2 * 15841 * 4096, 32 << 16, 1, 16000},
        {"screen x 16001", false, 2 * 15842 * 4096, 32 << 16, 0, -1},
    };
    for (const Case& c : cases) {
        std::int16_t out[2] = {7, 7};
        int result = c.whole ? ProjectPointInt(out, c.x, 0, c.z) : ProjectPoint(out, c.x, 0, c.z);
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(out[0], c.sx) << c.what;
        EXPECT_EQ(out[1], c.result ? 99 : -1) << c.what;
    }
    std::int16_t out[2];
    EXPECT_EQ(ProjectPointInt(out, 10, -5, 100), 1);
    EXPECT_EQ(out[0], 159 + 25);
    EXPECT_EQ(out[1], 99 - 13);
}

TEST(ShapeRenderer, ShadowAndAxisMatrices) {
    DefaultShadowPlane(123, -456);
    std::int32_t shadow[9];
    BuildShadowPlaneMatrix(shadow);
    // I - n n^T of the ground normal (0, 0x7FFF, 0): x and z stay, y is flattened.
    EXPECT_EQ((std::vector<std::int32_t>(shadow, shadow + 9)),
              (std::vector<std::int32_t>{0x7FFF, 0, 0, 0, 0x7FFF - 0x7FFE, 0, 0, 0, 0x7FFF}));
    ShiftMatrixLeft(shadow, 9);
    EXPECT_EQ(shadow[0], 0x7FFF << 9);
    EXPECT_EQ(shadow[4], 1 << 9);
    const std::int32_t m[9] = {1, 2, 3, 4, 5, 6, 7, 8, -9};
    std::int32_t t[9];
    TransposeMatrixShifted(m, t, 2);
    EXPECT_EQ((std::vector<std::int32_t>(t, t + 9)), (std::vector<std::int32_t>{4, 16, 28, 8, 20, 32, 12, 24, -36}));
    // Camera axes back to shape axes: by the transpose of M.
    const std::int32_t object[9] = {0, 1 << 24, 0, -(1 << 24), 0, 0, 0, 0, 1 << 24};
    std::memcpy(ShapeObjectMatrix, object, sizeof object);
    const std::int16_t v[3] = {3, 5, 7};
    std::int32_t out[3];
    RotateToShapeAxes(out, v);
    EXPECT_EQ(out[0], -5 << 15);
    EXPECT_EQ(out[1], 3 << 15);
    EXPECT_EQ(out[2], 7 << 15);
}

TEST(ShapeRenderer, OriginsIntoCameraSpace) {
    ShapeRendererInit();
    EyePosition.x = 100 << 16;
    EyePosition.y = 0;
    EyePosition.z = 50 << 16;
    std::int32_t out[3];
    TransformOriginInt(out, 103, -2, 60);
    EXPECT_EQ(out[0], 3 << 15);
    EXPECT_EQ(out[1], -2 << 15);
    EXPECT_EQ(out[2], 10 << 15);
    TransformOrigin(out, (103 << 16) + 0x8000, 0, 50 << 16);
    EXPECT_EQ(out[0], (3 << 15) + 0x4000);
    EyePosition = {};
}

}  // namespace
