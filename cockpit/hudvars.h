// The HUD variables: 56 named, typed values through which the avionics,
// display commands, key commands and HUD elements expose cockpit state to
// HUD scripts. Each is a global under its table name; HudVariableTable lists
// them in table order (an entry's index is what compiled HUD programs store).
// HUDCOL0-7 are the selectable HUD colours the HUD colour key steps through.
// Game thread only.
#pragma once

#include <cstdint>

#include "cockpit/instman.h"

constexpr int HUD_VARIABLES = 56;
// Bytes of a TEXT variable's storage (ALTSTRING: 8), terminator included.
constexpr int HUD_TEXT_BYTES = 80;
constexpr int ALTSTRING_BYTES = 8;

extern std::uint8_t HUDCOL;  // the HUD colour (entry HUDCOLIX of HUDCOL0-7)
extern std::uint8_t AIRBRAKE;  // 1 while the airbrake is out
extern std::uint8_t GEAR;  // 1 while the undercarriage is down
extern std::uint8_t hudmode;  // master mode: 2 ILS, 3 AA, 4 AG, 5 NAV, 6 REF
extern std::int32_t hdg;  // heading, signed 16-bit angle
// HUDCOL0 .. HUDCOL7: the eight selectable HUD colours.
extern std::int16_t HudColours[8];
extern std::uint8_t LADDERMODE;  // flag for scripts
extern std::int16_t FLASH;  // flash counter, ticks
extern std::int16_t MAXFLASH;  // flash period, ticks
extern std::int32_t ALTITUDE;  // altitude in feet (above ground when ALTMODE is 1)
extern std::uint8_t ALTMODE;  // 1: ALTITUDE is above ground
extern std::uint8_t WEAPRANGE;  // range cue kind of the selected weapon
extern double MACHSPEED;  // Mach number
extern std::int32_t AIRSPEED;  // airspeed, knots
extern double GLEVEL;  // normal acceleration, g
extern char WEAPNAME[HUD_TEXT_BYTES];  // selected weapon, "%d %s"
extern char WEAPNUM[HUD_TEXT_BYTES];  // empty text
extern std::uint8_t FIREMODE;  // 0 single, 1 ripple, 2 salvo
extern std::int16_t RPM;  // engine RPM index 0-50
extern std::uint8_t INTERNAL;  // 0 inside the cockpit, 1 outside
extern std::uint8_t SHOWTARGET;  // 1 when the target readouts are valid
extern char TARGETNAME[HUD_TEXT_BYTES];  // target type name, upper case
extern std::int32_t TARGETALT;  // target height above ground, feet
extern std::int32_t TARGETCLOSE;  // closing speed, knots
extern double TARGETDIST;  // target distance, nautical miles
extern double TARGETSPD;  // target speed, knots
extern std::uint8_t TARGETLOCK;  // 1 while the HUD shoot list shows a lock
extern std::uint8_t EMCON;  // EMCON level 1-5 as the sensors see it
extern std::uint8_t AUTOEMCON;  // automatic EMCON on
extern std::uint8_t AUTOCYCLE;  // automatic target cycling on
extern std::uint8_t LANTIRNMODE;  // targeting pod mode flag
extern char MODENAME[HUD_TEXT_BYTES];  // master mode's name
extern char HUDTEXT[HUD_TEXT_BYTES];  // HUD message text
extern char CUETEXT[HUD_TEXT_BYTES];  // cue text
extern std::uint8_t SHOWCUE;  // 1 while the cue is shown
extern double WAYDIST;  // distance to the steer point, nautical miles
extern std::int32_t WAYTIME;  // seconds to the steer point, -1 unknown
extern std::int32_t WAYSPEED;  // knots to reach the waypoint on time
extern std::int32_t WAYALT;  // steer altitude, feet
extern char WAYTASK[HUD_TEXT_BYTES];  // task name of the waypoint
extern std::int16_t WAYNUM;  // current waypoint number from 1
extern char ALTSTRING[ALTSTRING_BYTES];  // "HIGH", "LOW", "LEVEL" or empty
extern char SPEEDSTRING[HUD_TEXT_BYTES];  // approach speed cue
extern std::uint8_t FREQUENCY;  // radio channel 1-4
extern std::int16_t CURRENTTTI;  // time to impact of missiles in flight
extern std::uint8_t PULLUP;  // 1 while the pull-up warning is on
extern std::uint8_t WEAPARM;  // 1 while the weapon may be released
extern std::uint8_t DECLUTTER;  // HUD declutter flag
extern char VSISTRING[HUD_TEXT_BYTES];  // vertical speed text

// The table (56 rows and a null row).
extern HudVariable HudVariableTable[HUD_VARIABLES + 1];
// Every variable to its value at load (hudmode 3, the eight colours 9, 5,
// 254, 10, 8, 4, 7, 3, LADDERMODE 1, MAXFLASH 50, LANTIRNMODE 1, others 0 or empty).
void ResetHudVariables();
