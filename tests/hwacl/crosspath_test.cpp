// One scene drawn by both back ends at 640 x 400: through the software set
// into 8 bits (shown through the palette) and through the hardware set into
// the software 3D card's 565 back buffer. Flat, shaded, keyed and clamped
// textured polygons (smooth textures, one depth, nearer than the fog), lines,
// a rectangle and text. The two pictures agree within the 565 rounding and
// the difference of nearest and filtered sampling: at least 99 % of the
// pixels within 8 a channel, and every pixel within 24 but those within a
// pixel of an edge (where the two rasterisers may place an edge a pixel
// apart). A failure writes both pictures and their difference.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "hwacl/display.h"
#include "hwacl/glide.h"
#include "hwacl/glidedraw.h"
#include "hwacl/hwacl.h"
#include "hwacl/screenmode.h"
#include "hwacl/texmgr.h"
#include "platform/glidelib.h"
#include "render/logbase.h"
#include "render/palette.h"
#include "render/polypipe.h"
#include "render/shapeint.h"
#include "render/swdraw.h"
#include "render/tmd.h"
#include "render/viewclip.h"
#include "tests/support/golden.h"
#include "tests/support/swscreen.h"

namespace {

constexpr int WIDTH = 640, HEIGHT = 400;
constexpr int TEXTURE_ID = 470;

// Our palette: 0 black; 16-31 a gentle ramp (for shading) and 64-95 another
// (the textures), each step one unit of green, so that the 8-bit path's
// nearest entry and the card's interpolated colour stay within a step; a few
// solid colours. Red and blue are even, which 5 bits hold nearly exactly.
Palette scenePalette() {
    Palette p{};
    for (int i = 0; i < 16; ++i) {
        p.rgb[16 + i][0] = 8;
        p.rgb[16 + i][1] = static_cast<std::uint8_t>(20 + i);
        p.rgb[16 + i][2] = 40;
    }
    for (int i = 0; i < 32; ++i) {
        p.rgb[64 + i][0] = 40;
        p.rgb[64 + i][1] = static_cast<std::uint8_t>(20 + i);
        p.rgb[64 + i][2] = 12;
    }
    auto set = [&p](int i, int r, int g, int b) {
        p.rgb[i][0] = static_cast<std::uint8_t>(r), p.rgb[i][1] = static_cast<std::uint8_t>(g);
        p.rgb[i][2] = static_cast<std::uint8_t>(b);
    };
    set(200, 63, 63, 0);   // yellow
    set(201, 0, 40, 20);   // dark green
    set(202, 50, 20, 50);  // purple
    set(255, 63, 63, 63);  // white
    return p;
}

// 0x00RRGGBB of a palette entry, 6-bit components widened as the card's tables widen them.
std::uint32_t rgbOf(const Palette& p, int i) {
    auto widen = [](int c) { return static_cast<std::uint32_t>((c & 63) * 255 / 63); };
    return widen(p.rgb[i][0]) << 16 | widen(p.rgb[i][1]) << 8 | widen(p.rgb[i][2]);
}

// 565 widened by bit replication, as the presenter shows it.
std::uint32_t rgbOf565(std::uint16_t p) {
    const std::uint32_t r = p >> 11, g = (p >> 5) & 63, b = p & 31;
    return (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
}

class CrossPath : public ::testing::Test {
protected:
    void SetUp() override {
        savedShape = ShapeState;
        savedPalette = WorkingPalette;
        savedTarget = ScreenTarget;
        savedWindow = GameWindow;
        savedMode = CurrentScreenMode;
        savedTextureBase = ShapeTextureBase;
        savedTextureBytes = ShapeTextureBytes;
        savedTextureWindow = ShapeTextureWindow;
        savedTmd = tmdGetCurrent();
        savedClip = ClipWindow;
        savedCentre = ProjectionCentre;
        std::memcpy(savedShades, ShapeShades, sizeof savedShades);
        std::memcpy(savedCoords, ShapeTexCoords, sizeof savedCoords);
        palette = scenePalette();
        WorkingPalette = palette;
        // Smooth textures (256 x 192, as texture slots hold them): the clamped
        // one a diagonal ramp, the keyed one the same ramp with a transparent
        // (index 0) band.
        for (int y = 0; y < 256; ++y) {
            for (int x = 0; x < 256; ++x) {
                const auto ramp = static_cast<std::uint8_t>(64 + (x + y) / 16);
                clamped[y * 256 + x] = ramp;
                keyed[y * 256 + x] = (y >= 96 && y < 160) ? 0 : ramp;
            }
        }
    }
    void TearDown() override {
        glideResetForTests();
        glideDrawResetForTests();
        texmgrResetForTests();
        hwaclReset();
        plat::SetGlideLibraryOverride(nullptr);
        ShapeState = savedShape;
        WorkingPalette = savedPalette;
        ScreenTarget = savedTarget;
        GameWindow = savedWindow;
        CurrentScreenMode = savedMode;
        ShapeTextureBase = savedTextureBase;
        ShapeTextureBytes = savedTextureBytes;
        ShapeTextureWindow = savedTextureWindow;
        tmdSetCurrent(savedTmd);
        ClipWindow = savedClip;
        ProjectionCentre = savedCentre;
        std::memcpy(ShapeShades, savedShades, sizeof savedShades);
        std::memcpy(ShapeTexCoords, savedCoords, sizeof savedCoords);
        CurrentDrawTable = nullptr;
        CurrentFrameTable = nullptr;
    }

    // A projected vertex 32 units deep.
    static void screenVertex(int record, int x, int y) {
        ShapeVertex& v = ShapeVertices[record];
        v = ShapeVertex{};
        v.screenX = x << 16;
        v.screenY = y << 16;
        v.z = 0x100000;
        v.x = (x - WIDTH / 2) * (v.z / 256);
        v.y = (y - HEIGHT / 2) * (v.z / 256);
        v.flags = SV_PROJECTED;
    }
    static std::vector<std::uint16_t> refs(std::initializer_list<int> records) {
        std::vector<std::uint16_t> r;
        for (int i : records) r.push_back(static_cast<std::uint16_t>(i * sizeof(ShapeVertex)));
        return r;
    }
    void texturedQuad(const std::uint8_t* texture, int first, int x, int y, int size,
                      const std::uint16_t* (*entry)(std::int32_t, const std::uint16_t*)) {
        screenVertex(first, x, y), screenVertex(first + 1, x + size, y);
        screenVertex(first + 2, x + size, y + size), screenVertex(first + 3, x, y + size);
        // Texel coordinates x 128 (the interpreter's shifted form), the whole texture.
        const std::int16_t corners[4][2] = {{0, 0}, {255 * 128, 0}, {255 * 128, 191 * 128}, {0, 191 * 128}};
        std::memcpy(ShapeTexCoords, corners, sizeof corners);
        ShapeTextureBase = texture;
        ShapeTextureBytes = TMD_PAGE_BYTES;
        tmdSetCurrent(texture == clamped.data() ? TEXTURE_ID : TEXTURE_ID + 1);
        const std::vector<std::uint16_t> r = refs({first, first + 1, first + 2, first + 3});
        entry(4, r.data());
    }

    // The scene through the current DrawTable.
    void drawScene() {
        ShapeState.vertexBase = ShapeVertices;
        ShapeState.texCoordShift = 7;
        ShapeState.polygonAttribute = -1;
        ShapeState.shadeMode = 0;
        ShapeState.colourRow = nullptr;
        ShapeState.scaleCode = 1;
        ShapeState.unitMultiplier = ShapeState.unitDivisor = 1;
        ShapeState.primitiveDepth = 0x100000;
        ResetShapeTextureWindow();
        SetProjectionCentre(WIDTH / 2, HEIGHT / 2);
        SetClipWindow(0, WIDTH - 1, 0, HEIGHT - 1);
        CurrentDrawTable->clearScreen();
        // Flat triangle and quad.
        screenVertex(0, 60, 20), screenVertex(1, 180, 130), screenVertex(2, 20, 120);
        ShapeState.polygonColour = 202;
        EmitFlatPolygon(3, refs({0, 1, 2}).data());
        screenVertex(3, 200, 30), screenVertex(4, 300, 40), screenVertex(5, 290, 140), screenVertex(6, 210, 120);
        ShapeState.polygonColour = 201;
        EmitFlatPolygon(4, refs({3, 4, 5, 6}).data());
        // A shaded quad across the blue ramp (shades in 24.8).
        screenVertex(7, 330, 20), screenVertex(8, 620, 20), screenVertex(9, 620, 150), screenVertex(10, 330, 150);
        const std::int32_t shades[4] = {16 << 8, 31 << 8, 31 << 8, 16 << 8};
        std::memcpy(ShapeShades, shades, sizeof shades);
        EmitShadedPolygon(4, refs({7, 8, 9, 10}).data());
        // Clamped (filtered in hardware) and keyed (point sampled) textures, 160 pixels for 256 texels.
        texturedQuad(clamped.data(), 11, 30, 180, 160, EmitPerspectiveTexturedPolygon);
        texturedQuad(keyed.data(), 15, 230, 180, 160, EmitTransparentPolygon);
        // Lines, a rectangle and text.
        CurrentDrawTable->lineRecord(LineRecord{255, 420, 200, 620, 260});
        CurrentDrawTable->lineRecord(LineRecord{200, 420, 380, 600, 300});
        CurrentDrawTable->fillRect(200, 430, 300, 520, 340);
        CurrentDrawTable->printText9(255, 440, 350, "CROSS PATH");
        CurrentDrawTable->printText6(200, 440, 370, "SIX PIXEL TEXT");
    }

    std::vector<std::uint32_t> softwarePicture() {
        std::vector<std::uint8_t> pixels(WIDTH * HEIGHT, 0);
        {
            SoftwareScreen screen(pixels.data(), WIDTH, HEIGHT);
            drawScene();
        }
        std::vector<std::uint32_t> rgb(pixels.size());
        for (std::size_t i = 0; i < pixels.size(); ++i) rgb[i] = rgbOf(palette, pixels[i]);
        return rgb;
    }

    std::vector<std::uint32_t> hardwarePicture() {
        plat::SetGlideLibraryOverride(plat::SoftGlideLibrary());
        if (glideProbe() != 1) return {};
        glideInstall();
        GameWindow = 7;
        CurrentScreenMode = 0;
        ScreenTarget.width = WIDTH;
        ScreenTarget.height = HEIGHT;
        GlideEnable();
        texmgrInit(1);
        glideBeginScene();  // converts and downloads the palette
        CurrentDrawTable = &HardwareDrawTable;
        drawScene();
        glideUnlockBackBuffer();
        const plat::SoftGlideView card = plat::SoftGlideState();
        std::vector<std::uint32_t> rgb(static_cast<std::size_t>(WIDTH) * HEIGHT);
        for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = rgbOf565(card.back[i]);
        glideDisable();
        glideExitShutdown();
        return rgb;
    }

    Palette palette{};
    std::vector<std::uint8_t> clamped = std::vector<std::uint8_t>(TMD_PAGE_BYTES);
    std::vector<std::uint8_t> keyed = std::vector<std::uint8_t>(TMD_PAGE_BYTES);

    ShapeInterpreterState savedShape{};
    Palette savedPalette{};
    ScreenTargetRecord savedTarget{};
    plat::Hwnd savedWindow = 0;
    std::uint8_t savedMode = 0;
    const std::uint8_t* savedTextureBase = nullptr;
    std::uint32_t savedTextureBytes = 0;
    ShapeTextureWindowRecord savedTextureWindow{};
    int savedTmd = 0;
    ClipWindowRecord savedClip{};
    ProjectionCentreRecord savedCentre{};
    std::int32_t savedShades[SHAPE_LIST_ENTRIES]{};
    std::int16_t savedCoords[SHAPE_LIST_ENTRIES][2]{};
};

int channelDifference(std::uint32_t a, std::uint32_t b) {
    int most = 0;
    for (int shift = 0; shift <= 16; shift += 8)
        most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return most;
}

// Pixels within a pixel of an edge of either picture: a neighbour (8 around)
// differs from the pixel by more than 24 in a channel.
std::vector<bool> edgeMask(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    std::vector<bool> edge(a.size(), false);
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * WIDTH + x;
            for (int dy = -1; dy <= 1 && !edge[i]; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= WIDTH || ny >= HEIGHT) continue;
                    const std::size_t n = static_cast<std::size_t>(ny) * WIDTH + nx;
                    if (channelDifference(a[i], a[n]) > 24 || channelDifference(b[i], b[n]) > 24) {
                        edge[i] = true;
                        break;
                    }
                }
            }
        }
    }
    return edge;
}

