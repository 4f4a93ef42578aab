// The supershape sequence interpreter and the hook table. Code, offsets and
// indices come from template files: every word read, every part, point,
// local, bit and name index, and every write is checked against the image
// and the instance block; calls nest at most SS_MAX_CALL_DEPTH deep and a
// run takes at most SS_MAX_STEPS instructions. A breach is fatal
// "ss: '%s' is corrupt" with the template name.
#include <cstdlib>

#include "core/bytes.h"
#include "core/fatal.h"
#include "core/fixmath.h"
#include "render/shapeint.h"
#include "render/shapetab.h"
#include "render/ss.h"
#include "render/globshape.h"
#include "render/ssdraw.h"
#include "render/sseffects.h"
#include "render/ssops.h"
#include "sim/chkcol.h"

// Default hooks do nothing; the weapon hook reports 0.
int ssDefaultFireWeapon(const std::int16_t*) { return 0; }
void ssDefaultReportMotion(std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t) {}
void ssDefaultAddCrater(const std::int16_t*, const std::int16_t*, std::int16_t) {}
void ssDefaultShapeSoundEvent(std::int16_t, const std::int16_t*, std::int16_t) {}
// Flat ground at height 0 under the given x and z.
void ssDefaultGroundBelow(std::int32_t* out, const std::int32_t* position) {
    out[0] = position[0];
    out[1] = 0;
    out[2] = position[2];
}
void ssDefaultAfterDraw(std::int32_t, std::int32_t, std::int32_t, int) {}

namespace {

void noSoundBlock(const std::uint8_t*, const std::int16_t*, std::int16_t) {}
void noSoundBlocks(std::int16_t, const std::uint8_t*, const std::uint8_t*, std::int16_t, const std::int32_t*,
                   const std::int16_t*) {}

}  // namespace

// Positional: the entries must follow SuperShapeHookTable's field order, and the three 0 entries
// leave those hooks unset.
SuperShapeHookTable SuperShapeHooks = {
    ssDefaultFireWeapon, ssDefaultReportMotion,   ssDefaultAddCrater, ssDefaultShapeSoundEvent,
    noSoundBlock,        ssDefaultGroundBelow,    noSoundBlocks,      0,
    0,                   0,                       ssDefaultAfterDraw,
};

namespace {

// Keeps the low 16 bits as a signed value, e.g. 0x12345 gives 0x2345 and 0x18000 gives -32768.
std::int16_t wrap16(std::int32_t value) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(value)); }

// One run of code on one instance: the image and the instance block with
// their bounds, taken from the context when the run starts.
struct Run {
    std::int16_t handle;
    std::uint16_t templateIndex;
    std::uint8_t* image;
    std::int32_t size;
    std::uint8_t* instance;
    int partCount;
    int pointCount;
    int localsSize;
    // One counter for the whole run: called blocks share this Run, so their instructions count
    // against the same SS_MAX_STEPS.
    std::int32_t steps = 0;

    [[noreturn]] void corrupt() const {
        FatalError("ss: '%s' is corrupt", TemplateSlots[templateIndex].name);
        std::abort();  // the reporter does not return
    }
    // A shape number past the name list: the template or the list is damaged.
    [[noreturn]] void shapeMissing(int n) const {
        ssPartShapeMissing(TemplateSlots[templateIndex].name, n);
        std::abort();  // the reporter does not return
    }

    // A word must lie fully inside the image: with size 100, offset 98 reads, 99 is corrupt.
    std::int16_t word(std::int32_t at) const {
        if (at < 0 || at + 2 > size) corrupt();
        return static_cast<std::int16_t>(readLe16(image + at));
    }
    // Opcodes 84-86 write angles back into the code image through this.
    void writeWord(std::int32_t at, std::int16_t value) const {
        if (at < 0 || at + 2 > size) corrupt();
        writeLe16(image + at, static_cast<std::uint16_t>(value));
    }
    // The word index of a byte position, as part records and channels keep it.
    std::int16_t wordIndex(std::int32_t at) const {
        // Part records and channels store word indices in 16 bits, so byte offsets above 65535 are
        // refused.
        if (at < 0 || at / 2 > 0x7FFF) corrupt();
        return static_cast<std::int16_t>(at / 2);
    }

