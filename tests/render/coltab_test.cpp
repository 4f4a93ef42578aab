// The colour table, the fade tables and the depth-fade ramp, from tiny files
// and from the generated palette files.
#include "render/coltab.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/datapath.h"
#include "core/fatal.h"
#include "render/fadetab.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/workdir.h"

namespace {

// Tests the colour table loader, the fade table slots and the depth-fade ramp, using small files
// written into a per-test folder and the generated data files. The fixture points KBT at that
// folder and clears the fade and depth-fade state before each test. Teardown frees the loaded
// table, so later tests do not shade through tables these tests loaded. The colour table is read
// as 256-byte rows, with row r at ColourTableBase + r * 256. Fatal paths are checked through
// EXPECT_FATAL.
std::string bytesOf(std::size_t size, int (*value)(std::size_t)) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(value(i));
    return bytes;
}

// Reads a whole file as bytes; a missing file gives an empty vector, which the callers' size
// assertions then reject.
std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Runs the colour table's readers with KBT naming a folder of the test's own.
class ColourTables : public ::testing::Test {
protected:
    // KBT and the base directory are set before anything reads a file. The name is forced to
    // "coltab.dat" and any leftover file is removed, so each test starts from the case with no
    // file unless it writes one.
    void SetUp() override {
        folder = testWorkDir("coltab");
        useBase(folder.string());
        std::strcpy(ColourTableFileName, "coltab.dat");
        std::filesystem::remove(folder / "coltab.dat");
        fadetabReset();
        ResetDepthFade();
    }
    void TearDown() override {
        unsetenv("KBT");
        resetBaseDir();
        fadetabReset();
        // The tables these tests load are theirs: every later drawing would
        // shade through them.
        FreeColourTable();
        ResetDepthFade();
    }
    // Every change of KBT in this fixture is followed by resetBaseDir, here and in TearDown alike.
    static void useBase(const std::string& base) {
        setenv("KBT", base.c_str(), 1);
        resetBaseDir();
    }
    // Byte c of row row; for example at(31, 200) reads offset 31 * 256 + 200 = 8136.
    std::uint8_t at(int row, int c) const { return ColourTableBase[row * 256 + c]; }
    std::filesystem::path folder;
};

TEST_F(ColourTables, WithoutAFileEveryRowIsTheIdentity) {
    LoadColourTable();
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(ColourTableBase) % 256, 0u);
    EXPECT_EQ(ColourPage, ColourTableBase);
    for (int row = 0; row < 256; ++row)
        for (int c = 0; c < 256; ++c) ASSERT_EQ(at(row, c), c) << "row " << row;
}

// An 8192-byte file covers rows 0-31 (8192 / 256), and byte i is 255 - i % 256. So at(0, 0) is 255
// and at(31, 200) is 255 - 200 = 55. Rows 32-63 stay the identity, and rows 64-255 copy row % 64,
// so only 64 distinct rows exist.
TEST_F(ColourTables, AHalfFileFillsRowsZeroToThirtyOneAndEveryRowRepeatsModuloSixtyFour) {
    writeTestFile("coltab", "coltab.dat", bytesOf(8192, [](std::size_t i) { return static_cast<int>(255 - i % 256); }));
    LoadColourTable();
    EXPECT_EQ(at(0, 0), 255);
    EXPECT_EQ(at(31, 200), 55);
    EXPECT_EQ(at(32, 200), 200) << "rows the file does not cover are the identity";
    EXPECT_EQ(at(63, 7), 7);
    for (int row = 64; row < 256; ++row)
        ASSERT_EQ(std::memcmp(ColourTableBase + row * 256, ColourTableBase + (row % 64) * 256, 256), 0) << "row " << row;
}

// A load keeps nothing of the previous file: loading again without a file rebuilds the identity in
// row 0 and in its copy, row 64.
TEST_F(ColourTables, ReloadingAfterTheFileWentAwayGivesTheIdentityAgain) {
    writeTestFile("coltab", "coltab.dat", std::string(256, '\x05'));
    LoadColourTable();
    EXPECT_EQ(at(0, 9), 5);
    std::filesystem::remove(folder / "coltab.dat");
    LoadColourTable();
    EXPECT_EQ(at(0, 9), 9);
    EXPECT_EQ(at(64, 9), 9);
}

// 16384 bytes (64 rows of 256) is the largest size accepted, and its last byte lands at row 63,
// column 255. One more byte is fatal.
TEST_F(ColourTables, AFileAboveSixteenKilobytesIsFatal) {
    writeTestFile("coltab", "coltab.dat", std::string(16384, '\x01'));
    LoadColourTable();
    EXPECT_EQ(at(63, 255), 1);
    writeTestFile("coltab", "coltab.dat", std::string(16385, '\x01'));
    EXPECT_FATAL(LoadColourTable(), "coltab is too big");
}

