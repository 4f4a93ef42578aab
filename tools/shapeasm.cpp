// Builds ".3" shape files from a text source (see data/3/), with the operand
// layouts of the game's own instruction table (render/shapeops.h), so a
// shape assembles to exactly the lengths the loader prepares.
//
// Source lines (";" starts a comment; numbers are decimal, "-" allowed, or
// "0x" hexadecimal):
//   near N | info N | flags N       header words (0 when absent)
//   sprite NAME                     sprite-texture name; without it the link
//                                   word is 1, so no sprite is loaded
//   level FAR code LABEL            a code level (levels in order, 1-7)
//   level FAR dot2 COLOUR           a 2x2 dot level (kind 2)
//   level FAR dot1 COLOUR           a one-pixel dot level (kind 3)
//   level FAR kind K LABEL          any kind word, naming a block (test fixtures)
//   block LABEL B                   starts a code block whose first word is B
//   LABEL:                          names the next instruction
//   OPCODE OPERANDS...              operands in file order; a count is written
//                                   and then its groups; a branch target is a
//                                   label; opcodes 159 and 161 take the surface
//                                   number and the record words (the length
//                                   word is computed)
//   end                             the end word
//   word N                          one raw word (test fixtures)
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
    std::string target;  // 'o' words
    long base = 0;       // 'v' words: the block's B
    int size = 2;        // 4 for 'd'
};

struct Block {
    std::string label;
    std::vector<Word> words;
    std::map<std::string, std::size_t> labels;  // label -> word index in the block
    std::size_t at = 0;
};

class Assembler {
public:
    void parse(const std::string& path);
    std::vector<std::uint8_t> build(std::ostream* listing);

private:
    void instruction(std::vector<std::string>& tokens, const std::string& where);

    long near_ = 0, info_ = 0, flags_ = 0;
    std::string sprite_;
    std::vector<Level> levels_;
    std::vector<Block> blocks_;
    std::map<std::string, std::size_t> labelOffsets_;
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
            block.words.push_back({'b', number(tokens[2], where)});
            blocks_.push_back(block);
        } else {
            if (blocks_.empty()) fail(where, "code before any block");
            instruction(tokens, where);
        }
    }
}

void Assembler::instruction(std::vector<std::string>& tokens, const std::string& where) {
    Block& block = blocks_.back();
    long base = block.words.front().value;
    std::size_t next = 0;
    while (next < tokens.size() && tokens[next].back() == ':') {
        block.labels[tokens[next].substr(0, tokens[next].size() - 1)] = block.words.size();
        ++next;
    }
    if (next == tokens.size()) return;
    const std::string& head = tokens[next++];
    auto operand = [&]() -> std::string {
        if (next >= tokens.size()) fail(where, "too few operands for " + head);
        return tokens[next++];
    };
    if (head == "end") {
        block.words.push_back({'e', 0xFFFF});
    } else if (head == "word") {
        block.words.push_back({'r', number(operand(), where)});
    } else {
        long code = number(head, where);
        ShapeOpInfo row = shapeOpInfo(static_cast<int>(code));
        block.words.push_back({'i', code});
        if (row.layout == nullptr) {
            // Outside the instruction set: written as given, for fixtures.
            while (next < tokens.size()) block.words.push_back({'w', number(operand(), where)});
            return;
        }
        if (row.layout[0] == 'L') {
            std::vector<long> record;
            while (next < tokens.size()) record.push_back(number(operand(), where));
            block.words.push_back({'L', static_cast<long>(2 * (record.size() + 1))});
            for (long value : record) block.words.push_back({'w', value});
            return;
        }
        long count = 0;
        const char* groupStart = nullptr;
        long groupsLeft = 0;
        for (const char* kind = row.layout; *kind; ++kind) {
            switch (*kind) {
            case '(':
                groupStart = kind;
                groupsLeft = count;
                if (groupsLeft <= 0) {
                    // A count of 0 (a fixture): skip the group.
                    while (*kind != ')') ++kind;
                }
                break;
            case ')':
                if (--groupsLeft > 0) kind = groupStart;
                break;
            case 'o': {
                Word word{'o'};
                word.target = operand();
                block.words.push_back(word);
                break;
            }
            case 'v': {
                Word word{'v', number(operand(), where)};
                word.base = base;
                block.words.push_back(word);
                break;
            }
            case 'd': {
                Word word{'d', number(operand(), where)};
                word.size = 4;
                block.words.push_back(word);
                break;
            }
            case 'n':
                count = number(operand(), where);
                block.words.push_back({'n', count});
                break;
            default:
                block.words.push_back({*kind, number(operand(), where)});
                break;
            }
        }
    }
    if (next != tokens.size()) fail(where, "too many operands for " + head);
}

std::vector<std::uint8_t> Assembler::build(std::ostream* listing) {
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
