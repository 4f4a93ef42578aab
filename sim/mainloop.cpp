/*
 * Runs a flight frame by frame. MainLoop calls StartMainLoop once, then calls MainLoopFrame until
 * it returns 1. Each frame steps, in a fixed order, the front end, the network, the pause state,
 * the world's simulation passes, the clock, the view, the drawing and the sounds, and then checks
 * LevelEnd. The world's AI work is spread over frames: TimeSlices holds cursors and tick counters,
 * so one slice updates a few flights and groups, one airbase, and one side's AWACS and JSTARS
 * service. At level end a campaign flight is closed by endCampaignFlight and the loop carries on,
 * while any other mode returns 1.
 */
#include "sim/mainloop.h"

#include "acmi/acmi.h"
#include "acmi/level_pending.h"
#include "ai/commsmenu.h"
#include "ai/flightupd.h"
#include "ai/radio.h"
#include "ai/radiohist.h"
#include "ai/sideserv.h"
#include "ai/zones.h"
#include "avionics/views.h"
#include "avionics/director.h"
#include "avionics/letterbox.h"
#include "campaign/level_pending.h"
#include "campaign/rank.h"
#include "campaign/warstate.h"
#include "cockpit/avm.h"
#include "cockpit/zoom.h"
#include "core/fatal.h"
#include "core/startup.h"
#include "core/windebug.h"
#include "flight/sysdamage.h"
#include "gui/frontloop.h"
#include "gui/guievent.h"
#include "gui/level_pending.h"
#include "hwacl/hwacl.h"
#include "hwacl/tables.h"
#include "input/level_pending.h"
#include "missions/level_pending.h"
#include "net/commain.h"
#include "net/level_pending.h"
#include "net/netmsg.h"
#include "planner/level_pending.h"
#include "planner/loadview.h"
#include "planner/pylon_pending.h"
#include "platform/inputscript.h"
#include "render/drawlist.h"
#include "render/sseffects.h"
#include "render/palette.h"
#include "render/framepal.h"
#include "render/heavenly.h"
#include "render/logbase.h"
#include "render/renderclock.h"
#include "render/viewclip.h"
#include "render/wipe.h"
#include "sim/airbase.h"
#include "sim/clouds.h"
#include "sim/complete.h"
#include "sim/craters.h"
#include "sim/flights.h"
#include "sim/gamemain.h"
#include "sim/gamestate.h"
#include "sim/groups.h"
#include "sim/newmiss.h"
#include "sim/objects.h"
#include "sim/overlays.h"
#include "sim/parachute.h"
#include "sim/planedraw.h"
#include "sim/planestate.h"
#include "sim/planeupdate.h"
#include "sim/release.h"
#include "sim/runway.h"
#include "sim/sides.h"
#include "sim/smoke.h"
#include "sim/weaponflight.h"
#include "sim/weapons.h"
#include "sim/world.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"
#include "sound/level_pending.h"

// The cursors stay set between frames, so each slice carries on its round-robin where the last one
// stopped; ResetTimeSlices clears only the cursors, never the tick counters.
TimeSliceState TimeSlices;
// Set to 1 only on a frame where the ticks counted since the last set frame pass 2; see
// UpdateSlowTickFlag.
std::uint8_t SlowTickFlag = 0;
// 1 for game hours 6 to 21 inclusive, as set by UpdateDaylightFlag when the clock advances.
std::uint8_t DaylightFlag = 0;
// Counts frames since StartMainLoop; it is raised at the end of each frame, just before
// LevelFrameHook runs.
std::uint32_t LevelFrameCount = 0;
void (*LevelFrameHook)() = nullptr;
// The word count and word list handed to UpdateFrontEnd on each front-end step.
int LevelWordCount = 0;
char** LevelWords = nullptr;
std::uint8_t CockpitPanelShown = 0;
// When set, the cockpit clip always spans the full screen height, even while the director or the
// panel is on.
std::uint8_t FullScreenCockpitOverride = 0;
// Used only while 0 <= top < bottom < screen height; any other pair falls back to the full screen.
std::int32_t CockpitPanelTop = 0;
std::int32_t CockpitPanelBottom = 0;

