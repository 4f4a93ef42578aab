/*
 * Assembles supershape source text into a ".SSD" template image. Parsing runs line by line: text
 * after "#" is dropped, and leading "name:" tokens mark the next body word. Each statement then
 * sets a header field, adds points, sequences or blocks, or appends words to a body held as Word
 * entries whose label references stay symbolic. Layout then sizes the image (header, points,
 * sequence table, body, block directory), writes every part as little-endian words and turns each
 * label into a word offset. The first error stops the work and is reported with its line.
 */
#include "render/ssasm.h"

#include <cstdlib>
#include <map>
#include <sstream>

#include "core/bytes.h"
#include "render/ssops.h"

namespace {

// Largest image accepted; a larger one fails layout, whose message names the 16-bit offsets.
constexpr std::int32_t MAX_IMAGE = 65534;

// One word of the body: a number, or an offset to a label counted in words
// from this word (channel offsets) or for 16-bit instructions the same.
struct Word {
    // Written as it is when label is empty; otherwise layout replaces it with the resolved offset
    // or index.
    std::int32_t value = 0;
    std::string label;      // non-empty: an offset to this label
    // Set for channel code targets: layout rejects the word when its label lies before it.
    bool forwardOnly = false;
    // Source line of the reference, so a missing label found only in layout is reported where it
    // was written.
    int line = 0;
    bool absolute = false;  // the label's word index in the image instead of an offset
};

struct Block {
    // A directory entry: the id comes from the block-label list or a number, and at is the body
    // word the block starts at, the next word emitted after the block statement.
    std::int16_t id;
    std::int32_t at;  // word index into the body
};

struct Assembly {
    explicit Assembly(const SsAsmNames& names) : names(names) {}
    // Supplies the shape-name and block-label lists and must outlive the assembly.
    const SsAsmNames& names;
    std::string error;
    int line = 0;

    std::uint8_t localsSize = 0, partCount = 0, templateFlags = 0, formatFlags = SS_FORMAT_CURRENT;
    std::uint16_t radius = 0;
    std::uint8_t lastChannel[SS_MAX_PARTS] = {};
    std::vector<std::int16_t> points;             // x, y, z per point
    std::map<std::string, int> pointNames;
    // Numbers must end up 0..n-1 with no gap; the line lets layout report an unknown label where
    // the seq was given.
    std::map<int, std::pair<std::string, int>> sequences;  // n -> label, line
    std::map<std::string, std::int32_t> labels;   // word index into the body
    std::vector<Word> body;
    std::vector<Block> blocks;
    // Its word is patched with the area's length in words once the next area or endareas closes
    // it.
    std::int32_t openArea = -1;  // body index of the area entry whose length is still open
    // Its seventh word links to the next box: 7 when another box follows, -1 when the list ends.
    std::int32_t openBox = -1;   // body index of the last box of a list still being written

    // Keeps only the first message, prefixed with the current line, and returns false so a caller
    // can return it directly.
    bool fail(const std::string& message) {
        if (error.empty()) error = "line " + std::to_string(line) + ": " + message;
        return false;
    }

    // strtol with base 0 takes decimal, 0x hexadecimal and leading-0 octal. Empty text, trailing
    // characters or a value outside -32768..65535 fail, so signed and unsigned 16-bit values both
    // pass. Sets no error; callers decide.
    static bool number(const std::string& text, std::int32_t& out) {
        if (text.empty()) return false;
        char* end = nullptr;
        long value = std::strtol(text.c_str(), &end, 0);
        if (*end != '\0' || value < -32768 || value > 65535) return false;
        out = static_cast<std::int32_t>(value);
        return true;
    }

    bool numberArg(const std::string& text, std::int32_t low, std::int32_t high, std::int32_t& out) {
        if (!number(text, out) || out < low || out > high) return fail("bad number '" + text + "'");
        return true;
    }

