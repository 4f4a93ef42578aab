/*
 * Owns the fixed store of flight records and the operations the AI applies to a flight as one
 * unit. initialiseFlights fills a stack of free ids, AllocFlight pops from it, and FreeFlight
 * pushes back and zeroes the record. Each mode change first runs LeaveFlightMode, which gives back
 * any attacker claim the old mode held on a target flight or group. The new mode then reaches the
 * member planes, either directly or as a network order for planes owned elsewhere. The target,
 * intercept, radio, lights and route helpers all read and write the same records, and they treat
 * pos[0] as north and pos[1] as east, in metres.
 */
#include "sim/flights.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "ai/aimode.h"
#include "ai/flightquery.h"
#include "ai/radio.h"
#include "ai/radioplane.h"
#include "ai/sensors.h"
#include "core/fatal.h"
#include "core/memory.h"
#include "flight/atmosphere.h"
#include "flight/planetype.h"
#include "net/net_pending.h"
#include "render/globshape.h"
#include "render/shapetab.h"
#include "render/ss.h"
#include "sim/cg_targ.h"
#include "sim/gamestate.h"
#include "sim/groups.h"
#include "sim/mainloop.h"
#include "sim/newmiss.h"
#include "sim/planequery.h"
#include "sim/planestate.h"
#include "sim/planetarget.h"
#include "sim/sides.h"
#include "sim/skiptime_pending.h"
#include "sim/terrain.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"

// Capacity of the store; ids run from 0 to max_flights - 1.
std::int32_t max_flights = 0;
Flight* FlightRecords = nullptr;
// Stack of free ids; every entry at or above numflightsfree holds FREE_INDEX once its id has been
// handed out.
std::int16_t* FlightFreeStack = nullptr;
std::int32_t numflightsfree = 0;
// DistanceBetweenFlights treats ids below this count as flights in use.
std::int16_t numflights = 0;

namespace {

constexpr double GRAVITY = 9.81;
// Beyond this distance an intercept must be affordable in fuel.
constexpr double INTERCEPT_FUEL_CHECK_DISTANCE = 92700.0;
constexpr int LIGHTS_OFF_SEQUENCE = 89;
constexpr int LIGHTS_ON_SEQUENCE = 90;
constexpr int RADIO_LEADER_CALL = 136;
constexpr int RADIO_LEADER_CALL_MANY = 137;
constexpr int RADIO_CONTACT_REPORT = 273;

// Callers write an object's state directly when this holds; otherwise they leave the change to its
// owner, as SetFlightPlanesMode does with a network order.
bool singlePlayOrOwned(std::int32_t owner) { return !NetGameActive || owner == CommsInfo.localId; }

// Zeroes the records and fills the stack so that ids come off as 0, 1, 2, ...
void initialiseFlights() {
    std::memset(static_cast<void*>(FlightRecords), 0, sizeof(Flight) * static_cast<std::size_t>(max_flights));
    for (int i = 0; i < max_flights; ++i) {
        // Slot i holds max_flights - 1 - i, so the top of the stack holds 0: with 3 flights the
        // stack reads 2, 1, 0 and the first pop takes id 0.
        FlightFreeStack[i] = static_cast<std::int16_t>(max_flights - 1 - i);
        FlightRecords[i].id = static_cast<std::int16_t>(i);
        FlightRecords[i].slot = i;
    }
    numflightsfree = max_flights;
}

bool isStrikeTask(std::uint8_t task) { return task >= TASK_FIRST_STRIKE && task <= TASK_LAST_STRIKE; }

// A waypointCount above FLIGHT_WAYPOINTS still reads no further than the array.
int routeLength(const Flight& flight) { return flight.waypointCount < FLIGHT_WAYPOINTS ? flight.waypointCount : FLIGHT_WAYPOINTS; }

// The allegiance of the ground under the flight.
std::uint8_t groundAllegiance(const Flight& flight) {
    // pos[1] gives the tile column and pos[0] the row, and the row is flipped against the map
    // height before the lookup.
    const std::int32_t tileX = MetresToTile(flight.pos[1]);
    const std::int32_t tileZ = MetresToTile(flight.pos[0]);
    return GetAllegianceAt(tileX, GetMapTilesHigh() - tileZ);
}

// A radio call from the flight's leader to the flight.
void leaderToFlight(const Flight& flight, int kind, std::int32_t value, const std::int32_t* avData) {
    SendRadioMessage(kind, PackMessageData(5, OBJECT_PLANE, flight.members[0], OBJECT_FLIGHT, flight.id, value), avData);
}

// The player's plane is left out, and members that do not exist are skipped.
void runMemberSequence(const Flight& flight, int sequence) {
    for (ObjectId member : flight.members) {
        if (member == PlayerPlaneId) continue;
        if (const Plane* plane = GetPlane(member)) ssRunSequence(plane->shape, sequence);
    }
}

// Drops the flight's present target before it takes a new one.
void dropFlightTarget(std::int16_t id, const Flight& flight) {
    // For a flight target this releases the target flight's claim, and for group kinds 1 to 3 the
    // group's claim; both calls also set this flight cruising with no target.
    if (flight.targetId == -1) return;
    if (flight.targetKind == TARGET_FLIGHT)
        ClearFlightTargetFlight(id, flight.targetId);
    else if (flight.targetKind >= 1 && flight.targetKind <= 3)
        ClearFlightTargetGroup(id, flight.targetId);
}

void setNoTarget(Flight& flight) {
    flight.targetKind = TARGET_NONE;
    flight.targetId = -1;
}

// A member the re-pairing of RemovePlaneFromFlight may pair: it exists, is not
// dead and is not the plane leaving.
bool pairable(ObjectId id, ObjectId leaving) {
    const Plane* plane = GetPlane(id);
    return plane && id != leaving && !(plane->status & PLANE_DEAD);
}

// A score of 0 rules the flight out, and an escort or interceptor that is already dogfighting
// scores lower than one that is still free.
int coverScore(const Flight& flight) {
    switch (flight.role) {
    case FROLE_ESCORT: return flight.mode == AI_DOGFIGHTING ? 7 : 10;
    case FROLE_WW: return 3;
    case FROLE_AIR_KILL: return 5;
    case FROLE_AIR_INTERCEPT: return flight.mode == AI_DOGFIGHTING ? 6 : 9;
    case FROLE_EECM: return 3;
    default: return 0;
    }
}

// Same scoring for strike support; a flight already busy on the matching attack scores lower.
int strikeScore(const Flight& flight) {
    switch (flight.role) {
    case FROLE_WW: return flight.mode == AI_ATTACKING_VEHICLES ? 9 : 10;
    case FROLE_GROUND_KILL: return flight.mode == AI_STRIKING ? 3 : 5;
    case FROLE_GROUND_INTERCEPT:
    case FROLE_EECM: return flight.mode == AI_ATTACKING_VEHICLES ? 7 : 8;
    default: return 0;
    }
}

// The first flight of the asking flight's mission with the strictly highest score above 0.
std::int16_t bestMissionPartner(const Flight* asking, int (*score)(const Flight&)) {
    if (!asking) return -1;
    const Mission* mission = GetMission(asking->mission);
    if (!mission) return -1;
    std::int16_t best = -1;
    int bestScore = 0;
    for (std::int16_t member : mission->members) {
        if (member == asking->id) continue;
        const Flight* flight = GetFlight(member);
        if (!flight) continue;
        const int value = score(*flight);
        // When scores tie, the earlier member is kept; if every score is 0 the result stays -1.
        if (value > bestScore) {
            bestScore = value;
            best = member;
        }
    }
    return best;
}

}  // namespace

