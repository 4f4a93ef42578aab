// The package screen (window 59) built from the data tree's window
// descriptions, with the weapons window (28) beside it for the Q-71 and the
// package information window (30) for another type: what each shows after
// opening and a pylon press, the engine's screen asked for mode 2 while the
// desktop stays 800 x 600, and Confirm closing both windows. The model views
// draw their sky here (no level's engine is open); their 3D is the planner
// views' own test's.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/datapath.h"
#include "core/dosfile.h"
#include "gui/bitmaps.h"
#include "gui/custompak.h"
#include "gui/feconfig.h"
#include "gui/frontloop.h"
#include "gui/guievent.h"
#include "gui/level_pending.h"
#include "gui/winfo.h"
#include "guifixture.h"
#include "hwacl/tables.h"
#include "missions/custom.h"
#include "missions/customscreen.h"
#include "planner/loadmodel_pending.h"
#include "planner/loadview.h"
#include "planner/pakload.h"
#include "planner/paklist.h"
#include "planner/wepload.h"
#include "planner/wint.h"
#include "render/drawlist.h"
#include "render/font.h"
#include "render/logbase.h"
#include "render/mappal.h"
#include "render/ss.h"
#include "render/swdraw.h"
#include "sim/gamemain.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/golden.h"

namespace {

constexpr std::uint8_t Q71 = 5, F16 = 2, JDAM = 28, AIM120C = 6;

std::vector<int> screenModes;

class PackageScreenTest : public GuiThreadTest {
protected:
    void SetUp() override {
        GuiThreadTest::SetUp();
        setenv("KBT", Q71_BINARY_DIR, 1);
        resetBaseDir();
        char configPath[FindDataFileMax];
        std::snprintf(configPath, sizeof configPath, "%s", FindDataFile("q71gui.vdx"));
        ResetFrontEndConfig();
        ReadFrontEndConfig(configPath);
        LoadWindowDescriptions(FrontEndConfig.windowsDesc, nullptr);
        // The list's and the description's colours are the tree palette's.
        std::memcpy(savedTree_, TreePalette, sizeof savedTree_);
        LoadMapPalettes();
        savedDraw_ = CurrentDrawTable;
        savedFrame_ = CurrentFrameTable;
        savedLogbase_ = Logbase;
        InstallSoftwareSet(draw_, frame_, nullptr);
        CurrentDrawTable = &draw_;
        CurrentFrameTable = &frame_;
        GuiBitmapFonts[1] = LoadFont("TOPAZPRO", 20);
        savedRedirect_ = SsCallRedirect;
        SsCallRedirect = &noModel;
        savedCode_ = CurrentGuiWindowCode;
        savedScreenMode_ = FlightWindow.setScreenMode;
        screenModes.clear();
        FlightWindow.setScreenMode = [](int mode) { screenModes.push_back(mode); };
        wintResetAll();
        ResetCustomPakWindow();
        ResetWepLoadWindow();
        ResetPakLoadWindow();
        ResetLoadoutViews();
        for (std::uint8_t& flag : LoadoutBayFlags) flag = 0;
        CreateWepLoadWindow();
        CreatePakLoadWindow();
        BuildCustomPakWindow();
    }
    void TearDown() override {
        ResetCustomPakWindow();
        ResetWepLoadWindow();
        ResetPakLoadWindow();
        ResetLoadoutViews();
        for (std::uint8_t& flag : LoadoutBayFlags) flag = 0;
        wintResetAll();
        ResetProjectionScale();
        GuiEventHandlers[CUSTOM_PAK_WINDOW_ID] = nullptr;
        GuiEventHandlers[WEP_LOAD_WINDOW_ID] = nullptr;
        GuiEventHandlers[PAK_LOAD_WINDOW_ID] = nullptr;
        ScreenFrames[CUSTOM_PAK_WINDOW_ID] = nullptr;
        FlightWindow.setScreenMode = savedScreenMode_;
        CurrentGuiWindowCode = savedCode_;
        SsCallRedirect = savedRedirect_;
        GuiBitmapFonts[1] = nullptr;
        Logbase = savedLogbase_;
        CurrentDrawTable = savedDraw_;
        CurrentFrameTable = savedFrame_;
        ResetFrontEndConfig();
        std::memcpy(TreePalette, savedTree_, sizeof savedTree_);
        unsetenv("KBT");
        resetBaseDir();
        GuiThreadTest::TearDown();
    }
    void press(const char* gadget) {
        GuiEvent event;
        event.kind = DM_BUTTONPRESSED;
        event.b = WepLoadGetGagetId(gadget);
        event.window = &WepLoadWindow;
        WepLoadEvent(&event);
    }
    bool shown(const GuiWindow& window) { return plat::IsWindowVisible(handleOf(window)); }

