/*
 * Drives the front end each frame and builds it once. UpdateFrontEnd takes one GUI event and sends
 * it to the handler for its window's id, with windows 14 and 18 handled specially. It then runs
 * the current screen's frame function and the planner mode's. BuildFrontEnd creates every screen
 * on its first call and leaves the world data and plane preferences to FinishFrontEndBuild, which
 * the first event or idle frame triggers. The title bar, desktop-size requests and quit signalling
 * share the handler tables and flags defined here; ResetFrontEndState returns them to their start.
 */
#include "gui/frontloop.h"

#include <cstdio>
#include <cstring>

#include "acmi/frontend_pending.h"
#include "campaign/frontend_pending.h"
#include "core/datapath.h"
#include "core/dosfile.h"
#include "core/fatal.h"
#include "core/gametime.h"
#include "core/startup.h"
#include "gui/controls.h"
#include "gui/credits.h"
#include "gui/custompak.h"
#include "gui/feconfig.h"
#include "gui/gadgets.h"
#include "gui/guievent.h"
#include "gui/guiwin.h"
#include "gui/hiddenwin.h"
#include "gui/hiscore.h"
#include "gui/exitwin.h"
#include "gui/iconmsg.h"
#include "gui/level_pending.h"
#include "gui/mainmenu.h"
#include "gui/options.h"
#include "gui/screens_pending.h"
#include "gui/tooltip.h"
#include "gui/winface.h"
#include "gui/winfo.h"
#include "hwacl/display.h"
#include "hwacl/hwacl.h"
#include "input/calibrate.h"
#include "input/keyboard.h"
#include "input/keycmds.h"
#include "input/mouse.h"
#include "missions/customscreen.h"
#include "net/frontend_pending.h"
#include "planner/awacs.h"
#include "planner/flats.h"
#include "planner/frontend_pending.h"
#include "planner/icons.h"
#include "planner/level_pending.h"
#include "platform/exclusive.h"
#include "platform/inputscript.h"
#include "platform/paths.h"
#include "platform/system.h"
#include "platform/window.h"
#include "render/font.h"
#include "render/vfont.h"
#include "sim/gamestate.h"
#include "sim/loadworld.h"
#include "sound/frontend_pending.h"

// Atomic because QuitFrontEnd can run on whichever thread delivers the close.
std::atomic<std::uint8_t> FrontEndQuit{0};
std::uint8_t FrontEndBuilt = 0;
std::uint32_t FrontEndLastTick = 0;
std::uint32_t FrontEndFrameTicks = 0;
int FrontEndWordCount = 0;
char** FrontEndWords = nullptr;
BitmapFont* GuiBitmapFonts[3] = {};
GuiEventHandler GuiEventHandlers[SCREEN_IDS] = {};
ScreenFrameFn ScreenFrames[SCREEN_IDS] = {};
int (*SimulatorEventHandler)(GuiEvent* event, int count, char** words) = nullptr;
ScreenFrameFn PlannerModeFrames[6] = {};
std::uint8_t FrontEndFrameMode = 0;
GuiWindow TitleBarWindow;
char TitleBarText[128] = {};

namespace {

std::atomic<bool> cdStopped{false};
bool buildDone = false;
// Set by the build, cleared when FinishFrontEndBuild has loaded the level data.
bool levelDataPending = false;

// The title bar's gadgets: help button and text.
constexpr int TITLE_BAR_GADGETS = 10;
GuiText titleBarGadgetText;
BitmapFont* titleBarFont = nullptr;
bool titleBarBuilt = false;
bool helpLoaded = false;

int emptyHandler(GuiEvent*) { return 0; }

}  // namespace

void ResetFrontEndState() {
    // Clears the handler and frame tables and then restores the default handlers; titleBarFont and
    // GuiBitmapFonts keep their values.
    FrontEndQuit = 0;
    FrontEndBuilt = 0;
    FrontEndLastTick = 0;
    FrontEndFrameTicks = 0;
    FrontEndWordCount = 0;
    FrontEndWords = nullptr;
    for (auto& handler : GuiEventHandlers) handler = nullptr;
    for (auto& frame : ScreenFrames) frame = nullptr;
    for (auto& frame : PlannerModeFrames) frame = nullptr;
    SimulatorEventHandler = nullptr;
    // Ids 27 and 30 have handlers that do nothing.
    GuiEventHandlers[27] = emptyHandler;
    GuiEventHandlers[30] = emptyHandler;
    // Window 17 is the title bar. Window 42 is left without a handler, so its events are dropped
    // unhandled.
    GuiEventHandlers[17] = TitleBarEvent;
    GuiEventHandlers[42] = nullptr;
    cdStopped = false;
    buildDone = false;
    levelDataPending = false;
    titleBarBuilt = false;
    helpLoaded = false;
    TitleBarWindow = GuiWindow{};
    std::memset(TitleBarText, 0, sizeof TitleBarText);
    CurrentGuiWindowCode = 0;
}

