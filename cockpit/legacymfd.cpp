/*
 * Keeps three pages of legacy MFD buttons in LegacyMFDButtons, numbered from 0, 18 and 36 and
 * built from ROWS by ResetLegacyMFDSet at static start. A press, by PressLegacyMFDButton or by key
 * through LegacyMFDKeyPress, flips the button and clears the rest of its radio group. It then runs
 * the row's handler with LegacyMFD.currentButton pointing at it, so handlers read or cancel the
 * new state through current(). Handlers change shared state: the range step, TIALD tracking, the
 * systems message queue, and the player's autopilot targets, with AutopilotPresets holding the
 * stored values. StepLegacyMFDKeys ends a key press and resets the repeat counter of the held
 * autopilot buttons.
 */
#include "cockpit/legacymfd.h"

#include <cstring>

#include "ai/waypoint.h"
#include "avionics/target.h"
#include "cockpit/hudvars.h"
#include "cockpit/input_pending.h"
#include "cockpit/zoom.h"
#include "core/gametime.h"
#include "hwacl/tables.h"
#include "input/controls.h"
#include "input/keyboard.h"
#include "input/keycmd.h"
#include "input/keycmds.h"
#include "render/logbase.h"
#include "render/tmd.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/loadout.h"
#include "sim/stations.h"
#include "sim/weapontypes.h"
#include "sim/wpalien.h"
#include "sound/betty.h"

LegacyMFDButton LegacyMFDButtons[LEGACY_BUTTONS];
AutopilotPresetsRecord AutopilotPresets = {};
LegacyMFDState LegacyMFD;

namespace {

// First button number of each page. pressNumber splits a number back into index and page.
constexpr int FIRST_NUMBER[LEGACY_PAGES] = {0, 18, 36};
constexpr std::uint8_t PICTURE_SLOT[LEGACY_PAGES] = {0, 1, 13};
// Key code per button index, the same on every page. LegacyMFDKeyPress matches these against the
// pressed code.
constexpr std::uint8_t KEYS[17] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                   0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10};
// rangeStep stays within 0..4.
constexpr int RANGE_STEPS = 4;
// statusQueue holds at most 10 messages; PostSystemsMessage drops the rest.
constexpr int STATUS_QUEUE = 10;
// Seeker value of the weapons TIALD designates for, used to pick the station.
constexpr int SEEKER_DESIGNATED = 3;
constexpr std::uint8_t NO_STATION = 20;
constexpr std::uint8_t HUD_AIR_TO_GROUND = 4;

// Button numbers the handlers name.
enum : int {
    B_RANGE_UP = 2, B_RANGE_DOWN = 3, B_AUTORANGE = 4, B_PRIORITY = 5, B_TARGET_DATA = 6, B_SEA_EAGLE = 7,
    B_AA_MISSILE = 8,
    B_CAMERA = 19, B_FOV = 20, B_TRACK = 21, B_OFFSET_TRACK = 22, B_LASER = 23, B_JTIDS = 30, B_TIALD = 28,
    B_DASS = 37, B_ECM = 40, B_SYSTEMS = 45,
};

// Radio group lists by group number (index 0 unused).
const std::int16_t GROUP_1[] = {-1};
const std::int16_t GROUP_2[] = {10, -1};
const std::int16_t GROUP_3[] = {9, -1};
const std::int16_t GROUP_5[] = {15, 16, -1};
const std::int16_t GROUP_6[] = {14, 16, -1};
const std::int16_t GROUP_7[] = {14, 15, -1};
const std::int16_t GROUP_8[] = {24, 30, -1};
const std::int16_t GROUP_9[] = {21, -1};
const std::int16_t GROUP_11[] = {21, -1};
const std::int16_t GROUP_13[] = {42, 43, 44, 45, 46, -1};
const std::int16_t GROUP_14[] = {37, 43, 44, 45, 46, -1};
const std::int16_t GROUP_15[] = {37, 42, 44, 45, 46, -1};
const std::int16_t GROUP_16[] = {37, 42, 43, 45, 46, -1};
const std::int16_t GROUP_17[] = {37, 42, 43, 44, 46, -1};
const std::int16_t GROUP_18[] = {37, 42, 43, 44, 45, -1};
// Each list holds the other buttons of a group by number, ended by -1, and a press clears them.
// Example: LOOK DOWN (number 14, group 5) clears 15 and 16, LOOK AHEAD and LOOK UP. Groups 0, 1,
// 4, 10 and 12 clear nothing.
const std::int16_t* const GROUPS[19] = {GROUP_1,  GROUP_1,  GROUP_2,  GROUP_3,  GROUP_1,  GROUP_5,  GROUP_6,
                                         GROUP_7,  GROUP_8,  GROUP_9,  GROUP_1,  GROUP_11, GROUP_1,  GROUP_13,
                                         GROUP_14, GROUP_15, GROUP_16, GROUP_17, GROUP_18};

