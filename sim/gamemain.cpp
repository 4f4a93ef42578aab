#include "sim/gamemain.h"

#include <cstdio>
#include <cstring>

#include "acmi/recorder.h"
#include "ai/radiohist.h"
#include "avionics/avionics.h"
#include "avionics/director.h"
#include "campaign/level_pending.h"
#include "campaign/rank.h"
#include "campaign/war_pending.h"
#include "campaign/warstate.h"
#include "cockpit/avm.h"
#include "cockpit/gamemsg.h"
#include "cockpit/insts.h"
#include "cockpit/pq.h"
#include "core/datapath.h"
#include "core/dosfile.h"
#include "core/fatal.h"
#include "core/fixmath.h"
#include "core/gametime.h"
#include "core/startup.h"
#include "gui/exitwin.h"
#include "gui/guievent.h"
#include "gui/level_pending.h"
#include "input/controls.h"
#include "input/keyboard.h"
#include "input/level_pending.h"
#include "input/mouse.h"
#include "missions/level_pending.h"
#include "net/level_pending.h"
#include "planner/level_pending.h"
#include "render/hweffects_pending.h"
#include "render/init3d.h"
#include "render/gameprint.h"
#include "render/vfont.h"
#include "sim/ssfire_pending.h"
#include "render/levcols.h"
#include "render/palette.h"
#include "render/framepal.h"
#include "render/logbase.h"
#include "render/renderclock.h"
#include "render/textwin.h"
#include "render/viewclip.h"
#include "render/wipe.h"
#include "sim/clouds.h"
#include "sim/craters.h"
#include "sim/flak.h"
#include "sim/gamestate.h"
#include "sim/loadstatus.h"
#include "sim/loadworld.h"
#include "sim/mainloop.h"
#include "sim/objects.h"
#include "sim/overlays.h"
#include "sim/parachute.h"
#include "sim/planedraw.h"
#include "sim/planestate.h"
#include "sim/planeupdate.h"
#include "sim/release.h"
#include "sim/sides.h"
#include "sim/smoke.h"
#include "sim/weapons.h"
#include "sim/world.h"
#include "sim/wpgbased.h"
#include "sound/level_pending.h"
#include "sound/speech_pending.h"

GameWindowHooks FlightWindow;
std::uint32_t RenderDetailFlags = 0;
std::uint8_t GameRez = 0;
std::uint8_t SavedGameRez = 0;
std::uint8_t DetailSetting = 0;

namespace {

void worldProgress(int percent, int) { ReportLoadProgress(percent); }

void showCursor(int shown) {
    if (FlightWindow.showCursor) FlightWindow.showCursor(shown);
    else ShowMouseCursor(shown);
}

// Step 9 of GameMain outside a campaign without preloading: the level data
// that LoadWorldData would have loaded once.
void loadLevelDataForFlight() {
    int borderCount = 0;
    LoadBorders(FindDataFile("borders.txt"), &borderCount);
    int fonts = 0;
    ReadVFontFile(FindDataFile("fontdesc.txt"), &fonts);
    CheckTargetsInBorders();
    CheckAirbasesInBorders();
    CheckPortsInBorders();
    AllocVFont();
    LoadFlatShapes(FindDataFile("flatdesc.txt"));
}

// Step 11 of GameMain in a campaign: the war room between flights.
void enterCampaign() {
    RequestPlayerPlane(-1);
    PlayerState.controlMode = CONTROL_MODE_CAMPAIGN;
    ViewSuspended = 1;
    PlayState = PLAY_STATE_BETWEEN_FLIGHTS;
    if (CampaignWar.resumeFlag) {
        ReadWarSave();
        CampaignWar.resumeFlag = 0;
        // PENDING: where the saved pilot's war intensity (GetCampaignRank)
        // is kept comes with the war save's reader.
    } else {
        ResetWarClock();
        StartAirbaseManager();
    }
    CampaignWar.lastTickHour = GameClock.hour;
    CampaignWar.lastQuarter = static_cast<std::int16_t>(GameClock.minute / 15);
    RefreshWarRoomButtons();
    OpenWarRoom();
    RefreshWarRoomButtons();
}

}  // namespace

