/*
 * Runs the AWACS command mode: a planner window with a 400-pixel map region, a picture panel,
 * toggle buttons and three scroll bars, through which the player watches the war, selects flights
 * and can take the seat of a flight's lead plane. OpenAwacsWindow builds the window once and sets
 * AwacsWindowBuilt; EnterAwacsMap and OpenAwacsMap show it, while LeaveAwacsMap and CloseAwacsMap
 * hide it and restore GameRez and sound. Each frame AwacsFrame hit-tests the map's hot regions,
 * which AwacsHoverCallback turns into the hover object, and AwacsEvent turns clicks, scrolls and
 * button presses into selections, toggles and redraws. Module state lives in globals that
 * ResetAwacsState and ResetAwacsModule clear.
 */
#include "planner/awacs.h"

#include <cstdio>
#include <cstring>

#include "acmi/acmi.h"
#include "ai/sideserv.h"
#include "avionics/awacs_pending.h"
#include "avionics/director.h"
#include "campaign/awacs_pending.h"
#include "cockpit/avm.h"
#include "core/fatal.h"
#include "core/gametime.h"
#include "gui/bitmaps.h"
#include "gui/controls.h"
#include "gui/exitwin.h"
#include "gui/frontloop.h"
#include "gui/guievent.h"
#include "gui/guiwin.h"
#include "gui/level_pending.h"
#include "gui/mainmenu.h"
#include "gui/ownerdraw.h"
#include "gui/winfo.h"
#include "input/keycmds.h"
#include "input/mouse.h"
#include "planner/awacsmap_pending.h"
#include "planner/awacstally.h"
#include "planner/awacswint.h"
#include "planner/level_pending.h"
#include "planner/mapview.h"
#include "planner/visibility_pending.h"
#include "planner/wint.h"
#include "render/gameprint.h"
#include "render/palette.h"
#include "render/ss.h"
#include "sim/flights.h"
#include "sim/gamemain.h"
#include "sim/gamestate.h"
#include "sim/newmiss.h"
#include "sim/objects.h"
#include "sim/overlays.h"
#include "sim/planestate.h"
#include "sim/release.h"
#include "sim/sides.h"
#include "sim/weapons.h"
#include "sim/wpalien.h"
#include "sound/awacs_pending.h"
#include "sound/level_pending.h"

// The cheat-mode flag of the key commands, and the activation of the units
// near a point of the flight AI (their headers move with those issues).
extern std::int16_t CheatMode;
void ActivateUnitsNear(double north, double east);

// One byte per toggle; toggleButtons reaches each button's byte through a member pointer.
AwacsToggleFlags AwacsToggles;
// AWACS_NONE means no flight; ShowAwacsFlight and IsAwacsMessageForPlayer read this id, and
// CloseAwacsMap clears it in a campaign.
std::int16_t AwacsCommandFlight = AWACS_NONE;
std::int16_t AwacsSelectedFlight = AWACS_NONE;
// Untyped: AwacsHoverType says how to read it, and for AWACS_WINT_FLIGHT it points at a Flight.
void* AwacsHoverObject = nullptr;
std::int16_t AwacsHoverType = 0;
// Nonzero while a target is being picked: hovering then feeds HandleFlightTarget, and a button
// release calls AwacsRelease.
std::uint8_t AwacsTargetMode = 0;
std::int16_t AwacsOrderFlight = AWACS_NONE;
void* AwacsTargetObject = nullptr;
std::int16_t AwacsTargetType = 0;
void* AwacsInfoObject = nullptr;
std::int16_t AwacsInfoType = 0;
// Ticks advanced by AwacsCommandStep; past 90000 in a campaign it ends the mission.
std::uint32_t AwacsCommandClock = 0;
std::uint8_t AwacsCommandEnded = 0;
std::uint8_t AwacsLost = 0;
std::uint8_t NoAwacsFlag = 0;
std::uint8_t AwacsMissionSuccess = 0;
// Set by OpenAwacsWindow and cleared by ResetAwacsModule; every gadget call below is guarded by
// it, so these functions can run before the window exists.
std::uint8_t AwacsWindowBuilt = 0;
std::uint8_t AwacsMapNightVision = 0;
MapView AwacsMapView;
BitmapRegion AwacsMapRegion;
GuiWindow AwacsWindow;
// The last string passed to overlayText; it is not cleared each frame.
const char* AwacsLastOverlayText = nullptr;