// Meaningful only inside a handler, because PressLegacyMFDButton sets currentButton just for that
// call.
LegacyMFDButton& current() { return LegacyMFDButtons[LegacyMFD.currentButton]; }
LegacyMFDButton& button(int number) { return LegacyMFDButtons[number]; }
// Presses by global number, running that button's handler nested. Example: 22 is index 4 on page
// 1.
void pressNumber(int number) { PressLegacyMFDButton(number % LEGACY_PAGE_BUTTONS, number / LEGACY_PAGE_BUTTONS); }

// The flip done by the press is the whole action.
void toggle() {}
// Returns the button to off at once, so it acts as a momentary.
void momentaryOff() { current().state = 0; }

void rangeStep(int delta) {
    current().state = 0;
    const int step = LegacyMFD.rangeStep;
    // A step past either end is ignored. Otherwise autorange is switched off by pressing it before
    // the step. Example: step 1, up, autorange on gives autorange off and step 2.
    if ((delta > 0 && step >= RANGE_STEPS) || (delta < 0 && step <= 0)) return;
    if (button(B_AUTORANGE).state) pressNumber(B_AUTORANGE);
    LegacyMFD.rangeStep = static_cast<std::uint8_t>(step + delta);
}
void rangeUp() { rangeStep(1); }
void rangeDown() { rangeStep(-1); }
void priority() { LegacyMFD.priorityFlag = current().state; }
void targetData() {
    current().state = 0;
    CycleTarget();
}
void aaMissile() {
    current().state = 0;
    SelectAAMode();
}
void ecm() { LegacyMFD.ecmFlag = current().state; }

// Whether the player's plane carries a designator pod on any station.
bool playerCarriesDesignatorPod() {
    const Plane* plane = GetPlane(PlayerPlaneId);
    if (plane == nullptr) return false;
    for (const WeaponStation& s : plane->stations) {
        const char* name = GetWeaponTypeName(s.weaponType);
        if (std::strcmp(name, "LASER POD") == 0 || std::strcmp(name, "TIALD_POD") == 0) return true;
    }
    return false;
}

// Keeps the selected station if its weapon has the designated seeker, otherwise takes the one
// SelectNextStationBySeeker returns. It then puts the HUD into air-to-ground and selects that
// station.
void engageTiald() {
    const Plane* plane = GetPlane(PlayerPlaneId);
    std::uint8_t station = NO_STATION;
    const WeaponType* selected =
        plane != nullptr && plane->selectedStation < PLANE_STATIONS
            ? GetWeaponTypeRow(plane->stations[plane->selectedStation].weaponType)
            : nullptr;
    if (selected != nullptr && selected->seeker == SEEKER_DESIGNATED)
        station = plane->selectedStation;
    else
        station = SelectNextStationBySeeker(SEEKER_DESIGNATED);
    hudmode = HUD_AIR_TO_GROUND;
    SelectPlayerStation(station);
}

void tiald() {
    LegacyMFDButton& b = current();
    // Switching on marks TIALD active, but a plane without a pod turns the button and the flag
    // straight off again.
    if (b.state) {
        LegacyMFD.tialdActive = 1;
        if (!playerCarriesDesignatorPod()) {
            b.state = 0;
            LegacyMFD.tialdActive = 0;
            return;
        }
        engageTiald();
        return;
    }
    // Switching off clears the flag first, so each sub-button's handler sees TIALD inactive; track
    // and offset track then zero trackingState. Each button is forced off whatever its press left.
    LegacyMFD.tialdActive = 0;
    for (int n : {B_CAMERA, B_FOV, B_TRACK, B_OFFSET_TRACK, B_LASER}) {
        pressNumber(n);
        button(n).state = 0;
    }
}

