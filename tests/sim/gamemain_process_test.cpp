// Runs the built q71 headless with the front end's demonstration stand-in: the
// default mission flies for the frames asked in the 3D view, the view is left
// for the menu at the desktop's own size, and the program ends cleanly
// (status 0, which under the sanitizers also means no leak at exit).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "tests/support/gamerun.h"

namespace fs = std::filesystem;

namespace {

TEST(GameMainProcessTest, HeadlessDemoFliesAndEndsCleanly) {
    const fs::path root = fs::temp_directory_path() / ("q71-demo-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    const fs::path script = root / "script.txt";
    const fs::path dump = root / "after.ppm";
    // The script's waits count the flight's 60 frames too: the dump comes in
    // the menu after them.
    std::ofstream(script) << "key 13\nwait 100\ndump " << dump.string() << "\nclose\n";
    setenv("Q71_DEMO_FRAMES", "60", 1);
    setenv("Q71_INPUT", script.c_str(), 1);
    const GameRun run = runGameHeadless(root, Q71_BINARY_DIR);
    unsetenv("Q71_DEMO_FRAMES");
    unsetenv("Q71_INPUT");
    EXPECT_EQ(run.status, 0) << run.err;
    // The start countdown runs outside the 3D view; the rest of the flight in it.
    unsigned flown = 0, in3D = 0;
    const std::size_t at = run.err.find("DEMO: ");
    ASSERT_NE(at, std::string::npos) << run.err;
    ASSERT_EQ(std::sscanf(run.err.c_str() + at, "DEMO: %u frames flown, %u in the 3D view", &flown, &in3D), 2)
        << run.err;
    EXPECT_EQ(flown, 60u);
    EXPECT_GT(in3D, 0u);
    EXPECT_LE(in3D, flown);
    // Back in the menu the desktop has its own size again.
    std::ifstream picture(dump, std::ios::binary);
    std::string magic;
    int width = 0, height = 0;
    picture >> magic >> width >> height;
    EXPECT_EQ(magic, "P6");
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    fs::remove_all(root);
}

}  // namespace
