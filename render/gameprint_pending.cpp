#include "render/gameprint_pending.h"

#include <cstdarg>
#include <cstdio>

char LastGamePrintfText[128] = {};

__attribute__((weak)) int GamePrintf(int, int, int, int, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(LastGamePrintfText, sizeof LastGamePrintfText, format, args);
    va_end(args);
    return 1;
}
