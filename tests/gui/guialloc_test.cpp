// The interface block pool and the front-end configuration.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/datapath.h"
#include "core/dosfile.h"
#include "gui/feconfig.h"
#include "gui/guialloc.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/workdir.h"

namespace {

// Each test starts with a fresh pool. offsetOf gives a block's byte offset from the arena's start.
class GuiPoolTest : public ::testing::Test {
protected:
    void SetUp() override { InitGuiAlloc(); }
    std::uint32_t offsetOf(void* block) {
        return static_cast<std::uint32_t>(static_cast<std::uint8_t*>(block) - GuiBlockPool.arena);
    }
};

// Each case: a script of allocations (size > 0) and frees ("-k": the k-th
// allocation made), then the descriptors expected as {offset, size, used} and
// the spare part.
struct PoolCase {
    const char* name;
    std::vector<long> script;
    std::vector<std::array<std::uint32_t, 3>> descriptors;
    // The expected value of GuiBlockPool.spare after the script has run.
    std::uint32_t spare;
};

// Blocks are taken from the top of the arena downwards: 100 at top-100, 200 at top-300 and 300 at
// top-600. Freeing the 200 block and asking for 50 puts the 50 at the upper end (top-150), leaves
// a free 150 at top-300 after it in the list, and keeps spare at top-600. Freeing the lowest block
// instead merges it with a free neighbour and gives the space back to spare.
TEST_F(GuiPoolTest, PoolCasesLeaveTheExpectedDescriptors) {
    const std::uint32_t top = GUI_ARENA_BYTES;
    const std::vector<PoolCase> cases = {
        {"whole arena", {1792000}, {{0, 1792000, 1}}, 0},
        {"split a freed block, upper part reused",
         {100, 200, 300, -2, 50},
         {{top - 100, 100, 1}, {top - 300 + 150, 50, 1}, {top - 300, 150, 0}, {top - 600, 300, 1}},
         top - 600},
        {"last freed goes back with a free neighbour",
         {100, 200, 300, -2, -3},
         {{top - 100, 100, 1}},
         top - 100},
        {"middle then first merge into one free block",
         {100, 200, 300, -2, -1},
         {{top - 300, 300, 0}, {top - 600, 300, 1}},
         top - 600},
        {"zero bytes take one", {0, 0}, {{top - 1, 1, 1}, {top - 2, 1, 1}}, top - 2},
    };
    for (const PoolCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetGuiAlloc();
        std::vector<void*> made;
        for (long step : c.script) {
            if (step >= 0) {
                made.push_back(AllocMemoryBlock(static_cast<std::uint32_t>(step)));
            } else {
                // A step of -k frees the k-th allocation, so -2 frees made[1].
                EXPECT_TRUE(FreeMemoryBlock(made[static_cast<std::size_t>(-step - 1)]));
            }
        }
        ASSERT_EQ(GuiBlockPool.count, static_cast<int>(c.descriptors.size()));
        for (std::size_t i = 0; i < c.descriptors.size(); ++i) {
            EXPECT_EQ(GuiBlockPool.blocks[i].offset, c.descriptors[i][0]) << "descriptor " << i;
            EXPECT_EQ(GuiBlockPool.blocks[i].size, c.descriptors[i][1]) << "descriptor " << i;
            // Whether a descriptor is in use is read from its address; free descriptors have a
            // null address.
            EXPECT_EQ(GuiBlockPool.blocks[i].address != nullptr, c.descriptors[i][2] == 1) << "descriptor " << i;
        }
        EXPECT_EQ(GuiBlockPool.spare, c.spare);
    }
}

// A full arena makes even a 1-byte request fatal. Filling every descriptor with 16-byte blocks
// makes the next request fatal for lack of descriptors.
TEST_F(GuiPoolTest, ExhaustionIsFatalAndBlocksAreZeroed) {
    AllocMemoryBlock(GUI_ARENA_BYTES);
    EXPECT_FATAL(AllocMemoryBlock(1), "Failed to allocate 1 bytes");

    ResetGuiAlloc();
    std::vector<void*> made;
    for (int i = 0; i < GUI_BLOCK_DESCRIPTORS; ++i) made.push_back(AllocMemoryBlock(16));
    EXPECT_FATAL(AllocMemoryBlock(16), "Out of Memory Blocks, max: 130");
    // A free block is still reused whole when no descriptor is left to split it.
    auto* reused = static_cast<std::uint8_t*>(made[10]);
    std::memset(reused, 0xAB, 16);
    ASSERT_TRUE(FreeMemoryBlock(reused));
    // The 8-byte request takes the freed 16-byte block whole, at the same address and with the
    // same count and size, and its 0xAB bytes come back zeroed.
    EXPECT_EQ(AllocMemoryBlock(8), reused);
    EXPECT_EQ(GuiBlockPool.count, GUI_BLOCK_DESCRIPTORS);
    EXPECT_EQ(GuiBlockPool.blocks[10].size, 16u);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(reused[i], 0) << "byte " << i;
}

// Freeing an address inside a block, a null pointer or an already freed block returns false.
// Freeing the only block brings spare back to the arena's full size.
TEST_F(GuiPoolTest, FreeingAnUnknownAddressChangesNothing) {
    void* block = AllocMemoryBlock(64);
    EXPECT_FALSE(FreeMemoryBlock(static_cast<std::uint8_t*>(block) + 1));
    EXPECT_FALSE(FreeMemoryBlock(nullptr));
    EXPECT_EQ(GuiBlockPool.count, 1);
    EXPECT_TRUE(FreeMemoryBlock(block));
    EXPECT_FALSE(FreeMemoryBlock(block));
    EXPECT_EQ(GuiBlockPool.spare, GUI_ARENA_BYTES);
}

// In the record, 300 is kept as its low byte (44) and the credits name is cut to 31 characters.
// The ignored and unknown lines do not stop CLOSING_BITMAP from being read after them. The second
// file's MAPFADEPAL changes nothing, because a second read is ignored.
TEST(FrontEndConfig, KeywordsFillTheRecordAndASecondReadIsIgnored) {
    ResetFrontEndConfig();
    std::string first = writeTestFile("feconfig", "first.vdx",
                                      "; comment\n"
                                      "MAPFADEPAL fadepal\n"
                                      "NUM_RESERVED_COLOURS 300\n"
                                      "campaign_on\n"
                                      "CREDITS credits_with_a_name_longer_than_thirty_one_chars.txt\n"
                                      "EXIT_AWACS exitpic.pcx 320 200\n"
                                      "MAPFILT_TEXT ignored words here\n"
                                      "UNKNOWN_KEYWORD 1 2 3\n"
                                      "CLOSING_BITMAP closing.pcx\n");
    std::string second = writeTestFile("feconfig", "second.vdx", "MAPFADEPAL other\n");
    ReadFrontEndConfig(first.c_str());
    EXPECT_STREQ(FrontEndConfig.mapFadePalette, "fadepal");
    EXPECT_EQ(FrontEndConfig.reservedColours, 300 & 0xFF);
    EXPECT_EQ(FrontEndConfig.campaignOn, 1);
    EXPECT_STREQ(FrontEndConfig.credits, "credits_with_a_name_longer_than");
    EXPECT_EQ(FrontEndConfig.exitAwacs.width, 320);
    EXPECT_EQ(FrontEndConfig.exitAwacs.height, 200);
    EXPECT_NE(std::string(FrontEndConfig.exitAwacs.path).find("exitpic.pcx"), std::string::npos);
    EXPECT_STREQ(FrontEndConfig.closingBitmap, "closing.pcx");
    ReadFrontEndConfig(second.c_str());
    EXPECT_STREQ(FrontEndConfig.mapFadePalette, "fadepal");
    ResetFrontEndConfig();
    // A missing file takes the fatal path, with the file name in the message.
    EXPECT_FATAL(ReadFrontEndConfig("no_such_config.vdx"), "ERROR: Unable to find file - no_such_config.vdx");
    // The failed read has marked the configuration read with an empty record: clear it for the next test.
    ResetFrontEndConfig();
}

// The working directory and KBT are set only around the read; the base directory is reset both
// before and after, because it is read once and kept.
TEST(FrontEndConfig, FoundPathsAreKeptWhole) {
    // The finder's path below a real base directory is longer than a 32-character name field.
    // Run from a folder without a q71data of its own, so the finder takes the base directory's.
    ResetFrontEndConfig();
    std::string file = writeTestFile("feconfig", "paths.vdx", "WINDOWS_DESC windesc.win\nMAINMENU windesc.win\n");
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(testWorkDir("feconfig"));
    setenv("KBT", Q71_BINARY_DIR, 1);
    resetBaseDir();  // the base directory is read once and kept
    ReadFrontEndConfig(file.c_str());
    std::string expected = FindDataFile("windesc.win");
    unsetenv("KBT");
    resetBaseDir();
    std::filesystem::current_path(previous);
    // The expected path is longer than 31 characters, so matching it shows that the fields hold
    // more than a 32-character name.
    EXPECT_GT(expected.size(), 31u);
    EXPECT_EQ(std::string(FrontEndConfig.windowsDesc), expected);
    EXPECT_EQ(std::string(FrontEndConfig.mainMenu), expected);
    ResetFrontEndConfig();
}

}  // namespace
