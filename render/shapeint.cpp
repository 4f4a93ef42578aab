#include "render/shapeint.h"

#include <cstring>

#include "hwacl/tables.h"
#include "render/coltab.h"
#include "render/drawkinds_pending.h"
#include "render/engine_pending.h"
#include "render/init3d.h"
#include "render/polypipe.h"
#include "render/services.h"
#include "render/shapeops.h"
#include "render/shapeprep.h"
#include "render/viewclip.h"
#include "render/drawlist.h"

ShadowPlaneFn ShadowPlaneRoutine = DefaultShadowPlane;
std::int32_t ShadowPlaneNormal[3] = {0, 0x7FFF, 0};
ShapeVertex ShapeVertices[SHAPE_VERTEX_RECORDS];
std::int32_t ShapeObjectMatrix[9] = {1 << 24, 0, 0, 0, 1 << 24, 0, 0, 0, 1 << 24};
std::int32_t ShapeViewMatrix[9] = {1 << 24, 0, 0, 0, 1 << 24, 0, 0, 0, 1 << 24};
ShapeInterpreterState ShapeState;
ShapeOpHandler ShapeHandlers[SHAPE_HANDLERS];
std::int16_t ShapeTexCoords[SHAPE_POLYGON_INPUTS][2];
std::int32_t ShapeShades[SHAPE_POLYGON_INPUTS];

