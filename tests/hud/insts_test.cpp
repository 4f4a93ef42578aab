// The instrument layouts with our instrumentation file: the full-view HUD
// runs the HUD program while the zoom is out, glides the eye onto a selected
// MFD's ZOOMSPEC and draws that MFD once settled, and glides back to
// "fullout" when the selection is cleared.
#include "cockpit/insts.h"

#include <gtest/gtest.h>

#include "avionics/avionics.h"
#include "avionics/viewobjects.h"
#include "avionics/views.h"
#include "cockpit/dispcmd.h"
#include "cockpit/instman.h"
#include "cockpit/layouts.h"
#include "planner/level_pending.h"
#include "input/controls.h"
#include "input/keycmds.h"
#include "sim/overlays.h"
#include "tests/hud/hud_fixture.h"

namespace {

using hudtest::drawn;

// Checks the cockpit instrument layouts loaded from the "q71" instrumentation: the full-view HUD,
// the zoom that glides onto a selected MFD and back, the level reset, the view panel's shape
// sequences and the air-to-air HUD reset. SetUp resets the instrument manager, registers the HUD
// and layout tables, opens and selects "q71", forces screen mode 1 and resets the zoom. TearDown
// clears the selection, resets the zoom and restores the saved screen mode so these globals do not
// carry into later tests. Tests read recorded draw entries and globals such as calibrationTarget
// and CockpitZoom.
class InstrumentLayoutTest : public hudtest::HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        ResetInstrumentManager();
        RegisterInstrumentTables(HudVariableTable, HudDisplayTable, ScreenLayoutTable, DisplayCommandTable);
        ASSERT_NE(OpenInstrumentation("q71"), nullptr);
        ASSERT_NE(SelectInstrumentation("q71"), nullptr);
        savedRez_ = GameRezMode;
        // Screen mode 1 has an all-zero "fullout" eye, which later assertions rely on.
        GameRezMode = 1;
        hudViewSetting = 0;
        HudDisplayFlag = 1;
        InstrumentSelection = 0;
        FrameTicks = 10;
        // The same call runs in SetUp and TearDown, so each test starts and ends from one zoom
        // state.
        DoCockpitZoom(0xFF, 6);
    }
    void TearDown() override {
        InstrumentSelection = 0;
        DoCockpitZoom(0xFF, 6);
        calibrationTarget = nullptr;
        GameRezMode = savedRez_;
        ResetInstrumentManager();
        HudFixture::TearDown();
    }
    std::uint8_t savedRez_ = 0;
};

TEST_F(InstrumentLayoutTest, FullViewGlidesOntoTheCentreMfdAndBack) {
    FullViewHUD();
    EXPECT_GT(count("text "), 0) << "the HUD program runs while the zoom is out";
    EXPECT_EQ(calibrationTarget, nullptr);

    InstrumentSelection = 2;  // "centre"
    int frames = 0;
    // The limit of 20 frames ends the loop if the zoom never settles on an MFD.
    while (calibrationTarget == nullptr && frames < 20) {
        drawn.clear();
        FullViewHUD();
        ++frames;
    }
    // A call to start, three to glide 30 ticks, three to settle at phase 4.
    EXPECT_EQ(frames, 7);
    ASSERT_NE(calibrationTarget, nullptr);
    EXPECT_EQ(calibrationTarget, mfdFindMFD("centre"));
    EXPECT_EQ(ZoomedScreenIndex, 1);
    // Screen 1 of "centre": ZOOMSPEC 4 -19 62 -1200.
    EXPECT_EQ(CockpitZoom.eye[0], 4);
    EXPECT_EQ(CockpitZoom.eye[1], -19);
    EXPECT_EQ(CockpitZoom.eye[2], 62);
    EXPECT_EQ(CockpitZoom.lookPitch, -1200);
    drawn.clear();
    FullViewHUD();
    EXPECT_EQ(count("text "), 0) << "no HUD over the zoomed MFD";

    InstrumentSelection = 0;
    for (int i = 0; i < 10; ++i) FullViewHUD();
    // Ten frames after the selection is cleared, the zoom should be back at fullout: the query
    // returns 0 and eye[1] is 0 again.
    EXPECT_EQ(DoCockpitZoom(0xFF, 2), 0);
    EXPECT_EQ(CockpitZoom.eye[1], 0) << "back at fullout";
    EXPECT_EQ(calibrationTarget, nullptr);
}

