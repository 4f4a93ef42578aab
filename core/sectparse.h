// Section text parser: reads a text divided into sections headed by a
// bracketed name ("[dir]"), handing each line of a section to that section's
// handler, plus the small cursor readers section handlers take values with.
// The 3D engine's start-up file is read this way.
#pragma once

#include <cstddef>

// Longest line a section handler sees; longer lines are cut to this length.
constexpr int INI_MAX_LINE = 99;

// A section's handler: takes the line (zero-terminated, writable) and returns
// a result; iniParse returns the result of the last handler that ran.
using IniHandler = int (*)(char* line);

// One section of the caller's table: the header in lower case with its
// brackets ("[dir]") and its handler.
struct IniSection {
    const char* header;
    IniHandler handler;
};

// Reads the text (zero-terminated, changed in place: carriage returns are
// removed) against the section table of count pairs. The last pair of the
// table is working space for the dispatcher: its contents on entry do not
// matter. Lines before the first header and lines of sections not in the table
// reach no handler. Returns the last handler's result (0 when none ran).
int iniParse(char* text, IniSection* table, int count);

// Passes blanks, tabs, carriage returns, line feeds, vertical tabs and form feeds.
void iniSkipBlanks(const char*& cursor);

// Blanks, an unsigned decimal number, blanks. Without digits the result is 0
// and the cursor stays after the leading blanks. Wraps at 32 bits.
unsigned iniReadInt(const char*& cursor);

// Steps over the character when it is at the cursor; otherwise fatal
// "ini: expected '%c'".
void iniExpect(const char*& cursor, char expected);

// Passes blanks, copies the run of letters, digits and "_" into the buffer of
// size bytes (empty when there is none; a longer run is cut to size - 1
// characters and passed whole), then passes the blanks after it.
void iniReadWord(char* buffer, std::size_t size, const char*& cursor);

// From the cursor with blanks passed, finds the first entry of the list (ended
// by a null pointer) with which the text begins (case counts). On a match the
// cursor moves behind the entry and the blanks after it and the entry's index
// is returned; otherwise -1 and the cursor is unchanged.
int iniMatchKeyword(const char* const* keywords, const char*& cursor);
