// Builds ".3" shape files from a text source (see data/3/), with the operand
// layouts of the game's own instruction table (render/shapeops.h), so a
// shape assembles to exactly the lengths the loader prepares.
//
// Source lines (";" starts a comment; numbers are decimal, "-" allowed, or
// "0x" hexadecimal):
//   near N | info N | flags N       header words (0 when absent; flags before
//                                   any block)
//   sprite NAME                     sprite-texture name; without it the link
//                                   word is 1, so no sprite is loaded
//   level FAR code LABEL            a code level (levels in order, 1-7; one
//                                   has FAR 32767 and ends the list)
//   level FAR dot2 COLOUR           a 2x2 dot level (kind 2)
//   level FAR dot1 COLOUR           a one-pixel dot level (kind 3)
//   level FAR kind K LABEL          a level of kind 0, 2 or 3 naming a block
//   block LABEL B                   starts a code block whose first word is B
//   LABEL:                          names the next instruction
//   MNEMONIC OPERANDS...            an instruction (tools/shapeasm.h names
//                                   each; its number works too), operands in
//                                   file order: a count and then its groups;
//                                   a branch target is a label
//   callrot H P R V LABEL           73, 119 (fixrot H P R) and 120
//                                   (callfixrot H P R LABEL) take an angle
//                                   triple; the six words the loader fills
//                                   with the rotation are written 0
//   surfif S TYPE DATA...           159 and 161 (surfifnot): surface S and an
//                                   inline record, TYPE txtr SLOT U V ...
//                                   (SLOT "own": the shape's own texture),
//                                   colr or gour SHADES..., flat COLOUR; the
//                                   length and head words are computed
//   end                             the end word of a block
//
// Whatever the loader refuses is refused here, with the line: opcodes
// outside the set, counts of 0 or above the loader's limits, vertex records
// outside 0-1365 (global shapes count from 2000 - B) and runs past them,
// info indexes above 20, direction colours above 10, surfaces above 999,
// texture windows off the page, 55 with 0, 53 before an instruction with
// operands, bad inline records, words outside 16 bits, partial encoding
// flags, no level with far limit 32767, other level kinds, blocks without
// an end, and branch targets that are not instructions of a prepared level.
//
// usage: shapeasm [-p] [-l LISTING] SOURCE OUTPUT
//   -p  writes the file packed ("RA")
//   -l  writes a listing: one line per word placed, "KIND OFFSET VALUE"
//       (KIND op, end, base, w, o, n, v, d, r, L), v lines adding B, so a
//       test can check every loaded word against the source.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/packer.h"
#include "render/shapeops.h"
#include "render/shapeprep.h"
#include "tools/shapeasm.h"

namespace {

[[noreturn]] void fail(const std::string& where, const std::string& message) {
    std::fprintf(stderr, "shapeasm: %s: %s\n", where.c_str(), message.c_str());
    std::exit(1);
}

long number(const std::string& text, const std::string& where) {
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 0);
    if (text.empty() || *end != '\0') fail(where, "not a number: " + text);
    return value;
}

// Words hold -32768 .. 65535 (signed or unsigned in the file).
long wordValue(const std::string& text, const std::string& where) {
    long value = number(text, where);
    if (value < -32768 || value > 65535) fail(where, "not a 16-bit word: " + text);
    return value;
}

struct Level {
    long far = 0;
    long kind = 0;
    std::string label;  // code block
    long colour = 0;    // dot levels
    std::size_t dotAt = 0;
};

// One word to place: a number, or a label's offset relative to the word.
struct Word {
    char kind;           // listing kind
    long value = 0;
    std::string target = {};  // 'o' words
    long base = 0;       // 'v' words: the block's B
    int size = 2;        // 4 for 'd'
};

struct Block {
    std::string label;
    std::vector<Word> words;
    std::map<std::string, std::size_t> labels;  // label -> word index in the block
    std::size_t at = 0;
    bool ended = false;    // the end word is placed
    bool after53 = false;  // the last instruction is 53
    std::string where53;
};

class Assembler {
public:
    void parse(const std::string& path);
    std::vector<std::uint8_t> build(std::ostream* listing);

private:
    void instruction(std::vector<std::string>& tokens, const std::string& where);
    void surfaceBlock(Block& block, int code, const std::vector<std::string>& tokens, std::size_t next,
                      const std::string& where);
    void checkStructure();

