// Loading shapes by name: the shape table's lookups, name forms, hash
// collisions, reloading after the level's release, its capacity; and round
// trips of our own shapes (assembled by shapeasm) through the disk, the
// shape clump and packed files, checked word by word against the source.
#include "render/shapetab.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/clump.h"
#include "core/dosfile.h"
#include "core/fixmath.h"
#include "core/memory.h"
#include "render/init3d.h"
#include "render/services.h"
#include "render/shapeops.h"
#include "render/viewmatrix.h"
#include "tests/render/shape_fixture.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/workdir.h"

namespace {

// The fixture's shapes lie in the current directory, where LoadShape looks
// after the shape directory.
class ShapeTableTest : public ShapeEngine {
protected:
    // Each test runs inside an emptied "shapetab" work directory and returns to the directory it
    // started from. TearDown restores that directory before the base fixture's teardown runs.
    void SetUp() override {
        ShapeEngine::SetUp();
        saved_ = std::filesystem::current_path();
        std::filesystem::remove_all(testWorkDir("shapetab"));  // an earlier test's shapes
        dir_ = testWorkDir("shapetab");
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        std::filesystem::current_path(saved_);
        ShapeEngine::TearDown();
    }
    // Writes name.3 in the current directory as a one-block shape with the given near limit. The
    // tests read that value back through ShapeSize, so it tells which file a handle was loaded
    // from.
    static void writeShape(const std::string& name, int nearLimit) {
        ShapeFile file = ShapeFile::oneBlock({0, 0xFFFF});
        file.nearLimit(nearLimit);
        std::ofstream(name + ".3", std::ios::binary) << file.text();
    }
    std::filesystem::path saved_, dir_;
};

// Loading "Tank.3" reads tank.3. The next three names use a folder with either slash, another
// extension or upper case, and each must resolve to the same handle.
TEST_F(ShapeTableTest, NameFormsAreOneShapeReadOnce) {
    writeShape("tank", 7);
    std::int16_t first = LoadShape("Tank.3");
    EXPECT_GE(first, 1);
    EXPECT_EQ(ShapeSize(first), 7);
    // The file now says 9, so a size of 7 below shows the later names were answered from the
    // table, not from disk.
    writeShape("tank", 9);  // not read again
    EXPECT_EQ(LoadShape("\\3\\tank"), first);
    EXPECT_EQ(LoadShape("TANK"), first);
    EXPECT_EQ(LoadShape("c:\\some\\where/tank.xyz"), first);
    EXPECT_EQ(ShapeSize(first), 7);
    EXPECT_STREQ(ShapeName(first), "tank");
    // The count is one more than the shapes loaded: one shape gives 2, and the forty of the tree
    // test give 41.
    EXPECT_EQ(ShapeTable.count, 2);
}

TEST_F(ShapeTableTest, NamesWithOneHashAreOneShape) {
    // The hash reads at most 15 characters: these two differ after them.
    writeShape("abcdefghijklmnoone", 3);
    writeShape("abcdefghijklmnotwo", 4);
    // If the two hashes differ the case proves nothing, so the test stops here.
    ASSERT_EQ(NameHashFn("abcdefghijklmnoone"), NameHashFn("abcdefghijklmnotwo"));
    std::int16_t first = LoadShape("abcdefghijklmnoone");
    // The second name gets the first shape (size 3), not its own file (size 4).
    EXPECT_EQ(LoadShape("abcdefghijklmnotwo"), first);
    EXPECT_EQ(ShapeSize(first), 3);
}

TEST_F(ShapeTableTest, TheTreeFindsEveryLoadedName) {
    std::vector<std::int16_t> numbers;
    for (int i = 0; i < 40; ++i) {
        // 7919 is prime to 1000, so i from 0 to 39 gives 40 different names in a scattered order:
        // s0, s919, s838, s757 and so on.
        std::string name = "s" + std::to_string(i * 7919 % 1000);
        writeShape(name, i);
        numbers.push_back(LoadShape(name.c_str()));
    }
    for (int i = 0; i < 40; ++i) {
        // Each name is looked up again in upper case and must return the handle first given, still
        // carrying its own size i.
        std::string name = "S" + std::to_string(i * 7919 % 1000);
        EXPECT_EQ(LoadShape(name.c_str()), numbers[i]) << name;
        EXPECT_EQ(ShapeSize(numbers[i]), i);
    }
    EXPECT_EQ(ShapeTable.count, 41);
}

TEST_F(ShapeTableTest, TheLevelsReleaseReadsTheFileAgain) {
    writeShape("hut", 5);
    std::int16_t first = LoadShape("hut");
    // Close3D releases the level's shapes and Init3D starts an empty table.
    Close3D();
    Init3D(nullptr);
    writeShape("hut", 6);
    std::int16_t second = LoadShape("hut");
    // Handles start again at 1, so the number may repeat: the file was read again.
    EXPECT_EQ(ShapeSize(second), 6);
    EXPECT_EQ(second, first);
}

TEST_F(ShapeTableTest, MissingFilesAndUnknownNumbersAreFatal) {
    // A name with no file fails naming the .3 file it looked for, and a number never handed out
    // fails in ShapeName.
    EXPECT_FATAL(LoadShape("nowhere"), "Couldn't find nowhere.3");
    EXPECT_FATAL(ShapeName(999), "couldn't find shape");
}

TEST_F(ShapeTableTest, TheShapeThatFillsTheTableIsFatalAfterItIsRecorded) {
    // many.3 is copied to m1.3 through m1998.3, so each load is a new name with the same content.
    // With the table's extra entry the count reaches 1999.
    writeShape("many", 1);
    for (int i = 1; i < 1999; ++i) {
        std::filesystem::copy_file("many.3", "m" + std::to_string(i) + ".3");
        LoadShape(("m" + std::to_string(i)).c_str());
    }
    EXPECT_EQ(ShapeTable.count, 1999);
    // The 2000th entry is fatal, yet the count and handles[1999] show it was stored before the
    // failure was raised.
    EXPECT_FATAL(LoadShape("many"), "Out of space for shapes");
    EXPECT_EQ(ShapeTable.count, 2000);
    EXPECT_STREQ(ShapeName(ShapeTable.handles[1999]), "many");
}

// ---- round trips of our own shapes -------------------------------------------------

struct ListedWord {
    // One listing line: the word's kind, its byte offset in the shape, the value the source gives,
    // and a base that "v" operands subtract when global is set.
    std::string kind;
    std::size_t at;
    long value;
    long base;
};

std::vector<ListedWord> assemble(const std::string& source, const std::string& output, bool pack) {
    // Runs shapeasm with -l to write the listing beside the output, and with -p to pack, then
    // reads each listing line as whitespace-separated fields. A line that does not parse still
    // adds a word, with its unread fields left zero.
    std::string listing = output + ".lst";
    std::string command = std::string(Q71_BINARY_DIR) + "/tools/shapeasm " + (pack ? "-p " : "") + "-l " + listing +
                          " " + source + " " + output;
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<ListedWord> words;
    std::ifstream in(listing);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        ListedWord word{};
        fields >> word.kind >> word.at >> word.value >> word.base;
        words.push_back(word);
    }
    return words;
}

