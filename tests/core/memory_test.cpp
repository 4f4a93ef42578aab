/*
 * Tests the memory routines: fatal messages when the heap hook has nothing left, the permanent
 * allocation chain, the handle-based block store, the range of 64 KB-aligned blocks, and the sine
 * tables. ExhaustedHeapScope swaps the MemoryHeapAlloc hook for one that always returns nullptr
 * and restores it when the scope ends, so allocation failures are tested without using up real
 * memory. The handle store reads the globals EmmMaxHandles and EmmMemoryBlock at emmInit; EmmTest
 * saves them, then after each test releases the store and restores them. VirtualBlockTest releases
 * the block range after each test, since a second vaSetup is fatal.
 */
#include "core/memory.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/fatal_throw.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// Defined only under AddressSanitizer, so the check that freed blocks are poisoned runs only
// there.
#define Q71_HAVE_ASAN 1
#endif

namespace {

// Returns nullptr for every size, like a heap with nothing left.
void* exhaustedHeap(std::size_t) { return nullptr; }

// Stands for a heap with nothing left for the life of the object.
class ExhaustedHeapScope {
public:
    // Keeping the previous hook and restoring it in the destructor confines the swap to the scope,
    // also when the scope is left by an exception.
    ExhaustedHeapScope() : previous_(MemoryHeapAlloc) { MemoryHeapAlloc = exhaustedHeap; }
    ~ExhaustedHeapScope() { MemoryHeapAlloc = previous_; }

private:
    HeapAllocFn previous_;
};

bool isAligned(const void* address, std::uintptr_t alignment) {
    return reinterpret_cast<std::uintptr_t>(address) % alignment == 0;
}

bool allBytesAre(const void* block, std::size_t bytes, std::uint8_t value) {
    const auto* p = static_cast<const std::uint8_t*>(block);
    for (std::size_t i = 0; i < bytes; ++i)
        if (p[i] != value) return false;
    return true;
}

// Each test gets a handle store with the settings it asks for and gives it back.
class EmmTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedMax_ = EmmMaxHandles;
        savedBlock_ = EmmMemoryBlock;
    }
    void TearDown() override {
        // The store is released first, so the next test's emmInit starts from nothing.
        emmRelease();
        EmmMaxHandles = savedMax_;
        EmmMemoryBlock = savedBlock_;
    }
    // The setting must be in place before emmInit, which reads it.
    void start(int maxHandles) {
        EmmMaxHandles = maxHandles;
        emmInit();
    }

private:
    int savedMax_ = 0;
    long savedBlock_ = 0;
};

class VirtualBlockTest : public ::testing::Test {
protected:
    void TearDown() override { vaRelease(); }
    static constexpr std::size_t K = VIRTUAL_BLOCK_BYTES;
};

}  // namespace

// ---- fatal messages --------------------------------------------------------------

TEST(MemoryFatal, EveryAllocatorStopsWithItsOwnMessageWhenTheHeapIsExhausted) {
    // AllocMem and StrDupMem report the system's no-space text; the other routines name the
    // failing call and, for alloc and alloctemp, the size.
    const std::string diskFull = std::strerror(ENOSPC);
    const std::string longText(200, 'x');
    struct Case {
        const char* what;
        std::function<void()> call;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"AllocMem", [] { AllocMem(16); }, diskFull},
        {"StrDupMem", [] { StrDupMem("abc"); }, diskFull},
        {"alloc", [] { alloc(100); }, "alloc: 100 failed"},
        {"alloctemp", [] { alloctemp(4096); }, "alloctemp: 4096 failed"},
        {"cgMalloc without a message", [] { cgMalloc(64); }, "cg malloc failed"},
        {"cgMalloc with a message", [] { cgMalloc(64, "unable to alloc gadget list [%d]", 7); },
         "unable to alloc gadget list [7]"},
        {"cgMalloc with a long message", [&] { cgMalloc(64, "%s", longText.c_str()); }, longText.substr(0, 127)},
        {"cgStrDup", [] { cgStrDup("abc"); }, "cg strdup failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh scope per case puts the real hook back before the next case and before gtest
        // reports anything.
        ExhaustedHeapScope exhausted;
        EXPECT_FATAL(c.call(), c.message);
    }
}

