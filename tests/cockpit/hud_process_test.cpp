// The game compiles our HUD script as the world loads; a "hudtest\q71hud.hud"
// in its current directory (searched first) with an error stops start-up
// with the compiler's message and line.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/gamerun.h"

namespace fs = std::filesystem;

namespace {

TEST(HudProcessTest, ABadScriptStopsStartUpWithItsLine) {
    const fs::path root = fs::temp_directory_path() / ("q71-hud-" + std::to_string(getpid()));
    fs::remove_all(root);
    for (const char* dir : {"state", "run", "cwd/hudtest"}) fs::create_directories(root / dir);
    std::ofstream(root / "cwd" / "hudtest" / "q71hud.hud") << "BUFFER 200\nHUD\nMETER AT 1 2\nEND\n";
    GameRun bad = runGameHeadless(root, Q71_BINARY_DIR);
    EXPECT_EQ(bad.status, 255);
    EXPECT_NE(bad.err.find("No variable specified for METER command at line 3"), std::string::npos) << bad.err;
    fs::remove_all(root);
}

}  // namespace
