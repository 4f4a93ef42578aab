// The loadout views' sky backdrop from the built data tree: each time of day
// its picture's part in the sky buffer and its palette widened to 8 bits; a
// region takes the palette; an unknown index loads nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/datapath.h"
#include "planner/skyback.h"
#include "render/picture.h"

namespace {

class SkyBackdrop : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("KBT", Q71_BINARY_DIR, 1);
        resetBaseDir();
        ResetPictures();
        SkyBackdropIndex = -1;
    }
    void TearDown() override {
        ResetPictures();
        SkyBackdropIndex = -1;
        unsetenv("KBT");
        resetBaseDir();
    }
    static std::vector<std::uint8_t> file(const std::string& relative) {
        std::ifstream in(std::string(Q71_BINARY_DIR) + "/" + relative, std::ios::binary);
        return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), {});
    }
};

TEST_F(SkyBackdrop, EachTimeLoadsItsPictureAndPalette) {
    const char* palettes[3] = {"colours/1200pal.col", "colours/2000pal.col", "colours/moonpal.col"};
    for (int index = 0; index < 3; ++index) {
        LoadSkyBackdrop(nullptr, index);
        EXPECT_EQ(SkyBackdropIndex, index);
        const std::vector<std::uint8_t> guns = file(palettes[index]);
        ASSERT_GE(guns.size(), 768u) << palettes[index];
        for (int i = 0; i < 768; ++i) ASSERT_EQ(SkyBackdropPalette[i], guns[i] * 4) << palettes[index] << " gun " << i;
        // Our skies: blues 82-95 above the picture's row 300 (the buffer's
        // row 188), greens 34-44 below it.
        EXPECT_GE(SkyBackdropPixels[0], 82);
        EXPECT_LE(SkyBackdropPixels[0], 95);
        const int ground = (300 - SKY_BACKDROP_Y + 10) * SKY_BACKDROP_WIDTH + 100;
        EXPECT_GE(SkyBackdropPixels[ground], 34);
        EXPECT_LE(SkyBackdropPixels[ground], 44);
    }
    // The noon and dusk palettes differ, so the backdrop changes with the time.
    LoadSkyBackdrop(nullptr, 0);
    std::vector<std::uint8_t> noon(SkyBackdropPalette, SkyBackdropPalette + 768);
    LoadSkyBackdrop(nullptr, 1);
    EXPECT_NE(noon, std::vector<std::uint8_t>(SkyBackdropPalette, SkyBackdropPalette + 768));
}

TEST_F(SkyBackdrop, AnUnknownIndexLoadsNothing) {
    LoadSkyBackdrop(nullptr, 2);
    const std::vector<std::uint8_t> before(SkyBackdropPalette, SkyBackdropPalette + 768);
    for (int index : {-1, 3, 255}) {
        LoadSkyBackdrop(nullptr, index);
        EXPECT_EQ(SkyBackdropIndex, 2);
        EXPECT_EQ(before, std::vector<std::uint8_t>(SkyBackdropPalette, SkyBackdropPalette + 768));
    }
}

}  // namespace
