/*
 * Draws the cockpit's overlay texts each frame and runs the in-flight menu, which blocks until it
 * is answered. DrawCockpitTexts is the per-frame entry. It sets the text and clip windows to the
 * whole screen, then draws the comms menu, the game clock, net player messages and the timed game
 * message. Unless the smart view or a map covers the view, it then draws the padlock
 * identification lines and the status indicators, which end with the mission clock. Most texts
 * show while a tick counter is above zero, and each draw lowers its own counter by FrameTicks, so
 * SetGameMessage and SetNetPlayerMessage only load a text and a timer. RunInFlightMenu wraps
 * ShowInFlightMenu, which loops on InFlightMenuIdle until a key gives an answer.
 */
#include "cockpit/gamemsg.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "acmi/acmi.h"
#include "ai/commsmenu.h"
#include "ai/flightquery.h"
#include "avionics/director.h"
#include "avionics/viewobjects.h"
#include "cockpit/radiomenu.h"
#include "core/fatal.h"
#include "core/gametime.h"
#include "flight/fmodel.h"
#include "gui/bitmaps.h"
#include "gui/frontloop.h"
#include "hwacl/hwacl.h"
#include "hwacl/tables.h"
#include "input/keyboard.h"
#include "input/keycmds.h"
#include "missions/gameopts.h"
#include "missions/mdlwords.h"
#include "net/level_pending.h"
#include "net/mprules_pending.h"
#include "planner/awacs.h"
#include "planner/awacsmap_pending.h"
#include "planner/level_pending.h"
#include "platform/inputscript.h"
#include "render/gameprint.h"
#include "render/logbase.h"
#include "render/texquad_pending.h"
#include "render/textwin.h"
#include "render/viewclip.h"
#include "sim/cg_targ.h"
#include "sim/collev.h"
#include "sim/complete.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/mainloop.h"
#include "sim/overlays.h"
#include "sim/gbfmtn.h"
#include "sim/groups.h"
#include "sim/sides.h"
#include "sim/typenames.h"
#include "sim/weaponflight.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"

GameMessageRecord GameMessage = {};
// Ticks left for the game clock on screen; DrawGameClock lowers it, and DrawCockpitTexts shows the
// clock only while it is nonzero.
std::uint8_t GameClockCounter = 0;
// Shared blink phase, kept in 0-60 by DrawStatusIndicators; texts tested against 30 show for half
// of each 60-tick cycle.
std::int16_t IndicatorBlink = 0;
// Frame count 0-20 while time warp is on; the T suffix shows for counts 0-9, so on 10 of every 21
// frames.
std::int16_t MissionClockBlink = 0;
// Ticks left of the arcade repair notice, loaded with 500 when the tally reports a repair.
std::int16_t RepairNoticeTimer = 0;

