// AWACS command mode: the player commands one side from the AWACS map
// (window "awacs", screen 2) instead of a cockpit, orders flights, and may
// take the seat of any friendly Q-71 in the air and come back. This module
// owns the window and its toggles, entering and leaving the map, the command
// clock, the seat changes and the end of command. The game main, the main
// loop, the mission loader, the radio and the cockpit call in. Game thread.
#pragma once

#include <cstdint>

struct GuiEvent;
struct GuiWindow;
struct BitmapRegion;
struct MapView;
struct Wint;

// The toggle flags of the window's buttons (ResetAwacsToggles sets the defaults).
struct AwacsToggleFlags {
    std::uint8_t pause = 0;
    std::uint8_t ntids = 0;
    std::uint8_t nations = 1;
    std::uint8_t army = 0;
    std::uint8_t view3d = 0;
    std::uint8_t wproutes = 0;
    std::uint8_t fltInfo = 1;
    std::uint8_t dtins = 1;
    std::uint8_t bases = 0;
    std::uint8_t navy = 0;
    std::uint8_t feba = 0;
    std::uint8_t style = 0;
    std::uint8_t styleCompanion = 0;  // flips with style
    std::uint8_t scale = 0;
    std::uint8_t targets = 0;
    std::uint8_t airdefence = 0;
    std::uint8_t airdefenceRings = 0;  // the air-defence drawing's two companion flags
    std::uint8_t airdefenceSites = 0;
    std::uint8_t timeWarp = 0;
    std::uint8_t centreFlash = 0;
};
extern AwacsToggleFlags AwacsToggles;

// Window id and gadget ids of the window (names as in its description).
constexpr int AWACS_WINDOW_ID = 2;
enum : std::int32_t {
    AWG_PAUSE = 4, AWG_CONFIRM = 21, AWG_NTIDS = 22, AWG_NATIONS = 24, AWG_ARMY = 25, AWG_3DAWACS = 26,
    AWG_WPROUTES = 27, AWG_FLT_INFO = 28, AWG_DTINS = 32, AWG_3DX_POS = 35, AWG_3DY_POS = 36,
    AWG_3DZOOM_SCROLL = 37, AWG_3DX_SCROLL = 38, AWG_3DY_SCROLL = 39, AWG_X_SCROLL = 40, AWG_ZOOM_SCROLL = 41,
    AWG_Y_SCROLL = 42, AWG_MAP = 45, AWG_BASES = 46, AWG_NAVY = 47, AWG_EXIT = 48, AWG_FEBA = 52, AWG_STYLE = 53,
    AWG_SCALE = 61, AWG_TARGETS = 62, AWG_AIRDEFENCE = 63, AWG_CENTRE = 64, AWG_TIME_WARP = 65, AWG_5A_BMP = 84,
    AWG_DETAIL = 89,
};
// The gadget id of a name of the window's description; fatal "Cannot find
// Gadget %s in awacs xlate table" for an unknown name.
std::int32_t AwacsGetGagetId(const char* name);
// The (name, id) table: 72 gadgets after the window's own name (id 2).
struct AwacsGadgetName {
    const char* name;
    std::int32_t id;
};
extern const AwacsGadgetName AwacsGadgetNames[73];

