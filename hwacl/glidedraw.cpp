/*
 * Turns the engine's polygons, pooled polygons, lines, points, rectangles, discs and screen tints
 * into the card's vertex records and draws them through the entry cells, and fills the hardware
 * draw and frame tables with these routines. Most routines follow the same order: release the
 * back-buffer lock, select a render mode through the cache, bind a texture through the texture
 * manager when one is needed, convert the vertices into GlideVertexBuffer from last to first, then
 * draw. State is shared across calls: begin-scene reads the light levels, each polygon routine
 * leaves its object scale for the shadow pass, and the antialiasing pass reuses the vertex buffer
 * the preceding pooled routine filled.
 */
#include "hwacl/glidedraw.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/fatal.h"
#include "core/fixmath.h"
#include "hwacl/display.h"
#include "hwacl/glide.h"
#include "hwacl/glidecall.h"
#include "hwacl/hwacl.h"
#include "hwacl/lighting.h"
#include "hwacl/texmgr.h"
#include "render/drawlist.h"
#include "render/heavenly.h"
#include "render/logbase.h"
#include "render/polypipe.h"
#include "render/polypool.h"
#include "render/shapeint.h"
#include "render/spans.h"
#include "render/tmd.h"
#include "render/viewclip.h"
#include "render/viewmatrix.h"

// Shared vertex buffer of the polygon routines. Its contents matter between calls, because
// glideAntialiasEdges draws its edges from whatever the previous pooled routine left here.
plat::GlideVertex GlideVertexBuffer[GLIDE_POLYGON_VERTICES]{};
// Running triangle count: a polygon of n vertices adds n - 2 (a quad adds 2) and a disc adds 12.
// In this file only the test reset clears it.
std::int32_t GlideTriangles = 0;
// Position in shimmerTable. It is kept across polygons and frames and always masked to 0-15.
std::int32_t GlideShimmerIndex = 0;

