// PENDING: the small cockpit font's text routine (DrawSmallText) is not
// built here: it keeps the last text and its place, and draws nothing.
#pragma once

#include <cstdint>

void DrawSmallText(int colour, std::int32_t x, std::int32_t y, const char* text);
extern char LastSmallText[32];
extern std::int32_t LastSmallTextX, LastSmallTextY;
