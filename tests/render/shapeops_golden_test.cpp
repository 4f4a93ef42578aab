// Pictures of shapes drawn opcode by opcode through the software set into a
// 320x200 target, compared pixel for pixel with references: the vertex and
// polygon forms; lines, dots, circles and ellipses; and the scoped opcodes
// (rotations, viewer-facing parts, depth shading, outlines, the fixed
// colour, units and zoom).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/fixmath.h"
#include "core/memory.h"
#include "render/drawlist.h"
#include "render/logbase.h"
#include "render/spans.h"
#include "render/swdraw.h"
#include "render/viewclip.h"
#include "render/viewmatrix.h"
#include "tests/render/day_palette.h"
#include "tests/render/shape_code.h"
#include "tests/render/shape_fixture.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/golden.h"

namespace {

constexpr int WIDTH = 320, HEIGHT = 200;
constexpr std::int32_t UNIT = 1 << 15;


class ShapeSampler : public ShapeEngine {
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
        const std::int32_t identity[9] = {1 << 24, 0, 0, 0, 1 << 24, 0, 0, 0, 1 << 24};
        std::memcpy(ShapeViewMatrix, identity, sizeof identity);
        SetDefaultDrawMode();
        ShapeState.shadeMode = 0;
        std::fill(pixels_.begin(), pixels_.end(), static_cast<std::uint8_t>(5 * 16 + 12));
        // The dithered polygons read the dither seeds: those the generator
        // gives from its starting state, whatever ran before.
        savedSeeds_.assign(std::begin(DitherSeeds), std::end(DitherSeeds));
        const std::uint32_t savedRandom = RandomState;
        SetRandomSeed(DefaultRandomSeed);
        BuildDitherSeeds();
        RandomState = savedRandom;
    }
    void TearDown() override {
        std::copy(savedSeeds_.begin(), savedSeeds_.end(), std::begin(DitherSeeds));
        SetDefaultDrawMode();
        PopLogbase();
        CurrentFrameTable = savedFrames_;
        ResetViewClip();
        ShapeEngine::TearDown();
    }
    void draw(const Code& code, std::int32_t z = 100 * UNIT) {
        ShapeFile file = code.file();
        std::vector<std::uint8_t>& bytes = file.bytes();
        EmmHandle handle = emmAlloc(bytes.size());
        auto* image = static_cast<std::uint8_t*>(emmGetAdr(handle));
        std::memcpy(image, bytes.data(), bytes.size());
        PrepareShapeCode(image, bytes.size(), "sampler");
        DrawItem item{};
        item.shape = handle;
        item.z = z;
        item.variables = reinterpret_cast<std::intptr_t>(info_);
        item.depthWord = static_cast<std::int16_t>(z >> 15);
        DrawPlainItem(item);
    }
    ::testing::AssertionResult matches(const char* name) {
        const std::vector<std::uint32_t> palette = dayPalette();
        std::vector<std::uint32_t> rgb(pixels_.size());
        for (std::size_t i = 0; i < pixels_.size(); ++i) rgb[i] = palette[pixels_[i]];
        return matchesGolden(std::string("tests/render/golden/") + name + ".png", rgb.data(), WIDTH, HEIGHT);
    }
    static Code& vertex(Code& code, int v, int x, int y, int z = 0) { return code.w({98, v, x, y, z, 117, v}); }

    std::vector<std::uint8_t> pixels_ = std::vector<std::uint8_t>(WIDTH * HEIGHT, 0);
    DrawTable software_{};
    FrameTable frames_{};
    FrameTable* savedFrames_ = nullptr;
    std::uint8_t info_[24] = {};
    std::vector<std::uint16_t> savedSeeds_;
};