// Maps the screen's gadget names to ids; AwacsGetGagetId searches it linearly.
const AwacsGadgetName AwacsGadgetNames[73] = {
    {"awacs", 2},          {"btn_frame1", 0},     {"btn_frame4", 1},     {"btn_frame3", 2},
    {"btn_frame2", 3},     {"pause", 4},          {"awacs_3d_title", 6}, {"confirm", 21},
    {"NTIDS", 22},         {"grey_frame6", 23},   {"nations", 24},       {"army", 25},
    {"3dawacs", 26},       {"wproutes", 27},      {"flt_info", 28},      {"grey_frame7", 29},
    {"grey_frame9", 30},   {"inc_message", 31},   {"dtins", 32},         {"grey_frame3", 33},
    {"3dmap", 34},         {"3dx_pos", 35},       {"3dy_pos", 36},       {"3dzoom_scroll", 37},
    {"3dx_scroll", 38},    {"3dy_scroll", 39},    {"x_scroll", 40},      {"zoom_scroll", 41},
    {"y_scroll", 42},      {"grey_frame2", 43},   {"grey_frame1", 44},   {"map", 45},
    {"bases", 46},         {"navy", 47},          {"exit", 48},          {"awac_bar", 49},
    {"awac_bar_txt", 50},  {"grey_frame4", 51},   {"feba", 52},          {"style", 53},
    {"map_bar", 54},       {"awac_map_txt", 55},  {"3d_bar", 60},        {"scale", 61},
    {"targets", 62},       {"airdefence", 63},    {"centre", 64},        {"time_warp", 65},
    {"info", 66},          {"1a_title", 67},      {"1a_contents", 68},   {"1b_title", 69},
    {"1b_contents", 70},   {"2a_title", 71},      {"2a_contents", 72},   {"2b_title", 73},
    {"2b_contents", 74},   {"3a_title", 75},      {"3a_contents", 76},   {"3b_title", 77},
    {"3b_contents", 78},   {"4a_title", 79},      {"4a_contents", 80},   {"4b_title", 81},
    {"4b_contents", 82},   {"5a_title", 83},      {"5a_bmp", 84},        {"5a_contents", 85},
    {"detail_txt", 86},    {"lodetail_txt", 87},  {"hidetail_txt", 88},  {"detail", 89},
    {"pilot", 90},
};