    void emit(std::int32_t value) { body.push_back({value, "", false, line}); }
    // A number, or "@label": the label's word index in the image.
    bool wordArg(const std::string& text, std::int32_t& v) {
        // A lone "@" is not a label and falls through to the number check, which rejects it.
        if (text.size() > 1 && text[0] == '@') {
            body.push_back({0, text.substr(1), false, line, true});
            return true;
        }
        if (!numberArg(text, -32768, 65535, v)) return false;
        emit(v);
        return true;
    }
    void closeArea() {
        // The entry word becomes the count of words from the entry to the current end: an area
        // statement emits 7 words, so with endareas right after it the entry holds 7.
        if (openArea >= 0) body[static_cast<std::size_t>(openArea)].value = static_cast<std::int32_t>(body.size()) - openArea;
        openArea = -1;
    }
    void emitOffset(const std::string& label, bool forwardOnly = false) { body.push_back({0, label, forwardOnly, line}); }

    // A name from the shape list wins, the first match; otherwise a plain number is taken as the
    // index.
    bool shapeIndex(const std::string& text, std::int32_t& out) {
        for (std::size_t i = 0; i < names.shapes.size(); ++i)
            if (names.shapes[i] == text) {
                out = static_cast<std::int32_t>(i);
                return true;
            }
        if (number(text, out)) return true;
        return fail("unknown shape '" + text + "'");
    }

    // A named point gives its index; otherwise a plain number is taken as one.
    bool pointIndex(const std::string& text, std::int32_t& out) {
        auto found = pointNames.find(text);
        if (found != pointNames.end()) {
            out = found->second;
            return true;
        }
        if (number(text, out)) return true;
        return fail("unknown point '" + text + "'");
    }

    bool instruction(int op, const std::vector<std::string>& args) {
        SsOpInfo row = ssOpInfo(op);
        std::string layout = row.operands;
        std::int32_t v = 0;
        // The "*" form: the opcode, the local, then the count of the following words and the words
        // themselves; "3 5 @start" gives op, 3, 2, 5 and the image word index of start.
        if (layout == "*") {
            if (args.empty()) return fail("setlocals needs a local");
            emit(op);
            if (!numberArg(args[0], -32768, 65535, v)) return false;
            emit(v);
            emit(static_cast<std::int32_t>(args.size() - 1));
            for (std::size_t i = 1; i < args.size(); ++i)
                if (!wordArg(args[i], v)) return false;
            return true;
        }
        // The shape-list form: any number of shapes, ended by the word -1.
        if (layout == "-") {
            emit(op);
            for (const std::string& arg : args) {
                if (!shapeIndex(arg, v)) return false;
                emit(v);
            }
            emit(-1);
            return true;
        }
        // Otherwise each character of the operand layout string is one operand.
        if (args.size() != layout.size())
            return fail(std::string(row.mnemonic) + " takes " + std::to_string(layout.size()) + " operands");
        emit(op);
        for (std::size_t i = 0; i < layout.size(); ++i) {
            switch (layout[i]) {
            // The offset word is already pushed, so continue skips the emit below.
            case 'o': emitOffset(args[i]); continue;
            case 's': if (!shapeIndex(args[i], v)) return false; break;
            case 'q': if (!pointIndex(args[i], v)) return false; break;
            default: if (!numberArg(args[i], -32768, 65535, v)) return false; break;
            }
            emit(v);
        }
        return true;
    }

    // Channel instructions carry their 0..255 argument in the high byte of the opcode word, so "ch
    // set 5" gives SS_CH_SET | 0x500. want counts the instruction name among the arguments, so its
    // message says one fewer.
    bool channel(const std::vector<std::string>& args) {
        if (args.empty()) return fail("ch needs an instruction");
        const std::string& what = args[0];
        std::int32_t a = 0;
        auto argument = [&](std::size_t i) { return i < args.size() && numberArg(args[i], 0, 255, a); };
        auto want = [&](std::size_t n) {
            if (args.size() != n) return fail("ch " + what + " takes " + std::to_string(n - 1) + " operands");
            return true;
        };
        if (what == "set") {
            if (!want(2) || !argument(1)) return false;
            emit(SS_CH_SET | (a << 8));
        } else if (what == "inc" || what == "dec" || what == "idle") {
            if (!want(1)) return false;
            emit(what == "inc" ? SS_CH_INC : what == "dec" ? SS_CH_DEC : SS_CH_IDLE);
        } else if (what == "test") {
            if (!want(3) || !argument(1)) return false;
            emit(SS_CH_TEST | (a << 8));
            emitOffset(args[2]);
        } else if (what == "jump") {
            if (!want(2)) return false;
            emit(SS_CH_JUMP);
            emitOffset(args[1]);
        } else if (what == "seq") {
            std::int32_t n = 0;
            if (!want(2) || !numberArg(args[1], 0, 255, n)) return false;
            emit(SS_CH_SEQ);
            emit(n);
        } else if (what == "code") {
            if (!want(2)) return false;
            emit(SS_CH_CODE);
            // The target must lie after the referring word; layout enforces this.
            emitOffset(args[1], true);
        } else {
            return fail("unknown channel instruction '" + what + "'");
        }
        return true;
    }

