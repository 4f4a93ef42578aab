/*
 * Fakes for the services the campaign code calls. Most append one text entry to WarFake.calls: the
 * function name with its integer arguments in parentheses, or with its path after a space. A test
 * then compares the whole log with an expected sequence, or counts exact entries with countCalls.
 * The others answer from WarFake: GetAirbaseCount returns the test's count, and SkipTime logs and
 * returns 0. The tile-object probe counts its calls, keeps each x and answers from probeHits, and
 * the damage hook keeps each amount. resetWarFakes swaps in a default state, clearing the log and
 * counters from earlier tests.
 */
#include "tests/campaign/war_fakes.h"

#include <algorithm>
#include <cstdint>

#include "campaign/war_pending.h"
#include "campaign/warsave.h"
#include "planner/availability_pending.h"
#include "sim/airbase.h"
#include "sim/explosion.h"
#include "sim/groundrules.h"
#include "sim/skiptime_pending.h"
#include "sim/terrain.h"

// One global shared by every fake and every test; its contents persist until resetWarFakes
// replaces them.
WarFakeState WarFake;

void resetWarFakes() { WarFake = WarFakeState{}; }

// Counts only exact string matches: "SkipTime(1)" does not count "SkipTime(10)", and a bare name
// matches no entry that carries arguments.
int countCalls(const std::string& entry) {
    return static_cast<int>(std::count(WarFake.calls.begin(), WarFake.calls.end(), entry));
}

namespace {
void log(const std::string& entry) { WarFake.calls.push_back(entry); }
// No space after the comma: (-1, 1) logs "GroupMissionStep(-1,1)", which is the form the tests'
// expected lists spell out.
std::string withArgs(const char* name, int a) { return std::string(name) + "(" + std::to_string(a) + ")"; }
std::string withArgs(const char* name, int a, int b) {
    return std::string(name) + "(" + std::to_string(a) + "," + std::to_string(b) + ")";
}
}  // namespace

void ReadStratVal(const char* path) { log(std::string("ReadStratVal ") + path); }
void RebuildKillItemList(int side, int keep) { log(withArgs("RebuildKillItemList", side, keep)); }
void ListVisibleEnemyFlights(int side) { log(withArgs("ListVisibleEnemyFlights", side)); }
void ClearDeploymentPoints() { log("ClearDeploymentPoints"); }
void ReadDeploymentPoints(const char* path) { log(std::string("ReadDeploymentPoints ") + path); }
void ScoreDeploymentPoints() { log("ScoreDeploymentPoints"); }
void ReadBop(const char* path) { log(std::string("ReadBop ") + path); }
void BopHourlySample() { log("BopHourlySample"); }
void StartAirbaseManager() { log("StartAirbaseManager"); }
void AirbaseManagerStep() { log("AirbaseManagerStep"); }
void AirDefenceDetection() { log("AirDefenceDetection"); }
void ZoneAirbases() { log("ZoneAirbases"); }
void BuildSamSites() { log("BuildSamSites"); }
void RoadClockStep(int start) { log(withArgs("RoadClockStep", start)); }
void RailClockStep(int start) { log(withArgs("RailClockStep", start)); }
void GroupMissionStep(int mission, int remove) { log(withArgs("GroupMissionStep", mission, remove)); }
void UpdateMissionTargetUse(int mission) { log(withArgs("UpdateMissionTargetUse", mission)); }
void CheckAirbaseMissionDone() { log("CheckAirbaseMissionDone"); }
void MarkRouteThreats() { log("MarkRouteThreats"); }
void BuildTerritoryMaps() { log("BuildTerritoryMaps"); }
void DrawWarRoomClock() { log("DrawWarRoomClock"); }
void WriteWarSave() { log("WriteWarSave"); }
void RandomiseAircraftAvailability() { log("RandomiseAircraftAvailability"); }
int GetAirbaseCount() { return WarFake.airbaseCount; }
std::uint8_t SkipTime(int seconds) {
    log(withArgs("SkipTime", seconds));
    return 0;
}
// Only x is kept; the other arguments are ignored.
int SegmentHitsTileObjects(int, std::int32_t x, std::int32_t, std::int32_t) {
    ++WarFake.probes;
    WarFake.probeX.push_back(x);
    return WarFake.probeHits ? 1 : 0;
}
int ssDamageCollision(int damage) {
    WarFake.damageAmounts.push_back(damage);
    // Reports a hit only for an amount of 100 or more.
    return damage >= 100 ? 1 : 0;
}