void FrontEndTick() {
    const std::uint32_t now = TickClock ? TickClock() : 0;
    // Frame time is capped at 100 ticks: after a 350-tick stall, FrontEndLastTick becomes now -
    // 100, so FrontEndFrameTicks is 100. The unsigned subtraction stays correct when the clock
    // wraps. Without a TickClock every frame measures 0.
    if (now - FrontEndLastTick > 100) FrontEndLastTick = now - 100;
    FrontEndFrameTicks = now - FrontEndLastTick;
    FrontEndLastTick = now;
}

std::uint8_t UpdateFrontEnd(int count, char** words) {
    // With no current screen, each call throws away at most one pending event and runs no frame
    // functions.
    if (CurrentGuiWindowCode == SCREEN_NONE) {
        if (PeekGuiEvent()) DropGuiEvent();
        return 0;
    }
    FrontEndTick();
    std::uint8_t result = 0;
    if (GuiEvent* event = PeekGuiEvent()) {
        // An event without a window is dropped unhandled and does not trigger the deferred load.
        if (event->window) {
            // Any screen an event leads to may use the world.
            FinishFrontEndBuild();
            // Every button press plays GUI effect 2 before any handler runs.
            if (event->kind == DM_BUTTONPRESSED) PlayGuiEffect(2);
            const int id = event->window->windowId;
            // Window 14 goes to the simulator handler along with the program's words. Window 18
            // goes to the background only once the main menu exists. Other ids go through the
            // table, so an id out of range or without a handler is ignored.
            if (id == 14) {
                if (SimulatorEventHandler) SimulatorEventHandler(event, count, words);
            } else if (id == 18) {
                if (MainMenuBuilt) BackgroundEvent(event);
            } else if (id >= 0 && id < SCREEN_IDS && GuiEventHandlers[id]) {
                const int handled = GuiEventHandlers[id](event);
                // Only the handlers of windows 17 and 22 set the return value; every other
                // handler's result is discarded.
                if (id == 17 || id == 22) result = static_cast<std::uint8_t>(handled != 0);
            }
        }
        // Exactly one event is used up per call, whether it was handled or not.
        DropGuiEvent();
    }
    const int screen = CurrentGuiWindowCode;
    // The frame functions run on every call, with or without an event. FrontEndFrameMode picks one
    // of six planner frames, and BuildFrontEnd sets it to 5.
    if (screen >= 0 && screen < SCREEN_IDS && ScreenFrames[screen]) ScreenFrames[screen]();
    if (FrontEndFrameMode < 6 && PlannerModeFrames[FrontEndFrameMode]) PlannerModeFrames[FrontEndFrameMode]();
    return result;
}

namespace {
// Set by a quit (on whichever thread the close arrives), taken by the sleep
// it cuts short.
plat::Event quitWake(false, false);
}  // namespace

// Waits up to the given milliseconds on quitWake; QuitFrontEnd's set ends the wait early.
void SleepUntilQuit(std::uint32_t milliseconds) { quitWake.waitFor(milliseconds); }

void QuitFrontEnd() {
    bool expected = false;
    // Only the first quit's compare-exchange flips cdStopped, so StopCD runs once even when
    // several threads quit.
    if (cdStopped.compare_exchange_strong(expected, true)) StopCD();
    // The flag is set before the wake, so the woken loop already sees the quit.
    FrontEndQuit = 1;
    quitWake.set();
}

const char* ScreenTitle(int screen) {
    switch (screen) {
    case 2: return "AWACS";
    case 13: return "Quick Combat";
    case 15: return "Campaign";
    case 20: return "ACMI";
    case 21: return "Tour of Duty";
    case 22: return "Campaign Login";
    case 23: return "Loading Campaign";
    case 32: return "Options";
    case 35: return "Multiplayer";
    case 37: return "Multiplayer Lobby";
    case 38: return "Join Current Game";
    case 39: return "Create Game";
    case 40: return "Multiplayer Options";
    case 41: return "Mission Planner";
    // The only title that depends on state, the game mode, which is read on each call.
    case 43: return GameMode == GAME_MODE_CAMPAIGN ? "Campaign Debrief" : "Training Debrief";
    case 44: return "Quick Combat Debrief";
    case 45: return "Multiplay Debrief";
    case 47: return "Tour of Duty Debrief";
    case 48: return "Custom Combat";
    case 50: return "Credits";
    case 52: return "Flight Map";
    case 53: return "War Room";
    case 54: return "Campaign Selection";
    case 55: return "Mission Selection";
    case 57: return "Custom Combat";
    case 58: return "Multiplayer Custom Combat";
    // Any id not listed, such as 0 or 99, gets the title "Training".
    default: return "Training";
    }
}