    bool statement(const std::string& keyword, const std::vector<std::string>& args) {
        std::int32_t v = 0;
        // A box list ends with the first statement that is not a box.
        if (keyword != "box" && openBox >= 0) {
            body[static_cast<std::size_t>(openBox) + 6].value = -1;
            openBox = -1;
        }
        auto want = [&](std::size_t n) {
            if (args.size() != n) return fail(keyword + " takes " + std::to_string(n) + " operands");
            return true;
        };
        if (keyword == "locals") {
            if (!want(1) || !numberArg(args[0], 0, 255, v)) return false;
            localsSize = static_cast<std::uint8_t>(v);
        } else if (keyword == "parts") {
            if (!want(1) || !numberArg(args[0], 0, SS_MAX_PARTS, v)) return false;
            partCount = static_cast<std::uint8_t>(v);
        } else if (keyword == "radius") {
            if (!want(1) || !numberArg(args[0], 0, 65535, v)) return false;
            radius = static_cast<std::uint16_t>(v);
        } else if (keyword == "shared") {
            if (!want(0)) return false;
            templateFlags |= SS_TEMPLATE_SHARED;
        } else if (keyword == "channels") {
            if (!want(0)) return false;
            formatFlags |= SS_FORMAT_CHANNELS;
        } else if (keyword == "format") {
            if (!want(1) || !numberArg(args[0], 0, 255, v)) return false;
            // Keeps the channels bit from the channels statement and clears the value's low two
            // bits, since layout sets the blocks bit; after channels, "format 0x18" leaves 0x19.
            formatFlags = static_cast<std::uint8_t>((formatFlags & SS_FORMAT_CHANNELS) | (v & ~3));
        } else if (keyword == "last") {
            std::int32_t c = 0;
            if (!want(2) || !numberArg(args[0], 0, SS_MAX_PARTS - 1, v) || !numberArg(args[1], 0, SS_CHANNELS - 1, c))
                return false;
            // Records the last channel used by one part; the table holds one byte per part.
            lastChannel[v] = static_cast<std::uint8_t>(c);
        } else if (keyword == "point") {
            // Three numbers, optionally preceded by a name.
            if (args.size() != 3 && args.size() != 4) return fail("point takes [name] x y z");
            std::size_t first = args.size() - 3;
            if (first == 1) {
                if (pointNames.count(args[0])) return fail("point '" + args[0] + "' given twice");
                // The name indexes the point about to be added, so the third point gets index 2.
                pointNames[args[0]] = static_cast<int>(points.size() / 3);
            }
            for (std::size_t i = first; i < args.size(); ++i) {
                if (!numberArg(args[i], -32768, 32767, v)) return false;
                points.push_back(static_cast<std::int16_t>(v));
            }
            // The point count is stored in one header byte.
            if (points.size() / 3 > 255) return fail("more than 255 points");
        } else if (keyword == "seq") {
            if (!want(2) || !numberArg(args[0], 0, 255, v)) return false;
            if (sequences.count(v)) return fail("sequence " + args[0] + " given twice");
            sequences[v] = {args[1], line};
        } else if (keyword == "word") {
            for (const std::string& arg : args)
                if (!wordArg(arg, v)) return false;
        } else if (keyword == "area") {
            // An area entry: a length word patched later, a number, a 0..127 number or -1 for "-",
            // then four words.
            if (!want(6)) return false;
            closeArea();
            openArea = static_cast<std::int32_t>(body.size());
            emit(0);
            if (!numberArg(args[0], -32768, 32767, v)) return false;
            emit(v);
            if (args[1] == "-") {
                emit(-1);
            } else {
                if (!numberArg(args[1], 0, 127, v)) return false;
                emit(v);
            }
            // Code by label, or a number kept as it is (a cloud area's values).
            for (std::size_t i = 2; i < 6; ++i) {
                if (number(args[i], v)) emit(v);
                else emitOffset(args[i]);
            }
        } else if (keyword == "box") {
            if (!want(6)) return false;
            // A following box turns the previous box's link from -1 into 7, the size of one box
            // record.
            if (openBox >= 0) body[static_cast<std::size_t>(openBox) + 6].value = 7;
            openBox = static_cast<std::int32_t>(body.size());
            for (const std::string& arg : args) {
                if (!numberArg(arg, -32768, 32767, v)) return false;
                emit(v);
            }
            emit(-1);
        } else if (keyword == "endareas") {
            if (!want(0)) return false;
            closeArea();
            // A zero word ends the area list after the last area's length is fixed.
            emit(0);
        } else if (keyword == "ch") {
            return channel(args);
        } else if (keyword == "block") {
            // A block starts at the next body word; its id is a label from the list or a plain
            // number.
            if (!want(1)) return false;
            std::int32_t id = 0;
            bool known = false;
            for (const auto& [name, labelId] : names.labels)
                if (name == args[0]) {
                    id = labelId;
                    known = true;
                    break;
                }
            if (!known && !number(args[0], id)) return fail("unknown block label '" + args[0] + "'");
            blocks.push_back({static_cast<std::int16_t>(id), static_cast<std::int32_t>(body.size())});
        } else {
            // Any other keyword is looked up as an opcode mnemonic; rows without a mnemonic are
            // skipped.
            for (int op = 0; op < SS_OPCODES; ++op) {
                SsOpInfo row = ssOpInfo(op);
                if (row.mnemonic && keyword == row.mnemonic) return instruction(op, args);
            }
            return fail("unknown instruction '" + keyword + "'");
        }
        return true;
    }

