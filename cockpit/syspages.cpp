/*
 * Draws two MFD pages and queues a text report about the player's aircraft. The systems status
 * page lays the damage kinds out in a five-column grid, with each cell's colours taken from
 * GetPlayerSystemDamageColour. The flight recorder page reads and advances the global
 * FlightRecorderPage state at every drawing. It registers two hot areas whose press callbacks
 * toggle that state, and the AUTO RECORD callback also switches ACMI recording and display.
 * UpdateSystemsReport reads the revision numbers once, then queues the title, fire and fuel
 * warnings and one line for each system past the reporting threshold.
 */
#include "cockpit/syspages.h"

#include <cstdio>

#include "acmi/acmi.h"
#include "cockpit/buttons.h"
#include "cockpit/instman.h"
#include "cockpit/layouts.h"
#include "cockpit/mfdview.h"
#include "cockpit/symbols.h"
#include "flight/damage.h"
#include "flight/sysdamage.h"
#include "sim/gamestate.h"
#include "sim/objects.h"
#include "sim/wpalien.h"

// Starts with 100 space left, the indicator on RECORDING, AUTO RECORD off and an empty, growing
// mark row.
FlightRecorderPageState FlightRecorderPage = {100, 1, 0, 0, 0, 0};
// Left edge of each mark place, 114 apart and symmetric about 0, so mark 3 starts at x 0.
const std::int16_t RecorderMarkX[RECORDER_MARKS] = {-342, -228, -114, 0, 114, 228, 342};