namespace {

namespace gf = plat::glidefn;
using plat::GlideVertex;
using namespace glidecell;

// ---- per-run and per-scene state ----

double sourceLight = 1.0;
// Default ambient level, replaced at each begin of scene. It is also the darkening factor of the
// shadow pass.
double ambientLight = 0.35;
// The object scale factor of the last polygon routine (the shadow drawer uses it).
float lastScale = 2.0f;
// The shadow drawer's own buffer, the size of the polygon buffer.
GlideVertex shadowBuffer[GLIDE_POLYGON_VERTICES]{};
// The frame border, the full-screen tint quad and the disc (centre plus 12 rim points). These are
// kept as statics so their set-up survives between calls.
GlideVertex borderVertices[4]{};
GlideVertex tintQuad[4]{};
GlideVertex discVertices[13]{};
// Set once the disc's constant fields (1/w, alphas) are filled; the test reset clears it.
bool discReady = false;

// The glow colours (red, green, blue, alpha) that shimmer polygons take in turn.
constexpr std::uint8_t shimmerTable[16][4] = {
    {224, 120, 9, 12}, {225, 121, 8, 11}, {226, 122, 7, 10}, {227, 123, 6, 9},
    {228, 124, 5, 8},  {229, 123, 4, 9},  {230, 122, 3, 10}, {231, 121, 2, 11},
    {232, 120, 1, 12}, {231, 119, 2, 13}, {230, 118, 3, 14}, {229, 117, 4, 15},
    {228, 116, 5, 16}, {227, 117, 6, 15}, {226, 118, 7, 14}, {225, 119, 8, 13},
};

// ---- conversions ----

// k of the interpreter's scale code s, unit multiplier U and divisor D: 2 U s / D
// for s >= 0, 2 U / (|s| D) below; 2 for an unscaled object. A divisor of 0
// gives 0 (every 1/w then 1).
float objectScale() {
    // Worked example: s = 4, u = 1, d = 2 gives 2 * 1 * 4 / 2 = 4, and s = -4 gives 2 * 1 / (4 *
    // 2) = 0.25. A code of 0 gives 0, so every 1/w of that object becomes 1.
    const int s = ShapeState.scaleCode;
    const double u = ShapeState.unitMultiplier, d = ShapeState.unitDivisor;
    if (d == 0.0) return 0.0f;
    if (s >= 0) return static_cast<float>(2.0 * u * s / d);
    return static_cast<float>(2.0 * u / (-s * d));
}

// 65536 / (depth * k): depth 32768 with k 2 gives 1.0. A zero or negative product gives 1 instead
// of dividing.
float oneOverW(double depth, float k) {
    const double d = depth * k;
    return d > 0.0 ? static_cast<float>(65536.0 / d) : 1.0f;
}

// The primitive depth of 2D primitives is read as an unsigned value.
float primitiveOneOverW() {
    // An int depth of -1 read unsigned becomes 4294967295, so it yields a tiny 1/w rather than the
    // fallback of 1.
    return oneOverW(static_cast<double>(static_cast<std::uint32_t>(ShapeState.primitiveDepth)), objectScale());
}

// Screen position of a 16.16 coordinate: cut to 1/16 pixel, half a pixel up and left.
float screenPosition(std::int32_t fixed) {
    // Clearing the low 12 bits keeps 1/16-pixel steps: 0x00012345 becomes 0x00012000 = 1.125, then
    // 0.625 after the half-pixel shift.
    return static_cast<float>(static_cast<std::uint32_t>(fixed) & ~0xFFFu) / 65536.0f - 0.5f;
}

// The integer part of a 16.16 shade, kept to its low byte: 0x00058000 gives palette index 5.
std::uint8_t shadeIndex(std::int32_t shade) { return static_cast<std::uint8_t>(static_cast<std::uint32_t>(shade) >> 16); }

// Masking keeps any index inside the 256-entry float tables.
void paletteColour(GlideVertex& v, int index) {
    v.r = GlidePaletteRed[index & 0xFF];
    v.g = GlidePaletteGreen[index & 0xFF];
    v.b = GlidePaletteBlue[index & 0xFF];
}

// Position, 1/w, alpha 255 and texture coordinates (scaled) of an engine vertex.
void convert(GlideVertex& out, const ShapeVertex& in, float k, float sScale = 1.0f, float tScale = 1.0f) {
    // Cleared first so colour and the other unset fields start at 0; callers fill colour
    // afterwards.
    out = GlideVertex{};
    out.x = screenPosition(in.screenX);
    out.y = screenPosition(in.screenY);
    out.oow = oneOverW(in.z, k);
    out.a = 255.0f;
    // The 16.16 texture coordinates are premultiplied by 1/w for perspective-correct mapping, then
    // stretched by the wrap scales (1 unless a wrapped rectangle is used).
    out.sow0 = static_cast<float>(in.u) * out.oow / 65536.0f * sScale;
    out.tow0 = static_cast<float>(in.v) * out.oow / 65536.0f * tScale;
}

// Builds a screen-space vertex with black colour, opaque alpha and no texture coordinates.
GlideVertex pixelVertex(float x, float y, float oow) {
    GlideVertex v{};
    v.x = x;
    v.y = y;
    v.oow = oow;
    v.a = 255.0f;
    return v;
}

void constantColour(std::uint32_t colour) { glideCall<gf::ConstantColorValue>(cellConstantColour, colour); }

// Both draw helpers go through the same entry type but different cells, and each adds count - 2
// triangles.
void drawPolygon(int count, const GlideVertex* vertices) {
    glideCall<gf::DrawPolygonVertexList>(cellDrawPolygon, static_cast<std::int32_t>(count), vertices);
    GlideTriangles += count - 2;
}

void drawPlanar(int count, const GlideVertex* vertices) {
    glideCall<gf::DrawPolygonVertexList>(cellDrawPlanarPolygon, static_cast<std::int32_t>(count), vertices);
    GlideTriangles += count - 2;
}

void drawLine(const GlideVertex& a, const GlideVertex& b) { glideCall<gf::DrawLine>(cellDrawLine, &a, &b); }

// The s or t scale of a wrapped rectangle's size - 1 (a power of two less 1).
bool wrapScale(int sizeLess1, float& scale) {
    // Only sizes of 4 to 256 texels are accepted. Example: size - 1 = 63 matches shift 6, giving
    // scale 256 >> 6 = 4; a size - 1 of 1 or 511 returns false.
    for (int shift = 2; shift <= 8; ++shift) {
        if (sizeLess1 == (1 << shift) - 1) {
            scale = static_cast<float>(256 >> shift);
            return true;
        }
    }
    return false;
}

void wrapScales(float& s, float& t) {
    // Width and height - 1 are held in the top 16 bits. A size that is not a power of two from 4
    // to 256 is fatal.
    const int w1 = TexmgrCurrent.widthLess1 >> 16, h1 = TexmgrCurrent.heightLess1 >> 16;
    if (!wrapScale(w1, s)) FatalError("Invalid wrap width : %d.", w1);
    if (!wrapScale(h1, t)) FatalError("Invalid wrap height : %d.", h1);
}

// ---- direct polygon slots ----

// The vertices of a pipeline polygon, 3 to 20 of them, or 0.
int rasterCount(const RasterPolygon& polygon) {
    // A null list, or a count outside 3 to GLIDE_POLYGON_VERTICES, gives 0. Callers read 0 as
    // nothing to draw, which keeps every index inside GlideVertexBuffer.
    if (!polygon.list) return 0;
    const int count = polygon.list->count;
    return count >= 3 && count <= GLIDE_POLYGON_VERTICES ? count : 0;
}

const ShapeVertex& rasterVertex(const RasterPolygon& polygon, int i) { return *polygon.list->vertex[i]; }

// The interpreter's current texture page becomes the manager's.
void useShapePage() {
    // With no page the byte count is 0, so the manager is never given a size without pixels.
    TexmgrCurrent.page = ShapeTextureBase;
    TexmgrCurrent.pageBytes = ShapeTextureBase ? ShapeTextureBytes : 0;
}

// Converts a pipeline polygon from its last vertex to its first.
void convertRaster(const RasterPolygon& polygon, int count, float k, float sScale = 1.0f, float tScale = 1.0f) {
    // Each index writes only its own slot, so the reverse walk yields the same buffer as a forward
    // one.
    for (int i = count - 1; i >= 0; --i) convert(GlideVertexBuffer[i], rasterVertex(polygon, i), k, sScale, tScale);
}

// The common steps of a textured slot: unlock, mode, texture, vertices, draw.
void texturedRaster(RasterPolygon& polygon, int mode, int kind) {
    // Order: the lock is released before any card call, and the mode is set before the texture is
    // bound. When the manager refuses the texture, the mode stays selected but nothing is drawn.
    const int count = rasterCount(polygon);
    if (!count) return;
    glideUnlockBackBuffer();
    lastScale = objectScale();
    glideSetRenderMode(mode);
    useShapePage();
    if (!texmgrUseTexture(kind)) return;
    convertRaster(polygon, count, lastScale);
    drawPolygon(count, GlideVertexBuffer);
}

// ---- pooled polygons ----

ShapeVertex& pooledVertex(const PoolPolygon& polygon, int k) { return polygon.vertexData[k]->vertex; }

// The same 3-to-20 vertex rule as rasterCount, applied to the pool's own count.
int pooledCount(const PoolPolygon& polygon) {
    const int count = polygon.vertexCount;
    return count >= 3 && count <= GLIDE_POLYGON_VERTICES ? count : 0;
}

// source x intensity + ambient, at most 1.
double vertexIntensity(const PoolPolygon& polygon, int k) {
    // A missing variant counts as intensity 0, leaving only the ambient level. Example: source
    // 1.0, intensity 0.8 and ambient 0.35 give 1.15, clamped to 1.
    const PoolVertex* shared = polygon.variants[k] ? polygon.variants[k]->vertex : nullptr;
    const double i = sourceLight * (shared ? shared->intensity : 0.0) + ambientLight;
    return i > 1.0 ? 1.0 : i;
}

void usePolygonPage(const PoolPolygon& polygon) {
    TexmgrCurrent.page = polygon.texturePixels;
    TexmgrCurrent.pageBytes = polygon.texturePixels ? polygon.textureBytes : 0;
}

enum class Light { Plain, Lit };

// Converts the pooled polygon into the buffer; colour by the kind and light.
void convertPooled(const PoolPolygon& polygon, int count, Light light, float sScale = 1.0f, float tScale = 1.0f) {
    for (int k = count - 1; k >= 0; --k) {
        GlideVertex& v = GlideVertexBuffer[k];
        const ShapeVertex& in = pooledVertex(polygon, k);
        convert(v, in, lastScale, sScale, tScale);
        const float i = light == Light::Lit ? static_cast<float>(vertexIntensity(polygon, k)) : 1.0f;
        switch (polygon.kind) {
            case 1:
            case 3:
            case 2: {
                const int index = polygon.kind == 2 ? shadeIndex(in.shade) : polygon.colour;
                paletteColour(v, index);
                if (light == Light::Lit) {
                    // Lit components are truncated after scaling: red 200 at intensity 0.5 becomes
                    // 100.
                    v.r = std::trunc(v.r * i);
                    v.g = std::trunc(v.g * i);
                    v.b = std::trunc(v.b * i);
                }
                break;
            }
            case 19:
            case 20:
                v.r = v.g = v.b = 255.0f * i;
                break;
            default:
                break;
        }
    }
}

void shimmerPooled(PoolPolygon& polygon, int count) {
    glideSetRenderMode(8);
    for (int k = count - 1; k >= 0; --k) convert(GlideVertexBuffer[k], pooledVertex(polygon, k), lastScale);
    // The glow colours run on from polygon to polygon in vertex order.
    for (int k = 0; k < count; ++k) {
        GlideVertex& v = GlideVertexBuffer[k];
        // The index moves on per vertex, not per polygon, so a 5-vertex polygon advances it by 5
        // and the next polygon starts five entries later.
        const std::uint8_t* c = shimmerTable[GlideShimmerIndex];
        v.r = c[0], v.g = c[1], v.b = c[2], v.a = c[3];
        GlideShimmerIndex = (GlideShimmerIndex + 1) & 15;
    }
    drawPolygon(count, GlideVertexBuffer);
}

void wrappedPooled(PoolPolygon& polygon, int count) {
    // The manager's current record is saved and written back at the end, so this polygon's
    // rectangle does not leak into the next routine.
    const TexmgrCurrentRecord saved = TexmgrCurrent;
    TexmgrCurrent.u = polygon.mapOrigin[0];
    TexmgrCurrent.v = polygon.mapOrigin[1];
    // The map sizes go into the top 16 bits, where wrapScales and texmgrUseRect read size - 1.
    TexmgrCurrent.widthLess1 = static_cast<std::int32_t>(polygon.mapSize[0]) << 16;
    TexmgrCurrent.heightLess1 = static_cast<std::int32_t>(polygon.mapSize[1]) << 16;
    usePolygonPage(polygon);
    float s = 1.0f, t = 1.0f;
    wrapScales(s, t);
    const int used = texmgrUseRect();
    // The mode is selected even when the rectangle could not be used, so the cache reflects mode 6
    // either way.
    glideSetRenderMode(6);
    if (used) {
        convertPooled(polygon, count, Light::Plain, s, t);
        drawPolygon(count, GlideVertexBuffer);
    }
    TexmgrCurrent = saved;
}

bool textureOfPolygon(PoolPolygon& polygon, int kind) {
    // Makes the polygon's texture slot current before its page is handed over and the alpha
    // texture is fetched.
    tmdSetCurrent(polygon.textureSlot);
    usePolygonPage(polygon);
    return texmgrUseTexture(kind) != 0;
}

void translucentPooled(PoolPolygon& polygon, int count, Light light) {
    // Lit: the word keeps its top byte as alpha and its colour is forced to white. Plain: the word
    // is ORed over the tint colour's red, green and blue.
    const auto word = static_cast<std::uint32_t>(polygon.colourWord);
    // The lit second pass runs only when bit 0 of the colour word is set and night-vision mode is
    // off.
    const bool lit = light == Light::Lit && (word & 1u) && !IsNvgMode();
    constantColour(light == Light::Lit ? (word | 0x00FFFFFFu) : ((hwaclTintColour & 0xFFFFFFu) | word));
    glideSetRenderMode(7);
    if (!textureOfPolygon(polygon, TEXMGR_KIND_ALPHA)) return;
    convertPooled(polygon, count, Light::Plain);
    drawPolygon(count, GlideVertexBuffer);
    if (!lit) return;
    // The second pass lays the light's grey, with the shade curve's alpha, over the texture.
    for (int k = 0; k < count; ++k) {
        const PoolVertex* shared = polygon.variants[k] ? polygon.variants[k]->vertex : nullptr;
        // Example: source 1.0 and intensity 0.5 give a grey of 127.5; index 127 of ShadeCurveB
        // then supplies the alpha. Anything past 255 is capped.
        const double g = std::min(255.0, sourceLight * 255.0 * (shared ? shared->intensity : 0.0));
        GlideVertex& v = GlideVertexBuffer[k];
        v.r = v.g = v.b = static_cast<float>(g);
        // Clamped so the float-to-int index always lands inside the shade curve.
        const int index = std::clamp(static_cast<int>(g), 0, SHADE_CURVE_ENTRIES - 1);
        v.a = ShadeCurveB[index];
    }
    // Mode 13 lays the grey pass over the texture drawn just before, reusing the same positions.
    glideSetRenderMode(13);
    drawPolygon(count, GlideVertexBuffer);
}

void pooledPolygon(PoolPolygon& polygon, Light light) {
    // The shared dispatcher of the pool's plain and lit routines. Each kind not listed below draws
    // nothing, but the lock is still released and lastScale updated.
    const int count = pooledCount(polygon);
    if (!count) return;
    glideUnlockBackBuffer();
    lastScale = objectScale();
    switch (polygon.kind) {
        case 1:
        case 3:
            // Plain kinds 1 and 3 are flat: one constant colour and a planar draw. Lit ones fall
            // through to kind 2's per-vertex colour path.
            if (light == Light::Plain) {
                glideSetRenderMode(1);
                constantColour(GlidePalette[polygon.colour]);
                convertPooled(polygon, count, light);
                drawPlanar(count, GlideVertexBuffer);
                return;
            }
            [[fallthrough]];
        case 2:
            glideSetRenderMode(2);
            convertPooled(polygon, count, light);
            drawPolygon(count, GlideVertexBuffer);
            return;
        case 17:
            wrappedPooled(polygon, count);
            return;
        case 18:
            translucentPooled(polygon, count, light);
            return;
        case 19:
        case 20: {
            const bool keyed = polygon.kind == 20;
            // Mode choice: lit keyed 15, lit clamped 14, plain keyed 5, plain clamped 4.
            glideSetRenderMode(light == Light::Lit ? (keyed ? 15 : 14) : (keyed ? 5 : 4));
            if (!textureOfPolygon(polygon, keyed ? TEXMGR_KIND_KEYED : TEXMGR_KIND_CLAMPED)) return;
            convertPooled(polygon, count, light);
            drawPolygon(count, GlideVertexBuffer);
            return;
        }
        case 21:
            shimmerPooled(polygon, count);
            return;
        default:
            return;
    }
}

void tint(int percent, std::uint32_t rgb) {
    // Zero or negative percent draws nothing. 50 gives alpha 127, and anything above 100 gives
    // 255.
    if (percent <= 0) return;
    const std::uint32_t alpha = percent > 100 ? 255u : static_cast<std::uint32_t>(percent * 255 / 100);
    // The quad covers the whole target from (0, 0) to (width - 1, height - 1) at 1/w 65535.
    const float right = static_cast<float>(ScreenTarget.width - 1), bottom = static_cast<float>(ScreenTarget.height - 1);
    tintQuad[0] = pixelVertex(0, 0, 65535.0f);
    tintQuad[1] = pixelVertex(right, 0, 65535.0f);
    tintQuad[2] = pixelVertex(right, bottom, 65535.0f);
    tintQuad[3] = pixelVertex(0, bottom, 65535.0f);
    glideUnlockBackBuffer();
    glideSetRenderMode(21);
    // ARGB word: the tint's alpha in the top byte over the tint colour.
    constantColour(alpha << 24 | rgb);
    drawPolygon(4, tintQuad);
}

// An empty routine for the slots that need one: the frame table's enable and the draw table's slot
// 46.
void emptyFrame() {}

// The player's shadow, once the pipeline has clipped and projected it.
void playerShadowRoutine(RasterPolygon& polygon) {
    const int count = rasterCount(polygon);
    if (!count) return;
    glideUnlockBackBuffer();
    lastScale = objectScale();
    glideSetRenderMode(21);
    // Black at alpha 128: the shadow darkens what is beneath it by half.
    constantColour(0x80000000u);
    convertRaster(polygon, count, lastScale);
    drawPolygon(count, GlideVertexBuffer);
}

}  // namespace

