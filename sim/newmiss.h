// The mission store: up to four flights or four ground groups under one task,
// 600 records with a free-index stack. The mission reader creates missions by
// number; the planner and the campaign take numbers from the stack and give
// them back. Allocated with the world stores, reset at every mission load.
// Game thread only.
#pragma once

#include <cstdint>

#include "sim/objects.h"

constexpr int max_missions = 600;
constexpr int MISSION_MEMBERS = 4;
// Campaign caps on the missions taken from the stack.
constexpr int CAMPAIGN_FLIGHT_MISSIONS = 400;
constexpr int CAMPAIGN_GROUP_MISSIONS = 200;
constexpr std::uint8_t MISSION_FREE = 255;  // targetType and allegiance of a free record

// Mission roles named by the links (0-29 in the program's order).
enum : std::int16_t {
    MROLE_AWACS_PATROL = 3,
    MROLE_CAP = 6,
    MROLE_CAS = 7,
    MROLE_JSTARS_PATROL = 15,
    MROLE_LR_INTC = 16,
    MROLE_REFPATROL = 18,
    MROLE_SR_INTC = 22,
};

struct Mission {
    std::uint8_t targetType;    // ObjectClass of the members; 255 free
    std::int16_t memberCount;
    std::uint8_t allegiance;    // 255 free
    std::int16_t role;          // 0-29
    std::int16_t members[MISSION_MEMBERS];  // flight or group ids; -1 empty
    std::uint8_t extra;         // a group mission's formation
    std::int32_t slot;
    std::int16_t campWord;      // -1 none
    std::uint8_t campByte;      // 255 after allocation
};

// The store: null until AllocMissionStore.
extern Mission* MissionRecords;
extern std::int16_t MissionFreeStack[max_missions];
extern std::int16_t nummissionsfree;
// Mission numbers in use are 0 .. numMissions - 1.
extern std::int16_t numMissions;
// Missions taken from the stack in campaign mode, by kind.
extern std::int16_t CampaignFlightMissions;
extern std::int16_t CampaignGroupMissions;

void AllocMissionStore();
void ResetMissionStore();
void FreeMissionStore();
// Fills mission number `number` and links its members.
void CreateMission(std::int16_t number, std::uint8_t targetType, std::uint8_t allegiance, std::int16_t role,
                   const std::int16_t members[MISSION_MEMBERS], std::uint8_t extra);
// A free record off the stack for kind 16 (FLIGHT) or 17 (GROUP); null when
// none is left or the campaign cap of the kind is reached.
Mission* AllocMission(std::uint8_t kind);
void FreeMission(std::int16_t number, std::uint8_t kind);
// Counts a mission the reader read against the campaign cap of its kind.
void CountMissionKind(std::uint8_t kind);
// The mission record of a number below 600, or null.
Mission* GetMission(std::int16_t number);
// The flight that an escort-type flight of the mission protects; -1 none.
std::int16_t FindEscortedFlight(const Mission* mission, std::int16_t flight);