// ---- the store ---------------------------------------------------------------------

int AllocFlightStore(int count) {
    // Any earlier store is released first. If an allocation fails, both blocks are freed and the
    // store is left empty with max_flights 0 before the fatal error.
    FreeFlightStore();
    max_flights = count;
    FlightRecords = static_cast<Flight*>(MemoryHeapAlloc(sizeof(Flight) * static_cast<std::size_t>(count)));
    FlightFreeStack = static_cast<std::int16_t*>(MemoryHeapAlloc(sizeof(std::int16_t) * static_cast<std::size_t>(count)));
    if (!FlightRecords || !FlightFreeStack) {
        FreeFlightStore();
        FatalError("Unable to allocate flights in flights");
        return count;
    }
    initialiseFlights();
    return count;
}

// Needs a store from AllocFlightStore; it refills the free stack, zeroes every record and leaves
// no flights counted.
void ResetFlightStore() {
    if (!FlightRecords || !FlightFreeStack) {
        FatalError("Unable to allocate flights in flights");
        return;
    }
    initialiseFlights();
    numflights = 0;
}

void FreeFlightStore() {
    std::free(FlightRecords);
    std::free(FlightFreeStack);
    FlightRecords = nullptr;
    FlightFreeStack = nullptr;
    max_flights = 0;
    numflightsfree = 0;
    // No store, no flights in use: a later store starts empty.
    numflights = 0;
}

Flight* AllocFlight() {
    // Running out of records is not an error here: the caller gets nullptr and must handle it.
    if (numflightsfree <= 0) return nullptr;
    if (!FlightRecords || !FlightFreeStack) {
        FatalError("Flights list is NULL");
        return nullptr;
    }
    --numflightsfree;
    // Pops the top id; the emptied entry is then marked FREE_INDEX, which FreeFlight checks before
    // it pushes.
    const std::int16_t id = FlightFreeStack[numflightsfree];
    if (id == FREE_INDEX || id < 0 || id >= max_flights) {
        FatalError("Bad FLIGHT id at %d", numflightsfree);
        return nullptr;
    }
    FlightFreeStack[numflightsfree] = FREE_INDEX;
    Flight& flight = FlightRecords[id];
    // The rest of the record is already zero from FreeFlight or initialiseFlights, so only these
    // fields are set.
    flight.ownerNetId = 0;
    flight.targetWork = -1;
    flight.slot = id;
    return &flight;
}

