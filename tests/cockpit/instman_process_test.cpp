// The game reads the instrumentation as the world loads: q71 runs headless
// with our data tree to its normal end, and stops with the reader's text when
// a "hudtest\q71.ins" in its current directory (searched first) is bad.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/gamerun.h"

namespace fs = std::filesystem;

namespace {

TEST(InstrumentationProcessTest, GameRunsWithOurFileAndStopsOnABadOne) {
    const fs::path root = fs::temp_directory_path() / ("q71-instman-" + std::to_string(getpid()));
    fs::remove_all(root);
    for (const char* dir : {"state", "run", "cwd/hudtest"}) fs::create_directories(root / dir);

    GameRun good = runGameHeadless(root, Q71_BINARY_DIR);
    EXPECT_EQ(good.status, 0) << good.err;

    std::ofstream(root / "cwd" / "hudtest" / "q71.ins") << "BUFFER 4000\nMFD a\nMFD b\n";
    GameRun bad = runGameHeadless(root, Q71_BINARY_DIR);
    EXPECT_EQ(bad.status, 255);
    EXPECT_NE(bad.err.find("InstMan - Nested MFD command at line 3"), std::string::npos) << bad.err;
    fs::remove_all(root);
}

}  // namespace