namespace {

// The toggle buttons and their flags, by gadget id.
struct ToggleButton {
    std::int32_t gadgetId;
    // A pointer to member, so AwacsToggles.*flag reads or writes this button's byte.
    std::uint8_t AwacsToggleFlags::*flag;
    // Registered with the window in OpenAwacsWindow; its state mirrors the flag through setState.
    OwnerDrawRecord record;
};
// Sixteen toggles, searched linearly by toggleOf; a gadget not listed here is not a toggle.
ToggleButton toggleButtons[] = {
    {AWG_PAUSE, &AwacsToggleFlags::pause, {}},           {AWG_NTIDS, &AwacsToggleFlags::ntids, {}},
    {AWG_NATIONS, &AwacsToggleFlags::nations, {}},       {AWG_ARMY, &AwacsToggleFlags::army, {}},
    {AWG_3DAWACS, &AwacsToggleFlags::view3d, {}},        {AWG_WPROUTES, &AwacsToggleFlags::wproutes, {}},
    {AWG_FLT_INFO, &AwacsToggleFlags::fltInfo, {}},      {AWG_DTINS, &AwacsToggleFlags::dtins, {}},
    {AWG_BASES, &AwacsToggleFlags::bases, {}},           {AWG_NAVY, &AwacsToggleFlags::navy, {}},
    {AWG_FEBA, &AwacsToggleFlags::feba, {}},             {AWG_STYLE, &AwacsToggleFlags::style, {}},
    {AWG_SCALE, &AwacsToggleFlags::scale, {}},           {AWG_TARGETS, &AwacsToggleFlags::targets, {}},
    {AWG_AIRDEFENCE, &AwacsToggleFlags::airdefence, {}}, {AWG_TIME_WARP, &AwacsToggleFlags::timeWarp, {}},
};
// Owner-drawn but not toggles: AwacsButton handles them before it looks up a toggle.
OwnerDrawRecord exitButton, centreButton;
// Handed to InitAwacsMapView before they are registered with the window.
ScrollbarRecord zoomBar, xBar, yBar;
BitmapRegion picturePanel;

// GameRez as it was when OpenAwacsMap set it to 0; LeaveAwacsMap and CloseAwacsMap put it back.
std::uint8_t savedRez = 0;
// Ticks counted by ShowNoAwacsText; past 200 it clears NoAwacsFlag.
std::uint32_t noAwacsTicks = 0;
// Makes OpenAwacsMap load the symbols once; ResetAwacsModule clears it so the next open loads them
// again.
bool symbolsLoaded = false;
// Keeps AwacsCommandStep's campaign end screen to a single showing.
bool campaignEndDone = false;
// A scroll event this frame (the rest of the frame reads it).
std::uint8_t mapScrolling = 0;

ToggleButton* toggleOf(std::int32_t gadgetId) {
    for (ToggleButton& button : toggleButtons)
        if (button.gadgetId == gadgetId) return &button;
    return nullptr;
}

// Does nothing before the window is built or for a gadget that is not a toggle, such as AWG_EXIT.
void setState(std::int32_t gadgetId, std::uint8_t value) {
    if (!AwacsWindowBuilt) return;
    if (ToggleButton* button = toggleOf(gadgetId)) SetOwnerDrawState(&button->record, value);
}

// Keeps the global TimeWarp and the button's flag equal; the button's drawn state is left to
// setState.
void setTimeWarp(std::uint8_t on) {
    TimeWarp = on;
    AwacsToggles.timeWarp = on;
}

// Null for an id outside 0 to max_flights-1 or for a slot whose mode is 0.
const Flight* flightOf(std::int16_t id) {
    if (id < 0 || id >= max_flights) return nullptr;
    const Flight* flight = GetFlightSlot(id);
    return flight && flight->mode != 0 ? flight : nullptr;
}

// The lead is members[0]; a flight with no members has none.
Plane* leadPlaneOf(const Flight* flight) {
    return flight && flight->memberCount > 0 ? GetPlane(flight->members[0]) : nullptr;
}

// Rebuilds the hot regions and draws the map.
void redrawMap() {
    BuildAwacsWints(&AwacsMapRegion, &AwacsMapView, AwacsHoverCallback);
    DrawAwacsMap();
}

void showMapPalette() {
    if (!AwacsWindowBuilt) return;
    // The game's current palette, its 6-bit guns widened.
    std::uint8_t rgb[768];
    for (int k = 0; k < 256; ++k)
        for (int c = 0; c < 3; ++c) rgb[k * 3 + c] = static_cast<std::uint8_t>((WorkingPalette.rgb[k][c] & 63) << 2);
    // All 256 entries are replaced, starting at index 0.
    ChangeBitmapRegionPalette(&AwacsMapRegion, 0, 256, rgb);
}

}  // namespace

// An exact, case-sensitive match; an unknown name goes to FatalError, and -1 is returned only if
// that call returns.
std::int32_t AwacsGetGagetId(const char* name) {
    for (const AwacsGadgetName& entry : AwacsGadgetNames)
        if (std::strcmp(entry.name, name) == 0) return entry.id;
    FatalError("Cannot find Gadget %s in awacs xlate table", name);
    return -1;
}

// Value-initialised, so every flag becomes 0.
void ResetAwacsToggles() { AwacsToggles = AwacsToggleFlags{}; }

void OpenAwacsWindow() {
    // Once built, later calls do nothing until ResetAwacsModule clears AwacsWindowBuilt.
    if (AwacsWindowBuilt) return;
    SetScreenGadgetLookup(AWACS_WINDOW_ID, AwacsGetGagetId);
    AwacsWindow.windowId = AWACS_WINDOW_ID;
    AddWinfoWindow(&AwacsWindow);
    AwacsMapRegion.gadgetId = AWG_MAP;
    // A 400 by 400 map, given AWACS_MAP_WINTS hot regions to hit-test.
    AwacsMapRegion.width = AwacsMapRegion.height = 400;
    AddWinfoBitmapRegion(&AwacsMapRegion, &AwacsWindow);
    wintAllocForRegion(&AwacsMapRegion, AWACS_MAP_WINTS);
    picturePanel.gadgetId = AWG_5A_BMP;
    // A 50 by 50 picture panel with a single hot region.
    picturePanel.width = picturePanel.height = 50;
    AddWinfoBitmapRegion(&picturePanel, &AwacsWindow);
    wintAllocForRegion(&picturePanel, 1);
    for (ToggleButton& button : toggleButtons) {
        button.record.gadgetId = button.gadgetId;
        AddWinfoOwnerDraw(&button.record, &AwacsWindow, 10);
    }
    exitButton.gadgetId = AWG_EXIT;
    centreButton.gadgetId = AWG_CENTRE;
    AddWinfoOwnerDraw(&exitButton, &AwacsWindow, 10);
    AddWinfoOwnerDraw(&centreButton, &AwacsWindow, 10);
    zoomBar.gadgetId = AWG_ZOOM_SCROLL;
    xBar.gadgetId = AWG_X_SCROLL;
    yBar.gadgetId = AWG_Y_SCROLL;
    // The view is bound to the three scroll bars before they are added to the window.
    InitAwacsMapView(&AwacsMapView, &zoomBar, &xBar, &yBar);
    AddWinfoVScrollBar(&zoomBar, &AwacsWindow);
    AddWinfoHScrollBar(&xBar, &AwacsWindow);
    AddWinfoVScrollBar(&yBar, &AwacsWindow);
    // The view draws into the map region's pixel buffer.
    AwacsMapView.pixels = AwacsMapRegion.pixels;
    ResetAwacsToggles();
    // Set before the loop so that later setState calls work; the loop makes every button show the
    // cleared flags.
    AwacsWindowBuilt = 1;
    for (ToggleButton& button : toggleButtons) SetOwnerDrawState(&button.record, AwacsToggles.*button.flag);
    GuiEventHandlers[AWACS_WINDOW_ID] = AwacsEvent;
    ScreenFrames[AWACS_WINDOW_ID] = nullptr;
    // Planner mode 1 runs the hover and drag step, then the map's own frame, every frame.
    PlannerModeFrames[1] = [] {
        AwacsFrame();
        AwacsMapFrame();
    };
    AwacsSelectedFlight = AWACS_NONE;
    AwacsHoverObject = nullptr;
}

