/*
 * Runs the per-update rules of an active flight, whose members are flown planes.
 * UpdateActiveFlight reads the members' AI modes and moves the flight's own mode to follow them.
 * Along the way it sends the tower, tanker and AWACS radio calls at each stage, and it ends
 * intercepts, strikes, refuelling and dogfights. The member queries count only planes that exist
 * and are not marked PLANE_FREE. The threat queries combine member scores, the current strike
 * waypoint and a hostile chasing flight, and FindNearestMissionFlight picks the closest allied
 * flight on a given mission type.
 */
#include "ai/activeflt.h"

#include <cmath>

#include "ai/abstractflt.h"
#include "ai/aimode.h"
#include "ai/flightact.h"
#include "ai/flightquery.h"
#include "ai/radio.h"
#include "ai/sideserv.h"
#include "flight/planetype.h"
#include "net/level_pending.h"
#include "sim/airbase.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/groups.h"
#include "sim/newmiss.h"
#include "sim/sides.h"
#include "sim/wpalien.h"

namespace {

// Horizontal range (m) inside which an air intercept counts as done and a ground-group intercept
// turns into an attack.
constexpr double INTERCEPT_DONE_DISTANCE = 5000.0;
// Horizontal range (m) to the tanker rendezvous point inside which the tanker is called, if that
// flight is active.
constexpr double TANKER_CALL_DISTANCE = 15000.0;
// Horizontal range (m) to a strike waypoint that puts the flight under threat.
constexpr double STRIKE_THREAT_DISTANCE = 64890.0;
// Horizontal range (m) to a hostile chasing flight that puts the flight under threat.
constexpr double CHASER_THREAT_DISTANCE = 74160.0;
// A pos[2] below this counts as climbed out, which the check in UpdateActiveFlight reads as above
// 5 m.
constexpr double CLIMBED_OUT_DOWN = -5.0;
constexpr double STAGE_DISTANCE = 250.0;  // m from the runway's start that counts as there
// Radio message kinds passed to SendRadioMessage; the ORDER forms are used instead of the CALL
// forms when the player is no longer on the ground.
constexpr int CALL_HOLD = 8;
constexpr int CALL_RUNWAY = 9;
constexpr int ORDER_HOLD = 290;
constexpr int ORDER_RUNWAY = 291;
constexpr int REPORT_REFUELLED = 148;
constexpr int CALL_TANKER = 140;


// Distance in the horizontal plane only (pos[0], pos[1]); altitude is ignored.
double horizontalDistance(const Flight* flight, const double point[3]) {
    return Hypot(point[0] - flight->pos[0], point[1] - flight->pos[1]);
}

// A member counts only if its plane exists and is not marked PLANE_FREE; every member query below
// goes through this.
const Plane* memberPlane(ObjectId id) {
    const Plane* plane = GetPlane(id);
    return plane && !(plane->status & PLANE_FREE) ? plane : nullptr;
}

bool isInterceptMission(const Flight* flight) {
    const Mission* mission = GetMission(flight->mission);
    return mission && (mission->role == MROLE_SR_INTC || mission->role == MROLE_LR_INTC);
}

// A tower call from the leader plane (members[0]) to the home airbase, with the flight's callsign
// and number as voice data.
void towerCall(const Flight* flight, int kind) {
    const std::int32_t* data =
        PackMessageData(4, std::int32_t(OBJECT_PLANE), std::int32_t(flight->members[0]),
                        std::int32_t(OBJECT_AIRBASE), std::int32_t(flight->homeAirbase));
    const std::int32_t* av =
        PackAvMessageData(3, std::int32_t(flight->callsign), std::int32_t(flight->callsignNumber), 0);
    SendRadioMessage(kind, data, av);
}

// False when there is no player plane.
bool playerOnGround() {
    const Plane* player = GetPlane(PlayerPlaneId);
    return player && player->onGround;
}

// The report that the flight has refuelled, to its side's AWACS when it has one.
void refuelledReport(const Flight* flight) {
    // The player's flight sends no such report, and nothing is sent without an AWACS plane; a
    // missing AWACS flight gives callsign number 0.
    if (flight->id == PlayerFlightId) return;
    const ObjectId awacs = GetSideAwacsPlane(GetAllegianceSide(flight->allegiance));
    const Plane* awacsPlane = GetPlane(awacs);
    if (!awacsPlane) return;
    const Flight* awacsFlight = GetFlight(awacsPlane->flight);
    const std::int32_t* data = PackMessageData(4, std::int32_t(OBJECT_PLANE), std::int32_t(flight->members[0]),
                                               std::int32_t(OBJECT_AWACS), std::int32_t(awacs));
    const std::int32_t* av =
        PackAvMessageData(4, std::int32_t(awacsFlight ? awacsFlight->callsignNumber : 0),
                          std::int32_t(flight->callsign), std::int32_t(flight->callsignNumber), 0);
    SendRadioMessage(REPORT_REFUELLED, data, av);
}

// Ends refuelling: reports it, sends the members back to cruising through SetFlightMode, and
// forgets the tanker and the attacker flight.
void refuelled(Flight* flight) {
    refuelledReport(flight);
    SetFlightMode(flight->id, AI_CRUISING);
    flight->tankerFlight = -1;
    flight->attackerFlight = -1;
}

void clearTarget(Flight* flight) {
    flight->targetKind = TARGET_NONE;
    flight->targetId = -1;
}

void becomeSideService(Flight* flight) {
    const Mission* mission = GetMission(flight->mission);
    // Only an HVA patrol flight on an AWACS or JSTARS patrol mission registers its leader as its
    // side's service plane.
    if (!mission || flight->role != FROLE_HVA_PATROL) return;
    if (mission->role == MROLE_AWACS_PATROL) RegisterSideAwacs(flight->members[0]);
    if (mission->role == MROLE_JSTARS_PATROL) RegisterSideJstars(flight->members[0]);
}

void taxiingStage(Flight* flight) {
    if (flight->id == PlayerFlightId) {
        // The waypoint before the current one, clamped at 0: current 3 gives 2, while current 1 or
        // 0 gives 0.
        const int previous = flight->currentWaypoint <= 1 ? 0 : flight->currentWaypoint - 1;
        const bool fromTakeOff = previous < FLIGHT_WAYPOINTS && flight->waypoints[previous].task == TASK_TAKEOFF;
        // The player's flight reaches the hold only after a take-off waypoint, with every AI
        // member holding and the player in that mode or on the ground near the runway start.
        if (fromTakeOff && AllOthersInMode(flight, AI_WAITING_ON_HOLD) && PlayerAtStage(flight, AI_WAITING_ON_HOLD)) {
            SetFlightRecordMode(flight->id, AI_WAITING_ON_HOLD);
            if (playerOnGround())
                towerCall(flight, CALL_HOLD);
            else
                towerCall(flight, ORDER_HOLD);
        } else if (AllMembersInMode(flight, AI_WAITING_IN_HANGAR)) {
            SetFlightRecordMode(flight->id, AI_WAITING_IN_HANGAR);
        }
        return;
    }
    // An AI flight moves to the hold, with a tower call, once every live member holds, and it
    // moves to the hangar once all are in it.
    if (AllMembersInMode(flight, AI_WAITING_ON_HOLD)) {
        SetFlightRecordMode(flight->id, AI_WAITING_ON_HOLD);
        towerCall(flight, CALL_HOLD);
    }
    if (AllMembersInMode(flight, AI_WAITING_IN_HANGAR)) SetFlightRecordMode(flight->id, AI_WAITING_IN_HANGAR);
}

void runwayStage(Flight* flight) {
    if (flight->id != PlayerFlightId) {
        if (AllMembersInMode(flight, AI_WAITING_ON_RUNWAY)) {
            SetFlightRecordMode(flight->id, AI_WAITING_ON_RUNWAY);
            towerCall(flight, CALL_RUNWAY);
        }
        return;
    }
    // Same rule as the player's hold, without the take-off waypoint check.
    if (AllOthersInMode(flight, AI_WAITING_ON_RUNWAY) && PlayerAtStage(flight, AI_WAITING_ON_RUNWAY)) {
        SetFlightRecordMode(flight->id, AI_WAITING_ON_RUNWAY);
        towerCall(flight, playerOnGround() ? CALL_RUNWAY : ORDER_RUNWAY);
    }
}

void takeOffStage(Flight* flight) {
    // leaderCalled makes the leader's radio call happen only once per take-off.
    if (!flight->leaderCalled) {
        LeaderRadioFlight(flight->id, 1);
        flight->leaderCalled = 1;
    }
    // Nothing changes until every live member cruises.
    if (!AllMembersInMode(flight, AI_CRUISING)) return;
    if (isInterceptMission(flight)) {
        // An interceptor keeps its take-off stage until it is 5 m up, then turns to its target
        // with SetFlightMode so the members follow.
        if (flight->pos[2] < CLIMBED_OUT_DOWN) SetFlightMode(flight->id, AI_INTERCEPTING_FLIGHT);
    } else {
        SetFlightRecordMode(flight->id, AI_CRUISING);
        becomeSideService(flight);
    }
    // Runs on each update once all members cruise, freeing each plane's apron and helipad slots.
    for (ObjectId member : flight->members) {
        if (Plane* plane = GetPlane(member)) {
            plane->apronSlot = -1;
            plane->helipadSlot = -1;
        }
    }
}

void tankerRequest(Flight* flight) {
    const Flight* tanker = GetFlight(flight->tankerFlight);
    if (!tanker) {
        // A tanker flight that has lost its members sends the flight back to cruising.
        SetFlightRecordMode(flight->id, AI_CRUISING);
        return;
    }
    // The rendezvous point goes into targetPos, computed with the flight's cruise speed at the
    // tanker's altitude.
    GetFlightInterceptPoint(flight->id, tanker->id, flight->targetPos,
                            GetCruiseSpeed(flight->planeType, tanker->pos[2]), tanker->pos[2]);
    // The tanker is called only inside 15 km of the rendezvous and while the tanker flight is
    // active.
    if (!(horizontalDistance(flight, flight->targetPos) < TANKER_CALL_DISTANCE) || !tanker->active) return;
    const std::int32_t* data = PackMessageData(4, std::int32_t(OBJECT_PLANE), std::int32_t(flight->members[0]),
                                               std::int32_t(OBJECT_TANKER), std::int32_t(tanker->members[0]));
    const std::int32_t* av = PackAvMessageData(4, std::int32_t(flight->callsign), std::int32_t(flight->callsignNumber),
                                               0, std::int32_t(tanker->callsignNumber));
    SendRadioMessage(CALL_TANKER, data, av);
}

}  // namespace

