// The ".3" shape instruction set: the operands of every opcode (0-180) in
// file order, and the opcodes whose layout changes at load. One table drives
// the preparation pass, its checks, the interpreter's skipping handlers and
// the shape assembler (tools/shapeasm), so an instruction has one length
// everywhere. Header only, no state.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int SHAPE_OPCODES = 181;               // 0 .. 180
constexpr std::uint16_t SHAPE_END_WORD = 0xFFFF;  // in the file
constexpr std::uint16_t SHAPE_END_LOADED = 0xFFFC;
constexpr int SHAPE_VERTEX_BYTES = 48;           // one ShapeVertex
constexpr int SHAPE_VERTEX_LAST = 1365;          // highest record a vertex operand names
constexpr int SHAPE_GLOBAL_BASE = 2000;          // numbering base of global shapes

// Operand kinds, one character each in a layout:
//   'w' a word (signed unless the opcode says otherwise), swapped at load
//   'v' a vertex reference, replaced by its byte offset in the vertex array
//   'd' a 32-bit value, swapped as one
//   'r' a raw word, left in file byte order
//   'o' a branch or call target: signed byte offset from the offset word
//   'n' a count (at least 1) of the group in parentheses that follows
//   '(' ... ')' the group, repeated count times (always the layout's end)
//   'L' the surface block of opcodes 159 and 161: its byte length (counted
//       from this word), then the surface number and an inline record
// A layout has at most one count.

// Load-time changes beyond the operand kinds.
enum ShapeOpSpecial : std::uint8_t {
    SHAPE_SPECIAL_NONE = 0,
    SHAPE_SPECIAL_SWAP01,       // 4: colour and count change places (count first)
    SHAPE_SPECIAL_SWAP02,       // 28: first and third words change places
    SHAPE_SPECIAL_TEXTURE31,    // 31: words 2 and 3 = texture handle, 0x1234
    SHAPE_SPECIAL_TEXTURE46,    // 46: word 1 = texture handle; (u, v) pairs translated
    SHAPE_SPECIAL_OBJECT_ROT,   // 73: angles -> object rotation in the matrix store
    SHAPE_SPECIAL_VIEW_ROT,     // 119, 120: angles -> view rotation in the matrix store
    SHAPE_SPECIAL_KEY137,       // 137: key word -> colour-row index
    SHAPE_SPECIAL_SURFACE,      // 159, 161: texture surface slot 0xFFFF -> texture handle
};

struct ShapeOpInfo {
    const char* layout;    // nullptr: not part of the instruction set ("Need newer 3d system")
    ShapeOpSpecial special;
    bool vertexRun;        // the count and the vertex operand name a run of records V .. V + n - 1
};

namespace shapeops_detail {

constexpr ShapeOpInfo op(const char* layout, ShapeOpSpecial special = SHAPE_SPECIAL_NONE, bool run = false) {
    return {layout, special, run};
}

constexpr ShapeOpInfo info(int code) {
    switch (code) {
    case 0: case 84: case 88: case 89: case 132: case 139: case 140: case 143: case 144: case 153: case 168:
        return op("");
    case 1: return op("wvv");
    case 2: case 90: return op("wvvv");
    case 3: case 56: case 125: return op("wvvvv");
    case 4: return op("wn(v)", SHAPE_SPECIAL_SWAP01);
    case 6: return op("wvvvd");
    case 7: case 8: case 118: case 122: case 123: case 124: case 135: case 147:
    case 163: case 164: case 165: case 166:
        return op("o");
    case 17: return op("vvo");
    case 21: return op("vvvo");
    case 23: case 24: case 32: case 33: case 34: case 35: case 36: case 37: case 38: case 39: case 40: case 41:
    case 63: case 64: case 65: case 66: case 67: case 68: case 69: case 70: case 75: case 121: case 145: case 148:
        return op("wo");
    case 25: case 57: return op("wwvv");
    case 26: case 91: return op("wwvvv");
    case 27: case 62: case 126: return op("wwvvvv");
    case 28: return op("wwn(v)", SHAPE_SPECIAL_SWAP02);
    case 30: return op("wwvvvd");
    case 31: return op("wwwvdd", SHAPE_SPECIAL_TEXTURE31);
    case 42: return op("wwwn(v)");
    case 43: return op("wwwwn(v)");
    case 44: return op("nv(wwwr)", SHAPE_SPECIAL_NONE, true);
    case 45: return op("vo");
    case 46: return op("rn(ww)", SHAPE_SPECIAL_TEXTURE46);
    case 47: case 50: case 115: case 130: case 136: case 141: case 142: case 156: case 162:
        return op("n(v)");
    case 48: case 53: case 54: case 55: case 72: case 86: case 87: case 100: case 101: case 102: case 133:
    case 152: case 154: case 155: case 160: case 169: case 170: case 171: case 172:
        return op("w");
    case 49: return op("n(r)");
    case 51: case 52: case 107: case 108: case 109: return op("wv");
    case 58: case 59: case 60: case 61: return op("vvvwo");
    case 71: return op("wn(ww)");
    case 73: return op("wwwrrrrrrvo", SHAPE_SPECIAL_OBJECT_ROT);
    case 74: case 117: return op("v");
    case 76: case 78: return op("rr");
    case 77: case 113: case 128: case 157: return op("vvv");
    case 79: case 114: case 129: case 158: return op("vvvv");
    case 80: case 82: case 99: case 167: return op("www");
    case 81: case 94: case 134: return op("vw");
    case 83: return op("nv(www)", SHAPE_SPECIAL_NONE, true);
    case 92: return op("wvw");
    case 93: return op("wwvw");
    case 95: return op("n(wvw)");
    case 96: return op("wn(wvw)");
    case 97: return op("nv", SHAPE_SPECIAL_NONE, true);
    case 98: return op("vwww");
    case 103: case 104: case 105: return op("ww");
    case 106: return op("wwwv");
    case 110: case 111: case 112: case 149: case 150: return op("wwv");
    case 119: return op("wwwrrrrrr", SHAPE_SPECIAL_VIEW_ROT);
    case 120: return op("wwwrrrrrro", SHAPE_SPECIAL_VIEW_ROT);
    case 127: return op("rnv(wwwr)", SHAPE_SPECIAL_NONE, true);
    case 131: return op("wwww");
    case 137: return op("wn(v)", SHAPE_SPECIAL_KEY137);
    case 138: return op("wwo");
    case 151: return op("vww");
    case 159: case 161: return op("L", SHAPE_SPECIAL_SURFACE);
    case 173: return op("wwwwww");
    default: return op(nullptr);  // 5, 9-16, 18-20, 22, 29, 85, 116, 146, 174-180
    }
}

constexpr std::size_t length(const char* text) {
    std::size_t n = 0;
    while (text[n] != '\0') ++n;
    return n;
}

}  // namespace shapeops_detail

