/*
 * Implements the flight receiver. HandleFlightMessage screens each order by kind: it checks that a
 * tanker or an intercept target can be reached in time, or that a ground group lies within a
 * quarter of the flight's range. It then calls PerformFlightOrder or RefuseFlightOrder, and a few
 * kinds it takes silently. PerformFlightOrder changes the flight's mode, target, waypoints,
 * formation, runway or its members' plane state. It answers through the leader or each member with
 * SendRadioMessage. Both re-read the raw block, so they must run before anything packs a new
 * message. The helpers copy the order into an Order first, because each answer overwrites the
 * shared block.
 */
#include "ai/radioflight.h"

#include <cmath>

#include "ai/aimode.h"
#include "ai/sensors.h"
#include "ai/commsmenu.h"
#include "ai/flightquery.h"
#include "ai/flightroute.h"
#include "ai/placeplane.h"
#include "ai/radio.h"
#include "ai/radiorecv_pending.h"
#include "ai/waypoint.h"
#include "ai/wptasks.h"
#include "flight/threat.h"
#include "planner/awacs.h"
#include "core/fixmath.h"
#include "core/gametime.h"
#include "core/vecmath.h"
#include "flight/planetype.h"
#include "missions/readmdl.h"
#include "sim/airbase.h"
#include "sim/cg_targ.h"
#include "sim/cockpitcmd_pending.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/groups.h"
#include "sim/planequery.h"
#include "sim/planestate.h"
#include "sim/planetarget.h"
#include "sim/runway.h"
#include "sim/sides.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"

