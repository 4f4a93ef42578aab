/*
 * Runs the shape programs that draw items. InitShapeInterpreter fills the opcode table and resets
 * the shared ShapeState. Each item then goes through resetObjectState and SelectLevelOfDetail, or
 * through DrawFlatItem, which builds its vertices straight from the level data. RunShapeObject
 * runs the chosen level through RunShapeLevel, which calls handlers until one returns true. Any
 * step can call AbortShape, whose exception RunShapeObject catches before it always calls
 * ShapeRestartRoutine. SetDefaultDrawMode and SetFixedColourMode switch the polygon position
 * routines and the targets that colour writes land in.
 */
#include "render/shapeint.h"

#include <cstring>

#include "hwacl/tables.h"
#include "render/coltab.h"
#include "render/drawentry.h"
#include "render/globshape.h"
#include "render/spans.h"
#include "render/init3d.h"
#include "render/polypipe.h"
#include "render/services.h"
#include "render/shapeops.h"
#include "render/shapeprep.h"
#include "render/viewclip.h"
#include "render/drawlist.h"
#include "render/shapeexec.h"

ShadowPlaneFn ShadowPlaneRoutine = DefaultShadowPlane;
// In the scale BuildShadowPlaneMatrix uses, 0x7FFF is one, so the default normal points straight
// along y.
std::int32_t ShadowPlaneNormal[3] = {0, 0x7FFF, 0};
ShapeVertex ShapeVertices[SHAPE_VERTEX_RECORDS];
// With 1 << 24 on the diagonal and the rotation helpers' >> 9, a unit matrix scales by 2^15: input
// 1 gives 32768.
std::int32_t ShapeObjectMatrix[9] = {1 << 24, 0, 0, 0, 1 << 24, 0, 0, 0, 1 << 24};
std::int32_t ShapeViewMatrix[9] = {1 << 24, 0, 0, 0, 1 << 24, 0, 0, 0, 1 << 24};
ShapeInterpreterState ShapeState;
ShapeOpHandler ShapeHandlers[SHAPE_HANDLERS];
std::int16_t ShapeTexCoords[SHAPE_LIST_ENTRIES][2];
std::int32_t ShapeShades[SHAPE_LIST_ENTRIES];
int ShapeNvgHandlers = 0;