namespace {

constexpr std::uint8_t AI_MODE_PARKED = 4;  // a flight waiting in its hangar
constexpr int EDGE_WARNING_MESSAGE = 269;
constexpr std::uint8_t GROUP_MODE_11 = 11;  // groups updated every slice

// Betty is held off for the first 50 frames, and this value is restored once they have passed.
std::uint8_t savedBettyEnabled = 0;
int betttyMuteFrames = 0;
// Records that UpdatePause paused the sounds, so ResumeAllSounds runs only once per pause.
int soundsPaused = 0;
std::int16_t slowTickCounter = 0;
// The MsClock reading at the last SendNetTime, used to throttle the sends to NetUpdateInterval.
std::uint32_t lastNetTimeMs = 0;
// Holds the flash-clouds option in file scope because its address goes to hwaclSetFlashCloudsFlag.
std::int32_t flashCloudsCell = 0;

std::uint8_t playerSide() { return GetAllegianceSide(PlayerAllegiance); }

// Called several times in a frame so the front end and the in-flight map keep stepping between the
// heavy stages.
void redrawAndStepFrontEnd() {
    FrontEndFrameStep();
    RedrawInFlightMap();
}

// The page flip of the current drawing table (nothing headless: the software
// set presents into the memory desktop).
void showFrame() {
    if (CurrentDrawTable && CurrentDrawTable->showFrameTriple) CurrentDrawTable->showFrameTriple();
}

// Step 44 for a campaign: the flight closes and the loop stays between flights.
void endCampaignFlight() {
    // Cleared so the next frame does not close the flight a second time; the loop keeps running
    // between flights.
    LevelEnd = 0;
    ResetWeaponTypeShapes();
    if (PlayState == PLAY_STATE_ACMI) ToggleACMIView();
    if (WasACMIRecorded()) CloseACMIRecording();
    PauseRequest = 1;
    LogFlightTime(0);
    FogOff = 1;
    ScreenWipeOut(0, 0);
    PlayState = PLAY_STATE_BETWEEN_FLIGHTS;
    if (FlightWindow.isFast3DWindow && FlightWindow.isFast3DWindow()) {
        if (FlightWindow.prepareExitFast3DWindow) FlightWindow.prepareExitFast3DWindow();
    }
    SetView(32);
    // The rank is read before RecordPlayerMission and again after the debrief, so a change in
    // ratingScore shows as a message. For example, old rank 3 and new rank 4 give "Promotion!".
    const int oldRank = GetCampaignRank(CampaignWar.ratingScore);
    ViewSuspended = 1;
    RecordPlayerMission(0);
    ShowDebrief();
    SetCurrentScreen(SCREEN_DEBRIEF);
    RevealDebriefWindow();
    if (FlightWindow.showCursor) FlightWindow.showCursor(1);
    if (FlightWindow.exitFast3DWindow) FlightWindow.exitFast3DWindow();
    const int newRank = GetCampaignRank(CampaignWar.ratingScore);
    if (oldRank > newRank) ShowGuiMessage("Demotion!");
    else if (oldRank < newRank) ShowGuiMessage("Promotion!");
    // FogOff is set only for the wipe and the debrief set-up.
    FogOff = 0;
}

}  // namespace

void ResetTimeSlices() {
    TimeSlices.c2SideCursor = 0;
    TimeSlices.awacsSideCursor = 0;
    TimeSlices.airbaseCursor = 0;
    TimeSlices.flightCursor = 0;
    TimeSlices.groupCursor = 0;
}

// PassCount is the number of simulation passes this frame: TimeWarp 0 gives 1, 1 gives 5 and 2
// gives 9. UpdateWorld loops that many times, and AdvanceGameClock multiplies the frame's ticks by
// it.
void FrameGovernor() {
    PassCount = TimeWarp * 4 + 1;
    UpdateFrameClock();
}

void FrontEndFrameStep() {
    // While the flight window is current, the queued GUI event is dropped and the front end does
    // not run.
    if (CurrentGuiWindowCode == GUI_FLIGHT_WINDOW) {
        DropGuiEvent();
        return;
    }
    UpdateFrontEnd(LevelWordCount, LevelWords);
}

void RedrawInFlightMap() {
    if (InFlightMapOpen) RedrawGameMap();
}

void AwacsFrameStep() {
    RedrawInFlightMap();
    switch (PlannerMode) {
        case 3: DrawTargetView(); break;
        case 5: DrawWeaponModelView(PlannerChosenWeapon); break;
        case 6: DrawPlaneModel(PlannerFlightType); break;
        default: break;
    }
}