TEST_F(InstrumentLayoutTest, NoHudWhileItIsSwitchedOff) {
    HudDisplayFlag = 0;
    FullViewHUD();
    // Both HUD entry points are tried, and neither may draw text while HudDisplayFlag is 0.
    InternalFullHUD();
    EXPECT_EQ(count("text "), 0);
    HudDisplayFlag = 1;
    InternalFullHUD();
    EXPECT_GT(count("text "), 0);
}

TEST_F(InstrumentLayoutTest, LevelSetUpResetsTheCockpit) {
    HudDisplayFlag = 0;
    PULLUP = 1;
    InstrumentSelection = 4;
    CockpitPanelOffset[0] = 0;
    CockpitZoom.phase = 4;
    CockpitZoom.step = 30;
    TriggerLatch = 1;
    ViewNameTimer = 40;
    BrowseTypeTimer = 150;
    BrowseInfoTimer = 250;
    // Each value set above differs from its reset result, so every assertion proves the reset
    // wrote it.
    ResetCockpitState();
    EXPECT_EQ(TriggerLatch, 0);
    EXPECT_EQ(ViewNameTimer, 0);
    EXPECT_EQ(BrowseTypeTimer, 0);
    EXPECT_EQ(BrowseInfoTimer, 0);
    EXPECT_EQ(HudDisplayFlag, 1);
    EXPECT_EQ(PULLUP, 0);
    EXPECT_EQ(InstrumentSelection, 0);
    EXPECT_EQ(CockpitPanelOffset[0], 28);
    EXPECT_EQ(CockpitZoom.phase, 0);
    EXPECT_EQ(CockpitZoom.target, 0xFF);
    // "fullout" of screen mode 1 is all zeros.
    EXPECT_EQ(CockpitZoom.eye[0], 0);
}

std::vector<int> sequencesRun;
// Takes the place of the redirect's sequence call and records each sequence number it is given.
void recordSequence(std::int16_t, int n) { sequencesRun.push_back(n); }

TEST_F(InstrumentLayoutTest, ViewPanelRunsItsSequencesOnChange) {
    const SuperShapeCallRedirect recording = {noShape, noShapeCall, noShapeCall, recordSequence};
    SsCallRedirect = &recording;
    player()->shape = 5;
    HudViewPanelShown = 0;
    sequencesRun.clear();
    // Only switches between 0 and non-zero run a sequence. 0 to 1 runs 35, the repeated 1 and the
    // change from 1 to 2 run nothing, 2 to 0 runs 36, and 0 to 1 runs 35 again.
    for (int setting : {1, 1, 2, 0, 1}) UpdateHudViewPanel(setting);
    EXPECT_EQ(sequencesRun, (std::vector<int>{35, 36, 35}));
    player()->shape = -1;
    UpdateHudViewPanel(2);
    EXPECT_EQ(sequencesRun.size(), 3u) << "a plane without a shape instance runs nothing";
    // The default redirect and panel state are put back for later tests.
    SsCallRedirect = &noShapes;
    HudViewPanelShown = 0;
}

TEST_F(InstrumentLayoutTest, AirToAirResetClearsTheHudModeAndTexts) {
    hudmode = 5;
    DECLUTTER = 1;
    SHOWCUE = 1;
    HUDCOLIX = 2;
    CUETEXT[0] = '\0';
    CurrentTargetObject = &player()->pos;
    ShootTarget = &player()->pos;
    const std::uint8_t keptFlags = PlayerControlState.flags;
    // Autopilot and ILS are set beside the tanker bit to show that the reset clears only that one
    // bit.
    PlayerControlState.flags = CONTROL_TANKER_IN_RANGE | CONTROL_AUTOPILOT | CONTROL_ILS;
    ResetHudToAirToAir();
    EXPECT_EQ(PlayerControlState.flags, CONTROL_AUTOPILOT | CONTROL_ILS) << "only the tanker-in-range bit cleared";
    PlayerControlState.flags = keptFlags;
    EXPECT_EQ(hudmode, 3);
    EXPECT_STREQ(MODENAME, " AA HUD");
    EXPECT_STREQ(CUETEXT, "SHOOT");
    EXPECT_EQ(SHOWCUE, 0);
    EXPECT_EQ(DECLUTTER, 0);
    EXPECT_EQ(HUDCOL, HudColours[2]);
    EXPECT_EQ(CurrentTargetObject, nullptr);
    EXPECT_EQ(ShootTarget, nullptr);
    HUDCOLIX = 0;
}

}  // namespace