    bool parse(const std::string& source) {
        std::istringstream in(source);
        std::string text;
        while (std::getline(in, text)) {
            ++line;
            std::size_t hash = text.find('#');
            if (hash != std::string::npos) text.erase(hash);
            std::istringstream words(text);
            std::vector<std::string> tokens;
            for (std::string token; words >> token;) tokens.push_back(token);
            // Several labels may lead one line, and a bare ":" is not one. Each label takes the
            // index of the next body word, so a label on a line of its own names whatever is
            // emitted next.
            while (!tokens.empty() && tokens[0].size() > 1 && tokens[0].back() == ':') {
                std::string label = tokens[0].substr(0, tokens[0].size() - 1);
                if (labels.count(label)) return fail("label '" + label + "' given twice");
                // A label starts a new box list.
                if (openBox >= 0) {
                    body[static_cast<std::size_t>(openBox) + 6].value = -1;
                    openBox = -1;
                }
                labels[label] = static_cast<std::int32_t>(body.size());
                tokens.erase(tokens.begin());
            }
            if (tokens.empty()) continue;
            std::vector<std::string> args(tokens.begin() + 1, tokens.end());
            if (!statement(tokens[0], args)) return false;
        }
        // The last box of a list still open at the end keeps -1 as its link.
        if (openBox >= 0) body[static_cast<std::size_t>(openBox) + 6].value = -1;
        // An area list must be closed by endareas, which also writes its terminating zero.
        if (openArea >= 0) return fail("an area block needs endareas");
        return true;
    }

