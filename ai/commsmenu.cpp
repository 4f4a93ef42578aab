/*
 * Runs the player's radio command menu. A fixed table of menus lists item numbers, and each item
 * has a text, an availability rule and, for some, a greying test. Opening a frequency or shortcut
 * menu sets currentMenu and CommsMenuShown, and BuildCommsMenuList fills CommsMenuList for the
 * radio-menu drawing. RunCommsMenuLine runs the line that CommsMenuChoice picks: an item either
 * opens another menu or sends a radio message, and a sent message closes the menu.
 * UpdateCommsMenuTimer closes the menu when its tick count runs out, and ResetCommsMenu clears
 * everything for a new mission.
 */
#include "ai/commsmenu.h"

#include <cmath>
#include <initializer_list>

#include "ai/flightquery.h"
#include "ai/flightroute.h"
#include "ai/groundattack.h"
#include "ai/radio.h"
#include "ai/radiorecv_pending.h"
#include "ai/sideserv.h"
#include "cockpit/avm.h"
#include "sim/cockpitcmd_pending.h"
#include "cockpit/buttons.h"
#include "cockpit/hudvars.h"
#include "cockpit/pq.h"
#include "cockpit/radiomenu.h"
#include "core/gametime.h"
#include "input/keycmds.h"
#include "sim/airbase.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/newmiss.h"
#include "sim/planequery.h"
#include "sim/runway.h"
#include "sim/sides.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"

// Set to 1 by the engage orders and manoeuvres. Cleared by the disengage, formation and abort
// orders and by the reset.
std::uint8_t PlayerFlightEngaged = 0;
// 0 while closed. Otherwise 1–4 for a frequency menu, or COMMS_MENU_EMCON, COMMS_MENU_JETTISON or
// COMMS_MENU_DEFAULT.
std::uint8_t CommsMenuShown = 0;
// Index into CommsMenuList, or −1 for none; RunCommsMenuLine ignores any value outside
// 0..CommsMenuLineCount−1.
int CommsMenuChoice = -1;
CommsMenuLine CommsMenuList[COMMS_SHOWN_LINES];
int CommsMenuLineCount = 0;
// The item number of the shown menu's title line, or 0 when there is none.
std::uint8_t CommsMenuTitle = 0;
// Ticks left before the menu closes; while it is negative the timer does nothing.
int CommsMenuTimer = 0;

