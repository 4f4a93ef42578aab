// The map and interface palettes the front end loads at its start. The tree
// palette colours the message box's text and the planner's maps.
#pragma once

#include <cstdint>

// "\mp_col\tree.col": 256 RGB entries, 6-bit guns.
extern std::uint8_t TreePalette[768];
// Loads the map palettes; a missing or short palette file is fatal
// "Unable to load palette %s".
void LoadMapPalettes();