// Offline, Paused follows PauseRequest alone and the sounds are left untouched. In a net game, a
// pause from any player whose status is playing pauses everyone.
void UpdatePause() {
    Paused = PauseRequest;
    if (!NetGameActive) return;
    for (const NetPlayer& player : NetPlayers)
        if (player.status == NET_PLAYER_PLAYING) Paused |= player.paused;
    if (Paused) {
        soundsPaused = 1;
        // Runs on every paused frame; soundsPaused limits the resume to the first unpaused frame.
        PauseAllSounds();
    } else if (soundsPaused) {
        ResumeAllSounds();
        soundsPaused = 0;
    }
}

void UpdateWorld() {
    for (int pass = 0; pass < PassCount; ++pass) {
        if (!Paused) {
            if (PlayerState.controlMode == CONTROL_MODE_FLYING && (PlayerState.flags & PLAYER_FLAG_AUTOPILOT))
                UpdatePlayerAutopilot();
            UpdateTimeSlices();
            UpdateParachutes();
            UpdateMobiles();
        }
        // Player controls are read even while paused, except in AWACS play or between flights.
        if (PlayState != PLAY_STATE_AWACS && PlayState != PLAY_STATE_BETWEEN_FLIGHTS) UpdatePlayerControls();
        if (!Paused) {
            UpdateWeapons();
            UpdateSmoke();
        }
    }
}

// flightTicks collects FrameTicks; once it is over 5, it drops by 5 and n flights are updated (5
// under time warp, else 1). For example, 4 + 3 = 7 updates and leaves 2, and 3 + 2 = 5 waits.
void UpdateFlightSlice() {
    if (numflights <= 0) return;
    const int n = TimeWarp ? 5 : 1;
    TimeSlices.flightTicks = static_cast<std::uint8_t>(TimeSlices.flightTicks + FrameTicks);
    if (TimeSlices.flightTicks <= 5) return;
    TimeSlices.flightTicks = static_cast<std::uint8_t>(TimeSlices.flightTicks - 5);
    for (int i = 0; i < n; ++i) {
        // The wrap is checked before the cursor is used, so a smaller numflights is handled too.
        if (TimeSlices.flightCursor >= numflights) {
            TimeSlices.flightCursor = 0;
            // The plane update refiles and swaps the flight grid each pass;
            // the slice's wrap starts a new round of C2 coverage marks.
            SwapDetectionZones();
        }
        const std::int16_t id = TimeSlices.flightCursor;
        UpdateFlight(id, 0);
        TimeSlices.lastFlights[i] = id;
        TimeSlices.lastFlightCount = n;
        const Flight* flight = GetFlightSlot(id);
        if (flight && IsC2Flight(id)) {
            const Mission* mission = GetMission(flight->mission);
            // Detection zones are updated only for C2 flights on a mission of role 3 or 15.
            if (mission && (mission->role == 3 || mission->role == 15)) UpdateDetectionZones(id);
        }
        // An info panel on this flight is redrawn while the flight is active with a nonzero mode;
        // otherwise the panel is cleared (mode 255, subject -1).
        if (AwacsInfoMode == 16 && AwacsInfoSubject == id) {
            if (flight && flight->active && flight->mode) {
                DrawAwacsInfoPanel();
            } else {
                AwacsInfoMode = 255;
                AwacsInfoSubject = -1;
            }
        }
        ++TimeSlices.flightCursor;
    }
}

// One airbase per slice: once the tick count is over 1 it drops by 1. For example, FrameTicks 2
// from 0 gives 2, which updates and leaves 1.
void UpdateAirbaseSlice() {
    const int count = GetAirbaseCount();
    if (count <= 0) return;
    TimeSlices.airbaseTicks = static_cast<std::uint8_t>(TimeSlices.airbaseTicks + FrameTicks);
    if (TimeSlices.airbaseTicks <= 1) return;
    TimeSlices.airbaseTicks = static_cast<std::uint8_t>(TimeSlices.airbaseTicks - 1);
    if (TimeSlices.airbaseCursor >= count) TimeSlices.airbaseCursor = 0;
    UpdateAirbase(TimeSlices.airbaseCursor);
    ++TimeSlices.airbaseCursor;
}