namespace {

constexpr double LEAVE_CALL_RANGE = 92700.0;     // m: the target flight to warn off
constexpr double HOME_FIELD_RANGE = 50000.0;     // m: the approach calls go home within it
constexpr double NEAR_UNIT_RANGE = 20000.0;      // m: "engage threat" looks this far
constexpr double NEAR_GROUP_RANGE = 20000.0;     // m: "engage" finds a group this near

// Indexed by item number minus one, so item 1, the back line, is "...".
const char* const ItemTexts[COMMS_ITEMS] = {
    "...", "GENERAL COMMANDS MENU", "WINGMEN", "AWACS", "AIRFIELD", "REFUELER", "BROADCAST", "HELP",
    "FORMATION COMMANDS MENU", "ENGAGE", "FORMATION", "COMBAT", "MANEUVER", "REQUEST", "ABANDON", "RADIO",
    "RESPONSE", "DISENGAGE", "FORMATION COMMANDS MENU", "CARD", "DEUCE", "SWEEP", "STRIKE", "FINGERTIPS", "VIC",
    "FORMATION FINGERTIPS", "FINGERTIPS LEFT", "FINGERTIPS RIGHT", "FORMATION DEUCE", "DEUCE TIGHT", "DEUCE LOOSE",
    "FORMATION SWEEP", "SWEEP TIGHT", "SWEEP LOOSE", "FORMATION STRIKE", "STRIKE TIGHT", "STRIKE LOOSE",
    "COMBAT COMMANDS MENU", "ENGAGE MY TARGET!", "ENGAGE BANDIT", "ENGAGE HOSTILE", "ENGAGE THREAT", "DRAG LEFT!",
    "DRAG RIGHT!", "BRACKET LEFT!", "BRACKET RIGHT!", "COMPLETE", "MANEUVER COMMANDS MENU", "TURN LEFT",
    "TURN RIGHT", "BREAK LEFT", "BREAK RIGHT", "BREAK HIGH", "BREAK LOW", "HOOK HIGH", "HOOK LOW",
    "REQUEST COMMANDS MENU", "SEARCH WITH RADAR", "WHAT'S ON SENSORS?", "EMCOM TO AUTO", "TURN EMCOM TO AUTO",
    "EMCOM TO MANUAL", "CHECK DATA", "EMCON TO AUTO MENU", "EMCON TO AUTO 2", "EMCON TO AUTO 3", "EMCON TO AUTO 4",
    "EMCON TO MANUAL MENU", "EMCON TO MANUAL 1", "EMCON TO MANUAL 2", "EMCON TO MANUAL 3", "EMCON TO MANUAL 4",
    "EMCON TO MANUAL 5", "ABANDON COMMANDS MENU", "KNOCK IT OFF", "BUGGING OUT", "SKIP IT", "ABORT MISSION",
    "RADIO COMMANDS MENU", "CHANGE RADIO FREQUENCY TO SQ 1", "CHANGE RADIO FREQUENCY TO SQ 2",
    "CHANGE RADIO FREQUENCY TO SQ 3", "CHANGE RADIO FREQUENCY TO SQ 4", "RESPONSE COMMANDS MENU", "STAND BY",
    "SAY AGAIN", "WHAT AM I DOING!", "AIRFIELD COMMANDS MENU", "SAY MY TAKE OFF TIME", "VECTOR FOR RECOVERY",
    "DIRECT APPROACH", "CIRCUIT APPROACH", "TEARDROP APPROACH", "FINALS", "AWACS COMMANDS MENU",
    "REQUEST DIVERT AIRBASE", "PILOT DOWN POSITION", "CLEARANCE TO BASE", "HAVE YOU ANY WORK?",
    "REQUEST INTC INSTRUCTIONS", " IS AVAILABLE", "I AM CAP FOR RESCUE", "REFUELER COMMANDS MENU",
    "WHERE IS A TANKER", "REFUEL PERMISSION", "BROADCAST COMMANDS MENU", "LEAVE THE AREA", "LEAVE OR BE SHOT DOWN",
    "EXCLAMATION", "HELP COMMANDS MENU", "BANDITS HOT", "THREAT HOT", "EMCON COMMANDS MENU", "AUTO EMCON ON",
    "EMCON 1", "EMCON 2", "EMCON 3", "EMCON 4", "EMCON 5", "JETTISON COMMANDS MENU", "JETTISON TANKS",
    "JETTISON A-G WEAPONS", "JETTISON ALL STORES", "NOT USED", "FREQUENCY 1 COMMANDS", "FREQUENCY 2 COMMANDS",
    "FREQUENCY 3 COMMANDS", "FREQUENCY 4 COMMANDS",
};

// Availability rules.
enum Rule : std::uint8_t { ALWAYS = 0, LEADER = 1, TITLE = 4 };

// Title items are listed one by one, and the ranges hold the leader-only items; every other item
// is open to all. For example, item 9 is a title, item 10 is leader-only and item 41 is open.
Rule ruleOf(int item) {
    static constexpr std::uint8_t titles[] = {2,  9,  19, 26, 29,  32,  35,  38,  48,  57,  64,  68,  74,
                                              79, 84, 88, 95, 103, 106, 110, 113, 120, 125, 126, 127, 128};
    for (std::uint8_t t : titles)
        if (t == item) return TITLE;
    static constexpr std::uint8_t ranges[][2] = {{1, 1},   {3, 8},   {10, 18}, {20, 25}, {27, 28}, {30, 31},
                                                 {33, 34}, {36, 37}, {49, 56}, {58, 63}, {65, 67}, {69, 73},
                                                 {75, 78}, {80, 83}, {85, 87}};
    for (const auto& r : ranges)
        if (item >= r[0] && item <= r[1]) return LEADER;
    return ALWAYS;
}

// The menus: title first, ended by 0.
enum MenuId : std::uint8_t {
    // The four frequency menus come first and in order, because show maps them to CommsMenuShown
    // 1–4 and OpenCommsMenu picks M_FREQ1 + n − 1.
    M_FREQ1, M_FREQ2, M_FREQ3, M_FREQ4, M_GENERAL, M_FORMATION, M_FINGERTIPS, M_DEUCE, M_SWEEP, M_STRIKE,
    M_COMBAT, M_MANOEUVRE, M_RADIO, M_AIRFIELD, M_AWACS, M_REFUELLER, M_BROADCAST, M_HELP, M_EMCON, M_JETTISON,
    MENU_COUNT
};
// Rows follow MenuId order. Each row starts with its title item and ends with a 0; most end with
// item 1 (back) before that 0. The title counts against COMMS_SHOWN_LINES in the build loop.
constexpr std::uint8_t Menus[MENU_COUNT][14] = {
    {125, 3, 5, 0},
    {126, 3, 4, 7, 8, 0},
    {127, 3, 4, 0},
    {128, 3, 6, 0},
    {9, 10, 11, 12, 13, 78, 16, 18, 1, 0},
    {19, 20, 21, 22, 23, 24, 25, 1, 0},
    {26, 27, 28, 1, 0},
    {29, 30, 31, 1, 0},
    {32, 33, 34, 1, 0},
    {35, 36, 37, 1, 0},
    {38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 1, 0},
    {48, 51, 52, 53, 54, 1, 0},
    {79, 80, 81, 82, 83, 86, 1, 0},
    {88, 89, 90, 91, 93, 92, 94, 1, 0},
    {95, 96, 104, 98, 1, 0},
    {103, 104, 105, 1, 0},
    {106, 107, 108, 1, 0},
    {110, 111, 112, 1, 0},
    {113, 115, 116, 117, 118, 119, 114, 0},
    {120, 121, 122, 123, 0},
};

// Kept after the menu closes, but ShowCommsMenu replaces it with the general menu whenever the
// menu is closed.
MenuId currentMenu = M_FREQ1;

Plane* playerPlane() { return GetPlane(PlayerPlaneId); }
Flight* playerFlight() {
    const Plane* plane = playerPlane();
    return plane ? GetFlight(plane->flight) : nullptr;
}
// The player leads only as member 0 of a flight that exists.
bool leadsFlight() {
    const Flight* flight = playerFlight();
    return flight && flight->members[0] == PlayerPlaneId;
}

// The other plane of the player's element (wing positions 0-1, 2-3); -1 none.
ObjectId partnerPlane() {
    const Plane* plane = playerPlane();
    const Flight* flight = playerFlight();
    if (!plane || !flight) return -1;
    const int other = GetWingPosition(*plane) ^ 1;
    const ObjectId id = flight->members[other];
    return GetPlane(id) ? id : -1;
}

ObjectId sideAwacs() { return GetSideAwacsPlane(GetAllegianceSide(PlayerAllegiance)); }

// Looks through the four approach words of the flight's runway slots at its home base. Returns
// false when the base is missing or the runway index is out of range.
bool inApproachQueue(const Flight& flight) {
    const Airbase* base = GetAirbase(flight.homeAirbase);
    if (!base || flight.runway >= MAX_RUNWAYS) return false;
    const RunwaySlots& slots = base->runwaySlots[flight.runway];
    for (int i = 0; i < 4; ++i)
        if (slots.words[RunwaySlots::APPROACH + i] == flight.id) return true;
    return false;
}

// Only a flight whose target is another flight counts, and only if that flight is less than
// LEAVE_CALL_RANGE away on the horizontal plane.
const Flight* targetFlightInRange(const Flight& flight) {
    if (flight.targetKind != TARGET_FLIGHT) return nullptr;
    const Flight* target = GetFlight(flight.targetId);
    if (!target || std::hypot(target->pos[0] - flight.pos[0], target->pos[1] - flight.pos[1]) >= LEAVE_CALL_RANGE)
        return nullptr;
    return target;
}

// Greys items whose service is absent: AWACS items without a side AWACS, element manoeuvres
// without a partner, and the take-off time unless on the ground at a home base. The approach calls
// are greyed on the ground, and finals unless airborne and already in the approach queue.
bool greyed(int item) {
    const Plane* plane = playerPlane();
    const Flight* flight = playerFlight();
    const bool onGround = plane && plane->onGround;
    switch (item) {
    case 4: case 96: case 98: case 104:
        return sideAwacs() == -1;
    case 43: case 44: case 45: case 46: case 47: case 51: case 52: case 53: case 54:
        return partnerPlane() == -1;
    case 89:
        return !onGround || !flight || !GetAirbase(flight->homeAirbase);
    case 90: case 91: case 92: case 93:
        return onGround;
    case 94:
        return onGround || !flight || !GetAirbase(flight->homeAirbase) || !inApproachQueue(*flight);
    case 107: case 108:
        return !flight || !targetFlightInRange(*flight);
    case 105:
        return !flight || FindNearestTanker(flight->id) == -1;
    case 111: case 112:
        return !flight || (FindMissionCoverFlight(flight) == -1 && FindMissionStrikeFlight(flight) == -1);
    default:
        return false;
    }
}

// Sets the menu and its shown code, restarts the timeout, rebuilds the lines and draws them under
// the title text, or under no title when the menu has none.
void show(MenuId menu) {
    currentMenu = menu;
    CommsMenuShown = menu <= M_FREQ4                                  ? static_cast<std::uint8_t>(menu + 1)
                     : menu == M_EMCON                                ? COMMS_MENU_EMCON
                     : menu == M_JETTISON                             ? COMMS_MENU_JETTISON
                                                                      : COMMS_MENU_DEFAULT;
    CommsMenuTimer = COMMS_MENU_TICKS;
    BuildCommsMenuList();
    DrawRadioMenuList(CommsMenuTitle ? GetCommsItemText(CommsMenuTitle) : nullptr, CommsMenuList, CommsMenuLineCount);
}

void send(int kind, int toClass, std::int32_t to, std::initializer_list<std::int32_t> parameters,
          const std::int32_t* av) {
    // The words are the sender plane, the recipient's class and id, and then the parameters. The
    // zero-initialised rest means the sixth word passed to PackMessageData is 0 when unused, and
    // with no parameters the count is 4.
    std::int32_t words[MESSAGE_DATA_WORDS] = {OBJECT_PLANE, PlayerPlaneId, toClass, to};
    int count = 4;
    for (std::int32_t p : parameters) words[count++] = p;
    SendRadioMessage(kind, PackMessageData(count, words[0], words[1], words[2], words[3], words[4], words[5]), av);
}
// The player's callsign words: (callsign, flight number, wing position).
const std::int32_t* playerAv() {
    const Flight* flight = playerFlight();
    const Plane* plane = playerPlane();
    return PackAvMessageData(3, flight ? flight->callsign : 0, flight ? flight->callsignNumber : 0,
                             plane ? GetWingPosition(*plane) : 0);
}

// The group to engage: the player's ground target's, else the nearest enemy group around.
std::int16_t groupToEngage(bool searchNear) {
    const Plane* plane = playerPlane();
    if (!plane) return -1;
    if (const GBased* unit = GetGBased(plane->groundTarget)) return unit->group;
    if (!searchNear) return -1;
    return FindEnemyGroupNear(plane->allegiance, plane->fmPosition.x, plane->fmPosition.y, NEAR_GROUP_RANGE);
}
// Only the single nearest ground unit within NEAR_UNIT_RANGE is checked. If that unit is not an
// enemy, the result is −1 even when an enemy stands farther off.
std::int16_t threatGroup() {
    const Plane* plane = playerPlane();
    if (!plane) return -1;
    const GBased* unit = GetGBased(FindNearestGBased(plane->fmPosition.x, plane->fmPosition.y, NEAR_UNIT_RANGE));
    return unit && IsPlayerEnemy(unit->allegiance) ? unit->group : -1;
}

// Where back leads depends on the flight's radio frequency. On frequency 3, back from the general
// menu leads to M_FREQ3. A formation submenu leads to M_FORMATION on any frequency. A menu that
// matches no case is shown again unchanged.
void back() {
    const Flight* flight = playerFlight();
    const int frequency = flight ? GetFlightRadioFrequency(flight->id) : 0;
    const MenuId m = currentMenu;
    MenuId to = m;
    if (frequency == 1 && (m == M_GENERAL || m == M_AIRFIELD)) to = M_FREQ1;
    else if (frequency == 2 && (m == M_GENERAL || m == M_AWACS || m == M_BROADCAST || m == M_HELP)) to = M_FREQ2;
    else if (frequency == 3 && (m == M_GENERAL || m == M_AWACS)) to = M_FREQ3;
    else if (frequency == 4 && (m == M_GENERAL || m == M_REFUELLER)) to = M_FREQ4;
    else if (m == M_FINGERTIPS || m == M_DEUCE || m == M_SWEEP || m == M_STRIKE) to = M_FORMATION;
    else if (m == M_FORMATION || m == M_COMBAT || m == M_MANOEUVRE || m == M_RADIO) to = M_GENERAL;
    show(to);
}

// Sets the player's own manoeuvre, restarts its stage and tells the element partner, if any,
// passing the player's air target.
void manoeuvre(std::uint8_t value, int kind) {
    Plane* plane = playerPlane();
    if (!plane) return;
    plane->manoeuvre = value;
    plane->manoeuvreStage = 0;
    const ObjectId partner = partnerPlane();
    if (partner != -1) send(kind, OBJECT_PLANE, partner, {plane->airTarget}, playerAv());
}

// The leader's call to an airbase: home within 50 km, else the nearest.
void approachCall(int kind) {
    // Needs a flight leader to send from. The call goes to the nearest airbase when the home base
    // is missing or beyond HOME_FIELD_RANGE, and nothing is sent when no base is found.
    const Flight* flight = playerFlight();
    if (!flight || flight->members[0] == -1) return;
    Vector3 at{flight->pos[0], flight->pos[1], flight->pos[2]};
    std::uint8_t airbase = flight->homeAirbase;
    if (!GetAirbase(airbase) || DistanceToAirbase(at, airbase) > HOME_FIELD_RANGE) airbase = FindNearestAirbase(at);
    if (!GetAirbase(airbase)) return;
    SendRadioMessage(kind, PackMessageData(4, OBJECT_PLANE, flight->members[0], OBJECT_AIRBASE, airbase), playerAv());
}

// Runs the item: true when a message went (the menu then closes).
bool runItem(int item) {
    Plane* plane = playerPlane();
    Flight* flight = playerFlight();
    if (!plane) return false;
    const std::int16_t f = flight ? flight->id : -1;
    // The navigation items work even without a flight; every message item below needs one.
    switch (item) {
    case 1: back(); return false;
    case 3: show(M_GENERAL); return false;
    case 4: show(M_AWACS); return false;
    case 5: show(M_AIRFIELD); SetHudMode(HUD_MODE_ILS); return false;
    case 6: show(M_REFUELLER); return false;
    case 7: show(M_BROADCAST); return false;
    case 8: show(M_HELP); return false;
    case 11: show(M_FORMATION); return false;
    case 12: if (flight) show(M_COMBAT); return false;
    case 13: show(M_MANOEUVRE); return false;
    case 16: show(M_RADIO); return false;
    case 21: show(M_DEUCE); return false;
    case 22: show(M_SWEEP); return false;
    case 23: show(M_STRIKE); return false;
    case 24: show(M_FINGERTIPS); return false;
    default: break;
    }
    if (!flight) return false;
    switch (item) {
    case 10: {
        // In air-to-ground HUD mode with a group found, this sends a group attack order and leaves
        // the engaged flag alone. Otherwise it sends a general engage and sets the flag.
        const std::int16_t group = hudmode == HUD_MODE_AG ? groupToEngage(true) : -1;
        if (group != -1) {
            send(73, OBJECT_FLIGHT, f, {group}, playerAv());
        } else {
            PlayerFlightEngaged = 1;
            send(72, OBJECT_FLIGHT, f, {}, playerAv());
        }
        return true;
    }
    case 18: PlayerFlightEngaged = 0; send(22, OBJECT_FLIGHT, f, {}, playerAv()); return true;
    case 20: PlayerFlightEngaged = 0; send(33, OBJECT_FLIGHT, f, {0}, playerAv()); return true;
    case 25: PlayerFlightEngaged = 0; send(38, OBJECT_FLIGHT, f, {9}, playerAv()); return true;
    // Each item pair sends one message kind with two parameter values; for example, item 27 sends
    // 2 and item 28 sends 1.
    case 27: case 28: PlayerFlightEngaged = 0; send(37, OBJECT_FLIGHT, f, {item == 27 ? 2 : 1}, playerAv()); return true;
    case 30: case 31: PlayerFlightEngaged = 0; send(34, OBJECT_FLIGHT, f, {item == 30 ? 3 : 4}, playerAv()); return true;
    case 33: case 34: PlayerFlightEngaged = 0; send(35, OBJECT_FLIGHT, f, {item == 33 ? 5 : 6}, playerAv()); return true;
    case 36: case 37: PlayerFlightEngaged = 0; send(36, OBJECT_FLIGHT, f, {item == 36 ? 7 : 8}, playerAv()); return true;
    case 39:
        if (plane->airTarget != -1) PlayerFlightEngaged = 1;
        // Names the air target, or else the ground target, which may be −1.
        send(40, OBJECT_FLIGHT, f, {plane->airTarget != -1 ? plane->airTarget : plane->groundTarget}, playerAv());
        return true;
    case 40: PlayerFlightEngaged = 1; send(72, OBJECT_FLIGHT, f, {}, playerAv()); return true;
    case 41: send(73, OBJECT_FLIGHT, f, {groupToEngage(true)}, playerAv()); return true;
    case 42: send(74, OBJECT_FLIGHT, f, {threatGroup()}, playerAv()); return true;
    case 43: PlayerFlightEngaged = 1; manoeuvre(21, 43); return true;
    case 44: PlayerFlightEngaged = 1; manoeuvre(20, 44); return true;
    case 45: PlayerFlightEngaged = 1; manoeuvre(22, 45); return true;
    case 46: PlayerFlightEngaged = 1; manoeuvre(23, 46); return true;
    case 47: {
        plane->manoeuvre = 0;
        plane->manoeuvreStage = 0;
        const ObjectId partner = partnerPlane();
        if (partner != -1) send(85, OBJECT_PLANE, partner, {}, playerAv());
        return true;
    }
    case 51: PlayerFlightEngaged = 1; manoeuvre(34, 51); return true;
    case 52: PlayerFlightEngaged = 1; manoeuvre(33, 52); return true;
    case 53: PlayerFlightEngaged = 1; manoeuvre(35, 53); return true;
    case 54: PlayerFlightEngaged = 1; manoeuvre(36, 54); return true;
    case 78: {
        PlayerFlightEngaged = 0;
        // Goes to every existing flight of the player's mission; with no valid mission record,
        // only the player's flight gets it.
        const Mission* mission = MissionRecords && flight->mission >= 0 && flight->mission < numMissions
                                     ? &MissionRecords[flight->mission] : nullptr;
        if (!mission) {
            send(58, OBJECT_FLIGHT, f, {}, playerAv());
            return true;
        }
        for (std::int16_t member : mission->members)
            if (GetFlight(member)) send(58, OBJECT_FLIGHT, member, {}, playerAv());
        return true;
    }
    case 80: case 81: case 82: case 83: {
        // Items 80–83 become frequencies 1–4. Frequencies 1 and 2 use kind 136, and 3 and 4 use
        // kind 137.
        const int frequency = item - 79;
        send(frequency <= 2 ? 136 : 137, OBJECT_FLIGHT, f, {frequency}, playerAv());
        return true;
    }
    case 86: {
        send(155, OBJECT_PLANE, PlayerPlaneId, {}, playerAv());
        // The latest entry of the plane AVM history list is copied, its done field is cleared, and
        // the copy is queued again.
        AVM* copy = CopyLatestAVM(GetAVMHistoryList(OBJECT_PLANE));
        if (copy) {
            copy->done = nullptr;
            QueueAVM(copy);
        }
        return true;
    }
    case 89:
        if (plane->onGround && GetAirbase(flight->homeAirbase) && flight->members[0] != -1)
            SendRadioMessage(95, PackMessageData(4, OBJECT_PLANE, flight->members[0], OBJECT_AIRBASE, flight->homeAirbase),
                             playerAv());
        // Runs even when no take-off time request was sent.
        SelectAAMode();
        return true;
    case 90: approachCall(106); return true;
    case 91: approachCall(110); return true;
    case 92: approachCall(107); return true;
    case 93: approachCall(111); return true;
    case 94:
        if (GetAirbase(flight->homeAirbase)) send(116, OBJECT_AIRBASE, flight->homeAirbase, {}, playerAv());
        return true;
    case 96: send(104, OBJECT_AWACS, sideAwacs(), {}, playerAv()); return true;
    case 98: send(202, OBJECT_AWACS, sideAwacs(), {}, playerAv()); return true;
    case 104: send(138, OBJECT_AWACS, sideAwacs(), {}, playerAv()); return true;
    case 105: {
        const Flight* tanker = GetFlight(FindNearestTanker(f));
        if (tanker && tanker->members[0] != -1) send(140, OBJECT_TANKER, tanker->members[0], {}, playerAv());
        return true;
    }
    case 107: case 108:
        if (const Flight* target = targetFlightInRange(*flight))
            send(item == 107 ? 134 : 135, OBJECT_FLIGHT, target->id, {}, playerAv());
        return true;
    case 111: {
        const Plane* target = GetPlane(plane->airTarget);
        send(132, OBJECT_FLIGHT, FindMissionCoverFlight(flight), {target ? target->flight : -1}, playerAv());
        return true;
    }
    case 112:
        send(133, OBJECT_FLIGHT, FindMissionStrikeFlight(flight), {threatGroup()}, playerAv());
        return true;
    case 114:
        // Presses the toggle only while auto EMCON is off. Returning false leaves the menu open.
        if (!AUTOEMCON) mfdPressButton("ToggleAutoEmcon1", nullptr, nullptr);
        return false;
    case 115: case 116: case 117: case 118: case 119: {
        static const char* const buttons[5] = {"emcon1", "emcon2", "emcon3", "emcon4", "emcon5"};
        mfdPressButton(buttons[item - 115], nullptr, nullptr);
        return false;
    }
    case 121: case 122: case 123: {
        // Items 121–123 send kinds 292–294. In a network game only the player's plane gets the
        // message; otherwise every existing member does.
        const int kind = 292 + (item - 121);
        if (NetGameActive) {
            send(kind, OBJECT_PLANE, PlayerPlaneId, {}, PackAvMessageData(0));
        } else {
            for (ObjectId member : flight->members)
                if (GetPlane(member)) send(kind, OBJECT_PLANE, member, {}, PackAvMessageData(0));
        }
        return true;
    }
    default:
        return false;
    }
}

}  // namespace

