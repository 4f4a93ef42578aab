// Runs the built q71 headless with the front end's demonstration stand-in: the
// default mission flies for the frames asked and the program ends cleanly
// (status 0, which under the sanitizers also means no leak at exit).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "tests/support/gamerun.h"

namespace fs = std::filesystem;

namespace {

TEST(GameMainProcessTest, HeadlessDemoFliesAndEndsCleanly) {
    const fs::path root = fs::temp_directory_path() / ("q71-demo-" + std::to_string(getpid()));
    fs::remove_all(root);
    setenv("Q71_DEMO_FRAMES", "60", 1);
    const GameRun run = runGameHeadless(root, Q71_BINARY_DIR);
    unsetenv("Q71_DEMO_FRAMES");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("DEMO: 60 frames flown"), std::string::npos) << run.err;
    fs::remove_all(root);
}

}  // namespace