// The 1/w of a depth at the current object's scale, for callers outside this file.
float glideOneOverW(double depth) { return oneOverW(depth, objectScale()); }

// ---- installer ----

void glideInstall() {
    DrawTable& d = HardwareDrawTable;
    // Reset first so any slot not assigned below is left in its default-constructed state.
    d = DrawTable{};
    for (int kind : {0, 1}) d.polygon[kind] = glideFlatPolygon;
    for (int kind : {2, 12, 21}) d.polygon[kind] = glideNoPolygon;
    d.polygon[3] = glideShadedPolygon;
    for (int kind : {4, 13, 15, 19}) d.polygon[kind] = glideKeyedTexturePolygon;
    for (int kind : {5, 8, 10, 14, 16, 18, 20}) d.polygon[kind] = glideWrappedTexturePolygon;
    d.polygon[6] = glidePicturePolygon;
    for (int kind : {7, 9, 17}) d.polygon[kind] = glideClampedTexturePolygon;
    d.polygon[11] = glideTranslucentPolygon;
    d.beginScene = glideBeginScene;
    d.endScene = glideEndScene;
    d.showFrameDouble = glideShowFrame;
    d.printText6 = glidePrint6;
    d.patternedLine = glidePatternedLine;
    d.lineRecord = glideLineRecord;
    d.globalLine = glideGlobalLine;
    d.plotPixel = glidePlotPixel;
    d.plotPixelClipped = glidePlotPixelClipped;
    d.plotPoint = glidePlotPoint;
    d.plotPoint2x2 = glidePlotPoint2x2;
    d.fillRect = glideFillRect;
    d.fillRectClipped = glideFillRectClipped;
    d.showFrameTriple = glideShowFrame;
    d.printText8Clipped = glidePrint8Clipped;
    d.bitGlyph = glideDrawBitGlyph;
    d.bitGlyphClipped = glideDrawBitGlyphClipped;
    d.byteGlyph = glideDrawByteGlyph;
    d.byteGlyphClipped = glideDrawByteGlyphClipped;
    d.clearScreen = glideClearScreen;
    d.unused46 = emptyFrame;
    d.fillCircle = glideFilledDisc;
    d.printText9 = glidePrint9;
    // The player-shadow slot takes DrawPlayerShadowPolygon, which reaches the hardware through
    // DrawShadowPolygon below.
    d.playerShadow = DrawPlayerShadowPolygon;
    d.saveScreen = glideSaveScreen;
    d.restoreScreen = glideRestoreScreen;
    d.redTint = glideRedTint;
    d.blackTint = glideBlackTint;
    d.whiteTint = glideWhiteTint;
    d.colourControls = glideSetColourControls;

    FrameTable& f = HardwareFrameTable;
    f = FrameTable{};
    // The frame table's enable does nothing; the real enable runs through hwaclHardwareEnable, set
    // below.
    f.enableHardware = emptyFrame;
    f.disableHardware = glideDisable;
    f.screenshot = glideScreenshot;
    f.enterBitmap = hwaclEnterBitmap;
    f.leaveBitmap = hwaclLeaveBitmap;

    hwaclHardwareEnable = GlideEnable;
    hwaclSetCapabilityQuery(HWACL_API_GLIDE);
    hwaclAvailability = HWACL_HARDWARE_INSTALLED;
    hwaclApi = HWACL_API_GLIDE;
}

