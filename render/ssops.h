// The supershape instruction set: for each opcode (0-148) its mnemonic, what
// kind of instruction it is and its operand words. One table serves the
// interpreter (how many words an instruction takes) and the supershape
// assembler (tools/q71ssasm, render/ssasm), so an instruction has one length
// everywhere. Header only, no state.
#pragma once

#include <cstdint>

constexpr int SS_OPCODES = 149;  // 0 .. 148; anything above is "badop"

enum class SsOpKind : std::uint8_t {
    Normal,    // carried out by the interpreter
    Ignored,   // operands stepped over, no effect
    Obsolete,  // fatal "needs recompiling"
    Bad,       // not an instruction: fatal "badop"
};

// Operand layout, one character per word:
//   'p' a part index          'q' a point index        'l' a local index
//   's' a shape-name index of "ssinfo.fn"              'o' a relative offset
//   'w' any other word (values, limits, masks, angles, block words)
// Two layouts are not fixed: '*' for opcode 10 (local, count n, then n words)
// and '-' for opcode 122 (shape-name indices up to and including -1).
struct SsOpInfo {
    const char* mnemonic;
    SsOpKind kind;
    const char* operands;
};

namespace ssops_detail {

constexpr SsOpInfo normal(const char* name, const char* operands) { return {name, SsOpKind::Normal, operands}; }
constexpr SsOpInfo ignored(const char* name, const char* operands) { return {name, SsOpKind::Ignored, operands}; }
constexpr SsOpInfo obsolete() { return {nullptr, SsOpKind::Obsolete, ""}; }

constexpr SsOpInfo info(int code) {
    switch (code) {
    case 0: return normal("end", "");
    case 1: return normal("goto", "o");
    case 2: return normal("call", "o");
    case 3: return normal("setshape", "ps");
    case 4: return normal("drawnow", "p");
    case 5: return normal("setshapex", "pswwww");
    case 6: return normal("drawnowat", "pq");
    case 7: return normal("draw", "p");
    case 8: return normal("drawat", "pq");
    case 9: return normal("anim0", "po");
    case 10: return normal("setlocals", "*");
    case 11: return normal("setlocal", "lw");
    case 12: return ignored("ign12", "wwwwww");
    case 13: return ignored("ign13", "wwwwww");
    case 14: return ignored("ign14", "wwwwwwww");
    case 15: return normal("drawclass", "w");
    case 16: return normal("finish", "");
    case 17: return ignored("ign17", "w");
    case 18: return ignored("ign18", "w");
    case 19: return normal("unfinish", "");
    case 20: return normal("anim0b", "po");
    case 21: return normal("anim1", "po");
    case 22: return normal("anim2", "po");
    case 23: return normal("anim3", "po");
    case 24: return normal("anim4", "po");
    case 25: return normal("anim5", "po");
    case 26: return normal("anim6", "po");
    case 27: return normal("anim7", "po");
    case 28: return ignored("ign28", "wwwwwww");
    case 29: return ignored("ign29", "wwwwwww");
    case 31: return ignored("ign31", "wwwwwwww");
    case 33: return normal("noeffect", "");
    case 35: return ignored("ign35", "wwwwwww");
    case 37: return normal("iflocal", "lwo");
    case 38: return normal("ifvar0", "pwo");
    case 39: return normal("ifvar1", "pwo");
    case 40: return normal("ifvar2", "pwo");
    case 41: return normal("ifvar3", "pwo");
    case 42: return normal("ifvar4", "pwo");
    case 43: return normal("ifvar5", "pwo");
    case 44: return normal("ifvar6", "pwo");
    case 45: return normal("ifvar7", "pwo");
    case 46: return normal("drawatb", "pq");
    case 54: return normal("drawb", "p");
    case 55: return normal("trail", "lwwwwswww");
    case 56: return normal("trailstop", "l");
    case 57: return normal("drawtrail", "pql");
    case 58: return normal("ifnotlocal", "lwo");
    case 59: return normal("link", "w");
    case 60: return normal("shadow", "p");
    case 61: return normal("ifnocond", "wo");
    case 62: return normal("setone", "l");
    case 63: return normal("motion", "wl");
    case 64: return ignored("ign64", "wwwwwwww");
    case 65: return ignored("ign65", "wwwwwwwww");
    case 66: return normal("ifnear", "wo");
    case 67: return normal("iffar", "wo");
    case 68: return normal("callnear", "wo");
    case 69: return normal("callfar", "wo");
    case 70: return normal("range", "q");
    case 71: return normal("emitstop", "l");
    case 73: return ignored("ign73", "w");
    case 74: return normal("drawpair", "pqp");
    case 78: return normal("angles", "pwww");
    case 79: return normal("crater", "wwww");
    case 80: return ignored("ign80", "wwwwwwwww");
    case 81: return ignored("ign81", "wwwwwwwww");
    case 82: return ignored("ign82", "wwwwwww");
    case 83: return normal("declocal", "l");
    case 84: return normal("facepitch", "qpwww");
    case 85: return normal("faceheading", "qpwww");
    case 86: return normal("face", "qpwww");
    case 88: return ignored("ign88", "wwwwww");
    case 90: return normal("shadowset", "ww");
    case 91: return normal("soundevent", "w");
    case 92: return normal("fire", "qlwww");
    case 93: return normal("firenear", "wqlo");
    case 94: return normal("linkvar0", "pw");
    case 95: return normal("linkvar1", "pw");
    case 96: return normal("linkvar2", "pw");
    case 97: return normal("linkvar3", "pw");
    case 98: return normal("linkvar4", "pw");
    case 99: return normal("linkvar5", "pw");
    case 100: return normal("linkvar6", "pw");
    case 101: return normal("linkvar7", "pw");
    case 102: return normal("path", "plo");
    case 103: return normal("drawpath", "pl");
    case 104: return normal("version", "w");
    case 105: return normal("firefar", "wqlo");
    case 106: return normal("hook106", "ww");
    case 107: return normal("drawturned", "pq");
    case 108: return ignored("ign108", "w");
    case 109: return normal("emitter", "lwww");
    case 110: return normal("firespread", "qlwwww");
    case 111: return normal("callvar0", "pwo");
    case 112: return normal("callvar1", "pwo");
    case 113: return normal("callvar2", "pwo");
    case 114: return normal("callvar3", "pwo");
    case 115: return normal("callvar4", "pwo");
    case 116: return normal("callvar5", "pwo");
    case 117: return normal("callvar6", "pwo");
    case 118: return normal("callvar7", "pwo");
    case 119: return normal("ifset", "wo");
    case 120: return normal("ifzero", "wo");
    case 121: return normal("hook121", "");
    case 122: return normal("survey", "-");
    case 123: return normal("addlocal", "lw");
    case 124: return normal("setlocal2", "lww");
    case 126: return normal("drawdebris", "pq");
    case 127: return normal("debris", "pqq");
    case 128: return normal("debrisset", "qw");
    case 129: return normal("areaboxes", "wwwwwww");
    case 131: return normal("setbit", "wl");
    case 132: return normal("clearbit", "wl");
    case 133: return normal("soundblock", "wwwwwwwww");
    case 134: return normal("anim8", "po");
    case 135: return normal("anim9", "po");
    case 136: return normal("anim10", "po");
    case 137: return normal("anim11", "po");
    case 138: return normal("anim12", "po");
    case 139: return normal("anim13", "po");
    case 140: return normal("anim14", "po");
    case 141: return ignored("ign141", "wwwwwwwww");
    case 142: return normal("nop", "");
    case 143: return ignored("ign143", "wwwwwwwwwwwwwwww");
    case 144: return normal("anim15", "po");
    case 145: return normal("anim16", "po");
    case 146: return normal("anim17", "po");
    case 147: return normal("anim18", "po");
    case 148: return normal("anim19", "po");
    case 30: case 32: case 34: case 36: case 47: case 48: case 49: case 50: case 51: case 52: case 53:
    case 72: case 75: case 76: case 77: case 87: case 89: case 125:
        return obsolete();
    default:
        // 130 is no instruction of the set, nor is anything above 148.
        return {nullptr, SsOpKind::Bad, ""};
    }
}

constexpr int length(const char* text) {
    int n = 0;
    while (text[n] != '\0') ++n;
    return n;
}

}  // namespace ssops_detail

