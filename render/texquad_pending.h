// PENDING: the textured screen quad (DrawTexturedQuad: a texture scaled over
// a screen rectangle) is not built; its least form fills the rectangle with
// the texture's first pixel, which is the whole picture of the one-colour
// textures its callers use.
#pragma once

#include <cstdint>

// The width x height texture (rows width bytes apart) over the rectangle
// (x0, y0)-(x1, y1) of the drawing target, cut to the clip window.
void DrawTexturedQuad(const std::uint8_t* texture, int width, int height, int x0, int y0, int x1, int y1);
