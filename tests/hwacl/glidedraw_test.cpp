// The 3D-card back end's drawing operations through the recording library:
// the calls each slot and pooled kind makes, with the vertices they hand on.
#include "hwacl/glidedraw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/fixmath.h"
#include "hwacl/display.h"
#include "hwacl/glide.h"
#include "hwacl/hwacl.h"
#include "hwacl/lighting.h"
#include "hwacl/screenmode.h"
#include "hwacl/texmgr.h"
#include "platform/glidelib_fake.h"
#include "render/drawlist.h"
#include "render/logbase.h"
#include "render/palette.h"
#include "render/polypool.h"
#include "render/shapeint.h"
#include "render/spans.h"
#include "render/tmd.h"
#include "render/viewclip.h"
#include "tests/support/fatal_throw.h"

namespace fake = plat::fakeglide;
using Lines = std::vector<std::string>;

namespace {

// Camera depth is 17.15 fixed point, so one unit is 2^15; unitsDeep(100) is 3,276,800. With the
// fixture's scale code 1 and unit ratio 1:1, that depth comes out as a 1/w of 0.01 in the tests
// below.
constexpr std::int32_t unitsDeep(int units) { return units * 32768; }  // camera z is 17.15

// Screen x and y are stored as 16.16 fixed point, so vertexAt(10, 20, ...) holds 655,360 and
// 1,310,720. The vertex is flagged SV_PROJECTED, and texture and shade default to zero.
ShapeVertex vertexAt(int x, int y, std::int32_t z, std::int32_t u = 0, std::int32_t v = 0, std::int32_t shade = 0) {
    ShapeVertex s{};
    s.screenX = x * 65536;
    s.screenY = y * 65536;
    s.z = z;
    s.u = u;
    s.v = v;
    s.shade = shade;
    s.flags = SV_PROJECTED;
    return s;
}

// The lines of the log that start with the name.
Lines callsNamed(const std::string& name) {
    // Keeps log order. A line counts only when the name is followed by a space or ends the line,
    // so a longer call name that merely begins with the asked name is left out. The result is
    // empty when nothing matches.
    Lines found;
    for (const std::string& line : fake::Calls())
        if (line.compare(0, name.size(), name) == 0 && (line.size() == name.size() || line[name.size()] == ' '))
            found.push_back(line);
    return found;
}

// Each test runs against the recording library with a 640x480 target, a clip window of 0-639 by
// 0-399 and an open scene. SetUp saves every global it or the tests change before it changes them,
// and TearDown puts them back, so tests do not leak state into one another.
class GlideDraw : public ::testing::Test {
protected:
    void SetUp() override {
        savedShape = ShapeState;
        savedTarget = ScreenTarget;
        savedWindow = GameWindow;
        savedClip = ClipWindow;
        savedPalette = WorkingPalette;
        savedTextureBase = ShapeTextureBase;
        savedTextureBytes = ShapeTextureBytes;
        savedTextureWindow = ShapeTextureWindow;
        savedTmd = tmdGetCurrent();
        savedMode = CurrentScreenMode;
        savedIntensity = HardwareIntensity;
        savedMatrix = CurrentMatrix;
        savedSlot = CurrentTimeSlot;
        savedLight = MoonLighting[0];
        // The scene's light: source 0.8, ambient 0.35.
        CurrentTimeSlot = 0;
        // The time slot and its light are set before glideBeginScene below, because the scene
        // takes its light from the slot when it begins.
        UseMoonLighting();
        MoonLighting[0].source = 0.8;
        MoonLighting[0].ambient = 0.35;
        savedGlobalLine = GlobalLine;
        // These resets run before the library is installed, so no mode, texture or draw state is
        // left over from an earlier test.
        glideResetForTests();
        glideDrawResetForTests();
        texmgrResetForTests();
        CurrentScreenMode = 0;
        GameWindow = 7;
        ScreenTarget.width = 640;
        ScreenTarget.height = 480;
        ShapeState.scaleCode = 1;
        ShapeState.unitMultiplier = ShapeState.unitDivisor = 1;
        // Scale code 1, a 1:1 unit ratio and a primitive depth of 100 units give the w=0.01
        // carried by points and lines in the expected logs.
        ShapeState.primitiveDepth = unitsDeep(100);
        // The bottom of 399 sits below the 480-pixel target; the disc test's "bottom edge" case,
        // at y 394 with radius 5, reaches exactly 399.
        ClipWindow.left = 0, ClipWindow.right = 639, ClipWindow.top = 0, ClipWindow.bottom = 399;
        fake::Settings settings;
        settings.textureMax = 4000000;  // the small layout: wrap 0-3, clamp 4-27, alpha 28-32
        plat::SetGlideLibraryOverride(fake::Install(settings));
        // An ASSERT in SetUp stops the rest of the set-up, and the test body is then skipped.
        ASSERT_EQ(glideProbe(), 1);
        GlideEnable();
        texmgrInit(1);
        // The scene takes the time slot's light and converts the palette;
        // the entries the tests draw with are set after it.
        glideBeginScene();
        // Entry 7 red, entry 9 a mid grey (the floats the vertices carry).
        GlidePalette[7] = 0xFFFF0000u;
        // The float channels are what the vertices carry; GlidePalette holds the packed colour
        // sent as a constant colour.
        GlidePaletteRed[7] = 255.0f;
        GlidePaletteGreen[7] = GlidePaletteBlue[7] = 0.0f;
        GlidePalette[9] = 0xFF808080u;
        GlidePaletteRed[9] = GlidePaletteGreen[9] = GlidePaletteBlue[9] = 128.0f;
        // The scene's begin and the texture set-up are cleared from the log, so each test sees
        // only the calls it causes itself.
        fake::ClearCalls();
    }
    // The libraries are reset before the override is removed, so their reset does not run against
    // a library that is gone.
    void TearDown() override {
        glideResetForTests();
        glideDrawResetForTests();
        texmgrResetForTests();
        hwaclReset();
        plat::SetGlideLibraryOverride(nullptr);
        SetTexturePageDirty(0);
        ShapeState = savedShape;
        ScreenTarget = savedTarget;
        GameWindow = savedWindow;
        ClipWindow = savedClip;
        WorkingPalette = savedPalette;
        ShapeTextureBase = savedTextureBase;
        ShapeTextureBytes = savedTextureBytes;
        ShapeTextureWindow = savedTextureWindow;
        tmdSetCurrent(savedTmd);
        CurrentScreenMode = savedMode;
        HardwareIntensity = savedIntensity;
        CurrentMatrix = savedMatrix;
        CurrentTimeSlot = savedSlot;
        MoonLighting[0] = savedLight;
        GlobalLine = savedGlobalLine;
        // The tint colour goes back to opaque white because the translucent-slot test changes it.
        hwaclTintColour = 0xFFFFFFFFu;
    }