    long near_ = 0, info_ = 0, flags_ = 0;
    std::string sprite_;
    std::vector<Level> levels_;
    std::vector<Block> blocks_;
    std::map<std::string, std::size_t> labelOffsets_;
    std::map<std::string, std::size_t> labelBlock_;  // label or block name -> block index
};

void Assembler::parse(const std::string& path) {
    std::ifstream in(path);
    if (!in) fail(path, "cannot read");
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        std::string where = path + ":" + std::to_string(lineNumber);
        if (std::size_t semicolon = line.find(';'); semicolon != std::string::npos) line.erase(semicolon);
        std::istringstream words(line);
        std::vector<std::string> tokens;
        for (std::string token; words >> token;) tokens.push_back(token);
        if (tokens.empty()) continue;
        const std::string& head = tokens[0];
        auto need = [&](std::size_t count) {
            if (tokens.size() != count) fail(where, "expected " + std::to_string(count - 1) + " values after " + head);
        };
        if (head == "near" || head == "info" || head == "flags") {
            need(2);
            if (head == "flags" && !blocks_.empty()) fail(where, "flags must come before the code");
            (head == "near" ? near_ : head == "info" ? info_ : flags_) = number(tokens[1], where);
        } else if (head == "sprite") {
            need(2);
            sprite_ = tokens[1];
        } else if (head == "level") {
            if (levels_.size() == 7) fail(where, "more than 7 levels");
            Level level;
            if (tokens.size() < 4) fail(where, "level FAR KIND ...");
            level.far = number(tokens[1], where);
            if (tokens[2] == "code") {
                need(4);
                level.label = tokens[3];
            } else if (tokens[2] == "dot2" || tokens[2] == "dot1") {
                need(4);
                level.kind = tokens[2] == "dot2" ? 2 : 3;
                level.colour = number(tokens[3], where);
            } else if (tokens[2] == "kind") {
                need(5);
                level.kind = number(tokens[3], where);
                level.label = tokens[4];
            } else {
                fail(where, "unknown level kind " + tokens[2]);
            }
            levels_.push_back(level);
        } else if (head == "block") {
            need(3);
            Block block;
            block.label = tokens[1];
            if (!labelBlock_.emplace(block.label, blocks_.size()).second) fail(where, "name " + block.label + " used twice");
            block.words.push_back({'b', wordValue(tokens[2], where)});
            blocks_.push_back(block);
        } else {
            if (blocks_.empty()) fail(where, "code before any block");
            instruction(tokens, where);
        }
    }
}

// The most entries of a counted group the loader accepts (0: no limit).
unsigned countLimit(int code) {
    switch (code) {
    case 4: case 28: case 42: case 43: case 47: case 50: case 115: case 130: case 136: case 137:
    case 141: case 142: case 156: case 162:
        return SHAPE_POLYGON_MAX;
    case 46: case 71: return SHAPE_PAIRS_MAX;
    case 49: return SHAPE_SHADES_MAX;
    case 83: return SHAPE_JITTER_MAX;
    default: return 0;
    }
}

// The loader's checks of the leading operand words (file order, 16 bits).
void checkLeadingWords(int code, const std::vector<unsigned>& w, const std::string& where) {
    auto refuse = [&](const std::string& what) { fail(where, "opcode " + std::to_string(code) + " " + what); };
    switch (code) {
    case 72: case 86: case 87: case 133:
        if (w[0] > SHAPE_INFO_INDEX_MAX) refuse("reads info index " + std::to_string(w[0]) + " (0-20)");
        break;
    case 154:
        if ((w[0] & 0xFF) > SHAPE_DIRECTION_MAX) refuse("names direction colour " + std::to_string(w[0] & 0xFF) + " (0-10)");
        break;
    case 155: case 160:
        if (w[0] > SHAPE_SURFACE_MAX) refuse("names surface " + std::to_string(w[0]) + " (0-999)");
        break;
    case 134:
        if (!w.empty() && w.back() / 4 >= 64) refuse("names callback slot " + std::to_string(w.back() / 4) + " (0-63)");
        break;
    case 131:
        if (w[2] < 1 || w[2] > 256 || w[3] < 1 || w[3] > 256 || w[0] + w[2] > 256 || w[1] + w[3] > 256)
            refuse("window outside the 256 x 256 texture page");
        break;
    case 55:
        if (w[0] == 0) refuse("divides by 0");
        break;
    default:
        break;
    }
}