void tialdCamera() { current().state = 0; }
// FOV and laser can stay on only while TIALD is active.
void tialdToggle() {
    if (!LegacyMFD.tialdActive) current().state = 0;
}
void tialdTrack() {
    LegacyMFDButton& b = current();
    if (!LegacyMFD.tialdActive) {
        b.state = 0;
        LegacyMFD.trackingState = 0;
        return;
    }
    // Track on sets trackingState 4. Off sets 0 and presses offset track, whose handler then turns
    // that button off.
    if (b.state) {
        LegacyMFD.trackingState = 4;
    } else {
        LegacyMFD.trackingState = 0;
        pressNumber(B_OFFSET_TRACK);
    }
}
void tialdOffsetTrack() {
    LegacyMFDButton& b = current();
    if (!LegacyMFD.tialdActive) {
        b.state = 0;
        LegacyMFD.trackingState = 0;
        return;
    }
    // Offset track switches on only from tracking (4), moving to 3. A second press returns to 4
    // with the button off, and in any other state the press is refused.
    if (LegacyMFD.trackingState == 4) {
        LegacyMFD.trackingState = 3;
    } else if (LegacyMFD.trackingState == 3) {
        b.state = 0;
        LegacyMFD.trackingState = 4;
    } else {
        b.state = 0;
    }
}

// Window 2 (centre (110, 91), 150 x 122) of the MFD windows, in texture slot 13.
void clearWindowTwo() {
    // Targets the texture slot as a 256x192 surface and fills colour 180 over x 35..185, y
    // 30..152, the same area as each page's index-17 screen button. The logbase is pushed and
    // popped so the previous target comes back.
    std::uint8_t* pixels = tmdGetSlot(13);
    if (pixels == nullptr || CurrentDrawTable == nullptr || CurrentDrawTable->fillRect == nullptr) return;
    PushLogbase();
    SetLogbase(pixels, 256, 192);
    CurrentDrawTable->fillRect(180, 110 - 75, 91 - 61, 110 + 75, 91 + 61);
    PopLogbase();
}

void systems() {
    clearWindowTwo();
    // SYSTEMS is a stay-on group button and is on here, so this post does not press it again.
    if (LegacyMFD.statusCount == 0) PostSystemsMessage("STATUS NORMAL");
}

// ---- the autopilot buttons ------------------------------------------------------------------------

constexpr double ONE_DEGREE = 0.017453292;
// Altitudes are negative here: an up step subtracts HUNDRED_FEET.
constexpr double RADIANS_TO_DEGREES = 57.29577951;
constexpr double HUNDRED_FEET = 30.48;

PlayerControlStateRecord& controls() { return PlayerControlState; }
bool engaged() { return (PlayerControlState.flags & CONTROL_AUTOPILOT) != 0; }

double currentWaypointAltitude() {
    const Flight* flight = GetFlightSlot(PlayerFlightId);
    // Falls back to the stored waypoint altitude when there is no flight or it is past its last
    // waypoint.
    if (flight == nullptr || flight->currentWaypoint >= flight->waypointCount) return AutopilotPresets.apWaypointAltitude;
    return flight->waypoints[flight->currentWaypoint].altitude;
}

// Returns a reference to the preset speed a mode edits; modes other than these three edit apSpeed.
double& modeSpeed(int mode) {
    AutopilotPresetsRecord& p = AutopilotPresets;
    switch (mode) {
    case AUTOPILOT_WAYPOINT: return p.apWaypointSpeed;
    case AUTOPILOT_HEADING: return p.apHeadingSpeed;
    case AUTOPILOT_FOLLOW: return p.apTrackSpeed;
    default: return p.apSpeed;
    }
}