void UpdateGroupSlice() {
    if (numGroups <= 0) return;
    const int n = TimeWarp ? 5 : 1;
    TimeSlices.groupTicks = static_cast<std::uint8_t>(TimeSlices.groupTicks + FrameTicks);
    // The threshold is 6 but only 5 is taken off, so at least 1 tick is kept: 3 + 3 = 6 updates
    // and leaves 1.
    if (TimeSlices.groupTicks < 6) return;
    TimeSlices.groupTicks = static_cast<std::uint8_t>(TimeSlices.groupTicks - 5);
    // The step time grows with the number of groups: 40 groups give 4.0.
    const double stepTime = numGroups * 0.1;
    for (int i = 0; i < n; ++i) {
        if (TimeSlices.groupCursor >= numGroups) TimeSlices.groupCursor = 0;
        const std::int16_t id = TimeSlices.groupCursor;
        TimeSlices.lastGroups[i] = id;
        TimeSlices.lastGroupCount = n;
        const Group* group = GetGroup(id);
        // Mode-11 groups are skipped here because the loop below updates every one of them on each
        // slice that passes the threshold.
        if (group && group->mode != GROUP_MODE_11) UpdateGroup(id, stepTime, 0);
        const bool groupPanel = (AwacsInfoMode >= 1 && AwacsInfoMode <= 3) || AwacsInfoMode == 17;
        if (groupPanel && AwacsInfoSubject == id) DrawAwacsInfoPanel();
        ++TimeSlices.groupCursor;
    }
    for (std::int16_t id = 0; id < numGroups; ++id) {
        const Group* group = GetGroup(id);
        if (group && group->mode == GROUP_MODE_11) UpdateGroup(id, stepTime, 0);
    }
    // After the updates, every group is filed into the zones again, and the zone sets are swapped.
    for (std::int16_t id = 0; id < numGroups; ++id) ZoneGroup(id);
    SwapGroupZones();
}

// Serves one side per call and moves the cursor on whether or not that side was served. A side's
// AWACS is served at most once every 10 game seconds. A missing plane is replaced. On the player's
// side in AWACS control mode, the plane is replaced only when it is on the ground or its flight is
// parked. Any other AWACS is vectored.
void UpdateAwacsSideService() {
    if (AwacsPlaneCount == 0) return;
    if (TimeSlices.awacsSideCursor >= SIDE_COUNT || TimeSlices.awacsSideCursor < 0) TimeSlices.awacsSideCursor = 0;
    const int sideIndex = TimeSlices.awacsSideCursor;
    SideServiceRecord& side = SideAwacs[sideIndex];
    if (side.plane != -1 && GameTimeDiff(&side.lastService, &GameClock) > 10.0) {
        side.lastService = GameClock;
        const Plane* plane = GetPlane(side.plane);
        if (!plane) {
            ReplaceSideAwacs(side.plane);
        } else if (PlayerState.controlMode == CONTROL_MODE_AWACS && sideIndex == playerSide()) {
            const Flight* flight = GetFlightSlot(plane->flight);
            if (plane->onGround || (flight && flight->mode == AI_MODE_PARKED)) ReplaceSideAwacs(side.plane);
        } else {
            AwacsVectorFlight(side.plane);
        }
    }
    ++TimeSlices.awacsSideCursor;
}

void UpdateC2SideService() {
    if (JstarsPlaneCount == 0) return;
    if (TimeSlices.c2SideCursor >= SIDE_COUNT || TimeSlices.c2SideCursor < 0) TimeSlices.c2SideCursor = 0;
    const int sideIndex = TimeSlices.c2SideCursor;
    SideServiceRecord& side = SideJstars[sideIndex];
    const bool playersSide = sideIndex == playerSide();
    // On the player's side in AWACS play with AwacsCommand set, id is -1, so that side is not
    // served.
    const std::int16_t id = (playersSide && PlayState == PLAY_STATE_AWACS && AwacsCommand) ? -1 : side.plane;
    // The JSTARS interval is 60 game seconds, against 10 for the AWACS.
    if (id != -1 && GameTimeDiff(&side.lastService, &GameClock) > 60.0) {
        side.lastService = GameClock;
        if (!GetPlane(id)) ReplaceSideJstars(id);
        else if (!(PlayerState.controlMode == CONTROL_MODE_AWACS && playersSide)) JstarsVectorFlight(id);
    }
    ++TimeSlices.c2SideCursor;
}