void FreeFlight(std::int16_t id) {
    // A full stack means every id is already free, so there is no room to push.
    if (numflightsfree >= max_flights) {
        FatalError("numflightsfree %d is greater then max_flights %d", numflightsfree, max_flights);
        return;
    }
    if (!FlightRecords || !FlightFreeStack) {
        FatalError("Flights list is NULL");
        return;
    }
    // The entry about to be written must still hold the FREE_INDEX mark that AllocFlight left;
    // otherwise the stack and numflightsfree disagree.
    if (FlightFreeStack[numflightsfree] != FREE_INDEX) {
        FatalError("numflightsfree %d is not FREE_INDEX", numflightsfree);
        return;
    }
    if (id < 0 || id >= max_flights) {
        FatalError("Bad FLIGHT id %d in FreeFlight", id);
        return;
    }
    FlightFreeStack[numflightsfree++] = id;
    Flight& flight = FlightRecords[id];
    // Everything else is zeroed, so the next AllocFlight starts from a blank record apart from the
    // fields it sets.
    std::memset(static_cast<void*>(&flight), 0, sizeof flight);
    // The record keeps naming its own slot.
    flight.id = id;
    flight.slot = id;
}

Flight* GetFlightSlot(std::int16_t id) {
    // Returns the record whether or not it is in use; only the range and the store are checked.
    if (id < 0 || id >= max_flights || !FlightRecords) return nullptr;
    return &FlightRecords[id];
}

// ---- modes -------------------------------------------------------------------------

void LeaveFlightMode(std::int16_t id, std::uint8_t newMode) {
    Flight* flight = GetFlightSlot(id);
    if (!flight) return;
    // Undoes what the old mode set up, judged against newMode, so a change that carries on the
    // same attack keeps its claim.
    switch (flight->mode) {
    case AI_DOGFIGHTING:
    case AI_ATTACKING_VEHICLES:
        // A flight that is not active falls back to the target it was assigned before the fight.
        if (!flight->active) {
            flight->targetKind = flight->assignedTargetKind;
            flight->targetId = flight->assignedTargetId;
        }
        flight->flags &= static_cast<std::uint8_t>(~FLIGHT_ATTACKING);
        break;
    case AI_INTERCEPTING_FLIGHT: {
        if (flight->targetKind != TARGET_FLIGHT || flight->targetId == -1) break;
        Flight* target = GetFlightSlot(flight->targetId);
        // The target flight's attacker claim is released only when this flight holds it, the new
        // mode is neither an intercept nor a dogfight, and the flight is active.
        if (target && target->attackerFlight == id && newMode != AI_INTERCEPTING_FLIGHT && newMode != AI_DOGFIGHTING &&
            flight->active) {
            target->attackerFlight = -1;
            setNoTarget(*flight);
            flight->flags &= static_cast<std::uint8_t>(~FLIGHT_ATTACKING);
        }
        break;
    }
    case AI_INTERCEPTING_GBASED: {
        if (flight->targetKind != TARGET_GROUP || flight->targetId == -1) break;
        Group* group = GetGroup(flight->targetId);
        // The same rule applies to a group, so the claim survives a move from intercepting to
        // attacking its vehicles.
        if (group && group->attackerFlight == id && newMode != AI_INTERCEPTING_GBASED &&
            newMode != AI_ATTACKING_VEHICLES && flight->active) {
            group->attackerFlight = -1;
            setNoTarget(*flight);
            flight->flags &= static_cast<std::uint8_t>(~FLIGHT_ATTACKING);
        }
        break;
    }
    default: break;
    }
}

// Unlike SetFlightMode, only dogfight and intercept modes reach the members here, and they are set
// directly with no network order; the waiting modes zero the speeds and pos[2] on the record
// itself.
void SetFlightRecordMode(std::int16_t id, std::uint8_t mode) {
    LeaveFlightMode(id, mode);
    Flight* flight = GetFlightSlot(id);
    if (!flight) return;
    switch (mode) {
    case AI_BLANK:
    case AI_WAITING_IN_HANGAR:
    case AI_WAITING_ON_RUNWAY:
        flight->speed = 0;
        flight->predictSpeed = 0;
        flight->pos[2] = 0;
        break;
    case AI_DOGFIGHTING:
        flight->fightWork = 0;
        SetFlightMembersAIMode(id, mode);
        // Raised only for a flight that IsHumanFlight accepts.
        if (IsHumanFlight(id)) SkipUnderThreat = 1;
        break;
    case AI_INTERCEPTING_FLIGHT:
    case AI_INTERCEPTING_GBASED: SetFlightMembersAIMode(id, mode); break;
    case AI_SEARCHING: SwitchFlightRadarOn(id); break;
    case AI_STRIKING:
    case AI_ATTACKING_VEHICLES:
    case AI_REFUELLING:
        if (IsHumanFlight(id)) SkipUnderThreat = 1;
        break;
    default: flight->flags &= static_cast<std::uint8_t>(~FLIGHT_ATTACKING); break;
    }
    flight->mode = mode;
}

