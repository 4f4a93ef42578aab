/*
 * Turns weapon hits into damage, events and scores. RegisterHit drops hits on missing or destroyed
 * victims. ApplyHit then counts the shooter's hit, damages the victim through its own subsystem
 * and, for ground units and static elements, appends a CollisionEvent through
 * RecordCollisionEvent; plane hits go to HitPlane and record nothing here. RecordCollisionEvent
 * also adds arcade kill points, repairs the player's plane for every 5000 of them and forwards
 * kills to network peers. At mission end, CalcCollevData, CalcTeamData and SumDebriefTotals fill
 * the tallies from the event list, and ClearCollevData empties the list and the tallies.
 */
#include "sim/collev.h"

#include <cstdio>
#include <cstring>

#include "acmi/acmi.h"
#include "core/fatal.h"
#include "core/windebug.h"
#include "flight/damage.h"
#include "gui/killpoints.h"
#include "missions/gameopts.h"
#include "net/netdamage_pending.h"
#include "net/commain.h"
#include "net/level_pending.h"
#include "render/ss.h"
#include "sim/cg_targ.h"
#include "sim/chkcol.h"
#include "sim/complete.h"
#include "campaign/career_pending.h"
#include "gui/pilotlog.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/groups.h"
#include "sim/planestate.h"
#include "sim/loadout.h"
#include "sim/sides.h"
#include "sim/weaponimpact.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"
#include "sound/beeps.h"

// Filled in arrival order; CollisionEventCount is the next free slot and never passes 1000.
CollisionEvent CollisionEvents[MAX_COLLISION_EVENTS];
std::int16_t CollisionEventCount = 0;
TallyRecord PlayerTally{};
TallyRecord NetPlayerTally[NET_TEAMS][NET_TEAM_SLOTS]{};
TallyRecord TeamTally[NET_TEAMS]{};
std::int32_t ArcadeScore = 0;
std::int32_t ArcadeRepairCounter = 0;

