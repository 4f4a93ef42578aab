// The HUD script language: the compiler turns a ".hud" script, once, into a
// HudProgram (a packed little-endian token stream in a buffer from the memory
// store, plus the procedure and DEFINE lists), and the interpreter runs that
// stream every frame in the HUD's viewport over the HUD variables (hudvars.h).
// The instrument manager's LOADHUD compiles; mfdDrawHud runs. The named HUD
// displays that CALL reaches are in HudDisplayTable. Game thread only.
#pragma once

#include <cstdint>

#include "cockpit/instman.h"

// ---- stream layout ---------------------------------------------------------------------

// Token numbers: a keyword's index in the compiler's keyword table.
enum HudToken : std::uint8_t {
    HUDTOK_BUFFER = 0, HUDTOK_DEFINE, HUDTOK_INT, HUDTOK_FLOAT, HUDTOK_TEXT, HUDTOK_IF, HUDTOK_ELSE,
    HUDTOK_ENDIF, HUDTOK_PROC, HUDTOK_DEFPROC, HUDTOK_ENDPROC, HUDTOK_END, HUDTOK_HUD, HUDTOK_METER,
    HUDTOK_DIAL, HUDTOK_FLASH, HUDTOK_CIRCLE, HUDTOK_MOVETO, HUDTOK_MOVEBY, HUDTOK_DRAW, HUDTOK_DRAWTO,
    HUDTOK_DRAWBY, HUDTOK_BOX, HUDTOK_FONT, HUDTOK_DOTCLOCK, HUDTOK_HAND, HUDTOK_DCLOCK, HUDTOK_ACLOCK,
    HUDTOK_HEADING, HUDTOK_VBAR, HUDTOK_HBAR, HUDTOK_PRINT, HUDTOK_UNCLIP, HUDTOK_SETCLIP, HUDTOK_CALL,
    HUDTOK_SETCOLOUR, HUDTOK_SETVAR, HUDTOK_AT, HUDTOK_ALIGN, HUDTOK_SHOW, HUDTOK_FMT, HUDTOK_PREFIX,
    HUDTOK_SUFFIX, HUDTOK_WIDTH, HUDTOK_HEIGHT, HUDTOK_RADIUS, HUDTOK_PATTERN, HUDTOK_ROUND, HUDTOK_COUNT,
    HUDTOK_MOD, HUDTOK_START, HUDTOK_STOP, HUDTOK_USING, HUDTOK_IRAD, HUDTOK_MAX, HUDTOK_MIN, HUDTOK_SCALE,
    HUDTOK_EQ, HUDTOK_LT, HUDTOK_GT, HUDTOK_LE, HUDTOK_GE, HUDTOK_NE, HUDTOK_NE2, HUDTOK_CONTINUE,
    HUD_KEYWORDS
};

// Every record starts with token (8-bit) and length (16-bit, whole record).
constexpr int HUD_RECORD_HEADER = 3;
// An x of this value in BOX, CIRCLE and PRINT means "no AT given".
constexpr std::int16_t HUD_NO_X = 32767;
// A reference is a buffer offset + 1 (0: none); CALL's is the display-table
// index + 1.
constexpr int HUD_IF_STACK = 20;
constexpr int HUD_RETURN_STACK = 100;
// Longest FMT, PREFIX and SUFFIX text; FLASH and PRINT texts stay below 50.
constexpr int HUD_FMT_CHARS = 50;
constexpr int HUD_TEXT_CHARS = 49;
constexpr std::int32_t HUD_BUFFER_MIN = 100;
constexpr std::int32_t HUD_BUFFER_MAX = 32767;

struct HudDefine {
    HudDefine* next;
    char* name;           // own copy, in the node's block
    std::int32_t value;   // lookups use the low 16 bits, signed
};

struct HudProc {
    HudProc* next;
    char* name;
    std::int32_t entry;   // reference to the first record of the body
};

// One compiled script; program, buffer and nodes are memory-store blocks
// (they never move) that live as long as the instrumentation.
struct HudProgram {
    std::uint8_t* buffer;           // the token stream
    std::int32_t mainEntry;         // buffer offset of the first record of the main part
    std::int16_t bufferSize;
    HudVariable* variables;         // the table the script was compiled against
    HudDisplayFunction* displays;   // the table CALL names were looked up in
    HudProc* procs;
    HudDefine* defines;
};

// ---- compiler -----------------------------------------------------------------------------

// Binds the two tables for the next script and clears the per-script state
// (buffer, DEFINE and procedure lists, IF depth, DEFPROC flag; SCALE 1.0).
// The pending attribute values are kept.
void ResetHudCompiler(HudVariable* variables, HudDisplayFunction* displays);
// Compiles "hudtest\<name>.hud", else the base directory's
// "\huddle\<name>.hud"; every error is fatal with its line.
HudProgram* CompileHud(const char* name);
// Back to the pending values at load (tests and the fuzz target only).
void ResetHudPendingValues();

// ---- interpreter --------------------------------------------------------------------------

struct HudDrawStateRecord {
    std::int16_t originX, originY;   // HUD origin in MFD coordinates
    std::int16_t hudWidth, hudHeight;
    std::int16_t penX, penY;         // relative to the origin
};
// Shared with the named displays and the HUD elements; kept across frames.
extern HudDrawStateRecord HudDrawState;
// Palette index of every line, point and text the interpreter draws; 1 at load.
extern std::int16_t HudColour;
// The program being run (null outside DoHud).
extern HudProgram* CurrentHudProgram;

// Runs the program's main part once, then advances FLASH by ticks.
void DoHud(HudProgram* program, int ticks);
// mfdDrawHud's entry: DoHud. Weak so drawing-pass tests can record the call.
void RunHudProgram(HudProgram* program, int ticks);
double GetVar(int index);
void SetVar(int index, double value);
char* GetTextVar(int index);
void SetHudPenFromScreen(std::int32_t x, std::int32_t y);
// Both windows (text and graphics clip) back to the HUD statement's rectangle.
void HudUnclip();
int Evaluate(double left, int op, double right);
// The one double-to-integer truncation of the language: toward zero, NaN 0,
// out of range saturated to the 32-bit limits.
std::int32_t hudTruncate(double value);
// Prints a placed text; Print by default (tests record through it).
extern int (*HudTextOut)(const char* text);
// HudDrawState, HudColour 1 and no current program (tests).
void ResetHudInterpreter();

// ---- named HUD displays ---------------------------------------------------------------------

constexpr int HUD_DISPLAYS = 13;
extern HudDisplayFunction HudDisplayTable[HUD_DISPLAYS + 1];
