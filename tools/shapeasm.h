// The shape assembler's mnemonics: one name for each opcode of the ".3"
// instruction set (render/shapeops.h gives the operands), nullptr for the
// codes outside the set. Shared by tools/shapeasm and its tests.
#pragma once

#include <cstring>

#include "render/shapeops.h"

namespace shapeasm_detail {

// Maps an opcode to its assembler name with a plain switch. Codes that have no case return
// nullptr: 5, 9-16, 18-20, 22, 29, 85, 116, 146, anything above 173, and negatives. The switch
// never looks at the instruction table, so shapeMnemonic below also checks that the table has a
// layout for the code. Each name has to be unique, because shapeOpcodeOf returns the first code
// whose name matches, and a repeated name could only reach the later code by its number.
constexpr const char* mnemonic(int code) {
    switch (code) {
    case 0: return "ret";
    case 1: return "line";
    case 2: return "tri";
    case 3: return "quad";
    case 4: return "poly";
    case 6: return "skip6";
    case 7: return "goto";
    case 8: return "call";
    case 17: return "ifnearer";
    case 21: return "ifback";
    case 23: return "ifstate";
    case 24: return "callstate";
    case 25: return "clipline";
    case 26: return "atri";
    case 27: return "aquad";
    case 28: return "apoly";
    case 30: return "skip30";
    case 31: return "skip31";
    case 32: return "ifstategt";
    case 33: return "ifstateeq";
    case 34: return "ifstatelt";
    case 35: return "callstategt";
    case 36: return "callstateeq";
    case 37: return "callstatelt";
    case 38: return "ifdistgt";
    case 39: return "ifdistlt";
    case 40: return "calldistgt";
    case 41: return "calldistlt";
    case 42: return "curpolyx";
    case 43: return "acurpolyx";
    case 44: return "absrun";
    case 45: return "callat";
    case 46: return "owntex";
    case 47: return "texpoly";
    case 48: return "unitdiv";
    case 49: return "shades";
    case 50: return "shadepoly";
    case 51: return "dot1";
    case 52: return "dot2";
    // After 53 the assembler accepts only the end word or an instruction without operands, because
    // 53 skips one word.
    case 53: return "cull";
    case 54: return "originmul";
    // The assembler refuses 55 with a first operand of 0.
    case 55: return "unitmul";
    case 56: return "ellipse";
    case 57: return "patline";
    case 58: return "ifarealt";
    case 59: return "callarealt";
    case 60: return "ifareagt";
    case 61: return "callareagt";
    case 62: return "aellipse";
    case 63: return "iftest";
    case 64: return "calltest";
    case 65: return "iftestgt";
    case 66: return "iftesteq";
    case 67: return "iftestlt";
    case 68: return "calltestgt";
    case 69: return "calltesteq";
    case 70: return "calltestlt";
    case 71: return "slottex";
    case 72: return "stateinfo";
    // For 73, 119 and 120 the assembler reads three angles and writes the six rotation words after
    // them as 0.
    case 73: return "callrot";
    case 74: return "distof";
    case 75: return "callfacing";
    case 76: return "shades3";
    case 77: return "shadetri";
    case 78: return "shades4";
    case 79: return "shadequad";
    case 80: return "skip80";
    case 81: return "global";
    case 82: return "jitterw";
    case 83: return "jitter";
    case 84: return "row0";
    case 86: return "fixedinfo";
    case 87: return "attrinfo";
    case 88: return "normal";
    case 89: return "noattr";
    case 90: return "qellipse";
    case 91: return "aqellipse";
    case 92: return "circle";
    case 93: return "acircle";
    case 94: return "infocircle";
    case 95: return "circles";
    case 96: return "acircles";
    case 97: return "finishrun";
    case 98: return "place";
    case 99: return "nextxyz";
    case 100: return "nextx";
    case 101: return "nexty";
    case 102: return "nextz";
    case 103: return "nextxy";
    case 104: return "nextxz";
    case 105: return "nextyz";
    case 106: return "relxyz";
    case 107: return "relx";
    case 108: return "rely";
    case 109: return "relz";
    case 110: return "relxy";
    case 111: return "relxz";
    case 112: return "relyz";
    case 113: return "curtri";
    case 114: return "curquad";
    case 115: return "curpoly";
    case 117: return "finish";
    case 118: return "callshade";
    case 119: return "fixrot";
    case 120: return "callfixrot";
    case 121: return "calloutline";
    case 122: return "callvshade";
    case 123: return "callalttex";
    case 124: return "callfar";
    case 125: return "cellipse";
    case 126: return "acellipse";
    case 127: return "absrunx";
    case 128: return "shade2tri";
    case 129: return "shade2quad";
    case 130: return "shade2poly";
    // The window operands of 131 must fit the 256 x 256 texture page. For example, x 200 with
    // width 64 gives 264 and is refused.
    case 131: return "texwin";
    case 132: return "texwindef";
    case 133: return "colouroff";
    // The last leading word of 134, divided by 4, must name a callback slot from 0 to 63.
    case 134: return "callback";
    case 135: return "calllocal";
    case 136: return "thirdpoly";
    case 137: return "rowtexpoly";
    case 138: return "callzoom";
    case 139: return "rowlow";
    case 140: return "rowhigh";
    case 141: return "directpoly";
    case 142: return "fourthpoly";
    case 143: return "skip143";
    case 144: return "skip144";
    case 145: return "callfacingr";
    case 147: return "callalttex2";
    case 148: return "calllamps";
    case 149: return "lamp1";
    case 150: return "lamp2";
    case 151: return "sphere";
    case 152: return "span";
    case 153: return "spanstate";
    case 154: return "dircolour";
    case 155: return "surface";
    case 156: return "surfpoly";
    case 157: return "surftri";
    case 158: return "surfquad";
    // The layouts of 159 and 161 begin with 'L', so surfaceBlock writes their inline record
    // together with its computed length and head words.
    case 159: return "surfif";
    case 160: return "surface2";
    case 161: return "surfifnot";
    case 162: return "shadowpoly";
    case 163: return "ifhw2";
    case 164: return "callhw2";
    case 165: return "ifhw";
    case 166: return "callhw";
    case 167: return "rgb";
    case 168: return "rgbclear";
    case 169: return "skip169";
    case 170: return "skip170";
    case 171: return "skip171";
    case 172: return "skip172";
    case 173: return "skip173";
    default: return nullptr;
    }
}

}  // namespace shapeasm_detail

