#include "render/level_pending.h"

__attribute__((weak)) void ReadLev(const char*) {}
__attribute__((weak)) void ReadLevColours(const char*) {}
__attribute__((weak)) void ReadLevPalette(const char*) {}
__attribute__((weak)) void StartTimeOfDay() {}
__attribute__((weak)) void SetTimeOfDayPalette() {}

__attribute__((weak)) void CarryGameTime(GameTime* time, CalendarDate* date, int ticks) {
    // Ticks only ever add here (frames and skips); the carries of a long skip
    // are taken whole rather than one unit at a time.
    int tick = time->tick + ticks;
    int second = time->second + tick / TICKS_PER_SECOND;
    time->tick = static_cast<std::int16_t>(tick % TICKS_PER_SECOND);
    int minute = time->minute + second / 60;
    time->second = static_cast<std::int16_t>(second % 60);
    int hour = time->hour + minute / 60;
    time->minute = static_cast<std::int16_t>(minute % 60);
    const int days = hour / 24;
    time->hour = static_cast<std::int16_t>(hour % 24);
    for (int d = 0; d < days; ++d) {
        ++time->day;
        if (!date) continue;
        ++date->day;
        if (date->day > daysInMonth(date->month, date->year)) {
            date->day = 1;
            if (++date->month > 12) {
                date->month = 1;
                ++date->year;
            }
        }
    }
}

__attribute__((weak)) void ssUpdateDebris() {}
__attribute__((weak)) const std::uint8_t* UpdateFramePalette(const std::uint8_t* palette) { return palette; }
__attribute__((weak)) void DrawHeavenlyBody() {}
__attribute__((weak)) void AllocVFont() {}
__attribute__((weak)) int ReadVFontFile(const char*, int* count) {
    if (count) *count = 0;
    return 1;
}
