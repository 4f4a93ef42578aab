// PENDING: stand-ins for the campaign services that the war state calls, each
// under its owner's name, until their issues build them: the strategic-value
// tables and kill-item lists, the deployment points, the balance of power,
// the airbase manager, the ground war, the mission upkeep, the war map's
// threat marks and the war room. Every stand-in does nothing (the tables
// stay 0), except ClearLossMap, which is complete.
#pragma once

#include <cstdint>

#include "campaign/warstate.h"

// ---- strategic values and kill-item lists ----
constexpr int STRATVAL_ROWS = 83;
constexpr int MISSVAL_ROWS = 31;
// Value of one building element of a type (rows 1-82) / of a flight or group on
// a mission of a type, per target class; all 0 until "stratval.txt" is read.
extern std::int32_t STRATVAL[STRATVAL_ROWS][TARGET_CLASS_COUNT];
extern std::int32_t MISSVAL[MISSVAL_ROWS][TARGET_CLASS_COUNT];
void ReadStratVal(const char* path);
void RebuildKillItemList(int side, int keep);
void ListVisibleEnemyFlights(int side);

// ---- deployment points ----
// Set once "deploypt.txt" has been read since the last clear.
extern std::uint8_t DeploymentPointsRead;
void ClearDeploymentPoints();
void ReadDeploymentPoints(const char* path);
void ScoreDeploymentPoints();

// ---- balance of power ----
void ReadBop(const char* path);
void BopHourlySample();
// Zeroes the loss map and both loss counts of the war.
void ClearLossMap();

// ---- airbase manager ----
void StartAirbaseManager();
void AirbaseManagerStep();
void AirDefenceDetection();
void ZoneAirbases();

// ---- ground war ----
// Campaign ground units in use.
extern std::int32_t CampaignGBasedCount;
void BuildSamSites();
void RoadClockStep(int start);
void RailClockStep(int start);
void GroupMissionStep(int mission, int remove);

// ---- mission upkeep ----
void UpdateMissionTargetUse(int mission);
void CheckAirbaseMissionDone();

// ---- war map intelligence ----
void MarkRouteThreats();

// ---- war room ----
constexpr int WAR_ROOM_PAGE_TARGETS = 3;
constexpr int WAR_ROOM_SELECTION_SIZE = 86;
// Set to ask the war room to redraw its page.
extern std::uint8_t WarRoomRefreshRequest;
// The page the war room shows, 0-8.
extern std::int32_t WarRoomPage;
// The war room's mission selection record and the one in use.
extern std::uint8_t WarRoomSelection[WAR_ROOM_SELECTION_SIZE];
extern std::uint8_t* CurrentWarRoomSelection;
void BuildTerritoryMaps();
void DrawWarRoomClock();
