/*
 * Checks the virtual-memory calls end to end: reserved ranges are page-aligned, committed pages
 * read as zero, a decommit followed by a recommit clears old contents, a zero-size reservation
 * gives null, and writing to a reserved but uncommitted page kills the process.
 */
#include "platform/vmem.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr std::size_t RANGE = 16 * 4096;

// Reads through a volatile pointer so that each byte is really loaded from the pages under test.
bool allZero(const volatile std::uint8_t* p, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i)
        if (p[i] != 0) return false;
    return true;
}

}  // namespace

TEST(VirtualMemory, CommittedPagesReadZeroAgainAfterADecommit) {
    // A page size that is a power of two has no bits in common with itself minus one.
    ASSERT_EQ(plat::pageSize() & (plat::pageSize() - 1), 0u);
    auto* base = static_cast<volatile std::uint8_t*>(plat::reserveAddressSpace(RANGE));
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(base) % plat::pageSize(), 0u);

    auto* pages = const_cast<std::uint8_t*>(base) + 4 * plat::pageSize();
    const std::size_t bytes = 2 * plat::pageSize();
    ASSERT_TRUE(plat::commitPages(pages, bytes));
    EXPECT_TRUE(allZero(pages, bytes));
    // Fills with a nonzero byte so that a later all-zero read proves the recommit cleared the
    // pages.
    for (std::size_t i = 0; i < bytes; ++i) pages[i] = 0xC3;

    ASSERT_TRUE(plat::decommitPages(pages, bytes));
    ASSERT_TRUE(plat::commitPages(pages, bytes));
    EXPECT_TRUE(allZero(pages, bytes)) << "old contents survived the decommit";
    plat::releaseAddressSpace(const_cast<std::uint8_t*>(base), RANGE);

    EXPECT_EQ(plat::reserveAddressSpace(0), nullptr);
}

TEST(VirtualMemoryDeathTest, ReservedButUncommittedPagesFault) {
    // The threadsafe style re-runs the test binary for each death check.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto* base = static_cast<volatile std::uint8_t*>(plat::reserveAddressSpace(RANGE));
    ASSERT_NE(base, nullptr);
    EXPECT_DEATH(base[10] = 1, "");
    auto* pages = const_cast<std::uint8_t*>(base);
    ASSERT_TRUE(plat::commitPages(pages, plat::pageSize()));
    base[10] = 1;
    ASSERT_TRUE(plat::decommitPages(pages, plat::pageSize()));
    EXPECT_DEATH(base[10] = 2, "");
    plat::releaseAddressSpace(pages, RANGE);
}