namespace {

// Aborts after FatalError, so callers can rely on it never returning.
[[noreturn]] void unknownObject(ObjectId id) {
    FatalError("Unable to identify object type. Target_ID = %d", id);
    std::abort();
}

// A kill of the event's victim in the tally's counters.
void countKill(TallyRecord& tally, const CollisionEvent& event) {
    // Every kill raises kills, and the class picks one more counter. A ground unit of type 31
    // counts as a vehicle and type 32 as a ship; any other class raises only kills.
    ++tally.kills;
    if (event.objectClass == COLLEV_CLASS_PLANE) ++tally.planesKilled;
    else if (event.objectClass == COLLEV_CLASS_GBASED && event.victimType < 32) ++tally.vehiclesKilled;
    else if (event.objectClass == COLLEV_CLASS_GBASED) ++tally.shipsKilled;
    else if (event.objectClass == COLLEV_CLASS_STATIC) ++tally.structuresKilled;
}

// Weapon types from 121 up are not counted.
void countHit(TallyRecord& tally, std::uint8_t weaponType) {
    if (weaponType < TALLY_WEAPON_TYPES) ++tally.hits[weaponType];
}

// The arcade points of a kill by the player of a victim not allied to the
// player; 0 for any other event. Missing victims are fatal.
int arcadeKillScore(ObjectId victim, int objectClass) {
    switch (objectClass) {
    case COLLEV_CLASS_PLANE: {
        const Plane* plane = GetPlaneSlot(victim);
        if (!plane) {
            FatalError("Invalid PLANE ID in collev.");
            return 0;
        }
        return IsPlayerAlly(plane->allegiance) ? 0 : PlaneKillPoints(plane->type);
    }
    case COLLEV_CLASS_GBASED: {
        const GBased* unit = GetGBasedSlot(victim);
        if (!unit) {
            FatalError("Invalid GBASED ID in collev.");
            return 0;
        }
        return IsPlayerAlly(unit->allegiance) ? 0 : GroundKillPoints(unit->unitType);
    }
    case COLLEV_CLASS_STATIC: {
        const Static* element = GetStatic(victim);
        // Tiles are 2^19 world units wide, so x 1572864 is tile 3. The element is checked for null
        // before its position is read, and an element whose tile has no target area is as fatal as
        // a missing one.
        const std::int16_t area = element ? GetTargetAreaAtTile(element->pos.x >> 19, element->pos.z >> 19) : -1;
        const SSTarget* target = area >= 0 ? GetTargetArea(area) : nullptr;
        if (!element || !target) {
            FatalError("Invalid STATIC ID:%d in collev.", victim);
            return 0;
        }
        return IsPlayerAlly(target->allegiance)
                   ? 0
                   : StaticKillPoints(target->type, element->pos.x >> 19, element->pos.z >> 19);
    }
    default: unknownObject(victim);
    }
}

const char* arcadeLabel(int objectClass) {
    switch (objectClass) {
    case COLLEV_CLASS_PLANE: return "Plane Hit: Score -";
    case COLLEV_CLASS_GBASED: return "Vehicle Hit: Score -";
    default: return "Structure Hit: Score -";
    }
}

// Victim position, allegiance and type of the event; false when the victim
// record is missing.
bool describeVictim(ObjectId victim, int objectClass, CollisionEvent& event) {
    switch (objectClass) {
    case COLLEV_CLASS_PLANE: {
        const Plane* plane = GetPlaneSlot(victim);
        if (!plane) return false;
        event.x = plane->pos.x;
        event.y = plane->pos.y;
        event.z = plane->pos.z;
        event.allegiance = plane->allegiance;
        event.victimType = plane->type;
        const Flight* flight = GetFlightSlot(plane->flight);
        // A plane whose flight is inactive takes its position from the flight's zone cell, shifted
        // back to world units with y 0: cell 3 gives x 1572864.
        if (flight && !flight->active) {
            event.x = static_cast<std::int32_t>(static_cast<std::uint32_t>(flight->zoneCell[0]) << 19);
            event.y = 0;
            event.z = static_cast<std::int32_t>(static_cast<std::uint32_t>(flight->zoneCell[1]) << 19);
        }
        return true;
    }
    case COLLEV_CLASS_GBASED: {
        const GBased* unit = GetGBasedSlot(victim);
        if (!unit) return false;
        event.x = unit->pos.x;
        event.y = unit->pos.y;
        event.z = unit->pos.z;
        event.allegiance = unit->allegiance;
        event.victimType = unit->unitType;
        const Group* group = GetGroup(unit->group);
        // A ground unit in an inactive group takes its position from the group's zone cell in the
        // same way.
        if (group && !group->active) {
            event.x = static_cast<std::int32_t>(static_cast<std::uint32_t>(group->zoneX) << 19);
            event.y = 0;
            event.z = static_cast<std::int32_t>(static_cast<std::uint32_t>(group->zoneZ) << 19);
        }
        return true;
    }
    case COLLEV_CLASS_STATIC: {
        const Static* element = GetStatic(victim);
        if (!element) return false;
        event.x = element->pos.x;
        event.y = element->pos.y;
        event.z = element->pos.z;
        const std::int16_t area = GetTargetAreaAtTile(element->pos.x >> 19, element->pos.z >> 19);
        const SSTarget* target = area >= 0 ? GetTargetArea(area) : nullptr;
        // The allegiance is 255 when the tile has no target area.
        event.allegiance = target ? target->allegiance : 255;
        event.victimType = element->kind;
        return true;
    }
    default: return false;
    }
}

}  // namespace

int ScaleScoreForDifficulty(int score) {
    // At difficulty 1, 25 becomes 12; at difficulty 3, 25 becomes 37 (37.5 truncated).
    switch (GameOptions[OPTION_MISSION_DIFFICULTY]) {
    case 1: return score / 2;
    case 3: return static_cast<int>(score * 1.5);
    default: return score;
    }
}

void ClearCollevData() {
    // Every byte is set to 0xff, so an unused record's kind is 0xff and never COLLEV_KILL.
    std::memset(CollisionEvents, 0xff, sizeof CollisionEvents);
    CollisionEventCount = 0;
    PlayerTally = TallyRecord{};
    for (auto& team : NetPlayerTally)
        for (TallyRecord& slot : team) slot = TallyRecord{};
    for (TallyRecord& team : TeamTally) team = TallyRecord{};
    // Also resets the mission completion state.
    ResetCompletionState();
}

bool FindNetPlayerOfPlane(ObjectId plane, int* team, int* slot) {
    if (plane < 0) return false;
    // The player index n doubles as the slot, so at most the first 100 players are searched.
    const int slots = NET_PLAYERS < NET_TEAM_SLOTS ? NET_PLAYERS : NET_TEAM_SLOTS;
    for (int n = 0; n < slots; ++n) {
        // A player whose plane id matches but whose plane no longer exists is skipped.
        if (NetPlayers[n].planeId != plane || !GetPlane(plane)) continue;
        const int t = GetNetPlayerTeam(n);
        // A matching player whose team is outside 0 to NET_TEAMS-1 ends the search with false,
        // without trying later players.
        if (t < 0 || t >= NET_TEAMS) return false;
        if (team) *team = t;
        if (slot) *slot = n;
        return true;
    }
    return false;
}

