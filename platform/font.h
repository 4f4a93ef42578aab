// Interface fonts rasterised with FreeType from the DejaVu files Debian ships.
// Font 0 is the window system's own face (monospaced, 13 px, anti-aliased),
// used by TextOut and GetTextExtent when no font is selected; further faces
// are opened by face name, height and weight for the drawing objects
// (CreateFont). Without the font files no text is drawn.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace plat {

// Where the window system's own face is looked up.
constexpr const char* INTERFACE_FONT_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
// The directory of the other faces.
constexpr const char* FONT_DIRECTORY = "/usr/share/fonts/truetype/dejavu/";
// Pixel size the window system's face is rendered at.
constexpr int INTERFACE_FONT_PIXELS = 13;

// Loads the window system's face on first use; false when it cannot be loaded.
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

// Opens (or finds open) a face: the DejaVu file for the face name (unknown
// names give DejaVu Sans; weight >= 600 the bold file), sized by height:
// > 0 the cell height, < 0 the em height, 0 the interface's 13 px em. Returns
// a font id > 0, or 0 when the file cannot be loaded.
int fontOpen(const char* face, int height, int weight);
// The file a face name and weight map to.
const char* fontFileFor(const char* face, int weight);
// As the functions above, for an opened font id (0 is the window system's face).
int fontCellHeightOf(int font);
int fontTextWidthOf(int font, const char* text, int length);
int fontDrawTextOf(int font, std::uint32_t* pixels, int width, int height, const Rect& clip, int x, int y,
                   const char* text, int length, std::uint32_t colour);
// Into 8-bit pixels (rows of width bytes), unblended: a pixel the glyph
// covers at least half takes index.
int fontDrawText8(int font, std::uint8_t* pixels, int width, int height, const Rect& clip, int x, int y,
                  const char* text, int length, std::uint8_t index);

}  // namespace plat