void SetFlightMode(std::int16_t id, std::uint8_t mode) {
    LeaveFlightMode(id, mode);
    Flight* flight = GetFlightSlot(id);
    if (!flight) return;
    // LeaveFlightMode has already run, so when a mode below returns early for lack of a target or
    // tanker, the old claims are released while flight->mode keeps its old value.
    switch (mode) {
    case AI_BLANK:
    case AI_WAITING_IN_HANGAR:
    case AI_WAITING_ON_RUNWAY: break;
    case AI_CRUISING:
    case AI_DOGFIGHTING:
    case AI_SEARCHING: SetFlightPlanesMode(flight, mode); break;
    case AI_INTERCEPTING_FLIGHT:
    case AI_ATTACKING_VEHICLES:
    case AI_INTERCEPTING_GBASED:
    case AI_SHADOWING:
    case AI_INTERCEPTING_TO_VIS_IDENT:
        if (flight->targetId == -1) return;
        SetFlightPlanesMode(flight, mode);
        break;
    case AI_STRIKING:
        if (flight->targetKind == TARGET_NONE || flight->targetId == -1) return;
        AssignFlightMemberTargets(flight);
        SetFlightPlanesMode(flight, mode);
        break;
    case AI_REFUELLING:
        // The members wait as AI_AWAITING_REFUEL while the record holds AI_REFUELLING, and the low
        // three bits of subState restart at 0.
        SetFlightPlanesMode(flight, AI_AWAITING_REFUEL);
        flight->subState &= static_cast<std::uint8_t>(~0x07);
        break;
    case AI_INTERCEPTING_TO_REFUEL:
        if (flight->tankerFlight == -1) return;
        SetFlightPlanesMode(flight, mode);
        flight->subState &= static_cast<std::uint8_t>(~0x07);
        break;
    default:
        flight->flags &= static_cast<std::uint8_t>(~FLIGHT_ATTACKING);
        SetFlightPlanesMode(flight, mode);
        break;
    }
    flight->mode = mode;
}

void SetFlightPlanesMode(Flight* flight, std::uint8_t mode) {
    if (!flight) return;
    for (ObjectId member : flight->members) {
        if (member == -1) continue;
        const Plane* plane = GetPlane(member);
        // Members already in the mode get no call, so repeating a mode sends no network orders.
        if (!plane || plane->aiMode == mode) continue;
        if (singlePlayOrOwned(plane->owner))
            SetPlaneAIMode(member, mode);
        else
            SendPlaneModeOrder(flight->id, member, mode);
    }
}

void SetFlightMembersAIMode(std::int16_t id, std::uint8_t mode) {
    const Flight* flight = GetFlightSlot(id);
    if (!flight) return;
    // Sets the mode locally on every member that exists, whoever owns it.
    for (ObjectId member : flight->members)
        if (GetPlane(member)) SetPlaneAIMode(member, mode);
}

// ---- targets and intercepts ------------------------------------------------------------

void StartFlightIntercept(std::int16_t id, std::int16_t targetId) {
    Flight* flight = GetFlightSlot(id);
    if (!flight) return;
    // A flight may be abstract (no planes): its type row gives the speed.
    const double speed = flight->planeType < PLANE_TYPE_COUNT ? 0.75 * GetPlaneMaxSpeed(flight) : 0.0;
    // Dropping the old target also sets the flight cruising and clears its target, so the new
    // target has to be written after this call.
    dropFlightTarget(id, *flight);
    flight->targetKind = TARGET_FLIGHT;
    flight->targetId = targetId;
    // SetFlightMode returns early when there is no target, which is why the target is set before
    // the mode.
    SetFlightMode(id, AI_INTERCEPTING_FLIGHT);
    // Only the owner writes the attacker claim into the target flight.
    if (singlePlayOrOwned(flight->ownerNetId)) {
        if (Flight* target = GetFlightSlot(targetId)) target->attackerFlight = id;
    }
    // The aim point is worked out at three quarters of the type's top speed, or at 0 for a type
    // outside the table.
    GetFlightInterceptPoint(id, targetId, flight->targetPos, speed, -10000.0);
    flight->flags |= FLIGHT_ATTACKING;
}

void ClearFlightTargetFlight(std::int16_t id, std::int16_t targetId) {
    if (targetId != -1) {
        Flight* target = GetFlightSlot(targetId);
        // The claim is released only if this flight holds it and this machine may write to the
        // target.
        if (target && target->attackerFlight == id && singlePlayOrOwned(target->ownerNetId)) {
            target->attackerFlight = -1;
            target->targetWork = -1;
        }
    }
    // Cruising needs no target, so the mode changes before the target fields are cleared.
    SetFlightMode(id, AI_CRUISING);
    if (Flight* flight = GetFlightSlot(id)) {
        setNoTarget(*flight);
        flight->targetWork = -1;
    }
}

void ClearFlightTargetGroup(std::int16_t id, std::int16_t groupId) {
    Group* group = GetGroup(groupId);
    if (group && group->attackerFlight == id && singlePlayOrOwned(group->ownerNetId)) {
        group->attackerFlight = -1;
        group->attackWork = -1;
    }
    SetFlightMode(id, AI_CRUISING);
    if (Flight* flight = GetFlightSlot(id)) {
        setNoTarget(*flight);
        flight->targetWork = -1;
    }
}

void SetFlightTargetGroup(std::int16_t id, std::int16_t groupId) {
    Flight* flight = GetFlightSlot(id);
    if (!flight) return;
    dropFlightTarget(id, *flight);
    flight->targetKind = TARGET_GROUP;
    flight->targetId = groupId;
    // The target fields and the group's claim are both written before the mode change, because
    // AI_INTERCEPTING_GBASED is refused when there is no target.
    if (Group* group = GetGroup(groupId); group && singlePlayOrOwned(group->ownerNetId)) group->attackerFlight = id;
    SetFlightMode(id, AI_INTERCEPTING_GBASED);
    UpdateFlightTargetGroupPos(id);
    flight->flags |= FLIGHT_ATTACKING;
}