namespace {

// Within this horizontal distance, kind 139 is performed without the intercept-time test.
constexpr double TANKER_NEAR = 92700.0;       // m: a tanker this close is always reachable
// Altitude given to CalcInterceptTime in the feasibility tests for kind 139 and for the intercept
// kinds.
constexpr double FEASIBLE_ALTITUDE = -12192.0;
// Altitude for the intercept point in intercept steps 1 and 2 and in kind 132; step 0 lets
// GetClimbPerformance change it.
constexpr double INTERCEPT_ALTITUDE = -10000.0;
// Taxi timer set by the taxi clearances 97, 287 and 103.
constexpr float TAXI_TIMER = 60.0f;
// taxiDistance given to each member by kinds 97 and 287.
constexpr float TAXI_DISTANCE = 20000.0f;
// Kept squared so kind 68 compares it with dn*dn + de*de without a square root: a 15 km radius.
constexpr double SEARCH_RADIUS_SQUARED = 15000.0 * 15000.0;
// Kinds 176 and 177 accept grid coordinates 0 to 399 on each axis.
constexpr std::int32_t MAP_GRID_SQUARES = 400;  // map squares along each side

// What a handler reads of the shared block before its first answer: packing
// an answer overwrites the block, and an answer may run another handler.
struct Order {
    // The order's kind as the radio delivered it.
    int kind;
    // Low 8 bits of block word 0.
    int senderClass;
    // Low 16 bits of block word 1.
    ObjectId sender;
    // Receiver id: low 16 bits of block word 3, the flight taking the order.
    std::int16_t flightId;
    // Parameters 1 to 3: block words 4 to 6, unmasked.
    std::int32_t p1, p2, p3;
};

// Parameter 1 is an id, an index or a small number in every kind: outside
// -1 .. 32767 (a forged or damaged message) the order is not taken.
bool parameterInRange(const Order& order) { return order.p1 >= -1 && order.p1 <= 0x7FFF; }

// Word 2, the receiver class, is not read: the handler is only reached for flights. Example: word
// 0 of 0x1203 gives senderClass 3.
Order readOrder(int kind, const std::int32_t* data) {
    return Order{kind,
                 data[0] & 0xFF,
                 static_cast<ObjectId>(data[1] & 0xFFFF),
                 static_cast<std::int16_t>(data[3] & 0xFFFF),
                 data[4],
                 data[5],
                 data[6]};
}

// Slot 0 holds the leader; -1 when empty, which leaderAnswers checks.
ObjectId leaderOf(const Flight& flight) { return flight.members[0]; }

// A four-word message: PackMessageData zeroes parameters 1 to 5.
void send(int kind, int fromClass, ObjectId from, int toClass, std::int32_t to, const std::int32_t* av) {
    SendRadioMessage(kind, PackMessageData(4, fromClass, from, toClass, to), av);
}

// The leader's answer to the sender; nothing without a leader.
void leaderAnswers(const Flight& flight, const Order& order, int kind, const std::int32_t* av) {
    if (leaderOf(flight) == -1) return;
    send(kind, OBJECT_PLANE, leaderOf(flight), order.senderClass, order.sender, av);
}
// Kind 4 carrying the flight's callsign and number.
void acknowledge(const Flight& flight, const Order& order) {
    leaderAnswers(flight, order, 4, PackAvMessageData(2, flight.callsign, flight.callsignNumber));
}
// Kind 2 whose third av word is 0 instead of a wing position.
void answerTwo(const Flight& flight, const Order& order) {
    leaderAnswers(flight, order, 2, PackAvMessageData(3, flight.callsign, flight.callsignNumber, 0));
}
// The av words name the given plane by its wing position in the flight.
const std::int32_t* memberAv(const Flight& flight, const Plane& plane) {
    return PackAvMessageData(3, flight.callsign, flight.callsignNumber, GetWingPosition(plane));
}

// The flight taking the order is the player's and the player's plane is
// missing or airborne: clearances change the flight but go unanswered.
bool playerAway(const Flight& flight) {
    // Only the player's flight, and only while a player flight exists, can count as away.
    if (flight.id != PlayerFlightId || PlayerFlightId < 0) return false;
    const Plane* plane = GetPlane(PlayerPlaneId);
    // A missing player plane counts as away, the same as an airborne one.
    return !plane || !plane->onGround;
}

// Used to refuse formation changes 33-38 while any member is still on the ground.
bool anyMemberOnGround(const Flight& flight) {
    for (ObjectId id : flight.members)
        if (const Plane* plane = GetPlane(id); plane && plane->onGround) return true;
    return false;
}

// Checks the index range before the lookup, so a negative or too-large id never reaches
// GetAirbase.
bool validAirbase(std::int32_t airbase) { return airbase >= 0 && airbase < GetAirbaseCount() && GetAirbase(airbase); }

bool validRunway(std::int32_t airbase, std::int32_t runway) {
    const Airbase* base = validAirbase(airbase) ? GetAirbase(airbase) : nullptr;
    // The runway index must be below the count in the airbase's template; an airbase with no
    // template has no valid runway.
    return base && base->templ && runway >= 0 && runway < base->templ->runwayCount;
}

// Ending the current attack: the target's attacked-by link goes.
void endAttack(Flight& flight) {
    // Only flight and group targets carry an attacked-by link. The target fields are not touched;
    // clearTarget resets them separately.
    if (flight.targetKind == TARGET_FLIGHT) ClearFlightTargetFlight(flight.id, flight.targetId);
    else if (flight.targetKind == TARGET_GROUP) ClearFlightTargetGroup(flight.id, flight.targetId);
}
void clearTarget(Flight& flight) {
    flight.targetKind = TARGET_NONE;
    flight.targetId = -1;
}
// Puts the flight back at subroute point 0.0, so the new mode or target starts its subroute
// afresh.
void restartSubroute(Flight& flight) { SetFlightSubroutePoint(&flight, 0.0); }

Waypoint* currentWaypoint(Flight& flight) {
    // Null once the index reaches FLIGHT_WAYPOINTS; callers skip their waypoint work then.
    if (flight.currentWaypoint >= FLIGHT_WAYPOINTS) return nullptr;
    return &flight.waypoints[flight.currentWaypoint];
}

// The air-combat start an engage order gives a member: DOGFIGHTING at once.
void takeAirTarget(Plane& plane, ObjectId self, ObjectId target) {
    // The manoeuvre state is zeroed so the dogfight starts without left-over steps.
    plane.airTarget = target;
    plane.aiMode = AI_DOGFIGHTING;
    plane.manoeuvre = 0;
    plane.manoeuvreStage = 0;
    plane.manoeuvreTimer = 0;
    plane.supporting = 0;
    // The radar goes on only when the plane has a type row that lacks an infrared set.
    if (plane.typeRow && !HasInfraRedSet(*plane.typeRow)) SwitchRadarOn(self);
}

// Target flight or group of an intercept-type order, by its kind.
bool targetExists(std::uint8_t kind, std::int32_t id) {
    // The range check comes before the int16 cast, so an id such as 40000 cannot wrap to a
    // negative id.
    if (id < 0 || id > 0x7FFF) return false;
    if (kind == TARGET_FLIGHT) return GetFlight(static_cast<std::int16_t>(id)) != nullptr;
    if (kind == TARGET_GROUP) return GetGroup(static_cast<std::int16_t>(id)) != nullptr;
    // Any kind other than flight or group never counts as an existing target.
    return false;
}
void setAttackedBy(std::uint8_t kind, std::int32_t id, std::int16_t attacker) {
    // Every kind other than TARGET_FLIGHT is treated as a group id.
    if (kind == TARGET_FLIGHT) {
        if (Flight* target = GetFlight(static_cast<std::int16_t>(id))) target->attackerFlight = attacker;
    } else if (Group* group = GetGroup(static_cast<std::int16_t>(id))) {
        group->attackerFlight = attacker;
    }
}

// Every live member but the one that sent the order (for 64, 66 and 283-285
// only when the sender is a plane).
template <typename Fn>
void forMembersBut(Flight& flight, const Order& order, bool onlyPlaneSender, Fn fn) {
    for (ObjectId id : flight.members) {
        Plane* plane = GetPlane(id);
        if (!plane) continue;
        // A member is skipped when its id equals the sender's. With onlyPlaneSender, the skip also
        // needs the sender class to be a plane. Example: airbase 5 sends the order and plane 5 is
        // a member; with onlyPlaneSender that member is still included.
        if (id == order.sender && (!onlyPlaneSender || order.senderClass == OBJECT_PLANE)) continue;
        fn(*plane, id);
    }
}

// Members move past their first subroute point with the action and answer 65.
void pastSubroutePoint(Flight& flight, const Order& order, std::uint8_t action, bool answer) {
    // Looked up once for all members; with no current waypoint the members still answer when asked
    // to.
    Waypoint* waypoint = currentWaypoint(flight);
    forMembersBut(flight, order, true, [&](Plane&, ObjectId id) {
        if (waypoint) CheckPlanePastSubRoutePoint(id, *waypoint, action);
        if (answer) send(65, OBJECT_PLANE, id, OBJECT_FLIGHT, flight.id, PackAvMessageData(0));
    });
}

// Kinds 40 (ground unit), 73 and 74: the group becomes the flight's target and
// the members pick its units.
void attackGroup(Flight& flight, const Order& order, std::int16_t group, bool stepSubroute, int refusal) {
    // The old attack link goes before the group becomes the target.
    endAttack(flight);
    flight.targetKind = TARGET_GROUP;
    flight.targetId = group;
    // Set on the flight record directly, not through SetFlightMode; each member's own mode goes
    // through SetPlaneAIMode below.
    flight.mode = AI_ATTACKING_VEHICLES;
    const bool fromPlayer = order.senderClass == OBJECT_PLANE && order.sender == PlayerPlaneId;
    forMembersBut(flight, order, false, [&](Plane& plane, ObjectId id) {
        PickGroupTarget(id, group);
        // A member whose mode change is accepted answers 65. With stepSubroute, a member at
        // subroute point 0 moves to point 1.
        if (SetPlaneAIMode(id, AI_ATTACKING_VEHICLES)) {
            if (stepSubroute && plane.subroutePoint == 0) plane.subroutePoint = 1;
            send(65, OBJECT_PLANE, id, OBJECT_FLIGHT, flight.id, PackAvMessageData(0));
        } else if (fromPlayer) {
            send(refusal, OBJECT_PLANE, id, OBJECT_FLIGHT, flight.id, PackAvMessageData(0));
        }
    });
}

// Kinds 170-172, 178-180, 266-268: identify, shadow or intercept.
void interceptOrder(Flight& flight, const Order& order) {
    // Maps each block of three kinds to steps 0-2. Example: 179 - 178 = 1, shadowing; 266 gives 0;
    // 172 gives 2.
    const int step = (order.kind >= 266) ? order.kind - 266 : (order.kind >= 178 ? order.kind - 178 : order.kind - 170);
    const std::uint8_t targetKind = static_cast<std::uint8_t>(order.p2);
    // Only a flight target is accepted, and it must still exist.
    if (order.p2 != TARGET_FLIGHT || !targetExists(targetKind, order.p1)) return;
    const std::int16_t target = static_cast<std::int16_t>(order.p1);
    double speed = GetPlaneMaxSpeed(&flight);
    double altitude = INTERCEPT_ALTITUDE;
    // Step 0 lets the climb performance change both speed and altitude by reference.
    if (step == 0) GetClimbPerformance(flight.planeType, speed, altitude);
    // With no intercept point, the flight is left unchanged and gets no answer, even though the
    // handler already approved the order.
    if (!GetFlightInterceptPoint(flight.id, target, flight.targetPos, speed, altitude)) return;
    endAttack(flight);
    flight.targetKind = targetKind;
    flight.targetId = target;
    setAttackedBy(targetKind, target, flight.id);
    static constexpr std::uint8_t modes[3] = {AI_INTERCEPTING_TO_VIS_IDENT, AI_SHADOWING, AI_INTERCEPTING_FLIGHT};
    SetFlightMode(flight.id, modes[step]);
    restartSubroute(flight);
    // Identify and shadow end with a plain acknowledgement.
    if (step != 2) {
        acknowledge(flight, order);
        return;
    }
    flight.flags |= FLIGHT_ATTACKING;
    // Bearing from the flight to the intercept point, with atan2(east, north) as in CompassPoint's
    // input, spoken as one of eight compass points.
    const double direction = std::atan2(flight.targetPos[1] - flight.pos[1], flight.targetPos[0] - flight.pos[0]);
    const Plane* leader = GetPlane(leaderOf(flight));
    leaderAnswers(flight, order, 13,
                  PackAvMessageData(4, flight.callsign, flight.callsignNumber, leader ? GetWingPosition(*leader) : 0,
                                    CompassPoint(direction)));
    // The interception is counted only in AWACS command, only for an AWACS sender, and only when
    // that sender leads the command flight.
    if (AwacsCommand && order.senderClass == OBJECT_AWACS) {
        const Flight* command = GetFlight(AwacsCommandFlight);
        if (command && leaderOf(*command) == order.sender) CountAwacsInterception(target);
    }
}

// Kinds 201 and 203, 105 and 122: the flight heads for the airbase.
void goToAirbase(Flight& flight, std::uint8_t airbase, bool appendWaypoint) {
    SetFlightMode(flight.id, AI_CRUISING);
    restartSubroute(flight);
    // Without appending, the current waypoint is the one turned into the landing.
    int n = flight.currentWaypoint;
    if (appendWaypoint) {
        // Example: 5 waypoints with room for more gives n = 5, a count of 6 and current waypoint
        // 5. When the list is full, the last slot is reused and the count stays.
        n = flight.waypointCount < FLIGHT_WAYPOINTS ? flight.waypointCount++ : FLIGHT_WAYPOINTS - 1;
        flight.currentWaypoint = static_cast<std::uint8_t>(n);
    }
    // A current index at or past FLIGHT_WAYPOINTS sets no landing waypoint, but the home airbase
    // and target still change.
    if (n >= 0 && n < FLIGHT_WAYPOINTS) SetLandingWaypoint(flight.id, airbase, n);
    flight.homeAirbase = airbase;
    // The airbase becomes the flight's target as a static element.
    flight.targetKind = TARGET_STATIC_ELEMENT;
    flight.targetId = airbase;
}

// The human-led test goes to IsHumanFlight by the flight's id.
bool isHumanLed(const Flight& flight) { return IsHumanFlight(flight.id); }
// The roles that answer air engagement orders 60 and 67.
bool fightsAir(const Flight& flight) {
    return flight.role == FROLE_ESCORT || flight.role == FROLE_AIR_KILL || flight.role == FROLE_AIR_INTERCEPT;
}

// Kinds that name an airbase in parameter 1.
bool namesAirbase(int kind) { return kind == 105 || kind == 122 || kind == 201 || kind == 203; }

}  // namespace

