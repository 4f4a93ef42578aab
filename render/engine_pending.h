// PENDING: stand-ins for the 3D engine services that the core maths and the
// screenshot writer call before the engine itself is built: the current
// drawing target (its buffer, width and height, and the unclipped pixel read)
// and the 8.24 rotation scratch matrix built from three binary angles. The
// engine's own drawing-target stack, row table, colour pages and back-end
// hand-over are missing; this file goes when the engine's modules replace it.
#pragma once

#include <cstdint>

// The current drawing target: an 8-bit pixel buffer, one byte per pixel,
// rows of `width` bytes. Written by SetLogbase.
struct LogbaseRecord {
    std::uint8_t* buffer;
    std::int32_t width;
    std::int32_t height;
};
extern LogbaseRecord Logbase;

// Makes the buffer the current drawing target.
void SetLogbase(std::uint8_t* buffer, std::int32_t width, std::int32_t height);
// Byte at row y, column x of the current drawing target; no bounds test,
// callers keep 0 <= x < width and 0 <= y < height.
std::uint8_t GetPixel(std::int32_t x, std::int32_t y);

// The rotation scratch matrix R, nine 1.24 elements row-major, written by
// BuildRotationMatrix.
extern std::int32_t RotationScratch[9];
// R from three binary angles in the caller's order, read from the 32-bit sine
// table at the angles' sums and differences (one multiplication per element).
void BuildRotationMatrix(std::uint16_t a, std::uint16_t b, std::uint16_t c);
