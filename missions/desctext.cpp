/*
 * Formats printf-style into a fixed 512-byte buffer and appends the result to a string.
 */
#include "missions/desctext.h"

#include <cstdarg>
#include <cstdio>

void AppendFormatted(std::string& text, const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    text += line;
}