void Assembler::instruction(std::vector<std::string>& tokens, const std::string& where) {
    Block& block = blocks_.back();
    long base = block.words.front().value;
    std::size_t next = 0;
    while (next < tokens.size() && tokens[next].back() == ':') {
        std::string name = tokens[next].substr(0, tokens[next].size() - 1);
        if (!labelBlock_.emplace(name, blocks_.size() - 1).second) fail(where, "label " + name + " named twice");
        block.labels[name] = block.words.size();
        ++next;
    }
    if (next == tokens.size()) return;
    if (block.ended) fail(where, "code after the block's end");
    const std::string& head = tokens[next++];
    auto operand = [&]() -> std::string {
        if (next >= tokens.size()) fail(where, "too few operands for " + head);
        return tokens[next++];
    };
    if (head == "end") {
        if (block.after53) fail(block.where53, "opcode 53 is followed by the end word, not an instruction without operands");
        block.words.push_back({'e', 0xFFFF});
        block.ended = true;
        if (next != tokens.size()) fail(where, "operands after end");
        return;
    }
    int code = shapeOpcodeOf(head.c_str());
    if (code < 0) {
        char* stop = nullptr;
        long given = std::strtol(head.c_str(), &stop, 0);
        if (*stop == '\0' && given >= 0 && given < SHAPE_OPCODES) code = static_cast<int>(given);
    }
    if (code < 0 || shapeMnemonic(code) == nullptr) fail(where, "not an instruction: " + head);
    ShapeOpInfo row = shapeOpInfo(code);
    if (block.after53) {
        // 53 skips one word: a whole instruction only when it has no operands.
        if (row.layout[0] != '\0') fail(block.where53, "opcode 53 is followed by an instruction with operands");
        block.after53 = false;
    }
    block.words.push_back({'i', code});
    if (code == 53) {
        block.after53 = true;
        block.where53 = where;
    }
    if (row.layout[0] == 'L') {
        surfaceBlock(block, code, tokens, next, where);
        return;
    }
    const char* layout = row.layout;
    std::vector<unsigned> leading;  // the words before any count group, for the checks
    long count = 0;
    int firstRecord = -1;
    if (row.special == SHAPE_SPECIAL_OBJECT_ROT || row.special == SHAPE_SPECIAL_VIEW_ROT) {
        // Three angles; the six words after them only make room for the
        // rotation the loader stores there, and are written 0.
        for (int i = 0; i < 3; ++i) block.words.push_back({'w', wordValue(operand(), where)});
        for (int i = 0; i < 6; ++i) block.words.push_back({'r', 0});
        layout += 9;
    }
    const char* groupStart = nullptr;
    long groupsLeft = 0;
    for (const char* kind = layout; *kind; ++kind) {
        switch (*kind) {
        case '(':
            groupStart = kind;
            groupsLeft = count;
            break;
        case ')':
            if (--groupsLeft > 0) kind = groupStart;
            break;
        case 'o': {
            Word word{'o'};
            word.target = operand();
            block.words.push_back(word);
            if (!groupStart) leading.push_back(0);
            break;
        }
        case 'v': {
            long value = wordValue(operand(), where);
            auto number16 = static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
            int record = number16;
            if (flags_ & SHAPE_FLAG_GLOBAL)
                record = static_cast<std::int16_t>(static_cast<std::uint16_t>(number16 + SHAPE_GLOBAL_BASE - base));
            if (record < 0 || record > SHAPE_VERTEX_LAST)
                fail(where, "vertex " + std::to_string(value) + " is record " + std::to_string(record) +
                                ", outside 0-" + std::to_string(SHAPE_VERTEX_LAST));
            if (firstRecord < 0) firstRecord = record;
            Word word{'v', value};
            word.base = base;
            block.words.push_back(word);
            if (!groupStart) leading.push_back(static_cast<std::uint16_t>(value));
            break;
        }
        case 'd': {
            long value = number(operand(), where);
            if (value < -2147483648L || value > 4294967295L) fail(where, "not a 32-bit value");
            Word word{'d', value};
            word.size = 4;
            block.words.push_back(word);
            if (!groupStart) leading.push_back(0);
            break;
        }
        case 'n': {
            count = wordValue(operand(), where);
            if (count <= 0) fail(where, "opcode " + std::to_string(code) + " needs a count of at least 1");
            unsigned limit = countLimit(code);
            if (limit != 0 && static_cast<unsigned long>(count) > limit)
                fail(where, "opcode " + std::to_string(code) + " takes at most " + std::to_string(limit) + " entries");
            block.words.push_back({'n', count});
            leading.push_back(static_cast<unsigned>(count));
            break;
        }
        default: {
            long value = wordValue(operand(), where);
            block.words.push_back({*kind, value});
            if (!groupStart) leading.push_back(static_cast<std::uint16_t>(value));
            break;
        }
        }
    }
    if (next != tokens.size()) fail(where, "too many operands for " + head);
    if (row.vertexRun && firstRecord + count - 1 > SHAPE_VERTEX_LAST)
        fail(where, "opcode " + std::to_string(code) + " runs past vertex record " + std::to_string(SHAPE_VERTEX_LAST));
    checkLeadingWords(code, leading, where);
}

