/*
 * Holds the storage for the HUD script variables and a table that pairs each script name with its
 * address and a type code. The code follows the C type in every entry: 0 for one byte, 1 for 16
 * bits, 2 and 3 for 32 bits, 4 for double and 5 for text. The interpreter's GetVar, SetVar and
 * GetTextVar read and write through such entries by index. ResetHudVariables puts every variable
 * back to the value it starts the program with.
 */
#include "cockpit/hudvars.h"

#include <cstring>

std::uint8_t HUDCOL;
std::uint8_t AIRBRAKE;
std::uint8_t GEAR;
std::uint8_t hudmode = 3;
std::int32_t hdg;
// ResetHudVariables copies the same eight values again, so both lists must change together.
std::int16_t HudColours[8] = {9, 5, 254, 10, 8, 4, 7, 3};
std::uint8_t LADDERMODE = 1;
std::int16_t FLASH;
// The FLASH cycle length in ticks; flashed text shows while FLASH is below half of it.
std::int16_t MAXFLASH = 50;
std::int32_t ALTITUDE;
std::uint8_t ALTMODE;
std::uint8_t WEAPRANGE;
double MACHSPEED;
std::int32_t AIRSPEED;
double GLEVEL;
char WEAPNAME[HUD_TEXT_BYTES];
char WEAPNUM[HUD_TEXT_BYTES];
std::uint8_t FIREMODE;
std::int16_t RPM;
std::uint8_t INTERNAL;
std::uint8_t SHOWTARGET;
char TARGETNAME[HUD_TEXT_BYTES];
std::int32_t TARGETALT;
std::int32_t TARGETCLOSE;
double TARGETDIST;
double TARGETSPD;
std::uint8_t TARGETLOCK;
std::uint8_t EMCON;
std::uint8_t AUTOEMCON;
std::uint8_t AUTOCYCLE;
std::uint8_t LANTIRNMODE = 1;
char MODENAME[HUD_TEXT_BYTES];
char HUDTEXT[HUD_TEXT_BYTES];
char CUETEXT[HUD_TEXT_BYTES];
std::uint8_t SHOWCUE;
double WAYDIST;
std::int32_t WAYTIME;
std::int32_t WAYSPEED;
std::int32_t WAYALT;
char WAYTASK[HUD_TEXT_BYTES];
std::int16_t WAYNUM;
char ALTSTRING[ALTSTRING_BYTES];
char SPEEDSTRING[HUD_TEXT_BYTES];
std::uint8_t FREQUENCY;
std::int16_t CURRENTTTI;
std::uint8_t PULLUP;
std::uint8_t WEAPARM;
std::uint8_t DECLUTTER;
char VSISTRING[HUD_TEXT_BYTES];

