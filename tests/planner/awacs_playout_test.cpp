// Our AWACS mission played headless in process, as the single-mission screen
// launches it, on the built data tree with the AWACS window built as the
// front end's start builds it, under a virtual clock (20 ms a frame, no
// sleeping). A script run after each frame moves the window's mouse, queues
// interface events and presses keys as a player would, and checks what the
// map, its hot regions and the seat changes did.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <vector>

#include "ai/sideserv.h"
#include "cockpit/avm.h"
#include "cockpit/instman.h"
#include "core/datapath.h"
#include "core/dosfile.h"
#include "core/fatal.h"
#include "core/gametime.h"
#include "core/memory.h"
#include "core/startup.h"
#include "gui/exitwin.h"
#include "gui/feconfig.h"
#include "gui/frontend.h"
#include "gui/frontloop.h"
#include "gui/gadgets.h"
#include "gui/guialloc.h"
#include "gui/guievent.h"
#include "gui/guiwin.h"
#include "gui/level_pending.h"
#include "gui/mainmenu.h"
#include "gui/winface.h"
#include "gui/winfo.h"
#include "hwacl/tables.h"
#include "input/keyboard.h"
#include "missions/readpdl.h"
#include "planner/awacs.h"
#include "planner/awacsmap_pending.h"
#include "planner/awacswint.h"
#include "planner/flats.h"
#include "planner/frontend_pending.h"
#include "planner/icons.h"
#include "planner/mapwin.h"
#include "planner/wint.h"
#include "platform/window.h"
#include "render/coltab.h"
#include "render/logbase.h"
#include "render/picture.h"
#include "render/swdraw.h"
#include "sim/flights.h"
#include "sim/gamemain.h"
#include "sim/gamestate.h"
#include "sim/loadworld.h"
#include "sim/mainloop.h"
#include "sim/objects.h"
#include "sim/wpalien.h"
#include "render/startup3d.h"
#include "tests/support/playout.h"
#include "tests/support/fatal_throw.h"

// A plane that flies into the ground (the simulation's crash).
void CrashPlane(ObjectId planeId);

