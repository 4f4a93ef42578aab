/*
 * Draws two MFD pages, a fixed autocue checklist and the autopilot page, and handles the autopilot
 * page's buttons. The autopilot page shows mode buttons, then rows chosen by
 * PlayerControlState.autopilotMode that display and edit the shared AutopilotPresets targets, the
 * current waypoint and the steering values. Hot areas are registered while drawing, and only on a
 * detail-2 MFD; each click callback acts only on a nonzero state. A step callback makes one change
 * and then arms the file's single Repeat record, so that RepeatHeldButton counts frame ticks and
 * hands the capture back to the step while the button stays held.
 */
#include "cockpit/appages.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "ai/flightquery.h"
#include "ai/waypoint.h"
#include "avionics/avionics.h"
#include "cockpit/buttons.h"
#include "cockpit/hudvars.h"
#include "cockpit/instman.h"
#include "cockpit/legacymfd.h"
#include "cockpit/mfdview.h"
#include "cockpit/scopes.h"
#include "cockpit/symbols.h"
#include "core/gametime.h"
#include "core/vecmath.h"
#include "flight/fmodel.h"
#include "input/controls.h"
#include "input/keycmds.h"
#include "render/font.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/wpalien.h"

namespace {

// The centre of a checklist box in page units; the page fill spans -500 to 499 on both axes.
struct ChecklistItem {
    const char* text;
    std::int32_t x, y;
};

// The items in the order they are drawn; "POWER UP" is the tall one.
constexpr ChecklistItem CHECKLIST[] = {
    {"FUEL SYS", -330, -400}, {"AUX GEN", -330, -285}, {"PUMPS", -330, -170}, {"COOLING", -330, -55},
    {"NAV", -330, 60},        {"FCS", -330, 210},      {"HYD", -330, 325},    {"OIL", -330, 440},
    {"ALT", 0, -400},         {"GPS", 0, -285},        {"POWER UP", 0, -95},  {"GO", 0, 60},
    {"ENG 1", 0, 210},        {"ENG 2", 0, 325},       {"SEAT", 330, -400},   {"CNPY", 330, -285},
    {"WEAPS", 330, -170},     {"FIRE EXT", 330, -55},
};

// Every stepper pair uses ID_PLUS and ID_MINUS, so one step callback serves both buttons and reads
// its direction from area->id alone.
constexpr std::int32_t ID_CURRENT = 98, ID_PLUS = 99, ID_MINUS = 100, ID_SWITCH = 50;
constexpr double MIN_SPEED = 52.0;        // m/s, about 100 knots
// Altitudes are stored negative, so a higher aircraft has a smaller value. The step code treats
// anything above HIGHEST_ALTITUDE as room to climb, and anything at or above LOWEST_ALTITUDE as
// already at the floor.
constexpr double LOWEST_ALTITUDE = -60.96;  // 200 feet
constexpr double HIGHEST_ALTITUDE = -18257.52;  // 59,900 feet
constexpr double ONE_DEGREE = 0.017453292;
// Scales the angle units of steerBearing and the plane's heading to degrees; multiplying further
// by ONE_DEGREE gives radians.
constexpr double ANGLE_TO_DEGREES = 0.005493249894529602;

struct ModeButton {
    std::int32_t id;
    const char* label;
    std::int32_t x, y;
};
// Each id is the autopilot mode itself, because AutopilotModeClick stores area->id as the new
// mode, so a button's id and its mode must stay equal. Level off has no button.
constexpr ModeButton MODE_BUTTONS[] = {
    {AUTOPILOT_WAYPOINT, "WAYPNT", -366, -400}, {AUTOPILOT_HEADING, "HEADING", -122, -400},
    {AUTOPILOT_FOLLOW, "TRACK", 124, -400},     {AUTOPILOT_SPEED, "SPEED", 370, -400},
    {AUTOPILOT_TAKE_OFF, "TAKEOFF", -366, -300}, {AUTOPILOT_LANDING, "LANDING", -122, -300},
    {AUTOPILOT_TANKER, "REFUEL", 124, -300},
};

// The held button: the area's id and user value, the step it repeats and
// the ticks left before the next step.
struct RepeatRecord {
    // One record serves every held button, so pressing another button overwrites it; a null step
    // means nothing has been held yet.
    std::int32_t id, user;
    HotAreaCallback step;
    std::int32_t countdown;
};
RepeatRecord Repeat{};

AutopilotPresetsRecord& presets() { return AutopilotPresets; }
// Game mode 1 hides the mode buttons, the autopilot switch and the waypoint steppers.
bool controlsShown() { return GameMode != 1; }
// Pages also draw at other detail levels, but only detail 2 registers clickable areas.
bool hotAreas(const MFD* mfd) { return mfd != nullptr && mfd->detail == 2; }
const Plane* playerPlane() { return GetPlane(PlayerPlaneId); }
double presentAirspeed() { return PlayerFlightModel.trueAirspeed; }
// The flight model's z, copied unchanged into the altitude presets, so it follows their negative
// convention.
double presentHeight() { return PlayerFlightModel.position.z; }

void label(std::int32_t x, std::int32_t y, const char* text) {
    // Without a font the label is skipped; the boxes beside it are still drawn.
    if (CurrentFont() == nullptr) return;
    mfdSetTextPos(x, y);
    Print(text);
}

void valueBox(std::int32_t x, std::int32_t y, std::int32_t width, const char* text) {
    mfdDrawLabelBox(x, y, width, 70, 254, 15, 254, text);
}

void buttonBox(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, const char* text) {
    const char* const lines[] = {text, nullptr};
    mfdDrawTextBox(x, y, width, height, 254, 15, 254, lines);
}

void addArea(MFD* mfd, std::int32_t id, std::int32_t x1, std::int32_t x2, std::int32_t y1, std::int32_t y2,
             HotAreaCallback callback) {
    if (hotAreas(mfd)) mfdAddHotArea(id, x1, x2, y1, y2, 0, callback, mfd);
}

// The minus box is centred on x and the plus box 100 units to its right. Their hot areas match the
// 90-wide boxes, leaving a 10-unit gap where neither responds.
void DrawStepperPair(MFD* mfd, std::int32_t x, std::int32_t y, HotAreaCallback callback) {
    addArea(mfd, ID_MINUS, x - 45, x + 45, y - 35, y + 35, callback);
    addArea(mfd, ID_PLUS, x + 55, x + 145, y - 35, y + 35, callback);
    buttonBox(x, y, 90, 70, "-");
    buttonBox(x + 100, y, 90, 70, "+");
}

// One labelled value, a CURRENT button that copies the aircraft's present value, and a stepper
// pair. The CURRENT area spans x -10 to 210 around its box at 100.
void valueRow(MFD* mfd, std::int32_t y, const char* name, const char* value, HotAreaCallback current,
              HotAreaCallback stepper) {
    label(-490, y, name);
    valueBox(-120, y, 200, value);
    addArea(mfd, ID_CURRENT, -10, 210, y - 45, y + 45, current);
    buttonBox(100, y, 220, 70, "CURRENT");
    DrawStepperPair(mfd, 300, y, stepper);
}

// A speed target below 52 m/s is raised and stored back; knots truncated.
int shownKnots(double& speed) {
    if (speed < MIN_SPEED) speed = MIN_SPEED;
    return static_cast<int>(speed * 1.942);
}

void formatTime(char* text, std::size_t size, int hour, int minute, int second) {
    // An hour of -1 marks a waypoint with no set time.
    if (hour == -1)
        std::snprintf(text, size, "N/A");
    else
        std::snprintf(text, size, "%02d:%02d:%02d", hour, minute, second);
}

const Waypoint* currentWaypoint() {
    const Flight* flight = GetFlight(PlayerFlightId);
    // Null when there is no player flight or its index has run past the last waypoint; the callers
    // then show N/A or 0 feet.
    if (flight == nullptr || flight->currentWaypoint >= flight->waypointCount) return nullptr;
    return &flight->waypoints[flight->currentWaypoint];
}

void waypointAltitudeText(char* text, std::size_t size) {
    const Waypoint* waypoint = currentWaypoint();
    const double altitude = waypoint != nullptr ? waypoint->altitude : 0.0;
    // Negates the stored altitude into feet and adds 0.5 to round: -3048 m gives truncate(10000.5)
    // = 10000.
    std::snprintf(text, size, "%ld", static_cast<long>(truncate32(0.5 - altitude * 3.280839895013123)));
}

void waypointTimeText(char* text, std::size_t size) {
    const Waypoint* waypoint = currentWaypoint();
    if (waypoint == nullptr)
        std::snprintf(text, size, "N/A");
    else
        formatTime(text, size, waypoint->hour, waypoint->minute, waypoint->second);
}

void steerBearingText(char* text, std::size_t size) {
    // %03d pads to three digits, so 7 degrees shows as 007; the value is truncated, not rounded.
    std::snprintf(text, size, "%03d", static_cast<int>(steerBearing * ANGLE_TO_DEGREES));
}

// Three rows 110 units apart starting at y, so callers must leave y to y + 220 free. It reads the
// steering globals and registers no hot areas.
void DrawWaypointBlock(std::int32_t y) {
    char text[32];
    label(-490, y, "WP ALT.");
    waypointAltitudeText(text, sizeof text);
    valueBox(-100, y, 250, text);
    label(40, y, "WP DIST");
    std::snprintf(text, sizeof text, "%dNM", static_cast<int>(truncate32(WAYDIST)));
    valueBox(380, y, 170, text);
    label(-490, y + 110, "WP HEAD.");
    steerBearingText(text, sizeof text);
    valueBox(-100, y + 110, 250, text);
    label(40, y + 110, "T.O.T.");
    GameTime tot{};
    SecondsToGameTime(timeOnTarget, &tot);
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", tot.hour, tot.minute, tot.second);
    valueBox(340, y + 110, 250, text);
    label(-490, y + 220, "WP TIME");
    waypointTimeText(text, sizeof text);
    valueBox(-100, y + 220, 250, text);
    label(40, y + 220, "T.O.W.");
    // A WAYTIME of -1 is shown as N/A instead of being converted into a clock time.
    if (WAYTIME == -1) {
        std::snprintf(text, sizeof text, "N/A");
    } else {
        GameTime tow{};
        SecondsToGameTime(WAYTIME, &tow);
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", tow.hour, tow.minute, tow.second);
    }
    valueBox(340, y + 220, 250, text);
}

// An outer box with an inner label box, both coloured by the engaged flag. Its single hot area
// covers x -210 to 210 and y 405 to 495.
void DrawAutopilotSwitch(MFD* mfd) {
    if (!controlsShown()) return;
    const bool engaged = (PlayerControlState.flags & CONTROL_AUTOPILOT) != 0;
    const char* const none[] = {nullptr};
    mfdDrawTextBox(0, 450, 300, 100, 180, engaged ? 13 : 16, 180, none);
    const char* const lines[] = {engaged ? "AUTO" : "MANUAL", nullptr};
    mfdDrawTextBox(0, 450, 200, 70, 180, engaged ? 12 : 17, 180, lines);
    addArea(mfd, ID_SWITCH, -210, 210, 405, 495, AutopilotSwitchClick);
}

// The step is done; the held button repeats it after the delay.
void holdForRepeat(HotArea* area, HotAreaCallback step, std::int32_t delay, MFD* mfd) {
    Repeat = {area->id, area->user, step, delay};
    mfdCaptureMouse(area->id, area->user, RepeatHeldButton, mfd);
}

// Shared by the waypoint and heading layouts, which place the number and task boxes differently.
void waypointRow(MFD* mfd, std::int32_t y0, std::int32_t numberX, std::int32_t numberWidth, std::int32_t taskX) {
    char text[32];
    label(-490, y0, "WAYPOINT");
    std::snprintf(text, sizeof text, "%d", WAYNUM);
    valueBox(numberX, y0, numberWidth, text);
    valueBox(taskX, y0, 220, WAYTASK);
    if (controlsShown()) DrawStepperPair(mfd, 300, y0, AutopilotWaypointStep);
}

}  // namespace

