// Weapon description pages: the text of a weapon's description file under
// "\briefing\" drawn into a region of the weapon screens, scrolled by their
// description bar. The planner's weapons section and the custom combat's
// package screen draw through it. Game thread.
#pragma once

#include <cstdint>

struct BitmapRegion;

// No description: the region is only cleared.
constexpr std::uint8_t NO_DESCRIPTION = 255;

// The description file of a weapon type ("wepsid.txt", ...); null when the
// type has none.
const char* WeaponDescriptionFile(std::uint8_t weapon);
// With a language folder set nothing is drawn. Otherwise the region is
// cleared to colour 0 and, for a weapon with a description file that opens,
// its lines up to "END" are drawn: the first line that is not "--" (a blank
// line) as the heading at (8, 20) in HELVETIC 20, colour 7; every later line
// below row 25, word-wrapped within the region's width less 10, in TOPAZPRO
// 20, colour 6, from y 30 - scroll, 10 down for each line read and 12 more
// for each line its wrapping adds (the font's height where that is more).
void DrawBriefingFile(std::uint8_t weapon, BitmapRegion* region, std::int32_t scroll);