void UpdateTimeSlices() {
    UpdateFlightSlice();
    UpdateAirbaseSlice();
    UpdateGroupSlice();
    UpdateAwacsSideService();
    UpdateC2SideService();
    if (AwacsMapWindowCallback) AwacsMapWindowCallback();
}

void PlayerFrameChecks() {
    // PENDING: the cockpit's per-frame state has no service yet.
    const Plane* plane = GetPlane(PlayerPlaneId);
    // The stopped-on-runway check runs only offline; the landing rearm is armed in every mode.
    if (plane && !NetGameActive) {
        const Flight* flight = GetFlightSlot(plane->flight);
        if (flight) CheckStoppedOnRunway(flight->homeAirbase);
    }
    ArmLandingRearm();
}

void CheckMapEdge() {
    Plane* plane = GetPlane(PlayerPlaneId);
    if (!plane) return;
    // The shift by 19 gives the grid cell. With a width of 64, columns 5 to 58 are clear, columns
    // 2 to 4 and 59 to 60 warn, and columns below 2 or from 61 up count as off the map.
    const std::int32_t column = plane->pos.x >> 19;
    const std::int32_t row = plane->pos.z >> 19;
    const std::int32_t width = CurrentWorldWidth;
    const std::int32_t height = CurrentWorldHeight;
    if (column >= 5 && column <= width - 6 && row >= 5 && row <= height - 6) {
        PlayerState.warnings &= static_cast<std::uint8_t>(~PLAYER_WARN_EDGE);
        return;
    }
    // Time warp stops on the first frame in the border, and the radio warning goes out once until
    // the plane is clear again.
    if (TimeWarp) TimeWarp = 0;
    if (!(PlayerState.warnings & PLAYER_WARN_EDGE)) {
        SendRadioMessage(EDGE_WARNING_MESSAGE, PackMessageData(4, 12, 0, 16, static_cast<int>(plane->flight)),
                         PackAvMessageData(0));
        PlayerState.warnings |= PLAYER_WARN_EDGE;
    }
    if (column < 2 || column >= width - 3 || row < 2 || row >= height - 3) {
        // Leaving the map ends the flight offline; in a co-op game it kills the plane; in any
        // other net game it announces the exit and respawns the local player.
        if (!NetGameActive) {
            LevelEnd = 1;
        } else if (CoopGame) {
            plane->timer = 0;
            plane->status |= PLANE_DEAD;
        } else {
            AnnounceLeftWorld(CommsInfo.localId);
            if (const NetPlayer* player = GetNetPlayer(CommsInfo.localId)) RespawnNetPlayerPlane(player->planeId);
        }
    }
}

void CockpitPanelRows(std::int32_t height, std::int32_t* top, std::int32_t* bottom) {
    // The smart view's cinema bands, when on, leave the rows between them.
    if (Director.Active == 1 && !LetterboxOff && LetterboxTop >= 0 && LetterboxTop < LetterboxBottom &&
        LetterboxBottom < height) {
        *top = LetterboxTop;
        *bottom = LetterboxBottom;
        return;
    }
    if (CockpitPanelTop >= 0 && CockpitPanelTop < CockpitPanelBottom && CockpitPanelBottom < height) {
        *top = CockpitPanelTop;
        *bottom = CockpitPanelBottom;
    } else {
        *top = 0;
        *bottom = height - 1;
    }
}

void SetCockpitViewport() {
    // 800 x 600 is used while the screen size is unknown or zero.
    const std::int32_t width = CurrentScreenSize.width > 0 ? CurrentScreenSize.width : 800;
    const std::int32_t height = CurrentScreenSize.height > 0 ? CurrentScreenSize.height : 600;
    std::int32_t top = 0, bottom = height - 1;
    if ((Director.Active == 1 || CockpitPanelShown) && !FullScreenCockpitOverride) CockpitPanelRows(height, &top, &bottom);
    SetClipWindow(0, width - 1, top, bottom);
}

void CockpitFrameStep() {
    SetViewFromCamera();
    ApplyRezViewport(0);
    SetCockpitViewport();
    UpdateCameraShake();
}

void UpdateDaylightFlag() { DaylightFlag = (GameClock.hour >= 6 && GameClock.hour <= 21) ? 1 : 0; }

std::uint8_t IsDaylight() { return DaylightFlag; }

