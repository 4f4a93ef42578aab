#include "missions/gamecfg.h"

#include <gtest/gtest.h>

#include <string>

#include "core/capflags.h"
#include "core/datapath.h"
#include "hwacl/hwacl.h"
#include "platform/system.h"
#include "render/font.h"

TEST(GameSettings, LoadReadsTheCapabilitiesAndAsksTheRendererForAgp) {
    resetCapabilityFlags();
    const char* previous = plat::environmentValue("KBT");
    std::string saved = previous ? previous : "";
    ASSERT_TRUE(plat::putEnvironmentWord(std::string("KBT=") + Q71_SOURCE_DIR + "/data"));
    resetBaseDir();
    hwaclAgpFlag = 1;  // a renderer that takes textures over AGP
    LoadGameSettings();
    plat::putEnvironmentWord("KBT=" + saved);
    resetBaseDir();
    EXPECT_EQ(GetCpuLevel(), 3);
    EXPECT_EQ(GetSystemMemory(), 0x87000);
    EXPECT_EQ(GetMmxLevel(), HasMmx());
    // The capability read reaches the hardware layer only through the query
    // that the settings loader installs.
    EXPECT_EQ(GetAgpSupport(), hwaclAgpFlag);
}

TEST(GameSettings, LoadClearsTheFontsAndTextState) {
    resetCapabilityFlags();
    const char* previous = plat::environmentValue("KBT");
    std::string saved = previous ? previous : "";
    ASSERT_TRUE(plat::putEnvironmentWord(std::string("KBT=") + Q71_BINARY_DIR));
    resetBaseDir();
    BitmapFont* font = LoadFont("micro", 8);
    ASSERT_NE(font, nullptr);
    SetFont(font);
    SetTextPos(12, 34);
    ASSERT_TRUE(plat::putEnvironmentWord(std::string("KBT=") + Q71_SOURCE_DIR + "/data"));
    resetBaseDir();
    LoadGameSettings();
    plat::putEnvironmentWord("KBT=" + saved);
    resetBaseDir();
    EXPECT_EQ(CurrentFont(), nullptr);
    EXPECT_EQ(TextState.textX, 0);
    EXPECT_EQ(TextState.fastGlyph, nullptr);
}
