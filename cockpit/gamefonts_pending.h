// PENDING: the avionics display set-up's three game fonts and the small
// cockpit font's text routine (DrawSmallText, with its width) are not built:
// the game font is "newhud" 7 for 320 wide and "newhud" 13 above, and the
// small text draws nothing and measures 4 pixels a character. Weak, so the
// owners' definitions take their place.
#pragma once

#include <cstdint>

struct BitmapFont;

// The game font of a screen-size shift (0 320 x 200, 1 640 x 480, 2 800 x 600); null when not loadable.
BitmapFont* GameFont(int shift);
void DrawSmallText(int colour, std::int32_t x, std::int32_t y, const char* text);
std::int32_t SmallTextWidth(const char* text);