namespace {

// Thrown by AbortShape, caught by RunShapeObject.
struct ShapeAbandoned {};

// PENDING: the fixed-colour and single-flat-colour drawing modes are not
// built; the restart puts the normal mode and its shade mode back.
void restartNormalMode() {
    ShapeState.shadeMode = 0;
    SetDefaultDrawMode();
}

std::uint16_t fetch() {
    std::uint16_t word;
    std::memcpy(&word, ShapeState.code, 2);
    ShapeState.code += 2;
    return word;
}
std::int16_t fetchSigned() { return static_cast<std::int16_t>(fetch()); }

ShapeVertex& vertexAt(std::uint16_t offset) {
    return *reinterpret_cast<ShapeVertex*>(reinterpret_cast<std::uint8_t*>(ShapeState.vertexBase) + offset);
}
std::int32_t recordOf(std::uint16_t offset) { return offset / static_cast<std::int32_t>(sizeof(ShapeVertex)); }

// The colour routine of lines and dots: (operand + colour offset) through the row.
std::uint8_t lineColour(std::uint16_t operand) {
    auto index = static_cast<std::uint8_t>(operand + ShapeState.colourOffset);
    std::uint8_t colour = ShapeState.colourRow ? ShapeState.colourRow[index] : index;
    ShapeState.lineColour = colour;
    return colour;
}

// The row of the colour-table page for a distance (>> 5, clamped to 0-255).
const std::uint8_t* colourRowForDistance(std::int32_t distance) {
    if (ColourPage == nullptr) return nullptr;
    std::int32_t index = distance >> 5;
    if (index < 0) index = 0;
    if (index > 255) index = 255;
    return ColourPage + COLTAB_ROW_BYTES * DepthFadeRamp[index];
}

// The colour routine of polygons: (operand + colour offset) through the row
// into the polygon colour byte; the index is kept as the last colour.
void polygonColour(std::uint16_t operand) {
    auto index = static_cast<std::uint8_t>(operand + ShapeState.colourOffset);
    ShapeState.lastColour = index;
    ShapeState.polygonColour = ShapeState.colourRow ? ShapeState.colourRow[index] : index;
}

// Hands the vertex operands at the code pointer to the flat position and
// continues behind them.
void flatPolygon(std::int32_t count) {
    const auto* refs = reinterpret_cast<const std::uint16_t*>(ShapeState.code);
    const std::uint16_t* after = ShapeState.positions[SHAPE_POSITION_FLAT](count, refs);
    ShapeState.code = reinterpret_cast<const std::uint8_t*>(after);
}

bool insideWindow(int x, int y, bool inclusive) {
    if (x < ClipWindow.left || y < ClipWindow.top) return false;
    return inclusive ? x <= ClipWindow.right && y <= ClipWindow.bottom : x < ClipWindow.right && y < ClipWindow.bottom;
}

// ---- handlers ---------------------------------------------------------------------

bool opReturn() { return true; }

// PENDING: the opcodes of the vertex, drawing, control-flow, transform and
// colour families beyond the first slice step over their operands.
bool opSkip() {
    std::uint16_t loaded;
    std::memcpy(&loaded, ShapeState.code - 2, 2);
    int code = loaded >> 2;
    // The count, or the surface block's length, is read where it stands.
    std::uint16_t head[16];
    int needed = shapeOpInfo(code).layout[0] == 'L' ? 1 : shapeLoadedCountAt(code) + 1;
    if (needed > 0) std::memcpy(head, ShapeState.code, 2 * static_cast<std::size_t>(needed));
    ShapeState.code += 2 * shapeLoadedOperandWords(code, head);
    return false;
}

// 2, 3: c, then 3 or 4 vertices: a flat triangle or quadrilateral.
bool opFlatTriangle() {
    polygonColour(fetch());
    flatPolygon(3);
    return false;
}
bool opFlatQuad() {
    polygonColour(fetch());
    flatPolygon(4);
    return false;
}
// 4: n, c, n vertices (the count is loaded in front of the colour).
bool opFlatPolygon() {
    std::uint16_t count = fetch();
    polygonColour(fetch());
    flatPolygon(count);
    return false;
}

bool opGoto() {
    const std::uint8_t* at = ShapeState.code;
    ShapeState.code = at + fetchSigned();
    return false;
}

bool opGosub() {
    const std::uint8_t* at = ShapeState.code;
    std::int16_t offset = fetchSigned();
    const std::uint8_t* resume = ShapeState.code;
    RunShapeLevel(at + offset);
    ShapeState.code = resume;
    return false;
}

// 98: V, x, y, z: offset(V) = M(x, y, z); cursor = V + 1.
bool opPlaceVertex() {
    std::uint16_t v = fetch();
    std::int16_t x = fetchSigned(), y = fetchSigned(), z = fetchSigned();
    ShapeVertex& vertex = vertexAt(v);
    std::int32_t local[3];
    RotateShapeVector(local, x, y, z);
    vertex.localX = local[0];
    vertex.localY = local[1];
    vertex.localZ = local[2];
    ShapeState.cursor = recordOf(v) + 1;
    return false;
}

// 117: V: finish V; cursor = V + 1.
bool opFinishVertex() {
    std::uint16_t v = fetch();
    FinishShapeVertex(vertexAt(v));
    ShapeState.cursor = recordOf(v) + 1;
    return false;
}

// 51 and 52: c, V: a one-pixel dot (inside the inclusive window) or a 2x2 dot
// (its right and lower neighbours inside too).
void dot(bool large) {
    std::uint8_t colour = lineColour(fetch());
    ShapeVertex& vertex = vertexAt(fetch());
    if (!IsPointVisible(vertex, 0)) return;
    int x = vertex.screenX >> 16, y = vertex.screenY >> 16;
    if (!insideWindow(x, y, !large)) return;
    ShapeState.primitiveDepth = vertex.z;
    if (large) {
        CurrentDrawTable->plotPoint2x2(colour, x, y);
    } else {
        CurrentDrawTable->plotPoint(colour, x, y);
    }
}
bool opDot1() {
    dot(false);
    return false;
}
bool opDot2() {
    dot(true);
    return false;
}

// Kinds 2 and 3: a dot at the object's origin in the level word's colour.
void drawDotLevel(std::uint16_t word, bool large) {
    const std::int32_t* origin = ShapeState.origin;
    if ((origin[2] >> 16) <= 16) return;
    std::int64_t divisor = origin[2] >> 8;
    std::int64_t qx = static_cast<std::int64_t>(ProjectionScaleX) * origin[0] / divisor;
    std::int64_t qy = static_cast<std::int64_t>(ProjectionScaleY) * origin[1] / divisor;
    // A quotient beyond 32 bits once faulted; the dot is skipped.
    if (qx != static_cast<std::int32_t>(qx) || qy != static_cast<std::int32_t>(qy)) return;
    int x = static_cast<int>((qx >> 8) + ProjectionCentre.x);
    int y = static_cast<int>((qy >> 8) + ProjectionCentre.y);
    auto index = static_cast<std::uint8_t>(word);
    std::uint8_t colour = ShapeState.colourRow ? ShapeState.colourRow[index] : index;
    ShapeState.primitiveDepth = origin[2];
    if (!insideWindow(x, y, !large)) return;
    if (large) {
        CurrentDrawTable->plotPoint2x2(colour, x, y);
    } else {
        CurrentDrawTable->plotPoint(colour, x, y);
    }
}

void resetObjectState(const DrawItem& item) {
    ShapeState.vertexBase = ShapeVertices;
    ShapeState.cursor = 0;
    ShapeState.origin[0] = ShapeState.baseOrigin[0] = item.x;
    ShapeState.origin[1] = ShapeState.baseOrigin[1] = item.y;
    ShapeState.origin[2] = ShapeState.baseOrigin[2] = item.z;
    ShapeState.unitDivisor = ShapeState.unitMultiplier = 1;
    ShapeState.scaleCode = item.scale;
    ShapeState.stateByte = item.firstVariable;
    ShapeState.info = reinterpret_cast<const std::uint8_t*>(item.variables);
    ShapeState.itemState = item.colour;
    ShapeState.instance = item.instance;
    ShapeState.colourOffset = 0;
    ShapeState.colourRow = colourRowForDistance(item.depthWord);
    ShapeState.polygonAttribute = -1;
    std::memcpy(ShapeObjectMatrix, ShapeViewMatrix, sizeof ShapeObjectMatrix);
}

std::int16_t itemDistance(const DrawItem& item) {
    int shift = ShapeState.lodShift - 16;
    return static_cast<std::int16_t>(shift >= 0 ? item.depthWord >> shift : item.depthWord << -shift);
}

}  // namespace