// Clears the selection, command, timing and tally state; the toggles, the window and the loaded
// symbols survive.
void ResetAwacsState() {
    AwacsCommandFlight = AWACS_NONE;
    AwacsSelectedFlight = AWACS_NONE;
    AwacsHoverObject = nullptr;
    AwacsHoverType = 0;
    AwacsTargetMode = 0;
    AwacsOrderFlight = AWACS_NONE;
    AwacsTargetObject = nullptr;
    AwacsTargetType = 0;
    AwacsInfoObject = nullptr;
    AwacsInfoType = 0;
    AwacsCommandClock = 0;
    AwacsCommandEnded = 0;
    ClearAwacsTallies();
    AwacsLost = 0;
    NoAwacsFlag = 0;
    noAwacsTicks = 0;
    campaignEndDone = false;
    mapScrolling = 0;
    // The stores the hot regions point into may have been freed since the
    // last flight: the pool is emptied without following its pointers.
    wintResetList(&AwacsMapRegion);
    // PENDING: the loss, launch and interception counters of the debrief's
    // AWACS page are not kept yet, so there are none to clear.
}

// Returns the first match in mission order: a mission that is not free, has role 3 and belongs to
// an ally, holding a flight with members, the HVA patrol role and a mode above 8; AWACS_NONE when
// there is none or no mission records.
std::int16_t FindAwacsFlight() {
    if (!MissionRecords) return AWACS_NONE;
    for (std::int16_t m = 0; m < numMissions; ++m) {
        const Mission& mission = MissionRecords[m];
        if (mission.allegiance == MISSION_FREE || mission.role != 3 || !IsPlayerAlly(mission.allegiance)) continue;
        for (std::int16_t id : mission.members) {
            const Flight* flight = flightOf(id);
            if (flight && flight->memberCount > 0 && flight->role == FROLE_HVA_PATROL && flight->mode > 8) return id;
        }
    }
    return AWACS_NONE;
}

// 0 for a PlayerSide outside 0 to SIDE_COUNT-1, or when the side's AWACS plane is missing or dead.
int IsAwacsAlive() {
    if (PlayerSide < 0 || PlayerSide >= SIDE_COUNT) return 0;
    const Plane* plane = GetPlane(SideAwacs[PlayerSide].plane);
    return plane && !(plane->status & PLANE_DEAD) ? 1 : 0;
}

