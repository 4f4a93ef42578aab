// The classic C runtime's rand() sequence.
#include "core/crand.h"

#include <gtest/gtest.h>

TEST(CrtRand, ClassicRuntimeSequenceFromSeedOne) {
    crtSrand(1);
    // The first six outputs after seeding with 1, then a reseed with 1 must restart the sequence
    // at 41.
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724};
    for (int e : expected) EXPECT_EQ(crtRand(), e);
    crtSrand(1);
    EXPECT_EQ(crtRand(), 41);
    crtSrand(0xFFFFFFFFu);
    // An all-ones seed, checked over a thousand outputs, must keep every value within
    // 0..CRT_RAND_MAX.
    for (int i = 0; i < 1000; ++i) {
        const int v = crtRand();
        ASSERT_TRUE(v >= 0 && v <= CRT_RAND_MAX) << v;
    }
    // Leaves the generator seeded with 1 again for whatever runs afterwards.
    crtSrand(1);
}