void autopilotOnOff() {
    PlayerControlStateRecord& c = controls();
    const int mode = c.autopilotMode;
    // In level-off mode the button still flips but nothing else happens.
    if (mode == AUTOPILOT_LEVEL_OFF) return;
    const bool on = current().state != 0;
    setAutopilotEngaged(on);
    const AutopilotPresetsRecord& p = AutopilotPresets;
    switch (mode) {
    // Waypoint mode loads its targets only when engaging. The other modes load theirs on both on
    // and off.
    case AUTOPILOT_WAYPOINT:
        SayBettyWarning(on ? 49 : 50, 1);
        if (on) {
            c.targetSecond = p.apWaypointAltitude;
            c.targetSpeed = p.apWaypointSpeed;
        }
        break;
    case AUTOPILOT_HEADING:
        SayBettyWarning(58, 1);
        c.targetHeading = p.apHeading;
        c.targetSecond = p.apAltitude;
        c.targetSpeed = p.apHeadingSpeed;
        break;
    case AUTOPILOT_FOLLOW:
        SayBettyWarning(59, 1);
        c.targetSpeed = p.apTrackSpeed;
        break;
    case AUTOPILOT_SPEED:
        SayBettyWarning(60, 1);
        c.targetSpeed = p.apSpeed;
        break;
    default: c.targetSpeed = p.apSpeed; break;
    }
}

void autopilotMode() {
    current().state = 0;
    PlayerControlStateRecord& c = controls();
    AutopilotPresetsRecord& p = AutopilotPresets;
    // A zero target speed first takes the plane's current speed.
    if (c.targetSpeed == 0.0) {
        const Plane* plane = GetPlane(PlayerPlaneId);
        if (plane != nullptr) c.targetSpeed = plane->fmSpeed;
    }
    // Cycles waypoint, heading, follow, speed and back to waypoint, and any other mode goes to
    // speed. The altitude target changes only while engaged. autopilotSelected picks the item
    // autopilotStep edits: 1 waypoint, 2 heading, 3 altitude, 4 speed.
    switch (c.autopilotMode) {
    case AUTOPILOT_WAYPOINT:
        c.autopilotMode = AUTOPILOT_HEADING;
        if (p.apAltitude == 0.0) p.apAltitude = -2133.6;
        if (engaged()) c.targetSecond = p.apAltitude;
        c.targetHeading = p.apHeading;
        c.targetSpeed = p.apHeadingSpeed;
        LegacyMFD.autopilotSelected = 2;
        break;
    case AUTOPILOT_HEADING:
        c.autopilotMode = AUTOPILOT_FOLLOW;
        c.targetSpeed = p.apTrackSpeed;
        LegacyMFD.autopilotSelected = 4;
        break;
    case AUTOPILOT_FOLLOW:
        c.autopilotMode = AUTOPILOT_SPEED;
        c.targetSpeed = p.apSpeed;
        LegacyMFD.autopilotSelected = 4;
        break;
    case AUTOPILOT_SPEED:
        c.autopilotMode = AUTOPILOT_WAYPOINT;
        p.apWaypointAltitude = currentWaypointAltitude();
        if (engaged()) c.targetSecond = p.apWaypointAltitude;
        c.targetSpeed = p.apWaypointSpeed;
        LegacyMFD.autopilotSelected = 1;
        break;
    default: c.autopilotMode = AUTOPILOT_SPEED; break;
    }
}

void autopilotSelect() {
    current().state = 0;
    std::uint8_t& v = LegacyMFD.autopilotSelected;
    // In waypoint mode the selection cycles 1, 3, 4, 1, skipping heading. In heading mode it
    // cycles 2, 3, 4, 2. Other modes leave it unchanged.
    if (controls().autopilotMode == AUTOPILOT_WAYPOINT)
        v = v == 1 ? 3 : v == 4 ? 1 : static_cast<std::uint8_t>(v + 1);
    else if (controls().autopilotMode == AUTOPILOT_HEADING)
        v = v == 4 ? 2 : static_cast<std::uint8_t>(v + 1);
}

// Held-down repeat: a press acts at count 0 and past 20 / ticks; the counter
// returns to 0 with the key selection counter (the keys let go).
bool repeatActs() {
    std::int16_t& n = LegacyMFD.repeatCounter;
    const int ticks = FrameTicks > 0 ? FrameTicks : 1;
    // Example: at FrameTicks 2 the first call acts, the next ten do not, and from the twelfth call
    // on every call acts (count above 10). The counter stops at 0x7FFF.
    const bool acts = n == 0 || n > 20 / ticks;
    if (n < 0x7FFF) ++n;
    return acts;
}