void SetCurrentScreen(int screen) {
    CurrentGuiWindowCode = static_cast<std::uint8_t>(screen);
    // The main menu hides the title bar and leaves TitleBarText unchanged; every other screen sets
    // its title.
    if (screen == SCREEN_MAIN_MENU) {
        if (titleBarBuilt) ConcealWindow(&TitleBarWindow);
        return;
    }
    ShowTitleBar(ScreenTitle(screen));
}

void ShowTitleBar(const char* text) {
    // A null text becomes an empty title, and at most 127 characters are kept. The text is stored
    // even before the bar exists, since BuildTitleBar copies TitleBarText into its gadget.
    std::snprintf(TitleBarText, sizeof TitleBarText, "%s", text ? text : "");
    if (titleBarBuilt) {
        UpdateWinText(&titleBarGadgetText, TitleBarText);
        RepaintWindow(&TitleBarWindow);
    }
}

void FrontEndIdle() {
    plat::inputScriptFrame();
    // A close signalled from outside becomes a quit here, checked once per idle frame.
    if (plat::closeSignalled()) QuitFrontEnd();
    FrontEndSleep(20);
    // After the first frame and its tick: a close asked for by then (which
    // ends the sleep at once) needs no world.
    if (!FrontEndQuit) FinishFrontEndBuild();
}

void FinishFrontEndBuild() {
    // The flag is set only by BuildFrontEnd and is cleared here before loading. After the first
    // call, later calls from UpdateFrontEnd, FrontEndIdle and InitFrontEnd do nothing until the
    // next build.
    if (!levelDataPending) return;
    levelDataPending = false;
    // The plane preferences name plane types of the level data: read after it.
    if (PreloadWorldFlag) LoadWorldData();
    ReadPreferences();
}

// ---- title bar ----

std::int32_t TitleBarGetGagetId(const char* name) {
    // HELP is gadget 0 and TXT is gadget 1, matching the ids BuildTitleBar assigns; any other name
    // is fatal.
    if (std::strcmp(name, "HELP") == 0) return 0;
    if (std::strcmp(name, "TXT") == 0) return 1;
    FatalError("titlebar: Cannot find Gadget %s in xlate table", name);
    return -1;
}

void BuildTitleBar() {
    SetCurrentFont(&DefaultWinFont);
    SetScreenGadgetLookup(17, TitleBarGetGagetId);
    TitleBarWindow.windowId = 17;
    AddWinfoWindow(&TitleBarWindow);
    // A single static record shared by every build of the bar.
    static ButtonRecord help;
    help.gadgetId = 0;
    AddWinfoButton(&help, &TitleBarWindow, 0);
    titleBarGadgetText.gadgetId = 1;
    std::snprintf(titleBarGadgetText.text, sizeof titleBarGadgetText.text, "%s", TitleBarText);
    AddWinfoText(&titleBarGadgetText, &TitleBarWindow);
    // Loaded once; ResetFrontEndState leaves titleBarFont alone, so a rebuild reuses the font.
    if (!titleBarFont) titleBarFont = LoadFont("helvetic", 20);
    titleBarBuilt = true;
    (void)TITLE_BAR_GADGETS;
}

int TitleBarEvent(GuiEvent* event) {
    // Always returns 0, so the title bar's events never make UpdateFrontEnd return nonzero.
    if (event->kind == DM_BUTTONPRESSED && event->b == 0) ShowTitleBarHelp();
    return 0;
}

void ShowTitleBarHelp() {
    // The help file is set only on the first request. The name is used as given if the host has
    // that file; otherwise it is looked up under the base directory.
    if (!helpLoaded) {
        helpLoaded = true;
        char path[256];
        if (plat::hostFileExists(FrontEndConfig.helpFile)) {
            SetHelpFile(FrontEndConfig.helpFile, nullptr);
        } else {
            MakeBasePath(path, FrontEndConfig.helpFile);
            SetHelpFile(path, nullptr);
        }
    }
    DisplayContextHelp(0, BackgroundWindowRecord());
}

// ---- desktop size ----