bool AnyMemberInMode(const Flight* flight, std::uint8_t mode) {
    for (ObjectId member : flight->members)
        if (const Plane* plane = memberPlane(member); plane && plane->aiMode == mode) return true;
    return false;
}

// True when no live member has another mode, so also true for a flight with no live members.
bool AllMembersInMode(const Flight* flight, std::uint8_t mode) {
    for (ObjectId member : flight->members)
        if (const Plane* plane = memberPlane(member); plane && plane->aiMode != mode) return false;
    return true;
}

// Same as AllMembersInMode but ignoring the player plane, whose stage PlayerAtStage tests
// separately.
bool AllOthersInMode(const Flight* flight, std::uint8_t mode) {
    for (ObjectId member : flight->members) {
        if (member == PlayerPlaneId) continue;
        if (const Plane* plane = memberPlane(member); plane && plane->aiMode != mode) return false;
    }
    return true;
}

// The mode that all live members share, or 0 when they differ or none is live; for example,
// cruising, cruising and landing give 0.
std::uint8_t CommonMemberMode(const Flight* flight) {
    int common = -1;
    for (ObjectId member : flight->members) {
        const Plane* plane = memberPlane(member);
        if (!plane) continue;
        if (common < 0) common = plane->aiMode;
        else if (common != plane->aiMode) return 0;
    }
    return common < 0 ? 0 : static_cast<std::uint8_t>(common);
}

