/*
 * Draws supershape instances and steps their animation channels. drawObject makes the instance
 * current and fills SsContext's whole-unit position, 16.16 draw position and range. If the
 * bounding sphere is in view, it runs sequence 1, whose part-draw opcodes come back through
 * ssPartDraw to handOver. handOver fills PartState and sends the part to the renderer at once,
 * into the sorted list, or as a shadow. objectView carries the object's view position from the
 * sphere test to those part draws. Sequences and channel code can draw other instances, so the
 * handle is made current again after each such call. ssAnimate walks each part's channels through
 * stepChannel under one shared step count.
 */
#include "render/ssdraw.h"

#include <cstdlib>

#include "core/bytes.h"
#include "core/fatal.h"
#include "core/fixmath.h"
#include "render/drawentry.h"
#include "render/globshape.h"
#include "render/ss.h"
#include "sim/mainloop.h"

int ShapeShadowsEnabled = 1;
std::uint8_t ssDrawKind = SS_KIND_PART;

namespace {

// The view-space position of the object being drawn (its origin).
std::int32_t objectView[3];

[[noreturn]] void corrupt() {
    // The template index comes from the current instance. With no instance, or an index outside 1
    // to TemplateCount - 1, no slot is read and no template name is given.
    std::uint16_t index = SsContext.instance ? readLe16(SsContext.instance + SSI_TEMPLATE) : 0;
    FatalError("ss: '%s' is corrupt", index > 0 && index < TemplateCount ? TemplateSlots[index].name : "");
    std::abort();  // the reporter does not return
}

std::int16_t templateRadius() { return static_cast<std::int16_t>(readLe16(SsContext.image + SSD_RADIUS)); }

// Part records follow the instance header at SS_PART_BYTES each, so part 2 starts at
// SS_INSTANCE_HEADER + 2 * SS_PART_BYTES. The index is checked against the template's part count
// first.
std::uint8_t* partRecord(int p) {
    if (p < 0 || p >= SsContext.image[SSD_PART_COUNT]) corrupt();
    return SsContext.instance + SS_INSTANCE_HEADER + SS_PART_BYTES * p;
}

// The template slot's size bounds every image read made by handOver, stepChannel and
// ssPartAngleTriple.
std::uint32_t imageSize() { return TemplateSlots[readLe16(SsContext.instance + SSI_TEMPLATE)].size; }

int drawClass() { return SsContext.instance[SSI_FLAGS] & SS_DRAW_CLASS; }

// How a part reaches the renderer.
enum class Way { Now, Sorted, Shadow };

// Hands part p, placed at the camera-space position `view`, to the renderer.
void handOver(int p, const std::int32_t view[3], Way way, bool withOffset) {
    std::uint8_t* part = partRecord(p);
    const auto shape = static_cast<std::int16_t>(readLe16(part + SSP_SHAPE));
    // A shape word of zero or below marks a part with nothing to draw; the caller's culling and
    // hook have already run.
    if (shape <= 0) return;
    std::int16_t angles[3];
    // Starts from the instance's three angle words at SSI_PITCH, SSI_PITCH + 2 and SSI_PITCH + 4.
    for (int i = 0; i < 3; ++i) angles[i] = static_cast<std::int16_t>(readLe16(SsContext.instance + SSI_PITCH + 2 * i));
    const auto mode = static_cast<std::int8_t>(part[SSP_PART_MODE]);
    // A nonzero mode byte does two jobs: it is the scale code, and it enables the part's angle
    // offset. The offset is a word index, doubled to a byte offset. For example, offset word 40
    // reads bytes 80 to 85, so the image must be at least 86 bytes.
    if (mode != 0 && withOffset) {
        const std::uint32_t at = 2u * readLe16(part + SSP_ANGLE_OFFSET);
        if (at + 6 > imageSize()) corrupt();
        for (int i = 0; i < 3; ++i)
            angles[i] = static_cast<std::int16_t>(angles[i] + static_cast<std::int16_t>(readLe16(SsContext.image + at + 2 * i)));
    }
    PartState.shape = static_cast<std::uint16_t>(shape);
    PartState.variables = part + SSP_CHANNEL_VALUE;
    PartState.position = view;
    PartState.angles = angles;
    // A mode of zero is drawn at scale code 1.
    PartState.scale = mode != 0 ? mode : 1;
    PartState.instance = SsContext.handle;
    // The bias comes from the shape's info word through ssPartSortBias; the instance's tall flag
    // stops the division by 3.
    PartState.bias = ssPartSortBias(ShapeInfoGet(static_cast<std::uint16_t>(shape)),
                                    (SsContext.instance[SSI_FLAGS] & SS_TALL) != 0);
    PartState.kind = ssDrawKind;
    switch (way) {
    case Way::Now: DrawPartNow(); break;
    case Way::Sorted: QueuePart(); break;
    case Way::Shadow: QueuePartKind14(); break;
    }
}

// The after-draw hook with a view position. The game's end clears the hook
// (ClearShapeCallback), and a level launched after it draws before the next
// ssInitialise installs one again: a cleared hook is none.
void afterDraw(const std::int32_t view[3]) {
    // The hook gets the high 16 bits of each view coordinate and the instance's draw class.
    if (SuperShapeHooks.afterDraw != nullptr)
        SuperShapeHooks.afterDraw(view[0] >> 16, view[1] >> 16, view[2] >> 16, drawClass());
}

// Part p at point q: the position words plus the point, tested against the view.
void atPoint(int p, int q, Way way) {
    // A point is three little-endian words (6 bytes) from SSD_POINTS, so point q starts at
    // SSD_POINTS + 6 * q.
    if (q < 0 || q >= SsContext.image[SSD_POINT_COUNT]) corrupt();
    const std::uint8_t* point = SsContext.image + SSD_POINTS + 6 * q;
    std::int32_t view[3];
    // Whole-unit instance position plus the point's offset is tested with the template radius. A
    // culled point draws nothing and skips the hook.
    if (SphereInViewInt(view, SsContext.position[0] + static_cast<std::int16_t>(readLe16(point)),
                        SsContext.position[1] + static_cast<std::int16_t>(readLe16(point + 2)),
                        SsContext.position[2] + static_cast<std::int16_t>(readLe16(point + 4)), templateRadius()) == 0)
        return;
    afterDraw(view);
    handOver(p, view, way, true);
}

// 107: point q turned by the instance's orientation, added to the draw position.
void turnedAtPoint(int p, int q) {
    if (q < 0 || q >= SsContext.image[SSD_POINT_COUNT]) corrupt();
    const std::uint8_t* point = SsContext.image + SSD_POINTS + 6 * q;
    const std::uint8_t* instance = SsContext.instance;
    // The current matrix is loaded from the instance's pitch, heading and roll so the point is
    // turned with the object.
    SetCurrentMatrix(1, readLe16(instance + SSI_PITCH), readLe16(instance + SSI_HEADING), readLe16(instance + SSI_ROLL));
    IntVector turned{};
    TransformByCurrentMatrix(turned, static_cast<std::int16_t>(readLe16(point)),
                             static_cast<std::int16_t>(readLe16(point + 2)), static_cast<std::int16_t>(readLe16(point + 4)));
    // The sum is taken in unsigned arithmetic so a 32-bit overflow wraps instead of being
    // undefined.
    const auto add = [](std::int32_t a, std::int32_t b) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
    };
    std::int32_t view[3];
    if (SphereInView(view, add(SsContext.drawPosition[0], turned.x), add(SsContext.drawPosition[1], turned.y),
                     add(SsContext.drawPosition[2], turned.z), templateRadius()) == 0)
        return;
    afterDraw(view);
    // Unlike atPoint, the part's own angle offset is not applied here.
    handOver(p, view, Way::Sorted, false);
}