namespace {

// Thrown by AbortShape, caught by RunShapeObject.
struct ShapeAbandoned {};


std::uint16_t fetch() { return shapeFetch(); }
std::int16_t fetchSigned() { return shapeFetchSigned(); }

// With inclusive false the right and bottom edges are excluded. If right is 319, a single dot at x
// = 319 is drawn but a 2x2 dot there is not.
bool insideWindow(int x, int y, bool inclusive) {
    if (x < ClipWindow.left || y < ClipWindow.top) return false;
    return inclusive ? x <= ClipWindow.right && y <= ClipWindow.bottom : x < ClipWindow.right && y < ClipWindow.bottom;
}

// The fixed-colour mode's polygon routine: flat, in the mode's colour through
// the fade row of the polygon's own mean depth.
const std::uint16_t* fixedColourPolygon(std::int32_t count, const std::uint16_t* refs) {
    // Without a colour page, ColourRowForDepth gives null and the mode colour is used raw.
    const std::uint8_t* row = ColourRowForDepth(AverageVertexDepth(refs, count));
    const std::uint8_t colour = ShapeState.modeColour;
    ShapeState.polygonColour = row != nullptr ? row[colour] : colour;
    return EmitFlatPolygon(count, refs);
}

// ---- handlers ---------------------------------------------------------------------

bool opReturn() { return true; }

// Steps over an instruction's operands by its loaded length: the opcodes
// without effect (6, 30, 31, 80, 143, 144, 169-173).
bool opSkip() {
    // RunShapeLevel has already fetched the opcode word, so it lies two bytes behind the code
    // pointer. Shifting out its two low bits gives the opcode number.
    std::uint16_t loaded;
    std::memcpy(&loaded, ShapeState.code - 2, 2);
    int code = loaded >> 2;
    // The count, or the surface block's length, is read where it stands.
    std::uint16_t head[16];
    // A layout starting with 'L' needs only its length word copied; other opcodes need their count
    // word plus the words it covers.
    int needed = shapeOpInfo(code).layout[0] == 'L' ? 1 : shapeLoadedCountAt(code) + 1;
    if (needed > 0) std::memcpy(head, ShapeState.code, 2 * static_cast<std::size_t>(needed));
    ShapeState.code += 2 * shapeLoadedOperandWords(code, head);
    return false;
}

// Kinds 2 and 3: a dot at the object's origin in the level word's colour.
void drawDotLevel(std::uint16_t word, bool large) {
    const std::int32_t* origin = ShapeState.origin;
    // Returns when the upper half of the depth is 16 or less, which also keeps the divisor below
    // from being zero or negative.
    if ((origin[2] >> 16) <= 16) return;
    // Dividing by z >> 8 and later shifting the quotient right by 8 amounts to scale * x / z. With
    // scale 256, x = 0x10000 and z = 0x100000: qx = 4096, and 4096 >> 8 = 16 pixels from the
    // centre.
    std::int64_t divisor = origin[2] >> 8;
    std::int64_t qx = static_cast<std::int64_t>(ProjectionScaleX) * origin[0] / divisor;
    std::int64_t qy = static_cast<std::int64_t>(ProjectionScaleY) * origin[1] / divisor;
    // A quotient beyond 32 bits once faulted; the dot is skipped.
    if (qx != static_cast<std::int32_t>(qx) || qy != static_cast<std::int32_t>(qy)) return;
    int x = static_cast<int>((qx >> 8) + ProjectionCentre.x);
    int y = static_cast<int>((qy >> 8) + ProjectionCentre.y);
    // The low byte of the level word is the colour index, mapped through the current colour row
    // when there is one.
    auto index = static_cast<std::uint8_t>(word);
    std::uint8_t colour = ShapeState.colourRow ? ShapeState.colourRow[index] : index;
    // Set before the window test, so a clipped dot still records its depth.
    ShapeState.primitiveDepth = origin[2];
    if (!insideWindow(x, y, !large)) return;
    if (large) {
        CurrentDrawTable->plotPoint2x2(colour, x, y);
    } else {
        CurrentDrawTable->plotPoint(colour, x, y);
    }
}

// Puts every per-object field back to the item's values, so nothing carries over from the last
// object drawn. The matrix is copied last, after LoadObjectPosition and FadePageForDepth.
void resetObjectState(const DrawItem& item, const std::int32_t matrix[9]) {
    ShapeState.vertexBase = ShapeVertices;
    ShapeState.cursor = 0;
    LoadObjectPosition(item);
    ShapeState.unitDivisor = ShapeState.unitMultiplier = 1;
    ShapeState.scaleCode = item.scale;
    ShapeState.stateByte = item.firstVariable;
    // An item without variables reads a zeroed block, never the last object's.
    ShapeState.info = item.variables != 0 ? reinterpret_cast<const std::uint8_t*>(item.variables) : ShapeZeroVariables;
    ShapeState.itemState = item.colour;
    ShapeState.instance = item.instance;
    FadePageForDepth(item);
    ShapeState.polygonAttribute = -1;
    std::memmove(ShapeObjectMatrix, matrix, sizeof ShapeObjectMatrix);
}

// With lodShift 16 the shift is 0 and depthWord is used as is. lodShift 18 gives depthWord >> 2,
// and lodShift 14 gives depthWord << 2 cut to 16 bits.
std::int16_t itemDistance(const DrawItem& item) {
    int shift = ShapeState.lodShift - 16;
    return static_cast<std::int16_t>(shift >= 0 ? item.depthWord >> shift : item.depthWord << -shift);
}

}  // namespace

// Both arguments are ignored; the plane is always reset to the horizontal one.
void DefaultShadowPlane(std::int32_t, std::int32_t) {
    ShadowPlaneNormal[0] = 0;
    ShadowPlaneNormal[1] = 0x7FFF;
    ShadowPlaneNormal[2] = 0;
}

// Builds out = I - n nT in the 0x7FFF scale. With the default normal (0, 0x7FFF, 0), out[4] is
// 32767 - (32767 * 32767 >> 15) = 32767 - 32766 = 1, while the other diagonal entries stay 0x7FFF.
// So y is flattened almost to zero.
void BuildShadowPlaneMatrix(std::int32_t out[9]) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            std::int32_t product = static_cast<std::int32_t>(
                (static_cast<std::int64_t>(ShadowPlaneNormal[i]) * ShadowPlaneNormal[j]) >> 15);
            out[3 * i + j] = (i == j ? 0x7FFF : 0) - product;
        }
}