    static constexpr SuperShapeCallRedirect noModel = {
        [](const char*) -> std::int16_t { return 3; }, [](std::int16_t) {}, [](std::int16_t) {}, [](std::int16_t, int) {}};
    DrawTable draw_{};
    FrameTable frame_{};
    DrawTable* savedDraw_ = nullptr;
    FrameTable* savedFrame_ = nullptr;
    LogbaseState savedLogbase_{};
    const SuperShapeCallRedirect* savedRedirect_ = nullptr;
    std::uint8_t savedCode_ = 0;
    void (*savedScreenMode_)(int) = nullptr;
    std::uint8_t savedTree_[768] = {};
};

// The Q-71: its packages listed, the weapons window beside the list with the
// loaded stores' buttons lit; a press puts a JDAM on station 12, lights its
// button and shows its description.
TEST_F(PackageScreenTest, TheQ71ShowsThePylonGrid) {
    CustomEntry entry{};
    entry.type = Q71;
    entry.loads[0] = AIM120C;
    entry.loads[6] = AIM120C;
    OpenPackageSelection(0, &entry);
    EXPECT_EQ(CurrentGuiWindowCode, CUSTOM_PAK_WINDOW_ID);
    EXPECT_EQ(screenModes, std::vector<int>{2}) << "the engine's screen goes to mode 2";
    EXPECT_EQ(ProjectionScaleX, 512);
    EXPECT_TRUE(shown(CustomPakWindow));
    EXPECT_TRUE(shown(WepLoadWindow));
    EXPECT_FALSE(shown(PakLoadWindow));
    EXPECT_EQ(PylonButtonStates[2 - 1][0], 1);
    EXPECT_EQ(PylonButtonStates[2 - 1][6], 1);
    press("w10p12");
    EXPECT_EQ(PackageTable[0].types[12], JDAM);
    EXPECT_EQ(PylonButtonStates[10 - 1][12], 1);
    EXPECT_EQ(PackageScreen.selectedWeapon, JDAM);
    EXPECT_EQ(WeaponDescBar.maximum, 400);
    plat::pumpUntilIdle();
    const std::vector<std::uint32_t> desktop = plat::desktopPixels();
    ASSERT_EQ(desktop.size(), static_cast<std::size_t>(800 * 600)) << "the desktop stays 800 x 600";
    EXPECT_TRUE(matchesGolden("tests/gui/golden/package_q71.png", desktop.data(), plat::DESKTOP_WIDTH,
                              plat::DESKTOP_HEIGHT));

    // Confirm writes the first row's types and closes both windows.
    GuiEvent confirm;
    confirm.kind = DM_BUTTONPRESSED;
    confirm.b = PAK_OKAY;
    confirm.window = &CustomPakWindow;
    CustomPakEvent(&confirm);
    EXPECT_FALSE(shown(CustomPakWindow));
    EXPECT_FALSE(shown(WepLoadWindow));
    EXPECT_EQ(entry.loads[12], JDAM);
    EXPECT_EQ(entry.loads[0], AIM120C);
    EXPECT_EQ(ProjectionScaleX, 256);
}

// Another type: its packages listed, the package information window beside
// the list with the first row's stores named in the stores region.
TEST_F(PackageScreenTest, AnotherTypeShowsThePackageWindow) {
    CustomEntry entry{};
    entry.type = F16;
    entry.loads[2] = AIM120C;
    entry.loads[3] = AIM120C;
    OpenPackageSelection(1, &entry);
    EXPECT_TRUE(shown(CustomPakWindow));
    EXPECT_TRUE(shown(PakLoadWindow));
    EXPECT_FALSE(shown(WepLoadWindow));
    ASSERT_NE(PakLoadStores.pixels, nullptr);
    int named = 0;
    for (int i = 0; i < PakLoadStores.width * PakLoadStores.height; ++i) named += PakLoadStores.pixels[i] == 254;
    EXPECT_GT(named, 0) << "the stores' names";
    plat::pumpUntilIdle();
    const std::vector<std::uint32_t> desktop = plat::desktopPixels();
    EXPECT_TRUE(matchesGolden("tests/gui/golden/package_other.png", desktop.data(), plat::DESKTOP_WIDTH,
                              plat::DESKTOP_HEIGHT));
}

}  // namespace
