// The drawing opcodes of the shape interpreter: polygons through the five
// polygon positions and the pipeline's direct entries, lines, dots (with
// their night-vision form), filled circles, spheres and the three ellipse
// forms built from projected corner points.
#include <cstdlib>

#include "hwacl/tables.h"
#include "render/coltab.h"
#include "render/drawlist.h"
#include "render/polypipe.h"
#include "render/query.h"
#include "render/sphere.h"
#include "render/screenpoly.h"
#include "render/services.h"
#include "render/shapeexec.h"
#include "render/viewclip.h"

namespace {

// The polygon attribute of one instruction, put back after it (also when
// the object is abandoned inside it).
struct AttributeScope {
    explicit AttributeScope(std::int32_t attribute) { ShapeState.polygonAttribute = attribute; }
    ~AttributeScope() { ShapeState.polygonAttribute = saved; }
    AttributeScope(const AttributeScope&) = delete;
    AttributeScope& operator=(const AttributeScope&) = delete;
    std::int32_t saved = ShapeState.polygonAttribute;
};

// The shade mode raised by `raise` (kept x 4) for one polygon.
struct ShadeScope {
    explicit ShadeScope(std::int32_t raise) { ShapeState.shadeMode += raise; }
    ~ShadeScope() { ShapeState.shadeMode = saved; }
    ShadeScope(const ShadeScope&) = delete;
    ShadeScope& operator=(const ShadeScope&) = delete;
    std::int32_t saved = ShapeState.shadeMode;
};

bool insideWindow(int x, int y, bool inclusive) {
    if (x < ClipWindow.left || y < ClipWindow.top) return false;
    return inclusive ? x <= ClipWindow.right && y <= ClipWindow.bottom : x < ClipWindow.right && y < ClipWindow.bottom;
}

std::int32_t pixelX(const ShapeVertex& v) { return v.screenX >> 16; }
std::int32_t pixelY(const ShapeVertex& v) { return v.screenY >> 16; }

// ---- polygons ------------------------------------------------------------------

// c, then count vertices, through a position.
void colouredPolygon(int position, std::int32_t count) {
    SetColourOpcodeKeep(count);
    shapeEmitAt(position, count);
}

bool opFlatTriangle() {  // 2
    colouredPolygon(SHAPE_POSITION_FLAT, 3);
    return false;
}
bool opFlatQuad() {  // 3
    colouredPolygon(SHAPE_POSITION_FLAT, 4);
    return false;
}
bool opFlatPolygon() {  // 4: n, c, refs (the count loaded first)
    const std::uint16_t count = shapeFetch();
    colouredPolygon(SHAPE_POSITION_FLAT, count);
    return false;
}
bool opAttributedTriangle() {  // 26: a, c, 3 refs
    AttributeScope scope(shapeFetchSigned());
    colouredPolygon(SHAPE_POSITION_FLAT, 3);
    return false;
}
bool opAttributedQuad() {  // 27: a, c, 4 refs
    AttributeScope scope(shapeFetchSigned());
    colouredPolygon(SHAPE_POSITION_FLAT, 4);
    return false;
}
bool opAttributedPolygon() {  // 28: n, a, c, refs (loaded order)
    const std::uint16_t count = shapeFetch();
    AttributeScope scope(shapeFetchSigned());
    colouredPolygon(SHAPE_POSITION_FLAT, count);
    return false;
}
bool opCurrentPolygonIgnoring() {  // 42: three ignored words, n, refs
    shapeSkipWords(3);
    const std::uint16_t count = shapeFetch();
    shapeEmitAt(SHAPE_POSITION_FLAT, count);
    return false;
}
bool opAttributedCurrentPolygon() {  // 43: a, three ignored words, n, refs
    AttributeScope scope(shapeFetchSigned());
    shapeSkipWords(3);
    const std::uint16_t count = shapeFetch();
    shapeEmitAt(SHAPE_POSITION_FLAT, count);
    return false;
}

// Counted polygons through a position: n, refs.
bool countedThrough(int position) {
    const std::uint16_t count = shapeFetch();
    shapeEmitAt(position, count);
    return false;
}
bool opShadedPolygon() { return countedThrough(SHAPE_POSITION_SHADED); }  // 50
bool opShadedTriangle() {                                                // 77
    shapeEmitAt(SHAPE_POSITION_SHADED, 3);
    return false;
}
bool opShadedQuad() {  // 79
    shapeEmitAt(SHAPE_POSITION_SHADED, 4);
    return false;
}
bool opShaded2Triangle() {  // 128
    ShadeScope scope(4);
    shapeEmitAt(SHAPE_POSITION_SHADED, 3);
    return false;
}
bool opShaded2Quad() {  // 129
    ShadeScope scope(4);
    shapeEmitAt(SHAPE_POSITION_SHADED, 4);
    return false;
}
bool opShaded2Polygon() {  // 130
    ShadeScope scope(4);
    return countedThrough(SHAPE_POSITION_SHADED);
}
bool opRowTextured() {  // 137: k, n, refs; the row stays in force
    const std::uint16_t row = shapeFetch();
    ShapeState.colourRow = ColourPage != nullptr ? ColourPage + COLTAB_ROW_BYTES * (row & 0xFF) : nullptr;
    return countedThrough(SHAPE_POSITION_TEXTURED);
}
bool opTranslucent() { return countedThrough(SHAPE_POSITION_TRANSLUCENT); }  // 136
bool opTransparent() { return countedThrough(SHAPE_POSITION_TRANSPARENT); }  // 142
bool opShimmer() {                                                           // 141
    const std::uint16_t count = shapeFetch();
    const std::uint16_t* after = EmitShimmerPolygon(count, shapeRefsHere());
    ShapeState.code = reinterpret_cast<const std::uint8_t*>(after);
    return false;
}

// The current surface routine (opcodes 156-158).
void surfacePolygon(std::int32_t count) {
    ShadeScope scope(ShapeState.surfaceShadeRaise);
    shapeEmitAt(ShapeState.surfacePosition, count);
}
bool opSurfacePolygon() {  // 156
    surfacePolygon(shapeFetch());
    return false;
}
bool opSurfaceTriangle() {  // 157
    surfacePolygon(3);
    return false;
}
bool opSurfaceQuad() {  // 158
    surfacePolygon(4);
    return false;
}

bool opPlayerShadow() {  // 162: n, refs through slot 49; its result unused
    const std::uint16_t count = shapeFetch();
    if (CurrentDrawTable != nullptr && CurrentDrawTable->playerShadow != nullptr)
        CurrentDrawTable->playerShadow(count, shapeRefsHere());
    shapeSkipWords(count);
    return false;
}

// ---- lines ---------------------------------------------------------------------

enum class LineDraw { Record, Patterned, None };

// The line routine: colour, depth, the ends (projected, or clipped to the
// view volume), the 2D clip, then the draw.
void line(LineDraw draw) {
    SetColourOpcode();
    const std::uint16_t p1 = shapeFetch(), p2 = shapeFetch();
    const ShapeVertex& a = shapeVertexAt(p1);
    const ShapeVertex& b = shapeVertexAt(p2);
    ShapeState.primitiveDepth = static_cast<std::int32_t>((static_cast<std::int64_t>(a.z) + b.z) / 2);
    LineRecord& record = GlobalLine.line;
    record.colour = ShapeState.lineColour;
    if ((a.flags & SV_PROJECTED) && (b.flags & SV_PROJECTED)) {
        record.x0 = static_cast<std::int16_t>(pixelX(a));
        record.y0 = static_cast<std::int16_t>(pixelY(a));
        record.x1 = static_cast<std::int16_t>(pixelX(b));
        record.y1 = static_cast<std::int16_t>(pixelY(b));
    } else {
        std::int16_t ends[4];
        if (!ClipLineSegment3D(p1, p2, ends)) return;
        record.x0 = ends[0];
        record.y0 = ends[1];
        record.x1 = ends[2];
        record.y1 = ends[3];
    }
    if (!ClipLine2D(record.x0, record.y0, record.x1, record.y1)) return;
    if (CurrentDrawTable == nullptr) return;
    if (draw == LineDraw::Record && CurrentDrawTable->lineRecord != nullptr) CurrentDrawTable->lineRecord(record);
    if (draw == LineDraw::Patterned && CurrentDrawTable->patternedLine != nullptr)
        CurrentDrawTable->patternedLine(GlobalLine);
}

bool opLine() {  // 1: c, P1, P2
    line(LineDraw::Record);
    return false;
}
bool opPatternedLine() {  // 57: w, c, P1, P2
    GlobalLine.pattern = shapeFetch();
    line(LineDraw::Patterned);
    return false;
}
bool opClipLine() {  // 25: W, c, P1, P2: clipped into the record only
    shapeSkipWords(1);
    line(LineDraw::None);
    return false;
}

// ---- dots ----------------------------------------------------------------------

void plot(bool large, int colour, int x, int y) {
    if (CurrentDrawTable == nullptr) return;
    DrawPixelFn fn = large ? CurrentDrawTable->plotPoint2x2 : CurrentDrawTable->plotPoint;
    if (fn != nullptr) fn(colour, x, y);
}

// 51 and 52: c, V: a one-pixel dot inside the inclusive window, or a 2x2 dot
// whose right and lower neighbours are inside too.
void dot(bool large) {
    SetColourOpcode();
    ShapeVertex& vertex = shapeVertexAt(shapeFetch());
    if (!IsPointVisible(vertex, 0)) return;
    const int x = pixelX(vertex), y = pixelY(vertex);
    if (!insideWindow(x, y, !large)) return;
    ShapeState.primitiveDepth = vertex.z;
    plot(large, ShapeState.lineColour, x, y);
}
bool opDot1() {
    dot(false);
    return false;
}
bool opDot2() {
    dot(true);
    return false;
}
bool opLampDot1() {  // 149 normal: k ignored, then 51
    shapeSkipWords(1);
    dot(false);
    return false;
}
bool opLampDot2() {  // 150 normal
    shapeSkipWords(1);
    dot(true);
    return false;
}

// 149 and 150 under night vision: a visibility query at the vertex and a dot
// in the marker colour 0xE0 + k; the query id is k for the instruction.
void lamp(bool large) {
    const std::uint16_t k = shapeFetch();
    struct QueryScope {
        std::int32_t saved = ShapeState.queryId;
        ~QueryScope() { ShapeState.queryId = saved; }
    } scope;
    ShapeState.queryId = k & 0xFF;
    shapeSkipWords(1);  // the colour operand
    ShapeVertex* vertex = &shapeVertexAt(shapeFetch());
    if (!IsPointVisible(*vertex, 0)) return;
    vertex = large ? AddBlockQuery(vertex) : AddPointQuery(vertex);
    const int x = pixelX(*vertex), y = pixelY(*vertex);
    const int colour = static_cast<std::uint8_t>(0xE0 + k);
    ShapeState.primitiveDepth = vertex->z;
    if (large && !(x < ClipWindow.right && y < ClipWindow.bottom)) return;
    plot(large, colour, x, y);
}
bool opNvgLamp1() {
    lamp(false);
    return false;
}
bool opNvgLamp2() {
    lamp(true);
    return false;
}

// ---- circles and spheres ----------------------------------------------------------

// The screen radius of a world radius r at the vertex: r x the larger scale
// / (2 Zh); false when it does not fit 16 bits (the primitive is skipped).
bool screenRadius(const ShapeVertex& vertex, std::int32_t r, std::int32_t& out) {
    const std::int64_t zh = vertex.z >> 16;
    if (zh <= 0) return false;
    const std::int64_t radius = static_cast<std::int64_t>(r) * ProjectionScaleMax / (2 * zh);
    if (radius < -32768 || radius > 32767) return false;
    out = static_cast<std::int32_t>(radius);
    return true;
}

// c (already run), V, r: a filled circle through slot 47.
void circleAt(std::uint16_t ref, std::int16_t r) {
    ShapeVertex& vertex = shapeVertexAt(ref);
    if (!IsPointVisible(vertex, r)) return;
    std::int32_t radius;
    if (!screenRadius(vertex, r, radius)) return;
    ShapeState.primitiveDepth = vertex.z;
    if (CurrentDrawTable != nullptr && CurrentDrawTable->fillCircle != nullptr)
        CurrentDrawTable->fillCircle(pixelX(vertex), pixelY(vertex), radius);
}
// One (c, V, r) entry.
void colouredCircle() {
    SetColourOpcodeKeep(1);
    const std::uint16_t ref = shapeFetch();
    const std::int16_t r = shapeFetchSigned();
    circleAt(ref, r);
}
bool opCircle() {  // 92
    colouredCircle();
    return false;
}
bool opAttributedCircle() {  // 93
    AttributeScope scope(shapeFetchSigned());
    colouredCircle();
    return false;
}
std::uint8_t infoByte(int index) { return ShapeState.info != nullptr ? ShapeState.info[index] : 0; }
bool opInfoCircle() {  // 94: V, r; colour info byte 0 untranslated, attribute info byte 1
    *ShapeState.polygonTarget = infoByte(0);
    AttributeScope scope(infoByte(1));
    const std::uint16_t ref = shapeFetch();
    const std::int16_t r = shapeFetchSigned();
    circleAt(ref, r);
    return false;
}
bool opCircles() {  // 95: n, n x (c, V, r)
    const std::uint16_t count = shapeFetch();
    for (std::uint16_t i = 0; i < count; ++i) colouredCircle();
    return false;
}
bool opAttributedCircles() {  // 96: a, n, n x (c, V, r)
    AttributeScope scope(shapeFetchSigned());
    const std::uint16_t count = shapeFetch();
    for (std::uint16_t i = 0; i < count; ++i) colouredCircle();
    return false;
}
bool opSphere() {  // 151: V, r, s
    ShapeVertex& vertex = shapeVertexAt(shapeFetch());
    const std::int16_t r = shapeFetchSigned();
    const std::int16_t shade = shapeFetchSigned();
    if (!IsPointVisible(vertex, r)) return false;
    std::int32_t radius;
    if (!screenRadius(vertex, r, radius)) return false;
    ShapeState.primitiveDepth = vertex.z;
    DrawSphere(vertex, radius, shade);
    return false;
}

// ---- ellipses -----------------------------------------------------------------

// Screen points of the ellipse corners must keep A + B - K of the quadrant
// filler inside 16 bits.
constexpr std::int32_t ELLIPSE_LIMIT = 8000;

std::uint32_t packPoint(std::int32_t x, std::int32_t y) {
    return static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16 | static_cast<std::uint16_t>(x);
}
std::uint32_t packVertex(const ShapeVertex& v) { return packPoint(pixelX(v), pixelY(v)); }

// Reads count references and projects them; false when one is not drawable,
// lies beyond the ellipse limit, or the first three turn backwards.
bool ellipseCorners(int count, ShapeVertex* corners[4]) {
    for (int i = 0; i < count; ++i) corners[i] = &shapeVertexAt(shapeFetch());
    for (int i = 0; i < count; ++i) {
        if (!IsPointVisible(*corners[i], 0)) return false;
        if (std::abs(pixelX(*corners[i])) > ELLIPSE_LIMIT || std::abs(pixelY(*corners[i])) > ELLIPSE_LIMIT)
            return false;
    }
    const std::int64_t x1 = pixelX(*corners[0]), y1 = pixelY(*corners[0]);
    const std::int64_t x2 = pixelX(*corners[1]), y2 = pixelY(*corners[1]);
    const std::int64_t x3 = pixelX(*corners[2]), y3 = pixelY(*corners[2]);
    return (x2 - x1) * (y3 - y1) - (y2 - y1) * (x3 - x1) >= 0;
}

// The midpoint of two camera-space points as a packed screen point.
bool midpoint(const ShapeVertex& a, const ShapeVertex& b, std::uint32_t& out) {
    std::int16_t point[2];
    if (!ProjectPointSum(a, b, point)) return false;
    out = packPoint(point[0], point[1]);
    return true;
}

void screenQuad(const std::uint32_t packed[4]) {
    std::int16_t points[4][2];
    for (int i = 0; i < 4; ++i) {
        points[i][0] = static_cast<std::int16_t>(packed[i] & 0xFFFF);
        points[i][1] = static_cast<std::int16_t>(packed[i] >> 16);
    }
    Draw2DPointPolygon(points, 4);
}

// 56 and 62: inscribed in the quadrilateral.
void inscribedEllipse() {
    SetColourOpcodeKeep(4);
    ShapeVertex* p[4];
    if (!ellipseCorners(4, p)) return;
    std::uint32_t m[4];
    for (int i = 0; i < 4; ++i)
        if (!midpoint(*p[i], *p[(i + 1) % 4], m[i])) return;
    screenQuad(m);
    // From the midpoint before each corner to the one after it.
    for (int i = 0; i < 4; ++i) DrawEllipseQuadrant(m[(i + 3) % 4], m[i], packVertex(*p[i]), 2);
}
bool opEllipse() {
    inscribedEllipse();
    return false;
}
bool opAttributedEllipse() {
    AttributeScope scope(shapeFetchSigned());
    inscribedEllipse();
    return false;
}

// 90 and 91: the segment between the chord P1-P3 and the quarter ellipse
// with its corner at P2.
void quarterEllipse() {
    SetColourOpcodeKeep(3);
    ShapeVertex* p[4];
    if (!ellipseCorners(3, p)) return;
    DrawEllipseQuadrant(packVertex(*p[0]), packVertex(*p[2]), packVertex(*p[1]), 3);
}
bool opQuarterEllipse() {
    quarterEllipse();
    return false;
}
bool opAttributedQuarterEllipse() {
    AttributeScope scope(shapeFetchSigned());
    quarterEllipse();
    return false;
}

// p + sign x e, abandoning the object on overflow.
ShapeVertex offsetPoint(const ShapeVertex& p, const std::int32_t e[3], int sign) {
    ShapeVertex out{};
    const std::int32_t in[3] = {p.x, p.y, p.z};
    std::int32_t* result[3] = {&out.x, &out.y, &out.z};
    for (int i = 0; i < 3; ++i) {
        const bool overflow = sign > 0 ? __builtin_add_overflow(in[i], e[i], result[i])
                                       : __builtin_sub_overflow(in[i], e[i], result[i]);
        if (overflow) AbortShape();
    }
    return out;
}

// 125 and 126: through four points, the ends of two conjugate diameters.
void conjugateEllipse() {
    SetColourOpcodeKeep(4);
    ShapeVertex* p[4];
    if (!ellipseCorners(4, p)) return;
    std::int32_t e[3];
    if (__builtin_sub_overflow(p[1]->x, p[3]->x, &e[0]) || __builtin_sub_overflow(p[1]->y, p[3]->y, &e[1]) ||
        __builtin_sub_overflow(p[1]->z, p[3]->z, &e[2]))
        AbortShape();
    // The corners of the circumscribed parallelogram: P1 - E/2, P1 + E/2,
    // P3 + E/2, P3 - E/2, each the midpoint of P and P -+ E.
    std::uint32_t k[4];
    if (!midpoint(*p[0], offsetPoint(*p[0], e, -1), k[0]) || !midpoint(*p[0], offsetPoint(*p[0], e, 1), k[1]) ||
        !midpoint(*p[2], offsetPoint(*p[2], e, 1), k[2]) || !midpoint(*p[2], offsetPoint(*p[2], e, -1), k[3]))
        return;
    for (std::uint32_t corner : k) {
        const auto x = static_cast<std::int16_t>(corner & 0xFFFF), y = static_cast<std::int16_t>(corner >> 16);
        if (std::abs(x) > ELLIPSE_LIMIT || std::abs(y) > ELLIPSE_LIMIT) return;
    }
    std::uint32_t quad[4];
    for (int i = 0; i < 4; ++i) quad[i] = packVertex(*p[i]);
    screenQuad(quad);
    for (int i = 0; i < 4; ++i) DrawEllipseQuadrant(quad[(i + 3) % 4], quad[i], k[i], 2);
}
bool opConjugateEllipse() {
    conjugateEllipse();
    return false;
}
bool opAttributedConjugateEllipse() {
    AttributeScope scope(shapeFetchSigned());
    conjugateEllipse();
    return false;
}

}  // namespace