TEST_F(ShapeSampler, VerticesAndPolygons) {
    Code c;
    // A triangle from one absolute and two relative vertices, finished as a run.
    c.w({98, 0, -55, -32, 0, 100, 14, 106, -7, 12, 0, 2, 97, 3, 0, 2, 2 * 16 + 9, 0, 1, 2});
    // A quad and a pentagon placed by 44 and 127.
    c.w({44, 4, 3, -38, -32, 0, 0, -22, -32, 0, 0, -22, -18, 0, 0, -38, -18, 0, 0, 3, 8 * 16 + 10, 3, 4, 5, 6});
    c.w({127, 0, 5, 7, -12, -32, 0, 0, 0, -34, 0, 0, 10, -26, 0, 0, 6, -16, 0, 0, -10, -18, 0, 0});
    c.w({4, 10 * 16 + 12, 5, 7, 8, 9, 10, 11});
    // A strip by the one- and two-axis forms: 99-105 after a start at (16, -32).
    c.w({98, 12, 16, -32, 0, 101, 14, 100, 10, 103, 0, -14, 105, 14, 0, 104, 10, 0, 102, 0, 99, 0, -14, 0});
    c.w({97, 8, 12, 3, 11 * 16 + 13, 12, 15, 14, 13, 3, 3 * 16 + 11, 15, 19, 17, 16});
    // Shaded polygons: 49 and 50, 76 and 77, 78 and 128 (dithered).
    vertex(c, 20, -55, 0);
    vertex(c, 21, -35, 0);
    vertex(c, 22, -35, 16);
    vertex(c, 23, -55, 16);
    c.w({49, 4, 0x5100, 0x5E00, 0x5E00, 0x5100, 50, 4, 20, 21, 22, 23});
    vertex(c, 24, -25, 0);
    vertex(c, 25, -5, 0);
    vertex(c, 26, -25, 16);
    c.w({76, 0x2129, 0x2F00, 77, 24, 25, 26});
    vertex(c, 27, 5, 0);
    vertex(c, 28, 25, 0);
    vertex(c, 29, 25, 16);
    vertex(c, 30, 5, 16);
    c.w({78, 0x8182, 0x8E8F, 129, 27, 28, 29, 30});
    // Attributes: 26 with the xor style, 28 with darken, then 113 in the current colour.
    vertex(c, 31, 35, 0);
    vertex(c, 32, 55, 0);
    vertex(c, 33, 45, 16);
    c.w({26, 10, 6 * 16 + 8, 31, 32, 33});
    vertex(c, 34, -55, 22);
    vertex(c, 35, -30, 22);
    vertex(c, 36, -30, 36);
    vertex(c, 37, -55, 36);
    c.w({28, 12 * 16 + 10, 14, 4, 34, 35, 36, 37, 114, 34, 35, 36, 37});
    draw(c);
    EXPECT_TRUE(matches("shape_vertex_polygon_sampler"));
}

TEST_F(ShapeSampler, LinesDotsCirclesAndEllipses) {
    Code c;
    vertex(c, 0, -80, -30);
    vertex(c, 1, -20, -34);
    vertex(c, 2, -50, 10);
    vertex(c, 3, 10, -20);
    c.w({1, 0 * 16 + 15, 0, 1, 1, 1 * 16 + 12, 1, 2, 57, 0x33, 2 * 16 + 14, 2, 3});
    // Dots: one-pixel and 2x2.
    for (int i = 0; i < 6; ++i) vertex(c, 4 + i, -50 + 6 * i, 30);
    c.w({51, 0, 4, 52, 0, 5, 51, 15, 6, 52, 15, 7, 51, 4 * 16 + 15, 8, 52, 4 * 16 + 15, 9});
    // Circles: plain, with the checker attribute, and two in one list.
    vertex(c, 10, 20, -22);
    vertex(c, 11, 40, -22);
    vertex(c, 12, 55, -22);
    c.w({92, 7 * 16 + 10, 10, 8, 93, 0, 9 * 16 + 11, 11, 6, 95, 2, 3 * 16 + 12, 12, 4, 13 * 16 + 9, 12, 2});
    // Ellipses: inscribed in a quad, a quarter segment, through four points.
    vertex(c, 13, 10, 0);
    vertex(c, 14, 24, 8);
    vertex(c, 15, 10, 16);
    vertex(c, 16, -4, 8);
    c.w({56, 8 * 16 + 12, 13, 14, 15, 16});
    vertex(c, 17, 30, 0);
    vertex(c, 18, 46, 0);
    vertex(c, 19, 46, 16);
    c.w({90, 10 * 16 + 11, 17, 18, 19});
    vertex(c, 20, 0, 14);
    vertex(c, 21, 10, 22);
    vertex(c, 22, 0, 30);
    vertex(c, 23, -10, 22);
    c.w({125, 11 * 16 + 12, 20, 21, 22, 23});
    draw(c);
    EXPECT_TRUE(matches("shape_line_dot_circle_sampler"));
}