// Text entries point at their buffers, and GetTextVar returns that pointer as the string, so
// writers must stay within HUD_TEXT_BYTES (ALTSTRING_BYTES for ALTSTRING). The null entry ends the
// table.
HudVariable HudVariableTable[HUD_VARIABLES + 1] = {
    {"HUDCOL", &HUDCOL, 0},
    {"AIRBRAKE", &AIRBRAKE, 0},
    {"GEAR", &GEAR, 0},
    {"hudmode", &hudmode, 0},
    {"hdg", &hdg, 2},
    {"HUDCOL0", &HudColours[0], 1},
    {"HUDCOL1", &HudColours[1], 1},
    {"HUDCOL2", &HudColours[2], 1},
    {"HUDCOL3", &HudColours[3], 1},
    {"HUDCOL4", &HudColours[4], 1},
    {"HUDCOL5", &HudColours[5], 1},
    {"HUDCOL6", &HudColours[6], 1},
    {"HUDCOL7", &HudColours[7], 1},
    {"LADDERMODE", &LADDERMODE, 0},
    {"FLASH", &FLASH, 1},
    {"MAXFLASH", &MAXFLASH, 1},
    {"ALTITUDE", &ALTITUDE, 3},
    {"ALTMODE", &ALTMODE, 0},
    {"WEAPRANGE", &WEAPRANGE, 0},
    {"MACHSPEED", &MACHSPEED, 4},
    {"AIRSPEED", &AIRSPEED, 2},
    {"GLEVEL", &GLEVEL, 4},
    {"WEAPNAME", WEAPNAME, 5},
    {"WEAPNUM", WEAPNUM, 5},
    {"FIREMODE", &FIREMODE, 0},
    {"RPM", &RPM, 1},
    {"INTERNAL", &INTERNAL, 0},
    {"SHOWTARGET", &SHOWTARGET, 0},
    {"TARGETNAME", TARGETNAME, 5},
    {"TARGETALT", &TARGETALT, 3},
    {"TARGETCLOSE", &TARGETCLOSE, 3},
    {"TARGETDIST", &TARGETDIST, 4},
    {"TARGETSPD", &TARGETSPD, 4},
    {"TARGETLOCK", &TARGETLOCK, 0},
    {"EMCON", &EMCON, 0},
    {"AUTOEMCON", &AUTOEMCON, 0},
    {"AUTOCYCLE", &AUTOCYCLE, 0},
    {"LANTIRNMODE", &LANTIRNMODE, 0},
    {"MODENAME", MODENAME, 5},
    {"HUDTEXT", HUDTEXT, 5},
    {"CUETEXT", CUETEXT, 5},
    {"SHOWCUE", &SHOWCUE, 0},
    {"WAYDIST", &WAYDIST, 4},
    {"WAYTIME", &WAYTIME, 3},
    {"WAYSPEED", &WAYSPEED, 3},
    {"WAYALT", &WAYALT, 3},
    {"WAYTASK", WAYTASK, 5},
    {"WAYNUM", &WAYNUM, 1},
    {"ALTSTRING", ALTSTRING, 5},
    {"SPEEDSTRING", SPEEDSTRING, 5},
    {"FREQUENCY", &FREQUENCY, 0},
    {"CURRENTTTI", &CURRENTTTI, 1},
    {"PULLUP", &PULLUP, 0},
    {"WEAPARM", &WEAPARM, 0},
    {"DECLUTTER", &DECLUTTER, 0},
    {"VSISTRING", VSISTRING, 5},
    {nullptr, nullptr, 0},
};

// Nonzero defaults must match the initializers: hudmode 3, LADDERMODE 1, LANTIRNMODE 1 and
// MAXFLASH 50. Texts are emptied through their first byte only.
void ResetHudVariables() {
    HUDCOL = 0;
    AIRBRAKE = 0;
    GEAR = 0;
    hudmode = 3;
    hdg = 0;
    LADDERMODE = 1;
    FLASH = 0;
    MAXFLASH = 50;
    ALTITUDE = 0;
    ALTMODE = 0;
    WEAPRANGE = 0;
    MACHSPEED = 0;
    AIRSPEED = 0;
    GLEVEL = 0;
    WEAPNAME[0] = '\0';
    WEAPNUM[0] = '\0';
    FIREMODE = 0;
    RPM = 0;
    INTERNAL = 0;
    SHOWTARGET = 0;
    TARGETNAME[0] = '\0';
    TARGETALT = 0;
    TARGETCLOSE = 0;
    TARGETDIST = 0;
    TARGETSPD = 0;
    TARGETLOCK = 0;
    EMCON = 0;
    AUTOEMCON = 0;
    AUTOCYCLE = 0;
    LANTIRNMODE = 1;
    MODENAME[0] = '\0';
    HUDTEXT[0] = '\0';
    CUETEXT[0] = '\0';
    SHOWCUE = 0;
    WAYDIST = 0;
    WAYTIME = 0;
    WAYSPEED = 0;
    WAYALT = 0;
    WAYTASK[0] = '\0';
    WAYNUM = 0;
    ALTSTRING[0] = '\0';
    SPEEDSTRING[0] = '\0';
    FREQUENCY = 0;
    CURRENTTTI = 0;
    PULLUP = 0;
    WEAPARM = 0;
    DECLUTTER = 0;
    VSISTRING[0] = '\0';
    // Same values as the HudColours initializer above.
    constexpr std::int16_t COLOURS[8] = {9, 5, 254, 10, 8, 4, 7, 3};
    std::memcpy(HudColours, COLOURS, sizeof HudColours);
}