namespace {

using playout::virtualMs;

// The player's script: one step a frame, each run after its frame; the
// level ends when the script runs out (or earlier, by the game).
std::vector<std::function<void()>> Script;
std::size_t ScriptFramesRun = 0;
void runScript() {
    if (ScriptFramesRun < Script.size()) Script[ScriptFramesRun++]();
    if (ScriptFramesRun >= Script.size()) LevelEnd = 1;
}

// The flights of the mission (data/base/mdl/AWACS.MDL): 0 the player's E3
// on its AWACS patrol, 1 a Q71 pair on CAP in the air, 2 a Q71 pair taking
// off from an airbase, 3 a Yemeni SU27 pair inside the E3's radar cover, 4
// another far to the west, out of it.
constexpr std::int16_t AWACS_FLIGHT = 0, CAP_FLIGHT = 1, TAXIING_FLIGHT = 2, NEAR_ENEMY = 3, FAR_ENEMY = 4;

// The flights the map has hot regions for.
std::set<std::int16_t> flightsWithWints() {
    std::set<std::int16_t> ids;
    int size = 0;
    Wint* pool = wintPool(&AwacsMapRegion, &size);
    for (int i = 0; i < size; ++i)
        if (pool[i].inUse && pool[i].type == AWACS_WINT_FLIGHT) ids.insert(static_cast<const Flight*>(pool[i].data)->id);
    return ids;
}

int wintsOfType(std::int32_t type) {
    int size = 0, count = 0;
    Wint* pool = wintPool(&AwacsMapRegion, &size);
    for (int i = 0; i < size; ++i) count += pool[i].inUse && pool[i].type == type;
    return count;
}

// Puts the window's mouse on the middle of the flight's hot region; false
// when the flight has none.
bool pointAtFlight(std::int16_t id) {
    const Flight* flight = GetFlightSlot(id);
    if (!flight || !flight->wint) return false;
    AwacsWindow.mouseX = AwacsMapRegion.x + (flight->wint->x1 + flight->wint->x2) / 2;
    AwacsWindow.mouseY = AwacsMapRegion.y + (flight->wint->y1 + flight->wint->y2) / 2;
    return true;
}

void queueEvent(std::uint8_t kind, std::int32_t gadget = 0, GuiWindow* window = &AwacsWindow) {
    GuiEvent event;
    event.kind = kind;
    event.b = gadget;
    event.window = window;
    ASSERT_EQ(PushGuiEvent(&event), 1);
}

// A radio message shown as text, from the plane to the receiver, queued in
// the cockpit's message queue.
void queueRadioText(ObjectId sender, int receiverClass, int receiverId) {
    const std::int32_t data[AVM_DATA_WORDS] = {OBJECT_PLANE, sender, receiverClass, receiverId};
    ASSERT_EQ(AddAVM(176, 3, 0, 0, nullptr, AVM_ADD_SHOW, nullptr, data, nullptr), 1);
}

void pressEscape() {
    const plat::LPARAM esc = static_cast<plat::LPARAM>(1u << 16 | 1u);
    GameKeyHandler(0, plat::WM_KEYDOWN, 0, esc);
    GameKeyHandler(0, plat::WM_KEYUP, 0, esc | static_cast<plat::LPARAM>(3u << 30));
}

// At the map: state 1, control mode AWACS, the AWACS screen current.
void expectAtMap(const char* when) {
    EXPECT_EQ(PlayState, PLAY_STATE_AWACS) << when;
    EXPECT_EQ(PlayerState.controlMode, CONTROL_MODE_AWACS) << when;
    EXPECT_EQ(CurrentGuiWindowCode, AWACS_WINDOW_ID) << when;
    EXPECT_EQ(AwacsMapShown, 1) << when;
}

// In the seat of the CAP flight's lead.
void expectInSeat(const char* when) {
    const Flight* cap = GetFlightSlot(CAP_FLIGHT);
    ASSERT_NE(cap, nullptr);
    EXPECT_EQ(PlayState, 0) << when;
    EXPECT_EQ(PlayerState.controlMode, CONTROL_MODE_FLYING) << when;
    EXPECT_EQ(CurrentGuiWindowCode, GUI_FLIGHT_WINDOW) << when;
    EXPECT_EQ(PlayerPlaneId, cap->members[0]) << when;
}

class AwacsMissionPlayOut : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("KBT", Q71_BINARY_DIR, 1);
        resetBaseDir();
        emmInit();
        clock.install();
        NetGameActive = 0;
        CoopGame = 0;
        PlayState = 0;
        TimeWarp = 0;
        LaunchGuard = 0;
        LevelEnd = 0;
        Script.clear();
        ScriptFramesRun = 0;
        LevelFrameHook = runScript;
        // The software drawing set: the icons and the map draw through it.
        savedTable = CurrentDrawTable;
        savedFrame = CurrentFrameTable;
        InstallSoftwareSet(table, frame, nullptr);
        CurrentDrawTable = &table;
        CurrentFrameTable = &frame;
        PreloadWorldFlag = 1;
        Init3DStartupTables();  // as the program's start-up, before the world
        LoadWorldData();
        buildFrontEndParts();
        // What the single-mission screen does before it launches our mission.
        ResetPdlState();
        std::snprintf(PdlFileName, sizeof PdlFileName, "%s", "awacs.pdl");
        char path[DataPathMax];
        ASSERT_TRUE(MakeDataPath("\\PDL\\", PdlFileName, "", path, sizeof path));
        ASSERT_EQ(ReadPDL(path), 1) << path;
        GameMode = GAME_MODE_SINGLE;
    }
    // The interface's window requests served on this thread, the block pool,
    // the configuration and window descriptions, and the steps of the front
    // end's build that the AWACS map needs: icons, the planner's map window
    // (the map picture), the flat shapes and the AWACS window.
    void buildFrontEndParts() {
        ResetMainMenu();
        ResetFrontEndState();
        ResetAwacsModule();
        wintResetAll();
        playout::ServeWindowRequestsHere();
        char configPath[FindDataFileMax];
        std::snprintf(configPath, sizeof configPath, "%s", FindDataFile("q71gui.vdx"));
        ReadFrontEndConfig(configPath);
        LoadWindowDescriptions(FrontEndConfig.windowsDesc, nullptr);
        ResetExitWindow();
        CreateExitWindow();
        std::int32_t icons = 0;
        ReadIconDescFile(FrontEndConfig.iconsDesc, &icons);
        LoadIconFiles();
        BuildMissionPlanner();
        LoadFlatShapes(FindDataFile("flatdesc.txt"));
        OpenAwacsWindow();
        ASSERT_EQ(AwacsWindowBuilt, 1);
    }
    void TearDown() override {
        LevelFrameHook = nullptr;
        ResetLogbaseState();
        CurrentDrawTable = savedTable;
        CurrentFrameTable = savedFrame;
        clock.restore();
        FreeQ71();
        ResetDepthFade();  // the level file's distance shading
        UnloadInstrumentations();
        FlightWindow = GameWindowHooks{};
        FreeMapWindow();
        FreeIcons();
        ResetAwacsModule();
        ResetExitWindow();
        wintResetAll();
        ResetFrontEndState();
        ResetWindowDescriptions();
        ResetGuiRegistry();
        ResetWindowRequestChannel();
        plat::resetWindowSystem();
        // The main menu's background lived in the window system just reset.
        ResetMainMenu();
        ResetPictures();
        unsetenv("KBT");
        resetBaseDir();
    }
    DrawTable table{};
    FrameTable frame{};
    DrawTable* savedTable = nullptr;
    FrameTable* savedFrame = nullptr;
    ThrowingFatalScope fatalScope;  // a fatal error fails the test with its message
    playout::VirtualClock clock;
};

