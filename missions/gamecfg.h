// The "GAME.CFG" option file and the start-up load of the game's settings.
// Start-up (LoadStartupSettings) calls LoadGameSettings once; the options
// screen, the HUD colour, joystick centre and wide-angle view keys rewrite
// the file with WriteGameCfg; the end-of-flight quit trims it.
#pragma once

#include <cstdint>

constexpr const char* GAME_CFG_FILE = "GAME.CFG";
// Most wide-angle views the file keeps: the reader takes at most 15 numbers.
constexpr int WIDE_ANGLE_VIEW_MAX = 15;

// The joystick option word of the input layer: 0x3000, plus 0x8000 with a
// hat, plus 0x4000 with a rudder.
extern std::uint32_t JoystickOptionWord;
// REALISM: its first value marks the line present; six settings kept for
// the subsystems that give them their meaning.
extern std::uint8_t RealismPresent;
extern std::uint8_t RealismSettings[6];

// Loads, in their fixed order, the joystick, the views, the option defaults,
// the machine capability features ("VDX_OPTS.CFG"), "GAME.CFG" and the other
// start-up data files, then takes the options' backup.
void LoadGameSettings();
// Rewrites "GAME.CFG": the handled keys' lines are replaced by lines at the
// end; full != 0 also writes the detail keys. The file is replaced whole
// (written beside it and renamed), so a failure leaves the old file.
void WriteGameCfg(int full);
// A "GAME.CFG" of 1 to 2048 bytes is rewritten cut at its first zero byte.
void TrimGameCfg();

struct ParseCfgVariable;
// The reader's variable table (for the fuzz target).
ParseCfgVariable* gameCfgVariables();

// The writer's text operations over a zero-terminated text.
// The first line that begins with the key's characters, or null.
char* FindCfgLine(char* text, const char* key);
// Removes the line (null or an empty line: nothing).
void DeleteCfgLine(char* line);
// The start of the next line, past every CR and LF.
char* NextCfgLine(char* line);
