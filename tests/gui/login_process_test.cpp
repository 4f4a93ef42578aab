// The pilot login in the running program: every run starts there. A new
// pilot (an empty roster) types a name and a callsign and confirms; a listed
// pilot confirms with Enter. Each screen is checked against its reference
// picture, and the roster and the pilot's log are read back from the disk.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "gui/pilotlog.h"
#include "tests/support/gamerun.h"
#include "tests/support/golden.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::uint32_t> readPpm(const fs::path& path, int* width, int* height) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maximum = 0;
    *width = *height = 0;
    in >> magic >> *width >> *height >> maximum;
    in.get();
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    if (magic != "P6" || bytes.size() < static_cast<std::size_t>(*width) * *height * 3) return {};
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(*width) * *height);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i * 3])) << 16) |
                    (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i * 3 + 1])) << 8) |
                    static_cast<unsigned char>(bytes[i * 3 + 2]);
    return pixels;
}

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

::testing::AssertionResult dumpMatches(const fs::path& dump, const std::string& reference) {
    int width = 0, height = 0;
    const std::vector<std::uint32_t> pixels = readPpm(dump, &width, &height);
    if (pixels.empty()) return ::testing::AssertionFailure() << "no desktop dump " << dump;
    return matchesGolden(reference, pixels.data(), width, height);
}

}  // namespace

// An empty roster opens in new-pilot mode with the focus on the name box:
// typing goes there; a click on the callsign box and Enter log the pilot in,
// the menu comes, and EXIT ends the run.
TEST(LoginProcess, ANewPilotTypesNameAndCallsignAndLogsIn) {
    const fs::path root = fs::temp_directory_path() / ("q71-login-new-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "cwd");
    std::ofstream(root / "cwd" / "players.lst");
    const fs::path script = root / "script.txt", login = root / "login.ppm", typed = root / "typed.ppm";
    // J, O; then the callsign box (window at (200, 150), box at (20, 116)): A, C, E.
    std::ofstream(script) << "wait 5\ndump " << login.string() << "\nkey 74\nkey 79\npress 300 277\nwait 2\n"
                          << "key 65\nkey 67\nkey 69\nwait 2\ndump " << typed.string()
                          << "\nkey 13\nwait 80\npress 600 400\nwait 200\n";
    setenv("Q71_INPUT", script.c_str(), 1);
    const GameRun run = runGameHeadless(root, Q71_BINARY_DIR);
    unsetenv("Q71_INPUT");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(dumpMatches(login, "tests/gui/golden/login_new.png"));
    EXPECT_TRUE(dumpMatches(typed, "tests/gui/golden/login_new_typed.png"));
    const std::string roster = readText(root / "cwd" / "players.lst");
    const std::string expectedStart = "CURRENT_PLAYER 0\nPLAYER \"jo\" \"ace\" \"";
    EXPECT_EQ(roster.substr(0, expectedStart.size()), expectedStart) << roster;
    EXPECT_NE(roster.find("\\players\\0\\\" 0 0 0 \n"), std::string::npos) << roster;
    ASSERT_TRUE(fs::exists(root / "cwd" / "players" / "0" / "logfile.dat"));
    EXPECT_EQ(fs::file_size(root / "cwd" / "players" / "0" / "logfile.dat"), PILOT_LOG_FILE_BYTES);
    if (!HasFailure()) fs::remove_all(root);
}

// A listed pilot: the screen opens in the pilot-list mode with the pilot's
// callsign filled in; Enter confirms, the log is made in the pilot's folder
// and the roster is written back unchanged.
TEST(LoginProcess, AListedPilotLogsInWithEnter) {
    const fs::path root = fs::temp_directory_path() / ("q71-login-listed-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "cwd");
    writeListedPilot(root / "cwd");
    const std::string before = readText(root / "cwd" / "players.lst");
    const fs::path script = root / "script.txt", login = root / "login.ppm";
    std::ofstream(script) << "wait 5\ndump " << login.string() << "\nkey 13\nwait 20\nclose\nwait 200\n";
    setenv("Q71_INPUT", script.c_str(), 1);
    const GameRun run = runGameHeadless(root, Q71_BINARY_DIR);
    unsetenv("Q71_INPUT");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(dumpMatches(login, "tests/gui/golden/login_listed.png"));
    EXPECT_EQ(readText(root / "cwd" / "players.lst"), before);
    EXPECT_EQ(fs::file_size(root / "cwd" / "players" / "0" / "logfile.dat"), PILOT_LOG_FILE_BYTES);
    if (!HasFailure()) fs::remove_all(root);
}