void DefaultShadowPlane(std::int32_t, std::int32_t) {
    ShadowPlaneNormal[0] = 0;
    ShadowPlaneNormal[1] = 0x7FFF;
    ShadowPlaneNormal[2] = 0;
}

void BuildShadowPlaneMatrix(std::int32_t out[9]) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            std::int32_t product = static_cast<std::int32_t>(
                (static_cast<std::int64_t>(ShadowPlaneNormal[i]) * ShadowPlaneNormal[j]) >> 15);
            out[3 * i + j] = (i == j ? 0x7FFF : 0) - product;
        }
}

void ShiftMatrixLeft(std::int32_t m[9], int count) {
    for (int i = 0; i < 9; ++i) m[i] = static_cast<std::int32_t>(static_cast<std::uint32_t>(m[i]) << (count & 31));
}

void TransposeMatrixShifted(const std::int32_t in[9], std::int32_t out[9], int count) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out[3 * j + i] = static_cast<std::int32_t>(static_cast<std::uint32_t>(in[3 * i + j]) << (count & 31));
}

void RotateToShapeAxes(std::int32_t out[3], const std::int16_t in[3]) {
    const std::int32_t* m = ShapeObjectMatrix;
    for (int column = 0; column < 3; ++column) {
        std::int64_t sum = 0;
        for (int row = 0; row < 3; ++row) sum += (static_cast<std::int64_t>(in[row]) * m[3 * row + column]) >> 9;
        out[column] = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(sum)));
    }
}

void (*ShapeRestartRoutine)() = restartNormalMode;

