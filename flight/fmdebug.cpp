/*
 * Draws eight text lines of the player's flight-model state, in display units, over the whole
 * screen. The Q71_FMDEBUG environment variable is read once, and the result is cached in
 * FlightDebugDisplay. The font is loaded on the first draw; a failed load leaves the page blank
 * until ResetFlightDebugPage allows another attempt. Text output and font loading go through
 * replaceable function pointers.
 */
#include "flight/fmdebug.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "flight/fmodel.h"
#include "render/logbase.h"
#include "render/font.h"
#include "render/textwin.h"
#include "render/viewclip.h"

// 0xFF means the environment has not been read yet; 1 is on and 0 is off, and setting either
// directly skips the read.
std::uint8_t FlightDebugDisplay = 0xFF;

namespace {

constexpr double DEGREES = 57.29577951;
constexpr double KNOTS = 1.942;    // per m/s
constexpr double FEET = 3.2808;    // per metre
constexpr int TEXT_COLOUR = 1;
constexpr int LINE_SIZE = 256;

BitmapFont* pageFont = nullptr;
bool fontTried = false;

// Every line is printed in colour 1.
void printWithFont(std::int32_t x, std::int32_t y, const char* text) { PrintAt(TEXT_COLOUR, x, y, text); }

}  // namespace

FlightDebugPrinter FlightDebugPrint = printWithFont;
FlightDebugFontLoader FlightDebugLoadFont = LoadFont;

bool FlightDebugDisplayOn() {
    if (FlightDebugDisplay == 0xFF) {
        const char* value = std::getenv("Q71_FMDEBUG");
        // Only the exact string "1" turns the page on; values such as "true" or "01" leave it off.
        FlightDebugDisplay = value && std::strcmp(value, "1") == 0 ? 1 : 0;
    }
    return FlightDebugDisplay == 1;
}

void ResetFlightDebugPage() {
    // The next draw loads the font again.
    pageFont = nullptr;
    fontTried = false;
}

void DrawFlightDebugInfo() {
    if (!fontTried) {
        fontTried = true;
        // A null font skips the page on every frame until the next reset, since fontTried stays
        // set.
        pageFont = FlightDebugLoadFont("HUDFONT", 8);
    }
    if (!pageFont) return;
    SetFont(pageFont);
    SetClipWindow(0, Logbase.width - 1, 0, Logbase.height - 1);
    SetTextWindow(0, Logbase.width - 1, 0, Logbase.height - 1);

    const FlightModelWorkspace& w = FlightModel;
    const FlightModelState& fm = w.fm;
    // snprintf cuts any line longer than 255 characters.
    char lines[8][LINE_SIZE];
    std::snprintf(lines[0], LINE_SIZE,
                  "SPEED= %4.0f KTS, MACH NO. %2.2f, YAW = %3.3f, PITCH = %2.3f, ROLL = %3.3f, TRACK = %3.3f",
                  fm.trueAirspeed * KNOTS, fm.mach, fm.heading * DEGREES, fm.pitch * DEGREES, fm.roll * DEGREES,
                  fm.track * DEGREES);
    std::snprintf(lines[1], LINE_SIZE,
                  "THROTTLE 1 = %2.2f, THROTTLE 2 = %2.2f, YAW DEMAND = %1.2f, PITCH DEMAND = %1.3f, "
                  "ROLL DEMAND = %1.3f, TRIM DEMAND = %1.3f",
                  fm.engines[0].throttle, fm.engines[1].throttle, fm.rudderPedals, fm.pitchStick, fm.rollStick,
                  fm.pitchTrim);
    std::snprintf(lines[2], LINE_SIZE,
                  "THRUST 1 = %2.2f, THRUST 2 = %2.2f, RUDDER ANGLE = %2.2f, ELEVATOR ANGLE = %2.2f, "
                  "AILERON ANGLE = %2.2f, FLAP ANGLE = %2.2f, NOSE WHEEL ANGLE = %2.2f",
                  fm.engines[0].thrust, fm.engines[1].thrust, fm.rudder * DEGREES, fm.stabilator * DEGREES,
                  fm.aileron * DEGREES, fm.flaps * DEGREES, fm.noseWheelAngle * DEGREES);
    std::snprintf(lines[3], LINE_SIZE,
                  "NET Z FORCE = %6.2f, NET X FORCE = %6.2f, NET SIDEFORCE = %6.2f, NET YAWING MOM = %6.2f, "
                  "NET PITCHING MOM = %6.2f, NET ROLLING MOM = %6.2f",
                  w.totalForce.z, w.totalForce.x, w.totalForce.y, w.totalMoment.z, w.totalMoment.y,
                  w.totalMoment.x);
    std::snprintf(lines[4], LINE_SIZE, "ANGLE OF SIDESLIP = %2.3f, ANGLE OF ATTACK = %2.3f", fm.sideslip * DEGREES,
                  fm.angleOfAttack * DEGREES);
    // Height and climb positive up.
    std::snprintf(lines[5], LINE_SIZE, "ALTITUDE = %5.1f FT, RATE OF CLIMB = %5.1f FT PER MIN",
                  -fm.position.z * FEET, -fm.earthVelocity.z * FEET * 60.0);
    std::snprintf(lines[6], LINE_SIZE, "G LEVEL = %1.1f, STALLED = %d, FUEL = %4.0f KG", fm.pilotLoadFactor,
                  (fm.systemFlags & FM_SYSTEM_STALL) ? 1 : 0, fm.fuelMass);
    std::snprintf(lines[7], LINE_SIZE, "TIMESTEP = %1.3f secs", w.dt);
    // The lines are printed at x = 10, one every 10 pixels from y = 20.
    for (int i = 0; i < 8; ++i) FlightDebugPrint(10, 20 + 10 * i, lines[i]);
}