// The opcode's row; outside 0-148 the row is Bad.
constexpr SsOpInfo ssOpInfo(int code) {
    if (code < 0 || code >= SS_OPCODES) return {nullptr, SsOpKind::Bad, ""};
    return ssops_detail::info(code);
}

// Operand words of a fixed layout; -1 for the two variable ones (10, 122).
constexpr int ssOpFixedWords(int code) {
    SsOpInfo row = ssOpInfo(code);
    if (row.operands[0] == '*' || row.operands[0] == '-') return -1;
    return ssops_detail::length(row.operands);
}

// The animation channel an opcode starts (9, 20-27, 134-140, 144-148), else -1.
constexpr int ssChannelOfOpcode(int code) {
    if (code == 9 || code == 20) return 0;
    if (code >= 21 && code <= 27) return code - 20;
    if (code >= 134 && code <= 140) return code - 126;
    if (code >= 144 && code <= 148) return code - 129;
    return -1;
}

// Channel instructions (low byte of the word; the high byte is the argument).
enum SsChannelOp : std::uint8_t {
    SS_CH_SET = 0,   // value = a; step ends
    SS_CH_INC = 1,   // value + 1; step ends
    SS_CH_DEC = 2,   // value - 1; step ends
    SS_CH_TEST = 3,  // offset word: on value == a go on past it, else jump by it
    SS_CH_JUMP = 4,  // offset word: jump by it
    SS_CH_IDLE = 5,  // the channel goes idle
    SS_CH_SEQ = 6,   // sequence number word: run that sequence
    SS_CH_CODE = 7,  // offset word (forward only): run the code there
};