void InitShapeInterpreter() {
    for (ShapeOpHandler& handler : ShapeHandlers) handler = opSkip;
    ShapeHandlers[0] = opReturn;  // the end word
    ShapeHandlers[0 + 1] = opReturn;
    ShapeHandlers[2 + 1] = opFlatTriangle;
    ShapeHandlers[3 + 1] = opFlatQuad;
    ShapeHandlers[4 + 1] = opFlatPolygon;
    ShapeHandlers[7 + 1] = opGoto;
    ShapeHandlers[8 + 1] = opGosub;
    ShapeHandlers[51 + 1] = opDot1;
    ShapeHandlers[52 + 1] = opDot2;
    ShapeHandlers[98 + 1] = opPlaceVertex;
    ShapeHandlers[117 + 1] = opFinishVertex;
    ShapeState = {};
    ShapeState.vertexBase = ShapeVertices;
    ShapeState.polygonAttribute = -1;
    ShapeState.lodShift = 16;
    ShapeState.texCoordShift = 7;
    SetDefaultDrawMode();
    // PENDING: the rest of the draw entries (scaled, rotated, shadow and the
    // highlighted kinds); kind 0 is the least plain entry.
    DrawListKindRoutines[0] = DrawPlainItem;
    DrawListKindRoutines[6] = DrawFlatItem;
}

void SetDefaultDrawMode() {
    ShapeState.positions[SHAPE_POSITION_FLAT] = EmitFlatPolygon;
    ShapeState.positions[SHAPE_POSITION_SHADED] = EmitShadedPolygon;
    ShapeState.positions[SHAPE_POSITION_TEXTURED] = EmitTexturedPolygon;
    ShapeState.positions[SHAPE_POSITION_TRANSLUCENT] = EmitTranslucentPolygon;
    ShapeState.positions[SHAPE_POSITION_TRANSPARENT] = EmitTransparentPolygon;
    ShapeState.vertexBase = ShapeVertices;
}

void RunShapeLevel(const std::uint8_t* code) {
    if (++ShapeState.callDepth > SHAPE_CALL_DEPTH_MAX) AbortShape();
    ShapeState.code = code;
    for (;;) {
        std::uint16_t word = fetch();
        int index = (static_cast<std::int16_t>(word) >> 2) + 1;
        if (ShapeHandlers[index]()) break;
    }
    --ShapeState.callDepth;
}

void RunShapeObject(const std::uint8_t* block) {
    ShapeState.callDepth = 0;
    try {
        RunShapeLevel(block + 2);
    } catch (const ShapeAbandoned&) {
        ShapeState.callDepth = 0;
        UseDefaultGlobalShapes();
        ShapeState.polygonAttribute = -1;
        ShapeRestartRoutine();
    }
}

void AbortShape() { throw ShapeAbandoned{}; }

void SelectLevelOfDetail(const std::uint8_t* image, std::int16_t distance) {
    auto word = [image](std::size_t at) {
        std::int16_t value;
        std::memcpy(&value, image + at, 2);
        return value;
    };
    if (distance < word(SHAPE_NEAR)) return;
    int level = 1;
    while (level < SHAPE_LEVELS && word(SHAPE_FAR + 2 * level) < distance) ++level;
    ShapeState.distance = distance;
    const std::uint8_t* data = image + shapeLevelStart(image, level);
    auto kind = static_cast<std::uint16_t>(word(SHAPE_KIND + 2 * level));
    std::uint16_t dotWord;
    std::memcpy(&dotWord, data, 2);
    switch (kind) {
    case SHAPE_KIND_CODE * 4: RunShapeObject(data); break;
    case SHAPE_KIND_DOT2 * 4: drawDotLevel(dotWord, true); break;
    case SHAPE_KIND_DOT1 * 4: drawDotLevel(dotWord, false); break;
    default: break;
    }
}

void DrawPlainItem(DrawItem& item) {
    if (item.shape == 0) return;
    const auto* image = static_cast<const std::uint8_t*>(ShapeAddress(item.shape));
    resetObjectState(item);
    SelectLevelOfDetail(image, itemDistance(item));
}

