// PENDING: the 3D engine services that the game main, the level loaders and the
// main loop call, under their owners' names, until the engine issues build
// them: the level file and its palettes, the time-of-day
// palette, the debris step, the frame palette, the heavenly body and the
// vector font. Each does nothing (the frame palette is returned
// unchanged). CarryGameTime, the game calendar's carry, is complete.
#pragma once

#include <cstdint>

#include "core/gametime.h"

void ReadLev(const char* name);
void ReadLevColours(const char* name);
void ReadLevPalette(const char* name);
void StartTimeOfDay();
void SetTimeOfDayPalette();
// Adds the ticks to the time and carries them into seconds, minutes, hours and
// days; each new day advances the calendar date (the day of the month, the
// month and the year).
void CarryGameTime(GameTime* time, CalendarDate* date, int ticks);
void ssUpdateDebris();
const std::uint8_t* UpdateFramePalette(const std::uint8_t* palette);
void DrawHeavenlyBody();
void AllocVFont();
int ReadVFontFile(const char* path, int* count);