// ---- polygon slots ----

void glideFlatPolygon(RasterPolygon& polygon) {
    const int count = rasterCount(polygon);
    if (!count) return;
    glideUnlockBackBuffer();
    lastScale = objectScale();
    glideSetRenderMode(1);
    // One palette colour for the whole polygon, taken from the interpreter's current polygon
    // colour.
    constantColour(GlidePalette[ShapeState.polygonColour]);
    convertRaster(polygon, count, lastScale);
    drawPlanar(count, GlideVertexBuffer);
}

void glideShadedPolygon(RasterPolygon& polygon) {
    const int count = rasterCount(polygon);
    if (!count) return;
    glideUnlockBackBuffer();
    lastScale = objectScale();
    glideSetRenderMode(2);
    for (int i = count - 1; i >= 0; --i) {
        const ShapeVertex& in = rasterVertex(polygon, i);
        convert(GlideVertexBuffer[i], in, lastScale);
        // Each vertex gets the palette colour of its own shade index, giving a shaded polygon in
        // mode 2.
        paletteColour(GlideVertexBuffer[i], shadeIndex(in.shade));
    }
    drawPolygon(count, GlideVertexBuffer);
}

void glideKeyedTexturePolygon(RasterPolygon& polygon) { texturedRaster(polygon, 5, TEXMGR_KIND_KEYED); }