void CountNetPlayerWeaponFired(int team, int slot, std::uint8_t weaponType) {
    if (team < 0 || team >= NET_TEAMS || slot < 0 || slot >= NET_TEAM_SLOTS || weaponType >= TALLY_WEAPON_TYPES) return;
    ++NetPlayerTally[team][slot].fired[weaponType];
}

int RegisterHit(ObjectId shooter, ObjectId target, std::uint8_t weaponType, int damage, Weapon* weapon) {
    // For a static element, damage of 100 or more means it is already destroyed and the hit is
    // ignored. Otherwise the hit is applied locally, then sent, and the send's result is returned
    // rather than the local one.
    if (target >= FIRST_STATIC_ID) {
        const Static* element = GetStatic(target);
        if (!element || element->damage >= 100) return 0;
        ApplyHit(shooter, target, weaponType, damage, weapon);
        return SendNetDamageObject(shooter, target, weaponType, damage);
    }
    if (target >= FIRST_GBASED_ID && target < FIRST_WEAPON_ID) {
        const GBased* unit = GetGBased(target);
        if (!unit || (unit->status & GBASED_DESTROYED)) return 0;
    } else if (target < 0) {
        unknownObject(target);
    } else {
        const Plane* plane = GetPlane(target);
        if (!plane || (plane->status & PLANE_DEAD)) return 0;
    }
    return ApplyHit(shooter, target, weaponType, damage, weapon);
}

int ApplyHit(ObjectId shooter, ObjectId target, std::uint8_t weaponType, int damage, Weapon* weapon) {
    // The hit is counted before the damage, whatever its outcome.
    if (shooter >= 0 && shooter == PlayerPlaneId) countHit(PlayerTally, weaponType);
    int team = 0, slot = 0;
    if (NetGameActive && FindNetPlayerOfPlane(shooter, &team, &slot)) countHit(NetPlayerTally[team][slot], weaponType);
    int kind;
    int objectClass;
    if (target >= FIRST_STATIC_ID) {
        kind = DamageStatic(shooter, target, damage, weapon);
        objectClass = COLLEV_CLASS_STATIC;
    } else if (target >= FIRST_GBASED_ID && target < FIRST_WEAPON_ID) {
        kind = GBasedTakeHit(shooter, target, damage);
        objectClass = COLLEV_CLASS_GBASED;
    } else if (target >= 0 && target < FIRST_GBASED_ID) {
        // Damage is clamped to a byte: 300 becomes 255 and -4 becomes 0. Plane hits return 0 and
        // record no event here.
        HitPlane(shooter, target, static_cast<std::uint8_t>(damage < 0 ? 0 : damage > 255 ? 255 : damage), weaponType);
        return 0;
    } else {
        // Negative ids, and ids from FIRST_WEAPON_ID up to below FIRST_STATIC_ID, are fatal here.
        unknownObject(target);
    }
    // A sendFlag of 1 lets a kill be forwarded in a network game.
    RecordCollisionEvent(shooter, target, weaponType, kind, objectClass, 1);
    return kind;
}