void ShiftMatrixLeft(std::int32_t m[9], int count) {
    // The shift goes through unsigned 32 bits so high bits wrap instead of overflowing, and the
    // count is masked to 0-31.
    for (int i = 0; i < 9; ++i) m[i] = static_cast<std::int32_t>(static_cast<std::uint32_t>(m[i]) << (count & 31));
}

// in and out must be different arrays: writing out[3] before in[3] is read would corrupt the
// transpose.
void TransposeMatrixShifted(const std::int32_t in[9], std::int32_t out[9], int count) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out[3 * j + i] = static_cast<std::int32_t>(static_cast<std::uint32_t>(in[3 * i + j]) << (count & 31));
}

// Treats in as a row vector, so each output is a column sum, which is the transpose of
// RotateShapeVector. Each product is shifted right by 9 before it is summed, and the sum is cut to
// 32 bits.
void RotateToShapeAxes(std::int32_t out[3], const std::int16_t in[3]) {
    const std::int32_t* m = ShapeObjectMatrix;
    for (int column = 0; column < 3; ++column) {
        std::int64_t sum = 0;
        for (int row = 0; row < 3; ++row) sum += (static_cast<std::int64_t>(in[row]) * m[3 * row + column]) >> 9;
        out[column] = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(sum)));
    }
}

// In fixed-colour mode both colour targets point here, so colour opcodes write to it and the mode
// colour stays in place.
std::uint8_t ShapeColourScratch = 0;
const std::uint8_t ShapeZeroVariables[SHAPE_VARIABLE_BYTES] = {};

std::uint8_t ShapeDefaultColour = 0;

void RestartDefaultDrawMode() { SetDefaultDrawMode(); }

// Called at the end of every object, whether it finished or was abandoned.
void (*ShapeRestartRoutine)() = RestartDefaultDrawMode;

void InitShapeInterpreter() {
    // Every entry starts as opSkip so that unknown opcodes only step over their operands. Entry 0
    // catches words whose signed value >> 2 is -1, such as 0xFFFF.
    for (ShapeOpHandler& handler : ShapeHandlers) handler = opSkip;
    ShapeHandlers[0] = opReturn;  // the end word
    // The family installers run after these defaults so their handlers replace them.
    setShapeHandler(0, opReturn);
    InstallVertexOpcodes();
    InstallDrawOpcodes();
    InstallFlowOpcodes();
    InstallScopedOpcodes();
    InstallColourOpcodes();
    // Wiping the state comes after the installers and before the fields that need non-zero starts.
    // lodShift 16 makes itemDistance use depth words unshifted.
    ShapeState = {};
    ShapeState.vertexBase = ShapeVertices;
    ShapeState.polygonAttribute = -1;
    ShapeState.lodShift = 16;
    ShapeState.texCoordShift = 7;
    ShapeState.budget = SHAPE_INSTRUCTION_BUDGET;
    // SetDefaultDrawMode runs after the installers, so its handlers for 47, 113-115 and 148-150
    // are the ones left in the table.
    InstallGlobalShapeOpcodes();
    ShapeRestartRoutine = RestartDefaultDrawMode;
    SetDefaultDrawMode();
    InstallDrawEntries();
    DrawListKindRoutines[6] = DrawFlatItem;
}

// Undoes SetFixedColourMode: it restores the position routines and the colour targets, puts back
// the standard depth-shading handlers, and reinstalls the current night-vision set.
void SetDefaultDrawMode() {
    ShapeState.positions[SHAPE_POSITION_FLAT] = EmitFlatPolygon;
    ShapeState.positions[SHAPE_POSITION_SHADED] = EmitShadedPolygon;
    ShapeState.positions[SHAPE_POSITION_TEXTURED] = EmitTexturedPolygon;
    ShapeState.positions[SHAPE_POSITION_TRANSLUCENT] = EmitTranslucentPolygon;
    ShapeState.positions[SHAPE_POSITION_TRANSPARENT] = EmitTransparentPolygon;
    ShapeState.colourRoutine = shapeNormalColour;
    ShapeState.polygonTarget = &ShapeState.polygonColour;
    ShapeState.lineTarget = &ShapeState.lineColour;
    setShapeHandler(113, shapeOpCurrentTriangle);
    setShapeHandler(114, shapeOpCurrentQuad);
    setShapeHandler(115, shapeOpCurrentPolygon);
    setShapeHandler(47, shapeOpTextured);
    SetNvgHandlers(ShapeNvgHandlers);
    ShapeState.shadeMode = 0;
    ShapeState.vertexBase = ShapeVertices;
    ShapeState.polygonColour = ShapeDefaultColour;
}

