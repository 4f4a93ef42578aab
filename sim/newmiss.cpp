/*
 * Keeps the mission store: a heap array of max_missions records plus a stack of free record
 * numbers whose height is nummissionsfree, so the number in the top cell is taken first.
 * AllocMissionStore builds the array and fills the stack so that numbers come off as 0, 1, 2, and
 * so on; ResetMissionStore refills it in place and FreeMissionStore releases it. The mission
 * reader fills records by number through CreateMission, which links each member flight or group
 * back to its place in the mission. The planner and the campaign pop and push numbers with
 * AllocMission and FreeMission, which also keep the campaign's per-kind counts.
 */
#include "sim/newmiss.h"

#include <cstdlib>
#include <cstring>

#include "ai/sideserv.h"
#include "ai/tanker.h"
#include "core/fatal.h"
#include "core/memory.h"
#include "net/net_pending.h"
#include "render/globshape.h"
#include "render/shapetab.h"
#include "render/ss.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/groups.h"
#include "sim/sides.h"
#include "sim/wpgbased.h"

// Null while no store exists; GetMission, CreateMission, AllocMission and FreeMission test it
// before touching a record.
Mission* MissionRecords = nullptr;
// Cells below nummissionsfree hold free numbers; a popped cell is set to FREE_INDEX, which
// FreeMission checks before it pushes.
std::int16_t MissionFreeStack[max_missions] = {};
std::int16_t nummissionsfree = 0;
std::int16_t numMissions = 0;
// Compared with CAMPAIGN_FLIGHT_MISSIONS and CAMPAIGN_GROUP_MISSIONS in AllocMission; raised by
// AllocMission and CountMissionKind, lowered by FreeMission.
std::int16_t CampaignFlightMissions = 0;
std::int16_t CampaignGroupMissions = 0;

namespace {

// The kinds are the object-class codes 16 and 17, so callers pass OBJECT_FLIGHT or OBJECT_GROUP.
constexpr std::uint8_t KIND_FLIGHT = OBJECT_FLIGHT;
constexpr std::uint8_t KIND_GROUP = OBJECT_GROUP;
// The allegiance side whose campaign trains pull carriages.
constexpr std::uint8_t CARRIAGE_SIDE = 6;

bool campaignMode() { return GameMode == GAME_MODE_CAMPAIGN; }

void clearMembers(Mission& mission) {
    // -1 marks an empty member place, which the linking and escort search skip.
    for (std::int16_t& member : mission.members) member = -1;
}

// Empties the records and fills the stack so that numbers come off as 0, 1, 2, ...
void initialiseMissions() {
    nummissionsfree = max_missions;
    // This zeroes campByte too, so after ResetMissionStore every campByte is 0; only
    // AllocMissionStore sets it back to 255.
    std::memset(static_cast<void*>(MissionRecords), 0, sizeof(Mission) * max_missions);
    numMissions = 0;
    CampaignFlightMissions = 0;
    CampaignGroupMissions = 0;
    for (int i = 0; i < max_missions; ++i) {
        Mission& mission = MissionRecords[i];
        mission.targetType = MISSION_FREE;
        // With 600 records, cell 0 holds 599 and cell 599 holds 0, so the first pop (cell 599)
        // gives number 0.
        MissionFreeStack[i] = static_cast<std::int16_t>(max_missions - 1 - i);
        mission.campWord = -1;
        mission.slot = i;
        clearMembers(mission);
    }
}

// A train's wagon: a goods truck or a carriage.
const char* wagonShape(std::uint8_t allegiance) {
    if (NetGameActive) return "truck_n";
    // Random15() % 11 gives 0 to 10: values 0-5 (6 in 11) give a goods truck, 6-10 a carriage.
    if (!campaignMode()) return Random15() % 11 <= 5 ? "truck_n" : "carige";
    // In campaign play the wagon depends only on the allegiance's side, never on chance.
    return GetAllegianceSide(allegiance) == CARRIAGE_SIDE ? "carige" : "truck_n";
}

// Writes the group's place in its mission; for a train group at places 1-3, the first unit's shape
// becomes a wagon, while the train at place 0 keeps its own shape.
void linkGroup(std::int16_t groupId, int place, std::uint8_t allegiance) {
    Group* group = GetGroup(groupId);
    if (!group) return;
    group->missionSlot = static_cast<std::uint8_t>(place);
    if (place == 0 || group->kind != OBJECT_TRAIN) return;
    if (GBased* unit = GetGBased(group->members[0])) unit->shape = ssLoad(wagonShape(allegiance));
}

// Writes the flight's place, then acts by role: escort-type flights look up the flight they
// protect, and a high-value patrol leader is registered as its side's AWACS or JSTARS, or counted
// and made a tanker, depending on the mission's role.
void linkFlight(const Mission& mission, std::int16_t flightId, int place) {
    Flight* flight = GetFlightSlot(flightId);
    if (!flight) return;
    flight->missionSlot = static_cast<std::uint8_t>(place);
    switch (flight->role) {
    case FROLE_ESCORT:
    case FROLE_WW:
    case FROLE_EECM: flight->escortedFlight = FindEscortedFlight(&mission, flightId); break;
    case FROLE_HVA_PATROL: {
        const ObjectId leader = flight->members[0];
        if (mission.role == MROLE_AWACS_PATROL) {
            RegisterSideAwacs(leader);
        } else if (mission.role == MROLE_JSTARS_PATROL) {
            RegisterSideJstars(leader);
        } else if (mission.role == MROLE_REFPATROL) {
            CountTanker();
            MakeRefueller(leader);
        }
        break;
    }
    default: break;
    }
}

}  // namespace

