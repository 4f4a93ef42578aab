// The sanitizer build stops at the first finding: an undefined operation ends
// its test as a failure instead of printing a line and passing.
#include <gtest/gtest.h>

#if defined(Q71_SANITIZED)
namespace {

int shiftedLeft(int bits) { return 1 << bits; }

TEST(SanitizerBuild, UndefinedBehaviourEndsTheProgram) {
    volatile int bits = 40;  // not known when compiling: the shift is checked when it runs
    EXPECT_DEATH(shiftedLeft(bits), "shift exponent 40");
}

}  // namespace
#endif