    // A pipeline polygon over the vertices.
    RasterPolygon& raster(std::vector<ShapeVertex> vertices) {
        // The vertices are kept in the fixture, so the list's pointers to them stay valid after
        // raster returns. A later call to raster replaces them, which leaves the earlier polygon's
        // pointers stale.
        corners = std::move(vertices);
        list = VertexList{};
        list.count = static_cast<std::int32_t>(corners.size());
        for (std::size_t i = 0; i < corners.size(); ++i) list.vertex[i] = &corners[i];
        // Only the vertex list is set; every other polygon field is value-initialised.
        polygon = RasterPolygon{};
        polygon.list = &list;
        return polygon;
    }
    // A pooled polygon of the kind over the vertices (no shared vertices: no light).
    PoolPolygon& pooled(int kind, std::vector<ShapeVertex> vertices) {
        // Each pooled vertex copies its shape vertex and is pointed to from vertexData. The
        // variants are left unset, and that is what makes the polygon unlit.
        data.assign(vertices.size(), PooledVertex{});
        pool = PoolPolygon{};
        pool.kind = static_cast<std::uint8_t>(kind);
        pool.vertexCount = static_cast<std::uint8_t>(vertices.size());
        for (std::size_t k = 0; k < vertices.size(); ++k) {
            data[k].vertex = vertices[k];
            pool.vertexData[k] = &data[k];
        }
        return pool;
    }
    // Gives each pooled vertex a shared vertex of the intensity.
    void light(PoolPolygon& p, std::vector<double> intensities) {
        // The shared vertices and their variants live in the fixture so the polygon's pointers
        // outlive the call. Give one intensity per vertex of the polygon.
        shared.assign(intensities.size(), PoolVertex{});
        variants.assign(intensities.size(), Variant{});
        for (std::size_t k = 0; k < intensities.size(); ++k) {
            shared[k].intensity = intensities[k];
            variants[k].vertex = &shared[k];
            p.variants[k] = &variants[k];
        }
    }

    std::vector<ShapeVertex> corners;
    VertexList list{};
    RasterPolygon polygon{};
    std::vector<PooledVertex> data;
    std::vector<PoolVertex> shared;
    std::vector<Variant> variants;
    PoolPolygon pool{};
    // A whole texture page in which every texel is palette index 3.
    std::vector<std::uint8_t> page = std::vector<std::uint8_t>(TMD_PAGE_BYTES, 3);

