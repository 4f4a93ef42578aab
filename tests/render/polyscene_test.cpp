// Pictures of the polygon pipeline drawing through the software set into a
// 320x200 target, compared pixel for pixel with references (every step is
// integer arithmetic or uncontracted single precision): flat, shaded and
// outlined polygons, polygons across the four window edges and the near
// plane, a back face, a degenerate triangle, and the icosahedron shape
// through the draw entry and the interpreter's flat opcodes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "render/drawlist.h"
#include "render/logbase.h"
#include "render/polypipe.h"
#include "render/swdraw.h"
#include "render/viewclip.h"
#include "tests/render/day_palette.h"
#include "tests/render/scene_frame.h"
#include "tests/render/shape_fixture.h"
#include "tests/support/golden.h"

namespace {

constexpr int WIDTH = 320, HEIGHT = 200;


class PolygonScene : public ShapeEngine {
protected:
    void SetUp() override {
        ShapeEngine::SetUp();
        InstallSoftwareSet(software_, frames_, nullptr);
        CurrentDrawTable = &software_;
        savedFrames_ = CurrentFrameTable;
        CurrentFrameTable = &frames_;
        PushLogbase();
        SetLogbase(pixels_.data(), WIDTH, HEIGHT);
        SetProjectionScale(256, 256);
        ResetViewClip();
        std::memset(ShapeVertices, 0, sizeof ShapeVertices);
        ShapeState.colourRow = nullptr;
        ShapeState.polygonAttribute = -1;
        ShapeState.shadeMode = 0;
    }
    void TearDown() override {
        PopLogbase();
        CurrentFrameTable = savedFrames_;
        ResetViewClip();
        ShapeEngine::TearDown();
    }
    ::testing::AssertionResult matches(const char* name) {
        const std::vector<std::uint32_t> palette = dayPalette();
        std::vector<std::uint32_t> rgb(pixels_.size());
        for (std::size_t i = 0; i < pixels_.size(); ++i) rgb[i] = palette[pixels_[i]];
        return matchesGolden(std::string("tests/render/golden/") + name + ".png", rgb.data(), WIDTH, HEIGHT);
    }
    static void screenVertex(int record, int x, int y) {
        ShapeVertex& v = ShapeVertices[record];
        v = ShapeVertex{};
        v.screenX = x << 16;
        v.screenY = y << 16;
        v.z = 0x100000;
        v.x = (x - 159) * (v.z / 256);
        v.y = (y - 99) * (v.z / 256);
        v.flags = SV_PROJECTED;
    }
    static void cameraVertex(int record, std::int32_t x, std::int32_t y, std::int32_t z) {
        ShapeVertex& v = ShapeVertices[record];
        v = ShapeVertex{};
        v.x = x;
        v.y = y;
        v.z = z;
    }
    static void flat(int colour, std::initializer_list<int> records) {
        ShapeState.polygonColour = static_cast<std::uint8_t>(colour);
        std::vector<std::uint16_t> refs;
        for (int r : records) refs.push_back(static_cast<std::uint16_t>(r * sizeof(ShapeVertex)));
        EmitFlatPolygon(static_cast<std::int32_t>(refs.size()), refs.data());
    }