// The opcode's mnemonic; nullptr for a code outside the instruction set.
constexpr const char* shapeMnemonic(int code) {
    // The range test runs first, so shapeOpInfo is only called for codes 0 to SHAPE_OPCODES - 1. A
    // code the switch names but the table has no layout for still gives nullptr, and the assembler
    // reports it as "not an instruction".
    if (code < 0 || code >= SHAPE_OPCODES || shapeOpInfo(code).layout == nullptr) return nullptr;
    // This can still be nullptr when the table has a layout but the switch has no case for the
    // code.
    return shapeasm_detail::mnemonic(code);
}

// The opcode a mnemonic names, -1 for none.
inline int shapeOpcodeOf(const char* name) {
    // Searches every code in turn through shapeMnemonic, so a name only counts when the table also
    // accepts its code. For example, "ret" is found at code 0 on the first pass.
    for (int code = 0; code < SHAPE_OPCODES; ++code) {
        const char* known = shapeMnemonic(code);
        // The name must not be null. The match is case-sensitive, so "RET" finds nothing.
        if (known != nullptr && std::strcmp(known, name) == 0) return code;
    }
    // On -1 the assembler tries the token as a number instead, so "0x35" becomes opcode 53.
    return -1;
}

// Inline surface record types of opcodes 159 and 161 (the head word's low byte).
constexpr const char* SHAPE_SURFACE_TYPES[4] = {"txtr", "colr", "gour", "flat"};
