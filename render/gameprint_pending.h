// PENDING: the game's overlay text printer is not built (the screen mode's
// game font, the scaled line, the shadow): GamePrintf and GamePrintfAt format
// the text and keep it in a log of the last prints, and print nothing.
#pragma once

#include <cstdint>

// Position types: 0 left, 1 right, 2 centred. Returns 1.
int GamePrintf(int colour, int position, int y, int shadow, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
// At (x, y) of the 320 x 200 layout. Returns 1.
int GamePrintfAt(int colour, int x, int y, int shadow, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
// The last text either formatted (empty before the first).
extern char LastGamePrintfText[128];

// One print: position is 0-2 for GamePrintf, -1 for GamePrintfAt (then x
// holds its x).
struct GamePrintRecord {
    int colour, position, x, y, shadow;
    char text[128];
};
constexpr int GAME_PRINT_LOG = 64;
// The prints since the log was last cleared (the first GAME_PRINT_LOG kept).
extern GamePrintRecord GamePrintLog[GAME_PRINT_LOG];
extern int GamePrintCount;
void ClearGamePrintLog();
