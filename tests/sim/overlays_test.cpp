#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "avionics/level_pending.h"
#include "avionics/statustext_pending.h"
#include "avionics/views.h"
#include "cockpit/statustext_pending.h"
#include "hwacl/tables.h"
#include "render/drawlist.h"
#include "render/gameprint_pending.h"
#include "core/memory.h"
#include "sim/gamestate.h"
#include "sim/wpalien.h"
#include "sim/gamemain.h"
#include "sim/world.h"
#include "sim/overlays.h"

namespace {

TEST(SetGameRez, ModeAndHiResFlagFollowTheRezOption) {
    struct Case {
        std::uint8_t rez;
        int mode;
        std::uint8_t hiRes;
    };
    const Case cases[] = {{0, 1, 0}, {1, 2, 1}, {2, 6, 1}, {3, 7, 1}, {4, 1, 0}, {255, 1, 0}};
    const std::uint8_t saved = GameRez;
    for (const Case& c : cases) {
        EXPECT_EQ(ScreenModeForRez(c.rez), c.mode) << int(c.rez);
        GameRez = c.rez;
        GameRezHiRes = 7;
        int asked = 0;
        static int* askedMode;
        askedMode = &asked;
        FlightWindow.setScreenMode = [](int mode) { *askedMode = mode; };
        SetGameRez();
        FlightWindow.setScreenMode = nullptr;
        EXPECT_EQ(asked, c.mode) << int(c.rez);
        EXPECT_EQ(GameRezHiRes, c.hiRes) << int(c.rez);
    }
    GameRez = saved;
}

TEST(ApplyRezViewport, ScalesFollowRezAndTheCockpitPanel) {
    struct Case {
        std::uint8_t rez;
        std::uint8_t panel;
        std::int32_t x, y;
    };
    const Case cases[] = {{0, 0, 256, 256}, {0, 1, 128, 128}, {1, 0, 512, 512},  {1, 1, 256, 256},
                          {2, 0, 640, 768}, {2, 1, 320, 384}, {3, 0, 1024, 1024}, {3, 1, 512, 512},
                          {4, 0, 256, 256}, {4, 1, 256, 256}};
    const std::uint8_t saved = GameRez;
    for (const Case& c : cases) {
        GameRez = c.rez;
        CurrentCameraRecord().Cockpit = c.panel;
        ApplyRezViewport(1);
        EXPECT_EQ(ProjectionScaleX, c.x) << int(c.rez) << " panel " << int(c.panel);
        EXPECT_EQ(ProjectionScaleY, c.y) << int(c.rez) << " panel " << int(c.panel);
    }
    // Unforced with REZ unchanged: the scales stay as they are.
    SetProjectionScale(300, 300);
    ApplyRezViewport(0);
    EXPECT_EQ(ProjectionScaleX, 300);
    GameRez = 1;
    CurrentCameraRecord().Cockpit = 0;
    ApplyRezViewport(0);
    EXPECT_EQ(ProjectionScaleX, 512) << "a changed REZ applies without force";
    CurrentCameraRecord().Cockpit = 0;
    GameRez = saved;
    ResetProjectionScale();
}

TEST(IsInsideWorld, TilesInsideTheWorldOnly) {
    const std::int32_t width = CurrentWorldWidth, height = CurrentWorldHeight;
    CurrentWorldWidth = 4;
    CurrentWorldHeight = 2;
    struct Case {
        std::int32_t x, z;
        std::uint8_t inside;
    };
    const std::int32_t tile = 1 << 19;
    const Case cases[] = {{0, 0, 1}, {4 * tile - 1, 2 * tile - 1, 1}, {4 * tile, 0, 0}, {0, 2 * tile, 0},
                          {-1, 0, 0}, {0, -1, 0}, {INT32_MIN, INT32_MAX, 0}};
    for (const Case& c : cases) EXPECT_EQ(IsInsideWorld(c.x, c.z), c.inside) << c.x << " " << c.z;
    CurrentWorldWidth = width;
    CurrentWorldHeight = height;
}

struct PrintCall {
    int colour, x, y;
    std::string text;
};
std::vector<PrintCall> printed;
void recordPrint(int colour, int x, int y, const char* text) { printed.push_back({colour, x, y, text}); }

TEST(DebugPrint, ShadowFirstThenTheTextCutToItsBuffer) {
    DrawTable table{};
    table.printText9 = recordPrint;
    DrawTable* saved = CurrentDrawTable;
    CurrentDrawTable = &table;
    printed.clear();
    DebugPrint(2, 3, "X %d Y %d", 5, -6);
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[0].colour, 0);
    EXPECT_EQ(printed[0].x, 17);
    EXPECT_EQ(printed[0].y, 28);
    EXPECT_EQ(printed[1].colour, 1);
    EXPECT_EQ(printed[1].x, 16);
    EXPECT_EQ(printed[1].y, 27);
    EXPECT_EQ(printed[1].text, "X 5 Y -6");
    printed.clear();
    DebugPrint(0, 0, "%s", std::string(200, 'A').c_str());
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[1].text.size(), static_cast<std::size_t>(DEBUG_PRINT_SIZE - 1));
    CurrentDrawTable = saved;
}

