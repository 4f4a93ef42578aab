/*
 * Lets the shape interpreter draw global shapes and call game routines at a vertex. Scope objects
 * save the interpreter's code, image, origin, matrix and global table and restore them however the
 * nested run ends. DrawGlobalShape checks the shape's global flag and picks a detail level from
 * the origin's depth before running that level's code. Other functions read the instance's
 * LOCAL_GLOBALS array and a shape's info word, and test spheres against the view. They also turn
 * PartState into a draw record that is drawn at once or queued with a clamped depth key.
 */
#include "render/globshape.h"

#include <cstring>

#include "core/bytes.h"
#include "core/fatal.h"
#include "core/fixmath.h"
#include "core/memory.h"
#include "render/drawentry.h"
#include "render/drawlist.h"
#include "render/init3d.h"
#include "render/services.h"
#include "render/shapeexec.h"
#include "render/shapeprep.h"
#include "render/shaperend.h"
#include "render/shapetab.h"
#include "render/ss.h"
#include "render/viewclip.h"

// Filled by the caller before DrawPartNow, QueuePart or QueuePartKind14 reads it.
ShapePartState PartState = {};

namespace {

// Restores what a global shape or a callback may change, whether it returns
// or the object is abandoned through it.
struct GlobalScope {
    const std::uint8_t* code = ShapeState.code;
    const std::uint8_t* image = ShapeState.image;
    bool inside = ShapeState.insideGlobal;
    ~GlobalScope() {
        ShapeState.code = code;
        ShapeState.image = image;
        ShapeState.insideGlobal = inside;
    }
};

// Saves the object matrix and the origin, so a callback that turns a part with RotateShapeMatrix
// or moves the origin does not change the rest of the shape.
struct MatrixOriginScope {
    std::int32_t matrix[9];
    std::int32_t origin[3];
    MatrixOriginScope() {
        std::memcpy(matrix, ShapeObjectMatrix, sizeof matrix);
        std::memcpy(origin, ShapeState.origin, sizeof origin);
    }
    ~MatrixOriginScope() {
        std::memcpy(ShapeObjectMatrix, matrix, sizeof matrix);
        std::memcpy(ShapeState.origin, origin, sizeof origin);
    }
};

// memcpy reads the word in host byte order at any alignment.
std::int16_t headerWord(const std::uint8_t* image, std::size_t at) {
    std::int16_t value;
    std::memcpy(&value, image + at, 2);
    return value;
}

// 81: V, g (a byte offset into the table).
bool opGlobalShape() {
    const ShapeVertex& v = shapeVertexAt(shapeFetch());
    // g counts bytes into a table of 2-byte entries, so g = 6 draws entry 3.
    const std::uint16_t g = shapeFetch();
    std::int32_t origin[3];
    std::memcpy(origin, ShapeState.origin, sizeof origin);
    ShapeState.origin[0] = v.x;
    ShapeState.origin[1] = v.y;
    ShapeState.origin[2] = v.z;
    // Only the origin is restored here; the global shape runs with the current matrix.
    struct Restore {
        std::int32_t* saved;
        ~Restore() { std::memcpy(ShapeState.origin, saved, 3 * sizeof(std::int32_t)); }
    } restore{origin};
    DrawGlobalShape(g / 2);
    return false;
}

// 134: V, k (4 x the slot).
bool opShapeCallback() {
    const ShapeVertex& v = shapeVertexAt(shapeFetch());
    // An operand of 12 selects slot 3.
    const std::uint16_t slot = shapeFetch() / 4;
    // Loading refuses a slot past the table.
    if (slot >= SHAPE_CALLBACK_SLOTS) return false;
    MatrixOriginScope scope;
    GlobalScope state;
    ShapeState.origin[0] = v.x;
    ShapeState.origin[1] = v.y;
    ShapeState.origin[2] = v.z;
    // The callback gets the instance; both scopes restore matrix, origin, code, image and the
    // inside-global flag afterwards.
    ShapeCallbacks[slot](ShapeState.instance);
    return false;
}

// 135: off: the call sees the instance's table; the default one afterwards.
bool opInstanceGlobals() {
    // The default table comes back even if the nested run unwinds.
    struct DefaultAfter {
        ~DefaultAfter() { UseDefaultGlobalShapes(); }
    } after;
    UseInstanceGlobalShapes(ShapeState.instance);
    // The offset is taken from the operand's own position, so an offset of 20 runs code starting
    // 20 bytes past the operand.
    const std::uint8_t* at = ShapeState.code;
    const std::int16_t offset = shapeFetchSigned();
    const std::uint8_t* resume = ShapeState.code;
    RunShapeLevel(at + offset);
    // Interpretation resumes just after the operand, whatever the nested code left in
    // ShapeState.code.
    ShapeState.code = resume;
    return false;
}

void fillRecord(DrawItem& item) {
    const ShapePartState& p = PartState;
    item.x = p.position[0];
    item.y = p.position[1];
    item.z = p.position[2];
    item.variables = reinterpret_cast<std::intptr_t>(p.variables);
    // 0 when the part has no variables.
    item.firstVariable = p.variables != nullptr ? p.variables[0] : 0;
    item.scale = p.scale;
    item.shape = p.shape;
    item.pitch = p.angles[0];
    item.heading = p.angles[1];
    item.roll = p.angles[2];
    item.instance = p.instance;
    item.colour = 0;
    // The key is the whole-unit part of depth, taken as a magnitude: z = -0x30000 gives 3.
    const std::int32_t depth = p.position[2] >> 16;
    item.depthWord = static_cast<std::int16_t>(depth < 0 ? -depth : depth);
}

// Saturates to int16, so 40000 becomes 32767.
std::int16_t clampKey(std::int32_t key) {
    if (key > 32767) return 32767;
    if (key < -32768) return -32768;
    return static_cast<std::int16_t>(key);
}

}  // namespace

