/*
 * Turns a big-endian shape image, in place, into the interpreter's native form, and stops with a
 * fatal error on any file it cannot prepare within the renderer's limits. PrepareShapeCode runs
 * one Preparation. Its run reads the header flags, offers and perhaps loads the sprite texture,
 * and finds the levels up to the one whose far limit is 0x7FFF. It sends code levels to
 * prepareBlock and dot levels to a one-word swap. prepareBlock walks instructions to the end word,
 * and prepareOperands converts each one's operands by its shapeops.h layout, then applies
 * checkOperands and the opcode's special change. A per-word owner map converts each word at most
 * once, branch targets are checked only after every level is done, and the header is converted
 * last because every earlier step reads it in file order.
 */
#include "render/shapeprep.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/bytes.h"
#include "core/fatal.h"
#include "render/init3d.h"
#include "core/fixmath.h"
#include "render/services.h"
#include "render/shapeops.h"
#include "render/viewmatrix.h"

namespace {

// Who holds each 16-bit word of the image: nobody yet, the header, or a
// prepared level. A word is converted once; a second claim is a fault.
enum WordOwner : std::uint8_t { FREE = 0, HEADER = 1, LEVEL = 2 };

class Preparation {
public:
    // Both maps have one entry per 16-bit word plus one, so any even offset that claim admits
    // indexes inside them.
    Preparation(std::uint8_t* image, std::size_t size, const char* name)
        : image_(image), size_(size), name_(name), owner_(size / 2 + 1, FREE), starts_(size / 2 + 1, 0) {}

    void run();

private:
    // Formats the fault into a 160-byte buffer, cutting longer text short, and reports it with the
    // shape's name; it never returns to the pass.
    [[noreturn]] void fail(const char* format, ...) __attribute__((format(printf, 2, 3)));

    std::uint16_t fileWord(std::size_t at) const { return readBe16(image_ + at); }
    std::uint16_t nativeWord(std::size_t at) const {
        std::uint16_t value;
        std::memcpy(&value, image_ + at, 2);
        return value;
    }
    void store(std::size_t at, std::uint16_t value) { std::memcpy(image_ + at, &value, 2); }
    void store32(std::size_t at, std::uint32_t value) { std::memcpy(image_ + at, &value, 4); }

    // Takes the word at `at` for a level: inside the image, even, not yet taken.
    void claim(std::size_t at);
    void prepareBlock(std::size_t at);
    // Converts one instruction's operands from `at`; returns the position after them.
    std::size_t prepareOperands(int code, std::size_t at, std::int16_t base);
    std::uint16_t vertexOffset(std::int16_t number, std::int16_t base, int* index);
    // Refuses operands the interpreter could not draw within its lists,
    // tables and records (after the operands are converted).
    void checkOperands(int code, std::size_t first, std::uint32_t count);
    void checkInlineSurface(int code, std::size_t at, std::uint16_t length);