// Checks every listed word of the source against the loaded image.
void checkAgainstListing(const std::vector<std::uint8_t>& image, const std::vector<ListedWord>& words, bool global) {
    // The shape's texture handle is the loaded word at byte 0x34. Two of the special cases below
    // expect it as an operand.
    std::uint16_t texture = loadedWord(image, 0x34);
    for (std::size_t i = 0; i < words.size(); ++i) {
        const ListedWord& w = words[i];
        // Operand words are skipped here and checked with their opcode. An end word must load as
        // SHAPE_END_LOADED, and a base word as its listed value.
        if (w.kind != "op") {
            if (w.kind == "end") {
                EXPECT_EQ(loadedWord(image, w.at), SHAPE_END_LOADED) << w.at;
            }
            if (w.kind == "base") {
                EXPECT_EQ(loadedWord(image, w.at), static_cast<std::uint16_t>(w.value)) << w.at;
            }
            continue;
        }
        const int code = static_cast<int>(w.value);
        // Opcodes load as four times their code, so code 5 is stored as 20.
        EXPECT_EQ(loadedWord(image, w.at), code * 4) << "opcode at " << w.at;
        std::vector<ListedWord> operands;
        // The operands are all the words after the opcode up to the next op or end.
        for (std::size_t j = i + 1; j < words.size() && words[j].kind != "op" && words[j].kind != "end"; ++j)
            operands.push_back(words[j]);
        std::vector<long> expected;
        for (const ListedWord& o : operands) {
            long value = o.value;
            // A "v" operand is multiplied by 48, after being moved by 2000 - base and cut to 16
            // bits when global is set. Without global, 3 becomes 144.
            if (o.kind == "v") value = 48 * (global ? static_cast<std::int16_t>(value + 2000 - o.base) : value);
            // An "r" operand loads byte-swapped, so 0x1234 is expected as 0x3412.
            if (o.kind == "r") value = static_cast<std::uint16_t>(((value & 0xFF) << 8) | ((value >> 8) & 0xFF));
            // A "d" operand is kept as 32 bits; every other kind is compared as a 16-bit word.
            expected.push_back(o.kind == "d" ? value : static_cast<std::uint16_t>(value));
        }
        ShapeOpSpecial special = shapeOpInfo(code).special;
        if (special == SHAPE_SPECIAL_SWAP01) std::swap(expected[0], expected[1]);
        if (special == SHAPE_SPECIAL_SWAP02) std::swap(expected[0], expected[2]);
        // Some opcodes change their operands as they load. Two swap orders, one maps its first
        // operand through shapeKey137Index, and a surface whose third operand has a zero low byte
        // and whose fourth is 0xFFFF gets the shape's texture instead.
        if (special == SHAPE_SPECIAL_KEY137) expected[0] = shapeKey137Index(static_cast<std::uint16_t>(expected[0]));
        if (special == SHAPE_SPECIAL_SURFACE && (expected[2] & 0xFF) == 0 && expected[3] == 0xFFFF) expected[3] = texture;
        // The own-texture opcode takes the shape's texture handle (the tower's sprite).
        if (special == SHAPE_SPECIAL_TEXTURE46) expected[0] = texture;
        // Rotation opcodes take three angles. The expected matrix is built from them, by
        // BuildRotationMatrix into RotationScratch or by ViewRotationMatrix, and compared with the
        // ShapeMatrices entry whose index loads as 32 bits at the first operand's offset. The
        // first two operands are then dropped, and the third angle is compared as a word with any
        // that follow.
        if (special == SHAPE_SPECIAL_OBJECT_ROT || special == SHAPE_SPECIAL_VIEW_ROT) {
            std::int32_t matrix[9];
            auto a = static_cast<Angle>(operands[0].value), b = static_cast<Angle>(operands[1].value),
                 c = static_cast<Angle>(operands[2].value);
            if (special == SHAPE_SPECIAL_OBJECT_ROT) {
                BuildRotationMatrix(a, b, c);
                std::memcpy(matrix, RotationScratch, sizeof matrix);
            } else {
                ViewRotationMatrix(a, b, c, matrix);
            }
            std::uint32_t index = loadedLong(image, operands[0].at);
            // ASSERT returns from the whole check, so an index past the table is never read.
            ASSERT_LT(index, static_cast<std::uint32_t>(ShapeMatrixCount));
            EXPECT_EQ(0, std::memcmp(ShapeMatrices[index], matrix, sizeof matrix)) << "opcode " << code;
            expected.erase(expected.begin(), expected.begin() + 2);
            operands.erase(operands.begin(), operands.begin() + 2);
        }
        for (std::size_t k = 0; k < operands.size(); ++k) {
            if (operands[k].kind == "d") {
                EXPECT_EQ(loadedLong(image, operands[k].at), static_cast<std::uint32_t>(expected[k]));
            } else {
                EXPECT_EQ(loadedWord(image, operands[k].at), expected[k])
                    << "opcode " << code << " operand at " << operands[k].at;
            }
        }
    }
}