bool PlayerAtStage(const Flight* flight, std::uint8_t mode) {
    const Plane* player = GetPlane(PlayerPlaneId);
    if (!player) return false;
    // Being in the mode is enough; otherwise only the hold and line-up stages can be met by
    // position, and only on the ground.
    if (player->aiMode == mode) return true;
    if (!player->onGround || (mode != AI_WAITING_ON_HOLD && mode != AI_WAITING_ON_RUNWAY)) return false;
    // The hold and the line-up are at the start of the flight's runway.
    const int node = GetRunwayStartNode(flight->homeAirbase, flight->runway);
    if (node < 0) return false;
    Vector3 point;
    GetApronNodePosition(point, flight->homeAirbase, node);
    // Measured from the flight model position, so 249 m counts and 250 m does not.
    return Distance2D(point, player->fmPosition) < STAGE_DISTANCE;
}

void UpdateActiveFlight(Flight* flight) {
    // A hangar flight is skipped entirely; contact reports and the sync from the leader run before
    // the mode rules.
    if (!flight || flight->mode == AI_WAITING_IN_HANGAR) return;
    UpdateFlightContactReports(flight);
    SyncFlightFromLeader(flight);

    switch (flight->mode) {
    case AI_LANDING:
        // Landing ends as soon as no member is still landing.
        if (!AnyMemberInMode(flight, AI_LANDING)) SetFlightRecordMode(flight->id, AI_TAXIING);
        break;
    case AI_TAXIING: taxiingStage(flight); break;
    case AI_TAXIING_TO_RUNWAY: runwayStage(flight); break;
    case AI_TAKING_OFF: takeOffStage(flight); break;
    case AI_INTERCEPTING_FLIGHT: {
        // Only a flight target is chased; a missing one clears the target and sends the flight
        // back to cruising.
        const Flight* target = flight->targetKind == TARGET_FLIGHT ? GetFlight(flight->targetId) : nullptr;
        if (!target) {
            clearTarget(flight);
            SetFlightMode(flight->id, AI_CRUISING);
            break;
        }
        // The intercept point is recomputed on each update for 0.75 of the maximum speed and
        // written to targetPos.
        GetFlightInterceptPoint(flight->id, target->id, flight->targetPos, 0.75 * GetPlaneMaxSpeed(flight),
                                -10000.0);
        if (horizontalDistance(flight, flight->targetPos) < INTERCEPT_DONE_DISTANCE)
            SetFlightMode(flight->id, AI_CRUISING);
        break;
    }
    case AI_STRIKING:
    case AI_ATTACKING_VEHICLES:
    case AI_DROPPING_SUPPLIES:
        // The attack stage ends once no member is still in it.
        if (!AnyMemberInMode(flight, flight->mode)) SetFlightRecordMode(flight->id, AI_CRUISING);
        break;
    case AI_AWAITING_REFUEL:
        if (AllMembersInMode(flight, AI_DONE_REFUELLING)) refuelled(flight);
        break;
    case AI_INTERCEPTING_GBASED: {
        const Group* group = GetGroup(flight->targetId);
        // targetKind must be 1 to 3 and the group must still have members, else the intercept is
        // dropped.
        if (flight->targetKind < 1 || flight->targetKind > 3 || !group || group->memberCount <= 0) {
            clearTarget(flight);
            SetFlightMode(flight->id, AI_CRUISING);
            break;
        }
        UpdateFlightTargetGroupPos(flight->id);
        // Measured to the group's own position, not to targetPos.
        if (horizontalDistance(flight, group->posMetres) < INTERCEPT_DONE_DISTANCE)
            SetFlightMode(flight->id, AI_ATTACKING_VEHICLES);
        break;
    }
    // Only AI flights report to the AWACS.
    case AI_INTERCEPTING_TO_VIS_IDENT: InterceptToIdentifyStep(flight, flight->id != PlayerFlightId); break;
    case AI_DONE_REFUELLING: refuelled(flight); break;
    default: break;
    }

    // These modes are ended here only for AI flights.
    if (flight->id != PlayerFlightId) {
        switch (flight->mode) {
        case AI_DOGFIGHTING:
            if (IsDogfightOver(flight->id)) SetFlightMode(flight->id, AI_CRUISING);
            break;
        case AI_REFUELLING:
            // Refuelling ends once no member is refuelling, waiting for it or attaching.
            if (!AnyMemberInMode(flight, AI_REFUELLING) && !AnyMemberInMode(flight, AI_AWAITING_REFUEL) &&
                !AnyMemberInMode(flight, AI_ATTACHING))
                SetFlightRecordMode(flight->id, AI_CRUISING);
            break;
        case AI_INTERCEPTING_TO_REFUEL: tankerRequest(flight); break;
        default: break;
        }
    }

    // An interceptor climbing out keeps its take-off stage until it turns to
    // its target above 5 m, though its members already cruise.
    if (flight->mode == AI_TAKING_OFF && isInterceptMission(flight)) return;
    // Otherwise the flight adopts its members' shared mode; a result of 0 (mixed or none) leaves
    // the flight's mode as it is.
    const std::uint8_t common = CommonMemberMode(flight);
    if (common != 0 && common != flight->mode) SetFlightRecordMode(flight->id, common);
}