TEST_F(ShapeSampler, ScopedOpcodes) {
    SetViewAngles(0, 0x0800, 0);
    info_[0] = 2 * 16 + 6;
    Code c;
    // A square drawn as a subroutine, used by every scope below at its origin.
    c.w({7}).to("main").at("square");
    c.w({98, 0, -6, -6, 0, 100, 12, 101, 12, 100, -12, 97, 4, 0, 3, 2 * 16 + 9, 0, 1, 2, 3, 0});
    c.at("main");
    vertex(c, 10, -50, -25);
    vertex(c, 11, -25, -25);
    vertex(c, 12, 0, -25);
    vertex(c, 13, 25, -25);
    // 45 at a vertex; 73 turned a sixteenth of a turn there.
    c.w({45, 10}).to("square");
    c.w({73, 0x1000, 0, 0, 0, 0, 0, 0, 0, 0, 11}).to("square");
    // 75 and 145 facing the viewer; 120 at a fixed orientation.
    c.w({45, 12}).to("facing").w({7}).to("after");
    c.at("facing").w({75, 3}).to("square").w({0});
    c.at("after").w({45, 13}).to("fixed").w({7}).to("after2");
    c.at("fixed").w({120, 0, 0, 0x2000, 0, 0, 0, 0, 0, 0}).to("square").w({0});
    c.at("after2");
    // 138 at twice the width, half the height (the zoom is about the
    // projection centre, so the part sits below it).
    vertex(c, 20, 0, 40);
    c.w({45, 20}).to("zoom").w({7}).to("after3");
    c.at("zoom").w({138, 1, -1}).to("square").w({0});
    c.at("after3");
    // Row two: 121 outlines, 86 fixed colour, 118 and 122 depth shading, 48 and 55 units.
    vertex(c, 15, -50, 10);
    vertex(c, 16, -25, 10);
    vertex(c, 17, 0, 10);
    vertex(c, 18, 25, 10);
    vertex(c, 19, 50, 10);
    c.w({45, 15}).to("outline").w({7}).to("after4");
    c.at("outline").w({121, 15}).to("square").w({0});
    c.at("after4").w({45, 16}).to("fixed2").w({7}).to("after5");
    c.at("fixed2").w({86, 0, 8}).to("square").w({88, 0});
    c.at("after5").w({45, 17}).to("depth").w({7}).to("after6");
    c.at("depth").w({118}).to("square").w({0});
    c.at("after6").w({45, 18}).to("vertexdepth").w({7}).to("after7");
    c.at("vertexdepth").w({122}).to("square").w({0});
    c.at("after7").w({45, 19}).to("units").w({7}).to("end");
    c.at("units").w({48, 2, 8}).to("square").w({0});
    c.at("end");
    draw(c);
    SetViewAngles(0, 0, 0);
    EXPECT_TRUE(matches("shape_scoped_sampler"));
}

TEST_F(ShapeSampler, DamagedShapesAreRefusedOrDrawnWithinBounds) {
    // A shape of many opcode families with bytes changed by a seeded
    // generator: each copy is refused by loading or drawn at three distances
    // (the sanitizers watch every read and write).
    Code c;
    vertex(c, 0, -20, -10);
    vertex(c, 1, 20, -10);
    vertex(c, 2, 20, 10);
    vertex(c, 3, -20, 10);
    c.w({2, 9, 0, 1, 2, 1, 4, 0, 2, 92, 7, 1, 5, 56, 8, 0, 1, 2, 3, 125, 8, 0, 1, 2, 3, 90, 6, 0, 1, 2});
    c.w({118}).to("sub").w({122}).to("sub").w({121, 5}).to("sub").w({138, 1, -1}).to("sub").w({45, 2}).to("sub");
    c.w({49, 4, 0x1000, 0x2000, 0x3000, 0x4000, 50, 4, 0, 1, 2, 3, 159, 10, 3, 0x0100, 0xFFFF, 5});
    c.w({71, 200, 3, 1, 2, 3, 4, 5, 6, 47, 3, 0, 1, 2, 83, 2, 10, 1, 2, 3, 4, 5, 6, 97, 2, 10, 0});
    c.at("sub").w({99, 1, 2, 3, 3, 4, 0, 1, 2, 3, 0});
    const std::vector<std::uint8_t> original = c.file().bytes();
    std::uint32_t seed = 12345;
    auto next = [&seed](std::uint32_t range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % range;
    };
    int drawn = 0;
    ThrowingFatalScope fatal;
    for (int copy = 0; copy < 2000; ++copy) {
        std::vector<std::uint8_t> bytes = original;
        for (int flips = 1 + static_cast<int>(next(4)); flips > 0; --flips)
            bytes[0x38 + next(static_cast<std::uint32_t>(bytes.size() - 0x38))] = static_cast<std::uint8_t>(next(256));
        EmmHandle handle = emmAlloc(bytes.size());
        auto* image = static_cast<std::uint8_t*>(emmGetAdr(handle));
        std::memcpy(image, bytes.data(), bytes.size());
        try {
            PrepareShapeCode(image, bytes.size(), "damaged");
        } catch (const FatalErrorRaised&) {
            emmFree(handle);
            continue;
        }
        for (std::int32_t z : {10 * UNIT, 100 * UNIT, 3000 * UNIT}) {
            DrawItem item{};
            item.shape = handle;
            item.z = z;
            item.variables = reinterpret_cast<std::intptr_t>(info_);
            item.depthWord = static_cast<std::int16_t>(z >> 15);
            try {
                DrawPlainItem(item);
            } catch (const FatalErrorRaised&) {
                // A texture slot without its file: the fatal of the slot reader.
            }
            SetDefaultDrawMode();
        }
        ++drawn;
        emmFree(handle);
    }
    EXPECT_GT(drawn, 250) << "most damaged copies still load";
    EXPECT_EQ(ProjectionScaleX, 256);
    EXPECT_EQ(ShapeState.callDepth, 0);
}

}  // namespace
