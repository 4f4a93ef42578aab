/*
 * Feeds pixel polygons to the shape pipeline: each entry rejects a bad count or a null list, and
 * every entry but Draw2DPointPolygon opens a ScreenPolygonEntry that saves the vertex base and
 * resets texture slot, colour row and shade mode. It then fills the coordinate or shade lists it
 * needs, builds vertex records at the scratch records and calls one Emit routine with the shared
 * reference list. The scope's destructor puts back only the vertex base, so anything else an entry
 * sets stays set after it returns, and screenRefs is overwritten by every call.
 */
#include "render/screenpoly.h"

#include "render/coltab.h"
#include "render/poly2d.h"
#include "render/polypipe.h"
#include "render/shapeint.h"
#include "render/tmd.h"

namespace {

// 0x8000 bytes is 128 rows of 256 bytes into the colour-table page; only the picture entry uses
// it.
constexpr std::int32_t DIRECT_PAGE_OFFSET = 0x8000;

// Entry references 0, 48, 96, ... from the scratch records.
std::uint16_t screenRefs[POLY_VERTICES_MAX];

struct ScreenPolygonEntry {
    // The pipeline state a 2D draw starts from.
    ScreenPolygonEntry() {
        savedBase_ = ShapeState.vertexBase;
        tmdSetCurrent(-1);
        ShapeState.colourRow = ColourPage;
        ShapeState.shadeMode = 0;
    }
    ~ScreenPolygonEntry() { ShapeState.vertexBase = savedBase_; }
    ScreenPolygonEntry(const ScreenPolygonEntry&) = delete;
    ScreenPolygonEntry& operator=(const ScreenPolygonEntry&) = delete;

    ShapeVertex* savedBase_;
};

// A count of 2 or of POLY_VERTICES_MAX + 1 returns false and the entry draws nothing; the same
// bound sizes screenRefs.
bool countValid(int count) { return count >= 3 && count <= POLY_VERTICES_MAX; }

// The points as vertex records from the first scratch record; the vertex
// base moves there so that the references are 0, 48, 96, ...
void buildVertices(const std::int16_t (*points)[2], int count) {
    ScreenPointsToVertices(points, count, &ShapeVertices[SCREEN_POLYGON_FIRST_RECORD]);
    ShapeState.vertexBase = &ShapeVertices[SCREEN_POLYGON_FIRST_RECORD];
    // References are byte offsets from the vertex base, not indices, so the pipeline finds point i
    // at base + i x sizeof(ShapeVertex); the 16-bit cast caps that at 65535 bytes.
    for (int i = 0; i < count; ++i) screenRefs[i] = static_cast<std::uint16_t>(i * sizeof(ShapeVertex));
}

// Shifted as an unsigned value so negative coordinates shift without overflow, then cut to 16
// bits: -2 with shift 4 gives 0xFFE0, which is -32, and a shift of 16 or more gives 0.
std::int16_t shifted16(std::int16_t value) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(value)
                                                                << (ShapeState.texCoordShift & 31)));
}

// The coordinate list with the first pair again behind the last.
void storeCoords(const std::int16_t (*texture)[2], int count) {
    for (int i = 0; i < count; ++i) {
        ShapeTexCoords[i][0] = shifted16(texture[i][0]);
        ShapeTexCoords[i][1] = shifted16(texture[i][1]);
    }
    // The copy at index count lets the pipeline read the pair after the last vertex without
    // wrapping, so the list needs count + 1 rows.
    ShapeTexCoords[count][0] = ShapeTexCoords[0][0];
    ShapeTexCoords[count][1] = ShapeTexCoords[0][1];
}

void drawTextured(const std::uint16_t* (*entry)(std::int32_t, const std::uint16_t*), int count,
                  const std::int16_t (*texture)[2], const std::int16_t (*screen)[2]) {
    if (!countValid(count) || texture == nullptr || screen == nullptr) return;
    ScreenPolygonEntry state;
    storeCoords(texture, count);
    buildVertices(screen, count);
    entry(count, screenRefs);
}

}  // namespace