void RecordCollisionEvent(ObjectId shooter, ObjectId victim, std::uint8_t weaponType, int kind, int objectClass,
                          int sendFlag) {
    int earned = 0;
    // Only the player's own kills score, and the points are added even when the event list is
    // already full.
    if (GameMode == GAME_MODE_ARCADE && kind == COLLEV_KILL && shooter >= 0 && shooter == PlayerPlaneId) {
        earned = arcadeKillScore(victim, objectClass);
        if (earned != 0) {
            ArcadeScore += earned;
            char line[96];
            std::snprintf(line, sizeof line, "%s %d %s %d", arcadeLabel(objectClass), earned, "Total - ", ArcadeScore);
            LogACMILine(line, 19);
        }
    }
    // Once 1000 events are held, further events are dropped, but the arcade repair below still
    // runs.
    if (CollisionEventCount < MAX_COLLISION_EVENTS) {
        CollisionEvent event{};
        if (!describeVictim(victim, objectClass, event)) {
            // Peers' events name ids this machine may no longer hold: keep the ids.
            event.allegiance = 255;
            event.victimType = -1;
        }
        event.victim = victim;
        event.shooter = shooter;
        event.weapon = weaponType;
        event.kind = static_cast<std::uint8_t>(kind);
        event.objectClass = static_cast<std::uint8_t>(objectClass);
        // The event is stamped with the game clock, not wall time.
        event.date[0] = GameDate.day;
        event.date[1] = GameDate.month;
        event.date[2] = GameDate.year;
        event.time[0] = GameClock.hour;
        event.time[1] = GameClock.minute;
        event.time[2] = GameClock.second;
        event.time[3] = GameClock.tick;
        CollisionEvents[CollisionEventCount++] = event;
        // A kill is forwarded only for a plane this machine owns or a ground unit it still holds.
        // Static kills are not forwarded here, because RegisterHit already sends element hits.
        if (NetGameActive && sendFlag && kind == COLLEV_KILL) {
            const Plane* plane = objectClass == COLLEV_CLASS_PLANE ? GetPlaneSlot(victim) : nullptr;
            const bool ownPlane = plane && plane->owner == CommsInfo.localId;
            const bool unitExists = objectClass == COLLEV_CLASS_GBASED && GetGBased(victim);
            if (ownPlane || unitExists) SendNetCollEvent(CollisionEvents[CollisionEventCount - 1]);
        }
    }
    if (GameMode == GAME_MODE_ARCADE && earned != 0) {
        ArcadeRepairCounter += earned;
        // One repair for each 5000 points, with the excess carried over: a counter of 4900 plus
        // 150 triggers a repair and leaves 50.
        if (ArcadeRepairCounter >= ARCADE_REPAIR_POINTS) {
            PlayerTally.repaired = 1;
            RepairPlayerPlane(GetPlane(PlayerPlaneId));
            ArcadeRepairCounter -= ARCADE_REPAIR_POINTS;
        }
    }
}

void RepairPlayerPlane(Plane* plane) {
    if (!plane) return;
    if (plane->id != PlayerPlaneId) {
        plane->status = static_cast<std::uint16_t>(plane->status & ~PLANE_DEAD);
        return;
    }
    // The order matters: damage is reset first, the flags are rewritten, then the shape is reset
    // before its part shapes and camouflage sequence are applied again.
    ResetPlaneDamage(plane->id);
    plane->status = static_cast<std::uint16_t>(plane->status & ~(PLANE_DISABLED | PLANE_DEAD | PLANE_FREE));
    plane->status = static_cast<std::uint16_t>(plane->status | PLANE_UNDAMAGED);
    if (plane->shape >= 0) {
        ssReset(plane->shape);
        SetQ71PartShapes(plane);
        ssRunSequence(plane->shape, GetQ71CamouflageSequence(plane->allegiance) + 1);
    }
    UpdateFuelCapacity(plane);
    StopAllBeeps();
}

// The y value is ignored, and the tile comes from x and z shifted by 19. Only the tile target's
// run of elements is searched, stopping at the end of StaticElements; the first element whose
// offsets pass PointInHitAreaBoxes wins.
ObjectId FindStaticAtPosition(std::int32_t x, std::int32_t, std::int32_t z) {
    const std::int32_t tileX = x >> 19, tileZ = z >> 19;
    if (tileX < 0 || tileX >= TARGET_GRID_SIZE || tileZ < 0 || tileZ >= TARGET_GRID_SIZE) {
        FatalError("Static Collision Position is out of range");
        return -1;
    }
    const std::int16_t area = GetTargetAreaAtTile(tileX, tileZ);
    const SSTarget* target = area >= 0 ? GetTargetArea(area) : nullptr;
    if (!target || !StaticElements) return -1;
    for (int e = 0; e < target->elementCount; ++e) {
        const std::int32_t index = target->firstElement + e;
        if (index < 0 || index >= StaticCount) break;
        const Static& element = StaticElements[index];
        if (PointInHitAreaBoxes(element.xOffset, element.zOffset)) return element.id;
    }
    return -1;
}

// A shooter of -1 passes without a lookup; any other shooter must exist on this machine.
bool IsValidPeerHit(ObjectId shooter, ObjectId target, int weaponType, int damage) {
    const bool ok = weaponType >= 0 && weaponType < TALLY_WEAPON_TYPES && damage >= 0 && GetObject(target) &&
                    (shooter == -1 || GetObject(shooter));
    if (!ok) DebugTrace("collev: dropped a peer's hit %d on %d (weapon %d, damage %d)", shooter, target, weaponType, damage);
    return ok;
}