void autopilotStep(int direction) {
    current().state = 0;
    if (!repeatActs()) return;
    PlayerControlStateRecord& c = controls();
    AutopilotPresetsRecord& p = AutopilotPresets;
    const int mode = c.autopilotMode;
    switch (LegacyMFD.autopilotSelected) {
    case 1:
        if (direction > 0)
            NextPlayerWaypoint();
        else
            PrevPlayerWaypoint();
        break;
    case 2: {
        // In waypoint mode the heading is left unchanged. Above 179 degrees an up step wraps to
        // -179 degrees, and below -178 degrees a down step wraps to about +180.
        if (mode == AUTOPILOT_WAYPOINT) break;
        const double degrees = p.apHeading * RADIANS_TO_DEGREES;
        if (direction > 0)
            p.apHeading = degrees > 179.0 ? -3.124139268 : p.apHeading + ONE_DEGREE;
        else
            p.apHeading = degrees >= -178.0 ? p.apHeading - ONE_DEGREE : 3.14159256;
        c.targetHeading = p.apHeading;
        break;
    }
    case 3: {
        // Edits the waypoint or the heading-mode altitude. Up subtracts 100 ft while above
        // -18257.52; down is clamped at -60.96. Example: -91.44 down gives -60.96.
        double& altitude = mode == AUTOPILOT_WAYPOINT ? p.apWaypointAltitude : p.apAltitude;
        if (direction > 0) {
            if (altitude > -18257.52) altitude -= HUNDRED_FEET;
        } else {
            altitude = altitude >= -60.96 ? -60.96 : altitude + HUNDRED_FEET;
        }
        c.targetSecond = altitude;
        break;
    }
    default: {
        double& speed = modeSpeed(mode);
        // The limits are checked before the 5.15 step, so a speed can end up to one step past
        // them. Example: 497 up gives 502.15.
        if (direction > 0 && speed < 500.0) {
            speed += 5.15;
            c.targetSpeed = speed;
        } else if (direction < 0 && speed > 52.0) {
            speed -= 5.15;
            c.targetSpeed = speed;
        }
        break;
    }
    }
}
void autopilotUp() { autopilotStep(1); }
void autopilotDown() { autopilotStep(-1); }

// One button's setup: radio group (0 none), flags, initial state and the handler run on each
// press.
struct Row {
    const char* label;
    const char* shortLabel;
    std::int8_t group;
    std::uint8_t flags;
    std::uint8_t on;
    void (*handler)();
};

