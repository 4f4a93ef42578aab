// The stretch blit between two described surfaces (nearest-neighbour
// scaling), used by the picture loader: the source and destination are each
// the current drawing target (kind 0) or a memory bitmap (kind 1), with a
// rectangle shortened to the surface.
#pragma once

#include <cstdint>

struct StretchSurface {
    std::int32_t kind;  // 0 the current drawing target, 1 a memory bitmap
    std::uint8_t* buffer;
    std::int32_t width, height;
    std::int32_t x, y, w, h;
};
extern StretchSurface StretchSource;
extern StretchSurface StretchDest;

// Kind 0 takes the buffer and size of the current Logbase, ignoring the rest.
void SetStretchSource(int kind, std::uint8_t* buffer, std::int32_t width, std::int32_t height);
void SetStretchDest(int kind, std::uint8_t* buffer, std::int32_t width, std::int32_t height);
// The rectangle, w cut to width - x and h to height - y where it runs past.
void SetStretchSourceRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
void SetStretchDestRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
// From a memory source scales the source rectangle over the destination's;
// from the drawing target it is fatal ("stretch: logbase -> logbase not
// implemented", "stretch: logbase -> memory not implemented").
void StretchBlit();
// The memory-source handler: steps of source / destination in 12.20 fixed
// point (64-bit); nothing when a rectangle is empty, has a negative origin or
// runs outside its surface. Rectangles that share bytes of one bitmap are
// copied pixel by pixel in row order, so later rows read what earlier rows
// wrote.
void StretchMemory();
