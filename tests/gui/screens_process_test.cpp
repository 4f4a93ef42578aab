// The menu's screens in the running program, headless, driven by an input
// script: a listed pilot logs in with Enter; OPTIONS opens the options, a
// press on the music bar's track lowers the music and Confirm writes
// "GAME.CFG" and brings the menu back; CREDITS shows the credits over the
// whole screen and their Confirm brings the menu back as it was; EXIT ends
// the run with status 0.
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

namespace fs = std::filesystem;

namespace {

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The desktop dump's pixels (3 bytes each), empty when it is not an 800 x 600 P6.
std::string readPpmPixels(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    in >> magic >> width >> height >> maximum;
    in.get();
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    if (magic != "P6" || width != 800 || height != 600 || bytes.size() != 800u * 600u * 3u) return {};
    return bytes;
}

int differingPixels(const std::string& a, const std::string& b) {
    int count = 0;
    for (std::size_t i = 0; i + 2 < a.size() && i + 2 < b.size(); i += 3)
        if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ++count;
    return count;
}

// The number after "MUSIC=<on>," in the text; -1 when there is none.
int musicVolume(const std::string& cfg) {
    const std::size_t at = cfg.find("MUSIC=");
    if (at == std::string::npos) return -1;
    const std::size_t comma = cfg.find(',', at);
    if (comma == std::string::npos) return -1;
    return std::atoi(cfg.c_str() + comma + 1);
}

TEST(ScreensProcess, OptionsThenCreditsThenExit) {
    const fs::path root = fs::temp_directory_path() / ("q71-screens-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "cwd");
    writeListedPilot(root / "cwd");
    const fs::path script = root / "script.txt", menu = root / "menu.ppm", credits = root / "credits.ppm",
                   back = root / "back.ppm";
    // Menu items: OPTIONS at y 356, EXIT 392, CREDITS 464 (x 540-760). The
    // options window stands at (0, 24): its music bar at (18, 220), 220 wide,
    // its Confirm at (590, 540). The credits window stands at (0, 24), its
    // Confirm at (352, 508).
    std::ofstream(script) << "key 13\nmove 100 300\nwait 80\ndump " << menu.string() << "\n"
                          << "press 600 370\nwait 10\n"
                          << "press 60 252\nwait 5\n"
                          << "press 638 576\nwait 10\nmove 100 300\nwait 80\n"
                          << "press 600 480\nwait 20\nmove 100 300\nwait 5\ndump " << credits.string() << "\n"
                          << "press 400 544\nwait 10\nmove 100 300\nwait 80\ndump " << back.string() << "\n"
                          << "press 600 400\nwait 200\n";
    setenv("Q71_INPUT", script.c_str(), 1);
    const GameRun run = runGameHeadless(root, Q71_BINARY_DIR);
    unsetenv("Q71_INPUT");
    EXPECT_EQ(run.status, 0) << run.err;
    // The options: confirmed with the music lowered by a page.
    const std::string cfg = readText(root / "cwd" / "GAME.CFG");
    ASSERT_FALSE(cfg.empty()) << "Confirm wrote no GAME.CFG";
    const int music = musicVolume(cfg);
    EXPECT_GE(music, 0) << cfg;
    EXPECT_LT(music, 127) << "the press on the music bar changed nothing\n" << cfg;
    EXPECT_EQ(fs::file_size(root / "cwd" / "players" / "0" / "logfile.dat"), PILOT_LOG_FILE_BYTES);
    // The credits covered the menu; their Confirm brought it back unchanged.
    const std::string menuPixels = readPpmPixels(menu), creditsPixels = readPpmPixels(credits),
                      backPixels = readPpmPixels(back);
    ASSERT_FALSE(menuPixels.empty()) << "no dump of the menu";
    ASSERT_FALSE(creditsPixels.empty()) << "no dump of the credits";
    ASSERT_FALSE(backPixels.empty()) << "no dump after the credits";
    EXPECT_GT(differingPixels(menuPixels, creditsPixels), 200000) << "the credits did not cover the menu";
    EXPECT_EQ(differingPixels(menuPixels, backPixels), 0) << "the menu after the credits";
    if (!HasFailure()) fs::remove_all(root);
}

}  // namespace


namespace {

// The lines of a text file that are neither blank nor comments.
std::vector<std::string> dataLines(const fs::path& path) {
    std::vector<std::string> lines;
    std::istringstream text(readText(path));
    for (std::string line; std::getline(text, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';') continue;
        lines.push_back(line);
    }
    return lines;
}

// Custom combat: the weapons button opens the package screen for the Q-71
// entry, a click chooses the type's first package, a pylon button of the
// weapons window beside it adds a JDAM on station 12 (the chosen package
// copied into the first row with it), Confirm goes back and Fly flies the
// fight: the written "custom.mdl" carries that package's stores and the
// JDAM. The package screen leaves the desktop at 800 x 600.
TEST(ScreensProcess, ACustomFlightFliesThePackageChosen) {
    const fs::path root = fs::temp_directory_path() / ("q71-package-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "cwd");
    writeListedPilot(root / "cwd");
    // The type's first package and its stores, from the built data tree.
    const fs::path weapons = fs::path(Q71_BINARY_DIR) / "cfg" / "weapons";
    const std::vector<std::string> index = dataLines(weapons / "Q71.pak");
    ASSERT_FALSE(index.empty());
    std::istringstream first(index[0]);
    std::string kind, file;
    first >> kind >> file;
    std::vector<std::string> stores;
    for (const std::string& line : dataLines(weapons / file)) {
        std::istringstream words(line);
        std::string pylon, station, name;
        words >> pylon >> station >> name;
        if (name != "NO_WEAPON" && name != "DURANDAL") stores.push_back("PYLON " + station + " " + name + " ");
    }
    ASSERT_FALSE(stores.empty()) << file << " loads nothing";
    for (const std::string& store : stores) ASSERT_EQ(store.rfind("PYLON 12 ", 0), std::string::npos) << file;
    stores.push_back("PYLON 12 JDAM ");

    const fs::path script = root / "script.txt", package = root / "package.ppm";
    // CUSTOM at (540, 500) of the menu; the weapons button of the custom
    // window (at (0, 24)) at (356, 236); the package list at (8, 32) of the
    // package window (at (0, 24)), its second row at y 43; the JDAM button of
    // station 12 at (478, 447) of the weapons window (at (264, 24)), 20 x 15;
    // Confirm at (160, 542) of the package window; Fly at (694, 540).
    std::ofstream(script) << "key 13\nmove 100 300\nwait 80\npress 600 515\nwait 10\n"
                          << "press 395 272\nwait 10\npress 100 99\nwait 5\npress 752 478\nwait 5\n"
                          << "dump " << package.string() << "\n"
                          << "press 208 578\nwait 10\npress 742 576\nwait 100\nclose\nwait 200\n";
    setenv("Q71_INPUT", script.c_str(), 1);
    const GameRun run = runGameHeadless(root, Q71_BINARY_DIR);
    unsetenv("Q71_INPUT");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(readPpmPixels(package).empty()) << "the package screen's dump is not 800 x 600";
    const std::string mdl = readText(root / "cwd" / "custom.mdl");
    ASSERT_FALSE(mdl.empty()) << "no custom.mdl written\n" << run.err;
    EXPECT_NE(mdl.find("WEAPONS CUSTOM"), std::string::npos) << mdl;
    for (const std::string& store : stores) EXPECT_NE(mdl.find(store), std::string::npos) << store << "\n" << mdl;
    if (!HasFailure()) fs::remove_all(root);
}

}  // namespace
