// Runs the built q71 headless: it loads borders.txt and the red1000 world at
// the front end's start and ends with 0; a corrupt world file stops it with
// the reader's message and status 255, unless "dont_load_world" leaves the
// world to the flights.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "tests/support/gamerun.h"

namespace fs = std::filesystem;

namespace {

TEST(WorldProcessTest, TheGameLoadsItsWorldAndStopsOnACorruptOne) {
    const fs::path root = fs::temp_directory_path() / ("q71-world-" + std::to_string(getpid()));
    fs::remove_all(root);
    const GameRun good = runGameHeadless(root / "good", Q71_BINARY_DIR);
    EXPECT_EQ(good.status, 0) << good.err;

    // A base directory like the build folder whose red1000.env has a bad magic.
    const fs::path built = Q71_BINARY_DIR, base = root / "base";
    fs::create_directories(base / "lev");
    for (const fs::directory_entry& entry : fs::directory_iterator(built))
        if (entry.path().filename() != "lev") fs::create_symlink(entry.path(), base / entry.path().filename());
    // Everything of "lev" but the world file itself: the grid, the tile list,
    // the collision data and the level colour files.
    for (const fs::directory_entry& entry : fs::directory_iterator(built / "lev"))
        if (entry.path().filename() != "red1000.env") fs::copy_file(entry.path(), base / "lev" / entry.path().filename());
    std::ofstream(base / "lev" / "red1000.env", std::ios::binary) << "ENV9" << std::string(16, '\0');
    const GameRun bad = runGameHeadless(root / "bad", base);
    EXPECT_EQ(bad.status, 255) << bad.err;
    EXPECT_NE(bad.err.find("lev\\red1000.env is not a valid world file"), std::string::npos) << bad.err;
    // Without preloading the front end's build does not read the world at all.
    const GameRun unread = runGameHeadless(root / "unread", base, {"dont_load_world"});
    EXPECT_EQ(unread.status, 0) << unread.err;
    fs::remove_all(root);
}

}  // namespace