void EnterAwacsMap() {
    // Refused without AWACS command, with the AWACS plane dead, before the window is built, or in
    // a network game.
    if (!AwacsCommand || !IsAwacsAlive() || !AwacsWindowBuilt || NetGameActive) return;
    InFlightMapOpen = 0;
    mapScrolling = 0;
    SetNightVision(0);
    // Outside a campaign, smart view is switched on if it is off.
    if (GameMode != GAME_MODE_CAMPAIGN && !IsSmartViewActive()) ToggleSmartView();
    if (GameMode == GAME_MODE_CAMPAIGN) {
        Plane* plane = GetPlane(PlayerPlaneId);
        if (plane && plane->onGround && !(plane->status & PLANE_DEAD)) {
            // A grounded, live player plane is written off when any member of its flight is in
            // aiMode 9.
            bool cruising = false;
            if (const Flight* flight = flightOf(plane->flight))
                for (ObjectId member : flight->members)
                    if (const Plane* p = GetPlane(member); p && p->aiMode == 9) cruising = true;
            if (cruising) {
                // The grounded plane left behind is written off.
                LogACMIPlaneDestroyed(PlayerPlaneId);
                CountAwacsPlaneLoss(PlayerPlaneId);
                DecPlaneStock(PlayerSide, plane->type);
                plane->timer = 275;
                if (plane->shape >= 0) ssRunSequence(plane->shape, 18);
                plane->status |= PLANE_DEAD;
            }
        }
    }
    PlayState = PLAY_STATE_AWACS;
    // -1 leaves the player with no plane while commanding.
    RequestPlayerPlane(-1);
    setTimeWarp(0);
    PlayerState.controlMode = CONTROL_MODE_AWACS;
    OpenAwacsMap();
}

void OpenAwacsMap() {
    if (!symbolsLoaded) {
        LoadAwacsMapSymbols();
        symbolsLoaded = true;
    }
    showMapPalette();
    BuildAwacsWints(&AwacsMapRegion, &AwacsMapView, AwacsHoverCallback);
    PlayState = PLAY_STATE_AWACS;
    AwacsMapShown = 1;
    FrontEndFrameMode = 1;
    // Re-selects whatever was hovered when the map was last shown.
    if (AwacsHoverObject) SelectMapObject(AwacsHoverObject, AwacsHoverType);
    DrawAwacsInfoPanel();
    UpdateMapGadgetView(&AwacsMapView);
    redrawMap();
    setState(AWG_PAUSE, PauseRequest);
    setState(AWG_TIME_WARP, 0);
    LowerWorldSounds();
    if (AwacsWindowBuilt) {
        ChangeCurrentFocus(&AwacsWindow);
        ShowMouseCursor(1);
        SetCurrentScreen(AWACS_WINDOW_ID);
        ShowBackgroundWindow();
        if (FlightWindow.exitFast3DWindow) FlightWindow.exitFast3DWindow();
        RevealWindow(&AwacsWindow);
    }
    savedRez = GameRez;
    // The map runs with GameRez 0; savedRez keeps the old value for the return.
    GameRez = 0;
    // Flushed so that input queued before the map opened is not handled by it.
    FlushGuiEvents();
}

void ShowAwacsFlight() {
    const Flight* flight = flightOf(AwacsCommandFlight);
    Plane* lead = leadPlaneOf(flight);
    // AwacsCommandFlight must name a live flight with at least one member; anything else is fatal.
    if (!lead) {
        FatalError("Null plane");
        return;
    }
    AwacsHoverObject = const_cast<Flight*>(flight);
    AwacsHoverType = AWACS_WINT_FLIGHT;
    AwacsSelectedFlight = AwacsCommandFlight;
    AwacsInfoObject = AwacsHoverObject;
    AwacsInfoType = AWACS_WINT_FLIGHT;
    // The flight's pos[0] and pos[1] are passed as north and east.
    ActivateUnitsNear(flight->pos[0], flight->pos[1]);
    showMapPalette();
    LookAtObject(LOOK_AT_PLANE, lead);
    redrawMap();
}

void SelectAwacsFlight(std::int16_t id) {
    const Flight* flight = flightOf(id);
    // A flight without a lead plane is ignored.
    if (!leadPlaneOf(flight)) return;
    // Gives up any player plane but keeps AWACS control.
    RequestPlayerPlane(-1);
    AwacsSelectedFlight = id;
    PlayerState.controlMode = CONTROL_MODE_AWACS;
    FlushAVMQueue();
    SelectMapObject(const_cast<Flight*>(flight), AWACS_WINT_FLIGHT);
    DrawAwacsInfoPanel();
}

int CanTakeSeat(std::int16_t planeId, std::uint8_t aircraftType, std::uint8_t allegiance) {
    const Plane* plane = GetPlane(planeId);
    // A missing, disabled, dead or unfuelled plane can never be taken.
    if (!plane || (plane->status & (PLANE_DISABLED | PLANE_DEAD)) || plane->fuel <= 0) return 0;
    // Only the player's own type, allied, in the air.
    return aircraftType == 5 && IsPlayerAlly(allegiance) && plane->aiMode >= 9 ? 1 : 0;
}