// The generated file is exactly 64 rows. It must appear unchanged at the base and again at offset
// 0x8000 (row 128), as the modulo-64 copying predicts.
TEST_F(ColourTables, TheGeneratedColourTableLoadsAsBuilt) {
    std::vector<std::uint8_t> file = readFile(std::filesystem::path(Q71_BINARY_DIR) / "coltab.dat");
    ASSERT_EQ(file.size(), 16384u);
    useBase(Q71_BINARY_DIR);
    LoadColourTable();
    EXPECT_EQ(std::memcmp(ColourTableBase, file.data(), file.size()), 0);
    for (int c = 0; c < 256; ++c) ASSERT_EQ(at(0, c), c) << "row 0 is the identity";
    EXPECT_EQ(std::memcmp(ColourTableBase + 0x8000, file.data(), file.size()), 0);
}

// After a free, all three pointers are null. Three load and free cycles must leave
// ExitFunctionCount unchanged, so the loader registers its cleanup once however often it runs. A
// further free with nothing loaded leaves the base null.
TEST_F(ColourTables, AFreedTableLeavesNoPageAndALoadAfterItPushesNoSecondExitFunction) {
    LoadColourTable();
    const int exitFunctions = ExitFunctionCount();
    FreeColourTable();
    EXPECT_EQ(ColourTableBase, nullptr);
    EXPECT_EQ(ColourPage, nullptr);
    EXPECT_EQ(RasterColourPage, nullptr);
    for (int reload = 0; reload < 3; ++reload) {
        LoadColourTable();
        ASSERT_NE(ColourTableBase, nullptr);
        EXPECT_EQ(at(5, 9), 9) << "loaded again: the identity without a file";
        FreeColourTable();
    }
    EXPECT_EQ(ExitFunctionCount(), exitFunctions) << "one exit function frees the table whenever it was loaded";
    FreeColourTable();  // the exit function after a test freed it: nothing left to free
    EXPECT_EQ(ColourTableBase, nullptr);
}

// ---- fade tables ------------------------------------------------------------

TEST_F(ColourTables, ApplyingAnEmptySlotTurnsTheWorkingPageToColourZero) {
    // Slot 3 was never loaded. Applying it at level 5 writes 0 into each of the first 0x8000 bytes
    // (rows 0-127, the working rows), while rows from 128 on keep the identity.
    LoadColourTable();
    fadetabInit();
    fadetabApply(5, 3, 0);
    for (int j = 0; j < 0x8000; ++j) ASSERT_EQ(ColourTableBase[j], 0) << j;
    EXPECT_EQ(at(128 + 1, 77), 77) << "the unfaded rows stay";
}

TEST_F(ColourTables, TheApplyCacheComparesLevelAndSlotButNotTheHalf) {
    LoadColourTable();
    fadetabInit();
    // Half 0 maps every colour to 1, half 1 to 2.
    std::string table(16384, '\x01');
    std::fill(table.begin() + 8192, table.end(), '\x02');
    fadetabLoad(writeTestFile("coltab", "halves.fad", table).c_str(), 0);
    fadetabApply(4, 0, 0);
    EXPECT_EQ(at(0, 50), 1);
    // Level 4, slot 0 again: the cache sees no change and skips the apply, even though the half
    // differs. Moving to level 5 forces the apply, and half 1 then gives 2.
    fadetabApply(4, 0, 1);
    EXPECT_EQ(at(0, 50), 1) << "same level and slot: nothing is done";
    fadetabApply(5, 0, 1);
    EXPECT_EQ(at(0, 50), 2);
}

TEST_F(ColourTables, ApplyWorksFromTheTableBaseWhileABitmapPageIsCurrent) {
    LoadColourTable();
    fadetabInit();
    // With ColourPage moved 0x4000 bytes in, the apply still writes from ColourTableBase: rows
    // 0-127 become 0 and row 128 keeps the identity.
    ColourPage = ColourTableBase + 0x4000;
    fadetabApply(1, 2, 1);  // the empty slot: every working byte 0
    EXPECT_EQ(at(0, 255), 0);
    EXPECT_EQ(at(127, 255), 0);
    EXPECT_EQ(at(128, 255), 255);
}

TEST_F(ColourTables, ASlotLoadedTwiceKeepsItsTableAndAShortFileLeavesZeros) {
    fadetabInit();
    std::string path = writeTestFile("coltab", "a.fad", std::string(16384, '\x07'));
    fadetabLoad(path.c_str(), 4);
    const std::uint8_t* table = fadetabTable(4);
    path = writeTestFile("coltab", "a.fad", std::string(100, '\x03'));
    // Reloading slot 4 reuses its buffer. The 100-byte file overwrites bytes 0-99, and the rest,
    // up to 16383, is zero-filled.
    fadetabLoad(path.c_str(), 4);
    EXPECT_EQ(fadetabTable(4), table);
    EXPECT_EQ(table[99], 3);
    EXPECT_EQ(table[100], 0);
    EXPECT_EQ(table[16383], 0);
    // After the free, the slot reads as a different, zeroed table rather than the freed buffer.
    fadetabFree(4);
    EXPECT_EQ(fadetabTable(4)[0], 0);
    EXPECT_NE(fadetabTable(4), table);
}