void UpdateFlightTargetGroupPos(std::int16_t id) {
    Flight* flight = GetFlightSlot(id);
    if (!flight) return;
    const Group* group = GetGroup(flight->targetId);
    if (!group) return;
    // Group coordinates are scaled by EIGHT_FEET_IN_METRES and reordered: group pos[2] goes to
    // element 0, pos[0] to element 1 and pos[1] to element 2, matching the waypoint conversion
    // that puts z first.
    flight->targetPos[0] = EIGHT_FEET_IN_METRES * group->pos[2];
    flight->targetPos[1] = EIGHT_FEET_IN_METRES * group->pos[0];
    flight->targetPos[2] = EIGHT_FEET_IN_METRES * group->pos[1];
}

void CopyGroupPosToFlightTarget(std::int16_t id, std::int16_t groupId) {
    Flight* flight = GetFlightSlot(id);
    const Group* group = GetGroup(groupId);
    if (!flight || !group) return;
    // Takes the group's metre position as it is, with no reordering.
    for (int i = 0; i < 3; ++i) flight->targetPos[i] = group->posMetres[i];
}

void GetFlightTargetPos(const Flight* flight, double out[3]) {
    if (!flight) return;
    // When the target is missing, or its kind has no case here, out keeps whatever the caller put
    // in it.
    switch (flight->targetKind) {
    case TARGET_FLIGHT:
        if (const Flight* target = GetFlightSlot(flight->targetId))
            for (int i = 0; i < 3; ++i) out[i] = target->pos[i];
        break;
    case 1:
    case 2:
    case 3:
        if (const Group* group = GetGroup(flight->targetId))
            for (int i = 0; i < 3; ++i) out[i] = group->posMetres[i];
        break;
    case TARGET_STATIC:
    case TARGET_STATIC_ELEMENT:
        if (const Static* element = GetStatic(flight->targetId)) {
            // Static positions are converted from world units in z, x order, and the height comes
            // from the ground under that point.
            out[0] = element->pos.z * WORLD_UNITS_TO_METRES;
            out[1] = element->pos.x * WORLD_UNITS_TO_METRES;
            out[2] = GetGroundHeightAt(Vector3{out[0], out[1], 0.0});
        }
        break;
    default: break;
    }
}

int CalcInterceptTime(const Flight* target, const Flight* interceptor, double& seconds, double speed, double altitude,
                      double fuelFactor) {
    // Returns 1 when the interceptor can close on the target and, past
    // INTERCEPT_FUEL_CHECK_DISTANCE, can afford the trip. For example, 50000 m at a closing speed
    // of 250 m/s gives 200 s, and at that distance no fuel test follows. A closing speed of 0 or
    // less gives seconds of -1 and a result of 0.
    const double north = target->pos[0] - interceptor->pos[0];
    const double east = target->pos[1] - interceptor->pos[1];
    // Bearing from the interceptor to the target, measured from north toward east.
    const double bearing = std::atan2(east, north);
    const double distance = std::hypot(north, east);
    const double closing = CalcClosingSpeed(target->heading, target->speed, bearing, speed);
    if (closing <= 0.0) {
        seconds = -1.0;
        return 0;
    }
    seconds = distance / closing;
    if (distance > INTERCEPT_FUEL_CHECK_DISTANCE) {
        // A type outside the table has no fuel figure: it cannot afford the trip.
        if (interceptor->planeType >= PLANE_TYPE_COUNT) return 0;
        // The thrust needed for the whole trip must fit within fuel times fuelFactor;
        // GetFlightInterceptPoint passes 0.5.
        if (GetRequiredThrust(interceptor->planeType, seconds, speed, altitude) > interceptor->fuel * fuelFactor)
            return 0;
    }
    return 1;
}

int GetFlightInterceptPoint(std::int16_t interceptorId, std::int16_t targetId, double out[3], double speed,
                            double altitude) {
    const Flight* interceptor = GetFlightSlot(interceptorId);
    const Flight* target = GetFlightSlot(targetId);
    if (!interceptor || !target) return 0;
    // Only the travelling modes get a lead point; any other target is aimed at where it is now,
    // and that counts as success.
    switch (target->mode) {
    case AI_CRUISING:
    case AI_INTERCEPTING_FLIGHT:
    case AI_INTERCEPTING_GBASED:
    case AI_INTERCEPTING_TO_REFUEL:
    case AI_INTERCEPTING_TO_VIS_IDENT: {
        double seconds = 0.0;
        if (CalcInterceptTime(target, interceptor, seconds, speed, altitude, 0.5)) {
            // The lead point carries the target along predictHeading for predictSpeed times the
            // closing time. For example, 200 m/s for 60 s puts it 12000 m ahead, all in pos[0]
            // when the heading is 0.
            const double travel = target->predictSpeed * seconds;
            const double north = target->pos[0] + travel * std::cos(target->predictHeading);
            const double east = target->pos[1] + travel * std::sin(target->predictHeading);
            const double down = target->pos[2];
            out[0] = north;
            out[1] = east;
            out[2] = down;
            return 1;
        }
        // When the target cannot be reached, the aim is its present position but the result is 0.
        for (int i = 0; i < 3; ++i) out[i] = target->pos[i];
        return 0;
    }
    default:
        for (int i = 0; i < 3; ++i) out[i] = target->pos[i];
        return 1;
    }
}