// The & 7 keeps the result in 0..7. Example: 0 rad gives about 8.5, truncated to 8, then 0; pi/2
// gives about 10.5, truncated to 10, then 2.
int CompassPoint(double radians) { return static_cast<int>((radians + 6.67588439) * 1.2732395502428984) & 7; }

// Weak: the radio's own tests put a recorder in its place.
__attribute__((weak)) int HandleFlightMessage(int kind, const std::int32_t* messageData) {
    const Order order = readOrder(kind, messageData);
    Flight* flight = GetFlight(order.flightId);
    // An unknown flight or an out-of-range parameter is dropped with 1, so this handler never
    // reports its receiver gone.
    if (!flight || !parameterInRange(order)) return 1;
    switch (kind) {
    case 139: {
        // A tanker within TANKER_NEAR is always performed. A farther one must give an intercept
        // time at 75% of the flight's top speed.
        const Flight* tanker = GetFlight(static_cast<std::int16_t>(order.p1));
        if (order.p1 < 0 || !tanker) return 1;
        double seconds = 0.0;
        const bool near = std::hypot(tanker->pos[0] - flight->pos[0], tanker->pos[1] - flight->pos[1]) <= TANKER_NEAR;
        // PerformFlightOrder re-reads messageData, which still holds this order because nothing
        // has been packed yet.
        if (near || CalcInterceptTime(tanker, flight, seconds, 0.75 * GetPlaneMaxSpeed(flight), FEASIBLE_ALTITUDE, 0.95))
            PerformFlightOrder(kind, messageData);
        else
            RefuseFlightOrder(kind, messageData);
        return 1;
    }
    case 170: case 171: case 172: case 178: case 179: case 180: case 266: case 267: case 268: {
        // The intercept kinds need a flight target and a computable intercept time at 75% of top
        // speed; anything else is dropped silently.
        if (order.p2 != TARGET_FLIGHT || order.p1 < 0) return 1;
        const Flight* target = GetFlight(static_cast<std::int16_t>(order.p1));
        if (!target) return 1;
        double seconds = 0.0;
        if (CalcInterceptTime(target, flight, seconds, 0.75 * GetPlaneMaxSpeed(flight), FEASIBLE_ALTITUDE, 0.5))
            PerformFlightOrder(kind, messageData);
        else
            RefuseFlightOrder(kind, messageData);
        return 1;
    }
    case 184: case 188: case 189: {
        // Parameter 1 is the group to attack: it must lie within a quarter of the flight's range.
        const Group* group = order.p1 >= 0 && order.p1 <= 0x7FFF ? GetGroup(static_cast<std::int16_t>(order.p1)) : nullptr;
        if (!group) return 1;
        // Example: a flight range of 400 km at top speed accepts groups closer than 100 km and
        // refuses the rest with 163.
        const double distance = std::hypot(group->posMetres[0] - flight->pos[0], group->posMetres[1] - flight->pos[1]);
        if (distance < 0.25 * CalcFlightRange(flight, GetPlaneMaxSpeed(flight))) PerformFlightOrder(kind, messageData);
        else RefuseFlightOrder(kind, messageData);
        return 1;
    }
    // These kinds are accepted here and never reach PerformFlightOrder.
    case 149: case 150: case 151: case 152: case 153: case 154: case 157: case 159: case 160:
    case 164: case 165: case 166: case 167: case 265:
        return 1;
    // PerformFlightOrder cases 60 and 72 send 286 to the enemy flight with the attacker's
    // allegiance, so the enemy flight is revealed to that side.
    case 286:
        if (order.p1 >= 0 && order.p1 < ALLEGIANCES)
            RevealFlightToAllies(flight->id, static_cast<std::uint8_t>(order.p1 & 0xFF));
        return 1;
    // Every other kind is performed without a check.
    default:
        PerformFlightOrder(kind, messageData);
        return 1;
    }
}