void SetupLevel(const char* levelPath) {
    // The cockpit's reset: its palettes and its texts over the screen.
    ResetPalettes();
    ResetDebugPage();
    ResetCockpitState();
    ResetCockpitMessages();
    // PENDING: the rest of the cockpit's per-level state (the demonstration
    // and recorder marks, the camera mode, the radio flags) has no services
    // yet.
    RenderDetailFlags &= ~(DETAIL_FLAG_04 | DETAIL_FLAG_40);
    if (DetailSetting == 0) RenderDetailFlags |= DETAIL_FLAG_40 | DETAIL_FLAG_04;
    else if (DetailSetting == 1) RenderDetailFlags |= DETAIL_FLAG_40;
    PauseRequest = 0;
    WorldHeightMin = -16384;
    WorldHeightMax = 0;
    const std::int32_t width = CurrentScreenSize.width > 0 ? CurrentScreenSize.width : 800;
    const std::int32_t height = CurrentScreenSize.height > 0 ? CurrentScreenSize.height : 600;
    SetClipWindow(0, width - 1, 0, height - 1);
    SetTextWindow(0, width - 1, 0, height - 1);
    SetProjectionCentre(width / 2, height / 2);
    dosSetRedirect(nullptr);
    if (!PreloadWorldFlag) {
        ShowLoadStatus("LOADING TERRAIN", 0, 100, 20);
        ReleaseWorlds();
        TerrainWorld = LoadWorldFiles(levelPath, worldProgress);
        if (TerrainWorld < 0) FatalError("SetupLevel failure !");
    }
    UseWorld(0);
    if (!PreloadWorldFlag) {
        LoadCloudLevels();
        InitWeaponData();
    }
    InitParachutes();
    ResetFrameStamps();
    ResetRenderClock();
    StartTimeOfDay();
    ResetHitFlash();
    FrameTicks = 5;
    TicksSinceLastCall();
    ResetTimeSlices();
    SetWind();
    ResetAvionics();
    if (!PreloadWorldFlag) {
        BuildColourNoiseTable();
        InitFlak();
        InstallCraterCallback();
        LoadDecoyShape();
    }
    ResetStoreReturns();
    SavedGameRez = GameRez;
}

void PlayLevel(int count, char** words) {
    if (NetGameActive && LevelEnd == 1) {
        LevelEnd = 0;
        return;
    }
    Paused = 0;
    LevelEnd = 0;
    DisableWorldSounds();
    LevelWordCount = count;
    LevelWords = words;
    MainLoop();
    // Only confirm and cancel close the exit window; a flight that ended
    // another way closes it here, or no later mission could show one.
    EndMissionExitWindow();
    RestoreMusicVolume();
    if (IsNvgMode()) ToggleNightVision();
    PlayerState = PlayerStateRecord{};
    SetPlayerPlane(-1);
    PlayerPlaneRequest = NO_PLAYER_PLANE_REQUEST;
    // PENDING: the key-repeat flag and the cockpit's flight mark have no
    // owner yet; the four per-mission world pointers go with the target
    // areas' and smoke's stores.
    StopAllSounds();
    StopEffects();
}