bool IsValidPeerCollEvent(ObjectId shooter, ObjectId victim, int weaponType, int team, int slot) {
    const bool ok = weaponType >= 0 && weaponType < TALLY_WEAPON_TYPES && team >= 0 && team < NET_TEAMS && slot >= 0 &&
                    slot < NET_TEAM_SLOTS && victim >= 0 && GetObject(victim) && (shooter == -1 || GetObject(shooter));
    if (!ok) DebugTrace("collev: dropped a peer's event %d on %d (weapon %d, team %d, slot %d)", shooter, victim, weaponType, team, slot);
    return ok;
}

// Adds to the network players' kill counters without zeroing them, so only ClearCollevData resets
// them. A kill counts only if its shooter's plane is still flown by a network player.
void CalcTeamData() {
    for (int n = 0; n < CollisionEventCount && n < MAX_COLLISION_EVENTS; ++n) {
        const CollisionEvent& event = CollisionEvents[n];
        int team = 0, slot = 0;
        if (event.kind != COLLEV_KILL || !FindNetPlayerOfPlane(event.shooter, &team, &slot)) continue;
        countKill(NetPlayerTally[team][slot], event);
    }
}

void SumDebriefTotals() {
    // Team totals are zeroed and rebuilt on each call, and weapon type 0 is left out of the hit
    // and fired sums.
    CalcTeamData();
    for (int team = 0; team < NET_TEAMS; ++team) {
        TallyRecord& total = TeamTally[team];
        total = TallyRecord{};
        for (const TallyRecord& player : NetPlayerTally[team]) {
            total.kills = static_cast<std::int16_t>(total.kills + player.kills);
            total.planesKilled = static_cast<std::int16_t>(total.planesKilled + player.planesKilled);
            total.vehiclesKilled = static_cast<std::int16_t>(total.vehiclesKilled + player.vehiclesKilled);
            total.shipsKilled = static_cast<std::int16_t>(total.shipsKilled + player.shipsKilled);
            total.structuresKilled = static_cast<std::int16_t>(total.structuresKilled + player.structuresKilled);
            for (int type = 1; type < TALLY_WEAPON_TYPES; ++type) {
                total.hits[type] = static_cast<std::int16_t>(total.hits[type] + player.hits[type]);
                total.fired[type] = static_cast<std::int16_t>(total.fired[type] + player.fired[type]);
            }
        }
    }
}

void CalcCollevData() {
    TallyRecord& tally = PlayerTally;
    // Only the kill counters are rebuilt from the events; hits, fired counts and the other fields
    // are kept.
    tally.kills = tally.planesKilled = tally.vehiclesKilled = tally.shipsKilled = tally.structuresKilled = 0;
    int killScore = 0;
    for (int n = 0; n < CollisionEventCount && n < MAX_COLLISION_EVENTS; ++n) {
        const CollisionEvent& event = CollisionEvents[n];
        if (event.kind != COLLEV_KILL || event.shooter < 0 || event.shooter != PlayerPlaneId) continue;
        countKill(tally, event);
        // Only enemy victims score: 15 for a plane, 10 for a ground unit and 5 otherwise. Two
        // planes and a building give 35, which becomes 52 at difficulty 3.
        if (!IsPlayerEnemy(event.allegiance)) continue;
        killScore += event.objectClass == COLLEV_CLASS_PLANE    ? 15
                     : event.objectClass == COLLEV_CLASS_GBASED ? 10
                                                                : 5;
    }
    tally.killScore = static_cast<std::int16_t>(ScaleScoreForDifficulty(killScore));
    CalcMissionOutcome();
    // The rest, which updates and saves the pilot log, runs in campaign games only.
    if (GameMode != GAME_MODE_CAMPAIGN) return;
    // Under AWACS command the kill score is zeroed after the mission outcome is computed.
    if (AwacsCommand) tally.killScore = 0;
    PilotLog.planeKills += tally.planesKilled;
    PilotLog.vehicleKills += tally.vehiclesKilled;
    PilotLog.shipKills += tally.shipsKilled;
    PilotLog.staticKills += tally.structuresKilled;
    // Any outcome other than 1 counts as a failure.
    if (tally.outcome == 1) ++PilotLog.successes;
    else ++PilotLog.failures;
    if (PlayerHasEjected()) ++PilotLog.ejections;
    if (tally.playerDead) ++PilotLog.deaths;
    SavePilotLog();
    ScoreCampaignSortie();
}