// Pages 0, 1 and 2, indexes 0-16 (17 is the screen area).
const Row ROWS[LEGACY_PAGES][17] = {
    {{"MFD ON/OFF", "MFD", 0, 0, 1, toggle},
     {"RADAR", "RAD", 1, 0, 0, toggle},
     {"RANGE UP", "R+", 0, 0, 0, rangeUp},
     {"RANGE DOWN", "R-", 0, 0, 0, rangeDown},
     {"AUTORANGE", "ARN", 0, 0, 0, toggle},
     {"PRIORITY", "PRI", 0, 0, 0, priority},
     {"TARGET DATA", "CYC", 0, 0, 0, targetData},
     {"SEA EAGLE", "SEA", 0, LEGACY_STAY_ON, 0, toggle},
     {"AA MISSILE", "AAM", 0, 0, 0, aaMissile},
     {"ELEVATION RADAR", "ELV", 2, 0, 0, toggle},
     {"SECTION RADAR", "CRS", 3, 0, 0, toggle},
     {"HORIZON BALL", "HOR", 0, 0, 1, toggle},
     {"ZOOM", "ZM", 4, 0, 0, toggle},
     {nullptr, nullptr, 0, LEGACY_DISABLED, 0, nullptr},
     {"LOOK DOWN", "DWN", 5, LEGACY_STAY_ON, 0, toggle},
     {"LOOK AHEAD", "AHD", 6, LEGACY_STAY_ON, 0, toggle},
     {"LOOK UP", "UP", 7, LEGACY_STAY_ON, 0, toggle}},
    {{"MFD ON/OFF", "MFD", 0, 0, 1, toggle},
     {"TIALD CAMERA", "CAM", 0, 0, 0, tialdCamera},
     {"TIALD FOV", "FOV", 0, 0, 0, tialdToggle},
     {"TIALD TRACK", "TRK", 0, 0, 0, tialdTrack},
     {"TIALD OFFSET TRACK", "OFT", 0, 0, 0, tialdOffsetTrack},
     {"TIALD LASER", "LAS", 0, 0, 0, tialdToggle},
     {"MAP", "MAP", 9, 0, 0, toggle},
     {"MAP ZOOM", "M+", 0, 0, 0, toggle},
     {"WAYPOINTS", "WAY", 0, 0, 0, toggle},
     {"TARGET", "TAR", 0, 0, 0, toggle},
     {"TIALD", "TLD", 0, 0, 0, tiald},
     {"HORIZON BALL", "HOR", 0, 0, 1, toggle},
     {"JTIDS", "JTD", 11, 0, 0, toggle},
     {"JTIDS RANGE UP", "J+", 0, 0, 0, momentaryOff},
     {"JTIDS RANGE DOWN", "J-", 0, 0, 0, momentaryOff},
     {"JTIDS AIR FILTER", "AIR", 0, 0, 0, toggle},
     {"JTIDS GND FILTER", "GND", 0, 0, 0, toggle}},
    {{"MFD ON/OFF", "MFD", 0, 0, 1, toggle},
     {"DASS", "DAS", 13, 0, 0, toggle},
     {"DASS RANGE UP", "D+", 0, 0, 0, momentaryOff},
     {"DASS RANGE DOWN", "D-", 0, 0, 0, momentaryOff},
     {"ECM", "ECM", 0, 0, 0, ecm},
     {nullptr, nullptr, 0, LEGACY_DISABLED, 0, nullptr},
     {"ENGINES", "ENG", 14, LEGACY_STAY_ON, 0, toggle},
     {"STORES", "STO", 15, LEGACY_STAY_ON, 0, toggle},
     {"FUEL", "FUE", 16, LEGACY_STAY_ON, 0, toggle},
     {"SYSTEMS", "SYS", 17, LEGACY_STAY_ON, 0, systems},
     {"AUTOPILOT SETUP", "APS", 18, LEGACY_STAY_ON, 0, toggle},
     {"HORIZON BALL", "HOR", 0, 0, 1, toggle},
     {"AUTOPILOT ON/OFF", "AUT", 0, 0, 0, autopilotOnOff},
     {"AUTOPLT MODE", "AM", 0, 0, 0, autopilotMode},
     {"AUTOPLT SELECT", "SEL", 0, 0, 0, autopilotSelect},
     {"AUTOPLT UP", "A+", 0, LEGACY_REPEAT, 0, autopilotUp},
     {"AUTOPLT DOWN", "A-", 0, LEGACY_REPEAT, 0, autopilotDown}},
};

struct Startup {
    // Builds the buttons at static start, so presses work before any explicit reset.
    Startup() { ResetLegacyMFDSet(); }
} startup;

}  // namespace

void ResetLegacyMFDSet() {
    for (int page = 0; page < LEGACY_PAGES; ++page) {
        for (int i = 0; i < LEGACY_PAGE_BUTTONS; ++i) {
            LegacyMFDButton& b = LegacyMFDButtons[FIRST_NUMBER[page] + i];
            b = LegacyMFDButton{};
            b.pictureSlot = PICTURE_SLOT[page];
            if (i == 17) {
                b.x = 35;
                b.y = 30;
                b.width = 150;
                b.height = 122;
                b.flags = LEGACY_AREA | LEGACY_DISABLED;
                continue;
            }
            const Row& r = ROWS[page][i];
            // Indexes 0-5 form the left column (x 0) and 6-11 the right (x 192), 23 apart from y
            // 24; 12-16 form the bottom row at y 163, 31 apart from x 34. Example: index 8 sits at
            // (192, 70).
            b.x = static_cast<std::int16_t>(i < 6 ? 0 : i < 12 ? 192 : 34 + 31 * (i - 12));
            b.y = static_cast<std::int16_t>(i < 12 ? 24 + 23 * (i % 6) : 163);
            b.width = 28;
            b.height = 20;
            b.state = r.on;
            b.radioGroup = r.group;
            b.flags = r.flags;
            b.label = r.label;
            b.shortLabel = r.shortLabel;
            b.key = KEYS[i];
            b.handler = r.handler;
        }
    }
    // Clears all shared MFD state; the range step restarts at 1.
    LegacyMFD = LegacyMFDState{};
    LegacyMFD.rangeStep = 1;
}