// Draws nothing at detail 0 and registers no hot areas. The tall POWER UP box is recognised by its
// coordinates (0, -95), so moving it in CHECKLIST also makes it short.
void DrawAutocuePage(MFD* mfd) {
    if (mfd == nullptr || mfd->detail == 0) return;
    mfdFillBox(180, -500, -500, 499, 499);
    SetTextColour(254);
    mfdDrawCentredText(0, -480, "AUTOCUE PAGE");
    mfdDrawLine(22, -165, -440, -165, 480);
    mfdDrawLine(22, 165, -440, 165, 135);
    mfdDrawLine(22, -467, 135, 467, 135);
    mfdDrawLine(22, -165, -210, 165, -210);
    for (const ChecklistItem& item : CHECKLIST) {
        const char* const lines[] = {item.text, nullptr};
        const bool powerUp = item.x == 0 && item.y == -95;
        mfdDrawTextBox(item.x, item.y, 275, powerUp ? 160 : 80, 22, powerUp ? 16 : 14, 22, lines);
    }
}

// Draws the mode buttons, then the current mode's rows starting at y -170, then the switch and the
// heading box.
void DrawAutopilotPage(MFD* mfd) {
    if (mfd == nullptr) return;
    mfdDrawPageBackground(mfd);
    const std::uint8_t mode = PlayerControlState.autopilotMode;
    if (controlsShown()) {
        for (const ModeButton& button : MODE_BUTTONS) {
            const char* const lines[] = {button.label, nullptr};
            mfdDrawTextBox(button.x, button.y, 225, 70, 20, button.id == mode ? 14 : 15, 254, lines);
            addArea(mfd, button.id, button.x - 110, button.x + 110, button.y - 30, button.y + 30, AutopilotModeClick);
        }
    }
    constexpr std::int32_t y0 = -170;
    AutopilotPresetsRecord& ap = presets();
    char text[32];
    switch (mode) {
    case AUTOPILOT_WAYPOINT:
        waypointRow(mfd, y0, -170, 100, 10);
        DrawWaypointBlock(y0 + 110);
        break;
    case AUTOPILOT_HEADING: {
        waypointRow(mfd, y0, -120, 200, 100);
        // Converts radians to whole degrees and moves negative headings up by 360: -1.5708 rad
        // gives -90, which is shown as 270.
        int heading = static_cast<int>(ap.apHeading * 57.29577951);
        if (heading < 0) heading += 360;
        std::snprintf(text, sizeof text, "%03d", heading);
        valueRow(mfd, y0 + 100, "HEADING", text, AutopilotHeadingCurrent, AutopilotHeadingStep);
        // Example: -3048 m times 3.2808 is -9999.88, and truncate(0.9 + 9999.88) shows 10000
        // rather than 9999.
        std::snprintf(text, sizeof text, "%ld", static_cast<long>(truncate32(0.9 - ap.apAltitude * 3.2808)));
        valueRow(mfd, y0 + 200, "ALTITUDE", text, AutopilotAltitudeCurrent, AutopilotAltitudeStep);
        std::snprintf(text, sizeof text, "%dKTS", shownKnots(ap.apHeadingSpeed));
        valueRow(mfd, y0 + 300, "SPEED", text, AutopilotSpeedCurrent, AutopilotSpeedStep);
        label(-490, y0 + 400, "WP ALT.");
        waypointAltitudeText(text, sizeof text);
        valueBox(-120, y0 + 400, 200, text);
        label(10, y0 + 400, "WP TIME");
        waypointTimeText(text, sizeof text);
        valueBox(340, y0 + 400, 250, text);
        label(-490, y0 + 500, "WP HEAD.");
        steerBearingText(text, sizeof text);
        valueBox(-120, y0 + 500, 200, text);
        break;
    }
    case AUTOPILOT_FOLLOW:
    case AUTOPILOT_SPEED: {
        // Both targets are formatted here, so both are raised to the 52 m/s floor even though only
        // the current mode's target is shown.
        const int trackKnots = shownKnots(ap.apTrackSpeed);
        const int speedKnots = shownKnots(ap.apSpeed);
        std::snprintf(text, sizeof text, "%dKTS", mode == AUTOPILOT_SPEED ? speedKnots : trackKnots);
        valueRow(mfd, y0, "SPEED", text, AutopilotSpeedCurrent, AutopilotSpeedStep);
        DrawWaypointBlock(y0 + 110);
        break;
    }
    // Level off shows only the mode buttons, without the switch or the heading box.
    case AUTOPILOT_LEVEL_OFF: return;
    default: DrawWaypointBlock(y0); break;
    }
    DrawAutopilotSwitch(mfd);
    DrawHeadingBox();
}

