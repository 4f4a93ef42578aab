// The sky backdrop of the loadout views and the custom combat preview: the
// picture of the time of day in the sky buffer, and its palette. Game thread.
#pragma once

#include <cstdint>

struct BitmapRegion;

// The sky buffer: the 536 x 256 part at (52, 112) of the time's picture.
constexpr int SKY_BACKDROP_X = 52;
constexpr int SKY_BACKDROP_Y = 112;
constexpr int SKY_BACKDROP_WIDTH = 536;
constexpr int SKY_BACKDROP_HEIGHT = 256;
extern std::uint8_t SkyBackdropPixels[SKY_BACKDROP_WIDTH * SKY_BACKDROP_HEIGHT];
// Its palette, 8 bits a gun.
extern std::uint8_t SkyBackdropPalette[768];
// The index last loaded; -1 before any.
extern int SkyBackdropIndex;

// Index 0 noon ("\pcx\skies\daysky.pcx" with "\colours\1200pal.col"), 1 dusk
// ("dusksky", "2000pal"), 2 night ("moonsky", "moonpal"); another index loads
// nothing. The picture's part goes into the sky buffer (cleared where the
// picture is missing or smaller), the palette's 6-bit guns scaled to 8 bits
// (a missing or short palette file leaves the last one); with a region, the
// palette becomes the region's.
void LoadSkyBackdrop(BitmapRegion* region, int index);