    std::uint8_t* image_;
    std::size_t size_;
    const char* name_;
    std::uint16_t flags_ = 0;
    std::uint16_t textureHandle_ = 0;
    std::vector<std::uint8_t> owner_;
    std::vector<std::uint8_t> starts_;      // 1 where an instruction (or end word) starts
    std::vector<std::size_t> targets_;      // every branch target, checked at the end
    std::vector<std::size_t> blocks_;       // code blocks already prepared
    std::vector<std::size_t> dots_;         // dot-level words already swapped
};

void Preparation::fail(const char* format, ...) {
    char fault[160];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(fault, sizeof fault, format, arguments);
    va_end(arguments);
    FatalError("shape %s: %s", name_, fault);
    std::abort();  // FatalError does not return
}

void Preparation::claim(std::size_t at) {
    // The bounds test comes first so that owner_ is never indexed past the image.
    if (at + 2 > size_) fail("level data runs past the end of the file");
    if (at & 1) fail("level data at odd offset 0x%zX", at);
    if (owner_[at / 2] != FREE) fail("level data overlaps other data at 0x%zX", at);
    owner_[at / 2] = LEVEL;
}

// Turns a vertex number into the byte offset of its 48-byte record and reports the record through
// index. A global shape renumbers by its block base: number 5 with base 2003 gives 5 + 2000 - 2003
// = 2, offset 96. Without the flag, number 10 gives offset 480. The result is wrapped to 16 signed
// bits, so a negative record is refused rather than used.
std::uint16_t Preparation::vertexOffset(std::int16_t number, std::int16_t base, int* index) {
    int record = number;
    if (flags_ & SHAPE_FLAG_GLOBAL)
        record = static_cast<std::int16_t>(static_cast<std::uint16_t>(number + SHAPE_GLOBAL_BASE - base));
    if (record < 0 || record > SHAPE_VERTEX_LAST) fail("vertex %d outside records 0-%d", record, SHAPE_VERTEX_LAST);
    *index = record;
    return static_cast<std::uint16_t>(record * SHAPE_VERTEX_BYTES);
}

// Runs on native words, after prepareOperands has converted them, and count is the layout's group
// count (0 for layouts without one).
void Preparation::checkOperands(int code, std::size_t first, std::uint32_t count) {
    auto word = [&](int i) { return nativeWord(first + 2 * static_cast<std::size_t>(i)); };
    switch (code) {
    case 4: case 28: case 42: case 43: case 47: case 50: case 115: case 130: case 136: case 137:
    case 141: case 142: case 156: case 162:
        if (count > SHAPE_POLYGON_MAX) fail("opcode %d draws a polygon of %u vertices", code, count);
        break;
    case 46: case 71:
        if (count > SHAPE_PAIRS_MAX) fail("opcode %d has %u texture pairs", code, count);
        break;
    case 49:
        if (count > SHAPE_SHADES_MAX) fail("opcode 49 has %u shades", count);
        break;
    case 83:
        if (count > SHAPE_JITTER_MAX) fail("opcode 83 has %u points", count);
        break;
    case 72: case 86: case 87: case 133:
        if (word(0) > SHAPE_INFO_INDEX_MAX) fail("opcode %d reads info index %u", code, word(0));
        break;
    case 154:
        if ((word(0) & 0xFF) > SHAPE_DIRECTION_MAX) fail("opcode 154 names direction colour %u", word(0) & 0xFFu);
        break;
    case 155: case 160:
        if (word(0) > SHAPE_SURFACE_MAX) fail("opcode %d names surface %u", code, word(0));
        break;
    case 131: {
        const unsigned u = word(0), v = word(1), w = word(2), h = word(3);
        // The window must fit a 256 by 256 page: u 200 with width 64 ends at 264 and is refused.
        if (w < 1 || w > 256 || h < 1 || h > 256 || u + w > 256 || v + h > 256)
            fail("opcode 131 window %u,%u %ux%u outside the texture page", u, v, w, h);
        break;
    }
    case 55:
        if (word(0) == 0) fail("opcode 55 divides by 0");
        break;
    case 134:
        // The slot is the word divided by 4 and must be below 64, as many as ShapeCallbacks holds.
        if (word(1) / 4 >= 64) fail("opcode 134 names callback slot %u", word(1) / 4u);
        break;
    default:
        break;
    }
}

// The block is the length word, the surface number at +2, the head word at +4 and the record's
// data from +6. So the data's words must fit in length - 6 bytes. A type 0 record with 4 entries
// needs 1 + 4 words, so length at least 16.
void Preparation::checkInlineSurface(int code, std::size_t at, std::uint16_t length) {
    // len, s, then the record: its head word (type, count) and its data.
    const std::uint16_t number = nativeWord(at + 2);
    if (number > SHAPE_SURFACE_MAX) fail("opcode %d names surface %u", code, number);
    const std::uint16_t head = nativeWord(at + 4);
    const unsigned type = head & 0xFF, entries = head >> 8;
    unsigned words = 0, limit = 0;
    switch (type) {
    case 0: words = 1 + entries; limit = 2 * SHAPE_PAIRS_MAX; break;  // slot, then u and v values
    case 1: case 2: words = entries; limit = SHAPE_SHADES_MAX; break;
    case 3: words = 1; limit = 1; break;
    // fail does not return, so words and limit are always set when the final test runs.
    default: fail("opcode %d has an inline surface of type %u", code, type);
    }
    if (entries > limit || 6u + 2u * words > length)
        fail("opcode %d has an inline surface longer than its block", code);
}

std::size_t Preparation::prepareOperands(int code, std::size_t at, std::int16_t base) {
    const ShapeOpInfo row = shapeOpInfo(code);
    const std::size_t first = at;
    const char* layout = row.layout;
    // An 'L' layout is the whole block: every word from the length word on is swapped to native
    // order, including the length word.
    if (layout[0] == 'L') {
        claim(at);
        std::uint16_t length = fileWord(at);
        // At least 6 bytes so the length, surface number and head word exist; an odd length would
        // split a word.
        if (length < 6 || (length & 1)) fail("surface block of opcode %d is %u bytes", code, length);
        for (std::size_t word = 0; word < length; word += 2) {
            if (word) claim(at + word);
            store(at + word, fileWord(at + word));
        }
        checkInlineSurface(code, at, length);
        // A texture surface whose slot word is 0xFFFF takes the shape's own texture.
        if (length >= 8 && (nativeWord(at + 4) & 0xFF) == 0 && nativeWord(at + 6) == 0xFFFF)
            store(at + 6, textureHandle_);
        return at + length;
    }
    // count is the value of the layout's 'n' word, runStart the record of its first vertex
    // operand.
    std::uint32_t count = 0;
    int runStart = -1;
    const char* groupStart = nullptr;
    std::uint32_t groupsLeft = 0;
    for (const char* kind = layout; *kind != '\0'; ++kind) {
        switch (*kind) {
        // A group repeats count times: ')' decrements groupsLeft and, until it reaches 0, jumps
        // back to '(' so the loop's ++kind restarts the group. For "wn(v)" with count 3, three
        // vertex words are read. A count of 0 is refused at 'n', so the decrement never wraps.
        case '(':
            groupStart = kind;
            groupsLeft = count;
            break;
        case ')':
            if (--groupsLeft > 0) kind = groupStart;
            break;
        case 'w':
        case 'o': {
            claim(at);
            std::uint16_t value = fileWord(at);
            store(at, value);
            // The target is the offset word's own position plus the signed offset; it is checked
            // in run once all levels are prepared.
            if (*kind == 'o') targets_.push_back(at + static_cast<std::int16_t>(value));
            at += 2;
            break;
        }
        // Raw words are claimed so nothing else takes them, but they stay in file byte order.
        case 'r':
            claim(at);
            at += 2;
            break;
        case 'd':
            claim(at);
            claim(at + 2);
            store32(at, readBe32(image_ + at));
            at += 4;
            break;
        case 'n':
            claim(at);
            count = fileWord(at);
            if (count == 0) fail("opcode %d has a count of 0", code);
            store(at, static_cast<std::uint16_t>(count));
            at += 2;
            break;
        case 'v': {
            claim(at);
            int index = 0;
            store(at, vertexOffset(static_cast<std::int16_t>(fileWord(at)), base, &index));
            if (runStart < 0) runStart = index;
            at += 2;
            break;
        }
        default:
            break;
        }
    }
    // For opcodes whose operands name a run of records, the last one must still be a record: start
    // 1360 with count 10 reaches 1369 and is refused.
    if (row.vertexRun && runStart + static_cast<int>(count) - 1 > SHAPE_VERTEX_LAST)
        fail("opcode %d runs %u vertices from %d past record %d", code, count, runStart, SHAPE_VERTEX_LAST);

    auto operand = [&](int i) { return first + 2 * static_cast<std::size_t>(i); };
    checkOperands(code, first, count);
    switch (row.special) {
    // Opcode 4's count moves from word 1 to word 0, where shapeLoadedCountAt expects it; opcode 28
    // likewise moves word 2 to word 0.
    case SHAPE_SPECIAL_SWAP01: {
        std::uint16_t colour = nativeWord(operand(0));
        store(operand(0), nativeWord(operand(1)));
        store(operand(1), colour);
        break;
    }
    case SHAPE_SPECIAL_SWAP02: {
        std::uint16_t colour = nativeWord(operand(0));
        store(operand(0), nativeWord(operand(2)));
        store(operand(2), colour);
        break;
    }
    case SHAPE_SPECIAL_TEXTURE31:
        store(operand(1), textureHandle_);
        store(operand(2), 0x1234);
        break;
    // Word 0 is the raw slot word; the (u, v) pairs start at word 2. Only the low byte of each
    // value goes to TranslateTexturePoint, and the pair is rewritten only when it returns true.
    case SHAPE_SPECIAL_TEXTURE46:
        store(operand(0), textureHandle_);
        for (std::uint32_t pair = 0; pair < count; ++pair) {
            std::size_t u = operand(2 + 2 * static_cast<int>(pair));
            std::uint8_t point[2] = {static_cast<std::uint8_t>(nativeWord(u)), static_cast<std::uint8_t>(nativeWord(u + 2))};
            if (TranslateTexturePoint(point)) {
                store(u, point[0]);
                store(u + 2, point[1]);
            }
        }
        break;
    case SHAPE_SPECIAL_OBJECT_ROT:
    // The three angle words give a matrix, and AllocShapeMatrix's 32-bit result is stored over
    // words 0 and 1; the object case reads the matrix back from RotationScratch.
    case SHAPE_SPECIAL_VIEW_ROT: {
        std::int32_t matrix[9];
        Angle a = nativeWord(operand(0)), b = nativeWord(operand(1)), c = nativeWord(operand(2));
        if (row.special == SHAPE_SPECIAL_OBJECT_ROT) {
            BuildRotationMatrix(a, b, c);
            std::memcpy(matrix, RotationScratch, sizeof matrix);
        } else {
            ViewRotationMatrix(a, b, c, matrix);
        }
        store32(operand(0), static_cast<std::uint32_t>(AllocShapeMatrix(matrix)));
        break;
    }
    case SHAPE_SPECIAL_KEY137:
        store(operand(0), shapeKey137Index(nativeWord(operand(0))));
        break;
    default:
        break;
    }
    return at;
}

// Two levels may name the same block; the list makes the second visit return, since claiming its
// words again would fail as an overlap.
void Preparation::prepareBlock(std::size_t at) {
    for (std::size_t done : blocks_)
        if (done == at) return;
    blocks_.push_back(at);
    claim(at);
    // The block's first word is the signed base that vertexOffset uses for global shapes.
    const auto base = static_cast<std::int16_t>(fileWord(at));
    store(at, static_cast<std::uint16_t>(base));
    at += 2;
    for (;;) {
        claim(at);
        std::uint16_t code = fileWord(at);
        // Every opcode word and the end word are marked, so a branch may land on either.
        starts_[at / 2] = 1;
        if (code == SHAPE_END_WORD) {
            store(at, SHAPE_END_LOADED);
            return;
        }
        if (code >= SHAPE_OPCODES || shapeOpInfo(code).layout == nullptr) {
            FatalError("Need newer 3d system");
            std::abort();
        }
        // The loaded opcode is multiplied by 4: opcode 53 becomes 212.
        store(at, static_cast<std::uint16_t>(code * 4));
        at = prepareOperands(code, at + 2, base);
        // Opcode 53 may skip the one word after it: that word must be a whole
        // instruction, or the skip would land inside one.
        if (code == 53 && at + 2 <= size_) {
            // The next word is still in file order here; it is converted on the next pass of the
            // loop. If it lies past the image, that loop's claim refuses it.
            std::uint16_t next = fileWord(at);
            if (next >= SHAPE_OPCODES || shapeOpInfo(next).layout == nullptr || shapeOpInfo(next).layout[0] != '\0')
                fail("opcode 53 is not followed by an instruction without operands");
        }
    }
}

void Preparation::run() {
    if (size_ < SHAPE_SPRITE_NAME) fail("%zu bytes, shorter than the header", size_);
    // The fixed header words are owned before any level is claimed, so no level start can point
    // into them.
    for (std::size_t word = 0; word < SHAPE_SPRITE_NAME / 2; ++word) owner_[word] = HEADER;
    flags_ = fileWord(SHAPE_FLAGS);
    if (flags_ & SHAPE_FLAG_FAMILY2) fail("flag 0x0040 marks a shape family this renderer does not draw");
    if ((flags_ & SHAPE_FLAG_ENCODING) != 0 && (flags_ & SHAPE_FLAG_ENCODING) != SHAPE_FLAG_ENCODING) {
        FatalError("Cannot display byte code/colour shapes");
        std::abort();
    }

    // The sprite texture: first offered to the texture translation, then
    // loaded when the link, handle and state are still zero.
    if (flags_ & SHAPE_FLAG_TRANSLATE) SetupShapeTranslation(image_ + SHAPE_SPRITE);
    bool spriteNamed = true;
    for (std::size_t i = 0; i < 8; ++i) spriteNamed = spriteNamed && image_[SHAPE_SPRITE + i] == 0;
    if (spriteNamed) {
        const void* end = std::memchr(image_ + SHAPE_SPRITE_NAME, 0, size_ - SHAPE_SPRITE_NAME);
        if (end == nullptr) fail("sprite name runs past the end of the file");
        std::size_t last = static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - image_);
        // The name's words, up to and including its terminating zero, join the header so that no
        // level can overlap them.
        for (std::size_t word = SHAPE_SPRITE_NAME / 2; word <= last / 2; ++word) owner_[word] = HEADER;
        LoadShapeSprite(image_ + SHAPE_SPRITE);
    }
    // Read after the possible load, so the handle word holds whatever loading left there.
    textureHandle_ = nativeWord(SHAPE_SPRITE + 4);