void AllocMissionStore() {
    // Releases a store left by an earlier call, so repeated allocation replaces the array instead
    // of keeping two.
    FreeMissionStore();
    MissionRecords = static_cast<Mission*>(MemoryHeapAlloc(sizeof(Mission) * max_missions));
    if (!MissionRecords) {
        FatalError("Unable to allocate missions in newmiss");
        return;
    }
    initialiseMissions();
    for (int i = 0; i < max_missions; ++i) MissionRecords[i].campByte = 255;
}

void ResetMissionStore() {
    if (MissionRecords) initialiseMissions();
}

void FreeMissionStore() {
    std::free(MissionRecords);
    MissionRecords = nullptr;
    nummissionsfree = 0;
    numMissions = 0;
}

Mission* GetMission(std::int16_t number) {
    // A free record is returned too; callers tell it apart by targetType MISSION_FREE.
    if (number < 0 || number >= max_missions || !MissionRecords) return nullptr;
    return &MissionRecords[number];
}

void CreateMission(std::int16_t number, std::uint8_t targetType, std::uint8_t allegiance, std::int16_t role,
                   const std::int16_t members[MISSION_MEMBERS], std::uint8_t extra) {
    // Campaign saves are read without numbering checks, so any number outside
    // the store is refused here, not only -1.
    if (number < 0 || number >= max_missions) {
        FatalError("Invalid mission number in CreateMission");
        return;
    }
    if (!MissionRecords) {
        FatalError("Missions list is NULL");
        return;
    }
    Mission& mission = MissionRecords[number];
    // A number can be filled only once until FreeMission clears it.
    if (mission.targetType != MISSION_FREE) {
        FatalError("Mission Number is already used in CreateMission");
        return;
    }
    mission.role = role;
    mission.targetType = targetType;
    mission.allegiance = allegiance;
    mission.extra = extra;
    mission.memberCount = 0;
    for (int i = 0; i < MISSION_MEMBERS; ++i) {
        mission.members[i] = members[i];
        // Members keep their places and only non-empty ones are counted: {3, -1, 7, -1} gives
        // memberCount 2, with flight 7 staying at place 2.
        if (members[i] != -1) ++mission.memberCount;
    }
    // Linking runs as a second pass so that every member and memberCount are in place before
    // FindEscortedFlight scans the mission.
    for (int i = 0; i < MISSION_MEMBERS; ++i) {
        if (members[i] == -1) continue;
        // Only OBJECT_PLANE missions are treated as flights; any other target type links its
        // members as groups.
        if (targetType == OBJECT_PLANE)
            linkFlight(mission, members[i], i);
        else
            linkGroup(members[i], i, allegiance);
    }
    // Grows by one per created mission and stops at 599.
    if (numMissions < max_missions - 1) ++numMissions;
}