    // Filled in SetUp before anything is changed and written back in TearDown.
    ShapeInterpreterState savedShape{};
    ScreenTargetRecord savedTarget{};
    plat::Hwnd savedWindow = 0;
    ClipWindowRecord savedClip{};
    Palette savedPalette{};
    const std::uint8_t* savedTextureBase = nullptr;
    std::uint32_t savedTextureBytes = 0;
    ShapeTextureWindowRecord savedTextureWindow{};
    int savedTmd = 0;
    std::uint8_t savedMode = 0;
    std::uint8_t savedIntensity = 0;
    FixedMatrix savedMatrix{};
    std::int32_t savedSlot = 0;
    LightSlot savedLight{};
    PatternedLineRecord savedGlobalLine{};
};

// ---- installer ----

TEST_F(GlideDraw, TheInstallerFillsEverySlotButTheReservedOnes) {
    // The table is emptied first, so every slot found set afterwards was filled by glideInstall.
    hwaclReset();
    glideInstall();
    for (int slot = 0; slot < DT_SLOTS; ++slot) {
        const bool reserved = slot == 26 || slot == 30 || slot == 37 || slot == 39 || slot == 50 || slot == 51 ||
                              slot == 52;
        EXPECT_EQ(tableSlotSet(HardwareDrawTable, slot), !reserved) << "DrawTable slot " << slot;
    }
    for (int slot = 0; slot < FT_SLOTS; ++slot)
        EXPECT_EQ(tableSlotSet(HardwareFrameTable, slot), slot != FT_RESERVED_5) << "FrameTable slot " << slot;
    // Double and triple buffering show a frame through the same function.
    EXPECT_EQ(HardwareDrawTable.showFrameDouble, HardwareDrawTable.showFrameTriple);
    EXPECT_EQ(HardwareDrawTable.playerShadow, DrawPlayerShadowPolygon);
    EXPECT_EQ(hwaclHardwareEnable, GlideEnable);
    EXPECT_EQ(hwaclAvailability, HWACL_HARDWARE_INSTALLED);
    EXPECT_EQ(hwaclApi, HWACL_API_GLIDE);
    EXPECT_EQ(hwaclCapability(), glideHasTwoTmus());
}

// ---- conversions ----

TEST_F(GlideDraw, OneOverWFollowsTheDepthAndTheObjectScale) {
    // Each case gives the scale code, the unit multiplier and divisor, the depth in 17.15 and the
    // expected 1/w.
    struct Case {
        int scale, multiplier, divisor;
        double depth;
        float oow;
    };
    // From the base of 0.01 at 100 units: scale 4 divides it (0.0025), scale -4 multiplies it
    // (0.04), and 1 and -1 agree. A 3:2 unit ratio gives 0.01/1.5. A zero scale, a depth of zero
    // or below, or a zero divisor all give 1.
    const Case cases[] = {
        {1, 1, 1, unitsDeep(100), 0.01f},     {-1, 1, 1, unitsDeep(100), 0.01f},
        {4, 1, 1, unitsDeep(100), 0.0025f},   {-4, 1, 1, unitsDeep(100), 0.04f},
        {1, 3, 2, unitsDeep(100), 0.01f / 1.5f},
        {0, 1, 1, unitsDeep(100), 1.0f},      // a scale byte of 0
        {1, 1, 1, 0, 1.0f},                   {1, 1, 1, -5, 1.0f},
        {1, 1, 0, unitsDeep(100), 1.0f},      // no unit divisor: no division
    };
    for (const Case& c : cases) {
        ShapeState.scaleCode = static_cast<std::int8_t>(c.scale);
        ShapeState.unitMultiplier = c.multiplier;
        ShapeState.unitDivisor = c.divisor;
        EXPECT_FLOAT_EQ(glideOneOverW(c.depth), c.oow) << "scale " << c.scale << " U " << c.multiplier << " D "
                                                       << c.divisor << " depth " << c.depth;
    }
}

TEST_F(GlideDraw, AFlatPolygonSendsModeOneItsPaletteColourAndOnePlanarCall) {
    // Colour 7 is the red entry set in SetUp, hence the constant 0xFFFF0000.
    ShapeState.polygonColour = 7;
    ShapeVertex a = vertexAt(10, 20, unitsDeep(100));
    // 0x1FFF is 8191/65536, just under an eighth of a pixel. Cut to 1/16 and moved back half a
    // pixel, x 10 comes out as 9.5625.
    a.screenX += 0x1FFF;  // cut to a sixteenth of a pixel
    // The slot is emptied and refilled, so the call below goes through the installer's choice for
    // polygon kind 1.
    HardwareDrawTable = {};
    glideInstall();
    HardwareDrawTable.polygon[1](raster({a, vertexAt(30, 20, unitsDeep(100)), vertexAt(10, 40, unitsDeep(200))}));
    // The mode calls come first, then the constant colour, then a single planar call. The third
    // vertex lies at 200 units deep, hence w=0.005.
    EXPECT_EQ(fake::Calls(),
              (Lines{"grColorCombine 1 0 1 2 0", "grAlphaBlendFunction 4 0 4 0", "grChromakeyMode 0",
                     "grConstantColorValue 0xFFFF0000",
                     "grDrawPlanarPolygonVertexList 3 (9.5625,19.5 w=0.01 c=0,0,0,255 st=0,0) "
                     "(29.5,19.5 w=0.01 c=0,0,0,255 st=0,0) (9.5,39.5 w=0.005 c=0,0,0,255 st=0,0)"}));
    EXPECT_EQ(GlideTriangles, 1);
}

TEST_F(GlideDraw, AShadedPolygonTakesEachVertexsShadeColour) {
    // Shades are 16.16 and only the integer part picks the entry: 7<<16 is red, and (9<<16)+0xFFFF
    // is still grey entry 9.
    glideShadedPolygon(raster({vertexAt(0, 0, unitsDeep(1), 0, 0, 7 << 16), vertexAt(8, 0, unitsDeep(1), 0, 0, 9 << 16),
                               vertexAt(0, 8, unitsDeep(1), 0, 0, (9 << 16) + 0xFFFF)}));
    const Lines draw = callsNamed("grDrawPolygonVertexList");
    ASSERT_EQ(draw.size(), 1u);
    EXPECT_EQ(draw[0], "grDrawPolygonVertexList 3 (-0.5,-0.5 w=1 c=255,0,0,255 st=0,0) "
                       "(7.5,-0.5 w=1 c=128,128,128,255 st=0,0) (-0.5,7.5 w=1 c=128,128,128,255 st=0,0)");
    EXPECT_EQ(callsNamed("grConstantColorValue"), (Lines{"grConstantColorValue 0xFFFFFFFF"})) << "mode 2's white";
}

TEST_F(GlideDraw, WrappedTexturesScaleTheirCoordinatesByTheRectanglesSize) {
    ShapeTextureBase = page.data();
    ShapeTextureBytes = TMD_PAGE_BYTES;
    // The upper half of each mask holds the size less one, so the height here is 256.
    ShapeTextureWindow.vMask = 255u << 16 | 0xFFFF;
    // Each width-1 is paired with the factor that takes its width to 256; width 4 scales by 64. A
    // u of 2 at 100 units then gives 2 × 0.01 × 64 = 1.28.
    for (const auto& [widthLess1, scale] : {std::pair{3, 64.0f}, {7, 32.0f}, {15, 16.0f}, {31, 8.0f}, {63, 4.0f},
                                            {127, 2.0f}, {255, 1.0f}}) {
        ShapeTextureWindow.uMask = static_cast<std::uint32_t>(widthLess1) << 16 | 0xFFFF;
        glideWrappedTexturePolygon(raster({vertexAt(0, 0, unitsDeep(100), 2 << 16, 2 << 16),
                                           vertexAt(9, 0, unitsDeep(100)), vertexAt(0, 9, unitsDeep(100))}));
        EXPECT_FLOAT_EQ(GlideVertexBuffer[0].sow0, 2 * 0.01f * scale) << "width - 1 " << widthLess1;
        EXPECT_FLOAT_EQ(GlideVertexBuffer[0].tow0, 2 * 0.01f) << "height - 1 255";
    }
    EXPECT_EQ(glideCurrentRenderMode(), 6);
    // A width-1 of 5 is not among the accepted sizes, so the call is fatal.
    ShapeTextureWindow.uMask = 5u << 16 | 0xFFFF;
    EXPECT_FATAL(glideWrappedTexturePolygon(raster({vertexAt(0, 0, 1), vertexAt(9, 0, 1), vertexAt(0, 9, 1)})),
                 "Invalid wrap width : 5.");
    ShapeTextureWindow.uMask = 3u << 16 | 0xFFFF;
    ShapeTextureWindow.vMask = 0xFFFF;
    EXPECT_FATAL(glideWrappedTexturePolygon(raster({vertexAt(0, 0, 1), vertexAt(9, 0, 1), vertexAt(0, 9, 1)})),
                 "Invalid wrap height : 0.");
}

TEST_F(GlideDraw, ATexturedPolygonWithoutPixelsIsNotDrawn) {
    // Texture id 12 with no pixel base: the polygon must send neither a draw nor a texture source.
    tmdSetCurrent(12);
    ShapeTextureBase = nullptr;
    glideClampedTexturePolygon(raster({vertexAt(0, 0, 1), vertexAt(9, 0, 1), vertexAt(0, 9, 1)}));
    EXPECT_TRUE(callsNamed("grDrawPolygonVertexList").empty());
    EXPECT_TRUE(callsNamed("grTexSource").empty());
    // The same polygon on a page is drawn with its texture.
    ShapeTextureBase = page.data();
    ShapeTextureBytes = TMD_PAGE_BYTES;
    glideClampedTexturePolygon(raster({vertexAt(0, 0, 1), vertexAt(9, 0, 1), vertexAt(0, 9, 1)}));
    EXPECT_EQ(callsNamed("grDrawPolygonVertexList").size(), 1u);
    EXPECT_EQ(callsNamed("grTexSource").size(), 1u);
}

TEST_F(GlideDraw, ThePicturePolygonDrawsTheHalvedPageWithoutPerspectiveAndLeavesNoModeBehind) {
    // Each byte holds its own index modulo 256, so the downloaded texels show which source texels
    // were picked.
    std::vector<std::uint8_t> picture(TMD_LARGE_SLOT_BYTES, 0);
    for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<std::uint8_t>(i);
    ShapeTextureBase = picture.data();
    ShapeTextureBytes = TMD_LARGE_SLOT_BYTES;
    tmdSetCurrent(470);
    // A u of 512 and v of 256 at 50 units become s 256 and t 128 with 1/w fixed at 1. The
    // coordinates are halved and the depth plays no part.
    glidePicturePolygon(raster({vertexAt(0, 0, unitsDeep(50), 512 << 16, 256 << 16), vertexAt(9, 0, unitsDeep(50)),
                                vertexAt(0, 9, unitsDeep(50))}));
    const Lines download = callsNamed("grTexDownloadMipMapLevelPartial");
    ASSERT_EQ(download.size(), 1u);
    // Every second texel of every second row, all 256 rows.
    EXPECT_NE(download[0].find(" 0 255 : 0 2 4 6 8 10 12 14"), std::string::npos) << download[0];
    EXPECT_FLOAT_EQ(GlideVertexBuffer[0].oow, 1.0f);
    EXPECT_FLOAT_EQ(GlideVertexBuffer[0].sow0, 256.0f);
    EXPECT_FLOAT_EQ(GlideVertexBuffer[0].tow0, 128.0f);
    // The vertex colour is full white.
    EXPECT_EQ(GlideVertexBuffer[0].r, 255.0f);
    // Mode 7 of the scene's begin had clamped already: only the turn to wrap is sent.
    EXPECT_EQ(callsNamed("grTexClampMode"), (Lines{"grTexClampMode 0 0 0"}));
    EXPECT_EQ(glideCurrentRenderMode(), 0) << "the next polygon sends its whole mode";
    fake::ClearCalls();
    // A clamped polygon after the picture must send its clamp mode again.
    glideClampedTexturePolygon(raster({vertexAt(0, 0, 1), vertexAt(9, 0, 1), vertexAt(0, 9, 1)}));
    EXPECT_EQ(callsNamed("grTexClampMode"), (Lines{"grTexClampMode 0 1 1"})) << "mode 4 clamps again";
}

TEST_F(GlideDraw, TheTranslucentSlotTintsByTheShadeShiftIntensity) {
    ShapeTextureBase = page.data();
    ShapeTextureBytes = TMD_PAGE_BYTES;
    tmdSetCurrent(12);
    // The intensity 0x80 takes the alpha byte and the tint keeps its RGB, giving the constant
    // 0x8000FF00.
    HardwareIntensity = 0x80;
    hwaclTintColour = 0xFF00FF00u;
    glideTranslucentPolygon(raster({vertexAt(0, 0, 1), vertexAt(9, 0, 1), vertexAt(0, 9, 1)}));
    ASSERT_FALSE(fake::Calls().empty());
    EXPECT_EQ(fake::Calls()[0], "grConstantColorValue 0x8000FF00") << "the constant colour comes before the mode";
    EXPECT_EQ(glideCurrentRenderMode(), 7);
    const Lines download = callsNamed("grTexDownloadMipMapLevelPartial");
    ASSERT_EQ(download.size(), 1u);
    EXPECT_NE(download[0].find(" 0 0 3 4 3 0 191 : 32 32 32"), std::string::npos)
        << "an alpha texture of index 3: " << download[0];
}

TEST_F(GlideDraw, SlotsWithoutHardwareDrawingDrawNothing) {
    // Slots 2, 12 and 21 and the unused slot are installed but record no call.
    glideInstall();
    for (int kind : {2, 12, 21})
        HardwareDrawTable.polygon[kind](raster({vertexAt(0, 0, 1), vertexAt(9, 0, 1), vertexAt(0, 9, 1)}));
    HardwareDrawTable.unused46();
    EXPECT_TRUE(fake::Calls().empty());
}

// ---- palette, scene and frame ----

TEST_F(GlideDraw, TheSceneDownloadsThePaletteOnlyWhenItChanged) {
    // Only entry 31's blue is set. The expected fog colour 0xFF0000FF shows its 6-bit 63 coming
    // out as a full byte.
    WorkingPalette = {};
    WorkingPalette.rgb[31][2] = 63;
    glideBeginScene();  // no end of scene since the last begin: no set-up
    EXPECT_TRUE(fake::Calls().empty());
    // Once a scene has ended, the next begin checks the palette and sets its mode, 7 here.
    glideEndScene();
    glideBeginScene();
    EXPECT_EQ(callsNamed("grTexDownloadTable").size(), 1u);
    EXPECT_EQ(callsNamed("grFogColorValue"), (Lines{"grFogColorValue 0xFF0000FF"}));
    EXPECT_EQ(glideCurrentRenderMode(), 7);
    glideEndScene();
    glideBeginScene();  // the same palette
    EXPECT_EQ(callsNamed("grTexDownloadTable").size(), 1u);
    EXPECT_EQ(callsNamed("grFogColorValue").size(), 1u);
    // The change lands before the end of the scene, so the following begin sees it and downloads
    // again, now with red in the fog colour.
    WorkingPalette.rgb[31][0] = 63;
    glideEndScene();
    glideBeginScene();
    EXPECT_EQ(callsNamed("grTexDownloadTable").size(), 2u);
    EXPECT_EQ(callsNamed("grFogColorValue").back(), "grFogColorValue 0xFFFF00FF");
}

TEST_F(GlideDraw, ShowingAFrameDrawsTheBorderSwapsAndClears) {
    // With the back buffer locked, showing the frame must first unlock it.
    glideLockBackBuffer();
    fake::ClearCalls();
    glideShowFrame();
    const Lines& calls = fake::Calls();
    ASSERT_GE(calls.size(), 6u);
    EXPECT_EQ(calls[0], "grLfbUnlock 1 1");
    // The three border lines run along the top, right and bottom at the target's full 640 by 480,
    // in black at w=65535.
    EXPECT_EQ(callsNamed("grDrawLine"),
              (Lines{"grDrawLine (0,0 w=65535 c=0,0,0,255 st=0,0) (640,0 w=65535 c=0,0,0,255 st=0,0)",
                     "grDrawLine (640,0 w=65535 c=0,0,0,255 st=0,0) (640,480 w=65535 c=0,0,0,255 st=0,0)",
                     "grDrawLine (640,480 w=65535 c=0,0,0,255 st=0,0) (0,480 w=65535 c=0,0,0,255 st=0,0)"}));
    EXPECT_EQ(callsNamed("grConstantColorValue"), (Lines{"grConstantColorValue 0xFF000000"}));
    EXPECT_EQ(callsNamed("grBufferSwap"), (Lines{"grBufferSwap 1"}));
    EXPECT_EQ(calls.back(), "grBufferSwap 1") << "the border is drawn before the swap";
    fake::ClearCalls();
    // A clear sends only a black buffer clear.
    glideClearScreen();
    EXPECT_EQ(fake::Calls(), (Lines{"grBufferClear 0 0 0"}));
}

// ---- 2D primitives ----

TEST_F(GlideDraw, TintsDrawAWholeScreenQuadOfTheirAlpha) {
    // Each case is a tint function, a percentage and the expected constant colour.
    struct Case {
        void (*tint)(int);
        int percent;
        const char* colour;  // null: nothing drawn
    };
    // Alpha is percent × 255 / 100, cut down: 50 gives 127 (0x7F), 1 gives 2 (0x02), and 150 stops
    // at 0xFF. Zero or a negative percentage draws nothing.
    const Case cases[] = {{glideRedTint, 0, nullptr},           {glideBlackTint, -3, nullptr},
                          {glideBlackTint, 50, "0x7F000000"},   {glideRedTint, 150, "0xFFFF0000"},
                          {glideWhiteTint, 100, "0xFFFFFFFF"},  {glideWhiteTint, 1, "0x02FFFFFF"}};
    for (const Case& c : cases) {
        fake::ClearCalls();
        c.tint(c.percent);
        const Lines draws = callsNamed("grDrawPolygonVertexList");
        if (!c.colour) {
            EXPECT_TRUE(fake::Calls().empty()) << c.percent;
            continue;
        }
        EXPECT_EQ(callsNamed("grConstantColorValue").back(), std::string("grConstantColorValue ") + c.colour);
        ASSERT_EQ(draws.size(), 1u);
        // The quad covers the whole 640x480 target at w=65535 with no half-pixel shift.
        EXPECT_EQ(draws[0], "grDrawPolygonVertexList 4 (0,0 w=65535 c=0,0,0,255 st=0,0) "
                            "(639,0 w=65535 c=0,0,0,255 st=0,0) (639,479 w=65535 c=0,0,0,255 st=0,0) "
                            "(0,479 w=65535 c=0,0,0,255 st=0,0)");
    }
    // Mode 21 is the one left by the last tint drawn.
    EXPECT_EQ(glideCurrentRenderMode(), 21);
}

TEST_F(GlideDraw, TheDiscIsAFanFadingFromTheCentre) {
    ShapeState.polygonColour = 7;
    // A radius of 1, and discs reaching the clip window's edge, must all draw nothing.
    glideFilledDisc(100, 100, 1);
    glideFilledDisc(5, 100, 5);    // touches the left edge
    glideFilledDisc(100, 394, 5);  // touches the bottom edge
    EXPECT_TRUE(fake::Calls().empty());
    // A radius of 8 gives a fan of 12 triangles around the centre at alpha 160, with every rim
    // point at alpha 0.
    glideFilledDisc(100, 100, 8);
    const Lines fan = callsNamed("grDrawTriangle");
    ASSERT_EQ(fan.size(), 12u);
    // h = 4, q = (8 x 0xDDB4) >> 16 = 6.
    EXPECT_EQ(fan[0], "grDrawTriangle (100,100 w=1 c=0,0,0,160 st=0,0) (100,92 w=1 c=0,0,0,0 st=0,0) "
                      "(104,94 w=1 c=0,0,0,0 st=0,0)");
    EXPECT_EQ(fan[11], "grDrawTriangle (100,100 w=1 c=0,0,0,160 st=0,0) (96,94 w=1 c=0,0,0,0 st=0,0) "
                       "(100,92 w=1 c=0,0,0,0 st=0,0)");
    EXPECT_EQ(callsNamed("grConstantColorValue"), (Lines{"grConstantColorValue 0xFFFF0000"}));
    EXPECT_EQ(glideCurrentRenderMode(), 12);
}

TEST_F(GlideDraw, PointsOnTheClipEdgeAreDrawnButSquaresTouchingItAreNot) {
    ClipWindow.left = 10, ClipWindow.right = 100, ClipWindow.top = 20, ClipWindow.bottom = 200;
    // The corner (10, 20) lies on the edges and is drawn, moved half a pixel to 9.5, 19.5; x 9 and
    // y 201 fall outside.
    glidePlotPixelClipped(7, 10, 20);
    glidePlotPixelClipped(7, 9, 20);
    glidePlotPixelClipped(7, 100, 201);
    EXPECT_EQ(callsNamed("grDrawPoint"), (Lines{"grDrawPoint (9.5,19.5 w=0.01 c=0,0,0,255 st=0,0)"}));
    glidePlotPoint2x2(7, 11, 50);  // x - 1 touches the left edge
    glidePlotPoint2x2(7, 50, 198);  // y + 2 touches the bottom
    EXPECT_TRUE(callsNamed("grDrawPlanarPolygonVertexList").empty());
    // Only the low byte of 0x107 is used, giving the red entry 7.
    glidePlotPoint(0x107, 12, 50);  // the colour's low byte
    glidePlotPoint2x2(0x107, 12, 50);
    // The square's corners run from x - 0.5 to x + 1.5 and from y - 0.5 to y + 1.5.
    EXPECT_EQ(callsNamed("grDrawPlanarPolygonVertexList"),
              (Lines{"grDrawPlanarPolygonVertexList 4 (11.5,49.5 w=0.01 c=0,0,0,255 st=0,0) "
                     "(13.5,49.5 w=0.01 c=0,0,0,255 st=0,0) (13.5,51.5 w=0.01 c=0,0,0,255 st=0,0) "
                     "(11.5,51.5 w=0.01 c=0,0,0,255 st=0,0)"}));
    EXPECT_EQ(callsNamed("grConstantColorValue").back(), "grConstantColorValue 0xFFFF0000");
}

TEST_F(GlideDraw, RectanglesTakeTheirCornersInEitherOrderAndClipToTheWindow) {
    // The corners come in reversed, yet the rectangle is sent from (10, 20) to (30, 40) with no
    // half-pixel shift and at w=1.
    glideFillRect(9, 30, 40, 10, 20);
    ClipWindow.left = 15, ClipWindow.right = 100, ClipWindow.top = 25, ClipWindow.bottom = 200;
    glideFillRectClipped(9, 30, 40, 10, 20);
    // Ending at 14, 24, this one lies just outside the left edge of 15 and the top of 25, so it
    // adds no call.
    glideFillRectClipped(9, 0, 0, 14, 24);  // wholly outside
    EXPECT_EQ(callsNamed("grDrawPlanarPolygonVertexList"),
              (Lines{"grDrawPlanarPolygonVertexList 4 (10,20 w=1 c=128,128,128,255 st=0,0) "
                     "(30,20 w=1 c=128,128,128,255 st=0,0) (30,40 w=1 c=128,128,128,255 st=0,0) "
                     "(10,40 w=1 c=128,128,128,255 st=0,0)",
                     "grDrawPlanarPolygonVertexList 4 (15,25 w=1 c=128,128,128,255 st=0,0) "
                     "(30,25 w=1 c=128,128,128,255 st=0,0) (30,40 w=1 c=128,128,128,255 st=0,0) "
                     "(15,40 w=1 c=128,128,128,255 st=0,0)"}));
    // Mode 2 is the one the rectangles leave in force.
    EXPECT_EQ(glideCurrentRenderMode(), 2);
}

TEST_F(GlideDraw, LinesTakeTheirRecordsColourAndThePrimitiveDepth) {
    // The record's colour 0x207 draws as entry 7, and its ends shift by half a pixel. The global
    // line's ends are sent unshifted, at 5,6 and 7,8.
    glideLineRecord(LineRecord{0x207, 1, 2, 3, 4});
    GlobalLine.line = LineRecord{9, 5, 6, 7, 8};
    glideGlobalLine();
    EXPECT_EQ(callsNamed("grDrawLine"),
              (Lines{"grDrawLine (0.5,1.5 w=0.01 c=0,0,0,255 st=0,0) (2.5,3.5 w=0.01 c=0,0,0,255 st=0,0)",
                     "grDrawLine (5,6 w=0.01 c=0,0,0,255 st=0,0) (7,8 w=0.01 c=0,0,0,255 st=0,0)"}));
    EXPECT_EQ(callsNamed("grConstantColorValue"),
              (Lines{"grConstantColorValue 0xFFFF0000", "grConstantColorValue 0xFF808080"}));
    GlobalLine = {};
}

TEST_F(GlideDraw, APatternedLineRepeatsItsEightTexelsEveryEightPixels) {
    // The pattern texels alternate colour 5 and 0 as the bits of 0xAA alternate. The line from (0,
    // 0) to (3, 4) has length 5, so its far end gets s = 4 × 31.875 × 0.01 = 1.275.
    glidePatternedLine(PatternedLineRecord{0xAA, LineRecord{5, 0, 0, 3, 4}});
    const Lines download = callsNamed("grTexDownloadMipMapLevelPartial");
    ASSERT_EQ(download.size(), 1u);
    EXPECT_NE(download[0].find(" 5 5 0 5 3 0 0 : 5 0 5 0 5 0 5 0"), std::string::npos) << download[0];
    // Length 5: s/w runs from 0 to (5 - 1) x 31.875 x 1/w.
    EXPECT_EQ(callsNamed("grDrawLine"),
              (Lines{"grDrawLine (-0.5,-0.5 w=0.01 c=0,0,0,255 st=0,0) (2.5,3.5 w=0.01 c=0,0,0,255 st=1.275,0)"}));
    EXPECT_EQ(glideCurrentRenderMode(), 9);
}

// ---- pooled polygons ----

TEST_F(GlideDraw, ShimmerColoursRunOnFromPolygonToPolygon) {
    const std::vector<ShapeVertex> triangle = {vertexAt(0, 0, 1), vertexAt(9, 0, 1), vertexAt(0, 9, 1)};
    // Kind 21 takes its vertex colours from the running shimmer index. Each three-vertex polygon
    // moves it on by 3, so the lit call carries on where the plain one stopped.
    glidePlainPoolPolygon(pooled(21, triangle));
    glideLitPoolPolygon(pooled(21, triangle));
    const Lines draws = callsNamed("grDrawPolygonVertexList");
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_NE(draws[0].find("c=224,120,9,12 "), std::string::npos);
    EXPECT_NE(draws[0].find("c=226,122,7,10 "), std::string::npos);
    EXPECT_NE(draws[1].find("c=227,123,6,9 "), std::string::npos) << draws[1];
    EXPECT_NE(draws[1].find("c=229,123,4,9 "), std::string::npos) << draws[1];
    EXPECT_EQ(GlideShimmerIndex, 6);
    // Four more polygons take it to 6 + 4 × 3 = 18, which wraps to 2.
    for (int i = 0; i < 4; ++i) glidePlainPoolPolygon(pooled(21, triangle));
    EXPECT_EQ(GlideShimmerIndex, 2) << "the index wraps from 15 to 0";
    EXPECT_EQ(glideCurrentRenderMode(), 8);
}

TEST_F(GlideDraw, LitPolygonsShadeByTheLightAndPlainOnesDoNot) {
    // The default time slot: source 1.0, ambient 0.35.
    PoolPolygon& flat = pooled(1, {vertexAt(0, 0, 1), vertexAt(9, 0, 1), vertexAt(0, 9, 1)});
    // Colour 9 is the grey entry of 128. Drawn plain, it is one flat planar call whatever the
    // light.
    flat.colour = 9;
    glidePlainPoolPolygon(flat);
    EXPECT_EQ(callsNamed("grDrawPlanarPolygonVertexList").size(), 1u);
    // Each vertex gets 128 × min(1, source × intensity + ambient). With source 0.8 and ambient
    // 0.35, an intensity of 0.5 gives 0.75 and a channel of 96.
    light(flat, {0.0, 0.5, 1.0});
    glideLitPoolPolygon(flat);
    const Lines lit = callsNamed("grDrawPolygonVertexList");
    ASSERT_EQ(lit.size(), 1u);
    const double source = GetSourceLight(), ambient = GetAmbientLight();
    auto grey = [&](double intensity) {
        const double i = std::min(1.0, source * intensity + ambient);
        return std::to_string(static_cast<int>(128.0f * static_cast<float>(i)));
    };
    EXPECT_NE(lit[0].find("c=" + grey(0.0) + "," + grey(0.0)), std::string::npos) << lit[0];
    EXPECT_NE(lit[0].find("c=" + grey(0.5) + "," + grey(0.5)), std::string::npos) << lit[0];
    EXPECT_NE(lit[0].find("c=128,128,128,255"), std::string::npos) << "intensity stops at 1: " << lit[0];
    EXPECT_EQ(glideCurrentRenderMode(), 2);
}

TEST_F(GlideDraw, ALitTranslucentPolygonIsDrawnTwiceWithTheShadeCurvesAlpha) {
    // The shade curve must be built before the lit pass, since its table gives the second pass's
    // alpha.
    BuildShadeCurve();
    PoolPolygon& p = pooled(18, {vertexAt(0, 0, 1), vertexAt(9, 0, 1), vertexAt(0, 9, 1)});
    // The top byte 0x40 becomes the constant alpha, and bit 0 selects the lit path.
    p.colourWord = static_cast<std::int32_t>(0x40000001u);
    p.textureSlot = 30;
    p.texturePixels = page.data();
    p.textureBytes = TMD_PAGE_BYTES;
    light(p, {1.0, 0.5, 0.0});
    glideLitPoolPolygon(p);
    EXPECT_EQ(callsNamed("grConstantColorValue"), (Lines{"grConstantColorValue 0x40FFFFFF"}));
    const Lines draws = callsNamed("grDrawPolygonVertexList");
    ASSERT_EQ(draws.size(), 2u);
    // Vertex 0 has intensity 1, so its grey is source × 255, capped at 255, and its alpha is read
    // from the curve at that grey.
    const int g = static_cast<int>(std::min(255.0, GetSourceLight() * 255.0));
    EXPECT_NE(draws[1].find("c=" + std::to_string(g) + "," + std::to_string(g) + "," + std::to_string(g) + "," +
                            std::to_string(ShadeCurveB[g])),
              std::string::npos)
        << draws[1];
    EXPECT_EQ(glideCurrentRenderMode(), 13);
    EXPECT_EQ(tmdGetCurrent(), 30) << "the polygon's texture id became current";

    // Unlit (bit 0 clear): one pass in mode 7.
    fake::ClearCalls();
    p.colourWord = 0x40000000;
    glideLitPoolPolygon(p);
    EXPECT_EQ(callsNamed("grDrawPolygonVertexList").size(), 1u);
    EXPECT_EQ(glideCurrentRenderMode(), 7);
}

TEST_F(GlideDraw, APolygonOfTwentyVerticesIsDrawnWhole) {
    std::vector<ShapeVertex> many;
    // Twenty vertices, with y varying by k² mod 7 so they are not all on one line. The last one,
    // at x 119, appears as 118.5.
    for (int k = 0; k < GLIDE_POLYGON_VERTICES; ++k) many.push_back(vertexAt(100 + k, 100 + (k * k) % 7, 1));
    glideLitPoolPolygon(pooled(2, many));
    const Lines draws = callsNamed("grDrawPolygonVertexList");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].rfind("grDrawPolygonVertexList 20 ", 0), 0u);
    EXPECT_FLOAT_EQ(GlideVertexBuffer[19].x, 118.5f);
}