    int lastLevel = 0;
    // The levels end at the first one whose far limit is 0x7FFF; later levels are not prepared.
    for (int level = 1; level <= SHAPE_LEVELS && lastLevel == 0; ++level)
        if (fileWord(SHAPE_FAR + 2 * level) == static_cast<std::uint16_t>(SHAPE_LAST_FAR)) lastLevel = level;
    if (lastLevel == 0) fail("no level has the far limit 0x7FFF");

    for (int level = 1; level <= lastLevel; ++level) {
        std::uint16_t kind = fileWord(SHAPE_KIND + 2 * level);
        std::size_t field = SHAPE_START + 2 * static_cast<std::size_t>(level);
        std::size_t start = fileWord(field);
        // With flag 0x0080, the start counts 4-byte units from 0x20: start 0x40 gives 0x120.
        // Otherwise it is a byte offset from its own field: level 2's field 0x24 plus 0x40 gives
        // 0x64.
        std::size_t at = (flags_ & SHAPE_FLAG_UNITS4) ? SHAPE_START + 4 * start : field + start;
        if (kind == SHAPE_KIND_CODE) {
            prepareBlock(at);
        } else if (kind == SHAPE_KIND_DOT2 || kind == SHAPE_KIND_DOT1) {
            bool done = false;
            // Dot levels share words the same way code blocks do, so a repeated start is swapped
            // only once.
            for (std::size_t dot : dots_) done = done || dot == at;
            if (!done) {
                claim(at);
                store(at, fileWord(at));
                dots_.push_back(at);
            }
        } else {
            fail("level %d has kind %u", level, kind);
        }
    }
    // Checked last because a branch may target a block that a later level prepares.
    for (std::size_t target : targets_)
        if (target >= size_ || (target & 1) || !starts_[target / 2])
            fail("branch target 0x%zX is not an instruction of a prepared level", target);

