// PENDING: the game's overlay text printer is not built (the screen mode's
// game font, the scaled line, the shadow): GamePrintf formats the text and
// keeps it as the last overlay text, and prints nothing.
#pragma once

// Position types: 0 left, 1 right, 2 centred. Returns 1.
int GamePrintf(int colour, int position, int y, int shadow, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
// The last text GamePrintf formatted (empty before the first).
extern char LastGamePrintfText[128];