void LeaveAwacsMap() {
    // Undoes OpenAwacsMap's display changes but leaves PlayState and the selection as they are.
    GameRez = savedRez;
    RestoreWorldSounds();
    if (FlightWindow.enterFast3DWindow) FlightWindow.enterFast3DWindow();
    FlushGuiEvents();
    if (AwacsWindowBuilt) {
        ConcealWindow(&AwacsWindow);
        HideBackgroundWindow();
    }
    // Events are flushed both before and after the window is concealed.
    FlushGuiEvents();
    if (AwacsWindowBuilt) ChangeCurrentFocus(nullptr);
}

void TakeFlightSeat(std::int16_t id) {
    const Flight* flight = flightOf(id);
    if (!flight) return;
    ActivateUnitsNear(flight->pos[0], flight->pos[1]);
    AwacsSelectedFlight = id;
    FlushAVMQueue();
    ClearAVMHistory();
    // PlayState 0 and the flight window take over from the map.
    PlayState = 0;
    AwacsMapShown = 0;
    setTimeWarp(0);
    StopNoise();
    EnableWorldSounds();
    const Plane* lead = leadPlaneOf(flight);
    // With no lead plane the player gets none, yet the screen still switches to the flight window.
    RequestPlayerPlane(lead ? lead->id : -1);
    if (lead) {
        SetPlayerCameraObject(lead->id);
        PlayerState.controlMode = CONTROL_MODE_FLYING;
    }
    CurrentGuiWindowCode = GUI_FLIGHT_WINDOW;
}

namespace {

// The double click's road into a seat.
void takeSeatFromMap(std::int16_t id) {
    // Target mode, the map callback and the front-end frame mode are cleared and the cursor hidden
    // before the map is left.
    AwacsTargetMode = 0;
    AwacsMapWindowCallback = NullWindowCallback;
    FrontEndFrameMode = 0;
    if (AwacsWindowBuilt) ShowMouseCursor(0);
    LeaveAwacsMap();
    TakeFlightSeat(id);
}

}  // namespace

void CloseAwacsMap() {
    GameRez = savedRez;
    StopAllSounds();
    RestoreMusicVolume();
    // A campaign comes back paused; any other mode comes back unpaused.
    PauseRequest = GameMode == GAME_MODE_CAMPAIGN ? 1 : 0;
    if (NightVisionOn) SetNightVision(0);
    AwacsToggles.view3d = 0;
    RestoreWorldSounds();
    AwacsSelectedFlight = AWACS_NONE;
    AwacsHoverObject = nullptr;
    if (AwacsWindowBuilt) {
        ShowMouseCursor(1);
        ConcealWindow(&AwacsWindow);
        ChangeCurrentFocus(nullptr);
    }
    AwacsMapWindowCallback = NullWindowCallback;
    FrontEndFrameMode = 0;
    PlayState = 0;
    AwacsMapShown = 0;
    AwacsMapNightVision = 0;
    setTimeWarp(0);
    // A campaign returns to the between-flights state with its in-flight map open and no player
    // plane.
    if (GameMode == GAME_MODE_CAMPAIGN) {
        AwacsCommandFlight = AWACS_NONE;
        PlayState = PLAY_STATE_BETWEEN_FLIGHTS;
        PlayerState.controlMode = CONTROL_MODE_CAMPAIGN;
        InFlightMapOpen = 1;
        RequestPlayerPlane(-1);
    }
    // Set in every mode, ending the level.
    LevelEnd = 1;
}

void AwacsHoverCallback(GuiWindow*, BitmapRegion*, Wint* hot) {
    // A null hit leaves the previous hover; AwacsFrame clears it instead.
    if (!hot) return;
    AwacsHoverObject = hot->data;
    AwacsHoverType = static_cast<std::int16_t>(hot->type);
}

void AwacsFrame() {
    // Skipped while the map is in zoom mode or before the window exists.
    if (AwacsMapZoomMode || !AwacsWindowBuilt) return;
    Wint* hot = wintHitTest(&AwacsWindow, &AwacsMapRegion);
    if (hot && AwacsTargetMode) HandleFlightTarget(&AwacsWindow, &AwacsMapRegion, hot);
    // With nothing under the cursor, target mode loses its target; otherwise any hover is dropped
    // and the map redrawn once, not every frame.
    if (!hot) {
        if (AwacsTargetMode) {
            AwacsTargetObject = nullptr;
            AwacsTargetType = 0;
        } else if (AwacsHoverObject) {
            AwacsHoverObject = nullptr;
            AwacsHoverType = 0;
            DrawAwacsMap();
        }
    }
    // Dragging runs for as long as the left button is held.
    if (AwacsWindow.leftButton) AwacsDragStep();
}