// The standard handlers of 113-115 and 47 (depth shading replaces them).
bool shapeOpCurrentTriangle() {
    shapeEmitAt(SHAPE_POSITION_FLAT, 3);
    return false;
}
bool shapeOpCurrentQuad() {
    shapeEmitAt(SHAPE_POSITION_FLAT, 4);
    return false;
}
bool shapeOpCurrentPolygon() { return countedThrough(SHAPE_POSITION_FLAT); }
bool shapeOpTextured() { return countedThrough(SHAPE_POSITION_TEXTURED); }

void InstallDrawOpcodes() {
    setShapeHandler(1, opLine);
    setShapeHandler(2, opFlatTriangle);
    setShapeHandler(3, opFlatQuad);
    setShapeHandler(4, opFlatPolygon);
    setShapeHandler(25, opClipLine);
    setShapeHandler(26, opAttributedTriangle);
    setShapeHandler(27, opAttributedQuad);
    setShapeHandler(28, opAttributedPolygon);
    setShapeHandler(42, opCurrentPolygonIgnoring);
    setShapeHandler(43, opAttributedCurrentPolygon);
    setShapeHandler(50, opShadedPolygon);
    setShapeHandler(51, opDot1);
    setShapeHandler(52, opDot2);
    setShapeHandler(56, opEllipse);
    setShapeHandler(57, opPatternedLine);
    setShapeHandler(62, opAttributedEllipse);
    setShapeHandler(77, opShadedTriangle);
    setShapeHandler(79, opShadedQuad);
    setShapeHandler(90, opQuarterEllipse);
    setShapeHandler(91, opAttributedQuarterEllipse);
    setShapeHandler(92, opCircle);
    setShapeHandler(93, opAttributedCircle);
    setShapeHandler(94, opInfoCircle);
    setShapeHandler(95, opCircles);
    setShapeHandler(96, opAttributedCircles);
    setShapeHandler(125, opConjugateEllipse);
    setShapeHandler(126, opAttributedConjugateEllipse);
    setShapeHandler(128, opShaded2Triangle);
    setShapeHandler(129, opShaded2Quad);
    setShapeHandler(130, opShaded2Polygon);
    setShapeHandler(136, opTranslucent);
    setShapeHandler(137, opRowTextured);
    setShapeHandler(141, opShimmer);
    setShapeHandler(142, opTransparent);
    setShapeHandler(151, opSphere);
    setShapeHandler(156, opSurfacePolygon);
    setShapeHandler(157, opSurfaceTriangle);
    setShapeHandler(158, opSurfaceQuad);
    setShapeHandler(162, opPlayerShadow);
    ShapeNvgSet[0][1] = opLampDot1;
    ShapeNvgSet[0][2] = opLampDot2;
    ShapeNvgSet[1][1] = opNvgLamp1;
    ShapeNvgSet[1][2] = opNvgLamp2;
}