    std::uint8_t* part(int p) const {
        if (p < 0 || p >= partCount) corrupt();
        return instance + SS_INSTANCE_HEADER + SS_PART_BYTES * p;
    }
    // The locals area follows the last part record; with localsSize 8, locals 0-3 are valid and 4
    // is corrupt.
    std::uint8_t* local(int n) const {
        if (n < 0 || 2 * n + 2 > localsSize) corrupt();
        return instance + SS_INSTANCE_HEADER + SS_PART_BYTES * partCount + 2 * n;
    }
    std::int16_t getLocal(int n) const { return static_cast<std::int16_t>(readLe16(local(n))); }
    void setLocal(int n, std::int32_t value) const { writeLe16(local(n), static_cast<std::uint16_t>(value)); }
    const std::uint8_t* point(int q) const {
        if (q < 0 || q >= pointCount) corrupt();
        return image + SSD_POINTS + 6 * q;
    }
    // Passes the step counter by pointer so effect opcodes count against this run's limit.
    SsEffectRun effects() {
        return {handle, TemplateSlots[templateIndex].name, image, size, instance, partCount, pointCount, localsSize,
                &steps};
    }
    void setChanged() const { instance[SSI_FLAGS] = static_cast<std::uint8_t>(instance[SSI_FLAGS] | SS_CHANGED); }
};

// Handle, instance and image come from SsContext; the part, point and locals counts are single
// header bytes of the image, so each is at most 255.
Run startRun() {
    Run run{};
    run.handle = SsContext.handle;
    run.instance = SsContext.instance;
    run.image = SsContext.image;
    run.templateIndex = readLe16(run.instance + SSI_TEMPLATE);
    const TemplateSlot& slot = TemplateSlots[run.templateIndex];
    run.size = static_cast<std::int32_t>(slot.size);
    run.partCount = run.image[SSD_PART_COUNT];
    run.pointCount = run.image[SSD_POINT_COUNT];
    run.localsSize = run.image[SSD_LOCALS_SIZE];
    return run;
}

// point q + the position words - the camera position, in 16-bit arithmetic.
ShortVector fromCamera(const std::int16_t point[3]) {
    // Summed in int, then wrapped: point x 100, position 30000, eye 30500 gives -400.
    return {wrap16(point[0] + SsContext.position[0] - EyePosition.wholeX),
            wrap16(point[1] + SsContext.position[1] - EyePosition.wholeY),
            wrap16(point[2] + SsContext.position[2] - EyePosition.wholeZ)};
}

// A point record is 6 bytes: x, y, z as little-endian words.
void readPoint(const Run& run, int q, std::int16_t out[3]) {
    const std::uint8_t* p = run.point(q);
    for (int i = 0; i < 3; ++i) out[i] = static_cast<std::int16_t>(readLe16(p + 2 * i));
}

// One layout letter per operand word: p part, q point, l local, s shape name; other letters are
// unchecked. A failed check does not return.
void checkOperands(const Run& run, const char* layout, const std::int16_t* w) {
    for (int i = 0; layout[i] != '\0'; ++i) {
        switch (layout[i]) {
        case 'p': run.part(w[i]); break;
        case 'q': run.point(w[i]); break;
        case 'l': run.local(w[i]); break;
        case 's':
            if (w[i] < 0 || w[i] >= ssShapeNameCount()) run.shapeMissing(w[i]);
            break;
        default: break;
        }
    }
}

// Reads a shape-name list inline after the opcode, ended by -1, and leaves pc after the
// terminator. A shape size between 301 and 999 marks the instance tall. absMaxHeight becomes the
// largest point |y| plus the largest shape size: points at y -120 and 80 with a largest size of
// 400 give 520.
void heightSurvey(const Run& run, std::int32_t& pc) {
    std::int32_t largest = 0;
    for (;;) {
        std::int16_t index = run.word(pc);
        pc += 2;
        if (index == -1) break;
        if (index < 0 || index >= ssShapeNameCount()) run.shapeMissing(index);
        std::int16_t shape = 0;
        ssLoadPartShape(&shape, index);
        std::int32_t size = ShapeSize(static_cast<std::uint16_t>(shape));
        if (size > 300 && size < 1000)
            run.instance[SSI_FLAGS] = static_cast<std::uint8_t>(run.instance[SSI_FLAGS] | SS_TALL);
        if (size > largest) largest = size;
        if (ShapeInfoGet(static_cast<std::uint16_t>(shape)) == 3123) ShapeInfoSet(static_cast<std::uint16_t>(shape), 8123);
    }
    std::int32_t highest = 0;
    for (int q = 0; q < run.pointCount; ++q) {
        std::int32_t y = static_cast<std::int16_t>(readLe16(run.point(q) + 2));
        if (y < 0) y = -y;
        if (y > highest) highest = y;
    }
    TemplateSlots[run.templateIndex].absMaxHeight = wrap16(highest + largest);
}

void interpretBlock(Run& run, std::int32_t pc, int depth);

