// AWACS command mode: finding the AWACS flight, who may take a seat, the
// toggles, the command clock and the campaign's end, the mission mark and
// its exit screen, the end of command, the overlay texts and the seat change.
#include "avionics/director.h"
#include "planner/awacs.h"

#include <gtest/gtest.h>

#include <set>

#include "ai/sideserv.h"
#include "core/gametime.h"
#include "gui/exitwin.h"
#include "gui/frontloop.h"
#include "gui/guievent.h"
#include "planner/awacswint.h"
#include "render/gameprint.h"
#include "sim/objects.h"
#include "sim/overlays.h"
#include "sim/planestate.h"
#include "sim/release.h"
#include "sim/weapons.h"
#include "tests/planner/planner_world.h"
#include "tests/support/fatal_throw.h"

extern std::int16_t CheatMode;

namespace {

using namespace plannerworld;

// Each test here writes global play, pause, warp and exit-window state, so the fixture clears it
// both before and after. A value left over from one test would otherwise change what the next one
// sees.
class AwacsTest : public PlannerWorld {
protected:
    void SetUp() override {
        PlannerWorld::SetUp();
        LevelEnd = 0;
        PauseRequest = 0;
        Paused = 0;
        TimeWarp = 0;
        // Two ticks a frame is what the clock test counts with: one AwacsCommandStep outside time
        // warp adds exactly 2 to the clock.
        FrameTicks = 2;
        // An exit window left up by an earlier test would make exitTitle return a title before
        // this test has asked for one.
        ResetExitWindow();
        // No side starts with an AWACS plane. The entering test sets side 0's plane itself.
        for (SideServiceRecord& side : SideAwacs) side.plane = -1;
        // The smart view's logo counts as loaded: these worlds have no supershapes.
        LogoShape = 1;
    }
    void TearDown() override {
        ResetExitWindow();
        LevelEnd = 0;
        PauseRequest = 0;
        Paused = 0;
        TimeWarp = 0;
        for (SideServiceRecord& side : SideAwacs) side.plane = -1;
        LogoShape = 0;
        PlannerWorld::TearDown();
    }
    // An AWACS Patrol mission of the allegiance holding the flights.
    void patrol(std::uint8_t allegiance, std::vector<std::int16_t> members, std::int16_t type = 3) {
        // Appends one mission to the world's mission array. Type defaults to 3, the role these
        // tests use for an AWACS Patrol; passing 2 makes a mission that does not count.
        Mission& m = missions_[numMissions++];
        m.allegiance = allegiance;
        m.role = type;
        // Unused member slots are set to -1 so that only the flights passed in are members.
        for (std::int16_t& slot : m.members) slot = -1;
        for (std::size_t i = 0; i < members.size(); ++i) m.members[i] = members[i];
    }
    // The title of the exit window up now; null when none is up.
    static const char* exitTitle() { return ExitWindowShown ? MissionExitTitle(ExitWindowKind) : nullptr; }
    // The player's answer to the exit window.
    static void answerExit(std::int32_t button) {
        // Builds the same button-press event a click on the exit window would send, and hands it
        // to that window's handler.
        GuiEvent event;
        event.kind = DM_BUTTONPRESSED;
        event.b = button;
        ExitAwacEvent(&event);
    }
};

TEST_F(AwacsTest, FindsTheFirstAirborneAwacsOfAnAlliedPatrol) {
    // Flight 1 is in mode 8, flight 2 has the other patrol role and mode 12, and flight 3 is the
    // enemy's. Until an allied role-3 mission lists them, nothing is found.
    flight(0, OURS, 9, 10, 10, 56)->role = FROLE_HVA_PATROL;
    flight(1, OURS, 8, 10, 10, 56)->role = FROLE_HVA_PATROL;  // still taking off
    flight(2, OURS, 12, 10, 10, 56)->role = FROLE_LVA_PATROL;
    flight(3, THEIRS, 9, 10, 10, 56)->role = FROLE_HVA_PATROL;
    patrol(THEIRS, {3});
    patrol(OURS, {1, 2}, 2);  // not an AWACS Patrol mission
    EXPECT_EQ(FindAwacsFlight(), AWACS_NONE);
    // Flight 0 is found although it is listed after 1 and 2, because neither of those qualifies.
    // Member order alone does not decide the result.
    patrol(OURS, {1, 2, 0});
    EXPECT_EQ(FindAwacsFlight(), 0);
    // A flight with no members no longer counts. Flight 2 is still not picked, so the result is
    // none.
    flights_[0].memberCount = 0;
    EXPECT_EQ(FindAwacsFlight(), AWACS_NONE);
    // In mode 9, flight 1 counts as airborne and is found ahead of the others.
    flights_[1].mode = 9;
    EXPECT_EQ(FindAwacsFlight(), 1);
}

TEST_F(AwacsTest, SeatsAreOnlyForAirborneFriendlyQ71sWithFuel) {
    struct Case {
        const char* what;
        std::uint8_t aiMode, type, allegiance;
        float fuel;
        std::uint16_t status;
        bool seat;
    };
    const std::vector<Case> cases = {
        {"cruising Q-71", 9, 5, OURS, 100, 0, true},
        {"taking off", 8, 5, OURS, 100, 0, false},
        {"no fuel", 9, 5, OURS, 0, 0, false},
        {"going down", 9, 5, OURS, 100, PLANE_DISABLED, false},
        {"dead", 9, 5, OURS, 100, PLANE_DEAD, false},
        {"other type", 9, 2, OURS, 100, 0, false},
        {"enemy", 9, 5, THEIRS, 100, 0, false},
    };
    for (const Case& c : cases) {
        // Each case rebuilds plane 3 with one field changed from the cruising case, so a refused
        // seat pins on that field alone.
        Plane* p = plane(3, c.type, c.allegiance, c.aiMode);
        p->fuel = c.fuel;
        p->status = c.status;
        EXPECT_EQ(CanTakeSeat(3, c.type, c.allegiance), c.seat ? 1 : 0) << c.what;
    }
    // Slot 7 was never built, so there is no plane to sit in.
    EXPECT_EQ(CanTakeSeat(7, 5, OURS), 0);  // no plane
}

TEST_F(AwacsTest, TogglesFlipWithTheirCompanions) {
    ResetAwacsToggles();
    EXPECT_EQ(AwacsToggles.nations, 1);
    EXPECT_EQ(AwacsToggles.fltInfo, 1);
    EXPECT_EQ(AwacsToggles.dtins, 1);
    // Each of these is pressed twice, so every toggle ends where it started. Army is then checked
    // to be off and turned on by one more press.
    for (std::int32_t id : {AWG_ARMY, AWG_BASES, AWG_NAVY, AWG_FEBA, AWG_SCALE, AWG_TARGETS, AWG_WPROUTES}) {
        AwacsButton(id);
        AwacsButton(id);
    }
    EXPECT_EQ(AwacsToggles.army, 0);
    AwacsButton(AWG_ARMY);
    EXPECT_EQ(AwacsToggles.army, 1);
    AwacsButton(AWG_PAUSE);
    EXPECT_EQ(PauseRequest, 1);
    AwacsButton(AWG_PAUSE);
    EXPECT_EQ(PauseRequest, 0);
    AwacsButton(AWG_TIME_WARP);
    EXPECT_EQ(TimeWarp, 1);
    // One press of air defence also sets both its rings and sites companions.
    AwacsButton(AWG_AIRDEFENCE);
    EXPECT_EQ(AwacsToggles.airdefence, 1);
    EXPECT_EQ(AwacsToggles.airdefenceRings, 1);
    EXPECT_EQ(AwacsToggles.airdefenceSites, 1);
    // The stylised style only flips while NTIDS is off.
    AwacsButton(AWG_NTIDS);
    AwacsButton(AWG_STYLE);
    EXPECT_EQ(AwacsToggles.style, 0);
    AwacsButton(AWG_NTIDS);
    AwacsButton(AWG_STYLE);
    EXPECT_EQ(AwacsToggles.style, 1);
    // The style's companion flag follows the style on the same press.
    EXPECT_EQ(AwacsToggles.styleCompanion, 1);
}

TEST_F(AwacsTest, ButtonEventsRebuildTheHotRegions) {
    flight(0, OURS, 9, 50, 50);
    // The map region gets a 400-pixel square and a pool of 10 hot regions to rebuild into, and the
    // fixture's view becomes the map view.
    AwacsMapRegion.width = AwacsMapRegion.height = 400;
    wintAllocForRegion(&AwacsMapRegion, 10);
    AwacsMapView = view_;
    GuiEvent event;
    event.kind = DM_BUTTONPRESSED;
    event.b = AWG_BASES;
    // AwacsEvent flips the bases toggle and rebuilds the hot regions. The world has no airbase, so
    // only flight 0 gets one.
    AwacsEvent(&event);
    EXPECT_EQ(wintCount(&AwacsMapRegion), 1);
    EXPECT_EQ(AwacsToggles.bases, 1);
}

TEST_F(AwacsTest, CommandClockRunsUnlessPausedAndEndsACampaignOnce) {
    // Outside command mode the step leaves the clock at 0.
    AwacsCommandStep();
    EXPECT_EQ(AwacsCommandClock, 0u);  // not in command mode
    AwacsCommand = 1;
    AwacsCommandStep();
    EXPECT_EQ(AwacsCommandClock, 2u);
    TimeWarp = 1;
    // Under time warp one step adds 10 for FrameTicks 2, five times the frame: 2 becomes 12.
    AwacsCommandStep();
    EXPECT_EQ(AwacsCommandClock, 12u);
    Paused = 1;
    // While paused the step adds nothing.
    AwacsCommandStep();
    EXPECT_EQ(AwacsCommandClock, 12u);
    Paused = 0;
    TimeWarp = 0;
    // A campaign with the map up: past 90000 ticks the command ends once.
    GameMode = GAME_MODE_CAMPAIGN;
    PlayState = PLAY_STATE_AWACS;
    AwacsCommandClock = 89999;
    // One step of 2 ticks takes 89999 to 90001, past the limit. This raises the success window but
    // does not end the level by itself.
    AwacsCommandStep();
    ASSERT_STREQ(exitTitle(), "MISSION SUCCESS");
    EXPECT_EQ(AwacsCommandEnded, 1);
    EXPECT_EQ(LevelEnd, 0) << "the command goes on until the player confirms";
    answerExit(EXIT_CONFIRM);
    EXPECT_EQ(LevelEnd, 1);  // the exit screen's confirm closed the map
    EXPECT_EQ(exitTitle(), nullptr);
    PlayState = PLAY_STATE_AWACS;
    // The command ends only once: a further step with the map up shows no new exit window.
    AwacsCommandStep();
    EXPECT_EQ(exitTitle(), nullptr);
    // Closing in a campaign sets PauseRequest, as the closing test shows. It is cleared before the
    // next part.
    PauseRequest = 0;
    // Under time warp 18000 frame ticks make 90000 clock ticks.
    ResetAwacsState();
    TimeWarp = 1;
    FrameTicks = 10;
    PlayState = PLAY_STATE_AWACS;
    // FrameTicks 10 under warp adds 50 a step, so 1800 steps land exactly on 90000. That is not
    // past the limit; the 1801st step makes 90050 and ends the command.
    for (int i = 0; i < 1800; ++i) AwacsCommandStep();
    EXPECT_EQ(AwacsCommandClock, 90000u);
    EXPECT_EQ(AwacsCommandEnded, 0);
    AwacsCommandStep();
    EXPECT_EQ(AwacsCommandEnded, 1);
}

TEST_F(AwacsTest, MessageActionsMarkTheMissionForTheExitScreen) {
    EXPECT_EQ(AwacsMessageAction(0), 0);  // outside command mode it is no action of ours
    // Outside the map the end-mission menu returns 0 and shows nothing.
    EXPECT_EQ(AwacsEndMissionMenu(), 0);
    AwacsCommand = 1;
    PlayState = PLAY_STATE_AWACS;
    // With no message action the mission is unmarked, so the menu offers the failed screen.
    EXPECT_EQ(AwacsEndMissionMenu(), 1);
    EXPECT_STREQ(exitTitle(), "MISSION FAILED");
    answerExit(EXIT_CONFIRM);
    // Confirming takes PlayState out of the AWACS state, so it is put back before each further
    // check.
    PlayState = PLAY_STATE_AWACS;
    // Message action 0 marks the mission, which turns the exit screen to success.
    AwacsMessageAction(0);
    EXPECT_EQ(AwacsEndMissionMenu(), 1);
    EXPECT_STREQ(exitTitle(), "MISSION SUCCESS");
    answerExit(EXIT_CONFIRM);
    PlayState = PLAY_STATE_AWACS;
    AwacsMessageAction(4);  // a later message of another number undoes it
    AwacsEndMissionMenu();
    EXPECT_STREQ(exitTitle(), "MISSION FAILED");
    answerExit(EXIT_CONFIRM);
}

TEST_F(AwacsTest, ClosingEndsTheLevelEitherWay) {
    // Run once in mode 2 and once in a campaign. Both end the level and clear warp, the map flag
    // and the front-end frame mode. Only the campaign requests a pause, goes between flights,
    // drops the command flight and hands control back to the campaign.
    for (std::uint8_t mode : {std::uint8_t{2}, GAME_MODE_CAMPAIGN}) {
        GameMode = mode;
        LevelEnd = 0;
        AwacsCommandFlight = 4;
        PlayState = PLAY_STATE_AWACS;
        AwacsMapShown = 1;
        TimeWarp = 1;
        FrontEndFrameMode = 1;
        CloseAwacsMap();
        EXPECT_EQ(LevelEnd, 1);
        EXPECT_EQ(TimeWarp, 0);
        EXPECT_EQ(AwacsMapShown, 0);
        EXPECT_EQ(FrontEndFrameMode, 0);
        const bool campaign = mode == GAME_MODE_CAMPAIGN;
        EXPECT_EQ(PauseRequest, campaign ? 1 : 0);
        EXPECT_EQ(PlayState, campaign ? PLAY_STATE_BETWEEN_FLIGHTS : 0);
        EXPECT_EQ(AwacsCommandFlight, campaign ? AWACS_NONE : 4);
        if (campaign) {
            EXPECT_EQ(PlayerState.controlMode, CONTROL_MODE_CAMPAIGN);
        }
    }
}

TEST_F(AwacsTest, OverlayTextsAndTheNoAwacsTimeout) {
    AwacsLastOverlayText = nullptr;
    // Nothing is printed while the game is not paused.
    ShowPausedText();
    EXPECT_EQ(AwacsLastOverlayText, nullptr);
    Paused = 1;
    ShowPausedText();
    EXPECT_STREQ(AwacsLastOverlayText, "PAUSED");
    // The same text also reaches the game print.
    EXPECT_STREQ(LastGamePrintfText, "PAUSED");
    TimeWarp = 1;
    ShowTimeWarpText();
    EXPECT_STREQ(AwacsLastOverlayText, "TIME WARP");
    CheatMode = 1;
    ShowCheatModeText();
    EXPECT_STREQ(AwacsLastOverlayText, "CHEAT MODE ACTIVE");
    CheatMode = 0;
    // The flag shows for at most 200 ticks: 100 calls of 2 ticks, then it clears.
    NoAwacsFlag = 1;
    FrameTicks = 2;
    int shown = 0;
    // 150 calls of 2 ticks each: calls 1 to 100 show the text and use up 200 ticks. After that the
    // flag is cleared, and the last 50 calls show nothing.
    for (int i = 0; i < 150; ++i) {
        AwacsLastOverlayText = nullptr;
        ShowNoAwacsText();
        if (AwacsLastOverlayText) ++shown;
    }
    EXPECT_EQ(shown, 100);
    EXPECT_EQ(NoAwacsFlag, 0);
}

TEST_F(AwacsTest, EnteringIsRefusedUnlessEveryConditionHolds) {
    AwacsCommand = 1;
    plane(2, 56, OURS, 9);
    SideAwacs[0].plane = 2;
    AwacsWindowBuilt = 0;  // no window
    // Each refusal leaves PlayState at 0. First no window is built, then a network game is
    // running, then side 0's AWACS plane 2 is dead.
    EnterAwacsMap();
    EXPECT_EQ(PlayState, 0);
    AwacsWindowBuilt = 1;
    NetGameActive = 1;
    EnterAwacsMap();
    EXPECT_EQ(PlayState, 0);
    NetGameActive = 0;
    planes_[2].status = PLANE_DEAD;  // the AWACS is gone
    EXPECT_EQ(IsAwacsAlive(), 0);
    EnterAwacsMap();
    EXPECT_EQ(PlayState, 0);
    AwacsWindowBuilt = 0;
}

TEST_F(AwacsTest, TheExitButtonAsksForTheExitScreenOfItsGameMode) {
    struct Case {
        std::uint8_t gameMode;
        int kind;
        const char* title;
    };
    for (const Case c : {Case{2, MISSION_EXIT_END, "End Mission"},
                         Case{GAME_MODE_CAMPAIGN, MISSION_EXIT_WAR_ROOM, "Exit to War Room"}}) {
        GameMode = c.gameMode;
        LevelEnd = 0;
        PlayState = PLAY_STATE_AWACS;
        // The exit button chooses the window kind by game mode and leaves the level running until
        // the window is confirmed.
        AwacsButton(AWG_EXIT);
        EXPECT_EQ(ExitWindowKind, c.kind);
        EXPECT_STREQ(exitTitle(), c.title);
        EXPECT_EQ(LevelEnd, 0) << "the command goes on while the window asks";
        answerExit(EXIT_CONFIRM);
        EXPECT_EQ(LevelEnd, 1) << "the screen's confirm ends the command";
    }
}

TEST_F(AwacsTest, SeatChangesHandThePlayerTheLeadPlane) {
    Flight* f = flight(3, OURS, 9, 40, 40);
    PlayState = PLAY_STATE_AWACS;
    AwacsMapShown = 1;
    TimeWarp = 1;
    // Taking flight 3's seat leaves the map, stops warp and requests the flight's first member as
    // the player's plane.
    TakeFlightSeat(3);
    EXPECT_EQ(PlayState, 0);
    EXPECT_EQ(AwacsMapShown, 0);
    EXPECT_EQ(TimeWarp, 0);
    EXPECT_EQ(PlayerPlaneRequest, f->members[0]);
    EXPECT_EQ(AwacsSelectedFlight, 3);
    EXPECT_EQ(PlayerState.controlMode, CONTROL_MODE_FLYING);

    // Selecting the same flight on the map instead cancels the plane request with -1, keeps AWACS
    // control and shows the flight's info.
    SelectAwacsFlight(3);
    EXPECT_EQ(PlayerPlaneRequest, -1);
    EXPECT_EQ(PlayerState.controlMode, CONTROL_MODE_AWACS);
    EXPECT_EQ(AwacsInfoObject, f);
}

TEST_F(AwacsTest, ShowingTheAwacsFlightNeedsItsLeadPlane) {
    AwacsCommandFlight = AWACS_NONE;
    // With no command flight there is no lead plane, and the call stops with the Null plane fatal
    // text.
    EXPECT_FATAL(ShowAwacsFlight(), "Null plane");
    Flight* f = flight(1, OURS, 9, 40, 40);
    AwacsCommandFlight = 1;
    ShowAwacsFlight();
    EXPECT_EQ(AwacsHoverObject, f);
    EXPECT_EQ(AwacsSelectedFlight, 1);
    EXPECT_EQ(AwacsInfoObject, f);
    // Clearing the lead plane's table entry gives the same fatal stop even though the flight
    // exists.
    planeTable_[1] = nullptr;
    EXPECT_FATAL(ShowAwacsFlight(), "Null plane");
}

TEST_F(AwacsTest, MessagesForTheAwacsWhileItsMapIsUp) {
    flight(1, OURS, 9, 40, 40);
    AwacsCommandFlight = 1;
    // A message counts for the player only while the map is up. The first argument must be 9, and
    // the second must match command flight 1, so 8 or 2 give 0.
    EXPECT_EQ(IsAwacsMessageForPlayer(9, 1), 0);  // map not up
    PlayState = PLAY_STATE_AWACS;
    EXPECT_EQ(IsAwacsMessageForPlayer(9, 1), 1);
    EXPECT_EQ(IsAwacsMessageForPlayer(8, 1), 0);
    EXPECT_EQ(IsAwacsMessageForPlayer(9, 2), 0);
}

TEST_F(AwacsTest, GadgetTableNamesSeventyTwoGadgets) {
    EXPECT_EQ(AwacsGetGagetId("awacs"), 2);
    EXPECT_EQ(AwacsGetGagetId("btn_frame1"), 0);
    EXPECT_EQ(AwacsGetGagetId("map"), AWG_MAP);
    EXPECT_EQ(AwacsGetGagetId("pilot"), 90);
    // Every name maps to its own id, and the ids after the window's own are distinct.
    std::set<std::int32_t> ids;
    // Entry 0 is left out of the loop. Entries 1 to 72 each look up to their own id, and the set
    // must end with 72 distinct ids.
    for (int i = 1; i < 73; ++i) {
        EXPECT_EQ(AwacsGetGagetId(AwacsGadgetNames[i].name), AwacsGadgetNames[i].id);
        ids.insert(AwacsGadgetNames[i].id);
    }
    EXPECT_EQ(ids.size(), 72u);
    // The lookup is case sensitive: Map does not match map, and the miss is fatal.
    EXPECT_FATAL(AwacsGetGagetId("Map"), "Cannot find Gadget Map in awacs xlate table");
}

}  // namespace