// 159 and 161: S TYPE DATA, TYPE txtr (SLOT or "own", then u v pairs),
// colr or gour (shades), flat (one colour). The length word, counted from
// itself, and the record's head word (type, entry count) are computed.
void Assembler::surfaceBlock(Block& block, int code, const std::vector<std::string>& tokens, std::size_t next,
                             const std::string& where) {
    if (tokens.size() < next + 2) fail(where, "surface block needs S TYPE ...");
    long surface = wordValue(tokens[next], where);
    if (surface < 0 || surface > static_cast<long>(SHAPE_SURFACE_MAX))
        fail(where, "opcode " + std::to_string(code) + " names surface " + tokens[next] + " (0-999)");
    const std::string& typeName = tokens[next + 1];
    int type = -1;
    for (int i = 0; i < 4; ++i)
        if (typeName == SHAPE_SURFACE_TYPES[i]) type = i;
    if (type < 0) fail(where, "unknown surface type " + typeName);
    std::vector<long> data;
    std::size_t at = next + 2;
    if (type == 0) {
        if (at >= tokens.size()) fail(where, "txtr needs a texture slot");
        data.push_back(tokens[at] == "own" ? 0xFFFF : wordValue(tokens[at], where));
        ++at;
    }
    for (; at < tokens.size(); ++at) data.push_back(wordValue(tokens[at], where));
    std::size_t entries = type == 0 ? data.size() - 1 : data.size();
    if (type == 0 && (entries % 2 != 0 || entries / 2 > SHAPE_PAIRS_MAX))
        fail(where, "txtr takes u v pairs, at most " + std::to_string(SHAPE_PAIRS_MAX));
    if ((type == 1 || type == 2) && entries > SHAPE_SHADES_MAX)
        fail(where, typeName + " takes at most " + std::to_string(SHAPE_SHADES_MAX) + " shades");
    if (type == 3 && entries != 1) fail(where, "flat takes one colour");
    block.words.push_back({'L', static_cast<long>(2 * (3 + data.size()))});
    block.words.push_back({'w', surface});
    block.words.push_back({'w', static_cast<long>(type | (entries << 8))});
    for (long value : data) block.words.push_back({'w', value});
}

// What the loader refuses beyond single instructions: the encoding flags,
// a missing last level, level kinds, unfinished blocks, a code level that
// names no block, and branch targets outside the prepared levels' code.
void Assembler::checkStructure() {
    if (flags_ & SHAPE_FLAG_FAMILY2) fail("flags", "flag 0x0040 is not drawn by this renderer");
    if ((flags_ & SHAPE_FLAG_ENCODING) != 0 && (flags_ & SHAPE_FLAG_ENCODING) != SHAPE_FLAG_ENCODING)
        fail("flags", "0x0083 must be all set or all clear");
    std::size_t last = levels_.size();
    for (std::size_t i = 0; i < levels_.size() && last == levels_.size(); ++i)
        if (levels_[i].far == SHAPE_LAST_FAR) last = i;
    if (last == levels_.size()) fail("levels", "no level has the far limit 32767");
    std::vector<bool> prepared(blocks_.size(), false);
    for (std::size_t i = 0; i <= last; ++i) {
        const Level& level = levels_[i];
        if (level.kind != SHAPE_KIND_CODE && level.kind != SHAPE_KIND_DOT2 && level.kind != SHAPE_KIND_DOT1)
            fail("level " + std::to_string(i + 1), "kind " + std::to_string(level.kind) + " (0, 2 or 3)");
        if (level.label.empty()) continue;
        auto found = labelBlock_.find(level.label);
        if (found == labelBlock_.end() || blocks_[found->second].label != level.label)
            fail("level " + std::to_string(i + 1), "names no block: " + level.label);
        if (level.kind == SHAPE_KIND_CODE) prepared[found->second] = true;
    }
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
        const Block& block = blocks_[b];
        if (!block.ended) fail(block.label, "block without end");
        for (const auto& [name, index] : block.labels)
            if (index >= block.words.size()) fail(block.label, "label " + name + " names no instruction");
        for (const Word& word : block.words) {
            if (word.kind != 'o') continue;
            auto found = labelBlock_.find(word.target);
            if (found == labelBlock_.end()) fail(block.label, "unknown label " + word.target);
            if (blocks_[found->second].label == word.target)
                fail(block.label, "target " + word.target + " is a block's base word, not an instruction");
            if (!prepared[found->second])
                fail(block.label, "target " + word.target + " lies in a block no level up to the last names");
        }
    }
}