namespace {

constexpr int TEXT_COLOUR = 254;
constexpr int WARNING_COLOUR = 12;
constexpr std::int16_t REPAIR_NOTICE_TICKS = 500;

// Lowers a tick counter by this frame's ticks, not below 0.
template <typename T>
void countDown(T& timer) {
    // Done in int and clamped at 0, so a timer of 3 with 5 frame ticks ends at 0 and an unsigned
    // counter cannot wrap.
    timer = static_cast<T>(std::max(0, static_cast<int>(timer) - FrameTicks));
}

void upperCase(char* text) {
    // The unsigned char cast keeps toupper defined for bytes above 127.
    for (char* p = text; *p; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
}

void windowsToScreen() {
    // Any narrower window left by earlier drawing would otherwise clip or shift the cockpit texts.
    SetTextWindow(0, Logbase.width - 1, 0, Logbase.height - 1);
    SetClipWindow(0, Logbase.width - 1, 0, Logbase.height - 1);
}

// The words of the plane's position in its flight.
const char* wingPositionName(const Plane& plane) {
    static const char* const names[4] = {"LEAD", "TWO", "THREE", "FOUR"};
    // Masking with 3 keeps every position inside the four names: a position of 5 shows as TWO.
    return names[GetWingPosition(plane) & 3];
}

// One identification line, upper-cased, left, colour 254, with shadow.
void printIdLine(int y, const char* text) {
    char line[128];
    // The caller's text is copied so that upper-casing never changes it; anything past 127
    // characters is cut.
    std::snprintf(line, sizeof line, "%s", text);
    upperCase(line);
    GamePrintf(TEXT_COLOUR, 0, y, 1, "%s", line);
}

const char* tableName(const char* const* table, int count, int index) {
    // An index out of range or a null entry gives an empty string, so a bad type, allegiance or
    // role prints nothing.
    return index >= 0 && index < count && table[index] ? table[index] : "";
}

// Prints lines at y 10, 16, 22 and, in a network game, 28: type and wing position, allegiance and
// callsign, mission and role, then the name of each player flying this plane. Without a flight
// only the first line is printed.
void drawPlaneLines(const Plane& plane) {
    char line[128];
    std::snprintf(line, sizeof line, "%s - %s", tableName(PlaneTypeNames, PLANE_TYPE_NAME_COUNT, plane.type),
                  wingPositionName(plane));
    printIdLine(10, line);
    const Flight* flight = GetFlight(plane.flight);
    if (!flight) return;
    std::snprintf(line, sizeof line, "%s, %s: %s %d", tableName(AllegianceNames, NUM_ALLEGIANCES, plane.allegiance),
                  "Callsign", tableName(CallsignNames, CALLSIGN_NAME_COUNT, flight->callsign),
                  flight->callsignNumber);
    printIdLine(16, line);
    char role[64];
    // The target area's name is added only for a static target whose id lies inside the loaded
    // area table; otherwise the role ends with an empty string.
    std::snprintf(role, sizeof role, "%s: %s %s", "ROLE", tableName(FlightRoleNames, FLIGHT_ROLE_NAMES, flight->role),
                  flight->targetKind == TARGET_STATIC && flight->targetId >= 0 && flight->targetId < TargetAreaCount &&
                          TargetAreas
                      ? TargetAreas[flight->targetId].name
                      : "");
    std::snprintf(line, sizeof line, "MISSION %d %s", flight->mission, role);
    printIdLine(22, line);
    if (!NetGameActive) return;
    for (const NetPlayer& player : NetPlayers) {
        // A negative comms id marks an empty slot.
        if (player.commsId < 0 || player.planeId != plane.id) continue;
        char name[NET_TEXT_SIZE];
        // The %.*s precision stops at NET_TEXT_SIZE - 1 characters even if the name has no
        // terminator.
        std::snprintf(name, sizeof name, "%.*s", NET_TEXT_SIZE - 1, player.name);
        upperCase(name);
        GamePrintf(WARNING_COLOUR, 0, 28, 1, "%s", name);
    }
}

void drawGroundLines(const ObjectHeader& object) {
    // Objects of any other class print nothing.
    if (object.objectClass != OBJECT_GBASED) return;
    const GBased& unit = static_cast<const GBased&>(object);
    // Only while the group's units are in the world (an active group).
    const Group* group = GetGroup(unit.group);
    if (!group || !group->active) return;
    char line[128];
    // Slots print counting from 1: formation slot 0 shows as 1.
    std::snprintf(line, sizeof line, "%s: %d", GetGBVTypeName(unit.unitType), unit.formationSlot + 1);
    printIdLine(10, line);
    printIdLine(16, tableName(AllegianceNames, NUM_ALLEGIANCES, group->allegiance));
    std::snprintf(line, sizeof line, "MISSION %d %s: %s", group->mission, "ROLE",
                  tableName(GroupRoleNames, NUM_GROUP_ROLES, group->role));
    printIdLine(22, line);
}

void drawStaticLines(const ObjectHeader& object) {
    // A static element's area is the one whose elements hold it.
    const int element = object.id - 6500;
    // The first area whose range holds the element is printed; if no area does, nothing is
    // printed.
    for (int i = 0; TargetAreas && i < TargetAreaCount; ++i) {
        const SSTarget& area = TargetAreas[i];
        if (element >= area.firstElement && element < area.firstElement + area.elementCount) {
            printIdLine(10, area.name);
            return;
        }
    }
}

int playersInGame() {
    int n = 0;
    // Counts occupied slots anywhere in the array, not only leading ones.
    for (const NetPlayer& player : NetPlayers) n += player.commsId >= 0;
    return n;
}

// One wait step: the frame shown, the front end's events handled and an
// input script's frame played as the main loop does, then a tick's sleep so
// the wait does not spin.
void defaultMenuIdle() {
    if (CurrentDrawTable && CurrentDrawTable->showFrameDouble) CurrentDrawTable->showFrameDouble();
    FrontEndFrameStep();
    plat::inputScriptFrame();
    if (FrontEndSleep) FrontEndSleep(20);
}

// True while the in-flight menu draws into the recorder viewer's bitmap.
bool menuOverViewer = false;

// DrawMenuBox prints only the texts, while ShowInFlightMenu tests 0x12 and 0x2E itself. A key
// changed here must also be changed there.
constexpr InFlightMenuEntry menuEntries[] = {{"E - END MISSION", 0x12, 0}, {"C - CANCEL MENU", 0x2E, 0}};

}  // namespace

const InFlightMenuTable InFlightMenu = {2, menuEntries};
// Replaceable hook. The wait loop ends only when PendingKey gets an answering key or the platform
// signals close, so a replacement must keep input and frames moving.
void (*InFlightMenuIdle)() = defaultMenuIdle;

void SetGameMessage(const char* text, int position, int y, int seconds) {
    // Position 0-2 is passed to GamePrintf as the horizontal placement; any other value is fatal.
    if (position < 0 || position > 2) FatalError("Unreconised text position in SetGameMessage");
    std::snprintf(GameMessage.text, sizeof GameMessage.text, "%s", text ? text : "");
    // Seconds become ticks at 50 a second, clamped to the int16 range: 10 seconds gives 500, and
    // 700 seconds gives 32767.
    GameMessage.timer = static_cast<std::int16_t>(std::clamp(seconds * 50, 0, 32767));
    GameMessage.position = static_cast<std::int16_t>(position);
    GameMessage.y = static_cast<std::int16_t>(y);
}

void SetNetPlayerMessage(std::int32_t commsId, const char* text) {
    NetPlayer* player = GetNetPlayer(commsId);
    if (!player || !text) return;
    if (IsACMIRecording()) {
        static const std::int16_t teamColours[5] = {9, 13, 5, 14, 15};
        // The text is logged to the recording in its team's colour before it is stored; a team of
        // 5 or more takes the first colour.
        LogACMILine(text, teamColours[player->team < 5 ? player->team : 0]);
    }
    std::snprintf(player->message, sizeof player->message, "%s", text);
    // DrawNetPlayerMessages shows the text until this counts down to 0.
    player->messageTimer = NET_MESSAGE_TICKS;
}

void ResetCockpitMessages() {
    // Message texts are kept as they are; with every timer at zero none of them is drawn.
    GameMessage = GameMessageRecord{};
    GameClockCounter = 0;
    IndicatorBlink = 0;
    MissionClockBlink = 0;
    RepairNoticeTimer = 0;
    for (NetPlayer& player : NetPlayers) player.messageTimer = 0;
}

void DrawCockpitTexts() {
    windowsToScreen();
    // A zero title passes null to the list draw instead of looking up item text.
    if (CommsMenuShown) DrawRadioMenuList(CommsMenuTitle ? GetCommsItemText(CommsMenuTitle) : nullptr, CommsMenuList,
                                          CommsMenuLineCount);
    if (GameClockCounter) DrawGameClock();
    DrawNetPlayerMessages();
    if (GameMessage.timer) DrawGameMessage();
    // Not while the smart view runs, the in-flight map or the AWACS map covers the view.
    if (Director.Active || InFlightMapOpen || AwacsMapShown) return;
    DrawPadlockInfo();
    DrawStatusIndicators();
}

void DrawGameClock() {
    // The clock lowers its own counter, so it stays up for GameClockCounter ticks after being set.
    GameClockCounter = static_cast<std::uint8_t>(std::max(0, GameClockCounter - FrameTicks));
    // The double modulo maps any hour into 0-23: -1 gives 23 and 25 gives 1.
    const int hour = ((GameClock.hour % 24) + 24) % 24;
    GamePrintf(TEXT_COLOUR, 0, 110, 0, "%02d : %02d HRS", hour, GameClock.minute);
}

void DrawNetPlayerMessages() {
    const int n = playersInGame();
    // The loop covers slots 0 to n-1, where n is the count of occupied slots; each line sits 10
    // pixels below the last, starting at y 85.
    for (int i = 0; i < n && i < NET_PLAYERS; ++i) {
        NetPlayer& player = NetPlayers[i];
        if (player.messageTimer <= 0) continue;
        countDown(player.messageTimer);
        // The last byte is forced to a terminator before the in-place upper-casing and the print.
        player.message[NET_TEXT_SIZE - 1] = '\0';
        upperCase(player.message);
        GamePrintf(TEXT_COLOUR, 0, 85 + 10 * i, 1, "%s", player.message);
    }
}

void DrawGameMessage() {
    // Over the AWACS map the line goes into the map's bitmap.
    SavedDrawWindows saved{};
    // onMap records whether the region was entered, so the windows are restored only in that case.
    const bool onMap = AwacsMapShown && EnterBitmapRegion(&AwacsMapRegion, saved);
    if (GameMessage.timer > 0) {
        countDown(GameMessage.timer);
        upperCase(GameMessage.text);
        GamePrintf(TEXT_COLOUR, GameMessage.position, GameMessage.y, 1, "%s", GameMessage.text);
    } else {
        // A negative timer is set to 0 without drawing.
        GameMessage.timer = 0;
    }
    if (onMap) LeaveBitmapRegion(&AwacsMapRegion, saved);
}

void DrawPadlockInfo() {
    if (CameraMessageTimer > 0) {
        countDown(CameraMessageTimer);
        CameraMessage[CAMERA_MESSAGE_SIZE - 1] = '\0';
        GamePrintf(WARNING_COLOUR, 0, 10, 1, "%s", CameraMessage);
    }
    // The no-object branch below writes into CameraMessage, replacing any camera text in the
    // buffer.
    if (BrowseInfoTimer < 1) return;
    countDown(BrowseInfoTimer);
    if (!BrowseObject) {
        static const char* const none[3] = {"NO AIR PADLOCK OBJECT", "NO GROUND MOBILE PADLOCK OBJECT",
                                            "NO STATIC PADLOCK OBJECT"};
        // Browse types 1-3 pick their own text, and any other type uses the aircraft text.
        const char* kind = BrowseType >= 1 && BrowseType <= 3 ? none[BrowseType - 1] : none[0];
        std::snprintf(CameraMessage, sizeof CameraMessage, "%s %s", kind, "IN VISUAL RANGE");
        GamePrintf(WARNING_COLOUR, 0, 10, 1, "%s", CameraMessage);
        return;
    }
    switch (BrowseType) {
    case BROWSE_AIRCRAFT:
        // The class check keeps the cast valid; ground objects are checked inside drawGroundLines.
        if (BrowseObject->objectClass == OBJECT_PLANE) drawPlaneLines(*static_cast<const Plane*>(BrowseObject));
        break;
    case BROWSE_GROUND:
        drawGroundLines(*BrowseObject);
        break;
    case BROWSE_STATIC:
        drawStaticLines(*BrowseObject);
        break;
    default:
        break;
    }
}

void DrawStatusIndicators() {
    // Without the player's plane nothing is drawn here, the mission clock included.
    if (!GetPlane(PlayerPlaneId)) return;
    if (GameOptions[OPTION_INVULNERABLE]) GamePrintfAt(WARNING_COLOUR, 290, 174, 1, "I");
    // REC shows for the first 45 ticks of each 60-tick cycle, and the missile and autopilot texts
    // for the first 30.
    if (IsACMIRecording() && IndicatorBlink < 45) GamePrintf(WARNING_COLOUR, 1, 182, 1, "REC");
    if (WideAngleView) GamePrintf(WARNING_COLOUR, 1, 190, 1, "WIDE");
    // The seekers of the missiles seen coming: infra-red (I), radar (R).
    if (MissileWarning && IndicatorBlink < 30)
        GamePrintf(WARNING_COLOUR, 2, 190, 1, "MISSILE%s%s", InfraRedMissileWarning ? " (I)" : "",
                   RadarMissileWarning ? " (R)" : "");
    if ((PlayerState.flags & PLAYER_FLAG_AUTOPILOT) && IndicatorBlink < 30)
        GamePrintf(WARNING_COLOUR, 2, 182, 1, "%s",
                   PlayerFlightModel.autopilotMode == 4 ? "RECOVERY INITIATED" : "AUTOPILOT ENGAGED");
    IndicatorBlink = static_cast<std::int16_t>(IndicatorBlink + FrameTicks);
    // Example: 55 plus 10 ticks gives 65, which wraps to 5.
    if (IndicatorBlink > 60) IndicatorBlink = static_cast<std::int16_t>(IndicatorBlink - 60);
    DrawMissionClock();
    // The score and the repair notice are drawn only in arcade mode.
    if (GameMode != GAME_MODE_ARCADE) return;
    GamePrintfAt(TEXT_COLOUR, 130, 10, 1, "SCORE %.8d", ArcadeScore);
    // The tally flag is cleared here, so each repair starts the 500-tick notice once.
    if (PlayerTally.repaired) {
        PlayerTally.repaired = 0;
        RepairNoticeTimer = REPAIR_NOTICE_TICKS;
    }
    if (RepairNoticeTimer > 0) {
        countDown(RepairNoticeTimer);
        GamePrintf(WARNING_COLOUR, 2, 30, 1, "Your Plane Has Been Repaired");
    }
}

void DrawMissionClock() {
    int hours = 0, minutes = 0, seconds = 0;
    // Seconds left of a network or arcade limit; -1 when the clock is the game's.
    int left = -1;
    if (NetGameActive && MpRules.timeLimit > 0) {
        // Past the limit (negative) the clock stands at 00:00:00, as it does
        // once the game is over.
        left = NetGameOver ? 0 : std::max(0, MpRules.timeLimit * 60 - NetMissionSeconds);
        if (left < 5 * 60) NetLimitWarning = 0;
        minutes = left / 60;
        seconds = left % 60;
    } else if (GameMode == GAME_MODE_ARCADE) {
        // The arcade timer: the time left at the current waypoint, counted
        // by the completion events in ticks (a run-out timer shows 0).
        left = std::max(0, WaypointTimeLeft / TICKS_PER_SECOND);
        hours = left / 3600;
        minutes = left / 60 % 60;
        seconds = left % 60;
    } else {
        hours = ((GameClock.hour % 24) + 24) % 24;
        minutes = GameClock.minute;
        // A negative second shows as 0.
        seconds = std::max<int>(0, GameClock.second);
    }
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", hours, minutes, seconds);
    if (TimeWarp) {
        // The strncat limit leaves room for the terminator in the 32-byte buffer.
        if (MissionClockBlink < 10) std::strncat(text, " T", sizeof text - std::strlen(text) - 1);
        // Advances once per draw, whatever the frame's ticks.
        MissionClockBlink = static_cast<std::int16_t>((MissionClockBlink + 1) % 21);
    }
    GamePrintf(TEXT_COLOUR, 0, 190, 1, "%s", text);
    // Only a network or arcade limit sets left, and the game clock leaves it at -1, so this
    // warning shows only while 1-29 seconds of a limit remain.
    if (left >= 1 && left <= 29 && IndicatorBlink < 30) GamePrintf(13, 2, 20, 1, "TIME  LIMIT  EXPIRING");
    if (AwacsCommand) DrawAwacsStatusLine();
    // A co-operative game's players fly as members of shared flights: the
    // player's place in his.
    if (NetGameActive && MpRules.coop)
        if (const Plane* plane = GetPlane(PlayerPlaneId))
            GamePrintf(TEXT_COLOUR, 0, 195, 1, "%s", wingPositionName(*plane));
}

int RunInFlightMenu() {
    // Over the flight recorder's viewer the menu goes into the viewer's own
    // bitmap, which is shown in its window.
    SavedDrawWindows saved{};
    // menuOverViewer tells ShowInFlightMenu to keep the region's windows and to show the region
    // once drawn. It is cleared afterwards so that a direct ShowInFlightMenu call draws to the
    // screen.
    menuOverViewer = IsACMIDisplayOn() && EnterBitmapRegion(RecorderViewBitmap, saved);
    const int answer = ShowInFlightMenu();
    if (menuOverViewer) LeaveBitmapRegion(RecorderViewBitmap, saved);
    menuOverViewer = false;
    return answer;
}

int ShowInFlightMenu() {
    if (!menuOverViewer) windowsToScreen();
    // The 3D card's frame is redrawn over while the menu waits: it is kept
    // and put back afterwards.
    const bool hardware = hwaclHardwareDrawing();
    if (hardware) hwaclSaveScreen();
    DrawMenuBox(InFlightMenu);
    if (menuOverViewer) ShowBitmapRegion(RecorderViewBitmap);
    // A key pressed before the menu opened is dropped.
    PendingKey.store(0);
    int answer = -1;
    while (answer < 0) {
        InFlightMenuIdle();
        // The exchange reads and clears the key in one step, so each key is handled once.
        const std::uint8_t key = PendingKey.exchange(0);
        // A close signal or the END MISSION key returns 3, and Esc or the CANCEL key returns 0.
        // Every other key is ignored and the loop continues.
        if (plat::closeSignalled() || key == 0x12) answer = 3;
        else if (key == KEY_ESC || key == 0x2E) answer = 0;
    }
    if (hardware) hwaclRestoreScreen();
    return answer;
}

void DrawMenuBox(const InFlightMenuTable& menu) {
    int w = 0;
    // The box width follows the longest entry at 4 pixels a character.
    for (int i = 0; i < menu.count; ++i) w = std::max<int>(w, static_cast<int>(std::strlen(menu.entries[i].text)));
    const int n = menu.count;
    // Example: two entries, the longest 15 characters (60 pixels), give a box from y 82 to 110 and
    // x 126 to 194.
    const int top = 100 - 5 * n - 8, bottom = 100 + 5 * n;
    const int left = (320 - 4 * w) / 2 - 4, right = (320 - 4 * w) / 2 + 4 * w + 4;
    // The box's texture: 17 x 17 pixels of colour 12, made once.
    static std::uint8_t texture[17 * 17];
    // Static storage starts at zero, so a nonzero first byte shows the texture is already filled.
    if (!texture[0]) std::memset(texture, WARNING_COLOUR, sizeof texture);
    // The 320 x 200 layout scaled to the screen.
    const int sx = Logbase.width, sy = Logbase.height;
    // Layout coordinates are scaled to the screen: on 640 x 480, x 126 becomes 252 and y 82
    // becomes 196.
    DrawTexturedQuad(texture, 17, 17, left * sx / 320, top * sy / 200, right * sx / 320, bottom * sy / 200);
    for (int i = 0; i < n; ++i)
        GamePrintfAt(TEXT_COLOUR, (320 - 4 * w) / 2, 98 - 5 * n + 13 * i, 1, "%s", menu.entries[i].text);
    // The finished box is shown at once, before the wait loop starts.
    if (CurrentDrawTable && CurrentDrawTable->showFrameDouble) CurrentDrawTable->showFrameDouble();
}
