// The map and interface palettes: read from the built data tree, scaled to
// 8-bit components (the darkened campaign map only doubled in 13-239), and
// a missing file stops with its own text.
#include "render/mappal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/datapath.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/workdir.h"

namespace {

namespace fs = std::filesystem;

// The whole file is read into bytes. A missing file yields an empty vector, which the 768-byte
// size assert then catches.
std::vector<std::uint8_t> fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class MapPaletteTest : public ::testing::Test {
protected:
    // Clearing KBT and calling resetBaseDir stops later tests from reading this test's data
    // directory.
    void TearDown() override {
        unsetenv("KBT");
        resetBaseDir();
    }
    ThrowingFatalScope fatal_;
};

// The grey palette entry must equal the file's 6-bit value times 4, while the tree palette must
// equal its file byte unscaled. For the dark map, entry 5 is below 13 and entry 250 is above 239,
// so both match the campaign map; entry 100 must be half of it.
TEST_F(MapPaletteTest, PalettesAreReadAndScaled) {
    setenv("KBT", Q71_BINARY_DIR, 1);
    resetBaseDir();
    LoadMapPalettes();
    const std::vector<std::uint8_t> grey = fileBytes(fs::path(Q71_BINARY_DIR) / "mp_col" / "drone.col");
    ASSERT_EQ(grey.size(), 768u);
    EXPECT_EQ(GreyMapPalette[3 * 200], grey[3 * 200] * 4);
    const std::vector<std::uint8_t> tree = fileBytes(fs::path(Q71_BINARY_DIR) / "mp_col" / "tree.col");
    EXPECT_EQ(TreePalette[3 * 9], tree[3 * 9]) << "the tree palette stays 6-bit";
    // The darkened campaign map: 0-12 and 240-255 as the map, 13-239 half.
    EXPECT_EQ(DarkCampaignMapPalette[3 * 5 + 1], CampaignMapPalette[3 * 5 + 1]);
    EXPECT_EQ(DarkCampaignMapPalette[3 * 100 + 2] * 2, CampaignMapPalette[3 * 100 + 2]);
    EXPECT_EQ(DarkCampaignMapPalette[3 * 250], CampaignMapPalette[3 * 250]);
    EXPECT_GT(PanelPalette[3 * 3], 0) << "a picture's palette";
}

// Each case builds a copy of the five data folders that lacks just one file, points KBT at it, and
// expects that file's own message.
TEST_F(MapPaletteTest, AMissingPaletteStopsWithItsText) {
    const fs::path built = Q71_BINARY_DIR;
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"mp_col/drone.col", "q71_pal: Couldn't find grey palette file."},
        {"mp_col/tree.col", "q71_pal: Couldn't find tree palette file."},
        {"mp_col/1400pal.col", "q71_pal: Couldn't find 1400pal.col palette file."},
        {"iff/256/gui/cross.pcx", "q71_pal: Couldn't find atc palette file."},
        {"pcx/misc/killloss.pcx", "q71_pal: Couldn't find killloss.pcx palette file."},
    };
    for (const auto& c : cases) {
        // Each case gets a directory named after its file, cleared first so that a copy left by an
        // earlier run is removed.
        const fs::path base = testWorkDir("mappal") / fs::path(c.file).filename();
        fs::remove_all(base);
        for (const char* folder : {"mp_col", "cgdat", "iff/256/gui", "pcx/multipla", "pcx/misc"}) {
            fs::create_directories(base / folder);
            // Only regular files are copied, skipping the one whose folder-relative path equals
            // c.file. For "mp_col/drone.col", every file of mp_col except drone.col is copied.
            for (const fs::directory_entry& entry : fs::directory_iterator(built / folder))
                if (entry.is_regular_file() && fs::path(folder) / entry.path().filename() != fs::path(c.file))
                    fs::copy_file(entry.path(), base / folder / entry.path().filename());
        }
        setenv("KBT", base.c_str(), 1);
        resetBaseDir();
        EXPECT_FATAL(LoadMapPalettes(), c.message);
    }
}

}  // namespace