bool IsFlightEngaged(std::int16_t flightId) {
    const Flight* flight = GetFlight(flightId);
    if (!flight) return false;
    for (ObjectId member : flight->members) {
        const Plane* plane = memberPlane(member);
        if (!plane) continue;
        // Any live member with an incoming missile or a threat score above 0.02 makes the flight
        // engaged.
        if (plane->incomingMissile || plane->threatScore > 0.02f) return true;
        const Plane* target = GetPlane(plane->airTarget);
        // So does a member whose air target, scored above 0.06, belongs to a flight of another
        // allegiance.
        if (target && plane->airTargetScore > 0.06f) {
            const Flight* targetFlight = GetFlight(target->flight);
            if (targetFlight && targetFlight->allegiance != flight->allegiance) return true;
        }
    }
    return false;
}

bool IsFlightUnderThreat(std::int16_t flightId) {
    const Flight* flight = GetFlight(flightId);
    if (!flight) return false;
    // These two flight modes count as threatened without further checks.
    if (flight->mode == AI_DOGFIGHTING || flight->mode == AI_ATTACKING_VEHICLES) return true;
    // Both bounds keep the index inside the waypoint list and the array.
    if (flight->currentWaypoint < flight->waypointCount && flight->currentWaypoint < FLIGHT_WAYPOINTS) {
        const Waypoint& waypoint = flight->waypoints[flight->currentWaypoint];
        // Waypoint coordinates are scaled by EIGHT_FEET_IN_METRES, with z going to the first axis
        // and x to the second.
        const double there[3] = {waypoint.z * EIGHT_FEET_IN_METRES, waypoint.x * EIGHT_FEET_IN_METRES, 0.0};
        if (waypoint.task >= TASK_FIRST_STRIKE && waypoint.task <= TASK_LAST_STRIKE &&
            horizontalDistance(flight, there) < STRIKE_THREAT_DISTANCE)
            return true;
    }
    // A chasing flight counts only when it is hostile and within 74,160 m horizontally.
    if (const Flight* chaser = GetFlight(flight->attackerFlight);
        chaser && chaser->allegiance != flight->allegiance && horizontalDistance(flight, chaser->pos) < CHASER_THREAT_DISTANCE)
        return true;
    if (IsFlightEngaged(flightId)) return true;
    // The last check catches a member that dogfights while the flight's own mode has not yet
    // followed.
    return AnyMemberInMode(flight, AI_DOGFIGHTING);
}