void glideClampedTexturePolygon(RasterPolygon& polygon) { texturedRaster(polygon, 4, TEXMGR_KIND_CLAMPED); }

void glideWrappedTexturePolygon(RasterPolygon& polygon) {
    const int count = rasterCount(polygon);
    if (!count) return;
    glideUnlockBackBuffer();
    lastScale = objectScale();
    // The rectangle is the interpreter's texture window over its page.
    TexmgrCurrent.u = ShapeTextureWindow.uOrigin;
    TexmgrCurrent.v = ShapeTextureWindow.vOrigin;
    // The masks' top halves serve as width and height - 1. wrapScales makes a mask that is not a
    // power of two less 1 fatal.
    TexmgrCurrent.widthLess1 = static_cast<std::int32_t>(ShapeTextureWindow.uMask & 0xFFFF0000u);
    TexmgrCurrent.heightLess1 = static_cast<std::int32_t>(ShapeTextureWindow.vMask & 0xFFFF0000u);
    useShapePage();
    float s = 1.0f, t = 1.0f;
    wrapScales(s, t);
    const int used = texmgrUseRect();
    glideSetRenderMode(6);
    if (!used) return;
    convertRaster(polygon, count, lastScale, s, t);
    drawPolygon(count, GlideVertexBuffer);
}

