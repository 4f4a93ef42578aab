// PENDING: stand-in for the 3D engine's current drawing target (its buffer,
// width and height, and the unclipped pixel read), which the screenshot
// writer reads. The engine's own drawing-target stack, row table, colour
// pages and back-end hand-over are missing; this file goes when the engine's
// modules replace it.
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

// Points the screenshot writer (core/ilbm.h) at the current drawing target.
void InstallScreenReader();