TEST(DrawStatusTexts, PausedAndTheViewTextsByState) {
    struct Case {
        std::uint8_t paused, suspended, demo;
        const char* printed;
        int demoTexts, padlockTexts;
    };
    const Case cases[] = {{1, 0, 0, "PAUSED", 0, 1}, {0, 0, 0, "", 0, 1}, {0, 0, 1, "", 1, 0}, {1, 1, 1, "PAUSED", 0, 0}};
    for (const Case& c : cases) {
        Paused = c.paused;
        ViewSuspended = c.suspended;
        DemoViewFlag = c.demo;
        LastGamePrintfText[0] = 0;
        DemoOverlaysDrawn = PadlockTypesShown = GameTextLinesDrawn = GameMessageLinesDrawn = 0;
        DrawStatusTexts();
        EXPECT_STREQ(LastGamePrintfText, c.printed);
        EXPECT_EQ(DemoOverlaysDrawn, c.demoTexts);
        EXPECT_EQ(PadlockTypesShown, c.padlockTexts);
        EXPECT_EQ(GameTextLinesDrawn, 1) << "the cockpit's text lines every frame";
        EXPECT_EQ(GameMessageLinesDrawn, 1);
    }
    Paused = ViewSuspended = DemoViewFlag = 0;
}

int readoutsDrawn = 0;
void countReadouts() { ++readoutsDrawn; }

TEST(DrawCockpitReadouts, TheCamerasRoutineWithAPlayerPlaneOutsideTheSmartView) {
    const ObjectId savedPlayer = PlayerPlaneId;
    CameraRecord& camera = CurrentCameraRecord();
    const ViewInstsFn savedInsts = camera.Insts;
    camera.Insts = countReadouts;
    readoutsDrawn = 0;
    PlayerPlaneId = -1;
    DrawCockpitReadouts();
    EXPECT_EQ(readoutsDrawn, 0) << "no player plane: nothing";
    emmInit();
    AllocPlaneTable();
    AllocPlanes();
    ResetPlanes();
    CreatePlane(0, 5, 0, 0, 0, 0, 0);
    PlayerPlaneId = 0;
    DemoViewFlag = 0;
    DrawCockpitReadouts();
    EXPECT_EQ(readoutsDrawn, 1);
    DemoViewFlag = 1;
    DrawCockpitReadouts();
    EXPECT_EQ(readoutsDrawn, 1) << "the smart view shows the speed and altitude text instead";
    DemoViewFlag = 0;
    camera.Insts = nullptr;
    DrawCockpitReadouts();  // a view without readouts
    EXPECT_EQ(readoutsDrawn, 1);
    FreePlanes();
    camera.Insts = savedInsts;
    PlayerPlaneId = savedPlayer;
}

}  // namespace