// 60: the ground shadow of part p, for a position at or above sea level and
// less than 1024 units up.
void groundShadow(int p) {
    if (!ShapeShadowsEnabled) return;
    const std::int16_t y = SsContext.position[1];
    // With y growing downwards, for example y = -500 casts a shadow, while y = 10 or y = -2000
    // does not.
    if (y < -1023 || y > 0) return;
    std::int32_t ground[3];
    // The hook gives the ground point under the 16.16 draw position, and the shadow is culled at
    // that point with the template radius.
    SuperShapeHooks.groundBelow(ground, SsContext.drawPosition);
    std::int32_t view[3];
    if (SphereInView(view, ground[0], ground[1], ground[2], templateRadius()) == 0) return;
    handOver(p, view, Way::Shadow, true);
}

// Returns 1 when the object's sphere is visible and its draw sequence ran, otherwise 0. Animation
// and the sound hook run either way.
int drawObject(std::int16_t handle, std::int32_t x, std::int32_t y, std::int32_t z, std::uint8_t kind) {
    // Under the stores' test redirect the instances are the fake's.
    if (SsCallRedirect) return 0;
    ssMakeCurrent(handle);
    ssDrawKind = kind;
    // Whole units are the high words of the 16.16 coordinates; point culling and the range measure
    // use them.
    SsContext.position[0] = static_cast<std::int16_t>(x >> 16);
    SsContext.position[1] = static_cast<std::int16_t>(y >> 16);
    SsContext.position[2] = static_cast<std::int16_t>(z >> 16);
    // -1 means the range has not been measured. It is measured only for a visible object, or when
    // the sound hook needs it.
    SsContext.range = -1;
    SsContext.drawPosition[0] = x;
    SsContext.drawPosition[1] = y;
    SsContext.drawPosition[2] = z;
    // The eye-to-object distance in whole units, each difference cut to 16 bits before the length.
    const auto measureRange = [] {
        SsContext.range = static_cast<std::int16_t>(
            VectorLength3DShort(static_cast<std::int16_t>(EyePosition.wholeX - SsContext.position[0]),
                                static_cast<std::int16_t>(EyePosition.wholeY - SsContext.position[1]),
                                static_cast<std::int16_t>(EyePosition.wholeZ - SsContext.position[2])));
    };
    int result = 0;
    // objectView is written here and read by opcodes 4, 7 and 54 and by the final afterDraw call.
    if (SphereInView(objectView, x, y, z, templateRadius()) != 0) {
        measureRange();
        // The angle snapshot is what the sound hook receives.
        for (int i = 0; i < 3; ++i)
            SsContext.angleCopy[i] = static_cast<std::int16_t>(readLe16(SsContext.instance + SSI_PITCH + 2 * i));
        ssRunSequence(handle, 1);
        // The sequence may have drawn other instances: this one is current again.
        ssMakeCurrent(handle);
        result = 1;
    }
    // Channels step on the animation tick whether or not the object was visible.
    if (SlowTickFlag) ssAnimate();
    if (SuperShapeHooks.soundBlockIdA != 0 && SuperShapeHooks.worldSoundsOn) {
        const std::uint8_t* blockB = ssFindBlock(handle, SuperShapeHooks.soundBlockIdB);
        const std::uint8_t* blockA = ssFindBlock(handle, SuperShapeHooks.soundBlockIdA);
        // The sound hook runs only when both block ids are found in this instance.
        if (blockA != nullptr && blockB != nullptr) {
            if (SsContext.range == -1) measureRange();
            SuperShapeHooks.shapeSoundBlocks(handle, blockB, blockA, SsContext.range, SsContext.drawPosition,
                                             SsContext.angleCopy);
        }
    }
    // ssAnimate and the sound hook may have made another instance current.
    ssMakeCurrent(handle);
    // The hook runs once more with objectView, visible or not.
    afterDraw(objectView);
    return result;
}