void DrawGlobalShape(int n) {
    // A number outside the table, or a 0xFFFF entry, is ignored without error.
    if (n < 0 || n >= CurrentGlobalShapeCount) return;
    const auto s = static_cast<std::uint16_t>(CurrentGlobalShapes[n]);
    if (s == 0xFFFF) return;
    GlobalScope scope;
    ShapeState.insideGlobal = true;
    // An unknown number is fatal in ShapeName.
    const char* name = ShapeName(s);
    const auto* image = static_cast<const std::uint8_t*>(ShapeAddress(s));
    if ((static_cast<std::uint16_t>(headerWord(image, SHAPE_FLAGS)) & SHAPE_FLAG_GLOBAL) == 0) {
        FatalError("%s is not global shape", name);
        return;
    }
    // Shapes nearer than the near word are not drawn. The level is the first from 1 whose far word
    // is not below the distance: with far words 100 and 400 for levels 1 and 2, a distance of 250
    // picks level 2.
    const std::int16_t distance = static_cast<std::int16_t>(ShapeState.origin[2] >> 16);
    if (distance < headerWord(image, SHAPE_NEAR)) return;
    int level = 1;
    while (level < SHAPE_LEVELS && headerWord(image, SHAPE_FAR + 2 * level) < distance) ++level;
    // A level whose kind word is not SHAPE_KIND_CODE x 4 draws nothing.
    if (static_cast<std::uint16_t>(headerWord(image, SHAPE_KIND + 2 * level)) != SHAPE_KIND_CODE * 4) return;
    ShapeState.image = image;
    // The level's code starts two bytes past the level start.
    RunShapeLevel(image + shapeLevelStart(image, level) + 2);
}

void RotateShapeMatrix(const std::int16_t angles[3]) {
    BuildRotationMatrix(static_cast<std::uint16_t>(angles[0]), static_cast<std::uint16_t>(angles[1]),
                        static_cast<std::uint16_t>(angles[2]));
    // BuildRotationMatrix leaves its result in RotationScratch. The product goes through m, so
    // ShapeObjectMatrix is not overwritten while it is still being read.
    std::int32_t r[9], m[9];
    std::memcpy(r, RotationScratch, sizeof r);
    MultiplyMatrix(ShapeObjectMatrix, r, m);
    std::memcpy(ShapeObjectMatrix, m, sizeof m);
}