// Runs after a mode change, so the new mode starts from the aircraft's present state. The heading
// is moved from -π..π into 0..2π, which the page shows in the same way. Waypoint mode and the
// other modes keep their presets.
void CaptureAutopilotTargets() {
    const Plane* plane = playerPlane();
    if (plane == nullptr) return;
    AutopilotPresetsRecord& ap = presets();
    switch (PlayerControlState.autopilotMode) {
    case AUTOPILOT_HEADING: {
        ap.apHeadingSpeed = presentAirspeed();
        double heading = PlayerFlightModel.heading;
        if (heading < 0) heading += 6.2831853072;
        ap.apHeading = heading;
        ap.apAltitude = presentHeight();
        break;
    }
    case AUTOPILOT_FOLLOW: ap.apTrackSpeed = presentAirspeed(); break;
    case AUTOPILOT_SPEED: ap.apSpeed = presentAirspeed(); break;
    default: break;
    }
}

void AutopilotModeClick(std::int32_t, std::int32_t, std::int32_t state, HotArea* area, MFD*) {
    // A zero state is ignored here, as in every callback in this file.
    if (state == 0) return;
    PlayerControlState.autopilotMode = static_cast<std::uint8_t>(area->id);
    CaptureAutopilotTargets();
}

void AutopilotWaypointStep(std::int32_t, std::int32_t, std::int32_t state, HotArea* area, MFD* mfd) {
    if (state == 0) return;
    if (area->id == ID_PLUS)
        NextPlayerWaypoint();
    else
        PrevPlayerWaypoint();
    // Waypoint steps repeat after 5 ticks; the value steppers repeat after 2.
    holdForRepeat(area, AutopilotWaypointStep, 5, mfd);
}