namespace {

// Colour indices passed to mfdDrawTextBox: frame and text, the fill of a plain box, and the fill
// of a box whose switch is on.
constexpr int FRAME = 254;
constexpr int PLAIN_FILL = 180;
constexpr int ON_FILL = 16;

// ---- systems status page ------------------------------------------------------------------------

constexpr int CELL_WIDTH = 199;
constexpr int CELL_HEIGHT = 70;
constexpr int COLUMNS = 5;

// ---- flight recorder page -----------------------------------------------------------------------

constexpr int AUTO_RECORD_AREA = 0;
// Hot area ids; they come back in area->id, and holdCapture uses them to recapture the same area.
constexpr int INDICATOR_AREA = 1;

// Holding the button keeps the mouse captured and does nothing more.
void holdCapture(std::int32_t, std::int32_t, std::int32_t, HotArea* area, MFD* mfd) {
    mfdCaptureMouse(area->id, area->user, holdCapture, mfd);
}

// Acts only on the press (state nonzero). Switching on enables the ACMI display before starting
// recording; switching off stops recording before hiding the display.
void pressAutoRecord(std::int32_t, std::int32_t, std::int32_t state, HotArea* area, MFD* mfd) {
    if (!state) return;
    FlightRecorderPageState& p = FlightRecorderPage;
    if (p.autoRecord) {
        p.autoRecord = 0;
        StopACMIRecording();
        SetACMIDisplayOn(0);
    } else {
        p.autoRecord = 1;
        SetACMIDisplayOn(1);
        StartACMIRecording();
    }
    mfdCaptureMouse(area->id, area->user, holdCapture, mfd);
}

// Flips only the page's RECORDING/PAUSED value, which drives the label, its fill and the moving
// mark row; no ACMI call is made.
void pressIndicator(std::int32_t, std::int32_t, std::int32_t state, HotArea* area, MFD* mfd) {
    if (!state) return;
    FlightRecorderPage.recording = FlightRecorderPage.recording ? 0 : 1;
    mfdCaptureMouse(area->id, area->user, holdCapture, mfd);
}

// The list ends with the points (x, 0), (x + 48, 24) and (x, 48), a mark 48 wide and 48 high with
// its left edge at x.
void drawMark(std::int16_t x) {
    const std::int16_t list[] = {17, 3, x, 0, static_cast<std::int16_t>(x + 48), 24, x, 48};
    mfdFillPolygon(list);
}

// The row grows by one mark a game second to six, moves one place to the
// right and loses one mark a second from the left, then starts again.
void drawRecordingMarks() {
    // Trace from a count of 0: each new game second adds a mark, drawing indices 0 to count-1.
    // When the count reaches 7 it drops to 6 in the same call, so at most six marks (indices 0-5)
    // show while growing. Shrinking then draws indices 7-count to 6: first 1-6 (the shift right),
    // then 2-6 and so on. At a count of 1, growth resumes from index 0.
    FlightRecorderPageState& p = FlightRecorderPage;
    const auto second = static_cast<std::uint8_t>(GameClock.second);
    if (p.markShrinking == 0) {
        for (int i = 0; i < p.markCount && i < RECORDER_MARKS; ++i) drawMark(RecorderMarkX[i]);
        // Only the first drawing in a new game second changes the count; later drawings in the
        // same second just redraw.
        if (p.markSecond != second) {
            p.markSecond = second;
            ++p.markCount;
        }
        if (p.markCount >= RECORDER_MARKS) {
            p.markShrinking = 1;
            --p.markCount;
        }
    } else {
        for (int i = RECORDER_MARKS - p.markCount; i < RECORDER_MARKS; ++i)
            if (i >= 0) drawMark(RecorderMarkX[i]);
        if (p.markSecond != second) {
            p.markSecond = second;
            --p.markCount;
        }
        if (p.markCount <= 1) p.markShrinking = 0;
    }
}

// ---- systems report -----------------------------------------------------------------------------

// The program's revision text the report's version line is read from.
constexpr const char* REVISION_TEXT = "version $Revision: 5.191 $";

// One report line: a printf format whose "%%%d" prints a percent sign followed by the remaining
// percentage, and the index of the plane's damage byte.
struct ReportLine {
    const char* format;
    int damageByte;  // -1: the avionics kind's damage
};
// Kind passed to GetPlayerSystemDamage for the AVIONICS line, whose damageByte is -1.
constexpr int AVIONICS_KIND = 4;
// Queued in this order, after the title, version, fire and fuel lines.
constexpr ReportLine REPORT_LINES[] = {
    {"AC GENERATOR %%%d", DAMAGE_AC_GENERATOR},
    {"AIRBRAKE %%%d", DAMAGE_AIRBRAKE},
    {"AIRFRAME (LEFT) %%%d", DAMAGE_AIRFRAME_LEFT},
    {"AIRFRAME (RIGHT) %%%d", DAMAGE_AIRFRAME_RIGHT},
    {"AUX POWER %%%d", DAMAGE_AUX_POWER},
    {"AVIONICS %%%d", -1},
    {"CABIN PRESSURE %%%d", DAMAGE_CABIN_PRESSURE},
    {"CANNON %%%d", DAMAGE_CANNON},
    {"COMMUNICATIONS %%%d", DAMAGE_COMMUNICATIONS},
    {"CONTROL SURFACES %%%d", DAMAGE_CONTROL_SURFACES},
    {"ENGINE 1 %%%d", DAMAGE_ENGINE_1},
    {"ENGINE 1 REHEAT %%%d", DAMAGE_ENGINE_1_REHEAT},
    {"ENGINE 2 %%%d", DAMAGE_ENGINE_2},
    {"ENGINE 2 REHEAT %%%d", DAMAGE_ENGINE_2_REHEAT},
    {"HEADS UP DISPLAY %%%d", DAMAGE_HUD},
    {"HYDRAULICS %%%d", DAMAGE_HYDRAULICS},
    {"INFRA RED SEARCH AND TRACK (IRST) %%%d", DAMAGE_IRST},
    {"LANTIRN %%%d", DAMAGE_LANTIRN},
    {"NOSE WHEEL STEERING %%%d", DAMAGE_NOSE_WHEEL_STEERING},
    {"RADAR %%%d", DAMAGE_RADAR},
    {"WEAPONS BAY %%%d", DAMAGE_WEAPONS_BAY},
    {"WHEEL BRAKES %%%d", DAMAGE_WHEEL_BRAKES},
    {"UNDERCARRIAGE %%%d", DAMAGE_UNDERCARRIAGE},
};

struct FireLine {
    const char* text;
    int damageByte;
};
// Each line is queued with type 3 when its damage byte exceeds FIRE_ABOVE.
constexpr FireLine FIRE_LINES[] = {
    {"WARNING - ENGINE 1 FIRE!", DAMAGE_ENGINE_1},
    {"WARNING - ENGINE 2 FIRE!", DAMAGE_ENGINE_2},
    {"WARNING - AUX POWER FIRE!", DAMAGE_AUX_POWER},
    {"WARNING - AC GENERATOR FIRE!", DAMAGE_AC_GENERATOR},
};

// Damage at or below REPORTED_ABOVE is left out of the report.
constexpr int REPORTED_ABOVE = 30;
constexpr int FIRE_ABOVE = 80;

// The warning type of a damage: up to 40 type 1, to 70 type 2, above type 3.
int reportType(int damage) { return damage <= 40 ? 1 : damage <= 70 ? 2 : 3; }

// Cached parse of REVISION_TEXT. read is set before parsing, so the text is scanned only once,
// even when the scan fails and leaves 0.0.
struct ReportVersion {
    bool read = false;
    int major = 0;
    int minor = 0;
} version;

}  // namespace

void DrawSystemsStatusPage(MFD* mfd) {
    // Nothing is drawn without an MFD or at detail 0; the title box is added only at detail 2.
    if (mfd == nullptr || mfd->detail == 0) return;
    mfdDrawPageBackground(mfd);
    if (mfd->detail == 2) {
        const char* const title[] = {"SYSTEMS STATUS", nullptr};
        mfdDrawTextBox(0, -460, 550, 55, FRAME, PLAIN_FILL, FRAME, title);
    }
    // Row by row, left to right.
    for (int cell = 0; cell < DAMAGE_KINDS; ++cell) {
        // Cell 7 lands in row 1, column 2, at x 2*199-400 = -2 and y 70-350 = -280.
        const int row = cell / COLUMNS, column = cell % COLUMNS;
        // DamageKindPageOrder maps a grid cell to a damage kind, so the grid order need not follow
        // the kind numbers.
        const int kind = DamageKindPageOrder[cell];
        std::uint8_t text = 0, fill = 0;
        GetPlayerSystemDamageColour(kind, text, fill);
        const char* const lines[] = {DamageKindLabels[kind], nullptr};
        mfdDrawTextBox(column * CELL_WIDTH - 400, row * CELL_HEIGHT - 350, CELL_WIDTH, CELL_HEIGHT, FRAME, fill, text,
                       lines);
    }
}