void AssignFlightMemberTargets(Flight* flight) {
    if (!flight) return;
    // memberTargets is indexed in step with members, using the clamped count.
    const int members = flight->memberCount < FLIGHT_MEMBERS ? flight->memberCount : FLIGHT_MEMBERS;
    switch (flight->targetKind) {
    case 1:
    case 2:
    case 3:
        for (int i = 0; i < members; ++i) {
            const ObjectId member = flight->members[i];
            Plane* plane = GetPlane(member);
            if (!plane) continue;
            // A member with no stored target picks one from the group; a stored target is kept
            // only while its unit is alive.
            if (flight->memberTargets[i] == -1) {
                PickGroupTarget(member, flight->targetId);
                continue;
            }
            plane->groundTarget = flight->memberTargets[i];
            if (!IsGroundTargetAlive(plane)) {
                plane->groundTarget = -1;
                PickGroupTarget(member, flight->targetId);
            }
        }
        break;
    case TARGET_STATIC:
    case TARGET_STATIC_ELEMENT:
        for (int i = 0; i < members; ++i) {
            Plane* plane = GetPlane(flight->members[i]);
            if (!plane) continue;
            // Static targets are never re-picked, so a missing static leaves the member with -1.
            plane->groundTarget = GetStatic(flight->memberTargets[i]) ? flight->memberTargets[i] : ObjectId{-1};
        }
        break;
    default: break;
    }
}

int IsGroundTargetAlive(const Plane* plane) {
    if (!plane) return 0;
    const GBased* unit = GetGBased(plane->groundTarget);
    // A unit counts as alive while it exists and has neither GBASED_DESTROYED nor GBASED_FREE set.
    return unit && !(unit->status & (GBASED_DESTROYED | GBASED_FREE)) ? 1 : 0;
}

std::int16_t FindMissionCoverFlight(const Flight* flight) { return bestMissionPartner(flight, coverScore); }

std::int16_t FindMissionStrikeFlight(const Flight* flight) { return bestMissionPartner(flight, strikeScore); }

// ---- members, radio and devices -----------------------------------------------------------

void LinkFlightFormation(Flight* flight) {
    if (!flight) return;
    for (ObjectId member : flight->members) {
        Plane* plane = GetPlane(member);
        if (!plane) continue;
        // In a two-ship flight, positions 0 and 1 lead each other; otherwise position p pairs with
        // (p + 2) % 4, so 0 goes with 2 and 1 with 3.
        const int position = GetWingPosition(*plane);
        plane->elementLeader =
            flight->memberCount == 2 ? flight->members[(position + 1) % 2] : flight->members[(position + 2) % 4];
    }
}

void RemovePlaneFromFlight(std::int16_t id, ObjectId leavingId) {
    Flight* flight = GetFlightSlot(id);
    const Plane* leaving = GetPlaneSlot(leavingId);
    if (!flight || !leaving) return;
    // The cap keeps members[i + 1] and members[count] inside the array.
    if (flight->memberCount >= FLIGHT_MEMBERS) flight->memberCount = FLIGHT_MEMBERS - 1;
    const int count = flight->memberCount;

    // The leaving plane's partner loses its element leader and may be re-paired below.
    if (Plane* partner = GetPlane(leaving->elementLeader)) partner->elementLeader = -1;

    const int position = GetWingPosition(*leaving);
    // Members after the leaving one move down one place and take their new index as wing position;
    // the last place is then cleared.
    for (int i = position; i < count; ++i) {
        flight->members[i] = flight->members[i + 1];
        if (Plane* plane = GetPlane(flight->members[i])) SetWingPosition(*plane, i);
    }
    flight->members[count] = -1;

    // Pairs each member whose element leader is missing, dead or the leaving plane with a later
    // member in the same state.
    for (int i = 0; i <= count - 2; ++i) {
        if (!pairable(flight->members[i], leavingId)) continue;
        Plane* first = GetPlane(flight->members[i]);
        if (pairable(first->elementLeader, leavingId)) continue;
        for (int j = i + 1; j < count; ++j) {
            if (!pairable(flight->members[j], leavingId)) continue;
            Plane* second = GetPlane(flight->members[j]);
            if (pairable(second->elementLeader, leavingId)) continue;
            first->elementLeader = flight->members[j];
            second->elementLeader = flight->members[i];
        }
    }

    // Contact data is updated for the vacated position, and in a network game the flight is sent
    // out.
    RemoveMemberFromContacts(flight, position);
    if (NetGameActive) SendNetFlight(id);
}

void LeaderRadioFlight(std::int16_t id, std::int32_t value) {
    const Flight* flight = GetFlightSlot(id);
    if (!flight) return;
    const std::int32_t* avData = PackAvMessageData(4, flight->callsign, flight->callsignNumber, 0, value);
    // A value above 2 picks RADIO_LEADER_CALL_MANY.
    leaderToFlight(*flight, value > 2 ? RADIO_LEADER_CALL_MANY : RADIO_LEADER_CALL, value, avData);
}