void DrawFlatItem(DrawItem& item) {
    if (item.shape == 0) return;
    const auto* image = static_cast<const std::uint8_t*>(ShapeAddress(item.shape));
    resetObjectState(item);
    std::int16_t distance = itemDistance(item);
    std::int16_t nearLimit;
    std::memcpy(&nearLimit, image + SHAPE_NEAR, 2);
    if (distance < nearLimit) return;
    int level = 1;
    while (level < SHAPE_LEVELS) {
        std::int16_t far;
        std::memcpy(&far, image + SHAPE_FAR + 2 * level, 2);
        if (far >= distance) break;
        ++level;
    }
    ShapeState.distance = distance;
    const std::int32_t zh = item.z >> 16;
    if (zh <= 16) return;
    const std::int32_t k = 32767 / zh;
    const auto bigX = static_cast<std::int16_t>(item.x >> 16);
    const auto bigY = static_cast<std::int16_t>(item.y >> 16);
    ShapeState.code = image + shapeLevelStart(image, level);
    std::uint16_t count = fetch();
    if (count > SHAPE_VERTEX_LAST + 1) return;
    auto upper = [](std::int32_t field, std::int32_t value) {
        return static_cast<std::int32_t>((static_cast<std::uint32_t>(value) << 16) | (static_cast<std::uint32_t>(field) & 0xFFFF));
    };
    // Screen positions in 16-bit arithmetic: the product's middle 16 bits.
    auto screen = [k](std::int16_t value, std::int32_t centre) {
        std::int32_t product = static_cast<std::int32_t>(value) * static_cast<std::int16_t>(k);
        auto pixel = static_cast<std::int16_t>(static_cast<std::int16_t>(product >> 8) + centre);
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint16_t>(pixel)) << 16);
    };
    for (int i = 0; i < count; ++i) {
        auto x = static_cast<std::int16_t>(fetchSigned() + bigX);
        auto y = static_cast<std::int16_t>(fetchSigned() + bigY);
        fetch();
        ShapeVertex& vertex = ShapeVertices[i];
        vertex.x = upper(vertex.x, x);
        vertex.y = upper(vertex.y, y);
        vertex.z = upper(vertex.z, zh);
        vertex.flags |= SV_PROJECTED;
        vertex.screenX = screen(x, ProjectionCentre.x);
        vertex.screenY = screen(y, ProjectionCentre.y);
    }
    fetch();
    // The instructions follow: run them as a level whose first word is skipped.
    RunShapeObject(ShapeState.code - 2);
}

bool IsPointVisible(ShapeVertex& vertex, std::int32_t radius) {
    if (vertex.flags & SV_PROJECTED) return true;
    if (radius == 0) radius = -1;
    if (vertex.z < 0x10000) return false;
    if (IsSphereOutside(vertex.x, vertex.y, vertex.z, radius)) return false;
    ShapeVertex* list[1] = {&vertex};
    ProjectShapeVertices(list, 1);
    return (vertex.flags & SV_PROJECTED) != 0;
}

void RotateShapeVector(std::int32_t out[3], std::int32_t x, std::int32_t y, std::int32_t z) {
    const std::int32_t* m = ShapeObjectMatrix;
    for (int row = 0; row < 3; ++row) {
        std::int64_t sum = (static_cast<std::int64_t>(x) * m[3 * row] >> 9) +
                           (static_cast<std::int64_t>(y) * m[3 * row + 1] >> 9) +
                           (static_cast<std::int64_t>(z) * m[3 * row + 2] >> 9);
        out[row] = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(sum)));
    }
}

void FinishShapeVertex(ShapeVertex& vertex) {
    if (__builtin_add_overflow(vertex.localX, ShapeState.origin[0], &vertex.x) ||
        __builtin_add_overflow(vertex.localY, ShapeState.origin[1], &vertex.y) ||
        __builtin_add_overflow(vertex.localZ, ShapeState.origin[2], &vertex.z))
        AbortShape();
    vertex.flags = 0;
}