TEST(MemoryFatal, AllocationsThatSucceedAreUsableAndZeroedWhereTheyPromiseIt) {
    char* copy = StrDupMem("Vardex");
    EXPECT_STREQ(copy, "Vardex");
    FreeMem(copy);
    char* cgCopy = cgStrDup("callsign");
    EXPECT_STREQ(cgCopy, "callsign");
    cgFree(cgCopy);

    // cgMalloc's block is zero-filled; its message is used only when allocation fails.
    auto* block = static_cast<std::uint8_t*>(cgMalloc(300, "never shown"));
    EXPECT_TRUE(allBytesAre(block, 300, 0));
    cgFree(block);

    // A zero-byte request still returns a block, never nullptr.
    void* empty = AllocMem(0);
    EXPECT_NE(empty, nullptr);
    FreeMem(empty);
    void* temp = alloctemp(0);
    EXPECT_NE(temp, nullptr);
    freetemp(temp);
}

// ---- permanent chain --------------------------------------------------------------

TEST(PermanentBlocks, AreAlignedKeepTheirBytesAndAreFreedTogether) {
    allocInit();
    const std::size_t sizes[] = {1, 7, 16, 100, 4096, 33};
    std::vector<std::uint8_t*> blocks;
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
        auto* block = static_cast<std::uint8_t*>(alloc(sizes[i]));
        ASSERT_NE(block, nullptr);
        // Each block meets max_align_t alignment whatever its size, even 1 or 7 bytes.
        EXPECT_TRUE(isAligned(block, alignof(std::max_align_t)));
        // The fill byte 0xA0 + i differs per block, so blocks overlapping each other would show up
        // in the next check.
        std::memset(block, static_cast<int>(0xA0 + i), sizes[i]);
        blocks.push_back(block);
    }
    // Filling every block must not have disturbed its neighbours or the chain.
    for (std::size_t i = 0; i < blocks.size(); ++i)
        EXPECT_TRUE(allBytesAre(blocks[i], sizes[i], static_cast<std::uint8_t>(0xA0 + i))) << "block " << i;

    allocFreeAll();
#ifdef Q71_HAVE_ASAN
    for (std::uint8_t* block : blocks) EXPECT_TRUE(__asan_address_is_poisoned(block)) << "block not freed";
#endif
    allocFreeAll();  // an empty chain stays empty

    // allocInit empties the chain again and registers its exit function only once.
    alloc(8);
    // A second allocInit, after the chain holds a block, must not register another exit function,
    // so the count stays the same.
    int exitFunctions = ExitFunctionCount();
    allocInit();
    EXPECT_EQ(ExitFunctionCount(), exitFunctions);
}

// ---- relocatable blocks -------------------------------------------------------------

TEST_F(EmmTest, HandlesRunFromOneAndTheLastFreeHandleIsReused) {
    start(3);
    // Handles are given out from 1 up to EmmMaxHandles; with 3, the fourth request is fatal.
    EXPECT_EQ(emmAlloc(10), 1);
    EXPECT_EQ(emmAlloc(10), 2);
    EXPECT_EQ(emmAlloc(10), 3);
    EXPECT_FATAL(emmAlloc(10), "emm: out of emm handles");

    emmFree(2);
    EXPECT_EQ(emmGetAdr(2), nullptr);  // a freed handle reads as empty, without an error
    EXPECT_EQ(emmAlloc(10), 2);
    emmFree(1);
    EXPECT_EQ(emmAlloc(10), 1);  // the scan goes down to the lowest free entry
    EXPECT_FATAL(emmAlloc(10), "emm: out of emm handles");
}