// Returns "" for any number outside 1..COMMS_ITEMS.
const char* GetCommsItemText(int item) { return item >= 1 && item <= COMMS_ITEMS ? ItemTexts[item - 1] : ""; }

CommsItemState GetCommsItemState(int item) {
    if (item < 1 || item > COMMS_ITEMS) return COMMS_ITEM_HIDDEN;
    const Rule rule = ruleOf(item);
    // Titles, and leader-only items when the player does not lead, are hidden before any greying
    // test.
    if (rule == TITLE || (rule == LEADER && !leadsFlight())) return COMMS_ITEM_HIDDEN;
    return greyed(item) ? COMMS_ITEM_GREYED : COMMS_ITEM_ENABLED;
}

void BuildCommsMenuList() {
    CommsMenuLineCount = 0;
    CommsMenuChoice = -1;
    CommsMenuTitle = 0;
    const std::uint8_t* entries = Menus[currentMenu];
    // Stops at the row's 0 or after COMMS_SHOWN_LINES entries. The title is taken rather than
    // listed, and hidden items leave no line.
    for (int i = 0; i < COMMS_SHOWN_LINES && entries[i] != 0; ++i) {
        const int item = entries[i];
        if (ruleOf(item) == TITLE) {
            CommsMenuTitle = static_cast<std::uint8_t>(item);
            continue;
        }
        const CommsItemState state = GetCommsItemState(item);
        if (state == COMMS_ITEM_HIDDEN) continue;
        CommsMenuList[CommsMenuLineCount++] = {GetCommsItemText(item), static_cast<std::uint8_t>(item),
                                               static_cast<std::uint8_t>(state == COMMS_ITEM_GREYED)};
    }
}

