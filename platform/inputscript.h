// The headless input script: a text file named by Q71_INPUT that plays pointer
// moves, button presses, keys, waits counted in front-end frames, desktop
// dumps and a final close, so a whole screen's path runs without a person.
// Also SIGINT and SIGTERM as the display's close. The front end's loop, the
// flight's frame and the in-flight options loop call inputScriptFrame once a
// frame, so one script plays the menu, a flight and the screens over it.
//
// Script lines (blank lines and lines from "#" are skipped; numbers decimal):
//   move X Y        pointer to (X, Y) on the desktop (within its size when read)
//   press X Y       pointer to (X, Y), left button down; up at the next frame
//   down / up       left button down or up where the pointer is
//   key VK          a key (virtual-key code) pressed and released
//   keydown VK      a key pressed and held (chords: keydown 16, key 79, keyup 16)
//   keyup VK        a held key released
//   wait N          N front-end frames pass before the next line
//   until FILE      front-end frames pass until FILE exists (another program's go-ahead)
//   dump FILE       the desktop written as a binary PPM (P6, at the desktop's size)
//   close           the display's close request
#pragma once

#include <cstddef>
#include <string>

namespace plat {

// Reads the script named by Q71_INPUT, if set; false when set but unreadable
// or holding a line it does not know (the reason goes to standard error).
// Only a regular file of at most INPUT_SCRIPT_MAX_BYTES is read.
bool startInputScript();
constexpr std::size_t INPUT_SCRIPT_MAX_BYTES = 1u << 20;
// Reads the script from text (tests).
bool loadInputScript(const std::string& text, std::string* error);
// Runs the script's lines up to the next wait or its end, or counts one frame
// of the current wait. false once the script has ended (or none was loaded).
bool inputScriptFrame();
bool inputScriptActive();
// Makes SIGINT and SIGTERM set the close flag instead of ending the process.
void installCloseSignals();
// true once SIGINT or SIGTERM arrived (after installCloseSignals).
bool closeSignalled();
// Writes the desktop as a binary PPM; false when the file cannot be written.
bool dumpDesktopPpm(const char* path);

}  // namespace plat