void SetFixedColourMode(std::uint8_t colour) {
    ShapeState.modeColour = colour;
    ShapeState.polygonColour = ShapeState.lineColour = colour;
    ShapeState.polygonTarget = ShapeState.lineTarget = &ShapeColourScratch;
    // Every position, textured and translucent included, becomes a flat polygon in the mode
    // colour.
    for (ShapePolygonFn& position : ShapeState.positions) position = fixedColourPolygon;
}

// True only while SetFixedColourMode's redirection is in place.
bool ShapeColourDiscarded() { return ShapeState.polygonTarget == &ShapeColourScratch; }

void SetNvgHandlers(int mode) {
    // Any non-zero mode picks set 1, and null entries leave the handler already in the table.
    ShapeNvgHandlers = mode != 0 ? 1 : 0;
    for (int i = 0; i < 3; ++i)
        if (ShapeNvgSet[ShapeNvgHandlers][i] != nullptr) setShapeHandler(148 + i, ShapeNvgSet[ShapeNvgHandlers][i]);
}

void SetColourOpcode() {
    // The sum wraps at 8 bits. Operand 0x00F0 plus colour offset 0x20 gives index 0x10.
    const auto index = static_cast<std::uint8_t>(shapeFetch() + ShapeState.colourOffset);
    *ShapeState.lineTarget = ShapeState.colourRow != nullptr ? ShapeState.colourRow[index] : index;
}

// The code pointer is not moved past the references; the colour routine only sees them.
void SetColourOpcodeKeep(std::int32_t count) {
    const auto index = static_cast<std::uint8_t>(shapeFetch());
    ShapeState.colourRoutine(index, count, shapeRefsHere());
}

void shapeNormalColour(std::uint8_t index, std::int32_t, const std::uint16_t*) {
    // Records the index before the colour offset is added.
    ShapeState.lastColour = index;
    const auto entry = static_cast<std::uint8_t>(index + ShapeState.colourOffset);
    *ShapeState.polygonTarget = ShapeState.colourRow != nullptr ? ShapeState.colourRow[entry] : entry;
}

std::int32_t AverageVertexDepth(const std::uint16_t* refs, std::int32_t count) {
    // The count is clamped to 1-17, so a count of zero still reads one reference.
    if (count < 1) count = 1;
    if (count > 17) count = 17;
    std::int32_t sum = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        std::uint16_t ref;
        std::memcpy(&ref, refs + i, 2);
        // Sums the upper halves of the depths. Depths 100, 200 and 300 average to 200, and the
        // division truncates toward zero.
        sum += shapeVertexAt(ref).z >> 16;
    }
    return sum / count;
}

const std::uint8_t* ColourRowForDepth(std::int32_t value) {
    if (ColourPage == nullptr) return nullptr;
    // Depth 200 gives ramp entry 6. Anything negative uses entry 0, and anything from 8192 up uses
    // entry 255.
    std::int32_t index = value >> 5;
    if (index < 0) index = 0;
    if (index > 255) index = 255;
    return ColourPage + COLTAB_ROW_BYTES * DepthFadeRamp[index];
}