// Reads the order again from the raw block, so it must run before anything packs a new message.
void RefuseFlightOrder(int kind, const std::int32_t* messageData) {
    const Order order = readOrder(kind, messageData);
    const Flight* flight = GetFlight(order.flightId);
    if (!flight) return;
    switch (kind) {
    // Kinds 134 and 135 are refused with kind 19, naming the leader by wing position; there is no
    // answer without a leader plane.
    case 134: case 135: {
        const Plane* leader = GetPlane(leaderOf(*flight));
        if (leader) leaderAnswers(*flight, order, 19, memberAv(*flight, *leader));
        break;
    }
    // The screened kinds are refused with kind 163 and an empty av block.
    case 139: case 170: case 171: case 172: case 178: case 179: case 180: case 184: case 188: case 189:
    case 266: case 267: case 268:
        leaderAnswers(*flight, order, 163, PackAvMessageData(0));
        break;
    // Any other kind is refused silently.
    default:
        break;
    }
}

void PerformFlightOrder(int kind, const std::int32_t* messageData) {
    const Order order = readOrder(kind, messageData);
    Flight* found = GetFlight(order.flightId);
    // Repeats the handler's flight and parameter checks rather than relying on the caller.
    if (!found || !parameterInRange(order)) return;
    Flight& flight = *found;
    // Kinds 105, 122, 201 and 203 need a valid airbase in parameter 1 before any case runs, so
    // goToAirbase never gets a bad id.
    if (namesAirbase(kind) && !validAirbase(order.p1)) return;
    // Refusals from individual members are spoken only for the player's orders.
    const bool fromPlayer = order.senderClass == OBJECT_PLANE && order.sender == PlayerPlaneId;
    switch (kind) {
    // Breaks off the attack: the link, the target and the attacking flag are cleared, then the
    // flight cruises and acknowledges.
    case 20:
        endAttack(flight);
        clearTarget(flight);
        flight.flags &= static_cast<std::uint8_t>(~FLIGHT_ATTACKING);
        SetFlightMode(flight.id, AI_CRUISING);
        acknowledge(flight, order);
        break;
    // Every member but the player's plane, leader included, answers with kind 2 and its wing
    // position.
    case 22:
        SetFlightMode(flight.id, AI_CRUISING);
        for (ObjectId id : flight.members)
            if (const Plane* plane = GetPlane(id); plane && id != PlayerPlaneId)
                send(2, OBJECT_PLANE, id, order.senderClass, order.sender, memberAv(flight, *plane));
        break;
    case 33: case 34: case 35: case 36: case 37: case 38:
        // Parameter 1 is the formation index; the change is refused silently while any member is
        // on the ground.
        if (order.p1 < 0 || order.p1 >= FLIGHT_FORMATION_COUNT || anyMemberOnGround(flight)) break;
        flight.formation = static_cast<std::uint8_t>(order.p1);
        if (flight.id == PlayerFlightId) SetFlightMode(flight.id, AI_CRUISING);
        forMembersBut(flight, order, false, [&](Plane& plane, ObjectId id) {
            send(1, OBJECT_PLANE, id, order.senderClass, order.sender, PackAvMessageData(1, GetWingPosition(plane)));
        });
        break;
    // Parameter 1 names a ground unit or a plane, and the ground unit is tried first. Its group is
    // attacked with a subroute step, and refusals are 25.
    case 40: {
        const ObjectId target = static_cast<ObjectId>(order.p1);
        if (order.p1 < 0 || order.p1 > 0x7FFF) break;
        if (const GBased* unit = GetGBased(target)) {
            if (!GetGroup(unit->group)) break;
            attackGroup(flight, order, unit->group, true, 25);
            break;
        }
        if (!GetPlane(target)) break;
        // Only members hostile to the target plane take it and answer 5; the rest refuse with 19
        // when the player ordered.
        forMembersBut(flight, order, false, [&](Plane& plane, ObjectId id) {
            if (IsHostilePlane(id, target)) {
                takeAirTarget(plane, id, target);
                send(5, OBJECT_PLANE, id, OBJECT_FLIGHT, flight.id, PackAvMessageData(0));
            } else if (fromPlayer) {
                send(19, OBJECT_PLANE, id, OBJECT_FLIGHT, flight.id, memberAv(flight, plane));
            }
        });
        break;
    }
    case 58:
        SetFlightMode(flight.id, AI_CRUISING);
        // Skips the route to its last waypoint; members other than the player then answer 2.
        if (flight.waypointCount > 0) flight.currentWaypoint = static_cast<std::uint8_t>(flight.waypointCount - 1);
        for (ObjectId id : flight.members)
            if (const Plane* plane = GetPlane(id); plane && id != PlayerPlaneId)
                send(2, OBJECT_PLANE, id, order.senderClass, order.sender, memberAv(flight, *plane));
        break;
    case 60: {
        const Plane* enemy = order.p1 >= 0 && order.p1 <= 0x7FFF ? GetPlane(static_cast<ObjectId>(order.p1)) : nullptr;
        // Only AI-led flights in an air-combat role take on the enemy plane's flight. The enemy
        // plane's flight must exist.
        if (!enemy || !GetFlight(enemy->flight) || isHumanLed(flight) || !fightsAir(flight)) break;
        const std::int16_t targetFlight = enemy->flight;
        endAttack(flight);
        flight.targetKind = TARGET_FLIGHT;
        flight.targetId = targetFlight;
        GetFlight(targetFlight)->attackerFlight = flight.id;
        SetFlightMode(flight.id, AI_DOGFIGHTING);
        // No answer goes to the sender; the 286 sent instead reveals this flight to the target
        // flight's allegiance through HandleFlightMessage.
        if (leaderOf(flight) != -1)
            SendRadioMessage(286, PackMessageData(5, OBJECT_PLANE, leaderOf(flight), OBJECT_FLIGHT, targetFlight,
                                                  flight.allegiance),
                             PackAvMessageData(0));
        break;
    }
    case 63:
        SetFlightMode(flight.id, AI_CRUISING);
        break;
    // Kinds 64 and 66 set the striking or vehicle-attack mode. Members are moved past their
    // ingress subroute point and answer 65.
    case 64:
        SetFlightMode(flight.id, AI_STRIKING);
        pastSubroutePoint(flight, order, SPT_INGRESS, true);
        break;
    case 66:
        SetFlightMode(flight.id, AI_ATTACKING_VEHICLES);
        pastSubroutePoint(flight, order, SPT_INGRESS, true);
        break;
    case 67: {
        if (order.p1 < 0 || order.p1 > 0x7FFF) break;
        // When parameter 2 is 1, parameter 1 must name an existing plane that is a member or is
        // over territory friendly to this flight.
        if (order.p2 == 1) {
            const Plane* named = GetPlane(static_cast<ObjectId>(order.p1));
            if (!named) break;
            bool inFlight = false;
            for (ObjectId id : flight.members) inFlight = inFlight || id == order.p1;
            if (!inFlight && !IsOverFriendlyTerritory(named, flight.allegiance)) break;
        }
        // The leader orders its own flight with 72. There, forMembersBut skips the leader as the
        // sender, and the other members turn to dogfighting.
        if (!isHumanLed(flight) && fightsAir(flight) && leaderOf(flight) != -1)
            send(72, OBJECT_PLANE, leaderOf(flight), OBJECT_FLIGHT, flight.id, PackAvMessageData(0));
        break;
    }
    case 68: {
        if (!GetGroup(static_cast<std::int16_t>(order.p1)) || order.p1 < 0) break;
        for (ObjectId id : flight.members) {
            const Plane* plane = GetPlane(id);
            // Only searching members within 15 km of the point (parameter 2, parameter 3) look at
            // the group. A member changes mode only when it picks a unit.
            if (!plane || plane->aiMode != AI_SEARCHING) continue;
            Vector3 at{};
            GetObjectMetres(*plane, at);
            const double dn = at.x - order.p2, de = at.y - order.p3;
            if (dn * dn + de * de > SEARCH_RADIUS_SQUARED) continue;
            if (PickGroupTarget(id, static_cast<std::int16_t>(order.p1))) SetPlaneAIMode(id, AI_ATTACKING_VEHICLES);
        }
        break;
    }
    case 69: case 91: {
        // Only the roles FROLE_WW and FROLE_GROUND_INTERCEPT take the named unit's group as
        // target; there is no answer.
        if (flight.role != FROLE_WW && flight.role != FROLE_GROUND_INTERCEPT) break;
        const GBased* unit = order.p1 >= 0 && order.p1 <= 0x7FFF ? GetGBased(static_cast<ObjectId>(order.p1)) : nullptr;
        if (!unit || !GetGroup(unit->group)) break;
        flight.targetKind = TARGET_GROUP;
        flight.targetId = unit->group;
        GetGroup(unit->group)->attackerFlight = flight.id;
        SetFlightMode(flight.id, AI_ATTACKING_VEHICLES);
        break;
    }
    case 70: case 71:
        // Only these roles turn to evading; others ignore kinds 70 and 71.
        if (flight.role == FROLE_GROUND_KILL || flight.role == FROLE_HVA_PATROL || flight.role == FROLE_AIR_DROP)
            SetFlightMode(flight.id, AI_EVADING_INTERCEPT);
        break;
    case 72: {
        // Marks the player's flight engaged only when the player gave the order to it.
        if (fromPlayer && flight.id == PlayerFlightId) PlayerFlightEngaged = 1;
        forMembersBut(flight, order, false, [&](Plane& plane, ObjectId id) {
            if (SetPlaneAIMode(id, AI_DOGFIGHTING)) {
                send(5, OBJECT_PLANE, id, order.senderClass, order.sender, PackAvMessageData(0));
                // Each member that accepts dogfighting and has an air target in a live flight
                // makes the leader send 286. Several members may send it for one target.
                const Plane* target = GetPlane(plane.airTarget);
                if (target && GetFlight(target->flight) && leaderOf(flight) != -1)
                    SendRadioMessage(286, PackMessageData(5, OBJECT_PLANE, leaderOf(flight), OBJECT_FLIGHT,
                                                          target->flight, flight.allegiance),
                                     PackAvMessageData(0));
            } else if (fromPlayer) {
                send(19, OBJECT_PLANE, id, order.senderClass, order.sender, memberAv(flight, plane));
            }
        });
        break;
    }
    case 73: case 74:
        if (order.p1 < 0 || !GetGroup(static_cast<std::int16_t>(order.p1))) break;
        attackGroup(flight, order, static_cast<std::int16_t>(order.p1), kind == 73, 19);
        break;
    // Wingmen in slots 1 and up answer 82 only for the player, each with a 1-in-6 chance from
    // NextRandom() % 6. The kill count rises whoever sent the order.
    case 81:
        if (fromPlayer)
            for (int slot = 1; slot < FLIGHT_MEMBERS; ++slot)
                if (const Plane* plane = GetPlane(flight.members[slot]); plane && NextRandom() % 6 == 0)
                    send(82, OBJECT_PLANE, flight.members[slot], order.senderClass, order.sender,
                         PackAvMessageData(1, GetWingPosition(*plane)));
        ++flight.kills;
        break;
    // Every member, the player's plane included, answers 6.
    case 94:
        for (ObjectId id : flight.members)
            if (const Plane* plane = GetPlane(id)) send(6, OBJECT_PLANE, id, order.senderClass, order.sender, memberAv(flight, *plane));
        break;
    case 97: case 287: {
        // Parameter 1 is a runway of the home airbase. Parameter 2 is a node below the template's
        // nodeCount, or -1.
        if (!validRunway(flight.homeAirbase, order.p1)) break;
        const Airbase* base = GetAirbase(flight.homeAirbase);
        if (order.p2 != -1 && (order.p2 < 0 || order.p2 >= base->templ->nodeCount)) break;
        for (ObjectId id : flight.members)
            if (Plane* plane = GetPlane(id)) {
                plane->taxiDistance = TAXI_DISTANCE;
                plane->taxiSlot = static_cast<std::int16_t>(order.p2);
                // The named runway end is where the plane now taxies, from a node chosen afresh.
                plane->taxiDestination = static_cast<std::int16_t>(order.p2);
                // -1 makes each member find its taxi node again.
                plane->taxiNode = -1;
            }
        flight.runway = static_cast<std::uint8_t>(order.p1);
        flight.taxiTimer = TAXI_TIMER;
        SetFlightMode(flight.id, AI_TAXIING);
        // The kind-7 answer names the runway by the designator of its heading.
        if (!playerAway(flight))
            leaderAnswers(flight, order, 7,
                          PackAvMessageData(4, flight.callsign, flight.callsignNumber, 0,
                                            RunwayDesignator(GetRunwayHeading(flight.homeAirbase, flight.runway))));
        break;
    }
    case 98: case 288:
        SetFlightMode(flight.id, AI_TAXIING_TO_RUNWAY);
        if (!playerAway(flight)) answerTwo(flight, order);
        break;
    case 99: case 289:
        // Accepted only in the mode values from AI_TAXIING to AI_WAITING_ON_RUNWAY; other modes
        // ignore the order.
        if (flight.mode < AI_TAXIING || flight.mode > AI_WAITING_ON_RUNWAY) break;
        SetFlightMode(flight.id, AI_TAKING_OFF);
        if (!playerAway(flight)) leaderAnswers(flight, order, 10, PackAvMessageData(2, flight.callsign, flight.callsignNumber));
        break;
    case 101: case 102:
        answerTwo(flight, order);
        break;
    // Sets runway and taxi timer without the per-plane taxi setup of kind 97. It answers even when
    // the player is away.
    case 103:
        if (!validRunway(flight.homeAirbase, order.p1)) break;
        flight.runway = static_cast<std::uint8_t>(order.p1);
        flight.taxiTimer = TAXI_TIMER;
        SetFlightMode(flight.id, AI_TAXIING);
        answerTwo(flight, order);
        break;
    // Follows the AWACS's vector answer: the current waypoint becomes a landing at parameter 1.
    case 105:
        goToAirbase(flight, static_cast<std::uint8_t>(order.p1), false);
        acknowledge(flight, order);
        break;
    case 113: case 114: case 115: case 120: {
        // Only an airbase sender is obeyed. Parameter 1 must be one of its runways, and both home
        // and landing airbase become the sender.
        if (order.senderClass != OBJECT_AIRBASE || !validRunway(order.sender, order.p1)) break;
        flight.homeAirbase = flight.landAirbase = static_cast<std::uint8_t>(order.sender);
        flight.runway = static_cast<std::uint8_t>(order.p1);
        // 114 and 115 set the approach kind; 113 and 120 keep the old one. 120 holds, the others
        // land, and there is no answer.
        if (kind == 114) flight.approachKind = 1;
        else if (kind == 115) flight.approachKind = 0;
        SetFlightMode(flight.id, kind == 120 ? AI_HOLDING_TO_LAND : AI_LANDING);
        break;
    }
    // Like 105, without the acknowledgement.
    case 122:
        goToAirbase(flight, static_cast<std::uint8_t>(order.p1), false);
        break;
    case 132: {
        // -1 in parameter 1 is refused with kind 19 from the leader.
        if (order.p1 == -1) {
            const Plane* leader = GetPlane(leaderOf(flight));
            if (leader) leaderAnswers(flight, order, 19, memberAv(flight, *leader));
            break;
        }
        if (!targetExists(TARGET_FLIGHT, order.p1)) break;
        // The intercept point is computed at top speed and INTERCEPT_ALTITUDE; without one, the
        // leader answers 24.
        if (GetFlightInterceptPoint(flight.id, static_cast<std::int16_t>(order.p1), flight.targetPos,
                                    GetPlaneMaxSpeed(&flight), INTERCEPT_ALTITUDE)) {
            flight.targetKind = TARGET_FLIGHT;
            flight.targetId = static_cast<std::int16_t>(order.p1);
            setAttackedBy(TARGET_FLIGHT, order.p1, flight.id);
            SetFlightMode(flight.id, AI_INTERCEPTING_FLIGHT);
            restartSubroute(flight);
            acknowledge(flight, order);
        } else {
            const Plane* leader = GetPlane(leaderOf(flight));
            if (leader) leaderAnswers(flight, order, 24, memberAv(flight, *leader));
        }
        break;
    }
    case 133:
        if (order.p1 == -1) {
            const Plane* leader = GetPlane(leaderOf(flight));
            if (leader) leaderAnswers(flight, order, 19, memberAv(flight, *leader));
            break;
        }
        // Any other target falls through to the group attack of kinds 184, 188 and 189.
        [[fallthrough]];
    case 184: case 188: case 189:
        if (!GetGroup(static_cast<std::int16_t>(order.p1)) || order.p1 < 0) break;
        // SetFlightTargetGroup sets the group target; the flight then restarts its subroute and
        // acknowledges.
        SetFlightTargetGroup(flight.id, static_cast<std::int16_t>(order.p1));
        restartSubroute(flight);
        acknowledge(flight, order);
        break;
    case 136: case 137:
        // Only channels 1 to 4 are taken; other values are ignored silently.
        if (order.p1 >= 1 && order.p1 <= 4) SetFlightRadioFrequency(flight.id, static_cast<std::uint8_t>(order.p1));
        break;
    case 139: {
        const Flight* tanker = GetFlight(static_cast<std::int16_t>(order.p1));
        if (!tanker || order.p1 < 0) break;
        // The intercept uses the tanker's altitude and the cruise speed at that altitude. Failure
        // is refused with 163.
        const double cruise = GetCruiseSpeed(flight.planeType, tanker->pos[2]);
        if (GetFlightInterceptPoint(flight.id, tanker->id, flight.targetPos, cruise, tanker->pos[2])) {
            flight.tankerFlight = tanker->id;
            for (ObjectId id : flight.members)
                if (Plane* plane = GetPlane(id)) plane->refueller = tanker->members[0];
            SetFlightMode(flight.id, AI_INTERCEPTING_TO_REFUEL);
            acknowledge(flight, order);
        } else {
            leaderAnswers(flight, order, 163, PackAvMessageData(0));
        }
        break;
    }
    case 141:
        SetFlightMode(flight.id, AI_AWAITING_REFUEL);
        for (ObjectId id : flight.members)
            if (Plane* plane = GetPlane(id)) plane->refueller = order.sender;
        acknowledge(flight, order);
        break;
    case 142:
        // The flight record shows refuelling while each member plane waits, set through
        // SetPlaneAIMode for every id that is not -1.
        SetFlightRecordMode(flight.id, AI_REFUELLING);
        for (ObjectId id : flight.members)
            if (id != -1) SetPlaneAIMode(id, AI_AWAITING_REFUEL);
        break;
    case 170: case 171: case 172: case 178: case 179: case 180: case 266: case 267: case 268:
        interceptOrder(flight, order);
        break;
    case 173:
        // With a flight or group target, only the attack link is cleared and the mode is kept.
        // Otherwise the flight cruises.
        if (flight.targetKind == TARGET_FLIGHT || flight.targetKind == TARGET_GROUP) endAttack(flight);
        else SetFlightMode(flight.id, AI_CRUISING);
        restartSubroute(flight);
        acknowledge(flight, order);
        break;
    case 176: case 177: {
        Waypoint* waypoint = currentWaypoint(flight);
        // Parameters 1 and 2 are grid squares; the current waypoint's x and z move to them.
        if (!waypoint || order.p1 < 0 || order.p1 >= MAP_GRID_SQUARES || order.p2 < 0 || order.p2 >= MAP_GRID_SQUARES)
            break;
        clearTarget(flight);
        waypoint->x = MapGridToWorld(order.p1, 1024);
        waypoint->z = MapGridToWorld(order.p2, 1024);
        restartSubroute(flight);
        SetFlightMode(flight.id, AI_CRUISING);
        const Plane* leader = GetPlane(leaderOf(flight));
        leaderAnswers(flight, order, 2,
                      PackAvMessageData(3, flight.callsign, flight.callsignNumber, leader ? GetWingPosition(*leader) : 0));
        break;
    }
    case 181: {
        if (order.p1 < 0 || !GetFlight(static_cast<std::int16_t>(order.p1))) break;
        const Waypoint* waypoint = currentWaypoint(flight);
        // A current waypoint with task 1 refuses the escort with kind 19.
        if (waypoint && waypoint->task == 1) {
            const Plane* leader = GetPlane(leaderOf(flight));
            if (leader) leaderAnswers(flight, order, 19, memberAv(flight, *leader));
            break;
        }
        clearTarget(flight);
        // Parameter 1 is the flight to escort. The target is cleared, the role becomes escort and
        // the flight cruises.
        flight.escortedFlight = static_cast<std::int16_t>(order.p1);
        flight.role = FROLE_ESCORT;
        SetFlightMode(flight.id, AI_CRUISING);
        restartSubroute(flight);
        acknowledge(flight, order);
        break;
    }
    case 201: case 203:
        // Appends the landing waypoint, so the route so far is kept.
        goToAirbase(flight, static_cast<std::uint8_t>(order.p1), true);
        acknowledge(flight, order);
        break;
    case 281: case 282:
        // Formation only: no answer, no mode change, and no ground check.
        if (order.p1 >= 0 && order.p1 < FLIGHT_FORMATION_COUNT) flight.formation = static_cast<std::uint8_t>(order.p1);
        break;
    case 283:
        // Kinds 283 to 285 pass the plane-only sender rule to forMembersBut. Members get no
        // answers.
        SetFlightMode(flight.id, AI_SEARCHING);
        pastSubroutePoint(flight, order, SPT_START_SEARCH, false);
        break;
    case 284:
        SetFlightMode(flight.id, AI_PATROLLING);
        pastSubroutePoint(flight, order, SPT_START_PATROL, false);
        break;
    case 285:
        // 285 needs a valid formation index first; otherwise nothing changes.
        if (order.p1 < 0 || order.p1 >= FLIGHT_FORMATION_COUNT) break;
        flight.formation = static_cast<std::uint8_t>(order.p1);
        SetFlightMode(flight.id, AI_DROPPING_SUPPLIES);
        pastSubroutePoint(flight, order, SPT_START_SUPPLY_DROP, false);
        break;
    default:
        break;
    }
}