void AutopilotHeadingStep(std::int32_t, std::int32_t, std::int32_t state, HotArea* area, MFD* mfd) {
    if (state == 0) return;
    double& heading = presets().apHeading;
    heading += area->id == ID_PLUS ? ONE_DEGREE : -ONE_DEGREE;
    WrapDouble(heading, -3.1415926536, 3.1415926536);
    holdForRepeat(area, AutopilotHeadingStep, 2, mfd);
}

void AutopilotAltitudeStep(std::int32_t, std::int32_t, std::int32_t state, HotArea* area, MFD* mfd) {
    if (state == 0) return;
    const bool up = area->id == ID_PLUS;
    // In waypoint mode the waypoint preset moves by a raw 100 ft (30.48 m) and is clamped at the
    // floor; the other modes snap to whole hundreds of feet.
    if (PlayerControlState.autopilotMode == AUTOPILOT_WAYPOINT) {
        double& altitude = presets().apWaypointAltitude;
        if (up) {
            if (altitude > HIGHEST_ALTITUDE) altitude -= 30.48;
        } else {
            altitude += 30.48;
            if (altitude >= LOWEST_ALTITUDE) altitude = LOWEST_ALTITUDE;
        }
    } else {
        double& altitude = presets().apAltitude;
        const std::int64_t feet = truncate32(altitude * 3.2808);
        if (up) {
            // Example: -3000 m is -9842 ft. Up gives -9943 / 100 * 100 = -9900 ft, shown as 9900;
            // down gives -9800 ft, because integer division truncates toward zero. Past 59,900 ft,
            // up does nothing.
            if (altitude > HIGHEST_ALTITUDE) altitude = static_cast<double>((feet - 101) / 100 * 100) * 0.3048;
        } else if (altitude >= LOWEST_ALTITUDE) {
            altitude = LOWEST_ALTITUDE;
        } else {
            altitude = static_cast<double>((feet + 1) / 100 * 100) * 0.3048;
        }
    }
    holdForRepeat(area, AutopilotAltitudeStep, 2, mfd);
}