void DrawFlightRecorderPage(MFD* mfd) {
    if (mfd == nullptr || mfd->detail == 0) return;
    FlightRecorderPageState& p = FlightRecorderPage;
    mfdDrawPageBackground(mfd);
    const char* const title[] = {"ACMI SYSTEM", nullptr};
    mfdDrawTextBox(0, -460, 550, 55, FRAME, PLAIN_FILL, FRAME, title);

    char space[40];
    std::snprintf(space, sizeof space, "ACMI SPACE LEFT: %d %%", static_cast<int>(p.space));
    // Fill by space band: under 25, 25 to 49, and 50 or more each get their own colour index.
    const int spaceFill = p.space < 25 ? 13 : p.space < 50 ? 23 : 15;
    const char* const spaceLines[] = {space, nullptr};
    mfdDrawTextBox(0, -330, 600, 100, FRAME, spaceFill, FRAME, spaceLines);
    // Space falls by 2 at every drawing, whether or not anything is recording: 100, 98, ... 2, 0,
    // then -2 wraps it to 100, so 0 shows for one drawing.
    p.space -= 2;
    if (p.space < 0) p.space = 100;

    char clock[40];
    // Fields are not zero-padded, so 9 h 5 min 3 s prints as 9:5:3.
    std::snprintf(clock, sizeof clock, "%d:%d:%d", GameClock.hour, GameClock.minute, GameClock.second);
    const char* const timeLines[] = {"TOTAL ACMI", "TIME RECORDED", clock, nullptr};
    mfdDrawTextBox(0, -140, 650, 150, 20, PLAIN_FILL, 20, timeLines);

    if (p.recording == 1) drawRecordingMarks();

    const char* const autoLines[] = {"AUTO RECORD", p.autoRecord ? "ON" : "OFF", nullptr};
    mfdDrawTextBox(0, 150, 550, 55, FRAME, p.autoRecord ? ON_FILL : PLAIN_FILL, FRAME, autoLines);
    // The hot area covers the box drawn above: x -275..275 is half the 550 width on each side, and
    // y 123..177 spans the 55-high box centred at 150.
    mfdAddHotArea(AUTO_RECORD_AREA, -275, 275, 123, 177, 0, pressAutoRecord, mfd);

    const char* const indicatorLines[] = {p.recording ? "RECORDING" : "PAUSED", nullptr};
    mfdDrawTextBox(0, 300, 650, 90, FRAME, p.recording ? ON_FILL : PLAIN_FILL, FRAME, indicatorLines);
    // Covers the indicator box: 650/2 = 325 on each side, and 300 plus or minus 45 for its 90
    // height.
    mfdAddHotArea(INDICATOR_AREA, -325, 325, 255, 345, 0, pressIndicator, mfd);
}

void UpdateSystemsReport() {
    const Plane* plane = GetPlane(PlayerPlaneId);
    if (plane == nullptr) return;
    if (!version.read) {
        version.read = true;
        // With this text the scan yields 5 and 191, printed as V5.191; if fewer than two numbers
        // are read, both are reset to 0.
        if (std::sscanf(REVISION_TEXT, "version $Revision: %d.%d", &version.major, &version.minor) != 2)
            version.major = version.minor = 0;
    }
    QueueWarningText("#Q-71 SYSTEMS REPORT", 0);
    QueueWarningText("-------------------", 0);
    char line[80];
    std::snprintf(line, sizeof line, "Q-71 SYSTEM BIOS V%d.%d#", version.major, version.minor);
    QueueWarningText(line, 0);
    for (const FireLine& fire : FIRE_LINES)
        if (plane->damage[fire.damageByte] > FIRE_ABOVE) QueueWarningText(fire.text, 3);
    const int fuel = plane->damage[DAMAGE_FUEL_SYSTEM];
    // Fuel damage of 50 gives a type 2 warning; 30 or less gives none.
    if (fuel > REPORTED_ABOVE) QueueWarningText("WARNING - FUEL LEAK!", reportType(fuel));
    for (const ReportLine& r : REPORT_LINES) {
        // AVIONICS takes the player's avionics-kind damage from GetPlayerSystemDamage; every other
        // line reads the plane's damage byte.
        const int d = r.damageByte < 0 ? GetPlayerSystemDamage(AVIONICS_KIND) : plane->damage[r.damageByte];
        if (d <= REPORTED_ABOVE) continue;
        // The line shows what is left: radar damage 45 prints "RADAR %55" and is queued with type
        // 2.
        std::snprintf(line, sizeof line, r.format, 100 - d);
        QueueWarningText(line, reportType(d));
    }
}