// Command state (ResetAwacsState clears it when a flight starts).
// AWACS_NONE: no flight.
constexpr std::int16_t AWACS_NONE = -1;
// The flight of the player side's AWACS in command mode; -1 none (the radio reads it).
extern std::int16_t AwacsCommandFlight;
extern std::int16_t AwacsSelectedFlight;
// The hovered object and its hot-region type (AWACS map types: 1, 2, 3, 5
// ground groups, 4 target area, 12 airbase, 16 flight, 23 port); null none.
extern void* AwacsHoverObject;
extern std::int16_t AwacsHoverType;
extern std::uint8_t AwacsTargetMode;
extern std::int16_t AwacsOrderFlight;
extern void* AwacsTargetObject;
extern std::int16_t AwacsTargetType;
extern void* AwacsInfoObject;
extern std::int16_t AwacsInfoType;
// Ticks (1/50 s) of command; the campaign ends command past 90000.
extern std::uint32_t AwacsCommandClock;
extern std::uint8_t AwacsCommandEnded;
// Set by the mission tally when the player side's AWACS is gone in command mode.
extern std::uint8_t AwacsLost;
// Set by the radio when the player calls an AWACS that does not exist;
// shown for at most 200 ticks.
extern std::uint8_t NoAwacsFlag;
// The mission-success mark of AWACS command (set by message action 0).
extern std::uint8_t AwacsMissionSuccess;
// 1 once OpenAwacsWindow has built the window.
extern std::uint8_t AwacsWindowBuilt;
// The map's night-vision flag (CloseAwacsMap clears it).
extern std::uint8_t AwacsMapNightVision;
// The AWACS map's view and its region.
extern MapView AwacsMapView;
extern BitmapRegion AwacsMapRegion;
extern GuiWindow AwacsWindow;
constexpr int AWACS_MAP_WINTS = 3000;

// The window and its parts, once at the front end's build.
void OpenAwacsWindow();
void ResetAwacsToggles();
// Clears the command state, counters and marks at the start of every flight.
void ResetAwacsState();
// The first flight of the first AWACS Patrol mission (type 3) allied to the
// player that has members, role 7 and an AI mode above 8; -1 none.
std::int16_t FindAwacsFlight();
// 1 while the player side's AWACS plane exists.
int IsAwacsAlive();
// Leaves the cockpit for the map (refused silently unless command mode is
// on, the side's AWACS lives, the window is built and the game is not a network game).
void EnterAwacsMap();
void OpenAwacsMap();
// Selects the AWACS flight and centres the map on it; fatal "Null plane"
// when it has no lead plane (or there is no AWACS flight).
void ShowAwacsFlight();
void SelectAwacsFlight(std::int16_t flight);
// 1 when the player may take the seat of the plane (lead plane of a flight
// of the aircraft type, allegiance given).
int CanTakeSeat(std::int16_t plane, std::uint8_t aircraftType, std::uint8_t allegiance);
void TakeFlightSeat(std::int16_t flight);
// Leaves the map window for a seat (resolution, sounds, full-screen view back).
void LeaveAwacsMap();
// Ends AWACS command and the level.
void CloseAwacsMap();
// The window's event handler and per-frame hit test.
int AwacsEvent(GuiEvent* event);
void AwacsFrame();
// A button of the window: flips its flag and shows its state.
void AwacsButton(std::int32_t gadgetId);
// The main loop's AWACS step (command mode only).
void AwacsCommandStep();
// The hover callback of the map's hot regions.
void AwacsHoverCallback(GuiWindow* window, BitmapRegion* region, Wint* hot);
// 1 when the message is for the player's AWACS while its map is up
// (receiver class 9 and the AWACS flight's lead plane).
int IsAwacsMessageForPlayer(std::uint8_t receiverClass, std::int16_t receiverId);
// Overlay texts from the cockpit overlays: "PAUSED", "TIME WARP",
// "NO AWACS IN THEATER" (at most 200 ticks), "CHEAT MODE ACTIVE".
void ShowPausedText();
void ShowTimeWarpText();
void ShowNoAwacsText();
void ShowCheatModeText();
// The overlay pass's share: on the AWACS map the cheat text, then "PAUSED"
// while a pause is asked for or else "TIME WARP"; in any state the no-AWACS
// text while it lasts.
void DrawAwacsOverlayTexts();
// The texts the overlay calls last printed (tests, the headless run).
extern const char* AwacsLastOverlayText;
// The mission's message action in command mode with the map up: number 0
// sets the success mark, another clears it. 1 when it took the action.
int AwacsMessageAction(int number);
// The end-of-mission handler's part: with the map up in command mode,
// opens the exit screen with "MISSION SUCCESS" or "MISSION FAILED"; 1 when it did.
int AwacsEndMissionMenu();
// Tests: forgets the window and every state.
void ResetAwacsModule();
