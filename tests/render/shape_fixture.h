// Test support for the shape tests: shape files built word by word in the
// file's byte order, the engine state they load into, and a drawing table
// that records the dots the interpreter plots.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/datapath.h"
#include "core/memory.h"
#include "hwacl/tables.h"
#include "render/coltab.h"
#include "render/init3d.h"
#include "render/shapeint.h"
#include "render/shapeprep.h"
#include "render/shaperend.h"
#include "render/tmd.h"

// A ".3" file under construction: the 0x38-byte header (link word 1, so no
// sprite is loaded) and words appended after it.
class ShapeFile {
public:
    ShapeFile() : bytes_(0x38, 0) { word(0x32, 1); }

    ShapeFile& word(std::size_t at, std::uint16_t value) {
        if (bytes_.size() < at + 2) bytes_.resize(at + 2, 0);
        bytes_[at] = static_cast<std::uint8_t>(value >> 8);
        bytes_[at + 1] = static_cast<std::uint8_t>(value);
        return *this;
    }
    // Appends words; returns the offset of the first.
    std::size_t add(std::initializer_list<int> words) {
        std::size_t at = bytes_.size();
        for (int w : words) word(bytes_.size(), static_cast<std::uint16_t>(w));
        return at;
    }
    ShapeFile& nearLimit(int value) { return word(0x00, static_cast<std::uint16_t>(value)); }
    ShapeFile& flags(int value) { return word(0x20, static_cast<std::uint16_t>(value)); }
    // Level i (1-7) with its far limit and kind, starting at byte offset `at`
    // (the byte-offset encoding, relative to its start field).
    ShapeFile& level(int i, int far, int kind, std::size_t at) {
        word(2 * static_cast<std::size_t>(i), static_cast<std::uint16_t>(far));
        word(0x10 + 2 * static_cast<std::size_t>(i), static_cast<std::uint16_t>(kind));
        return word(0x20 + 2 * static_cast<std::size_t>(i), static_cast<std::uint16_t>(at - (0x20 + 2 * i)));
    }
    // A one-level shape whose code block is `code` (B first, end word last).
    static ShapeFile oneBlock(std::initializer_list<int> code) {
        ShapeFile file;
        std::size_t at = file.add(code);
        file.level(1, 0x7FFF, 0, at);
        return file;
    }
    std::vector<std::uint8_t>& bytes() { return bytes_; }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::string text() const { return std::string(bytes_.begin(), bytes_.end()); }

private:
    std::vector<std::uint8_t> bytes_;
};

inline std::uint16_t loadedWord(const std::vector<std::uint8_t>& image, std::size_t at) {
    std::uint16_t value;
    std::memcpy(&value, image.data() + at, 2);
    return value;
}
inline std::uint32_t loadedLong(const std::vector<std::uint8_t>& image, std::size_t at) {
    std::uint32_t value;
    std::memcpy(&value, image.data() + at, 4);
    return value;
}

// One dot the interpreter plotted.
struct PlottedDot {
    int slot;  // 33 or 34
    int colour, x, y;
    bool operator==(const PlottedDot&) const = default;
};

// A recording DrawTable in place of the current one for the fixture's life,
// and the engine opened for a level (emm, the level allocator, the sine
// tables, the interpreter's tables); the base directory is the build folder.
class ShapeEngine : public ::testing::Test {
protected:
    static std::vector<PlottedDot>& dots() {
        static std::vector<PlottedDot> recorded;
        return recorded;
    }
    void SetUp() override {
        setenv("KBT", Q71_BINARY_DIR, 1);
        resetBaseDir();
        emmInit();
        ShapeRendererInit();
        InitShapeInterpreter();
        Init3D(nullptr);
        table_ = DrawTable{};
        table_.plotPoint = [](int colour, int x, int y) { dots().push_back({33, colour, x, y}); };
        table_.plotPoint2x2 = [](int colour, int x, int y) { dots().push_back({34, colour, x, y}); };
        previous_ = CurrentDrawTable;
        CurrentDrawTable = &table_;
        // Colours go untranslated: no colour table, so no target gives a
        // colour-table page.
        FreeColourTable();
        // No texture slot is named: a texture opcode finds no file to load.
        for (int slot = 0; slot < TMD_NAMED_SLOTS; ++slot) tmdNameSlot(slot, "");
        dots().clear();
    }
    void TearDown() override {
        CurrentDrawTable = previous_;
        ColourPage = RasterColourPage = nullptr;
        for (int slot = 0; slot < TMD_NAMED_SLOTS; ++slot) tmdNameSlot(slot, "");
        Close3D();
        unsetenv("KBT");
        resetBaseDir();
    }

    DrawTable table_{};
    DrawTable* previous_ = nullptr;
};