TEST_F(ColourTables, FadeTableFailuresAreFatal) {
    fadetabInit();
    std::string big = writeTestFile("coltab", "big.fad", std::string(16385, '\0'));
    EXPECT_FATAL(fadetabLoad(big.c_str(), 1), "fadetab: " + big + " too big");
    // The big file with slot 12 reports the slot, not the size, so the slot is checked before the
    // file is read.
    EXPECT_FATAL(fadetabLoad(big.c_str(), 12), "fadetab: invalid fade table 12");
    EXPECT_FATAL(fadetabFree(-1), "fadetab: invalid fade table -1");
}

TEST_F(ColourTables, LoadingBeforeInitIsCaughtByInit) {
    std::string path = writeTestFile("coltab", "early.fad", std::string(16384, '\x01'));
    // Loading before init still fills slot 6; the misuse only surfaces when fadetabInit runs
    // afterwards.
    fadetabLoad(path.c_str(), 6);
    EXPECT_EQ(fadetabTable(6)[0], 1);
    EXPECT_FATAL(fadetabInit(), "fadetab: used before initialized!");
}

TEST_F(ColourTables, TheGeneratedFadeTableLeavesLevelZeroUnchanged) {
    useBase(Q71_BINARY_DIR);
    LoadColourTable();
    fadetabInit();
    std::filesystem::path path = std::filesystem::path(Q71_BINARY_DIR) / "dat" / "q71day.fad";
    std::vector<std::uint8_t> file = readFile(path);
    ASSERT_EQ(file.size(), 16384u);
    // The file holds 32 levels of 256 bytes per half. Level 0 leaves the working rows as they
    // were. At level 31, half 0, each byte b becomes file[31 * 256 + b]; for example, 7 becomes
    // file[7943].
    fadetabLoad(path.string().c_str(), 0);
    std::vector<std::uint8_t> unfaded(ColourTableBase, ColourTableBase + 0x8000);
    fadetabApply(0, 0, 1);
    EXPECT_EQ(std::memcmp(ColourTableBase, unfaded.data(), unfaded.size()), 0);
    fadetabApply(31, 0, 0);
    for (int j = 0; j < 0x8000; ++j) ASSERT_EQ(ColourTableBase[j], file[31 * 256 + unfaded[j]]) << j;
}

// ---- depth fade -------------------------------------------------------------------

TEST_F(ColourTables, DepthFadeRampRisesFromStartToEnd) {
    // DepthFadeRamp maps depth 0-255 to rows 0-63. For the bounds 0..255 the row is about depth /
    // 4 (4 gives 1, 254 gives 63). For 10..20, below the start gives 0 and the middle depth 15
    // gives 32. For 100..100, 99 gives 0 and 100 gives the far row, 63.
    const struct {
        int start, end, depth, row;
    } cases[] = {{0, 255, 0, 0},    {0, 255, 4, 1},      {0, 255, 254, 63}, {0, 255, 255, 63},
                 {100, 100, 99, 0}, {100, 100, 100, 63}, {10, 20, 15, 32},  {10, 20, 5, 0}};
    for (const auto& c : cases) {
        ASSERT_EQ(SetDepthFade(c.start, c.end), 1);
        EXPECT_EQ(DepthFadeRamp[c.depth], c.row) << c.start << ".." << c.end << " at " << c.depth;
    }
}

TEST_F(ColourTables, RefusedBoundsLeaveTheRamp) {
    SetDepthFade(10, 20);
    std::vector<std::uint8_t> before(DepthFadeRamp, DepthFadeRamp + 256);
    // Refused bounds (end below start, a negative start, an end above 255) return 0 and leave the
    // ramp as it was.
    EXPECT_EQ(SetDepthFade(10, 5), 0);
    EXPECT_EQ(SetDepthFade(-1, 20), 0);
    EXPECT_EQ(SetDepthFade(0, 256), 0);
    EXPECT_EQ(std::vector<std::uint8_t>(DepthFadeRamp, DepthFadeRamp + 256), before);
    ClearDepthFade();
    EXPECT_EQ(DepthFadeRamp[255], 0);
    // Restore brings back the ramp of the last accepted bounds, 10..20, after the clear zeroed it.
    RestoreDepthFade();
    EXPECT_EQ(std::vector<std::uint8_t>(DepthFadeRamp, DepthFadeRamp + 256), before);
}

TEST_F(ColourTables, RestoreBeforeAnyBoundsGivesTheFullRamp) {
    // With no bounds accepted yet, restore builds the full 0..255 ramp: depth 4 gives row 1 and
    // depth 255 gives row 63.
    RestoreDepthFade();
    EXPECT_EQ(DepthFadeRamp[4], 1);
    EXPECT_EQ(DepthFadeRamp[255], 63);
}

}  // namespace
