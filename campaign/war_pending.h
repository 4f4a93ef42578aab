// PENDING: stand-ins for the campaign services that the war state and the
// airbase scramble call, each under its owner's name, until their issues
// build them: the strategic-value tables and kill-item lists, the deployment
// points, the balance of power (GetAirbasePackagePlanes), the airbase
// manager's detection and zoning, the mission generation and the sortie
// start (LaunchScrambleMission, GenerateAirbaseMission, BackupCampaignBlocks,
// StartCampaignMission, the sides' war modes), the ground war, the mission
// upkeep, the war map's threat marks and the war room (its scramble alert
// and map). Every stand-in does
// nothing (the tables stay 0, the alert off, no map), except ClearLossMap,
// which is complete.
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

// ---- airbase manager (campaign/airbaseman.h holds its records and table) ----
// At campaign start: reads "baseman.txt" once a run, builds the records,
// starts their timers and draws the visiting order (campaign/airbasestep.cpp).
void StartAirbaseManager();
// One airbase a call in the visiting order: its scramble check and the
// launches of classes 1-8 (campaign/airbasestep.cpp).
void AirbaseManagerStep();
// PENDING: the air-defence detection by the command-and-control sites
// (reveals nothing yet) and the zoning by distance to the enemy border
// (every airbase stays in the middle zone, 1) come with the rest of the
// airbase manager.
void AirDefenceDetection();
void ZoneAirbases();

// ---- balance of power ----
// The planes a package of the airbase may have for its effective damage
// (argument 2 the offensive variant): 0 until the package size table is read.
std::int32_t GetAirbasePackagePlanes(int airbase, int argument);

// ---- mission generation and the sortie start ----
// Each side's mode; 6 a side that does not fight (0 for every side until the
// campaign's scenario sets them).
extern std::uint8_t SideWarMode[7];
// The scramble flight of the airbase against the target flight (a Q-71 flight
// for the player when direct): 1 when launched; launches nothing yet.
int LaunchScrambleMission(int airbase, std::int16_t target, int direct);
// A mission of the airbase class (1-8) from the airbase: 1 when launched;
// launches nothing yet.
int GenerateAirbaseMission(int airbase, int airbaseClass);
// The sortie the player chose (the mission generation's offer record).
struct CampaignSortie {
    std::int16_t airbase;
    std::int16_t missionType;
    std::int16_t playerRole;
    std::int16_t target;
    std::int16_t level;
    std::int16_t playerFlight;
    std::int32_t planes;  // the planes the player's flight takes
    char description[255];
    std::int32_t value;   // the points the sortie scores
};
extern CampaignSortie ScrambleSortie;
extern CampaignSortie* CurrentSortie;  // null none
// Copies the war state's two working blocks to their backups before a sortie
// starts from outside the campaign missions screen; keeps nothing yet.
void BackupCampaignBlocks();
// Starts the current sortie: 1 when the flight can start; starts nothing yet.
int StartCampaignMission();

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
// The war room's scramble alert (the player flies scrambles of the player's
// side's airbases while it is on) and its map gadget; off and none until the
// war room is built.
extern std::uint8_t WarRoomScrambleAlert;
struct MapView;
MapView* GetWarRoomMapView();
void BuildTerritoryMaps();
void DrawWarRoomClock();