void PressLegacyMFDButton(int index, int page) {
    if (index < 0 || index >= LEGACY_PAGE_BUTTONS || page < 0 || page >= LEGACY_PAGES) return;
    const int n = FIRST_NUMBER[page] + index;
    LegacyMFDButton& b = LegacyMFDButtons[n];
    // Disabled buttons, including the screen area, ignore presses.
    if (b.flags & LEGACY_DISABLED) return;
    b.state = static_cast<std::uint8_t>(1 - b.state);
    if (b.radioGroup > 0 && b.radioGroup < 19) {
        // A stay-on button in a group cannot be turned off by a press: the flip back to 0 is
        // undone, and its handler still runs.
        if ((b.flags & LEGACY_STAY_ON) && b.state == 0) b.state = 1;
        // The other group members are cleared without running their handlers.
        for (const std::int16_t* g = GROUPS[b.radioGroup]; *g >= 0; ++g) LegacyMFDButtons[*g].state = 0;
    }
    // Saved and restored so nested presses made by handlers leave the outer button current.
    const std::int16_t saved = LegacyMFD.currentButton;
    LegacyMFD.currentButton = static_cast<std::int16_t>(n);
    if (b.handler != nullptr) b.handler();
    LegacyMFD.currentButton = saved;
}

std::uint8_t IsLegacyMFDButtonOn(int index, int page) {
    // An out-of-range button reads as off.
    if (index < 0 || index >= LEGACY_PAGE_BUTTONS || page < 0 || page >= LEGACY_PAGES) return 0;
    return LegacyMFDButtons[FIRST_NUMBER[page] + index].state;
}

void LegacyMFDKeyPress(std::uint8_t code) {
    int page = -1;
    // Only InstrumentSelection 1, 2 and 4 map to a page (0, 1, 2); other values ignore keys.
    if (InstrumentSelection == 1) page = 0;
    if (InstrumentSelection == 2) page = 1;
    if (InstrumentSelection == 4) page = 2;
    if (page < 0) return;
    for (int i = 0; i < LEGACY_PAGE_BUTTONS; ++i) {
        // Code 0 never matches. The first matching button is pressed, and DisplayKeyMode goes 1
        // then at once 2.
        if (LegacyMFDButtons[FIRST_NUMBER[page] + i].key != code || code == 0) continue;
        PressLegacyMFDButton(i, page);
        DisplayKeyMode = 1;
        StepLegacyMFDKeys();
        return;
    }
}

void StepLegacyMFDKeys() {
    if (DisplayKeyMode == 0) return;
    if (DisplayKeyMode == 1) {
        DisplayKeyMode = 2;
        return;
    }
    // Mode 2 lasts while CTRL is held. On release the mode and the repeat counter return to 0, so
    // the next autopilot step acts at once.
    if (GameKeyState[KEY_CTRL].load(std::memory_order_relaxed) == 0) {
        DisplayKeyMode = 0;
        LegacyMFD.repeatCounter = 0;
    }
}

void PostSystemsMessage(const char* text) {
    if (LegacyMFD.statusCount >= STATUS_QUEUE) return;
    // Stores the pointer, not a copy, so the text must outlive its place in the queue.
    LegacyMFD.statusQueue[LegacyMFD.statusCount++] = text;
    // Makes sure SYSTEMS (page 2, index 9) is on, pressing it if off, which runs its handler.
    if (!IsLegacyMFDButtonOn(9, 2)) PressLegacyMFDButton(9, 2);
}

void SetLegacyMFDAirToAir() {
    // Switches SEA EAGLE off and JTIDS and DASS on by pressing them, so their groups and handlers
    // apply.
    if (IsLegacyMFDButtonOn(7, 0)) PressLegacyMFDButton(7, 0);
    if (!IsLegacyMFDButtonOn(12, 1)) PressLegacyMFDButton(12, 1);
    if (!IsLegacyMFDButtonOn(1, 2)) PressLegacyMFDButton(1, 2);
}
