// Texture slots: memory by slot range, names and loading from ".tm" files in
// the texture-map directory, reloads after tmdClearLoaded, run-time slots and
// their limits, reused slots, and every fatal text.
#include "render/tmd.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/datapath.h"
#include "render/init3d.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/workdir.h"

namespace {

// Each test gets its own work directory with an "spr" folder, and KBT points at it so texture
// paths resolve there. TextureMapDirectory is set to "\spr\", so a fatal message shows a path such
// as base + "\spr\missing.tm". Runtime slots are released before tmdStart so that one test's
// allocations never reach the next.
class TmdTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = testWorkDir("tmd");
        std::filesystem::create_directories(dir_ / "spr");
        // KBT is changed first and resetBaseDir follows, so the base directory is looked up again
        // from the new value.
        setenv("KBT", dir_.c_str(), 1);
        resetBaseDir();
        std::strcpy(TextureMapDirectory, "\\spr\\");
        tmdReleaseRuntime();
        tmdStart();
    }
    // Unsetting KBT and resetting the base directory keeps later tests from resolving files into
    // this test's work directory.
    void TearDown() override {
        tmdReleaseRuntime();
        unsetenv("KBT");
        resetBaseDir();
    }
    // Writes size bytes, all equal to fill, as spr/<name>.tm in the same "tmd" work directory the
    // fixture points KBT at.
    void writeTexture(const std::string& name, std::size_t size, char fill) {
        writeTestFile("tmd", "spr/" + name + ".tm", std::string(size, fill));
    }
    std::filesystem::path dir_;
};

// The first call only forces a known state of 0; each later call reports the value it replaces.
TEST(TexturePageFlag, SetReturnsThePreviousValue) {
    SetTexturePageDirty(0);
    EXPECT_EQ(SetTexturePageDirty(1), 0);
    EXPECT_EQ(SetTexturePageDirty(1), 1);
    EXPECT_EQ(SetTexturePageDirty(0), 1) << "the upload's clear reports the pending page";
    EXPECT_EQ(SetTexturePageDirty(0), 0);
}

// 0xC000 bytes is the largest file that loads, since 0xC001 is fatal in LimitsAndFatalTexts;
// pixels[0xBFFF] checks the very last byte.
TEST_F(TmdTest, FileSlotsLoadOnFirstFetchAndAgainAfterClearing) {
    writeTexture("brick", 0xC000, 'b');
    tmdNameSlot(3, "brick");
    EXPECT_EQ(tmdSlot(3).capacity, TMD_SLOT_BYTES);
    std::uint8_t* pixels = tmdGetSlot(3);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels[0], 'b');
    EXPECT_EQ(pixels[0xBFFF], 'b');
    EXPECT_EQ(tmdGetCurrent(), 3);
    // Loaded: the file is not read again until the slots are cleared.
    writeTexture("brick", 100, 'c');
    EXPECT_EQ(tmdGetSlot(3)[0], 'b');
    tmdClearLoaded();
    // The reload writes into the same buffer, and the 100-byte 'c' file overwrites only its first
    // bytes.
    EXPECT_EQ(tmdGetSlot(3), pixels);  // the slot keeps its memory
    EXPECT_EQ(pixels[0], 'c');
    // Naming again only clears the loaded flag.
    writeTexture("brick", 100, 'd');
    tmdNameSlot(3, "brick");
    EXPECT_EQ(tmdGetSlot(3), pixels);
    EXPECT_EQ(pixels[0], 'd');
    // An unnamed ordinary slot gives its memory (or none) without the disk.
    tmdNameSlot(4, "");
    EXPECT_NE(tmdGetSlot(4), nullptr);
    // Slot 900 gives null here, while slot 960 is fatal in LimitsAndFatalTexts.
    EXPECT_EQ(tmdGetSlot(900), nullptr);
}

// Slots 200 through 459 are system slots. tmdSystemTextureSize reports a fixed width, height and
// flag for each one, and returns 0 without touching the null outputs for slot 100, which is not a
// system slot.
TEST_F(TmdTest, SystemSlotsAreNamedButNeverLoaded) {
    tmdNameSlot(250, "no such file");
    EXPECT_EQ(tmdGetSlot(250), nullptr);
    EXPECT_STREQ(tmdSlotName(250), "no such file");
    EXPECT_EQ(tmdIsSystemSlot(199), 0);
    EXPECT_EQ(tmdIsSystemSlot(200), 1);
    EXPECT_EQ(tmdIsSystemSlot(459), 1);
    EXPECT_EQ(tmdIsSystemSlot(460), 0);
    struct Case {
        int slot, width, height, flag;
    };
    const Case cases[] = {{200, 64, 64, 1},   {250, 128, 128, 1}, {299, 256, 256, 1}, {300, 512, 512, 1},
                          {319, 128, 32, 1},  {320, 512, 256, 1}, {459, 64, 64, 0}};
    for (const Case& c : cases) {
        int w = 0, h = 0, f = -1;
        ASSERT_EQ(tmdSystemTextureSize(c.slot, &w, &h, &f), 1) << c.slot;
        EXPECT_EQ(w, c.width) << c.slot;
        EXPECT_EQ(h, c.height) << c.slot;
        EXPECT_EQ(f, c.flag) << c.slot;
    }
    EXPECT_EQ(tmdSystemTextureSize(100, nullptr, nullptr, nullptr), 0);
}