    bool layout(std::vector<std::uint8_t>& image) {
        int pointCount = static_cast<int>(points.size() / 3);
        // Map keys are unique, so the size equals max+1 only without gaps: sequences 0, 1 and 3
        // give a count of 4 but 3 entries, and fail.
        int sequenceCount = sequences.empty() ? 0 : sequences.rbegin()->first + 1;
        if (static_cast<int>(sequences.size()) != sequenceCount) {
            line = 0;
            return fail("sequences must be numbered 0 .. " + std::to_string(sequenceCount - 1) + " without gaps");
        }
        // Example: 2 points, 1 sequence, 5 body words and one block give tableAt 122, bodyAt 124,
        // 6 directory bytes and a size of 140.
        std::int32_t tableAt = SSD_POINTS + 6 * pointCount;
        std::int32_t bodyAt = tableAt + 2 * sequenceCount;
        std::int32_t directoryBytes = blocks.empty() ? 0 : 2 + 4 * static_cast<std::int32_t>(blocks.size());
        std::int32_t size = bodyAt + 2 * static_cast<std::int32_t>(body.size()) + directoryBytes;
        if (size > MAX_IMAGE) {
            line = 0;
            return fail("the image would be " + std::to_string(size) + " bytes, past what 16-bit offsets reach");
        }
        image.assign(static_cast<std::size_t>(size), 0);
        std::uint8_t* p = image.data();
        p[SSD_LOCALS_SIZE] = localsSize;
        p[SSD_PART_COUNT] = partCount;
        writeLe16(p + SSD_RADIUS, radius);
        p[SSD_TEMPLATE_FLAGS] = templateFlags;
        // The blocks bit is set here, and only when a block directory follows the body.
        p[SSD_FORMAT_FLAGS] = static_cast<std::uint8_t>(formatFlags | (blocks.empty() ? 0 : SS_FORMAT_BLOCKS));
        writeLe16(p + SSD_SHARED_HANDLE, 0xFFFF);
        p[SSD_SEQUENCE_COUNT] = static_cast<std::uint8_t>(sequenceCount);
        p[SSD_POINT_COUNT] = static_cast<std::uint8_t>(pointCount);
        // The 100 last-channel bytes fill offsets 10..109, just below the point table.
        for (int part = 0; part < SS_MAX_PARTS; ++part) p[SSD_LAST_CHANNEL + part] = lastChannel[part];
        for (std::size_t i = 0; i < points.size(); ++i)
            writeLe16(p + SSD_POINTS + 2 * i, static_cast<std::uint16_t>(points[i]));
        auto labelAt = [&](const std::string& label, std::int32_t& at) {
            auto found = labels.find(label);
            if (found == labels.end()) return fail("unknown label '" + label + "'");
            at = bodyAt + 2 * found->second;
            return true;
        };
        for (const auto& [n, target] : sequences) {
            line = target.second;
            std::int32_t entry = tableAt + 2 * n, at = 0;
            if (!labelAt(target.first, at)) return false;
            // An entry holds the distance in words from the entry itself to the label: an entry at
            // 122 for a label at body word 0 (byte 124) holds 1.
            writeLe16(p + entry, static_cast<std::uint16_t>((at - entry) / 2));
        }
        for (std::size_t i = 0; i < body.size(); ++i) {
            const Word& word = body[i];
            std::int32_t here = bodyAt + 2 * static_cast<std::int32_t>(i);
            std::int32_t value = word.value;
            if (!word.label.empty()) {
                line = word.line;
                std::int32_t at = 0;
                if (!labelAt(word.label, at)) return false;
                // Absolute words hold the label's word index in the image; others hold the word
                // distance from this word, so a word at byte 130 naming a label at byte 124 holds
                // -3 (0xFFFD).
                value = word.absolute ? at / 2 : (at - here) / 2;
                if (word.forwardOnly && value < 0) return fail("channel code offsets reach forward only");
            }
            writeLe16(p + here, static_cast<std::uint16_t>(value));
        }
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            // Entries are laid backwards from the end, so block 0 sits just before the count word;
            // with size 140 and one block, the id goes at 134, the offset at 136 and the count at
            // 138.
            std::int32_t entry = size - 2 - 4 * static_cast<std::int32_t>(i + 1);
            std::int32_t offset = bodyAt + 2 * blocks[i].at;
            // The byte offset must fit in a non-negative 16-bit word.
            if (offset > 0x7FFF) {
                line = 0;
                return fail("block " + std::to_string(i) + " lies past what a 16-bit block offset reaches");
            }
            writeLe16(p + entry, static_cast<std::uint16_t>(blocks[i].id));
            writeLe16(p + entry + 2, static_cast<std::uint16_t>(offset));
        }
        if (!blocks.empty()) writeLe16(p + size - 2, static_cast<std::uint16_t>(blocks.size()));
        return true;
    }
};

}  // namespace

bool ssAssemble(const std::string& source, const SsAsmNames& names, std::vector<std::uint8_t>& image,
                std::string& error) {
    Assembly assembly(names);
    // Layout runs only when parse succeeded. The error is copied either way and is empty on
    // success, and an image that layout partly wrote is cleared on failure.
    bool ok = assembly.parse(source) && assembly.layout(image);
    error = assembly.error;
    if (!ok) image.clear();
    return ok;
}