TEST_F(EmmTest, BlocksAreZeroFilledAndHoldFullAddresses) {
    start(100);
    EmmHandle first = emmAlloc(256);
    auto* bytes = static_cast<std::uint8_t*>(emmGetAdr(first));
    ASSERT_NE(bytes, nullptr);
    EXPECT_TRUE(allBytesAre(bytes, 256, 0));
    // Filling and freeing this block makes the following allocations show they come zero-filled
    // even if they get this memory back.
    std::memset(bytes, 0x5A, 256);
    emmFree(first);

    // Many live blocks: each address must come back whole and stay where it was.
    std::vector<EmmHandle> handles;
    std::vector<void*> addresses;
    for (int i = 0; i < 50; ++i) {
        handles.push_back(emmAlloc(256));
        addresses.push_back(emmGetAdr(handles.back()));
        EXPECT_TRUE(allBytesAre(addresses.back(), 256, 0)) << "block " << i;
        std::memset(addresses.back(), i, 256);
    }
    for (int i = 0; i < 50; ++i) {
        // Each handle still gives the same address after the later allocations, and its bytes are
        // intact.
        EXPECT_EQ(emmGetAdr(handles[i]), addresses[i]);
        EXPECT_TRUE(allBytesAre(addresses[i], 256, static_cast<std::uint8_t>(i))) << "block " << i;
    }
}

TEST_F(EmmTest, BadHandlesAreFatal) {
    start(32000);
    emmAlloc(4);  // handle 1; the next is 2
    // A bad handle is printed in uppercase hex followed by a space: 0x1A gives "1A " and 0xFFFF
    // gives "FFFF ".
    EXPECT_FATAL(emmGetAdr(0), "emm: bad getadr (0) ");
    EXPECT_FATAL(emmGetAdr(0x1A), "emm: bad getadr (1A) ");
    EXPECT_FATAL(emmFree(0), "emm: bad free (0) ");
    EXPECT_FATAL(emmFree(2), "emm: bad free (2) ");  // not given out yet
    EXPECT_FATAL(emmFree(0xFFFF), "emm: bad free (FFFF) ");
    emmFree(1);
    // A handle already freed is bad for a second free.
    EXPECT_FATAL(emmFree(1), "emm: bad free (1) ");  // freed twice
}

TEST_F(EmmTest, FreeAllStartsOverAndLeavesNoStaleEntry) {
    start(3);
    for (int i = 0; i < 3; ++i) emmAlloc(32);
    emmFreeAll();
    // After emmFreeAll no handle is live, so 2 is bad again and numbering restarts at 1.
    EXPECT_FATAL(emmGetAdr(2), "emm: bad getadr (2) ");
    EXPECT_EQ(emmAlloc(32), 1);
    EXPECT_EQ(emmAlloc(32), 2);
    // The next handle is now the maximum again; its entry must not still point
    // at the block that the first round gave handle 3.
    EXPECT_EQ(emmGetAdr(3), nullptr);
    emmFreeAll();  // would free handle 3's old block a second time
    EXPECT_EQ(emmAlloc(32), 1);
}

TEST_F(EmmTest, SettingsAndExhaustionAreChecked) {
    EmmMaxHandles = 32701;
    // Values above 32700 and negative values get the same message. 32700 itself passes, since the
    // next case fails only on the memory block.
    EXPECT_FATAL(emmInit(), "emm: maxhandles is too big for signed short");
    EmmMaxHandles = -1;
    EXPECT_FATAL(emmInit(), "emm: maxhandles is too big for signed short");
    EmmMaxHandles = 32700;
    EmmMemoryBlock = 0;
    // A zero MEMORYBLOCK is rejected; the line below sets a value emmInit then accepts.
    EXPECT_FATAL(emmInit(), "emm: invalid MEMORYBLOCK");
    EmmMemoryBlock = 20480000;

    EmmMaxHandles = 3;
    {
        ExhaustedHeapScope exhausted;
        // The byte count needed for 3 handles depends on the pointer size, so the expected text is
        // built from sizeof(void*).
        std::string expected =
            "emm: not enough memory, " + std::to_string(4 * sizeof(void*) + 0x14000) + " bytes needed";
        EXPECT_FATAL(emmInit(), expected);
    }
    emmInit();
    {
        ExhaustedHeapScope exhausted;
        // emmAlloc's out-of-memory message differs from emmInit's.
        EXPECT_FATAL(emmAlloc(8), "Q71 ZOZO has run out of memory, please free some disk space & try again");
    }
    EXPECT_EQ(emmAlloc(8), 1);  // the failed call gave no handle away
}