void GameMain(int count, char** words) {
    if (!PreloadWorldFlag) Init3D(nullptr);
    // PENDING: the views' two per-flight selection ids.
    if (!InitMouse()) FatalError("No mouse driver present.");
    if (GameMode == GAME_MODE_CAMPAIGN) {
        std::snprintf(LevelColourName, sizeof LevelColourName, "%s", "red1000");
        std::snprintf(LevelDirName, sizeof LevelDirName, "%s", "red1000");
        GameClock.hour = 12;
        GameClock.minute = 0;
        GameClock.second = 0;
    }
    if (PreloadWorldFlag) ReadLevColours(LevelColourName);
    else ReadLev(LevelColourName);
    ReadLevPalette("red0800");

    char relative[DataPathMax];
    std::snprintf(relative, sizeof relative, "lev\\%s", LevelDirName);
    char levelPath[DataPathMax];
    MakeBasePath(levelPath, relative);
    SetupLevel(levelPath);

    InstallEffectHooks();
    InstallSuperShapeWeaponHook();
    StopEffects();
    if (speechOn) ApplySpeechQuality();
    ResetBeeps();
    InitBetty();
    ResetAwacsState();
    // PENDING: the comms frame state's reset.
    InitAvionicsDisplays();
    OpenAVMFonts();
    InitParticles();
    ResetCameraTracking();

    if (GameMode == GAME_MODE_CAMPAIGN) {
        LoadNodeMap();
        LoadCampaignMissionData();
        ResetWarState();
        SetMissionFileNames("campaign.trg");
        LoadAirWarTables();
        if (!PreloadWorldFlag) {
            InitHexGrid();
            wpSetHexAlt();
        }
    } else {
        if (!PreloadWorldFlag) loadLevelDataForFlight();
        LoadMissionData();
        if (!PreloadWorldFlag) {
            InitHexGrid();
            wpSetHexAlt();
            // PENDING: the map's player relations.
            LoadGroundWar();
        }
    }

    FlushGuiEvents();
    InstallGroundHooks();
    ResetPlayerControls();
    // The towed decoy starts each level reeled in.
    PlayerControlState.flags2 &= static_cast<std::uint8_t>(~CONTROL2_DECOY_SPOOLED);
    // The lights follow the mission's clock from the first frame.
    UpdateDaylightFlag();
    // No game message line or text entry is carried into the flight.
    GameMessage.timer = 0;
    EndTextEntry();
    // PENDING: the overlay texts' reset (the screen message of SetScreenMessage).
    if (speechOn) EnableSpeech(1);
    ResetRadioMessages();
    AwacsMapWindowCallback = NullWindowCallback;

    if (GameMode == GAME_MODE_CAMPAIGN) {
        enterCampaign();
    } else {
        MainMenuClosed = 1;
        CloseMainMenu();
    }
    // The level's song: the flight song is asked for again once every theme
    // has faded out, with the themes the situation then calls for.
    RequestMusicRestart(1);
    SetThemes(0, 1);

    // The REZ value of the demonstration is 1, else the game's.
    SetGameRez();
    const bool showsFlight = PlayState != PLAY_STATE_AWACS && PlayState != PLAY_STATE_BETWEEN_FLIGHTS;
    if (!NormalModeFlag) {
        if (showsFlight) {
            if (FlightWindow.enterFast3DWindow) FlightWindow.enterFast3DWindow();
            CurrentGuiWindowCode = GUI_FLIGHT_WINDOW;
            HideBackgroundWindow();
        }
    } else if (showsFlight) {
        ShowLoadingPicture();
    }
    if (PlayState == PLAY_STATE_AWACS) {
        ShowAwacsFlight();
        EnterAwacsMap();
    }
    if (NetGameActive && !CoopGame) {
        NetMissionStart();
        if (!LevelEnd) WaitForNetData();
    }

    PlayLevel(count, words);
    // The flight's message queues are free again for the next flight's
    // displays and voice (their stores are kept).
    ResetQueues();

    // PENDING: closing the cockpit displays.
    SetCurrentScreen(NextFrontEndScreen);
    ClearShapeCallback();
    if (!PreloadWorldFlag) ReleaseWorlds();
    CloseFlightRecorder();
    StopEffects();
    FogOff = 1;
    ScreenWipeOut(0, 0);
    if (!PreloadWorldFlag) {
        // Without preloading every flight allocated its own stores: free them
        // now, so that the next flight's allocation does not leak them.
        FreeQ71();
        Close3D();
    }
}

void LaunchGame(int count, char** words) {
    if (LaunchGuard) return;
    LaunchGuard = 1;
    FlightLaunched = 1;
    FlushGuiEvents();
    // PENDING: preparing the interface for the flight (the screens' issue).
    LoadIff256Picture("loading.pcx");
    InitKeyboard();
    if (!InitMouse()) FatalError("Require a mouse driver");
    showCursor(0);
    GameMain(count, words);
    showCursor(1);
    SetFrontEndKeyCapture();
    LaunchGuard = 0;
}