TEST_F(TmdTest, RuntimeSlotsInOrderNamedOnesReloadDrawnOnesKeepPixels) {
    writeTexture("sky", 16, 's');
    // Runtime slots are handed out upward from 460. Argument 0 gives an ordinary slot, 1 gives a
    // large one, and a sized request of 1000 bytes takes the next number.
    EXPECT_EQ(tmdAllocSlot(0), 460);
    EXPECT_EQ(tmdSlot(460).capacity, TMD_SLOT_BYTES);
    EXPECT_EQ(tmdAllocSlot(1), 461);
    EXPECT_EQ(tmdSlot(461).capacity, TMD_LARGE_SLOT_BYTES);
    EXPECT_EQ(tmdAllocSlotSized(1000), 462);
    const int named = tmdAllocNamedSlot("sky");
    EXPECT_EQ(named, 463);
    EXPECT_EQ(tmdGetSlot(named)[0], 's');
    std::uint8_t* drawn = tmdGetSlot(460);
    drawn[0] = 77;
    writeTexture("sky", 16, 't');
    tmdClearLoaded();
    EXPECT_EQ(tmdGetSlot(named)[0], 't');
    EXPECT_EQ(tmdGetSlot(460)[0], 77);
    EXPECT_EQ(tmdRuntimeCount(), 4);
    // A new start hands out 460 again; a larger request gets new memory.
    tmdStart();
    EXPECT_EQ(tmdAllocSlot(1), 460);
    EXPECT_EQ(tmdSlot(460).capacity, TMD_LARGE_SLOT_BYTES);
    tmdGetSlot(460)[TMD_LARGE_SLOT_BYTES - 1] = 1;
    // A slot named before the restart is handed out unnamed.
    EXPECT_EQ(tmdAllocSlot(0), 461);
    EXPECT_EQ(tmdAllocSlot(0), 462);
    EXPECT_EQ(tmdAllocSlot(0), 463);
    EXPECT_STREQ(tmdSlotName(463), "");
    tmdReleaseRuntime();
    EXPECT_EQ(tmdRuntimeCount(), 0);
    EXPECT_EQ(tmdSlot(460).pixels, nullptr);
}

TEST_F(TmdTest, LimitsAndFatalTexts) {
    // 498 one-byte slots fill 460 through 957, so the next takes 958 and the one after that is
    // fatal.
    for (int n = 0; n < 498; ++n) tmdAllocSlotSized(1);
    EXPECT_EQ(tmdAllocSlotSized(1), 958);
    EXPECT_FATAL(tmdAllocSlotSized(1), "tmd: out of slots");
    EXPECT_FATAL(tmdNameSlot(460, "x"), "tmd: invalid slot");
    EXPECT_FATAL(tmdNameSlot(-1, "x"), "tmd: invalid slot");
    EXPECT_FATAL(tmdGetSlot(960), "tmd: invalid slot number");
    EXPECT_FATAL(tmdGetSlot(-1), "tmd: invalid slot number");
    // A name of 64 characters is fatal and one of 63 is stored whole.
    EXPECT_FATAL(tmdNameSlot(1, std::string(64, 'n').c_str()),
                 "tmd: name '" + std::string(64, 'n') + "' is too long");
    tmdNameSlot(1, std::string(63, 'n').c_str());
    EXPECT_EQ(std::strlen(tmdSlotName(1)), 63u);
    tmdNameSlot(2, "missing");
    const std::string base = dir_.string();
    EXPECT_FATAL(tmdGetSlot(2), "init3d: couldn't find '" + base + "\\spr\\missing.tm'");
    writeTexture("huge", 0xC001, 'h');
    tmdNameSlot(2, "huge");
    EXPECT_FATAL(tmdGetSlot(2), "tmd: '" + base + "\\spr\\huge.tm' is too big");
}

}  // namespace
