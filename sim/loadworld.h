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