bool ProjectPointSum(const ShapeVertex& a, const ShapeVertex& b, std::int16_t out[2]) {
    // An overflow in the sum of the two vertices abandons the whole object, not just this point.
    std::int32_t x, y, z;
    if (__builtin_add_overflow(a.x, b.x, &x) || __builtin_add_overflow(a.y, b.y, &y) ||
        __builtin_add_overflow(a.z, b.z, &z))
        AbortShape();
    // Both ends lie in front of the eye; a depth sum that is not positive
    // would once have faulted: the point is not drawn.
    if (z <= 0) return false;
    // The 128-bit products keep x * scale * 65536 from overflowing. The result is a 16.16 screen
    // position.
    const __int128 sx = (static_cast<__int128>(x) * ProjectionScaleX * 65536) / z + ProjectionCentre.fixedX;
    const __int128 sy = (static_cast<__int128>(y) * ProjectionScaleY * 65536) / z + ProjectionCentre.fixedY;
    const __int128 limit = static_cast<__int128>(8000) << 16;
    // Points more than 8000 pixels either way are rejected, so the 16-bit outputs cannot wrap.
    if (sx < -limit || sx > limit || sy < -limit || sy > limit) return false;
    out[0] = static_cast<std::int16_t>(static_cast<std::int64_t>(sx) >> 16);
    out[1] = static_cast<std::int16_t>(static_cast<std::int64_t>(sy) >> 16);
    return true;
}

void RunShapeLevel(const std::uint8_t* code) {
    // callDepth goes down only on a normal return. After an abort, RunShapeObject sets it to 0.
    if (++ShapeState.callDepth > SHAPE_CALL_DEPTH_MAX) AbortShape();
    ShapeState.code = code;
    for (;;) {
        std::uint16_t word = fetch();
        // Word 0x001C gives opcode 7 and table entry 8.
        int index = (static_cast<std::int16_t>(word) >> 2) + 1;
        // The budget is shared by every level of one object, so a loop in shape code ends in an
        // abort.
        if (--ShapeState.budget < 0) AbortShape();
        // A handler returning true ends only this level. The code pointer is left where it
        // stopped, and callers restore their own.
        if (ShapeHandlers[index]()) break;
    }
    --ShapeState.callDepth;
}

void RunShapeObject(const std::uint8_t* block) {
    ShapeState.callDepth = 0;
    ShapeState.cursor = 0;
    ShapeState.budget = SHAPE_INSTRUCTION_BUDGET;
    // Each object starts opaque: the translucent spans' shade shift is 0.
    TranslucencyLevel = 0;
    SetShadeShift(TranslucencyLevel);
    try {
        // Skips the block's first word.
        RunShapeLevel(block + 2);
    } catch (const ShapeAbandoned&) {
        // The shape code's changes to the global shapes and the polygon attribute are undone here,
        // since the level never reached its own end.
        ShapeState.callDepth = 0;
        UseDefaultGlobalShapes();
        ShapeState.polygonAttribute = -1;
    }
    // The draw-mode reset slot: at each object's end, abandoned or not.
    ShapeRestartRoutine();
}

void AbortShape() { throw ShapeAbandoned{}; }

void SelectLevelOfDetail(const std::uint8_t* image, std::int16_t distance) {
    auto word = [image](std::size_t at) {
        std::int16_t value;
        std::memcpy(&value, image + at, 2);
        return value;
    };
    // Below the near word nothing is drawn, and the distance is not stored.
    if (distance < word(SHAPE_NEAR)) return;
    int level = 1;
    while (level < SHAPE_LEVELS && word(SHAPE_FAR + 2 * level) < distance) ++level;
    ShapeState.distance = distance;
    const std::uint8_t* data = image + shapeLevelStart(image, level);
    // Kind words carry the kind number times 4, like opcode words.
    auto kind = static_cast<std::uint16_t>(word(SHAPE_KIND + 2 * level));
    std::uint16_t dotWord;
    // Dot levels take their colour from the first data word. Code levels skip that word in
    // RunShapeObject.
    std::memcpy(&dotWord, data, 2);
    // A global shape drawn inside another names its own texture; the outer
    // shape's comes back after it.
    struct ImageScope {
        const std::uint8_t* saved = ShapeState.image;
        ~ImageScope() { ShapeState.image = saved; }
    } imageScope;
    ShapeState.image = image;
    switch (kind) {
    case SHAPE_KIND_CODE * 4: RunShapeObject(data); break;
    case SHAPE_KIND_DOT2 * 4: drawDotLevel(dotWord, true); break;
    case SHAPE_KIND_DOT1 * 4: drawDotLevel(dotWord, false); break;
    default: break;
    }
}

void DrawItemWithMatrix(const DrawItem& item, const std::int32_t matrix[9]) {
    // Shape 0 draws nothing and leaves the interpreter state untouched.
    if (item.shape == 0) return;
    const auto* image = static_cast<const std::uint8_t*>(ShapeAddress(item.shape));
    resetObjectState(item, matrix);
    SelectLevelOfDetail(image, itemDistance(item));
}

