/*
 * Keeps the last text (cut to 31 characters) and its position and draws nothing; being weak, it
 * gives way to any strong DrawSmallText at link time.
 */
#include "cockpit/smalltext_pending.h"

#include <cstdio>

char LastSmallText[32] = {};
std::int32_t LastSmallTextX = 0, LastSmallTextY = 0;

__attribute__((weak)) void DrawSmallText(int, std::int32_t x, std::int32_t y, const char* text) {
    std::snprintf(LastSmallText, sizeof LastSmallText, "%s", text);
    LastSmallTextX = x;
    LastSmallTextY = y;
}