// Runs a called block: its opcode 0 returns here.
void call(Run& run, std::int32_t target, int depth) {
    // The top block runs at depth 0, so up to SS_MAX_CALL_DEPTH nested calls are allowed before
    // the run is corrupt.
    if (depth + 1 > SS_MAX_CALL_DEPTH) run.corrupt();
    interpretBlock(run, target, depth + 1);
}

void interpretBlock(Run& run, std::int32_t pc, int depth) {
    const char* name = TemplateSlots[run.templateIndex].name;
    std::int16_t w[16];
    for (;;) {
        // Checked before each instruction, so a loop in the code ends as corrupt instead of
        // hanging.
        if (++run.steps > SS_MAX_STEPS) run.corrupt();
        // Read unsigned so opcodes of 0x8000 and up stay positive for the table lookup.
        int op = static_cast<std::uint16_t>(run.word(pc));
        std::int32_t at = pc + 2;  // the first operand word
        SsOpInfo row = ssOpInfo(op);
        if (row.kind == SsOpKind::Bad) {
            FatalError("ss: '%s' badop (%d)", name, op);
            return;
        }
        if (row.kind == SsOpKind::Obsolete) {
            FatalError("ss: '%s' needs recompiling", name);
            return;
        }
        // A count of 0 or less marks a variable-length opcode (10, 122) that reads its own operand
        // words.
        int count = ssOpFixedWords(op);
        if (count > 0) {
            for (int i = 0; i < count; ++i) w[i] = run.word(at + 2 * i);
            if (row.kind == SsOpKind::Normal) checkOperands(run, row.operands, w);
        }
        // Where execution goes on, and where the i-th operand lies.
        std::int32_t next = at + 2 * (count > 0 ? count : 0);
        auto operandAt = [at](int i) { return at + 2 * i; };
        // A GOTO operand is a word offset from its own position: operand at byte 40 holding 5
        // names byte 50, holding -3 names byte 34.
        auto target = [&](int i) { return operandAt(i) + 2 * w[i]; };
        // Ignored opcodes are skipped without operand checks.
        if (row.kind == SsOpKind::Ignored) {
            pc = next;
            continue;
        }
        // A channel opcode stores, in the part, the word index of the code just after operand 1 as
        // that channel's program, then jumps over that inline code by operand 1's offset.
        int channel = ssChannelOfOpcode(op);
        if (channel >= 0) {
            std::uint8_t* part = run.part(w[0]);
            writeLe16(part + SSP_CHANNEL_PC + 2 * channel, static_cast<std::uint16_t>(run.wordIndex(operandAt(1) + 2)));
            run.setChanged();
            pc = target(1);
            continue;
        }
        switch (op) {
        // Ends the block; in a called block, execution goes on after the call.
        case 0: return;
        case 1: next = target(0); break;
        // After the called block returns, execution goes on after this opcode's operands.
        case 2: call(run, target(0), depth); break;
        // Shape comes from name index operand 1 (checked by layout); part mode is reset to 0.
        case 3: {
            std::uint8_t* part = run.part(w[0]);
            part[SSP_PART_MODE] = 0;
            std::int16_t shape = 0;
            ssLoadPartShape(&shape, w[1]);
            writeLe16(part + SSP_SHAPE, static_cast<std::uint16_t>(shape));
            run.setChanged();
            break;
        }
        // The part's angle offset points at operand 3 in the image, so its angles are read from
        // the code itself.
        case 5: {
            std::uint8_t* part = run.part(w[0]);
            part[SSP_PART_MODE] = static_cast<std::uint8_t>(w[2]);
            std::int16_t shape = 0;
            ssLoadPartShape(&shape, w[1]);
            writeLe16(part + SSP_SHAPE, static_cast<std::uint16_t>(shape));
            writeLe16(part + SSP_ANGLE_OFFSET, static_cast<std::uint16_t>(run.wordIndex(operandAt(3))));
            run.setChanged();
            break;
        }
        case 78:
            writeLe16(run.part(w[0]) + SSP_ANGLE_OFFSET, static_cast<std::uint16_t>(run.wordIndex(operandAt(1))));
            break;
        // Aims a part from the camera towards point operand 0: the angles are written into operand
        // words 2 and 3 in the image, where the part's angle offset now points; 84 writes only the
        // first, 85 only the second, 86 both.
        case 84: case 85: case 86: {
            std::int16_t point[3];
            readPoint(run, w[0], point);
            ShortVector from{wrap16(point[0] + SsContext.position[0]), wrap16(point[1] + SsContext.position[1]),
                             wrap16(point[2] + SsContext.position[2])};
            ShortVector camera{EyePosition.wholeX, EyePosition.wholeY, EyePosition.wholeZ};
            Angle angles[2];
            GetDirectionAnglesShort(angles, camera, from);
            writeLe16(run.part(w[1]) + SSP_ANGLE_OFFSET, static_cast<std::uint16_t>(run.wordIndex(operandAt(2))));
            if (op != 85) run.writeWord(operandAt(2), static_cast<std::int16_t>(angles[0]));
            if (op != 84) run.writeWord(operandAt(3), static_cast<std::int16_t>(angles[1]));
            break;
        }
        case 4: case 6: case 7: case 8: case 46: case 54: case 60: case 74: case 107:
            ssPartDraw(op, w);
            break;
        // Layout: first local, count n, then n values; with first 4 and n 2, locals 4 and 5 are
        // set and execution goes on 8 bytes past the first operand.
        case 10: {
            std::int16_t first = run.word(at);
            std::int16_t n = run.word(at + 2);
            if (n < 0) run.corrupt();
            for (int i = 0; i < n; ++i) run.setLocal(first + i, run.word(at + 4 + 2 * i));
            next = at + 4 + 2 * n;
            run.setChanged();
            break;
        }
        case 11:
            run.setLocal(w[0], w[1]);
            run.setChanged();
            break;
        case 124:
            run.setLocal(w[0], w[1]);
            run.setLocal(w[0] + 1, w[2]);
            run.setChanged();
            break;
        // 83 and 123 work in 16 bits, so 0 minus 1 becomes 0xFFFF.
        case 62: run.setLocal(w[0], 1); break;
        case 83: run.setLocal(w[0], static_cast<std::uint16_t>(run.getLocal(w[0])) - 1u); break;
        case 123:
            run.setLocal(w[0], static_cast<std::uint16_t>(run.getLocal(w[0])) + static_cast<std::uint16_t>(w[1]));
            break;
        // Bit w[0] counted from the first byte of local w[1]: w[0] 10, w[1] 2 gives byte 5 of the
        // locals, mask 4.
        case 131: case 132: {
            if (w[0] < 0) run.corrupt();
            std::int32_t byte = 2 * w[1] + w[0] / 8;
            if (byte >= run.localsSize) run.corrupt();
            std::uint8_t* bits = run.instance + SS_INSTANCE_HEADER + SS_PART_BYTES * run.partCount + byte;
            std::uint8_t mask = static_cast<std::uint8_t>(1u << (w[0] % 8));
            *bits = static_cast<std::uint8_t>(op == 131 ? (*bits | mask) : (*bits & ~mask));
            break;
        }
        // 37 jumps when the local equals the value, 58 when it differs.
        case 37: if (run.getLocal(w[0]) == w[1]) next = target(2); break;
        case 58: if (run.getLocal(w[0]) != w[1]) next = target(2); break;
        // op - 38 picks channel 0-7 of the part; the byte value is compared with the operand.
        case 38: case 39: case 40: case 41: case 42: case 43: case 44: case 45:
            if (run.part(w[0])[SSP_CHANNEL_VALUE + op - 38] == w[1]) next = target(2);
            break;
        case 111: case 112: case 113: case 114: case 115: case 116: case 117: case 118:
            if (run.part(w[0])[SSP_CHANNEL_VALUE + op - 111] == w[1]) call(run, target(2), depth);
            break;
        // Jumps when no bit of the mask is set in the time of day.
        case 61: if ((ShapeState.timeOfDay & static_cast<std::uint16_t>(w[0])) == 0) next = target(1); break;
        // The range stays in SsContext for the range tests 66-69 and the sound hooks.
        case 70: {
            std::int16_t point[3];
            readPoint(run, w[0], point);
            ShortVector d = fromCamera(point);
            SsContext.range = wrap16(VectorLength3DShort(d.x, d.y, d.z));
            break;
        }
        // 66 and 68 act within the range limit, 67 and 69 beyond it; 66 and 67 jump, 68 and 69
        // call.
        case 66: if (SsContext.range <= w[0]) next = target(1); break;
        case 67: if (SsContext.range > w[0]) next = target(1); break;
        case 68: if (SsContext.range <= w[0]) call(run, target(1), depth); break;
        case 69: if (SsContext.range > w[0]) call(run, target(1), depth); break;
        case 119: if (w[0] != 0) next = target(1); break;
        case 120: if (w[0] == 0) next = target(1); break;
        // Clears the SS_DRAW_CLASS bits, then ORs in the operand's low four bits.
        case 15:
            run.instance[SSI_FLAGS] = static_cast<std::uint8_t>((run.instance[SSI_FLAGS] & ~SS_DRAW_CLASS) | (w[0] & 15));
            run.setChanged();
            break;
        case 16:
            run.instance[SSI_FLAGS] = static_cast<std::uint8_t>(run.instance[SSI_FLAGS] | SS_FINISHED);
            run.setChanged();
            break;
        case 19:
            run.instance[SSI_FLAGS] = static_cast<std::uint8_t>(run.instance[SSI_FLAGS] & ~SS_FINISHED);
            run.setChanged();
            break;
        // Links this instance for the channel copies 94-101.
        case 59: SsContext.linked = run.handle; break;
        // Copies a byte from the linked instance at header + channel area + operand 1 into channel
        // op - 94; template index 0 and offsets past the linked instance are corrupt.
        case 94: case 95: case 96: case 97: case 98: case 99: case 100: case 101:
            if (SsContext.linked != -1) {
                std::uint8_t* linked = ssInstanceRecord(SsContext.linked);
                std::uint16_t index = readLe16(linked + SSI_TEMPLATE);
                if (index == 0 || index >= TemplateCount) run.corrupt();
                std::int32_t from = SS_INSTANCE_HEADER + SSP_CHANNEL_VALUE + w[1];
                if (w[1] < 0 || from >= static_cast<std::int32_t>(ssInstanceSize(TemplateSlots[index].image)))
                    run.corrupt();
                run.part(w[0])[SSP_CHANNEL_VALUE + op - 94] = linked[from];
            }
            break;
        // Variable length: the survey moves next past its inline list.
        case 122:
            next = at;
            heightSurvey(run, next);
            break;
        case 55: case 56: case 57: case 71: case 92: case 103: case 109: case 110: case 126: case 127: case 128:
            ssEffectOpcode(run.effects(), op, w, 0);
            break;
        // Operand 2 names the path's first segment.
        case 102:
            ssEffectOpcode(run.effects(), op, w, target(2));
            break;
        // A closed gate jumps by operand 3.
        case 93: case 105:
            if (!ssEffectOpcode(run.effects(), op, w, 0)) next = target(3);
            break;
        // Four locals from operand 1: a countdown, then the last position. Checking the fourth
        // first makes all four valid before any is read. While the countdown is above 0 it only
        // counts down; once at 0 it stays there and every later pass reports the stored and
        // current positions. The current position is stored each pass.
        case 63: {
            run.local(w[1] + 3);
            std::int16_t count = run.getLocal(w[1]);
            if (count != 0) {
                run.setLocal(w[1], count - 1);
            } else {
                SuperShapeHooks.reportMotion(SsContext.position[0], SsContext.position[1], SsContext.position[2],
                                             run.getLocal(w[1] + 1), run.getLocal(w[1] + 2), run.getLocal(w[1] + 3));
            }
            for (int i = 0; i < 3; ++i) run.setLocal(w[1] + 1 + i, SsContext.position[i]);
            break;
        }
        // Operands 0-2 are the point, made camera-relative; the angles are the instance's three
        // words from SSI_PITCH.
        case 79: {
            ShortVector d = fromCamera(w);
            std::int16_t point[3] = {d.x, d.y, d.z};
            std::int16_t angles[3];
            for (int i = 0; i < 3; ++i) angles[i] = static_cast<std::int16_t>(readLe16(run.instance + SSI_PITCH + 2 * i));
            SuperShapeHooks.addCrater(point, angles, w[3]);
            break;
        }
        case 91: SuperShapeHooks.shapeSoundEvent(w[0], SsContext.position, SsContext.range); break;
        // Passes the inline operand data in the image, not copied words.
        case 133: SuperShapeHooks.shapeSoundBlock(run.image + operandAt(0), SsContext.position, SsContext.range); break;
        case 129: ssReplaceAreaBoxes(run.wordIndex(operandAt(0))); break;
        case 90: ssSetShadowStyle(w[0], w[1]); break;
        // Only operand value 32 is accepted; any other value is fatal.
        case 104:
            if (w[0] != 32) {
                FatalError("ss: '%s' needs recompiling", name);
                return;
            }
            break;
        // No action; their operands are skipped.
        case 33: case 106: case 121: case 142:
            break;
        default:
            // Every Normal row of the table has its case above.
            run.corrupt();
        }
        // next is past the operands unless a jump or a variable-length opcode changed it.
        pc = next;
    }
}

}  // namespace

// codeOffset is a byte offset into the image; each call starts a fresh Run, so the step count
// restarts at 0.
void ssInterpret(std::int32_t codeOffset) {
    Run run = startRun();
    interpretBlock(run, codeOffset, 0);
}