// The flight starts at the map; the hot regions are those of the flights
// the side may see; hovering and a double click take the CAP lead's seat;
// Escape twice returns to the map; a second seat ends with the plane lost,
// which returns to the map too; the exit button ends the level.
TEST_F(AwacsMissionPlayOut, CommandFromTheMapAndSeatsInBetween) {
    Script = {
        [] {
            expectAtMap("at the start");
            EXPECT_EQ(AwacsCommand, 1);
            EXPECT_EQ(AwacsCommandFlight, AWACS_FLIGHT);
            EXPECT_EQ(PlayerPlaneId, -1) << "the commander flies no plane";
            const std::set<std::int16_t> shown = flightsWithWints();
            EXPECT_TRUE(shown.count(AWACS_FLIGHT)) << "the AWACS flight";
            EXPECT_TRUE(shown.count(CAP_FLIGHT)) << "the airborne friendly pair";
            EXPECT_FALSE(shown.count(TAXIING_FLIGHT)) << "a flight taking off is not on the map";
            EXPECT_FALSE(shown.count(NEAR_ENEMY)) << "an enemy the side has not seen is not on the map";
            EXPECT_FALSE(shown.count(FAR_ENEMY));
            EXPECT_EQ(wintsOfType(AWACS_WINT_AIRBASE), 0) << "airbases are off by default";
            EXPECT_TRUE(pointAtFlight(CAP_FLIGHT));
            // The side sees the near enemy from now on (the detection's knowledge bit).
            GetFlightSlot(NEAR_ENEMY)->sideKnowledge[PlayerAllegiance] |= 1;
        },
        [] {
            EXPECT_EQ(AwacsHoverObject, GetFlightSlot(CAP_FLIGHT)) << "the frame's hit test hovers the flight";
            EXPECT_EQ(AwacsHoverType, AWACS_WINT_FLIGHT);
            queueEvent(DM_BUTTONPRESSED, AWG_BASES);
        },
        [] {
            EXPECT_EQ(AwacsToggles.bases, 1);
            EXPECT_GT(wintsOfType(AWACS_WINT_AIRBASE), 0) << "the bases toggle gives airbases hot regions";
            EXPECT_TRUE(flightsWithWints().count(NEAR_ENEMY)) << "a seen enemy is on the map";
            queueEvent(DM_BUTTONPRESSED, AWG_BASES);
        },
        [] {
            EXPECT_EQ(AwacsToggles.bases, 0);
            EXPECT_EQ(wintsOfType(AWACS_WINT_AIRBASE), 0) << "toggled off again";
            // An enemy flight is selected, not flown.
            ASSERT_TRUE(pointAtFlight(NEAR_ENEMY));
        },
        [] {
            EXPECT_EQ(AwacsHoverObject, GetFlightSlot(NEAR_ENEMY));
            queueEvent(DM_LBUTTONDBLCLK);
        },
        [] {
            expectAtMap("after a double click on an enemy");
            EXPECT_EQ(AwacsSelectedFlight, NEAR_ENEMY);
            EXPECT_TRUE(pointAtFlight(CAP_FLIGHT));
        },
        [] {
            EXPECT_EQ(PlayerPlaneId, -1) << "no seat in an enemy plane";
            queueEvent(DM_LBUTTONDBLCLK);
        },
        [] {},  // the next world pass hands the lead plane over
        [] {
            expectInSeat("after the double click");
            pressEscape();
        },
        [] {
            EXPECT_EQ(PlayState, 0) << "one Escape arms only";
            pressEscape();
        },
        [] { expectAtMap("after Escape twice"); },
        [] {
            ASSERT_TRUE(pointAtFlight(CAP_FLIGHT));
            queueEvent(DM_LBUTTONDBLCLK);
        },
        [] {},
        [] {
            expectInSeat("in the seat again");
            CrashPlane(PlayerPlaneId);
            expectAtMap("once the plane is lost");
        },
        [] {
            EXPECT_EQ(PlayerPlaneId, -1);
            queueEvent(DM_BUTTONPRESSED, AWG_EXIT);
        },
        [] {
            // The exit window asks and holds the game paused.
            EXPECT_EQ(ExitWindowShown, 1);
            EXPECT_EQ(PauseRequest, 1);
            EXPECT_EQ(LevelEnd, 0);
        },
        [] {
            EXPECT_EQ(Paused, 1);
            EXPECT_EQ(ExitWindowShown, 1) << "the window waits for an answer";
            queueEvent(DM_BUTTONPRESSED, EXIT_CONFIRM, &ExitWindow);
        },
        [] {},  // the level ends here, by the exit screen's confirm
        [] {},
    };
    LaunchGame(0, nullptr);
    EXPECT_EQ(ScriptFramesRun, Script.size() - 1) << "the confirm did not end the level at once";
    EXPECT_EQ(ExitWindowKind, MISSION_EXIT_END);
    EXPECT_EQ(ExitWindowShown, 0);
    EXPECT_EQ(AwacsMapShown, 0);
    EXPECT_EQ(LaunchGuard, 0);
}