namespace {

struct DisplaySizeBlock {
    WindowRequest head;
    std::int32_t width = 0, height = 0;
};

bool displayIs(int width, int height) {
    plat::DisplayMode mode{};
    plat::displayGetMode(&mode);
    return static_cast<int>(mode.width) == width && static_cast<int>(mode.height) == height;
}

void serveSetDisplaySize(WindowRequest* block, std::uint32_t) {
    // head is the block's first member, so the request pointer is the address of the whole block.
    auto* request = reinterpret_cast<DisplaySizeBlock*>(block);
    // With no changer installed, the request is completed without changing the mode.
    if (DesktopSizeChanger) DesktopSizeChanger(request->width, request->height);
    CompleteWindowRequest(block);
}

}  // namespace

// Replaceable hooks; by default they read the real display mode, change it, and sleep until a
// quit.
bool (*DesktopSizeIs)(int width, int height) = displayIs;
int (*DesktopSizeChanger)(int width, int height) = SetDesktopRezOrRecorded;
void (*FrontEndSleep)(std::uint32_t milliseconds) = SleepUntilQuit;

void InstallFrontEndRequests() {
    SetWindowRequestHandler(WindowRequestKind(KBT_SETDISPLAYSIZE), serveSetDisplaySize);
}

bool SetDesktopSize(int width, int height) {
    // Returns at once if the mode already matches. Otherwise it asks the window thread, waits 500
    // ms (a quit cuts the wait short) and checks again, so a slow change reads as failure and
    // RequireDesktopSize asks again.
    if (DesktopSizeIs(width, height)) return true;
    DisplaySizeBlock block;
    block.width = width;
    block.height = height;
    RunWindowRequestAnyThread(WindowRequestKind(KBT_SETDISPLAYSIZE), 0, &block.head);
    FrontEndSleep(500);
    return DesktopSizeIs(width, height);
}

// ---- build ----

void BuildFrontEnd() {
    // The screens are created only on the first call. Later calls only reset the briefing colours,
    // set the screen and reopen the menu or the lobby.
    if (!buildDone) {
        buildDone = true;
        const bool lobby = LobbyStartFlag != 0;
        // Lobby mode skips the high scores, credits, debriefs and main-menu file.
        if (!lobby) ReadHighScores();
        std::int32_t iconCount = 0;
        ReadIconDescFile(FrontEndConfig.iconsDesc, &iconCount);
        LoadIconFiles();
        CreateOptionsWindow();
        SetCalibratorOwner(nullptr);
        BuildMapFilter();
        BuildMissionPlanner();
        CreateIconMessageWindow();
        CreateExitWindow();
        if (!lobby) {
            BuildCredits();
            // The high-score name entry and the quick debrief are never
            // shown: their descriptions are read, their windows not built.
            BuildDebrief();
        }
        BuildCommsMessage();
        BuildMultiDebrief();
        BuildGameMap();
        BuildAcmiWindows();
        BuildTitleBar();
        BuildMultiplayerScreens();
        ReadFontDescriptions();
        // The flat shape descriptions are found through the data-file finder, as the configuration
        // is.
        LoadFlatShapes(FindDataFile("flatdesc.txt"));
        OpenAwacsWindow();
        BuildBriefing();
        ReadMultiplayDescription();
        BuildCreateGame();
        BuildArcadeWindow();
        BuildSimulatorScreen();
        BuildTourSelection();
        BuildLoadCmpWindow();
        BuildWarRoom();
        BuildCustomPakWindow();
        BuildCustomCombat();
        BuildCampaignSelection();
        ReadTourMissions();
        // Steps 6 and 7, the world data and the plane preferences, wait for
        // FinishFrontEndBuild: the menu needs neither, and its first frame
        // comes without their load (about half the game thread's start-up work).
        levelDataPending = true;
        CloseHook = QuitFrontEnd;
        if (!lobby) ReadMainMenuFile(FrontEndConfig.mainMenu, &BackgroundRegion);
        // Frame mode 5 makes every UpdateFrontEnd run PlannerModeFrames[5].
        FrontEndFrameMode = 5;
        hwaclSetStartHook(HardwareEnterHook);
        hwaclSetStopHook(HardwareLeaveHook);
        // Set last, so the demo loop in InitFrontEnd waits for the whole build.
        FrontEndBuilt = 1;
    }
    ResetBriefingTextColours();
    if (!LobbyStartFlag) SetCurrentScreen(SCREEN_MAIN_MENU);
    if (LobbyStartFlag) OpenLobby();
    else OpenMainMenu();
    ShowMouseCursor(1);
    // Events queued during the build are dropped before the first frame sees them.
    FlushGuiEvents();
}
