// Fuzzes the shape preparation pass on untrusted ".3" files. Every input is
// either refused with a fatal error or prepared into a form the interpreter
// can run without checks: the target walks every prepared level with the
// loaded lengths and aborts when an instruction, a count, a vertex operand,
// a matrix index or a branch target would take the interpreter outside the
// image, the vertex records or the instruction starts.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "core/fatal.h"
#include "core/memory.h"
#include "fuzz/support/fuzzinput.h"
#include "render/init3d.h"
#include "render/shapeops.h"
#include "render/shapeprep.h"
#include "render/tmd.h"

namespace {

std::uint16_t word(const std::vector<std::uint8_t>& image, std::size_t at) {
    if (at + 2 > image.size()) std::abort();
    std::uint16_t value;
    std::memcpy(&value, image.data() + at, 2);
    return value;
}

void checkVertex(std::uint16_t offset) {
    if (offset % SHAPE_VERTEX_BYTES != 0 || offset / SHAPE_VERTEX_BYTES > SHAPE_VERTEX_LAST) std::abort();
}

// Walks one prepared block from its first word; records instruction starts
// and branch targets.
void walk(const std::vector<std::uint8_t>& image, std::size_t at, std::set<std::size_t>& starts,
          std::vector<std::size_t>& targets) {
    at += 2;  // B
    for (;;) {
        std::uint16_t loaded = word(image, at);
        starts.insert(at);
        if (loaded == SHAPE_END_LOADED) return;
        if (loaded & 3) std::abort();
        int code = loaded >> 2;
        ShapeOpInfo row = shapeOpInfo(code);
        if (row.layout == nullptr) std::abort();
        std::size_t operands = at + 2;
        if (row.layout[0] == 'L') {
            std::uint16_t length = word(image, operands);
            if (length < 6 || (length & 1) || operands + length > image.size()) std::abort();
            at = operands + length;
            continue;
        }
        // The kinds in loaded order: opcodes 4 and 28 move their count first.
        std::vector<char> kinds(row.layout, row.layout + std::strlen(row.layout));
        if (row.special == SHAPE_SPECIAL_SWAP01) std::swap(kinds[0], kinds[1]);
        if (row.special == SHAPE_SPECIAL_SWAP02) std::swap(kinds[0], kinds[2]);
        std::uint16_t count = 0;
        std::size_t p = operands;
        for (std::size_t k = 0; k < kinds.size(); ++k) {
            char kind = kinds[k];
            if (kind == '(') {
                std::size_t close = k;
                while (kinds[close] != ')') ++close;
                for (std::uint16_t g = 0; g < count; ++g) {
                    for (std::size_t j = k + 1; j < close; ++j) {
                        if (kinds[j] == 'v') checkVertex(word(image, p));
                        word(image, p);
                        p += 2;
                    }
                }
                k = close;
                continue;
            }
            std::uint16_t value = word(image, p);
            if (kind == 'n') {
                count = value;
                if (count == 0) std::abort();
            }
            if (kind == 'v') checkVertex(value);
            if (kind == 'o') targets.push_back(p + static_cast<std::int16_t>(value));
            p += kind == 'd' ? 4 : 2;
        }
        if (p > image.size()) std::abort();
        if (static_cast<int>((p - operands) / 2) != shapeLoadedOperandWords(code, reinterpret_cast<const std::uint16_t*>(image.data() + operands)))
            std::abort();
        if (row.special == SHAPE_SPECIAL_OBJECT_ROT || row.special == SHAPE_SPECIAL_VIEW_ROT) {
            std::uint32_t index;
            std::memcpy(&index, image.data() + operands, 4);
            if (index >= static_cast<std::uint32_t>(ShapeMatrixCount)) std::abort();
        }
        if (row.special == SHAPE_SPECIAL_KEY137 && word(image, operands) >= 16) std::abort();
        if (code == 53) {
            // The skipped word must be an instruction without operands.
            std::uint16_t next = word(image, p);
            if (next == SHAPE_END_LOADED || (next & 3) || shapeOpInfo(next >> 2).layout == nullptr ||
                shapeOpInfo(next >> 2).layout[0] != '\0')
                std::abort();
        }
        at = p;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FatalError = ThrowingFatalError;
    static bool ready = false;
    if (!ready) {
        emmInit();
        BuildSineTables();
        ready = true;
    }
    ShapeMatrixCount = 0;
    std::vector<std::uint8_t> image(data, data + size);
    // Sprite files come from the disk: the sprite step is the unit tests'.
    if (image.size() >= 0x38) {
        bool zero = true;
        for (std::size_t i = 0x30; i < 0x38; ++i) zero = zero && image[i] == 0;
        if (zero) image[0x33] = 1;
    }
    try {
        PrepareShapeCode(image.data(), image.size(), "fuzz");
    } catch (const FatalErrorRaised&) {
        return 0;
    }
    std::set<std::size_t> starts;
    std::vector<std::size_t> targets;
    std::set<std::size_t> blocks;
    std::int16_t far = 0;
    for (int level = 1; level <= SHAPE_LEVELS && far != SHAPE_LAST_FAR; ++level) {
        far = static_cast<std::int16_t>(word(image, SHAPE_FAR + 2 * level));
        std::uint16_t kind = word(image, SHAPE_KIND + 2 * level);
        std::size_t at = shapeLevelStart(image.data(), level);
        if (kind == SHAPE_KIND_CODE * 4) {
            if (blocks.insert(at).second) walk(image, at, starts, targets);
        } else if (kind == SHAPE_KIND_DOT2 * 4 || kind == SHAPE_KIND_DOT1 * 4) {
            word(image, at);
        } else {
            std::abort();
        }
        if (level == SHAPE_LEVELS && far != SHAPE_LAST_FAR) std::abort();
    }
    for (std::size_t target : targets)
        if (!starts.count(target)) std::abort();
    return 0;
}
