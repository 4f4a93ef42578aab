// The flight-model developer page: eight lines of the player flight model's
// working set over the 3D view, in the 8-pixel "HUDFONT". The level's debug
// overlay (sim/overlays.cpp DrawDebugPage) draws it after its own page while
// the switch is on; Q71_FMDEBUG=1 in the environment (or on the game's
// command line) turns it on.
#pragma once

#include <cstdint>

// 1 while the page is shown, 0 not; 0xFF until the environment is first read.
extern std::uint8_t FlightDebugDisplay;
bool FlightDebugDisplayOn();

// Where the page's lines go: at (x, y) on the screen. The default prints
// them with the current font; tests record them.
using FlightDebugPrinter = void (*)(std::int32_t x, std::int32_t y, const char* text);
extern FlightDebugPrinter FlightDebugPrint;

// Loads the page's font (LoadFont; tests replace it).
struct BitmapFont;
using FlightDebugFontLoader = BitmapFont* (*)(const char* name, int size);
extern FlightDebugFontLoader FlightDebugLoadFont;

// Draws the page once (nothing without the font).
void DrawFlightDebugInfo();
// Forgets the loaded font, so the next page loads it again.
void ResetFlightDebugPage();