    // The header in native order, kinds x 4.
    for (std::size_t at : {SHAPE_NEAR, SHAPE_INFO, SHAPE_FLAGS}) store(at, fileWord(at));
    // Together with the previous line this converts every header word from 0x00 to 0x2F, level
    // kinds multiplied by 4 like opcodes.
    for (int level = 1; level <= SHAPE_LEVELS; ++level) {
        store(SHAPE_FAR + 2 * level, fileWord(SHAPE_FAR + 2 * level));
        store(SHAPE_KIND + 2 * level, static_cast<std::uint16_t>(fileWord(SHAPE_KIND + 2 * level) * 4));
        store(SHAPE_START + 2 * level, fileWord(SHAPE_START + 2 * level));
    }
}

}  // namespace

void PrepareShapeCode(std::uint8_t* image, std::size_t size, const char* name) {
    Preparation(image, size, name).run();
}

// Reads the header's native words, so it gives the right offset only after PrepareShapeCode has
// converted the header; the arithmetic is the same as in run.
std::size_t shapeLevelStart(const std::uint8_t* image, int level) {
    std::uint16_t flags, start;
    std::size_t field = SHAPE_START + 2 * static_cast<std::size_t>(level);
    std::memcpy(&flags, image + SHAPE_FLAGS, 2);
    std::memcpy(&start, image + field, 2);
    return (flags & SHAPE_FLAG_UNITS4) ? SHAPE_START + 4 * static_cast<std::size_t>(start) : field + start;
}