Mission* AllocMission(std::uint8_t kind) {
    if (campaignMode()) {
        // The campaign caps are checked before the stack; a kind other than FLIGHT is checked and
        // counted as a group.
        if (kind == KIND_FLIGHT ? CampaignFlightMissions >= CAMPAIGN_FLIGHT_MISSIONS
                                : CampaignGroupMissions >= CAMPAIGN_GROUP_MISSIONS)
            return nullptr;
    }
    if (nummissionsfree <= 0) return nullptr;
    if (!MissionRecords) {
        FatalError("Missions list is NULL");
        return nullptr;
    }
    --nummissionsfree;
    const std::int16_t number = MissionFreeStack[nummissionsfree];
    // Catches a stack cell that was popped or never filled before its number is used as an index.
    if (number == FREE_INDEX || number < 0 || number >= max_missions) {
        FatalError("Bad MISSION id at %d", nummissionsfree);
        return nullptr;
    }
    MissionFreeStack[nummissionsfree] = FREE_INDEX;
    Mission& mission = MissionRecords[number];
    mission.memberCount = 0;
    // The record is handed back still marked free (targetType and allegiance 255, no members); the
    // caller fills it.
    mission.targetType = MISSION_FREE;
    clearMembers(mission);
    mission.allegiance = MISSION_FREE;
    mission.slot = number;
    if (campaignMode()) {
        if (kind == KIND_FLIGHT)
            ++CampaignFlightMissions;
        else
            ++CampaignGroupMissions;
    }
    return &mission;
}

void FreeMission(std::int16_t number, std::uint8_t kind) {
    // The count is tested before the cell above the stack top is read.
    if (nummissionsfree >= max_missions) {
        FatalError("nummissionsfree %d is greater than max_missions %d", nummissionsfree, max_missions);
        return;
    }
    // The cell just above the stack top must be one popped earlier; any other value means the
    // stack no longer matches the records, and nothing is pushed.
    if (MissionFreeStack[nummissionsfree] != FREE_INDEX) {
        FatalError("nummissionsfree %d is not FREE_INDEX", nummissionsfree);
        return;
    }
    if (number < 0 || number >= max_missions) {
        FatalError("Bad MISSION id %d in FreeMission", number);
        return;
    }
    if (!MissionRecords) {
        FatalError("Missions list is NULL");
        return;
    }
    Mission& mission = MissionRecords[number];
    mission.targetType = MISSION_FREE;
    mission.campWord = -1;
    mission.memberCount = 0;
    clearMembers(mission);
    mission.allegiance = MISSION_FREE;
    MissionFreeStack[nummissionsfree++] = number;
    if (campaignMode()) {
        // Unlike AllocMission, a kind other than FLIGHT or GROUP changes neither campaign count.
        if (kind == KIND_FLIGHT)
            --CampaignFlightMissions;
        else if (kind == KIND_GROUP)
            --CampaignGroupMissions;
    }
}

// CreateMission leaves the campaign counts alone, so missions read by number are counted against
// the caps here.
void CountMissionKind(std::uint8_t kind) {
    if (kind == KIND_FLIGHT)
        ++CampaignFlightMissions;
    else if (kind == KIND_GROUP)
        ++CampaignGroupMissions;
}

// Scans at most memberCount places, skipping empty ones and the asking flight. A ground-attack,
// high-value-patrol, air-drop or touch-down flight is returned at once; otherwise the last
// ground-intercept or low-value-patrol flight seen is returned, else -1. Example: members {self,
// LVA patrol A, ground-kill B} give B, and {self, LVA patrol A} give A.
std::int16_t FindEscortedFlight(const Mission* mission, std::int16_t flightId) {
    if (!mission) return -1;
    const int count = mission->memberCount < MISSION_MEMBERS ? mission->memberCount : MISSION_MEMBERS;
    std::int16_t fallback = -1;
    for (int i = 0; i < count; ++i) {
        const std::int16_t member = mission->members[i];
        if (member == -1 || member == flightId) continue;
        const Flight* flight = GetFlightSlot(member);
        if (!flight) continue;
        switch (flight->role) {
        case FROLE_GROUND_KILL:
        case FROLE_HVA_PATROL:
        case FROLE_AIR_DROP:
        case FROLE_TOUCH_DOWN: return member;
        case FROLE_GROUND_INTERCEPT:
        case FROLE_LVA_PATROL: fallback = member; break;
        default: break;
        }
    }
    return fallback;
}