void glidePicturePolygon(RasterPolygon& polygon) {
    const int count = rasterCount(polygon);
    if (!count) return;
    glideUnlockBackBuffer();
    lastScale = objectScale();
    // Mode 4 (opaque, filtered) with the clamp turned to wrap; recording mode
    // 0 afterwards makes the next polygon of mode 4 send its clamp again.
    glideSetRenderMode(4);
    SetTexturePageDirty(1);
    useShapePage();
    // The texture is fetched in mode 4, then the clamp is changed to wrap directly on the card.
    const int used = texmgrUseTexture(TEXMGR_KIND_CLAMPED);
    glideSetClampMode(0);
    glideSetRenderMode(0);
    if (!used) return;
    for (int i = count - 1; i >= 0; --i) {
        const ShapeVertex& in = rasterVertex(polygon, i);
        GlideVertex& v = GlideVertexBuffer[i];
        // A constant 1/w of 1 gives a flat mapping with no perspective division.
        v = pixelVertex(screenPosition(in.screenX), screenPosition(in.screenY), 1.0f);
        v.r = v.g = v.b = 255.0f;
        // The 512-texel picture is held at half resolution, without perspective.
        v.sow0 = static_cast<float>(in.u) / 131072.0f;
        // Example: a u of 512 texels (512 << 16) becomes 256 in the half-size texture.
        v.tow0 = static_cast<float>(in.v) / 131072.0f;
    }
    drawPolygon(count, GlideVertexBuffer);
}

void glideTranslucentPolygon(RasterPolygon& polygon) {
    const int count = rasterCount(polygon);
    if (!count) return;
    glideUnlockBackBuffer();
    lastScale = objectScale();
    // Alpha comes from HardwareIntensity in the top byte, over the tint colour's red, green and
    // blue.
    constantColour((hwaclTintColour & 0xFFFFFFu) | static_cast<std::uint32_t>(HardwareIntensity) << 24);
    glideSetRenderMode(7);
    useShapePage();
    if (!texmgrUseTexture(TEXMGR_KIND_ALPHA)) return;
    convertRaster(polygon, count, lastScale);
    drawPolygon(count, GlideVertexBuffer);
}

void glideNoPolygon(RasterPolygon&) {}

// ---- scene and frame ----

void glideBeginScene() {
    // The light levels are refreshed at every begin of scene, even when no frame set-up is due.
    sourceLight = GetSourceLight();
    ambientLight = GetAmbientLight();
    // The rest runs once per frame: after GlideEnable or after an end of scene has set the flag.
    if (!GlideSceneSetUp) return;
    glideSetRenderMode(7);
    SetCurrentMatrix(2, ViewAngles[0], ViewAngles[1], ViewAngles[2]);
    GlideSceneSetUp = 0;
    // The palette is sent only when it differs from the last one converted.
    glideDownloadPalette();
}

void glideEndScene() {
    GlideSceneSetUp = 1;
    // Mode 7 is selected at both ends of a scene, so the cache starts each scene in a known state.
    glideSetRenderMode(7);
}

void glideShowFrame() {
    // Order: release the lock, end the scene, draw the border, swap, hand the frame over, then
    // begin the next scene.
    glideUnlockBackBuffer();
    hwaclEndScene();
    const float width = static_cast<float>(ScreenTarget.width), height = static_cast<float>(ScreenTarget.height);
    borderVertices[0] = pixelVertex(0, 0, 65535.0f);
    borderVertices[1] = pixelVertex(width, 0, 65535.0f);
    borderVertices[2] = pixelVertex(width, height, 65535.0f);
    borderVertices[3] = pixelVertex(0, height, 65535.0f);
    glideSetRenderMode(1);
    constantColour(0xFF000000u);
    // Three segments are drawn: top, right and bottom, in opaque black along the target's edges.
    for (int i = 0; i < 3; ++i) drawLine(borderVertices[i], borderVertices[i + 1]);
    // Swaps front and back buffers with an argument of 1.
    glideCall<gf::BufferSwap>(cellBufferSwap, 1);
    FrameHandOver();
    hwaclBeginScene();
}

void glideClearScreen() {
    glideUnlockBackBuffer();
    // Clears the colour buffer with all-zero arguments; the lock is released first so the card can
    // write.
    glideCall<gf::BufferClear>(cellBufferClear, 0u, 0u, 0u);
}

// ---- lines and points ----

