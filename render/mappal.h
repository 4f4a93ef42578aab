// The fixed palettes of the map and interface screens, loaded once by
// LoadMapPalettes when the world data is loaded and when the front end
// starts. The tree palette colours the message box's text and the planner's
// maps.
#pragma once

#include <cstdint>

// "\mp_col\tree.col": 256 RGB entries, 6-bit guns, as the file holds them.
extern std::uint8_t TreePalette[768];
// The others, 8-bit components (the files' 6-bit ones times 4).
extern std::uint8_t GreyMapPalette[768];        // "\mp_col\drone.col"
extern std::uint8_t AttackPatternPalette[768];  // "\mp_col\att_pat.col"
extern std::uint8_t HeightProfilePalette[768];  // "\mp_col\hei_pal.col"
extern std::uint8_t AcmiPalette[768];           // "\mp_col\acmi2.col"
extern std::uint8_t WeaponLoadPalette[768];     // "\mp_col\wep_load.col"
extern std::uint8_t AwacsFuzzyPalette[768];     // "\mp_col\fuzzpal.col"
extern std::uint8_t AtcPalette[768];            // "\mp_col\atc.col"
extern std::uint8_t Palette1400[768];           // "\mp_col\1400pal.col"
// From pictures' palettes.
extern std::uint8_t CampaignMapPalette[768];    // "\cgdat\vdxmap.pcx"
extern std::uint8_t DarkCampaignMapPalette[768];  // the same, 13-239 only doubled: a darkened map
extern std::uint8_t CrossHairPalette[768];      // "\iff\256\gui\cross.pcx"
extern std::uint8_t MultiplayerGridPalette[768];  // "\pcx\multipla\gridpic.pcx"
extern std::uint8_t PanelPalette[768];          // "\pcx\misc\panel.pcx"
extern std::uint8_t KillLossPalette[768];       // "\pcx\misc\killloss.pcx"
extern std::uint8_t AwacsIconPalette[768];      // "\cgdat\awacicon.pcx"

// Loads every map palette. A missing palette file, or one that is not 768
// bytes, is fatal with its "q71_pal: Couldn't find ... palette file." text;
// the campaign map and AWACS icon pictures are not checked.
void LoadMapPalettes();
