// The supershape assembler: turns a supershape source text into a ".SSD"
// image, with the instruction set of render/ssops.h. The data build
// (tools/q71ssasm) and the tests use it; the game never assembles.
//
// Source, one statement a line; "#" starts a comment; numbers are decimal
// (with "-") or hexadecimal ("0x..."):
//   locals N            bytes of locals per instance (0-255)
//   parts N             number of parts (0-100)
//   radius N            bounding radius (0-65535)
//   shared              all instances share one block
//   channels            per-part channel limits valid, channels in use
//   format N            format flag bits beyond bits 0 and 1 (default 0x18)
//   last P C            lastChannel of part P = C (0-19)
//   point [NAME] X Y Z  the next point of the point table, optionally named
//   seq N LABEL         sequence N starts at LABEL (sequences 0 .. highest)
//   LABEL:              a label at the current position
//   MNEMONIC operands   an instruction: parts, locals and words as numbers,
//                       points by name or number, shapes by their name in
//                       "ssinfo.fn" or number, offsets by label; "setlocals
//                       L v..." writes its own count, "survey s..." its -1
//   word V...           raw words
//   ch set A | inc | dec | idle | test A LABEL | jump LABEL | seq N | code LABEL
//                       a channel instruction (offsets by label)
//   block NAME          a block directory entry here, its id the label's of
//                       "ssinfo.lab" (or a number)
//   area N L C1 C2 C3 C4
//                       a collision-area entry: area number N, local word
//                       index L of its damage and box-list words (or "-" for
//                       an area without local state, whose boxes follow
//                       inline), the labels of the code run when damage
//                       enters 25-49, 50-74, 75-99 and 100 (or numbers kept
//                       as they are); its length runs
//                       to the next area or endareas
//   box X1 Y1 Z1 X2 Y2 Z2
//                       one collision box (8-foot units); consecutive boxes
//                       form one list, linked in order, the last (before
//                       any other statement or label) ending it
//   endareas            closes the area entries with the ending word
//   "@LABEL" as a word of "word" or "setlocals" gives the label's word index
//   in the image (a box list's place for an area's local word).
// Layout: header, points, sequence table, then the statements in source
// order, then the block directory (entry 0 = the first block). Offsets that
// 16 bits cannot hold and images past 65534 bytes are refused.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "render/ss.h"

struct SsAsmNames {
    std::vector<std::string> shapes;                          // "ssinfo.fn" in order
    std::vector<std::pair<std::string, std::int16_t>> labels;  // "ssinfo.lab"
};

// Assembles source into image; false with a message "line N: ..." on error.
bool ssAssemble(const std::string& source, const SsAsmNames& names, std::vector<std::uint8_t>& image,
                std::string& error);