std::int16_t* ssLocalGlobals(std::int16_t instance, int* count) {
    *count = 0;
    // An id of 0 means no block of that name is registered.
    const std::int16_t id = ssGetBlockId("LOCAL_GLOBALS");
    if (id == 0) return nullptr;
    std::size_t size = 0;
    const std::uint8_t* block = ssFindBlock(instance, id, &size);
    if (block == nullptr || size < 2) return nullptr;
    const auto first = static_cast<std::int16_t>(readLe16(block));
    std::uint8_t* record = ssInstanceRecord(instance);
    const std::uint8_t* image = TemplateSlots[readLe16(record + SSI_TEMPLATE)].image;
    // For example, 20 bytes of locals with a first local of 4 give 10 words and a count of 6. The
    // array starts after the instance header and the part records.
    const int words = image[SSD_LOCALS_SIZE] / 2;
    if (first < 0 || first >= words) return nullptr;
    *count = words - first;
    return reinterpret_cast<std::int16_t*>(record + SS_INSTANCE_HEADER + SS_PART_BYTES * image[SSD_PART_COUNT] +
                                           2 * first);
}

std::int32_t ssGetLocalGlobal(std::int16_t instance, int n) {
    int count = 0;
    std::int16_t* array = ssLocalGlobals(instance, &count);
    if (array == nullptr || n < 0 || n >= count) return 0;
    // The int16 entry is sign-extended.
    return array[n];
}

std::int16_t ShapeInfoGet(std::uint16_t shape) {
    if (shape == 0) return 0;
    const auto* image = static_cast<const std::uint8_t*>(ShapeAddress(shape));
    return image != nullptr ? headerWord(image, SHAPE_INFO) : 0;
}

void ShapeInfoSet(std::uint16_t shape, std::int16_t value) {
    if (shape == 0) return;
    auto* image = static_cast<std::uint8_t*>(ShapeAddress(shape));
    // Writes in host byte order into the loaded image, so every later reader of that shape sees
    // the new value.
    if (image != nullptr) std::memcpy(image + SHAPE_INFO, &value, 2);
}

int SphereInView(std::int32_t out[3], std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t r) {
    TransformOrigin(out, x, y, z);
    return IsSphereOutside(out[0], out[1], out[2], r) ? 0 : -1;
}

int SphereInViewInt(std::int32_t out[3], std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t r) {
    // Whole supershape units wrap with the eye's 16.16 position.
    const auto fixed = [](std::int32_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) << 16); };
    TransformOrigin(out, fixed(x), fixed(y), fixed(z));
    return IsSphereOutside(out[0], out[1], out[2], r) ? 0 : -1;
}

void DrawPartNow() {
    DrawItem item{};
    fillRecord(item);
    // Any non-zero angle selects the rotated entry.
    if (item.pitch != 0 || item.heading != 0 || item.roll != 0) {
        DrawEntryRotatedScaled(item);
    } else {
        DrawEntryScaled(item);
    }
}

void QueuePart() {
    // Fills the draw list's current slot, which AddDrawItem then takes with the key.
    DrawItem& item = *DrawListCurrent;
    fillRecord(item);
    item.kind = PartState.kind;
    // colour carries the clip flag: 1 when SphereClipMargin is non-negative and not 32000.
    item.colour = SphereClipMargin >= 0 && SphereClipMargin != 32000 ? 1 : 0;
    // z = 0x50000 with bias 3 gives key 8.
    AddDrawItem(clampKey((PartState.position[2] >> 16) + PartState.bias));
}

void QueuePartKind14() {
    DrawItem& item = *DrawListCurrent;
    fillRecord(item);
    item.kind = 56;
    const std::int32_t bias = PartState.bias;
    // z = 0x50000 with bias -8 gives 5 - 8 + 2 = -1.
    AddDrawItem(clampKey((PartState.position[2] >> 16) + bias + (bias < 0 ? -bias : bias) / 4));
}

void InstallGlobalShapeOpcodes() {
    setShapeHandler(81, opGlobalShape);
    setShapeHandler(134, opShapeCallback);
    setShapeHandler(135, opInstanceGlobals);
}
