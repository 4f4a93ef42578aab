// The custom combat screen in the running program: the main menu's CUSTOM
// item shows the screen's window with its summary table and type list (the
// whole screen against its reference picture), a click on a type changes the
// edited entry's type, a click on a row edits that entry, and Cancel goes back
// to the menu.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/gamerun.h"
#include "tests/support/golden.h"

namespace fs = std::filesystem;

namespace {

struct Picture {
    int width = 0, height = 0;
    std::string pixels;
    // The RGB of (x, y), packed; -1 outside.
    long at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return -1;
        const std::size_t o = (static_cast<std::size_t>(y) * width + x) * 3;
        return (static_cast<unsigned char>(pixels[o]) << 16) | (static_cast<unsigned char>(pixels[o + 1]) << 8) |
               static_cast<unsigned char>(pixels[o + 2]);
    }
};

Picture readPpm(const fs::path& path) {
    Picture picture;
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maximum = 0;
    in >> magic >> picture.width >> picture.height >> maximum;
    in.get();
    picture.pixels.assign(std::istreambuf_iterator<char>(in), {});
    if (magic != "P6" || picture.pixels.size() < static_cast<std::size_t>(picture.width) * picture.height * 3)
        picture.width = picture.height = 0;
    return picture;
}

}  // namespace

TEST(CustomScreenProcessTest, MenuItemShowsTheScreenRowsPickEntriesAndCancelReturns) {
    const fs::path root = fs::temp_directory_path() / ("q71-custom-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    const fs::path script = root / "script.txt", screen = root / "custom.ppm", typed = root / "typed.ppm",
                   picked = root / "picked.ppm", menu = root / "menu.ppm";
    // CUSTOM is the menu's last item; SU27 the type list's eleventh name; the
    // allied row the table's first; Cancel the button under the table.
    std::ofstream(script) << "key 13\nwait 80\npress 650 518\nwait 20\ndump " << screen.string() << "\npress 40 518\nwait 10\ndump "
                          << typed.string() << "\npress 500 89\nwait 10\ndump " << picked.string()
                          << "\npress 498 576\nwait 40\ndump " << menu.string() << "\nclose\n";
    setenv("Q71_INPUT", script.c_str(), 1);
    const GameProcess game = startGame(root, Q71_BINARY_DIR, {}, nullptr);
    const GameRun run = finishGame(game, 120000);
    unsetenv("Q71_INPUT");
    EXPECT_EQ(run.status, 0) << run.err;
    const Picture shown = readPpm(screen), chosen = readPpm(typed), clicked = readPpm(picked), back = readPpm(menu);
    ASSERT_EQ(chosen.width, 800);
    ASSERT_EQ(shown.width, 800);
    ASSERT_EQ(clicked.width, 800);
    ASSERT_EQ(back.width, 800);
    // The window's plain background, with the Fly and Desert buttons drawn on
    // it; back in the menu its picture is there instead.
    const long ground = shown.at(600, 450), fly = shown.at(742, 576), desert = shown.at(114, 40);
    EXPECT_EQ(shown.at(700, 400), ground);
    EXPECT_NE(fly, ground);
    EXPECT_NE(desert, ground);
    EXPECT_NE(back.at(600, 450), ground);
    EXPECT_NE(back.at(742, 576), fly);
    // The summary table beside the buttons: the edited entry (the default
    // enemy pair, the second row) stands on the green bar, the allied row not.
    EXPECT_EQ(shown.at(470, 131), 0x96D21E);
    EXPECT_NE(shown.at(470, 89), 0x96D21E);
    // The type list marks the edited enemy's type (Q71, its sixth name); a
    // click on SU27 gives the enemy entry that type.
    EXPECT_EQ(shown.at(30, 428), 0x96D21E);
    EXPECT_NE(shown.at(30, 518), 0x96D21E);
    EXPECT_EQ(chosen.at(30, 518), 0x96D21E);
    EXPECT_NE(chosen.at(30, 428), 0x96D21E);
    // A click on the allied row makes it the edited entry.
    EXPECT_EQ(clicked.at(470, 89), 0x96D21E);
    EXPECT_NE(clicked.at(470, 131), 0x96D21E);
    // The whole screen as it opens: the lit choices of the default fight, the
    // table and the type list (review a changed reference as a picture).
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(shown.width) * shown.height);
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x)
            pixels[static_cast<std::size_t>(y) * shown.width + x] = static_cast<std::uint32_t>(shown.at(x, y));
    EXPECT_TRUE(matchesGolden("tests/missions/golden/custom_screen.png", pixels.data(), shown.width, shown.height));
    fs::remove_all(root);
}