// One step of channel k of part p; `steps` counts every instruction of the
// animation pass against the interpreter's cap.
void stepChannel(int p, int k, std::int32_t& steps) {
    const std::int16_t handle = SsContext.handle;
    // Control instructions (3, 4, 6, 7) loop on to the next instruction. Value instructions (0, 1,
    // 2) and unknown opcodes end the step. Each pass counts one step, so a channel that only jumps
    // reaches SS_MAX_STEPS and is reported corrupt.
    for (;;) {
        if (++steps > SS_MAX_STEPS) corrupt();
        // The part record is fetched again on each pass, because opcodes 6 and 7 run other code
        // and then make this handle current again.
        std::uint8_t* part = partRecord(p);
        std::uint8_t* value = part + SSP_CHANNEL_VALUE + k;
        const auto pc = static_cast<std::int16_t>(readLe16(part + SSP_CHANNEL_PC + 2 * k));
        // A program counter of zero or below is an idle channel.
        if (pc <= 0) return;
        const std::uint32_t size = imageSize();
        const auto wordAt = [&](std::int32_t index) -> std::uint16_t {
            // Word indices start at 1 and must fit in the image. For example, with size 100, index
            // 49 reads bytes 98 and 99, but index 50 is refused.
            if (index <= 0 || 2u * static_cast<std::uint32_t>(index) + 2 > size) corrupt();
            return readLe16(SsContext.image + 2 * index);
        };
        const auto setPc = [&](std::int32_t index) {
            // The counter is kept between 0 and 0x7FFF so it reads back as a non-negative int16.
            if (index < 0 || index > 0x7FFF) corrupt();
            writeLe16(part + SSP_CHANNEL_PC + 2 * k, static_cast<std::uint16_t>(index));
        };
        const std::uint16_t instruction = wordAt(pc);
        // The low byte is the opcode; the high byte a is the operand for set and test.
        const std::uint8_t opcode = instruction & 0xFF;
        const std::uint8_t a = instruction >> 8;
        switch (opcode) {
        case 0: *value = a; setPc(pc + 1); return;
        case 1: *value = static_cast<std::uint8_t>(*value + 1); setPc(pc + 1); return;
        // Increment and decrement wrap in the byte: 0 - 1 gives 255.
        case 2: *value = static_cast<std::uint8_t>(*value - 1); setPc(pc + 1); return;
        case 3: {
            const auto offset = static_cast<std::int16_t>(wordAt(pc + 1));
            // On a match, execution skips the offset word. Otherwise the jump is relative to the
            // offset word's index. For example, at pc 20 with offset 5, the next pc is 22 when
            // equal and 26 when not.
            setPc(*value == a ? pc + 2 : pc + 1 + offset);
            break;
        }
        case 4: setPc(pc + 1 + static_cast<std::int16_t>(wordAt(pc + 1))); break;
        case 6: {
            const auto sequence = static_cast<std::int16_t>(wordAt(pc + 1));
            // The pc moves past the operand before the sequence runs, so the next step resumes
            // after it.
            setPc(pc + 2);
            ssRunSequence(handle, sequence);
            ssMakeCurrent(handle);
            break;
        }
        case 7: {
            const std::uint16_t offset = wordAt(pc + 1);
            setPc(pc + 2);
            // The offset is an unsigned word count from the operand word. For example, at pc 10
            // with offset 3, the code starts at byte 22 + 6 = 28.
            const std::uint32_t target = 2u * static_cast<std::uint32_t>(pc + 1) + 2u * offset;
            if (target + 2 > size) corrupt();
            ssRunCode(handle, SsContext.image + target);
            ssMakeCurrent(handle);
            break;
        }
        // An unknown opcode parks the channel at pc 0, which stops it.
        default: setPc(0); return;
        }
    }
}

}  // namespace