TEST_F(EmmTest, StoreWithoutHandlesRefusesEveryHandle) {
    start(0);
    // With zero handles every request fails, and not even handle 1 can be read.
    EXPECT_FATAL(emmAlloc(8), "emm: out of emm handles");
    EXPECT_FATAL(emmGetAdr(1), "emm: bad getadr (1) ");
}

// ---- 64 KB-aligned virtual blocks ---------------------------------------------------------

TEST_F(VirtualBlockTest, RunsAreWholeAlignedBlocksTakenInOrder) {
    // Four blocks of K bytes; the test's own comment gives K as 65,536, since 65,537 bytes take
    // two blocks.
    vaSetup(4);
    auto* a = static_cast<std::uint8_t*>(valloc64kaligned(1));
    auto* b = static_cast<std::uint8_t*>(valloc64kaligned(K + 1));
    // a takes block 0, b blocks 1-2 and c block 3, which fills the range.
    auto* c = static_cast<std::uint8_t*>(valloc64kaligned(K));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(isAligned(a, K));
    EXPECT_EQ(b, a + K);      // 1 byte took one block
    EXPECT_EQ(c, a + 3 * K);  // 65537 bytes took two
    EXPECT_EQ(valloc64kaligned(1), nullptr);

    // Every committed byte is usable and starts as zero.
    EXPECT_TRUE(allBytesAre(b, 2 * K, 0));
    std::memset(b, 0x77, 2 * K);
    vfree64kaligned(b);
    auto* again = static_cast<std::uint8_t*>(valloc64kaligned(2 * K));
    // The freed run is handed out again and reads as zeros after having held 0x77, so a run taken
    // again never shows its old bytes.
    EXPECT_EQ(again, b);
    EXPECT_TRUE(allBytesAre(again, 2 * K, 0));

    EXPECT_EQ(valloc64kaligned(1), nullptr);
    vfree64kaligned(a);
    EXPECT_EQ(valloc64kaligned(5 * K), nullptr);  // more than the range holds
    // A zero-byte request still takes a whole block, here the freed block 0.
    EXPECT_EQ(valloc64kaligned(0), a);            // an empty request still owns a block
}

TEST_F(VirtualBlockTest, ARunNeverWrapsFromTheLastBlockToTheFirst) {
    vaSetup(4);
    void* blocks[4];
    for (void*& block : blocks) block = valloc64kaligned(K);
    vfree64kaligned(blocks[3]);  // the search starts here now
    vfree64kaligned(blocks[0]);
    EXPECT_EQ(valloc64kaligned(2 * K), nullptr);  // blocks 3 and 0 are free but not one run
    // Single blocks are then taken from the search position: block 3 first, then block 0.
    EXPECT_EQ(valloc64kaligned(K), blocks[3]);
    EXPECT_EQ(valloc64kaligned(K), blocks[0]);
}