void AdvanceGameClock() {
    // Nothing here runs while paused, not even the time-of-day palette.
    if (Paused) return;
    const bool host = CommsInfo.comms_server_flag != 0;
    // Only an offline game or the net host advances the clock, by FrameTicks times PassCount, to
    // match the simulation passes.
    if (!NetGameActive || host) {
        CarryGameTime(&GameClock, &GameDate, FrameTicks * PassCount);
        UpdateDaylightFlag();
        if (NetGameActive && GameClock.second != 0) {
            int now = 0;
            int start = 0;
            GameTimeOfDaySeconds(&now, &GameClock);
            GameTimeOfDaySeconds(&start, &MissionStartTime);
            // Gives the mission's elapsed seconds of the day, from the current clock minus
            // MissionStartTime.
            NetMissionSeconds = now - start;
            const std::uint32_t ms = MsClock();
            // The unsigned subtraction keeps the interval right across a wrap of MsClock.
            if (ms - lastNetTimeMs >= NetUpdateInterval) {
                SendNetTime();
                lastNetTimeMs = ms;
            }
        }
    }
    SetTimeOfDayPalette();
}

void DemoFrameStep() {
    if (Director.Active == 1) {
        if (!ViewSuspended && !AwacsMapShown) UpdateSmartView();
    } else if (DemoRunning) {
        RequestPlayerPlane(-1);
        PlayerState.controlMode = CONTROL_MODE_DEMO;
        ToggleSmartView();
    }
}

void UpdateSlowTickFlag() {
    slowTickCounter = static_cast<std::int16_t>(slowTickCounter + FrameTicks);
    // With FrameTicks of 1, the counter reaches 3 on the third frame, which sets the flag for that
    // frame only.
    if (slowTickCounter > 2) {
        SlowTickFlag = 1;
        slowTickCounter = 0;
    } else {
        SlowTickFlag = 0;
    }
}

void DrawScene() {
    // The draw list is cleared and the cockpit zoom runs even when the view is suspended or the
    // AWACS map is shown.
    ClearDrawList();
    DoCockpitZoom(255, 2);
    if (ViewSuspended || AwacsMapShown) return;
    // PENDING: the level's terrain cut-off altitude comes with the level file's
    // reader; until then the terrain is always drawn.
    // The terrain walk counts in 8-foot units; the camera's eye is in world units.
    DrawTerrainAround(CurrentWorldId, CameraEye.x >> 8, CameraEye.z >> 8, 0);
    DrawCloudLevels();
    DrawWeapons();
    DrawParachutes();
    DrawParticles();
    DrawPlanes(CameraEye.x, CameraEye.y, CameraEye.z);
    DrawTowedDecoy();
    DrawGroundUnits(CameraEye.x, CameraEye.y, CameraEye.z);
    DrawCraters();
}

void InstallGroundHooks() {
    // PENDING: the hardware layer's ground-tile probe and the engine's
    // ground-point hook have no slots yet; the terrain queries answer directly.
}

void StartMainLoop() {
    savedBettyEnabled = BettyEnabled;
    // The start countdown lasts 5 frames; MainLoopFrame counts it down.
    StartCountdown = 5;
    if (!NormalModeFlag) EnableWorldSounds();
    BettyEnabled = 0;
    flashCloudsCell = GameOptions[OPTION_FLASH_CLOUDS];
    hwaclSetFlashCloudsFlag(&flashCloudsCell);
    soundsPaused = 0;
    FogOff = 0;
    betttyMuteFrames = 50;
    LevelFrameCount = 0;
}

