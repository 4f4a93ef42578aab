// Level colour files: "\lev\<name>.txt", one for each level and each time of
// day, naming the palettes and their altitude bands, the fades, the cloud
// layers, the sun with its lens flare, the horizon shapes, the hit effects,
// craters, smoke and flak, the level's maps, and the colour table, engine
// set-up file and world. Three readers share one set of keyword handlers:
// ReadLev (the full set, at level set-up), ReadLevColours (every time-of-day
// change and the screens: no crater, smoke, flak, TV palette or mini-map
// keywords) and ReadLevPalette (the next hour's palette bands only).
#pragma once

#include <cstdint>

#include "render/picture.h"

// ---- the readers -------------------------------------------------------------------------

// Reset the level graphics state, then read the file with the 47-keyword
// (ReadLev) or the 40-keyword table (ReadLevColours). A missing file is fatal
// "READCOLS ERROR: Unable to load '%s'".
void ReadLev(const char* name);
void ReadLevColours(const char* name);
// Reads only the file's "loadpal" lines, into palette table B, without a reset.
void ReadLevPalette(const char* name);
// Reads "\colours\<name>.col" into the palette and fade table `index` from
// "\dat\<name>.fad", or built from the palette when there is no such file.
void LoadLevelPalette(Palette& palette, const char* name, int index);
// The same readers over a text in memory (the fuzz targets); the reset and
// the table as for the file of that kind (0 ReadLev, 1 ReadLevColours, 2
// ReadLevPalette).
void ReadLevText(const std::uint8_t* text, std::size_t size, int kind);

// ---- the level graphics state --------------------------------------------------------------

constexpr int NUMBERED_PALETTES = 12;
extern Palette NumberedPalettes[NUMBERED_PALETTES];
extern std::int32_t NumberedPaletteNumbers[NUMBERED_PALETTES];
extern int NumberedPaletteCount;
extern Palette ReferencePalette;
extern std::int32_t ReferenceNumber;
extern Palette MissilePalette;
extern Palette TvPalette;
extern std::uint8_t TvPaletteMarker;  // 255 after each reset
extern Palette HeadingPalettes[2];
extern std::uint8_t EastWestPalettes;

// The fade settings are held while the map view shows its own (range 13).
extern std::uint8_t FadeSettingsHeld;
// World visibility in 8-foot units (the file's distance / 8).
extern std::int32_t WorldVisibility;

constexpr int CLOUD_FADES = 2;
struct CloudFadeRecord {
    std::int32_t values[4];
    std::uint8_t bytes[2];
};
extern CloudFadeRecord CloudFades[CLOUD_FADES];
extern int CloudFadeCount;

extern std::uint8_t FixHorizonState;

constexpr int LEVEL_NAME_FIELD = 16;  // "<name>.lbm" and its terminator
constexpr int XMAP_NAMES = 5;
extern char LevelMapName[LEVEL_NAME_FIELD];
extern char LevelXMapNames[XMAP_NAMES][LEVEL_NAME_FIELD];
extern char LevelMovingMapName[LEVEL_NAME_FIELD];
extern char MiniMapName[LEVEL_NAME_FIELD];
constexpr int LEVEL_WORLD_NAME_MAX = 12;
extern char LevelWorldName[LEVEL_WORLD_NAME_MAX + 1];
constexpr int LEVEL_INIT3D_NAME_MAX = 12;
extern char LevelInit3dName[LEVEL_INIT3D_NAME_MAX + 1];
extern std::uint8_t NvgOnly;

// Crater and flak type counts of the file (-1: not given yet).
extern std::int32_t CraterTypeCount;
extern std::int32_t FlakTypeCount;
