// The preparation pass: loaded words per operand kind and per special
// opcode, and the malformed files it refuses.
#include "render/shapeprep.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/fixmath.h"
#include "render/init3d.h"
#include "render/services.h"
#include "render/shapeops.h"
#include "render/tmd.h"
#include "render/viewmatrix.h"
#include "tests/render/shape_fixture.h"
#include "tests/support/fatal_throw.h"

namespace {

using ShapePrep = ShapeEngine;

// One instruction in a one-level block: the operand words as loaded.
struct KindCase {
    const char* what;
    std::vector<int> instruction;  // opcode and operands in the file
    std::vector<int> loaded;       // the operand words after preparation
};

std::vector<std::uint8_t> prepare(ShapeFile file) {
    std::vector<std::uint8_t> image = file.bytes();
    PrepareShapeCode(image.data(), image.size(), "fixture");
    return image;
}

// Each case wraps one instruction in its own one-level block and checks the opcode word, every
// operand word after preparation, and the end word. The cases show how each operand kind is
// transformed. A vertex operand v becomes 48 times its record number, so 5 becomes 240. A count n
// is moved in front of its group. Opcode 137 maps its key word to a row number, and unknown keys
// map to row 0.
TEST_F(ShapePrep, OperandKindsAndSpecialOpcodes) {
    const KindCase cases[] = {
        {"w: a word, swapped", {48, 0x1234}, {0x1234}},
        {"w keeps its sign", {54, -3}, {0xFFFD}},
        {"v: 48 x r", {117, 5}, {240}},
        {"v: the last record 1365 still fits 16 bits", {117, 1365}, {65520}},
        {"n and its group", {47, 2, 1, 2}, {2, 48, 96}},
        {"4: count first, then the colour", {4, 0x0011, 3, 0, 1, 2}, {3, 0x0011, 0, 48, 96}},
        {"28: count, attribute, colour", {28, 6, 0xFFFF, 3, 0, 1, 2}, {3, 0xFFFF, 6, 0, 48, 96}},
        {"137: key 0x0109 is row 0", {137, 0x0109, 1, 7}, {0, 1, 336}},
        {"137: key 0x0900 is row 1", {137, 0x0900, 1, 7}, {1, 1, 336}},
        {"137: key 0x0001 is row 2", {137, 0x0001, 1, 7}, {2, 1, 336}},
        {"137: key 0 is row 4", {137, 0, 1, 7}, {4, 1, 336}},
        {"137: an unknown key is row 0", {137, 0x1234, 1, 7}, {0, 1, 336}},
        {"83: count, vertex, groups of three words (not vertex groups)", {83, 2, 3, 1, 2, 3, 4, 5, 6},
         {2, 144, 1, 2, 3, 4, 5, 6}},
        {"96: attribute, count, groups of colour, vertex, radius", {96, 9, 1, 4, 2, 50}, {9, 1, 4, 96, 50}},
        {"44: count, vertex, groups with a raw word", {44, 1, 10, 1, 2, 3, 0x0102}, {1, 480, 1, 2, 3, 0x0201}},
    };
    // Every case gets a fresh ShapeFile, so the matrix, texture and level state of one case cannot
    // leak into the next block's layout.
    for (const KindCase& c : cases) {
        // The leading 0 is the block's first word, which global shapes use as a vertex base; it is
        // 0 here so vertex numbers stay as they are.
        std::vector<int> code = {0};
        code.insert(code.end(), c.instruction.begin(), c.instruction.end());
        code.push_back(0xFFFF);
        ShapeFile file;
        // The block is expected to start at 0x38, right after the header, because nothing else has
        // been added to the file before it.
        std::size_t at = 0x38;
        for (int w : code) file.add({w});
        // The level is given far limit 0x7FFF because a file with no level carrying that limit is
        // refused. Kind 0 makes the block be decoded as code.
        file.level(1, 0x7FFF, 0, at);
        std::vector<std::uint8_t> image = prepare(file);
        // A prepared opcode word holds the opcode times 4, so opcode 117 reads back as 468.
        EXPECT_EQ(loadedWord(image, at + 2), c.instruction[0] * 4) << c.what;
        // Operands sit at 2-byte steps after the opcode. For case 44, the raw word 0x0102 reads
        // back as 0x0201 in native order because raw words keep their file byte order.
        for (std::size_t i = 0; i < c.loaded.size(); ++i)
            EXPECT_EQ(loadedWord(image, at + 4 + 2 * i), c.loaded[i]) << c.what << ", operand " << i;
        // The end word is checked right after the last expected operand, which proves that
        // preparation consumed exactly the listed operand count.
        EXPECT_EQ(loadedWord(image, at + 4 + 2 * c.loaded.size()), SHAPE_END_LOADED) << c.what;
    }
}

// Sprite names register a run-time texture slot, and the texture-typed operands of opcodes 31, 46
// and 159 are replaced by that slot. Each operand offset below follows from the operand sizes: w,
// v and raw are 2 bytes each, and d is 4 bytes.
TEST_F(ShapePrep, ThirtyTwoBitRawAndTextureOperands) {
    // A sprite named "!sky": a new run-time texture slot is the shape's texture.
    ShapeFile file;
    // The name bytes are appended after the word at 0x32 and ended by zero bytes. Preparation
    // overwrites 0x34 and 0x36 with the slot handle and SPRITE_LOADED.
    file.word(0x32, 0);
    for (char ch : std::string("!sky")) file.bytes().push_back(static_cast<std::uint8_t>(ch));
    file.bytes().insert(file.bytes().end(), {0, 0});
    std::size_t at = file.add({0, 6, 1, 2, 3, 4, 0x1234, 0x5678,       // 6: w v v v d
                               76, 0x0102, 0x0304,                      // 76: raw raw
                               31, 7, 8, 9, 5, 0, 1, 0, 2,              // 31: w w w v d d
                               46, 0xAAAA, 2, 10, 11, 12, 13,           // 46: r n (u v)
                               159, 10, 3, 0x0100, 0xFFFF, 0x0A0B,      // 159: texture surface, one value
                               161, 8, 4, 0x0101, 0xFFFF,               // 161: colr surface keeps 0xFFFF
                               0xFFFF});
    // Opcode 6 spans at+2 to at+15: its d operand starts at at+12. Opcode 76 then follows at
    // at+16, with its raw words at at+18 and at+20.
    file.level(1, 0x7FFF, 0, at);
    std::vector<std::uint8_t> image = prepare(file);
    // This is the first run-time slot, which is expected to go to the one name registered in this
    // test. The leading '!' is not part of the stored name.
    const std::uint16_t handle = TMD_RUNTIME_FIRST;
    EXPECT_EQ(loadedWord(image, 0x34), handle);
    EXPECT_EQ(loadedWord(image, 0x36), SPRITE_LOADED);
    EXPECT_STREQ(tmdSlotName(handle), "sky");
    EXPECT_EQ(loadedLong(image, at + 12), 0x12345678u) << "d is one 32-bit value";
    EXPECT_EQ(image[at + 18], 0x01) << "raw words keep their file byte order";
    EXPECT_EQ(image[at + 19], 0x02);
    EXPECT_EQ(image[at + 21], 0x04);
    // Opcode 31 is 18 bytes long: four 2-byte operands and two 4-byte ones after its opcode word.
    // That is why opcode 46 starts at op31 + 18.
    std::size_t op31 = at + 22;
    EXPECT_EQ(loadedWord(image, op31 + 2), 7);
    EXPECT_EQ(loadedWord(image, op31 + 4), handle) << "31: second word is the texture";
    EXPECT_EQ(loadedWord(image, op31 + 6), 0x1234) << "31: third word is 0x1234";
    EXPECT_EQ(loadedWord(image, op31 + 8), 240);
    EXPECT_EQ(loadedLong(image, op31 + 10), 1u);
    // Opcode 46 holds its opcode, the replaced word, a count of 2 and two pairs, which totals 14
    // bytes.
    std::size_t op46 = op31 + 18;
    EXPECT_EQ(loadedWord(image, op46 + 2), handle) << "46: its first word is the texture";
    EXPECT_EQ(loadedWord(image, op46 + 4), 2);
    EXPECT_EQ(loadedWord(image, op46 + 12), 13);
    // The size word 10 covers itself and the four words after it, so opcode 161 begins at op159 +
    // 12.
    std::size_t op159 = op46 + 14;
    EXPECT_EQ(loadedWord(image, op159 + 2), 10);
    EXPECT_EQ(loadedWord(image, op159 + 8), handle) << "159: a texture surface's 0xFFFF slot";
    EXPECT_EQ(loadedWord(image, op159 + 10), 0x0A0B);
    std::size_t op161 = op159 + 12;
    EXPECT_EQ(loadedWord(image, op161 + 8), 0xFFFF) << "161: a colr surface keeps its word";
    EXPECT_EQ(loadedWord(image, op161 + 10), SHAPE_END_LOADED);
}

// Opcodes 73, 119 and 120 each store a matrix in ShapeMatrices. Their first two angle words are
// overwritten by the 32-bit store index, while the third angle and any raw words stay. Branch
// offsets count from the offset word's own position. For example, the gosub word at at+24 plus 22
// lands on the 0 at at+46, and -22 from at+68 lands there too.
TEST_F(ShapePrep, RotationOpcodesKeepTheMatrixStoreIndex) {
    std::size_t at = 0x38;
    ShapeFile file;
    file.add({0, 73, 0x4000, 0x1000, 0x0800, 1, 2, 3, 4, 5, 6, 2, 22,  // gosub target: the 0 after 119
              119, 0x2000, 0, 0x0100, 0, 0, 0, 0, 0, 0,
              0,
              120, 0x4000, 0x1000, 0x0800, 0, 0, 0, 0, 0, 0, -22,   // back to the 0
              0xFFFF});
    file.level(1, 0x7FFF, 0, at);
    // The count is reset so that the three stores get indices 0, 1 and 2 in code order.
    ShapeMatrixCount = 0;
    std::vector<std::uint8_t> image = prepare(file);
    std::int32_t rotation[9], view[9];
    // RotationScratch is copied at once, before any later call can reuse it.
    BuildRotationMatrix(0x4000, 0x1000, 0x0800);
    std::memcpy(rotation, RotationScratch, sizeof rotation);
    ViewRotationMatrix(0x2000, 0, 0x0100, view);
    // A count of 3 shows the gosub target block was prepared only once, even though two branches
    // name it.
    ASSERT_EQ(ShapeMatrixCount, 3);
    EXPECT_EQ(loadedLong(image, at + 4), 0u);
    EXPECT_EQ(0, std::memcmp(ShapeMatrices[0], rotation, sizeof rotation));
    EXPECT_EQ(loadedWord(image, at + 8), 0x0800) << "the third angle stays";
    EXPECT_EQ(image[at + 10], 0x00) << "raw words stay";
    EXPECT_EQ(image[at + 11], 0x01);
    // The 2 after the six raw words of opcode 73 is a vertex operand, so it reads back as 96.
    EXPECT_EQ(loadedWord(image, at + 22), 96);
    EXPECT_EQ(loadedLong(image, at + 28), 1u);
    EXPECT_EQ(0, std::memcmp(ShapeMatrices[1], view, sizeof view));
    EXPECT_EQ(loadedLong(image, at + 50), 2u) << "120: the view-style rotation of its own angles";
    // The test only requires that 120's view-style matrix differs from the plain rotation of the
    // same angles.
    EXPECT_NE(0, std::memcmp(ShapeMatrices[2], rotation, sizeof rotation));
}

// In global shapes a vertex names record number + 2000 - B, where B is the block's first word.
// With B 1990 and vertex 5, the record is 15 and the loaded word is 720. With B 635 and vertex 0,
// the record is 1365 and the loaded word is 65520.
TEST_F(ShapePrep, GlobalShapesNumberVerticesFromTheBlocksFirstWord) {
    struct Case {
        int base, number, loaded;
    } cases[] = {{2000, 5, 240}, {1990, 5, 720}, {2000, 0, 0}, {2000, 1365, 65520}, {635, 0, 65520}};
    for (const Case& c : cases) {
        // oneBlock places the words at 0x38 under level 1, so the vertex operand of 117 lands at
        // 0x38 + 4.
        ShapeFile file = ShapeFile::oneBlock({c.base, 117, c.number, 0xFFFF});
        file.flags(SHAPE_FLAG_GLOBAL);
        std::vector<std::uint8_t> image = prepare(file);
        EXPECT_EQ(loadedWord(image, 0x38 + 4), c.loaded) << "B " << c.base << ", vertex " << c.number;
    }
}

// Header words are swapped to native order. The level list is read only up to the first level with
// far limit 0x7FFF, so level 3's kind 1, which would otherwise be refused, is never checked.
TEST_F(ShapePrep, HeaderWordsAndLevelsInNativeOrder) {
    ShapeFile file;
    std::size_t code = file.add({0, 0, 0xFFFF});
    std::size_t dot = file.add({0x0015});
    // The near limit is stored at offset 0 and read back as a signed word.
    file.nearLimit(-8).word(0x10, 0x0102);
    file.level(1, 100, 0, code).level(2, 0x7FFF, 3, dot).level(3, 12, 1, 0);  // level 3 is never read
    std::vector<std::uint8_t> image = prepare(file);
    EXPECT_EQ(static_cast<std::int16_t>(loadedWord(image, 0)), -8);
    EXPECT_EQ(loadedWord(image, 2), 100);
    EXPECT_EQ(loadedWord(image, 4), 0x7FFF);
    EXPECT_EQ(loadedWord(image, 0x10), 0x0102);
    // Level 2's kind 3 is stored as 3 times 4.
    EXPECT_EQ(loadedWord(image, 0x14), 12) << "kinds x 4";
    // The kind-3 block is not decoded as code; its word is only brought to native order.
    EXPECT_EQ(loadedWord(image, dot), 0x0015);
    EXPECT_EQ(shapeLevelStart(image.data(), 1), code);
    EXPECT_EQ(shapeLevelStart(image.data(), 2), dot);
    EXPECT_EQ(loadedWord(image, code + 2), 0) << "opcode 0 stays 0";

    // The 4-byte encoding: start 7 is header offset 0x20 + 28.
    ShapeFile units;
    units.flags(SHAPE_FLAG_ENCODING).word(0x02, 0x7FFF).word(0x22, 7);
    units.word(0x3C, 0).word(0x3E, 0).word(0x40, 0xFFFF);
    std::vector<std::uint8_t> encoded = units.bytes();
    PrepareShapeCode(encoded.data(), encoded.size(), "units");
    EXPECT_EQ(shapeLevelStart(encoded.data(), 1), 0x3Cu);
    EXPECT_EQ(loadedWord(encoded, 0x40), SHAPE_END_LOADED);
    EXPECT_EQ(loadedWord(encoded, 0x20), SHAPE_FLAG_ENCODING);
}

// Two levels share one block. The block must be prepared only once, or the opcode would be
// multiplied by 4 twice and the vertex 2 by 48 twice.
TEST_F(ShapePrep, ABlockNamedByTwoLevelsIsPreparedOnce) {
    ShapeFile file;
    std::size_t code = file.add({0, 117, 2, 0xFFFF});
    file.level(1, 500, 0, code).level(2, 0x7FFF, 0, code);
    std::vector<std::uint8_t> image = prepare(file);
    EXPECT_EQ(loadedWord(image, code + 2), 117 * 4);
    EXPECT_EQ(loadedWord(image, code + 4), 96);
}

// The file is refused when preparation fails fatally with exactly the text in fatal. Messages name
// the file as "shape fixture" because the loop passes "fixture".
struct MalformedCase {
    const char* what;
    ShapeFile file;
    std::string fatal;
};

TEST_F(ShapePrep, MalformedFilesAreFatal) {
    // file is taken by value, so every flagged case changes its own copy.
    auto flagged = [](ShapeFile file, int flags) { return file.flags(flags); };
    ShapeFile shortFile;
    // At 32 bytes, this file is too short to hold the header.
    shortFile.bytes().resize(0x20);
    // counted builds one block from the head words, then groups times groupWords zero words, then
    // the end word, all under a single 0x7FFF level.
    auto counted = [](std::vector<int> head, int groups, int groupWords) {
        std::vector<int> words = head;
        for (int i = 0; i < groups * groupWords; ++i) words.push_back(0);
        words.push_back(0xFFFF);
        ShapeFile file;
        std::size_t at = file.add({words[0]});
        for (std::size_t i = 1; i < words.size(); ++i) file.add({words[i]});
        file.level(1, 0x7FFF, 0, at);
        return file;
    };
    // pairs gives opcode op a first word of 200, a count of n, and n pairs of words.
    auto pairs = [&](int op, int n) { return counted({0, op, 200, n}, n, 2); };
    auto shades = [&](int n) { return counted({0, 49, n}, n, 1); };
    auto jitter = [&](int n) { return counted({0, 83, n, 0}, n, 3); };
    // The only level has far limit 100, so no level carries 0x7FFF.
    ShapeFile noFar;
    noFar.level(1, 100, 0, noFar.add({0, 0xFFFF}));
    ShapeFile kindOne;
    kindOne.level(1, 0x7FFF, 1, kindOne.add({0, 0xFFFF}));
    ShapeFile kindNine;
    kindNine.level(1, 0x7FFF, 9, kindNine.add({0, 0xFFFF}));
    ShapeFile overlap;
    std::size_t block = overlap.add({0, 117, 1, 0xFFFF});
    // Level 2 starts 2 bytes inside level 1's block, at 0x3A, which is already level 1's opcode
    // word.
    overlap.level(1, 10, 0, block).level(2, 0x7FFF, 0, block + 2);
    ShapeFile intoHeader;
    // A start of 0 in 4-byte units puts the level at 0x20, which lies inside the header.
    intoHeader.flags(SHAPE_FLAG_ENCODING).word(0x02, 0x7FFF).word(0x22, 0);  // the block would be at 0x20
    ShapeFile openName;
    // The sprite name 'x' has no zero byte after it, so reading the name runs off the end of the
    // file before any level is reached.
    openName.word(0x32, 0);
    openName.bytes().push_back('x');
    openName.level(1, 0x7FFF, 3, 0x3A);  // never reached
    // Several messages follow from the operands. Opcode 97 with 3 vertices from 1364 needs records
    // 1364 to 1366. Branch targets are counted from the offset word at 0x3C, so 4 gives 0x40, an
    // operand of 117, and 400 gives 0x1CC.
    const MalformedCase cases[] = {
        {"a partial 0x0083 encoding", flagged(ShapeFile::oneBlock({0, 0xFFFF}), 0x0003),
         "Cannot display byte code/colour shapes"},
        {"an opcode outside the set", ShapeFile::oneBlock({0, 5, 0xFFFF}), "Need newer 3d system"},
        {"an opcode above 180", ShapeFile::oneBlock({0, 181, 0xFFFF}), "Need newer 3d system"},
        {"the second family", flagged(ShapeFile::oneBlock({0, 0xFFFF}), 0x0040),
         "shape fixture: flag 0x0040 marks a shape family this renderer does not draw"},
        {"shorter than the header", shortFile, "shape fixture: 32 bytes, shorter than the header"},
        {"no 0x7FFF in levels 1-7", noFar, "shape fixture: no level has the far limit 0x7FFF"},
        {"a level of kind 1", kindOne, "shape fixture: level 1 has kind 1"},
        {"a level of an unknown kind", kindNine, "shape fixture: level 1 has kind 9"},
        {"vertex 1366", ShapeFile::oneBlock({0, 117, 1366, 0xFFFF}), "shape fixture: vertex 1366 outside records 0-1365"},
        {"a negative vertex", ShapeFile::oneBlock({0, 117, -1, 0xFFFF}), "shape fixture: vertex -1 outside records 0-1365"},
        {"a global vertex below record 0", flagged(ShapeFile::oneBlock({2000, 117, -1, 0xFFFF}), SHAPE_FLAG_GLOBAL),
         "shape fixture: vertex -1 outside records 0-1365"},
        {"a count of 0", ShapeFile::oneBlock({0, 47, 0, 0xFFFF}), "shape fixture: opcode 47 has a count of 0"},
        {"a vertex run past record 1365", ShapeFile::oneBlock({0, 97, 3, 1364, 0xFFFF}),
         "shape fixture: opcode 97 runs 3 vertices from 1364 past record 1365"},
        {"no end word", ShapeFile::oneBlock({0, 117, 1}), "shape fixture: level data runs past the end of the file"},
        {"operands past the end", ShapeFile::oneBlock({0, 98, 1, 2}),
         "shape fixture: level data runs past the end of the file"},
        {"a branch into an operand", ShapeFile::oneBlock({0, 7, 4, 117, 1, 0xFFFF}),
         "shape fixture: branch target 0x40 is not an instruction of a prepared level"},
        {"a branch out of the file", ShapeFile::oneBlock({0, 8, 400, 0xFFFF}),
         "shape fixture: branch target 0x1CC is not an instruction of a prepared level"},
        {"a level inside another", overlap, "shape fixture: level data overlaps other data at 0x3A"},
        {"a level inside the header", intoHeader, "shape fixture: level data overlaps other data at 0x20"},
        {"opcode 53 before an instruction with operands", ShapeFile::oneBlock({0, 53, 10, 117, 1, 0xFFFF}),
         "shape fixture: opcode 53 is not followed by an instruction without operands"},
        {"opcode 53 before the end word", ShapeFile::oneBlock({0, 53, 10, 0xFFFF}),
         "shape fixture: opcode 53 is not followed by an instruction without operands"},
        {"a surface block too short", ShapeFile::oneBlock({0, 159, 4, 1, 0xFFFF}),
         "shape fixture: surface block of opcode 159 is 4 bytes"},
        {"a sprite name without its end", openName, "shape fixture: sprite name runs past the end of the file"},
        {"a polygon of 16 vertices", ShapeFile::oneBlock({0, 115, 16, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0xFFFF}),
         "shape fixture: opcode 115 draws a polygon of 16 vertices"},
        {"128 texture pairs", pairs(71, 128), "shape fixture: opcode 71 has 128 texture pairs"},
        {"129 shades", shades(129), "shape fixture: opcode 49 has 129 shades"},
        {"101 jitter points", jitter(101), "shape fixture: opcode 83 has 101 points"},
        {"info index 21", ShapeFile::oneBlock({0, 133, 21, 0xFFFF}), "shape fixture: opcode 133 reads info index 21"},
        {"direction colour 11", ShapeFile::oneBlock({0, 154, 11, 0xFFFF}), "shape fixture: opcode 154 names direction colour 11"},
        {"surface 1000", ShapeFile::oneBlock({0, 155, 1000, 0xFFFF}), "shape fixture: opcode 155 names surface 1000"},
        {"an inline surface number 1000", ShapeFile::oneBlock({0, 161, 8, 1000, 0x0103, 5, 0xFFFF}),
         "shape fixture: opcode 161 names surface 1000"},
        {"an inline surface past its block", ShapeFile::oneBlock({0, 159, 10, 3, 0x0200, 0xFFFF, 7, 0xFFFF}),
         "shape fixture: opcode 159 has an inline surface longer than its block"},
        {"a texture window of width 0", ShapeFile::oneBlock({0, 131, 0, 0, 0, 8, 0xFFFF}),
         "shape fixture: opcode 131 window 0,0 0x8 outside the texture page"},
        {"a texture window past the page", ShapeFile::oneBlock({0, 131, 200, 0, 64, 64, 0xFFFF}),
         "shape fixture: opcode 131 window 200,0 64x64 outside the texture page"},
        {"opcode 55 with 0", ShapeFile::oneBlock({0, 55, 0, 0xFFFF}), "shape fixture: opcode 55 divides by 0"},
    };
    // Each case copies the bytes into a fresh buffer, so preparation always works on an unmodified
    // image.
    for (const MalformedCase& c : cases) {
        std::vector<std::uint8_t> image = c.file.bytes();
        SCOPED_TRACE(c.what);
        EXPECT_FATAL(PrepareShapeCode(image.data(), image.size(), "fixture"), c.fatal);
    }
}

// A branch may target an instruction in another level, as long as that level is also prepared.
// Once level 1 itself carries the far limit 0x7FFF, level 2 is no longer prepared and the same
// branch is refused.
TEST_F(ShapePrep, BranchesMayEnterAnotherPreparedLevel) {
    ShapeFile file;
    std::size_t far = file.add({0, 51, 1, 0, 0xFFFF});
    std::size_t near = file.add({0, 8, 0, 0xFFFF});
    // The gosub of the near level calls the far level's first instruction.
    file.word(near + 4, static_cast<std::uint16_t>(static_cast<int>(far + 2) - static_cast<int>(near + 4)));
    file.level(1, 100, 0, near).level(2, 0x7FFF, 0, far);
    // prepare takes the file by value, so file keeps its unprepared bytes for the second check.
    EXPECT_NO_THROW(prepare(file));
    // A branch into a level that is not prepared (beyond the 0x7FFF level) is not.
    file.level(1, 0x7FFF, 0, near);
    std::vector<std::uint8_t> image = file.bytes();
    EXPECT_FATAL(PrepareShapeCode(image.data(), image.size(), "fixture"),
                 "shape fixture: branch target 0x3A is not an instruction of a prepared level");
}

}  // namespace