void DrawPlainItem(DrawItem& item) { DrawItemWithMatrix(item, ShapeViewMatrix); }

void DrawFlatItem(DrawItem& item) {
    if (item.shape == 0) return;
    const auto* image = static_cast<const std::uint8_t*>(ShapeAddress(item.shape));
    resetObjectState(item, ShapeViewMatrix);
    std::int16_t distance = itemDistance(item);
    std::int16_t nearLimit;
    std::memcpy(&nearLimit, image + SHAPE_NEAR, 2);
    // Same level choice as SelectLevelOfDetail: stop at the first far word that is not below the
    // distance.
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
    // k stands in for the 1/z perspective divide. zh = 256 gives k = 127, and x = 100 gives 12700
    // >> 8 = 49 pixels from the centre.
    const std::int32_t k = 32767 / zh;
    const auto bigX = static_cast<std::int16_t>(item.x >> 16);
    const auto bigY = static_cast<std::int16_t>(item.y >> 16);
    ShapeState.code = image + shapeLevelStart(image, level);
    std::uint16_t count = fetch();
    // A list longer than the vertex records draws nothing. Records past count keep their old
    // contents.
    if (count > SHAPE_VERTEX_LAST + 1) return;
    auto upper = [](std::int32_t field, std::int32_t value) {
        // Puts the new value in the upper 16 bits and keeps the field's existing lower 16 bits.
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
        // Each vertex entry is three words, and the third one is not used.
        fetch();
        ShapeVertex& vertex = ShapeVertices[i];
        vertex.x = upper(vertex.x, x);
        vertex.y = upper(vertex.y, y);
        vertex.z = upper(vertex.z, zh);
        // Only SV_PROJECTED is added; the other flag bits are left as they were.
        vertex.flags |= SV_PROJECTED;
        vertex.screenX = screen(x, ProjectionCentre.x);
        vertex.screenY = screen(y, ProjectionCentre.y);
    }
    // Skips the word after the vertex list. Passing code - 2 cancels RunShapeObject's + 2, so the
    // run starts at the current pointer.
    fetch();
    // The instructions follow: run them as a level whose first word is skipped.
    RunShapeObject(ShapeState.code - 2);
}

// A vertex that is already projected counts as visible without a test.
bool IsPointVisible(ShapeVertex& vertex, std::int32_t radius) {
    if (vertex.flags & SV_PROJECTED) return true;
    // Radius 0 is passed on as -1.
    if (radius == 0) radius = -1;
    // Depths below 0x10000 have an upper half under 1 and are never projected.
    if (vertex.z < 0x10000) return false;
    if (IsSphereOutside(vertex.x, vertex.y, vertex.z, radius)) return false;
    ShapeVertex* list[1] = {&vertex};
    ProjectShapeVertices(list, 1);
    // ProjectShapeVertices may leave the flag clear, and then the point is not visible.
    return (vertex.flags & SV_PROJECTED) != 0;
}

void RotateShapeVector(std::int32_t out[3], std::int32_t x, std::int32_t y, std::int32_t z) {
    const std::int32_t* m = ShapeObjectMatrix;
    for (int row = 0; row < 3; ++row) {
        // Matrix times column vector, with each term shifted right by 9 before summing. Because of
        // that, the result can differ by rounding from shifting the sum once.
        std::int64_t sum = (static_cast<std::int64_t>(x) * m[3 * row] >> 9) +
                           (static_cast<std::int64_t>(y) * m[3 * row + 1] >> 9) +
                           (static_cast<std::int64_t>(z) * m[3 * row + 2] >> 9);
        out[row] = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(sum)));
    }
}

void FinishShapeVertex(ShapeVertex& vertex) {
    // An overflow in any coordinate abandons the whole object.
    if (__builtin_add_overflow(vertex.localX, ShapeState.origin[0], &vertex.x) ||
        __builtin_add_overflow(vertex.localY, ShapeState.origin[1], &vertex.y) ||
        __builtin_add_overflow(vertex.localZ, ShapeState.origin[2], &vertex.z))
        AbortShape();
    // Clearing the flags marks the vertex unprojected, so IsPointVisible tests and projects it
    // again instead of returning early.
    vertex.flags = 0;
}