void glidePatternedLine(const PatternedLineRecord& record) {
    glideUnlockBackBuffer();
    const LineRecord& l = record.line;
    // Only the low bytes of pattern and colour are used; the pattern becomes the 8-texel line
    // texture.
    glideSetLineTexture(static_cast<std::uint8_t>(record.pattern & 0xFF), static_cast<std::uint8_t>(l.colour & 0xFF));
    glideSetRenderMode(9);
    const float oow = primitiveOneOverW();
    GlideVertex a = pixelVertex(l.x0 - 0.5f, l.y0 - 0.5f, oow);
    GlideVertex b = pixelVertex(l.x1 - 0.5f, l.y1 - 0.5f, oow);
    const float dx = static_cast<float>(l.x0 - l.x1), dy = static_cast<float>(l.y0 - l.y1);
    // 8 texels over 256 units: the pattern repeats every 8 pixels along the line.
    b.sow0 = (std::sqrt(dx * dx + dy * dy) - 1.0f) * 31.875f * oow;
    drawLine(a, b);
}

namespace {

// Record lines are shifted half a pixel up and left; the global line is drawn unshifted.
void solidLine(const LineRecord& l, float offset) {
    glideUnlockBackBuffer();
    glideSetRenderMode(1);
    constantColour(GlidePalette[l.colour & 0xFF]);
    const float oow = primitiveOneOverW();
    drawLine(pixelVertex(l.x0 - offset, l.y0 - offset, oow), pixelVertex(l.x1 - offset, l.y1 - offset, oow));
}

void point(int colour, int x, int y) {
    glideUnlockBackBuffer();
    glideSetRenderMode(1);
    constantColour(GlidePalette[colour & 0xFF]);
    // The pixel's centre is moved half a pixel up and left; depth comes from the primitive depth.
    const GlideVertex v = pixelVertex(static_cast<float>(x) - 0.5f, static_cast<float>(y) - 0.5f, primitiveOneOverW());
    glideCall<gf::DrawPoint>(cellDrawPoint, &v);
}

void rectangle(int colour, int x0, int y0, int x1, int y1) {
    glideUnlockBackBuffer();
    // Mode 2 with the palette colour on each corner. Corners sit at whole pixels with 1/w 1 and no
    // half-pixel shift.
    glideSetRenderMode(2);
    GlideVertex corners[4] = {pixelVertex(x0, y0, 1.0f), pixelVertex(x1, y0, 1.0f), pixelVertex(x1, y1, 1.0f),
                              pixelVertex(x0, y1, 1.0f)};
    for (GlideVertex& v : corners) paletteColour(v, colour);
    drawPlanar(4, corners);
}

}  // namespace

void glideLineRecord(const LineRecord& record) { solidLine(record, 0.5f); }

void glideGlobalLine() { solidLine(GlobalLine.line, 0.0f); }

void glidePlotPixel(int colour, int x, int y) { point(colour, x, y); }

void glidePlotPixelClipped(int colour, int x, int y) {
    const ClipWindowRecord& w = ClipWindow;
    // Clip bounds are inclusive: a pixel on the window's right or bottom edge is still drawn.
    if (x < w.left || x > w.right || y < w.top || y > w.bottom) return;
    point(colour, x, y);
}

void glidePlotPoint(int colour, int x, int y) { point(colour & 0xFF, x, y); }

void glidePlotPoint2x2(int colour, int x, int y) {
    const ClipWindowRecord& w = ClipWindow;
    // Strict tests leave a margin: with left 0 and right 100, x must be 2 to 97.
    if (!(x - 1 > w.left && x + 2 < w.right && y - 1 > w.top && y + 2 < w.bottom)) return;
    glideUnlockBackBuffer();
    glideSetRenderMode(1);
    constantColour(GlidePalette[colour & 0xFF]);
    const float oow = primitiveOneOverW();
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    const GlideVertex square[4] = {pixelVertex(fx - 0.5f, fy - 0.5f, oow), pixelVertex(fx + 1.5f, fy - 0.5f, oow),
                                   pixelVertex(fx + 1.5f, fy + 1.5f, oow), pixelVertex(fx - 0.5f, fy + 1.5f, oow)};
    drawPlanar(4, square);
}

void glideFillRect(int colour, int x0, int y0, int x1, int y1) {
    // Corners are ordered first, so either diagonal pair gives the same rectangle.
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    rectangle(colour, x0, y0, x1, y1);
}

void glideFillRectClipped(int colour, int x0, int y0, int x1, int y1) {
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    const ClipWindowRecord& w = ClipWindow;
    // A rectangle wholly outside the window draws nothing; otherwise each corner is clamped to it.
    if (x0 > w.right || y0 > w.bottom || x1 < w.left || y1 < w.top) return;
    rectangle(colour, std::clamp(x0, w.left, w.right), std::clamp(y0, w.top, w.bottom), std::clamp(x1, w.left, w.right),
              std::clamp(y1, w.top, w.bottom));
}