void AnnounceFlightTerritory(Flight* flight) {
    // Only a cruising flight of two or more makes these calls. Each branch's number is compared
    // with territoryCall, and the call is made only when the two differ.
    if (!flight || flight->mode != AI_CRUISING || flight->memberCount < 2) return;
    const std::uint8_t ground = groundAllegiance(*flight);
    const bool atKey = flight->currentWaypoint == flight->keyWaypoint;
    const std::int32_t callsign = flight->callsign;
    const std::int32_t number = flight->callsignNumber;
    // Enemy ground at the key waypoint, enemy ground elsewhere, neutral ground at or away from the
    // key waypoint, and any other ground each have their own call.
    if (AreEnemies(ground, flight->allegiance)) {
        if (atKey) {
            if (flight->territoryCall != 1) leaderToFlight(*flight, 37, 1, PackAvMessageData(3, callsign, number, 1));
        } else if (flight->territoryCall != 5) {
            leaderToFlight(*flight, 35, 5, PackAvMessageData(3, callsign, number, 1));
        }
    } else if (AreNeutral(ground, flight->allegiance)) {
        if (atKey) {
            if (flight->territoryCall != 2) leaderToFlight(*flight, 37, 2, PackAvMessageData(3, callsign, number, 3));
        } else if (flight->territoryCall != 3) {
            leaderToFlight(*flight, 34, 3, PackAvMessageData(3, callsign, number, 1));
        }
    } else if (flight->territoryCall != 9) {
        leaderToFlight(*flight, 38, 9, PackAvMessageData(2, callsign, number));
    }
}

void UpdateFlightContactReports(Flight* flight) {
    if (!flight) return;
    double elapsed = GameTimeDiff(&flight->lastUpdate, &GameClock);
    // A clock reading that is behind lastUpdate, or NaN, counts as no time; more than 255 s is
    // capped so it fits the byte age.
    if (!(elapsed > 0.0)) elapsed = 0.0;
    const int seconds = elapsed > 255.0 ? 255 : static_cast<int>(elapsed);
    for (FlightContact& contact : flight->contacts) {
        if (!GetPlane(contact.plane) || contact.knownBy != 0) continue;
        // A contact that no one knows counts its age down, and once the elapsed time reaches that
        // age the leader reports it and the entry is emptied. For example, age 10 with 4 s elapsed
        // leaves 6, while 10 s or 12 s elapsed triggers the report.
        if (seconds < contact.age) {
            contact.age = static_cast<std::uint8_t>(contact.age - seconds);
            continue;
        }
        SendRadioMessage(RADIO_CONTACT_REPORT,
                         PackMessageData(4, OBJECT_PLANE, flight->members[0], OBJECT_PLANE, contact.plane),
                         PackAvMessageData(0));
        contact.plane = -1;
        contact.age = 0;
    }
}

void ClearFlightTargetList(Flight* flight) {
    if (!flight) return;
    // Empties every contact entry without any radio report.
    for (FlightContact& contact : flight->contacts) {
        contact.plane = -1;
        contact.knownBy = 0;
        contact.age = 0;
        contact.byRadar = 0;
    }
}

void SwitchFlightLightsOff(Flight* flight) {
    if (!flight) return;
    flight->flags |= FLIGHT_LIGHTS_OFF;
    runMemberSequence(*flight, LIGHTS_OFF_SEQUENCE);
}

void SwitchFlightLightsOn(Flight* flight) {
    if (!flight) return;
    flight->flags &= static_cast<std::uint8_t>(~FLIGHT_LIGHTS_OFF);
    runMemberSequence(*flight, LIGHTS_ON_SEQUENCE);
}

void UpdateFlightLights(Flight* flight) {
    if (!flight) return;
    const bool lightsFlag = flight->flags & FLIGHT_LIGHTS_OFF;
    // Lights go on in daylight or over enemy ground and off otherwise; a switch happens only when
    // the flag disagrees, so each sequence runs once per change.
    if (IsDaylight() || AreEnemies(groundAllegiance(*flight), flight->allegiance)) {
        if (lightsFlag) SwitchFlightLightsOn(flight);
    } else if (!lightsFlag) {
        SwitchFlightLightsOff(flight);
    }
}

void SwitchFlightRadarOn(std::int16_t id) {
    Flight* flight = GetFlightSlot(id);
    // Only a type inside the table that has a radar symbol switches on, and only the leader's
    // radar; radarOn blocks a second call.
    if (!flight || flight->radarOn || flight->planeType >= PLANE_TYPE_COUNT) return;
    if (!PlaneTypeTable[flight->planeType].radarSymbol) return;
    SwitchRadarOn(flight->members[0]);
    flight->radarOn = 1;
}

void SwitchFlightDeviceOn(std::int16_t id) {
    Flight* flight = GetFlightSlot(id);
    // A flight with a device fitted turns on the leader's ECM once, and FLIGHT_DEVICE_ON blocks
    // repeats.
    if (!flight || !flight->deviceFitted || (flight->flags & FLIGHT_DEVICE_ON)) return;
    SwitchEcmOn(flight->members[0]);
    flight->flags |= FLIGHT_DEVICE_ON;
}

// ---- route and distance measures ---------------------------------------------------------

int FindKeyWaypoint(const Flight* flight) {
    if (!flight) return 0;
    const int count = routeLength(*flight);
    // The first waypoint whose task is TASK_INTERCEPT, or lies above TASK_PATROL_LOOP, is the key
    // waypoint; if there is none, the last one is.
    for (int i = 0; i < count; ++i) {
        const std::uint8_t task = flight->waypoints[i].task;
        if (task == TASK_INTERCEPT || task > TASK_PATROL_LOOP) return i;
    }
    // An empty route has no last waypoint: index 0 keeps later reads inside the route.
    return count > 0 ? count - 1 : 0;
}

