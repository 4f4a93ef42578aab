// The whole program headless, driven by an input script: after the slide-in
// the main menu on the desktop equals a picture composed here by ImageMagick
// from our generated pictures at the menu file's positions; a hover lights
// its glow; EXIT ends the program with status 0.
//
// Tolerance 0: our palettes are multiples of 4, so keeping 6 bits a gun loses
// nothing, and the desktop copies the region's pixels unscaled.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/support/gamerun.h"

namespace fs = std::filesystem;

namespace {

std::vector<unsigned char> readPpm(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    in >> magic >> width >> height >> maximum;
    in.get();
    if (magic != "P6" || width != 800 || height != 600 || maximum != 255) return {};
    std::vector<unsigned char> pixels(800 * 600 * 3);
    in.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
    return in ? pixels : std::vector<unsigned char>{};
}

int differingPixels(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    int count = 0;
    for (std::size_t i = 0; i + 2 < a.size() && i + 2 < b.size(); i += 3)
        if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ++count;
    return count;
}

TEST(MenuProcess, MenuMatchesItsPicturesHoverGlowsAndExitEndsCleanly) {
    const fs::path root = fs::temp_directory_path() / ("q71-menu-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    const fs::path pictures = fs::path(Q71_BINARY_DIR) / "iff" / "256";
    // The items are 220x36 faces stacked 36 apart from y 140 at x 540; the bar at y 560.
    std::string command = "convert " + (pictures / "menubg.pcx").string();
    for (int i = 0; i < 11; ++i)
        command += " \\( " + (pictures / "menuitems.pcx").string() + " -crop 220x36+0+" + std::to_string(i * 36) +
                   " +repage \\) -geometry +540+" + std::to_string(140 + i * 36) + " -composite";
    command += " " + (pictures / "menubar.pcx").string() + " -geometry +0+560 -composite";
    const fs::path reference = root / "reference.ppm";
    const fs::path litReference = root / "lit.ppm";
    ASSERT_EQ(std::system((command + " -depth 8 " + reference.string()).c_str()), 0) << command;
    // Lit: the Options face (area 6, y 356) under its glow.
    ASSERT_EQ(std::system(("convert " + reference.string() + " " + (pictures / "glow_options.pcx").string() +
                           " -geometry +540+356 -composite -depth 8 " + litReference.string())
                              .c_str()),
              0);

    const fs::path script = root / "script.txt";
    std::ofstream(script) << "move 100 300\nwait 80\ndump " << (root / "menu.ppm").string()
                          << "\nmove 600 370\nwait 10\ndump " << (root / "hover.ppm").string()
                          << "\npress 600 400\nwait 200\n";
    setenv("Q71_INPUT", script.c_str(), 1);
    const GameRun run = runGameHeadless(root / "run", Q71_BINARY_DIR);
    unsetenv("Q71_INPUT");
    EXPECT_EQ(run.status, 0) << run.err;

    const std::vector<unsigned char> expected = readPpm(reference), menu = readPpm(root / "menu.ppm");
    ASSERT_FALSE(expected.empty());
    ASSERT_FALSE(menu.empty()) << "no desktop dump";
    EXPECT_EQ(differingPixels(menu, expected), 0);
    const std::vector<unsigned char> lit = readPpm(litReference), hover = readPpm(root / "hover.ppm");
    ASSERT_FALSE(hover.empty());
    EXPECT_EQ(differingPixels(hover, lit), 0);
    EXPECT_GT(differingPixels(hover, expected), 0) << "the glow changed nothing";
    if (!HasFailure()) fs::remove_all(root);
}

}  // namespace