TEST_F(GlideDraw, AntialiasingDrawsOnlyTheFlaggedEdgesAndGivesTheModeBack) {
    // Two units deep gives the w=0.5 seen on the antialiased lines.
    const std::int32_t z = unitsDeep(2);
    PoolPolygon& p = pooled(1, {vertexAt(0, 0, z), vertexAt(9, 0, z), vertexAt(9, 9, z), vertexAt(0, 9, z)});
    // The flat polygon is drawn first so that mode 1 is in force when the edges are drawn.
    glidePlainPoolPolygon(p);
    // A flag on vertex k marks the edge from k to the next vertex, wrapping round: here 1→2 and
    // 3→0.
    data[1].antialiasEdge = 1;
    data[3].antialiasEdge = 1;
    // The log is cleared so its first call is the antialias mode's own set-up.
    fake::ClearCalls();
    glideAntialiasEdges(p);
    EXPECT_EQ(callsNamed("grAADrawLine"),
              (Lines{"grAADrawLine (8.5,-0.5 w=0.5 c=0,0,0,255 st=0,0) (8.5,8.5 w=0.5 c=0,0,0,255 st=0,0)",
                     "grAADrawLine (-0.5,8.5 w=0.5 c=0,0,0,255 st=0,0) (-0.5,-0.5 w=0.5 c=0,0,0,255 st=0,0)"}));
    EXPECT_EQ(fake::Calls().front(), "grAlphaCombine 1 0 0 2 0") << "mode 19";
    EXPECT_EQ(glideCurrentRenderMode(), 1) << "the flat polygon's mode is back";
}

TEST_F(GlideDraw, ShadowsDarkenByTheAmbientLightInTheModeInForce) {
    PoolPolygon& p = pooled(1, {vertexAt(0, 0, 1), vertexAt(9, 0, 1), vertexAt(0, 9, 1)});
    // Grey entry 9 is darkened to 128 × ambient in each channel, in whatever mode is already in
    // force.
    p.colour = 9;
    glideShadowPoolPolygon(p);
    const int dark = static_cast<int>(128.0f * static_cast<float>(GetAmbientLight()));
    const std::string c = std::to_string(dark);
    const Lines draws = callsNamed("grDrawPolygonVertexList");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_NE(draws[0].find("c=" + c + "," + c + "," + c + ",255"), std::string::npos) << draws[0];
    EXPECT_TRUE(callsNamed("grColorCombine").empty()) << "no mode is selected";
    // glideNoShadow adds no draw, so the count stays at one.
    glideNoShadow(p);
    EXPECT_EQ(callsNamed("grDrawPolygonVertexList").size(), 1u);
}

}  // namespace
