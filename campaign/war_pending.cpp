/*
 * Defines the war state's shared tables, flags and pointers, all starting at zero or null, and
 * weak definitions of the war services that do nothing or return 0. ClearLossMap is the only one
 * that does any work.
 */
#include "campaign/war_pending.h"

#include <cstring>

std::int32_t STRATVAL[STRATVAL_ROWS][TARGET_CLASS_COUNT] = {};
std::int32_t MISSVAL[MISSVAL_ROWS][TARGET_CLASS_COUNT] = {};
__attribute__((weak)) void ReadStratVal(const char*) {}
__attribute__((weak)) void RebuildKillItemList(int, int) {}
__attribute__((weak)) void ListVisibleEnemyFlights(int) {}

std::uint8_t DeploymentPointsRead = 0;
__attribute__((weak)) void ClearDeploymentPoints() {}
__attribute__((weak)) void ReadDeploymentPoints(const char*) {}
__attribute__((weak)) void ScoreDeploymentPoints() {}

__attribute__((weak)) void ReadBop(const char*) {}
__attribute__((weak)) void BopHourlySample() {}
void ClearLossMap() {
    // Uses sizeof on the whole array, so a change to the loss map's size needs no change here. The
    // two loss tallies are cleared with it.
    std::memset(CampaignWar.lossMap, 0, sizeof CampaignWar.lossMap);
    CampaignWar.friendlyLosses = 0;
    CampaignWar.enemyLosses = 0;
}

__attribute__((weak)) void AirDefenceDetection() {}
__attribute__((weak)) void ZoneAirbases() {}

// Returns no planes for any airbase and package.
__attribute__((weak)) std::int32_t GetAirbasePackagePlanes(int, int) { return 0; }

std::uint8_t SideWarMode[7] = {};
__attribute__((weak)) int LaunchScrambleMission(int, std::int16_t, int) { return 0; }
// Returns 0, and AirbaseManagerStep counts a launch only on a nonzero answer, so no active mission
// is ever added while this definition is in use.
__attribute__((weak)) int GenerateAirbaseMission(int, int) { return 0; }
CampaignSortie ScrambleSortie = {};
// Stays null until some code points it at a sortie, so users have to check it first.
CampaignSortie* CurrentSortie = nullptr;
__attribute__((weak)) void BackupCampaignBlocks() {}
__attribute__((weak)) int StartCampaignMission() { return 0; }

std::int32_t CampaignGBasedCount = 0;
__attribute__((weak)) void BuildSamSites() {}
__attribute__((weak)) void RoadClockStep(int) {}
__attribute__((weak)) void RailClockStep(int) {}
__attribute__((weak)) void GroupMissionStep(int, int) {}

__attribute__((weak)) void UpdateMissionTargetUse(int) {}
__attribute__((weak)) void CheckAirbaseMissionDone() {}

__attribute__((weak)) void MarkRouteThreats() {}

std::uint8_t WarRoomRefreshRequest = 0;
std::int32_t WarRoomPage = 0;
std::uint8_t WarRoomSelection[WAR_ROOM_SELECTION_SIZE] = {};
// Null until set; it is not pointed at WarRoomSelection here.
std::uint8_t* CurrentWarRoomSelection = nullptr;
std::uint8_t WarRoomScrambleAlert = 0;
// Returns null, so callers must deal with there being no war-room map view.
__attribute__((weak)) MapView* GetWarRoomMapView() { return nullptr; }
__attribute__((weak)) void BuildTerritoryMaps() {}
__attribute__((weak)) void DrawWarRoomClock() {}