// The cockpit's tests record the flat, textured and transparent entries in
// place of these (weak) definitions.
__attribute__((weak)) void Draw2DPolygon(int colour, int count, const std::int16_t (*points)[2]) {
    if (!countValid(count) || points == nullptr) return;
    ScreenPolygonEntry state;
    ShapeState.polygonColour = static_cast<std::uint8_t>(colour);
    buildVertices(points, count);
    EmitFlatPolygon(count, screenRefs);
}

void Draw2DShadedPolygon(int count, const std::uint8_t* shades, const std::int16_t (*points)[2]) {
    if (!countValid(count) || shades == nullptr || points == nullptr) return;
    ScreenPolygonEntry state;
    // 24.8 fixed point: shade byte 200 becomes 51200.
    for (int i = 0; i < count; ++i) ShapeShades[i] = static_cast<std::int32_t>(shades[i]) * 256;
    buildVertices(points, count);
    ShapeState.shadeMode = 4;
    EmitShadedPolygon(count, screenRefs);
    // Reset by hand because the scope's destructor restores only the vertex base.
    ShapeState.shadeMode = 0;
}

__attribute__((weak)) void Draw2DTexturedPolygon(int count, const std::int16_t (*texture)[2], const std::int16_t (*screen)[2]) {
    drawTextured(EmitTexturedPolygon, count, texture, screen);
}

// Takes the screen points before the texture points, unlike the other textured entries, and fills
// PolygonPictureCoords with 32-bit values rather than ShapeTexCoords.
void Draw2DTexturedPolygonDirect(int count, const std::int16_t (*screen)[2], const std::int16_t (*texture)[2]) {
    if (!countValid(count) || texture == nullptr || screen == nullptr) return;
    ScreenPolygonEntry state;
    const int shift = ShapeState.texCoordShift & 31;
    // Runs count + 1 times; the last pass uses pair 0 to close the list. Texture 3 with shift 8
    // gives 768, and a negative value keeps its two's-complement bits.
    for (int i = 0; i <= count; ++i) {
        const int k = i < count ? i : 0;
        for (int axis = 0; axis < 2; ++axis)
            PolygonPictureCoords[i][axis] =
                static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int32_t>(texture[k][axis]))
                                          << shift);
    }
    // With no page loaded the row stays as the constructor left it, null.
    if (ColourPage != nullptr) ShapeState.colourRow = ColourPage + DIRECT_PAGE_OFFSET;
    buildVertices(screen, count);
    EmitPicturePolygon(count, screenRefs);
}

void Draw2DTranslucentPolygon(int count, const std::int16_t (*texture)[2], const std::int16_t (*screen)[2]) {
    drawTextured(EmitTranslucentPolygon, count, texture, screen);
}

__attribute__((weak)) void Draw2DTexturedPolygonAlt(int count, const std::int16_t (*texture)[2], const std::int16_t (*screen)[2]) {
    drawTextured(EmitTransparentPolygon, count, texture, screen);
}

void Draw2DTexturedFlatPolygon(int slot, int colour, int count, const std::int16_t (*points)[2]) {
    if (!countValid(count) || points == nullptr) return;
    ScreenPolygonEntry state;
    // Set after the constructor's -1, so the emit sees this slot, and it stays current after the
    // call because the scope restores only the base.
    tmdSetCurrent(slot);
    ShapeState.polygonColour = static_cast<std::uint8_t>(colour);
    buildVertices(points, count);
    EmitFlatPolygon(count, screenRefs);
}

void Draw2DPointPolygon(const std::int16_t (*points)[2], int count) {
    if (!countValid(count) || points == nullptr) return;
    // Drawn inside a shape (the ellipse opcodes): only the vertex base moves
    // for the call; the object's colour row, texture and shade mode stay.
    struct BaseScope {
        ShapeVertex* saved = ShapeState.vertexBase;
        ~BaseScope() { ShapeState.vertexBase = saved; }
    } scope;
    // buildVertices moves the base; BaseScope's destructor puts it back on return.
    buildVertices(points, count);
    EmitFlatPolygon(count, screenRefs);
}
