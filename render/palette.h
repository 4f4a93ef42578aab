// The flight palette: the current palette that the display shows, the
// palette stores and altitude bands that the level colour files fill
// (render/levcols.h), the choice of the palette by the hour, the camera's
// height and heading and night vision, palette blends, and the game
// calendar's carry. The main loop, the game clock and the level loaders call
// it; the frame palette effects (render/framepal.h) lay their overlays on the
// palette chosen here. Game thread.
#pragma once

#include <cstdint>

#include "core/gametime.h"
#include "render/picture.h"

// ---- the current palette -------------------------------------------------------------

// The palette the display shows (6-bit components); SetPalette copies into it.
extern Palette WorkingPalette;
// Times SetPalette applied a palette (tests).
extern int PaletteApplyCount;
// Copies the palette into the current palette and hands it to the display;
// the next frame shows it.
void SetPalette(const Palette& palette);

// out = trunc(t x (to - from) + from) for each of the 768 components.
void BlendPalette(Palette& out, const Palette& from, const Palette& to, float t);

// ---- palette stores and altitude bands ---------------------------------------------------

constexpr int PALETTE_NAME_SIZE = 16;
constexpr int PALETTE_BANDS = 12;
// Store entries: one fade table slot each (the store index names the table).
constexpr int PALETTE_STORE_SIZE = 12;

struct NamedPalette {
    char name[PALETTE_NAME_SIZE];
    Palette palette;
};

struct PaletteBand {
    std::int32_t palette;        // store index
    std::int32_t secondPalette;  // store index of the heading palette
    std::int32_t lowAltitude;    // 8-foot units (the file's feet / 8)
    std::int32_t highAltitude;
    std::uint8_t hasSecondPalette;
};

// One band table with its store: table A holds the level colour file in
// force, table B the one of the next time of day.
struct PaletteBandTable {
    PaletteBand bands[PALETTE_BANDS];
    std::int32_t bandCount;
    NamedPalette store[PALETTE_STORE_SIZE];
    std::int32_t storeCount;
    std::int32_t lastBand;  // band chosen last, -1 none
};
extern PaletteBandTable PaletteTableA;
extern PaletteBandTable PaletteTableB;
// Empties the bands and the store of a table.
void ClearPaletteTable(PaletteBandTable& table);

// ---- time of day ----------------------------------------------------------------------------

// The level colour file in force ("red1200", ...) and the night's ("redmoon"
// with the moon up, "rednomo" without).
extern char CurrentPaletteName[PALETTE_NAME_SIZE];
extern char NightPaletteName[PALETTE_NAME_SIZE];
// Minutes past the even hour (0-119); 0.5 after StartTimeOfDay.
extern float MinutesIntoBand;
extern std::int16_t LastEvenHour;       // -1 after StartTimeOfDay
extern std::int32_t LastAltitude;
extern std::uint8_t PaletteDirty;       // set by every new hour and level colour read
// Store index of the palette chosen last; it names that palette's fade table.
extern std::int32_t SelectedPaletteIndex;
// The word shape code tests for time-of-day variants: 0x0001 "BUILDING
// TEXTURE" off; one bit per even hour (0x0200 06:00, 0x0002 08:00 ... 0x0040
// 18:00, 0x0100 20:00, 0x0080 night); with "BUILDING SHADOWS" off only the
// bits of 0x0081 stay.
extern std::int16_t TimeOfDayShapeFlags;
// The cockpit's night level: 2 at night without a moon, else 0.
extern std::uint8_t CockpitNightLevel;
// Set by the option setters: SetTimeOfDayPalette rebuilds even within the hour.
extern std::uint8_t TimeOfDayPaletteForce;
// The sky sequence run last on the heavenly body (tests).
extern int LastSkySequence;

// At level set-up: picks the night palette (the moon hook's parity, or a
// network game: "redmoon") and sets the palette of the hour.
void StartTimeOfDay();
// Called on every clock step; does its work on a new even hour, when forced,
// and for the night-vision request.
void SetTimeOfDayPalette();
// Fills out with the palette for the camera's height (8-foot units, up
// positive) and heading; 1 when it produced a new palette, 0 when nothing changed.
int SelectSkyPalette(Palette& out, std::int32_t altitude, std::uint16_t heading);
// The palette chosen for the table (a band's palette or a blend) and its
// store index; the selection of SelectSkyPalette without its memory (tests, tools).
int BandPalette(const PaletteBandTable& table, Palette& out, std::int32_t altitude, std::uint16_t heading,
                int* band);

// ---- the calendar ---------------------------------------------------------------------------

// Adds the ticks to the time and carries them into seconds, minutes, hours
// and days; each new day advances the calendar date.
void CarryGameTime(GameTime* time, CalendarDate* date, int ticks);

// The state at program start (tests).
void ResetPaletteState();