void glideFilledDisc(int x, int y, int radius) {
    // Coordinates and radius are read as signed 16-bit values: 70000 becomes 4464.
    x = static_cast<std::int16_t>(x);
    y = static_cast<std::int16_t>(y);
    const int r = static_cast<std::int16_t>(radius);
    const ClipWindowRecord& w = ClipWindow;
    // A radius of 0 or 1, or a disc reaching the window's edge, draws nothing; discs are never
    // clipped.
    if (r <= 1 || x - r <= w.left || x + r >= w.right || y - r <= w.top || y + r >= w.bottom) return;
    if (!discReady) {
        // Done once: every vertex gets 1/w 1 and alpha 0, and the centre alone gets 160, so the
        // disc fades toward its rim.
        for (GlideVertex& v : discVertices) v = pixelVertex(0, 0, 1.0f), v.a = 0.0f;
        discVertices[0].a = 160.0f;
        discReady = true;
    }
    glideUnlockBackBuffer();
    glideSetRenderMode(12);
    constantColour(GlidePalette[ShapeState.polygonColour]);
    // Example: r = 16 gives h = 8 and q = (16 * 56756) >> 16 = 13.
    const int h = r >> 1, q = (r * 0xDDB4) >> 16;
    const int rim[12][2] = {{0, -r}, {h, -q}, {q, -h}, {r, 0},  {q, h},   {h, q},
                            {0, r},  {-h, q}, {-q, h}, {-r, 0}, {-q, -h}, {-h, -q}};
    discVertices[0].x = static_cast<float>(x);
    discVertices[0].y = static_cast<float>(y);
    for (int i = 0; i < 12; ++i) {
        discVertices[i + 1].x = static_cast<float>(x + rim[i][0]);
        discVertices[i + 1].y = static_cast<float>(y + rim[i][1]);
    }
    // A fan of 12 triangles from the centre; (i + 1) % 12 closes the last triangle back onto the
    // first rim point.
    for (int i = 0; i < 12; ++i)
        glideCall<gf::DrawTriangle>(cellDrawTriangle, &discVertices[0], &discVertices[1 + i],
                                    &discVertices[1 + (i + 1) % 12]);
    GlideTriangles += 12;
}

// Each tint is a full-screen quad at the given percent, in red, black or white.
void glideRedTint(int percent) { tint(percent, 0xFF0000u); }
void glideBlackTint(int percent) { tint(percent, 0u); }
void glideWhiteTint(int percent) { tint(percent, 0xFFFFFFu); }

// ---- the pool's routines ----

void glidePlainPoolPolygon(PoolPolygon& polygon) { pooledPolygon(polygon, Light::Plain); }

void glideLitPoolPolygon(PoolPolygon& polygon) { pooledPolygon(polygon, Light::Lit); }

// The shadow pass converts with lastScale from the polygon routine before it, not objectScale,
// into its own buffer so GlideVertexBuffer stays intact. It selects no render mode, so the mode in
// force is used.
void glideShadowPoolPolygon(PoolPolygon& polygon) {
    const int count = pooledCount(polygon);
    if (!count) return;
    glideUnlockBackBuffer();
    auto darkened = [](float component) {
        // Example: a component of 200 at ambient 0.35 gives k = 70 and table value 70; k of 256 or
        // more gives 255.
        const int k = std::clamp(static_cast<int>(component * static_cast<float>(ambientLight)), 0, 511);
        return GlideClampTable[k];
    };
    for (int k = count - 1; k >= 0; --k) {
        GlideVertex& v = shadowBuffer[k];
        const ShapeVertex& in = pooledVertex(polygon, k);
        convert(v, in, lastScale);
        switch (polygon.kind) {
            case 1:
            case 2: {
                const int index = polygon.kind == 2 ? shadeIndex(in.shade) : polygon.colour;
                v.r = darkened(GlidePaletteRed[index]);
                v.g = darkened(GlidePaletteGreen[index]);
                v.b = darkened(GlidePaletteBlue[index]);
                break;
            }
            default:
                // Kinds other than 1 and 2 get a darkened white.
                v.r = v.g = v.b = darkened(255.0f);
                break;
        }
    }
    drawPolygon(count, shadowBuffer);
}

void glideNoShadow(PoolPolygon&) {}

void glideAntialiasEdges(PoolPolygon& polygon) {
    const int n = pooledCount(polygon);
    if (!n) return;
    // The mode in force is remembered and restored, so the polygon's own mode survives the edge
    // pass.
    glideSaveRenderMode();
    glideSetRenderMode(19);
    auto edge = [&](int from, int to) {
        // An edge is drawn only when the flag is set on its starting vertex. The positions come
        // from the buffer the previous routine filled.
        if (polygon.vertexData[from]->antialiasEdge)
            glideCall<gf::DrawLine>(cellAADrawLine, &GlideVertexBuffer[from], &GlideVertexBuffer[to]);
    };
    for (int k = 0; k + 1 < n; ++k) edge(k, k + 1);
    // The closing edge, from the last vertex back to the first.
    edge(n - 1, 0);
    glideRestoreRenderMode();
}

std::int32_t DrawShadowPolygon(RasterPolygon& polygon) {
    if (!polygon.list) return 0;
    // The polygon keeps playerShadowRoutine as its routine after the call. The answer is 1 only
    // when the dispatch raised PolygonsDrawn.
    polygon.routine = playerShadowRoutine;
    const std::int32_t before = PolygonsDrawn;
    DispatchPolygon(polygon);
    return PolygonsDrawn != before ? 1 : 0;
}

// Restores this file's state to its values at load, leaving the disc to be set up again.
void glideDrawResetForTests() {
    std::memset(GlideVertexBuffer, 0, sizeof GlideVertexBuffer);
    GlideTriangles = 0;
    GlideShimmerIndex = 0;
    sourceLight = 1.0;
    ambientLight = 0.35;
    lastScale = 2.0f;
    discReady = false;
}