void AutopilotSpeedStep(std::int32_t, std::int32_t, std::int32_t state, HotArea* area, MFD* mfd) {
    if (state == 0) return;
    const bool up = area->id == ID_PLUS;
    AutopilotPresetsRecord& ap = presets();
    const std::uint8_t mode = PlayerControlState.autopilotMode;
    if (mode == AUTOPILOT_WAYPOINT) {
        // Waypoint speed moves by 5.15 m/s, about 10 knots, within 52 to 500 m/s and without
        // snapping.
        if (up && ap.apWaypointSpeed < 500.0) ap.apWaypointSpeed += 5.15;
        if (!up && ap.apWaypointSpeed > MIN_SPEED) ap.apWaypointSpeed -= 5.15;
    } else {
        double& speed = mode == AUTOPILOT_HEADING ? ap.apHeadingSpeed
                        : mode == AUTOPILOT_FOLLOW ? ap.apTrackSpeed
                                                   : ap.apSpeed;
        const std::int64_t knots = truncate32(speed * 1.942);
        // Snaps to tens of knots: 100 m/s is 194 kts, so up gives 200 kts (103 m/s) and down gives
        // 190 kts (97.85 m/s).
        if (up && speed < 510.0) speed = static_cast<double>((knots + 10) / 10 * 10) * 0.515;
        if (!up && speed > MIN_SPEED) speed = static_cast<double>((knots - 1) / 10 * 10) * 0.515;
    }
    holdForRepeat(area, AutopilotSpeedStep, 2, mfd);
}