int GetStrikeKeyWaypoint(const Flight* flight) {
    if (!flight || flight->keyWaypoint >= FLIGHT_WAYPOINTS) return 0;
    // Returns 0 unless the key waypoint holds a strike task.
    return isStrikeTask(flight->waypoints[flight->keyWaypoint].task) ? flight->keyWaypoint : 0;
}

void CalcWaypointLegLengths(Flight* flight) {
    if (!flight) return;
    const int count = routeLength(*flight);
    // Each waypoint's legLength is the horizontal distance to the next waypoint, converted by
    // EIGHT_FEET_IN_METRES; the last waypoint gets 0.
    for (int i = 1; i < count; ++i) {
        const Waypoint& from = flight->waypoints[i - 1];
        const Waypoint& to = flight->waypoints[i];
        const Vector3 a{from.z * EIGHT_FEET_IN_METRES, from.x * EIGHT_FEET_IN_METRES, 0.0};
        const Vector3 b{to.z * EIGHT_FEET_IN_METRES, to.x * EIGHT_FEET_IN_METRES, 0.0};
        flight->waypoints[i - 1].legLength = static_cast<float>(Distance2D(a, b));
    }
    if (count > 0) flight->waypoints[count - 1].legLength = 0.0f;
}

double FlightDistanceToGo(const Flight* flight) {
    if (!flight) return 0.0;
    const int count = routeLength(*flight);
    int index = flight->currentWaypoint;
    // A current waypoint beyond the route leaves nothing to go.
    if (index >= count) return 0.0;
    const Waypoint& current = flight->waypoints[index];
    const Vector3 here{flight->pos[0], flight->pos[1], 0.0};
    const Vector3 there{current.z * EIGHT_FEET_IN_METRES, current.x * EIGHT_FEET_IN_METRES, 0.0};
    double distance = Distance2D(here, there);
    // Adds legs from the current waypoint onward, stopping at a refuel waypoint or at the last
    // one. For example, at waypoint 2 of 5 with no refuel this is the distance to waypoint 2 plus
    // legs 2 and 3, ending at waypoint 4; a refuel task at waypoint 3 stops after leg 2.
    while (index < count - 1 && flight->waypoints[index].task != TASK_REFUEL) {
        distance += flight->waypoints[index].legLength;
        ++index;
    }
    return distance;
}

double CalcFlightRange(const Flight* flight, double speed) {
    if (!flight || flight->planeType >= PLANE_TYPE_COUNT) return 0.0;
    const PlaneTypeData& row = PlaneTypeTable[flight->planeType];
    // Speeds under 1 m/s count as 1, which keeps q away from zero in the division that follows.
    const double v = speed < 1.0 ? 1.0 : speed;
    const double fuel = flight->fuel;
    // A helicopter's range is simply proportional to its fuel and speed.
    if (row.role == ROLE_HELICOPTER) return fuel * GRAVITY * 0.00022480892365533915 * 3600.0 * v;
    const double sigma = GetAirDensityRatio(flight->pos[2]);
    // Dynamic pressure uses sea-level density 1.225 kg/m^3 scaled by sigma; the lift coefficient
    // is taken at empty mass plus half the fuel, and the drag coefficient adds the zero-lift and
    // induced terms.
    const double q = 0.6125 * sigma * v * v;
    const double mass = row.emptyMass;
    const double cl = (0.5 * fuel + mass) * GRAVITY / (q * row.wingArea);
    const double cd = row.zeroLiftDrag + row.inducedDragFactor * cl * cl;
    const double w2 = mass * GRAVITY;
    const double w1 = fuel * GRAVITY + w2;
    if (w2 < 0.1) {
        FatalError("w2 very small");
        return 0.0;
    }
    if (w1 < 0.1) {
        FatalError("w1 very small");
        return 0.0;
    }
    // This is the Breguet range: lift over drag, times speed, times the log of full over empty
    // weight, divided by fuel consumption times g.
    return (cl / cd) * v * std::log(w1 / w2) / (row.fuelConsumption * GRAVITY);
}

double DistanceBetweenFlights(std::int16_t a, std::int16_t b) {
    // Ids must name flights in use: numflights (800 after a campaign load) is
    // itself past the last one.
    const Flight* first = a >= 0 && a < numflights ? GetFlightSlot(a) : nullptr;
    if (!first) {
        FatalError("flight_number_1 is out of range in DistanceBetweenFlights");
        return 0.0;
    }
    const Flight* second = b >= 0 && b < numflights ? GetFlightSlot(b) : nullptr;
    if (!second) {
        FatalError("flight_number_2 is out of range in DistanceBetweenFlights");
        return 0.0;
    }
    // Horizontal distance only; the third axis is ignored.
    return std::hypot(first->pos[0] - second->pos[0], first->pos[1] - second->pos[1]);
}

double BearingToFlight(const double point[3], std::int16_t id) {
    const Flight* flight = GetFlightSlot(id);
    if (!flight) return 0.0;
    // Bearing from point to the flight, measured from north toward east as in CalcInterceptTime.
    return std::atan2(flight->pos[1] - point[1], flight->pos[0] - point[0]);
}
