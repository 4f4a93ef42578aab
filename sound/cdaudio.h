// The CD-audio track and the mixer line (the CD thread comes with the music),
// and the brightest palette entry that the sound's diagnostic pages draw in.
#pragma once

#include <cstdint>

// Index of the brightest entry of the engine's current palette: the first
// with the largest R + G + B.
std::uint8_t BrightestPaletteEntry();