std::vector<std::uint8_t> Assembler::build(std::ostream* listing) {
    checkStructure();
    std::vector<std::uint8_t> out(0x38, 0);
    auto put16 = [&](std::size_t at, long value) {
        out[at] = static_cast<std::uint8_t>(value >> 8);
        out[at + 1] = static_cast<std::uint8_t>(value);
    };
    auto align = [&](std::size_t unit) {
        while (out.size() % unit) out.push_back(0);
    };
    bool units4 = (flags_ & 0x80) != 0;
    if (sprite_.empty()) {
        put16(0x32, 1);  // a non-zero link word: no sprite texture
    } else {
        out.insert(out.end(), sprite_.begin(), sprite_.end());
        out.push_back(0);
    }
    align(2);
    for (Level& level : levels_) {
        if (!level.label.empty()) continue;
        level.dotAt = out.size();
        out.push_back(0);
        out.push_back(0);
        put16(level.dotAt, level.colour);
    }
    for (Block& block : blocks_) {
        align(units4 ? 4 : 2);
        block.at = out.size();
        std::size_t at = block.at;
        std::vector<std::size_t> offsets;
        for (const Word& word : block.words) {
            offsets.push_back(at);
            at += static_cast<std::size_t>(word.size);
        }
        offsets.push_back(at);
        for (const auto& [name, index] : block.labels) labelOffsets_[name] = offsets[index];
        labelOffsets_[block.label] = block.at;
        out.resize(at, 0);
    }
    for (Block& block : blocks_) {
        std::size_t at = block.at;
        for (const Word& word : block.words) {
            long value = word.value;
            if (word.kind == 'o') {
                auto found = labelOffsets_.find(word.target);
                if (found == labelOffsets_.end()) fail(block.label, "unknown label " + word.target);
                value = static_cast<long>(found->second) - static_cast<long>(at);
            }
            if (word.size == 4) {
                put16(at, value >> 16);
                put16(at + 2, value);
            } else {
                put16(at, value);
            }
            if (listing) {
                static const std::map<char, const char*> names = {{'b', "base"}, {'e', "end"}, {'i', "op"}};
                auto name = names.find(word.kind);
                *listing << (name != names.end() ? std::string(name->second) : std::string(1, word.kind)) << ' ' << at
                         << ' ' << value;
                if (word.kind == 'v') *listing << ' ' << word.base;
                *listing << '\n';
            }
            at += static_cast<std::size_t>(word.size);
        }
    }
    put16(0x00, near_);
    put16(0x10, info_);
    put16(0x20, flags_);
    for (std::size_t i = 0; i < levels_.size(); ++i) {
        const Level& level = levels_[i];
        std::size_t field = 0x20 + 2 * (i + 1);
        put16(2 * (i + 1), level.far);
        put16(0x10 + 2 * (i + 1), level.kind);
        std::size_t target = level.dotAt;
        if (!level.label.empty()) {
            auto found = labelOffsets_.find(level.label);
            if (found == labelOffsets_.end()) fail("level", "unknown block " + level.label);
            target = found->second;
        }
        put16(field, units4 ? static_cast<long>((target - 0x20) / 4) : static_cast<long>(target - field));
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    bool pack = false;
    std::string listingPath;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "-p") {
            pack = true;
        } else if (argument == "-l" && i + 1 < argc) {
            listingPath = argv[++i];
        } else {
            paths.push_back(argument);
        }
    }
    if (paths.size() != 2) {
        std::fprintf(stderr, "usage: shapeasm [-p] [-l LISTING] SOURCE OUTPUT\n");
        return 2;
    }
    Assembler assembler;
    assembler.parse(paths[0]);
    std::ofstream listing;
    if (!listingPath.empty()) listing.open(listingPath);
    std::vector<std::uint8_t> bytes = assembler.build(listingPath.empty() ? nullptr : &listing);
    if (pack) bytes = packRA(bytes.data(), bytes.size());
    std::ofstream out(paths[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) fail(paths[1], "cannot write");
    return 0;
}