    std::vector<std::uint8_t> pixels_ = std::vector<std::uint8_t>(WIDTH * HEIGHT, 0);
    DrawTable software_{};
    FrameTable frames_{};
    FrameTable* savedFrames_ = nullptr;
};

TEST_F(PolygonScene, PipelineSampler) {
    std::fill(pixels_.begin(), pixels_.end(), static_cast<std::uint8_t>(5 * 16 + 12));  // sky
    // Flat triangles and a flat quad.
    screenVertex(0, 40, 10), screenVertex(1, 90, 60), screenVertex(2, 10, 60);
    flat(2 * 16 + 9, {0, 1, 2});
    screenVertex(3, 100, 20), screenVertex(4, 150, 30), screenVertex(5, 140, 70), screenVertex(6, 95, 55);
    flat(8 * 16 + 10, {3, 4, 5, 6});
    // A shaded quad: shades across the sky-blue ramp (24.8 inputs).
    screenVertex(7, 170, 15), screenVertex(8, 240, 15), screenVertex(9, 240, 75), screenVertex(10, 170, 75);
    const std::int32_t shades[4] = {(5 * 16 + 1) << 8, (5 * 16 + 14) << 8, (5 * 16 + 14) << 8, (5 * 16 + 1) << 8};
    std::memcpy(ShapeShades, shades, sizeof shades);
    const std::uint16_t quad[4] = {7 * 48, 8 * 48, 9 * 48, 10 * 48};
    EmitShadedPolygon(4, quad);
    // An outline (slot 0) in the current colour.
    screenVertex(11, 260, 15), screenVertex(12, 310, 45), screenVertex(13, 270, 75);
    ShapeState.polygonColour = 0 * 16 + 15;
    const std::uint16_t outline[3] = {11 * 48, 12 * 48, 13 * 48};
    EmitPlainPolygon(3, outline);
    // Across the left, right, top and bottom edges.
    screenVertex(14, -30, 90), screenVertex(15, 40, 120), screenVertex(16, -20, 150);
    flat(9 * 16 + 12, {14, 15, 16});
    screenVertex(17, 290, 90), screenVertex(18, 360, 130), screenVertex(19, 280, 150);
    flat(10 * 16 + 12, {17, 18, 19});
    screenVertex(20, 200, -40), screenVertex(21, 230, 20), screenVertex(22, 170, 20);
    flat(11 * 16 + 13, {20, 21, 22});
    screenVertex(23, 200, 170), screenVertex(24, 240, 240), screenVertex(25, 160, 230);
    flat(3 * 16 + 11, {23, 24, 25});
    // Across the near plane: camera-space, not projected, one vertex behind it.
    cameraVertex(26, -0x40000, 0x18000, 0x80000);
    cameraVertex(27, -0x10000, 0x20000, 0x80000);
    cameraVertex(28, -0x28000, 0x8000, -0x10000);
    flat(13 * 16 + 11, {26, 27, 28});
    // A back face (not drawn) and a degenerate triangle (drawn).
    screenVertex(29, 220, 100), screenVertex(30, 260, 160), screenVertex(31, 200, 160);
    flat(0, {29, 31, 30});
    screenVertex(32, 250, 100), screenVertex(33, 270, 130), screenVertex(34, 290, 160);
    flat(0 * 16 + 2, {32, 33, 34});
    EXPECT_TRUE(matches("pipeline_sampler"));
}

TEST_F(PolygonScene, IcosahedronThroughTheInterpreter) {
    std::fill(pixels_.begin(), pixels_.end(), static_cast<std::uint8_t>(0));
    std::ifstream in(std::string(Q71_BINARY_DIR) + "/3/icosa.3", std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty()) << "the build writes 3/icosa.3";
    EmmHandle handle = emmAlloc(bytes.size());
    auto* image = static_cast<std::uint8_t*>(emmGetAdr(handle));
    std::memcpy(image, bytes.data(), bytes.size());
    PrepareShapeCode(image, bytes.size(), "icosa");
    // Turned 35 degrees about y, then 25 about x (1.24).
    const std::int32_t turned[9] = {13743091, 0, 9623016, 4066862, 15205322, -5808081, -8721414, 7090358, 12455470};
    std::int32_t saved[9];
    std::memcpy(saved, ShapeViewMatrix, sizeof saved);
    std::memcpy(ShapeViewMatrix, turned, sizeof turned);
    const std::int32_t drawn = PolygonsDrawn;
    for (int i = 0; i < 3; ++i) {
        DrawItem item{};
        item.shape = handle;
        item.x = (i - 1) * 100 << 15;
        item.y = (i - 1) * 20 << 15;
        item.z = (150 + 60 * i) << 15;
        item.depthWord = static_cast<std::int16_t>(item.z >> 15);
        DrawPlainItem(item);
    }
    std::memcpy(ShapeViewMatrix, saved, sizeof saved);
    // A convex solid shows at most half its faces to the eye, at least a few.
    EXPECT_GE(PolygonsDrawn - drawn, 3 * 5);
    EXPECT_LE(PolygonsDrawn - drawn, 3 * 12);
    EXPECT_TRUE(matches("icosahedron"));
}

TEST_F(PolygonScene, BenchmarkFrame) {
    std::ifstream in(std::string(Q71_BINARY_DIR) + "/3/icosa.3", std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    SceneFrame frame;
    setUpSceneFrame(frame, bytes);
    drawSceneFrame(frame);
    // About 3,000 polygons: about ten faces of each icosahedron, the quads.
    EXPECT_GT(PolygonsDrawn, 2500);
    EXPECT_LT(PolygonsDrawn, 3700);
    const std::vector<std::uint32_t> palette = dayPalette();
    std::vector<std::uint32_t> rgb(frame.pixels.size());
    for (std::size_t i = 0; i < frame.pixels.size(); ++i) rgb[i] = palette[frame.pixels[i]];
    EXPECT_TRUE(matchesGolden("tests/render/golden/benchmark_frame.png", rgb.data(), SceneFrame::WIDTH,
                              SceneFrame::HEIGHT));
    // Back to the fixture's target and window.
    CurrentDrawTable = &software_;
    CurrentFrameTable = &frames_;
    SetLogbase(pixels_.data(), WIDTH, HEIGHT);
    SetProjectionCentre(159, 99);
}

}  // namespace