void AwacsButton(std::int32_t gadgetId) {
    if (gadgetId == AWG_EXIT) {
        // Exit leads to the war room in a campaign and to the end screen otherwise.
        ShowMissionExitScreen(GameMode == GAME_MODE_CAMPAIGN ? MISSION_EXIT_WAR_ROOM : MISSION_EXIT_END);
        return;
    }
    if (gadgetId == AWG_CENTRE) {
        // Centre flips its flag without any button state.
        AwacsToggles.centreFlash = static_cast<std::uint8_t>(!AwacsToggles.centreFlash);
        return;
    }
    ToggleButton* button = toggleOf(gadgetId);
    if (!button) return;
    std::uint8_t& flag = AwacsToggles.*button->flag;
    // The flag is flipped first and the button redrawn from it; the cases below may then change it
    // further.
    flag = static_cast<std::uint8_t>(!flag);
    setState(gadgetId, flag);
    switch (gadgetId) {
    case AWG_PAUSE:
        PauseRequest = flag;
        if (flag) PauseAllSounds();
        else ResumeAllSounds();
        break;
    case AWG_NTIDS:
        // Off again, the stylised style shows on its button when it is on.
        if (!flag && AwacsToggles.style) setState(AWG_STYLE, 1);
        break;
    case AWG_STYLE:
        // While NTIDS is on the flip is undone, so a press leaves style unchanged; otherwise
        // styleCompanion follows it.
        if (AwacsToggles.ntids) {
            flag = static_cast<std::uint8_t>(!flag);
            setState(AWG_STYLE, flag);
        } else {
            AwacsToggles.styleCompanion = flag;
        }
        break;
    case AWG_AIRDEFENCE:
        // Each press also flips the rings and sites flags, so they keep their relation to each
        // other.
        AwacsToggles.airdefenceRings = static_cast<std::uint8_t>(!AwacsToggles.airdefenceRings);
        AwacsToggles.airdefenceSites = static_cast<std::uint8_t>(!AwacsToggles.airdefenceSites);
        break;
    case AWG_TIME_WARP: TimeWarp = flag; break;
    default: break;
    }
}

// Always returns 0.
int AwacsEvent(GuiEvent* event) {
    if (!event) return 0;
    const std::uint8_t kind = event->kind;
    // A range test: any event kind from DM_SB_LINEUP to DM_SB_PAGEDOWN counts as scrolling.
    mapScrolling = kind >= DM_SB_LINEUP && kind <= DM_SB_PAGEDOWN;
    switch (kind) {
    case DM_LBUTTONUP:
        // Releasing over a flight makes it the selected flight; any other object leaves the
        // selection unchanged.
        if (AwacsHoverObject) AwacsSelectedFlight = AwacsHoverType == AWACS_WINT_FLIGHT
                                                        ? static_cast<const Flight*>(AwacsHoverObject)->id
                                                        : AwacsSelectedFlight;
        if (AwacsTargetMode) {
            AwacsRelease();
        } else if (AwacsHoverObject && AwacsHoverType == AWACS_WINT_FLIGHT) {
            SelectAwacsFlight(static_cast<const Flight*>(AwacsHoverObject)->id);
        } else if (AwacsHoverObject) {
            SelectMapObject(AwacsHoverObject, AwacsHoverType);
            DrawAwacsInfoPanel();
        }
        break;
    case DM_LBUTTONDBLCLK:
        if (AwacsHoverObject && AwacsHoverType == AWACS_WINT_FLIGHT) {
            const Flight* flight = static_cast<const Flight*>(AwacsHoverObject);
            const Plane* lead = leadPlaneOf(flight);
            // A double click seats the player when the lead can be taken, and otherwise only
            // selects the flight.
            if (lead && CanTakeSeat(lead->id, flight->planeType, flight->allegiance)) takeSeatFromMap(flight->id);
            else SelectAwacsFlight(flight->id);
        } else if (AwacsHoverObject) {
            SelectMapObject(AwacsHoverObject, AwacsHoverType);
        }
        break;
    case DM_SB_LINEUP:
    case DM_SB_LINEDOWN:
    case DM_SB_THUMBTRACK:
    case DM_SB_THUMBPOSITION:
    case DM_SB_PAGEUP:
    case DM_SB_PAGEDOWN:
        // The x and y bars pan the map; the zoom bar rescales the view and sets the detail level;
        // any scroll redraws the map.
        if (event->b == AWG_X_SCROLL || event->b == AWG_Y_SCROLL) ScrollMapGadgetView(&AwacsMapView);
        else if (event->b == AWG_ZOOM_SCROLL) {
            UpdateMapGadgetView(&AwacsMapView);
            SetAwacsDetailFromZoom(AwacsMapView.zoom);
        }
        redrawMap();
        break;
    case DM_BUTTONPRESSED:
        AwacsButton(event->b);
        redrawMap();
        break;
    case DM_EXTOOLTIPHIT: UpdateGadgetToolTip(event->b, &AwacsWindow); break;
    // The window takes the key focus back whenever it loses it.
    case DM_KEYFOCUSLOST: ChangeCurrentFocus(&AwacsWindow); break;
    default: break;
    }
    return 0;
}

