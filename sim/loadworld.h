// Level data loading: LoadWorldData allocates the world stores and loads the
// level data once when the front end starts (unless "dont_load_world" was
// given), and FreeQ71 releases the stores at exit. The mission loaders fill
// the stores for every flight: LoadMissionData from the mission's UDL and MDL
// files, LoadCampaignMissionData for a campaign flight.
#pragma once

#include <cstdint>

// Once, from the front end's build when PreloadWorldFlag is set. The first
// call registers FreeQ71 at exit ("Can't register atexit for FreeQ71").
void LoadWorldData();
// Creates the dummy plane 3999 (type 0, everything else 0).
void CreateDummyPlane();
// Exit function: releases the world stores in their order.
void FreeQ71();

// The mission load of every flight but the campaign's: resets the stores
// (except on the first load after LoadWorldData), reads the UDL and MDL
// ("Unable to load UDL file %s", "Unable to load MDL file %s") and places the
// player.
void LoadMissionData();
// The mission load of a campaign flight.
void LoadCampaignMissionData();
// The player's start in a co-operative network game.
void SetupCoopPlayer();
// The UDL and MDL paths of the last mission load: the names below the base
// directory's "\\UDL\\" and "\\MDL\\", or the names alone in custom combat.
constexpr int MISSION_PATH_SIZE = 520;
extern char MissionUdlPath[MISSION_PATH_SIZE];
extern char MissionMdlPath[MISSION_PATH_SIZE];
// 1 once a mission load has used the stores that LoadWorldData allocated.
extern std::uint8_t StoresUsed;

// Every side's second command plane (the JSTARS) -1 and its report list
// emptied: the side services' reset (InitSideJstars).
void ResetSideC2Lists();

// The two circles of 20 points the cockpit draws (radius 18 and 16 pixels).
extern std::int16_t CircleTable18[20][2];
extern std::int16_t CircleTable16[20][2];
void BuildCircleTable();

// The colour noise table: a 16 x 16 block of bytes for each colour, each byte
// the colour or a neighbour within its colour range, and 256 random words
// beside it; a level that names a mini-map fills the blocks from its picture.
constexpr int COLOUR_NOISE_BLOCK = 256;
extern std::uint8_t ColourNoiseTable[256][COLOUR_NOISE_BLOCK];
extern std::uint16_t ColourNoiseWords[256];
// The level's colour ranges: pairs of low and high colours, ended by a
// negative low (the ramps of the palettes: 16 colours each).
extern const std::int16_t LevelColourRanges[][2];
// The top and bottom of the range that holds the colour; the colour itself
// outside every range.
int GetColourRangeTop(int colour);
int GetColourRangeBottom(int colour);
void BuildColourNoiseTable();
// Reads "\iff\256\<name>.lbm" into the table as 16 x 16 blocks of 16 x 16 bytes.
void LoadMiniMap(const char* name, std::uint8_t (*table)[COLOUR_NOISE_BLOCK]);
// Set once the level's palettes are read.
extern std::uint8_t PaletteLoaded;