void AutopilotHeadingCurrent(std::int32_t, std::int32_t, std::int32_t state, HotArea*, MFD*) {
    const Plane* plane = playerPlane();
    if (state == 0 || plane == nullptr) return;
    // The plane's heading is read as an unsigned 16-bit angle, then scaled to degrees and to
    // radians, so the result lies in 0..2π.
    presets().apHeading = static_cast<std::uint16_t>(plane->heading) * ANGLE_TO_DEGREES * ONE_DEGREE;
}

void AutopilotAltitudeCurrent(std::int32_t, std::int32_t, std::int32_t state, HotArea*, MFD*) {
    if (state == 0 || playerPlane() == nullptr) return;
    const double height = presentHeight();
    // Also rewrites the current waypoint's altitude, narrowed to float, and both altitude presets,
    // so waypoint and heading modes share the new height.
    if (Flight* flight = GetFlight(PlayerFlightId)) {
        if (flight->currentWaypoint < flight->waypointCount)
            flight->waypoints[flight->currentWaypoint].altitude = static_cast<float>(height);
    }
    presets().apAltitude = height;
    presets().apWaypointAltitude = height;
}

void AutopilotSpeedCurrent(std::int32_t, std::int32_t, std::int32_t state, HotArea*, MFD*) {
    if (state == 0 || playerPlane() == nullptr) return;
    AutopilotPresetsRecord& ap = presets();
    // Waypoint mode and the other modes fall to the default case and keep their speed presets.
    switch (PlayerControlState.autopilotMode) {
    case AUTOPILOT_HEADING: ap.apHeadingSpeed = presentAirspeed(); break;
    case AUTOPILOT_FOLLOW: ap.apTrackSpeed = presentAirspeed(); break;
    case AUTOPILOT_SPEED: ap.apSpeed = presentAirspeed(); break;
    default: break;
    }
}

void AutopilotSwitchClick(std::int32_t, std::int32_t, std::int32_t state, HotArea* area, MFD* mfd) {
    if (state == 0) return;
    // In a network game the click is still held for repeat but toggles nothing. Otherwise, holding
    // the button toggles again after every 5-tick delay.
    if (!NetGameActive) KeyToggleAutopilot(0);
    holdForRepeat(area, AutopilotSwitchClick, 5, mfd);
}

void RepeatHeldButton(std::int32_t, std::int32_t, std::int32_t state, HotArea*, MFD* mfd) {
    // A release or an empty record ends the chain, because no capture is renewed.
    if (state == 0 || Repeat.step == nullptr) return;
    // Counts down by the frame's ticks. While time remains it recaptures itself; at zero or below
    // it hands the capture to the step, which acts and arms the record again. Example: a delay of
    // 2 with 1 tick per call waits two calls and then steps.
    Repeat.countdown -= FrameTicks;
    if (Repeat.countdown > 0)
        mfdCaptureMouse(Repeat.id, Repeat.user, RepeatHeldButton, mfd);
    else
        mfdCaptureMouse(Repeat.id, Repeat.user, Repeat.step, mfd);
}