// The opcode's row; an opcode outside 0-180 has none (layout nullptr).
constexpr ShapeOpInfo shapeOpInfo(int code) {
    if (code < 0 || code >= SHAPE_OPCODES) return {nullptr, SHAPE_SPECIAL_NONE, false};
    return shapeops_detail::info(code);
}

// The shape of a layout in words: the words outside the group, the count's
// word index in the file (-1 for none) and the words of one group.
struct ShapeOpWords {
    int fixed;
    int countAt;
    int group;
};

constexpr ShapeOpWords shapeOpWords(const char* layout) {
    ShapeOpWords words{0, -1, 0};
    bool inGroup = false;
    for (std::size_t i = 0; i < shapeops_detail::length(layout); ++i) {
        char kind = layout[i];
        if (kind == '(') {
            inGroup = true;
        } else if (kind == ')') {
            inGroup = false;
        } else {
            int size = kind == 'd' ? 2 : 1;
            if (kind == 'n') words.countAt = words.fixed;
            if (inGroup) {
                words.group += size;
            } else {
                words.fixed += size;
            }
        }
    }
    return words;
}

// Where the count stands in the loaded form: first for opcodes 4 and 28,
// which move it there, else where the file has it.
constexpr int shapeLoadedCountAt(int code) {
    ShapeOpInfo row = shapeOpInfo(code);
    if (row.layout == nullptr) return -1;
    if (row.special == SHAPE_SPECIAL_SWAP01 || row.special == SHAPE_SPECIAL_SWAP02) return 0;
    return shapeOpWords(row.layout).countAt;
}

// Operand words of a prepared instruction whose operands start at `operands`
// (native words of the loaded form). The preparation guarantees the words read.
inline int shapeLoadedOperandWords(int code, const std::uint16_t* operands) {
    ShapeOpInfo row = shapeOpInfo(code);
    if (row.layout == nullptr) return 0;
    if (row.layout[0] == 'L') return operands[0] / 2;
    ShapeOpWords words = shapeOpWords(row.layout);
    if (words.countAt < 0) return words.fixed;
    return words.fixed + operands[shapeLoadedCountAt(code)] * words.group;
}

// The 16-entry key table of opcode 137: keys of entries 0-3, the rest 0.
constexpr std::uint16_t SHAPE_KEY137[16] = {0x0109, 0x0900, 0x0001, 0x0109};

// The colour-row index that loading puts in place of an opcode 137 key: the
// first entry with that key, 0 when none has it.
constexpr std::uint16_t shapeKey137Index(std::uint16_t key) {
    for (std::uint16_t i = 0; i < 16; ++i)
        if (SHAPE_KEY137[i] == key) return i;
    return 0;
}