bool IsPlayerUnderThreat() {
    // The local player's flight is checked first, then, in a network game, the flight of each
    // playing remote player with a comms id.
    if (PlayerFlightId >= 0 && IsFlightUnderThreat(PlayerFlightId)) return true;
    if (!NetGameActive) return false;
    for (const NetPlayer& player : NetPlayers) {
        if (player.commsId < 0 || player.status != NET_PLAYER_PLAYING) continue;
        const Plane* plane = GetPlane(player.planeId);
        if (plane && IsFlightUnderThreat(plane->flight)) return true;
    }
    return false;
}

bool IsDogfightOver(std::int16_t flightId) {
    const Flight* flight = GetFlight(flightId);
    // A missing flight counts as done fighting.
    if (!flight) return true;
    switch (flight->role) {
    case FROLE_ESCORT:
    case FROLE_AIR_INTERCEPT:
    case FROLE_AIR_KILL:
        for (ObjectId member : flight->members) {
            const Plane* plane = memberPlane(member);
            const Plane* target = plane ? GetPlane(plane->airTarget) : nullptr;
            const Flight* targetFlight = target ? GetFlight(target->flight) : nullptr;
            // Members without a live plane, or without an air target in a hostile flight, are
            // skipped.
            if (!targetFlight || targetFlight->allegiance == flight->allegiance) continue;
            // For escort and intercept roles, any member on a hostile target keeps the fight
            // going.
            if (flight->role != FROLE_AIR_KILL) return false;
            // An air-kill flight keeps fighting only while a member targets its assigned target
            // flight.
            if (flight->assignedTargetKind == TARGET_FLIGHT && targetFlight->id == flight->assignedTargetId)
                return false;
        }
        return true;
    // Other roles are done once the flight is no longer engaged.
    default: return !IsFlightEngaged(flightId);
    }
}

std::int16_t FindNearestMissionFlight(const Vector3& position, std::uint8_t allegiance, std::int16_t missionType,
                                      std::uint8_t planeType, std::uint8_t callsignNumber) {
    std::int16_t found = -1;
    double best = 0.0;
    for (std::int16_t id = 0; id < numflights; ++id) {
        const Flight* flight = GetFlight(id);
        if (!flight || flight->planeType != planeType) continue;
        // A callsign number of 0 matches any flight.
        if (callsignNumber != 0 && flight->callsignNumber != callsignNumber) continue;
        const Mission* mission = GetMission(flight->mission);
        if (!mission || mission->role != missionType || !AreAllied(mission->allegiance, allegiance)) continue;
        // Horizontal distance only; for equal distances the lower flight id is kept, and the
        // result is -1 when nothing matches.
        const double d = Hypot(flight->pos[0] - position.x, flight->pos[1] - position.y);
        if (found < 0 || d < best) {
            best = d;
            found = id;
        }
    }
    return found;
}