int ssDraw(std::int16_t handle, std::int32_t x, std::int32_t y, std::int32_t z) {
    // The three object draws differ only in the draw-list kind they set.
    return drawObject(handle, x, y, z, SS_KIND_PART);
}
int ssDrawKind60(std::int16_t handle, std::int32_t x, std::int32_t y, std::int32_t z) {
    return drawObject(handle, x, y, z, SS_KIND_TILE);
}
int ssDrawKind64(std::int16_t handle, std::int32_t x, std::int32_t y, std::int32_t z) {
    return drawObject(handle, x, y, z, SS_KIND_OWN);
}

// Unlike handOver, the caller supplies the angles and scale, and no angle offset is added. The
// hook runs for a visible point even when the part has no shape, and the result is still true.
bool ssQueuePartAtPoint(int p, const std::int32_t point[3], const std::int16_t angles[3], int scale, std::int32_t r) {
    std::uint8_t* part = partRecord(p);
    const auto shape = static_cast<std::int16_t>(readLe16(part + SSP_SHAPE));
    std::int32_t view[3];
    if (SphereInViewInt(view, point[0], point[1], point[2], r) == 0) return false;
    afterDraw(view);
    if (shape <= 0) return true;
    PartState.shape = static_cast<std::uint16_t>(shape);
    PartState.variables = part + SSP_CHANNEL_VALUE;
    PartState.position = view;
    PartState.angles = angles;
    PartState.scale = static_cast<std::int8_t>(scale);
    PartState.instance = SsContext.handle;
    PartState.bias = ssPartSortBias(ShapeInfoGet(static_cast<std::uint16_t>(shape)),
                                    (SsContext.instance[SSI_FLAGS] & SS_TALL) != 0);
    PartState.kind = ssDrawKind;
    QueuePart();
    return true;
}