std::vector<std::uint8_t> loadedImage(std::int16_t shape, std::size_t size) {
    // The shape's number is used as its memory handle, and size bytes are copied from there.
    const auto* address = static_cast<const std::uint8_t*>(emmGetAdr(static_cast<EmmHandle>(shape)));
    return std::vector<std::uint8_t>(address, address + size);
}

TEST_F(ShapeTableTest, OurShapesRoundTripThroughDiskClumpAndPacking) {
    ClumpOpen(&ShapeClump);
    // The clump's index must list exactly the two shapes the first two cases load from it.
    ASSERT_EQ(ShapeClump.count, 2u) << "clump_3.txt in the base directory lists tower and hangar";
    struct Case {
        const char* source;
        const char* load;  // name to load; the built data tree's, or assembled here
        bool assembledHere, pack, global;
    } cases[] = {
        {"tower", "tower", false, false, false},    // from the clump
        {"hangar", "hangar", false, true, false},   // from the clump, packed
        {"beacon", "beacon", false, false, true},   // from the base directory's "3\"
        {"hangar", "hangdisk", true, true, false},  // packed on disk, current directory
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.load);
        std::string source = std::string(Q71_SOURCE_DIR) + "/data/3/" + c.source + ".shp";
        // The clump and base-directory cases are assembled into a .built file only to get the
        // listing. The last case writes hangdisk.3 in the current directory, where LoadShape then
        // finds it.
        std::string output = (dir_ / (std::string(c.load) + (c.assembledHere ? ".3" : ".built"))).string();
        std::vector<ListedWord> words = assemble(source, output, c.pack);
        std::size_t size = 0;
        // The image length is the end of the furthest listed word: four bytes for "d", two for the
        // rest.
        for (const ListedWord& w : words) size = std::max(size, w.at + (w.kind == "d" ? 4 : 2));
        std::int16_t shape = LoadShape(c.load);
        std::vector<std::uint8_t> image = loadedImage(shape, size);
        // Only beacon, loaded from the base directory, is checked with global set.
        checkAgainstListing(image, words, c.global);
    }
    ClumpClose(&ShapeClump);
}

}  // namespace
