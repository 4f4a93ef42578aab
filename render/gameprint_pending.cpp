/*
 * Formats each GamePrintf and GamePrintfAt call into LastGamePrintfText and records it in a log of
 * the first GAME_PRINT_LOG prints, drawing nothing. Both are weak definitions, so strong
 * definitions elsewhere in the link replace them.
 */
#include "render/gameprint_pending.h"

#include <cstdarg>
#include <cstdio>

char LastGamePrintfText[128] = {};
GamePrintRecord GamePrintLog[GAME_PRINT_LOG] = {};
int GamePrintCount = 0;

namespace {

// The va_list is consumed once, by vsnprintf. The record copies the formatted text, cut to 127
// characters, and the count keeps rising past 64.
void keep(int colour, int position, int x, int y, int shadow, const char* format, va_list args) {
    std::vsnprintf(LastGamePrintfText, sizeof LastGamePrintfText, format, args);
    if (GamePrintCount < GAME_PRINT_LOG) {
        GamePrintRecord& record = GamePrintLog[GamePrintCount];
        record = {colour, position, x, y, shadow, {}};
        std::snprintf(record.text, sizeof record.text, "%s", LastGamePrintfText);
    }
    ++GamePrintCount;
}

}  // namespace

void ClearGamePrintLog() {
    GamePrintCount = 0;
    LastGamePrintfText[0] = '\0';
}

// Records x as 0, because the position type alone places the text; always returns 1.
__attribute__((weak)) int GamePrintf(int colour, int position, int y, int shadow, const char* format, ...) {
    va_list args;
    va_start(args, format);
    keep(colour, position, 0, y, shadow, format, args);
    va_end(args);
    return 1;
}

__attribute__((weak)) int GamePrintfAt(int colour, int x, int y, int shadow, const char* format, ...) {
    va_list args;
    va_start(args, format);
    keep(colour, -1, x, y, shadow, format, args);
    va_end(args);
    return 1;
}