// Returns 0 to keep looping and 1 when a flight outside the campaign has ended and been cleaned
// up.
int MainLoopFrame() {
    WinDebugPrintf(5, "--- New Frame ---");
    // A fatal in this frame names only the files this frame reads.
    NoteDataFileRead("");
    FrameGovernor();
    UseWorld(0);
    if (NetGameActive) commsUpdateTime();
    CampaignFrameStep();
    // A headless run's input script plays the flight's frames too, one a frame.
    plat::inputScriptFrame();
    FrontEndFrameStep();
    AwacsFrameStep();
    AgeWarMapIntel();
    if (!Paused) {
        ssUpdateDebris();
        UpdateRenderClock();
        SetWind();
        redrawAndStepFrontEnd();
    }
    if (NetGameActive) ProcessNetMessages();
    UpdatePause();
    // In a net game the world does not move until the start countdown reaches zero.
    if (!(NetGameActive && StartCountdown != 0)) UpdateWorld();
    if (NetGameActive) SendNetBlock(1);
    if (!Paused) {
        PlayerFrameChecks();
        redrawAndStepFrontEnd();
        UpdatePlayerGroundEffects();
        CheckMapEdge();
    }
    redrawAndStepFrontEnd();
    BattleStep();
    CockpitFrameStep();
    AdvanceGameClock();
    UpdateCommsMenuTimer();
    CheckCollisionsNear(CameraEye.x, CameraEye.z);
    UpdateForceFeedbackEffects();
    DemoFrameStep();
    UpdateView(1);
    UpdateSlowTickFlag();
    DrawScene();
    DrawHeavenlyBody();
    DrawOverlays();
    UpdateSoundEmitters();
    // Emitters are counted from zero again after the sound update.
    SoundEmitterCount = 0;
    DrawCockpitReadouts();
    SetCockpitViewport();
    UpdateFramePalette(nullptr);
    UpdateMusic();
    // Betty stays silent for the first 50 frames; after that, the saved setting is restored each
    // frame before UpdateBetty.
    if (betttyMuteFrames > 0) {
        --betttyMuteFrames;
    } else {
        BettyEnabled = savedBettyEnabled;
        UpdateBetty();
    }
    UpdateAVMDisplay();
    redrawAndStepFrontEnd();
    DrawDebugPage();
    AgeRadioHistory();
    // Co-op games score and rearm, other net games only score, and offline games only rearm.
    if (NetGameActive && CoopGame) {
        UpdateCoopScores();
        UpdateLandingRearm();
    } else if (NetGameActive) {
        UpdateNetScores();
    } else {
        UpdateLandingRearm();
    }
    AwacsCommandStep();
    DrawStatusTexts();
    CheckCompletionEvents();
    UpdateACMI();
    if (StartCountdown != 0) {
        // In a net game outside normal mode, the first countdown frame waits for the other
        // players.
        if (NetGameActive && !NormalModeFlag && StartCountdown == 5) WaitForPlayers();
        --StartCountdown;
        if (StartCountdown == 0) {
            // At zero, a normal-mode flight outside AWACS play and between-flights play enters the
            // fast 3D window and makes the flight window current. The world sounds are enabled in
            // every case.
            if (PlayState != PLAY_STATE_AWACS && PlayState != PLAY_STATE_BETWEEN_FLIGHTS && NormalModeFlag) {
                if (FlightWindow.enterFast3DWindow) FlightWindow.enterFast3DWindow();
                CurrentGuiWindowCode = GUI_FLIGHT_WINDOW;
                HideBackgroundWindow();
                if (NetGameActive) WaitForPlayers();
            }
            EnableWorldSounds();
        }
    }
    if (!ViewSuspended && !AwacsMapShown) showFrame();
    redrawAndStepFrontEnd();
    RemoveDeadWeapons();
    UpdateDamageBlink();
    UpdateSound();
    ++LevelFrameCount;
    if (LevelFrameHook) LevelFrameHook();
    // A close request (the window's close button, or SIGINT/SIGTERM without a
    // display) ends the flight; the front end then closes the game.
    if (GameMode != GAME_MODE_CAMPAIGN && (FrontEndQuit || plat::closeSignalled())) LevelEnd = 1;

    // A campaign flight that has ended closes here and returns 0, so the loop goes on between
    // flights.
    if (LevelEnd == 0) return 0;
    if (GameMode == GAME_MODE_CAMPAIGN) {
        endCampaignFlight();
        return 0;
    }
    // ACMI view and recording, and the game map, are closed before the loop is left, and the music
    // is switched off.
    if (PlayState == PLAY_STATE_ACMI) ToggleACMIView();
    if (WasACMIRecorded()) CloseACMIRecording();
    if (CurrentGuiWindowCode == GUI_GAME_MAP_WINDOW) CloseGameMap();
    LevelEnd = 0;
    SetMusicState(-1);
    return 1;
}

// In campaign mode every frame returns 0, so only a non-campaign flight leaves this loop; the
// check after it treats campaign mode as fatal.
void MainLoop() {
    StartMainLoop();
    while (!MainLoopFrame()) {
    }
    if (GameMode == GAME_MODE_CAMPAIGN) FatalError("this is not correct!");
}