TEST_F(CrossPath, OneSceneLooksTheSameThroughBothBackEnds) {
    const std::vector<std::uint32_t> software = softwarePicture();
    const std::vector<std::uint32_t> hardware = hardwarePicture();
    ASSERT_EQ(hardware.size(), software.size()) << "the software card did not answer the probe";
    const std::vector<bool> edge = edgeMask(software, hardware);
    int within8 = 0, badInside = 0, drawn = 0;
    for (std::size_t i = 0; i < software.size(); ++i) {
        const int d = channelDifference(software[i], hardware[i]);
        within8 += d <= 8;
        badInside += d > 24 && !edge[i];
        drawn += software[i] != 0;
    }
    const double share = static_cast<double>(within8) / static_cast<double>(software.size());
    EXPECT_GT(drawn, WIDTH * HEIGHT / 4) << "the scene covers a good part of the screen";
    const bool agree = share >= 0.99 && badInside == 0;
    EXPECT_GE(share, 0.99) << "pixels within 8 a channel";
    EXPECT_EQ(badInside, 0) << "pixels off by more than 24 away from every edge";
    if (!agree) {
        // Both pictures and their difference, for a look.
        std::vector<std::uint32_t> difference(software.size());
        for (std::size_t i = 0; i < software.size(); ++i) {
            const int d = channelDifference(software[i], hardware[i]);
            difference[i] = d > 24 ? (edge[i] ? 0x808000u : 0xFF0000u) : d > 8 ? 0x0000FFu : 0u;
        }
        ADD_FAILURE() << "pictures: " << writeTestPicture("crosspath-software", software.data(), WIDTH, HEIGHT) << ", "
                      << writeTestPicture("crosspath-hardware", hardware.data(), WIDTH, HEIGHT) << ", difference "
                      << "(red: off by more than 24, olive: the same at an edge, blue: more than 8): "
                      << writeTestPicture("crosspath-difference", difference.data(), WIDTH, HEIGHT);
    }
}

}  // namespace