void OpenCommsMenu(int n) {
    // Any n outside 1–4 is ignored.
    if (n < 1 || n > 4) return;
    show(static_cast<MenuId>(M_FREQ1 + n - 1));
}

void ShowCommsMenu() {
    // A closed menu always reopens on the general menu; an open one is redrawn where it is.
    if (!CommsMenuShown) currentMenu = M_GENERAL;
    show(currentMenu);
}

void CloseCommsMenu() {
    CommsMenuShown = 0;
    CommsMenuTitle = 0;
}

void ShowEmconMenu() {
    // Toggles the menu, and only while the player is flying; the jettison shortcut below works the
    // same way.
    if (PlayerViewStep != CONTROL_MODE_FLYING) return;
    if (CommsMenuShown) CloseCommsMenu();
    else show(M_EMCON);
}

void ShowJettisonMenu() {
    if (PlayerViewStep != CONTROL_MODE_FLYING) return;
    if (CommsMenuShown) CloseCommsMenu();
    else show(M_JETTISON);
}

void RunCommsMenuLine() {
    if (!CommsMenuShown || CommsMenuChoice < 0 || CommsMenuChoice >= CommsMenuLineCount) return;
    // Copied by value, because a navigation item rebuilds CommsMenuList through show.
    const CommsMenuLine line = CommsMenuList[CommsMenuChoice];
    if (line.greyed) return;
    if (runItem(line.item)) CloseCommsMenu();
}

void UpdateCommsMenuTimer() {
    if (CommsMenuTimer < 0) return;
    // Counts down by FrameTicks × PassCount. For example, 10 ticks with FrameTicks 4 and PassCount
    // 3 fall to −2 and close the menu, and later calls return early.
    CommsMenuTimer -= FrameTicks * PassCount;
    if (CommsMenuTimer < 0) CloseCommsMenu();
}

void ResetCommsMenu() {
    // A flight ordered to engage in the last mission is not engaged in this one.
    PlayerFlightEngaged = 0;
    // With the timer at 0, the first update after the reset drives it negative; it only closes the
    // menu, which is already closed.
    CommsMenuShown = 0;
    CommsMenuTimer = 0;
    currentMenu = M_FREQ1;
    CommsMenuList[0] = {};
    CommsMenuLineCount = 0;
    CommsMenuChoice = -1;
}
