// The interface font: one monospaced face rasterised with FreeType from the
// fonts Debian ships, drawn anti-aliased into 32-bit surfaces. The window
// system's TextOut and GetTextExtent use it; without the font file no text is drawn.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace plat {

// Where the interface font is looked up.
constexpr const char* INTERFACE_FONT_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
// Pixel size the face is rendered at.
constexpr int INTERFACE_FONT_PIXELS = 13;

// Loads the face on first use; false when it cannot be loaded.
bool fontAvailable();
// Height of a text cell in pixels (0 without the font).
int fontCellHeight();
// Advance width of the text in pixels (bytes as Latin-1; 0 without the font).
int fontTextWidth(const char* text, int length);
// Draws the text with its cell's top-left at (x, y) into a surface of
// width x height pixels (0x00RRGGBB), only inside clip. colour is 0x00RRGGBB.
// Returns the advance width.
int fontDrawText(std::uint32_t* pixels, int width, int height, const Rect& clip, int x, int y, const char* text,
                 int length, std::uint32_t colour);

}  // namespace plat
