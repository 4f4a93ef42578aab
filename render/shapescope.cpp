// The transform, scale and scoped opcodes of the shape interpreter: origin
// moves, fixed and viewer-facing rotations, units, projection zoom, and the
// calls that draw a nested part with depth shading, outlines, other texture
// entries, far colours or night-vision queries. Every scoped change is put
// back by a guard's destructor, so a call level that returns and one that is
// abandoned (the unwinding of AbortShape) restore the same state.
#include <climits>
#include <cstring>

#include "core/fixmath.h"
#include "render/drawlist.h"
#include "render/init3d.h"
#include "render/line2d.h"
#include "render/polypipe.h"
#include "render/services.h"
#include "render/shapeexec.h"
#include "render/viewmatrix.h"

ShapeOpHandler ShapeNvgSet[2][3] = {};

namespace {

// What a scoped opcode saves, restored in its destructor.
enum ScopeParts : unsigned {
    SCOPE_MATRIX = 1u << 0,
    SCOPE_ORIGIN = 1u << 1,
    SCOPE_FLAT = 1u << 8,         // polygon position k: 1 << (8 + k)
    SCOPE_SHADED = 1u << 9,
    SCOPE_TEXTURED = 1u << 10,
    SCOPE_TRANSPARENT = 1u << 12,
    SCOPE_POSITIONS = 31u << 8,   // all five
    SCOPE_COLOUR = 1u << 3,       // the colour routine and the handlers of 47, 113-115
    SCOPE_SHADE = 1u << 4,        // the shade mode
    SCOPE_SCALES = 1u << 5,       // projection scales (and with them the view planes)
    SCOPE_FAR_COLOUR = 1u << 6,   // the far-colour counter
};

class Scope {
public:
    explicit Scope(unsigned parts) : parts_(parts) {
        if (parts & SCOPE_MATRIX) std::memcpy(matrix_, ShapeObjectMatrix, sizeof matrix_);
        if (parts & SCOPE_ORIGIN) std::memcpy(origin_, ShapeState.origin, sizeof origin_);
        std::memcpy(positions_, ShapeState.positions, sizeof positions_);
        if (parts & SCOPE_COLOUR) {
            colour_ = ShapeState.colourRoutine;
            for (int i = 0; i < 4; ++i) handlers_[i] = ShapeHandlers[handlerIndex(i)];
        }
        shade_ = ShapeState.shadeMode;
        scaleX_ = ProjectionScaleX;
        scaleY_ = ProjectionScaleY;
        farColour_ = ShapeState.farColour;
    }
    ~Scope() {
        if (parts_ & SCOPE_FAR_COLOUR) ShapeState.farColour = farColour_;
        if (parts_ & SCOPE_SCALES) SetProjectionScaleAndPlanes(scaleX_, scaleY_);
        if (parts_ & SCOPE_SHADE) ShapeState.shadeMode = shade_;
        if (parts_ & SCOPE_COLOUR) {
            ShapeState.colourRoutine = colour_;
            for (int i = 0; i < 4; ++i) ShapeHandlers[handlerIndex(i)] = handlers_[i];
        }
        for (int k = 0; k < SHAPE_POSITIONS; ++k)
            if (parts_ & (1u << (8 + k))) ShapeState.positions[k] = positions_[k];
        if (parts_ & SCOPE_ORIGIN) std::memcpy(ShapeState.origin, origin_, sizeof origin_);
        if (parts_ & SCOPE_MATRIX) std::memcpy(ShapeObjectMatrix, matrix_, sizeof matrix_);
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    static int handlerIndex(int i) {
        static constexpr int opcodes[4] = {47, 113, 114, 115};
        return opcodes[i] + 1;
    }
    unsigned parts_;
    std::int32_t matrix_[9];
    std::int32_t origin_[3];
    ShapePolygonFn positions_[SHAPE_POSITIONS];
    ShapeColourFn colour_ = nullptr;
    ShapeOpHandler handlers_[4] = {};
    std::int32_t shade_, scaleX_, scaleY_, farColour_;
};

// The offset operand at the code pointer: runs the target as a call level
// and resumes after the offset.
void callHere() {
    const std::uint8_t* at = ShapeState.code;
    const std::int16_t offset = shapeFetchSigned();
    const std::uint8_t* resume = ShapeState.code;
    RunShapeLevel(at + offset);
    ShapeState.code = resume;
}

void originAt(const ShapeVertex& v) {
    ShapeState.origin[0] = v.x;
    ShapeState.origin[1] = v.y;
    ShapeState.origin[2] = v.z;
}

bool opCallAtVertex() {  // 45: V, off
    Scope scope(SCOPE_ORIGIN);
    originAt(shapeVertexAt(shapeFetch()));
    callHere();
    return false;
}

// The stored rotation of 73, 119 and 120: a 32-bit index into the matrix store.
const std::int32_t* storedMatrix() {
    std::uint32_t index;
    std::memcpy(&index, ShapeState.code, 4);
    shapeSkipWords(2);
    if (index >= static_cast<std::uint32_t>(SHAPE_MATRIX_CAPACITY)) AbortShape();
    return ShapeMatrices[index];
}

bool opSubPartRotation() {  // 73: R, angle, 6 raw words, V, off
    Scope scope(SCOPE_MATRIX | SCOPE_ORIGIN);
    const std::int32_t* r = storedMatrix();
    shapeSkipWords(7);
    std::int32_t product[9];
    MultiplyMatrixByTranspose(ShapeObjectMatrix, r, product);
    std::memcpy(ShapeObjectMatrix, product, sizeof product);
    originAt(shapeVertexAt(shapeFetch()));
    callHere();
    return false;
}

bool opFixedOrientation() {  // 119: R, angle, 6 raw words (not scoped)
    const std::int32_t* r = storedMatrix();
    shapeSkipWords(7);
    std::memcpy(ShapeObjectMatrix, r, sizeof ShapeObjectMatrix);
    return false;
}

bool opCallFixedOrientation() {  // 120: R, angle, 6 raw words, off
    Scope scope(SCOPE_MATRIX);
    const std::int32_t* r = storedMatrix();
    shapeSkipWords(7);
    std::memcpy(ShapeObjectMatrix, r, sizeof ShapeObjectMatrix);
    callHere();
    return false;
}

// 75 and 145: f, off: the part turned towards the viewer.
void viewerFacing(bool roll) {
    Scope scope(SCOPE_MATRIX);
    const std::uint16_t f = shapeFetch();
    const std::int32_t* v = ShapeViewMatrix;
    const Angle first = (f & 1) ? static_cast<Angle>(-ViewAngles[0]) : Angle{0};
    const Angle second = (f & 2) ? BinaryAtan2Alt(v[6] >> 9, v[8] >> 9) : Angle{0};
    const Angle third = roll ? static_cast<Angle>(-ViewAngles[2]) : Angle{0};
    BuildRotationMatrix(first, second, third);
    std::int32_t r[9];
    std::memcpy(r, RotationScratch, sizeof r);
    MultiplyMatrixByTranspose(v, r, ShapeObjectMatrix);
    callHere();
}
bool opFacingViewer() {
    viewerFacing(false);
    return false;
}
bool opFacingViewerRolled() {
    viewerFacing(true);
    return false;
}

// origin = from x s, abandoning the object on overflow.
void scaledOrigin(const std::int32_t from[3], std::int32_t s) {
    std::int32_t out[3];
    for (int i = 0; i < 3; ++i)
        if (__builtin_mul_overflow(from[i], s, &out[i])) AbortShape();
    std::memcpy(ShapeState.origin, out, sizeof out);
}

bool opUnitDivisor() {  // 48: s
    const std::int16_t s = shapeFetchSigned();
    if (ShapeState.insideGlobal) return false;
    ShapeState.unitDivisor = s;
    scaledOrigin(ShapeState.baseOrigin, s);
    return false;
}

bool opOriginTimes() {  // 54: s; the depth may not pass 2^30
    const std::int16_t s = shapeFetchSigned();
    std::int32_t from[3];
    std::memcpy(from, ShapeState.origin, sizeof from);
    scaledOrigin(from, s);
    if (ShapeState.origin[2] > (1 << 30)) AbortShape();
    return false;
}

bool opUnitMultiplier() {  // 55: s; origin = base origin / s
    const std::int16_t s = shapeFetchSigned();
    // Loading refuses 0; a zero or overflowing quotient once faulted.
    if (s == 0) AbortShape();
    ShapeState.unitMultiplier = s;
    for (int i = 0; i < 3; ++i) {
        if (ShapeState.baseOrigin[i] == INT_MIN && s == -1) AbortShape();
        ShapeState.origin[i] = ShapeState.baseOrigin[i] / s;
    }
    return false;
}

// A projection scale shifted by count (left for positive), kept in 1..2^20.
std::int32_t shiftedScale(std::int32_t scale, std::int16_t count) {
    constexpr std::int64_t SCALE_MAX = 1 << 20;
    std::int64_t value = scale;
    if (count > 0) {
        for (int i = 0; i < count && value <= SCALE_MAX; ++i) value <<= 1;
    } else if (count < 0) {
        value = count <= -31 ? 0 : value >> -count;
    }
    if (value < 1) value = 1;
    if (value > SCALE_MAX) value = SCALE_MAX;
    return static_cast<std::int32_t>(value);
}

bool opZoom() {  // 138: sx, sy, off
    const std::int16_t sx = shapeFetchSigned(), sy = shapeFetchSigned();
    Scope scope(SCOPE_SCALES);
    SetProjectionScaleAndPlanes(shiftedScale(ProjectionScaleX, sx), shiftedScale(ProjectionScaleY, sy));
    callHere();
    return false;
}

// ---- depth shading ---------------------------------------------------------------

// The colour row of the polygon whose references follow: its mean depth
// through the fade index table. Without references (a flat surface) the row
// stays.
void polygonDepthRow(std::int32_t count, const std::uint16_t* refs) {
    if (refs == nullptr) return;
    ShapeState.colourRow = ColourRowForDepth(AverageVertexDepth(refs, count));
}

// 118's colour routine: the row of the polygon's own depth.
void perPolygonColour(std::uint8_t index, std::int32_t count, const std::uint16_t* refs) {
    ShapeState.lastColour = index;
    polygonDepthRow(count, refs);
    const auto entry = static_cast<std::uint8_t>(index + ShapeState.colourOffset);
    *ShapeState.polygonTarget = ShapeState.colourRow != nullptr ? ShapeState.colourRow[entry] : entry;
}

// 122's colour routine: the colour untranslated, each vertex's depth word
// as its shade.
void perVertexColour(std::uint8_t index, std::int32_t count, const std::uint16_t* refs) {
    ShapeState.lastColour = index;
    *ShapeState.polygonTarget = static_cast<std::uint8_t>(index + ShapeState.colourOffset);
    if (refs == nullptr) return;
    if (count > SHAPE_LIST_ENTRIES - 1) count = SHAPE_LIST_ENTRIES - 1;
    for (std::int32_t i = 0; i < count; ++i) {
        std::uint16_t ref;
        std::memcpy(&ref, refs + i, 2);
        ShapeShades[i] = shapeVertexAt(ref).z >> 16;
    }
}

// 113-115 inside the depth-shading scopes: the colour routine again with the
// last colour index, for this polygon, then the flat position.
void depthCurrent(std::int32_t count) {
    ShapeState.colourRoutine(ShapeState.lastColour, count, shapeRefsHere());
    shapeEmitAt(SHAPE_POSITION_FLAT, count);
}
bool opDepthTriangle() {
    depthCurrent(3);
    return false;
}
bool opDepthQuad() {
    depthCurrent(4);
    return false;
}
bool opDepthPolygon() {
    depthCurrent(shapeFetch());
    return false;
}
bool opDepthTextured() {  // 47 inside them: the polygon's row, then the textured position
    const std::uint16_t count = shapeFetch();
    polygonDepthRow(count, shapeRefsHere());
    shapeEmitAt(SHAPE_POSITION_TEXTURED, count);
    return false;
}

void installDepthHandlers(ShapeColourFn colour) {
    ShapeState.colourRoutine = colour;
    setShapeHandler(113, opDepthTriangle);
    setShapeHandler(114, opDepthQuad);
    setShapeHandler(115, opDepthPolygon);
    setShapeHandler(47, opDepthTextured);
}

bool opPerPolygonShading() {  // 118: off
    if (ShapeColourDiscarded()) {
        callHere();
        return false;
    }
    Scope scope(SCOPE_COLOUR);
    installDepthHandlers(perPolygonColour);
    callHere();
    return false;
}

bool opPerVertexShading() {  // 122: off
    if (ShapeColourDiscarded()) {
        callHere();
        return false;
    }
    Scope scope(SCOPE_COLOUR | SCOPE_FLAT | SCOPE_SHADE);
    ShapeState.positions[SHAPE_POSITION_FLAT] = ShapeState.positions[SHAPE_POSITION_SHADED];
    ShapeState.shadeMode += 8;
    installDepthHandlers(perVertexColour);
    callHere();
    return false;
}

// ---- outlines, texture entries, far colours, night vision --------------------------

// The flat position of an outline block: the polygon's vertices projected
// (none behind the near depth), then its edges collected.
const std::uint16_t* outlinePosition(std::int32_t count, const std::uint16_t* refs) {
    if (count < 3 || count > POLY_VERTICES_MAX) return refs + (count > 0 ? count : 0);
    for (std::int32_t i = 0; i < count; ++i) {
        std::uint16_t ref;
        std::memcpy(&ref, refs + i, 2);
        ShapeVertex& v = shapeVertexAt(ref);
        if (v.flags & SV_PROJECTED) continue;
        if (v.z < 0x10000) return refs + count;
        ShapeVertex* list[1] = {&v};
        ProjectShapeVertices(list, 1);
    }
    return OutlinePolygon(count, refs);
}

bool opOutline() {  // 121: c, off
    OutlineColour = static_cast<std::int16_t>(shapeFetch() & 0xFF);
    Scope scope(SCOPE_FLAT);
    ShapeState.positions[SHAPE_POSITION_FLAT] = outlinePosition;
    BeginOutlineSegments();
    callHere();
    FlushOutlineSegments();
    return false;
}

bool opAlternativeTextures() {  // 123, 147: off
    Scope scope(SCOPE_TEXTURED | SCOPE_TRANSPARENT);
    if (!ShapeColourDiscarded()) {
        ShapeState.positions[SHAPE_POSITION_TEXTURED] = EmitPerspectiveTexturedPolygonB;
        ShapeState.positions[SHAPE_POSITION_TRANSPARENT] = EmitPerspectiveTransparentPolygonB;
    }
    callHere();
    return false;
}

bool opFarColour() {  // 124: off
    Scope scope(SCOPE_TEXTURED | SCOPE_SHADED | SCOPE_FAR_COLOUR);
    if (!ShapeColourDiscarded()) ++ShapeState.farColour;
    callHere();
    return false;
}

bool opLightsNormal() {  // 148 with the normal handler: k ignored
    shapeSkipWords(1);
    callHere();
    return false;
}

bool opLightsNvg() {  // 148 under night vision: polygons become queries of id k
    ShapeState.queryId = shapeFetch() & 0xFF;
    Scope scope(SCOPE_POSITIONS);
    if (!ShapeColourDiscarded())
        for (ShapePolygonFn& position : ShapeState.positions) position = EmitQueryPolygon;
    callHere();
    return false;
}

}  // namespace

void InstallScopedOpcodes() {
    setShapeHandler(45, opCallAtVertex);
    setShapeHandler(48, opUnitDivisor);
    setShapeHandler(54, opOriginTimes);
    setShapeHandler(55, opUnitMultiplier);
    setShapeHandler(73, opSubPartRotation);
    setShapeHandler(75, opFacingViewer);
    setShapeHandler(118, opPerPolygonShading);
    setShapeHandler(119, opFixedOrientation);
    setShapeHandler(120, opCallFixedOrientation);
    setShapeHandler(121, opOutline);
    setShapeHandler(122, opPerVertexShading);
    setShapeHandler(123, opAlternativeTextures);
    setShapeHandler(124, opFarColour);
    setShapeHandler(138, opZoom);
    setShapeHandler(145, opFacingViewerRolled);
    setShapeHandler(147, opAlternativeTextures);
    ShapeNvgSet[0][0] = opLightsNormal;
    ShapeNvgSet[1][0] = opLightsNvg;
}