bool ssQueueShapeAtPoint(std::int16_t shape, const std::int32_t point[3], const std::int16_t angles[3],
                         std::int32_t bias, std::int32_t r) {
    // A static array, so the variables pointer stays valid after the call. Unlike
    // ssQueuePartAtPoint, this path does not call the after-draw hook.
    static const std::uint8_t zeroVariables[SS_CHANNELS] = {};
    std::int32_t view[3];
    if (SphereInViewInt(view, point[0], point[1], point[2], r) == 0) return false;
    if (shape <= 0) return true;
    PartState.shape = static_cast<std::uint16_t>(shape);
    PartState.variables = zeroVariables;
    PartState.position = view;
    PartState.angles = angles;
    PartState.scale = 1;
    PartState.instance = SsContext.handle;
    PartState.bias = bias;
    PartState.kind = ssDrawKind;
    QueuePart();
    return true;
}

void ssPartAngleTriple(int p, std::int16_t out[3]) {
    // The part's angle-offset word is a word index into the image; its three words must lie inside
    // the image.
    const std::uint32_t at = 2u * readLe16(partRecord(p) + SSP_ANGLE_OFFSET);
    if (at + 6 > imageSize()) corrupt();
    for (int i = 0; i < 3; ++i) out[i] = static_cast<std::int16_t>(readLe16(SsContext.image + at + 2 * i));
}

void ssSetShadowsEnabled(int flag) { ShapeShadowsEnabled = flag; }

void ssSetShadowStyle(std::int16_t textureSlot, std::int16_t colour) {
    ShapeShadowTextureSlot = textureSlot;
    ShapeShadowColour = static_cast<std::uint8_t>(colour);
}

// Worked values: 8123 gives 2000, 9000 stays 9000, and 3600 not tall gives 1200, clamped to 1100.
// Tall 600 stays 600, and -7999 not tall gives -2666, clamped to -1100. Division truncates toward
// zero.
std::int32_t ssPartSortBias(std::int16_t biasWord, bool tall) {
    const std::int32_t word = biasWord;
    if (word == 8123) return 2000;
    if (word >= 8000 || word <= -8000) return word;
    std::int32_t bias = tall ? word : word / 3;
    if (bias > 1100) bias = 1100;
    if (bias < -1100) bias = -1100;
    return bias;
}

void ssPartDraw(int opcode, const std::int16_t* w) {
    switch (opcode) {
    // Opcodes 4, 7 and 54 place the part at the object's origin; 6, 8, 46 and 74 place it at an
    // image point.
    case 4: handOver(w[0], objectView, Way::Now, true); break;
    case 6: atPoint(w[0], w[1], Way::Now); break;
    case 7: case 54: handOver(w[0], objectView, Way::Sorted, true); break;
    case 8: case 46: atPoint(w[0], w[1], Way::Sorted); break;
    case 74:
        atPoint(w[0], w[1], Way::Sorted);
        // Opcode 74 also draws part w[2] at the same point when channel 7 of part w[0] is nonzero.
        if (partRecord(w[0])[SSP_CHANNEL_VALUE + 7] != 0) atPoint(w[2], w[1], Way::Sorted);
        break;
    case 107: turnedAtPoint(w[0], w[1]); break;
    case 60: groundShadow(w[0]); break;
    default: break;
    }
}

void ssAnimate() {
    const std::uint8_t* image = SsContext.image;
    const int parts = image[SSD_PART_COUNT];
    if (parts == 0) return;
    // Without the per-part channel format flag, only channel 0 of each part steps.
    const bool perPart = (image[SSD_FORMAT_FLAGS] & SS_FORMAT_CHANNELS) != 0;
    // One step count covers every part and channel of this pass, including code they run.
    std::int32_t steps = 0;
    for (int p = 0; p < parts; ++p) {
        int last = perPart ? SsContext.image[SSD_LAST_CHANNEL + p] : 0;
        // The lastChannel byte is clamped to SS_CHANNELS - 1.
        if (last > SS_CHANNELS - 1) last = SS_CHANNELS - 1;
        for (int k = 0; k <= last; ++k) stepChannel(p, k, steps);
    }
}