void AwacsCommandStep() {
    if (!AwacsCommand) return;
    // Adds FrameTicks, five times over under time warp, and nothing while paused: 20 ticks with
    // time warp add 100.
    if (!Paused) AwacsCommandClock += static_cast<std::uint32_t>(FrameTicks) * (TimeWarp ? 5u : 1u);
    // Only in a campaign, in the AWACS state, and only once.
    if (GameMode == GAME_MODE_CAMPAIGN && !campaignEndDone && PlayState == PLAY_STATE_AWACS &&
        AwacsCommandClock > 90000) {
        campaignEndDone = true;
        AwacsCommandEnded = 1;
        ShowMissionExitScreen(MISSION_EXIT_SUCCESS);
    }
}

int IsAwacsMessageForPlayer(std::uint8_t receiverClass, std::int16_t receiverId) {
    const Plane* lead = leadPlaneOf(flightOf(AwacsCommandFlight));
    // True only in the AWACS state, for receiver class 9 with the id of the command flight's lead.
    return lead && PlayState == PLAY_STATE_AWACS && receiverClass == 9 && receiverId == lead->id ? 1 : 0;
}

namespace {
// Records the text, then prints it at a fixed position.
void overlayText(const char* text) {
    AwacsLastOverlayText = text;
    GamePrintf(12, 2, 100, 1, "%s", text);
}
}  // namespace

void ShowPausedText() {
    if (Paused) overlayText("PAUSED");
}

void ShowTimeWarpText() {
    if (TimeWarp) overlayText("TIME WARP");
}

void ShowNoAwacsText() {
    // Counts on every call, set or not, so a flag set when the count is already at 150 shows for
    // only about 50 more ticks.
    noAwacsTicks += static_cast<std::uint32_t>(FrameTicks);
    if (noAwacsTicks > 200) {
        NoAwacsFlag = 0;
        noAwacsTicks = 0;
    }
    if (NoAwacsFlag) overlayText("NO AWACS IN THEATER");
}

void ShowCheatModeText() {
    if (CheatMode) overlayText("CHEAT MODE ACTIVE");
}

void DrawAwacsOverlayTexts() {
    // Cheat text, and then pause or time warp, show only in the AWACS state; pause outranks time
    // warp, and the no-AWACS text can show in any state.
    if (PlayState == PLAY_STATE_AWACS) {
        ShowCheatModeText();
        if (PauseRequest) ShowPausedText();
        else if (TimeWarp) ShowTimeWarpText();
    }
    ShowNoAwacsText();
}

int AwacsMessageAction(int number) {
    if (!AwacsCommand || PlayState != PLAY_STATE_AWACS) return 0;
    // Number 0 records success; any other number records failure.
    AwacsMissionSuccess = number == 0 ? 1 : 0;
    return 1;
}

int AwacsEndMissionMenu() {
    if (!AwacsCommand || PlayState != PLAY_STATE_AWACS) return 0;
    // Shows success or failure according to the last AwacsMessageAction.
    ShowMissionExitScreen(AwacsMissionSuccess ? MISSION_EXIT_SUCCESS : MISSION_EXIT_FAILED);
    return 1;
}

// A full reset, window included: afterwards OpenAwacsWindow builds the window again and the
// symbols reload on the next open.
void ResetAwacsModule() {
    ResetAwacsState();
    ResetAwacsToggles();
    AwacsWindowBuilt = 0;
    AwacsMissionSuccess = 0;
    AwacsMapNightVision = 0;
    AwacsLastOverlayText = nullptr;
    symbolsLoaded = false;
    savedRez = 0;
    AwacsMapView = MapView{};
    AwacsMapRegion = BitmapRegion{};
    AwacsWindow = GuiWindow{};
    AwacsMapZoomMode = 0;
}