// A radio message addressed to the commanded AWACS reaches the map's message
// panel, one to a flight does not; losing the AWACS plane with no other
// airborne AWACS Patrol flight of the side closes the map and ends the level
// at the side's next AWACS service, with no exit screen.
TEST_F(AwacsMissionPlayOut, TheLostAwacsEndsCommand) {
    Script.assign(800, [] {});
    Script[0] = [] {
        expectAtMap("at the start");
        AwacsMessagePlane = -1;
        queueRadioText(GetFlightSlot(CAP_FLIGHT)->members[0], OBJECT_FLIGHT, CAP_FLIGHT);
    };
    Script[1] = [] {
        EXPECT_EQ(AwacsMessagePlane, -1) << "a message for a flight stays off the panel";
        queueRadioText(GetFlightSlot(CAP_FLIGHT)->members[0], OBJECT_AWACS, GetFlightSlot(AWACS_FLIGHT)->members[0]);
    };
    // The flight's message keeps the queue's head for its display time; the
    // AWACS's follows it onto the panel, then the AWACS plane is lost.
    static std::uint32_t shownAt;
    shownAt = 0;
    for (std::size_t frame = 2; frame < 300; ++frame)
        Script[frame] = [frame] {
            if (shownAt || AwacsMessagePlane != GetFlightSlot(CAP_FLIGHT)->members[0]) return;
            shownAt = static_cast<std::uint32_t>(frame);
            EXPECT_EQ(IsAwacsAlive(), 1);
            ReleasePlane(GetFlightSlot(AWACS_FLIGHT)->members[0]);
        };
    LaunchGame(0, nullptr);
    ASSERT_GT(shownAt, 0u) << "the AWACS's message never reached the panel";
    EXPECT_GT(ScriptFramesRun, shownAt);
    // The side's AWACS is looked after every 10 s of game time (500 frames),
    // one side a frame.
    EXPECT_LT(ScriptFramesRun, shownAt + 520u) << "the level did not end with the AWACS";
    EXPECT_EQ(AwacsMapShown, 0);
    EXPECT_EQ(ExitWindowKind, -1);
}

}  // namespace
