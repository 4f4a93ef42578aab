#include <gtest/gtest.h>

#include "tests/support/fatal_throw.h"

namespace {
std::string ranOrder;
void exitA() { ranOrder += 'A'; }
}  // namespace

TEST(ExitFunctions, Placeholder) {
    int before = ExitFunctionCount();
    ASSERT_EQ(AddExitFunction(exitA), 0);
    EXPECT_EQ(ExitFunctionCount(), before + 1);
}