TEST_F(VirtualBlockTest, FreeingAnythingButTheStartOfARunIsFatal) {
    // Allocating before vaSetup is fatal, and so is a second vaSetup.
    EXPECT_FATAL(valloc64kaligned(1), "valloc64kaligned() - called before vaSetup()");
    vaSetup(4);
    EXPECT_FATAL(vaSetup(4), "valloc: can't be setup twice");
    // The run occupies blocks 0 and 1 of the fresh range, so run + 4K lies just past the last
    // block.
    auto* run = static_cast<std::uint8_t*>(valloc64kaligned(2 * K));
    std::uint8_t outside = 0;
    const struct {
        const char* what;
        void* address;
        const char* message;
    } cases[] = {
        {"4 bytes into a block", run + 4, "vfree64kaligned() - invalid address"},
        {"outside the range", &outside, "vfree64kaligned() - invalid address"},
        {"past the last block", run + 4 * K, "vfree64kaligned() - invalid address"},
        {"null", nullptr, "vfree64kaligned() - invalid address"},
        {"second block of a run", run + K, "vfree64kaligned() - attempted to free an unused block"},
        {"a free block", run + 2 * K, "vfree64kaligned() - attempted to free an unused block"},
    };
    // Addresses that aren't the start of a block in the range give "invalid address". Block starts
    // that don't begin a live run give "unused block".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FATAL(vfree64kaligned(c.address), c.message);
    }
    vfree64kaligned(run);
    // Freeing the same run twice gets the unused-block message.
    EXPECT_FATAL(vfree64kaligned(run), "vfree64kaligned() - attempted to free an unused block");
}

TEST_F(VirtualBlockTest, SetupFailsWhenTheRecordsCannotBeAllocated) {
    ExhaustedHeapScope exhausted;
    // vaSetup allocates its per-block records through the heap hook, so an exhausted heap is
    // fatal.
    EXPECT_FATAL(vaSetup(4), "vaSetup() - unable to allocate vablks array");
}

TEST_F(VirtualBlockTest, EmptyRangeGivesNothing) {
    // A zero-block range gives nullptr even for one byte.
    vaSetup(0);
    EXPECT_EQ(valloc64kaligned(1), nullptr);
}

using VirtualBlockDeathTest = VirtualBlockTest;

TEST_F(VirtualBlockDeathTest, AFreedRunCannotBeTouched) {
    // The threadsafe style re-runs the test binary for the death check instead of forking the
    // current process state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    vaSetup(2);
    // volatile keeps the compiler from dropping the writes, including the one inside EXPECT_DEATH.
    auto* run = static_cast<volatile std::uint8_t*>(valloc64kaligned(K));
    run[100] = 1;
    vfree64kaligned(const_cast<std::uint8_t*>(run));
    // Writing into a freed run must end the process; the empty pattern accepts any message.
    EXPECT_DEATH(run[100] = 2, "");
}

// ---- sine tables -----------------------------------------------------------------------------

TEST(SineTables, HoldTruncatedSinesOverATurnAndAQuarter) {
    // Index 2048 is a quarter turn and 8192 a full turn. value32 is the sine times 16777215 and
    // value16 the sine times 32767, cut toward zero: index 1 gives 16777215 × sin(2π/8192) ≈
    // 12867.9, stored as 12867.
    BuildSineTables();
    const struct {
        int index;
        std::int32_t value32;
        std::int16_t value16;
    } cases[] = {
        {0, 0, 0},
        {1, 12867, 25},
        {1024, 11863282, 23169},
        {2048, 16777215, 32767},
        {4096, 0, 0},
        {5120, -11863282, -23169},  // truncated toward zero, not down
        {6144, -16777215, -32767},
        {8192, 0, 0},
        {10239, 16777210, 32766},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SineTable32[c.index], c.value32) << "index " << c.index;
        EXPECT_EQ(SineTable16[c.index], c.value16) << "index " << c.index;
    }
    // The cosine of index i is entry i + 2048.
    EXPECT_EQ(SineTable16[0 + 2048], 32767);
    // The tables run to index 10239 = 8191 + 2048, so the cosine of every index in one turn stays
    // inside them.
    EXPECT_EQ(SineTable16[8191 + 2048], SineTable16[2047]);
}
