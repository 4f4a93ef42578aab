/*
 * Runs air-to-air refuelling from both ends. A tanker gets a Refueller record from MakeRefueller,
 * found later by plane id. Each pass, UpdateTankerPlane drops flights that no longer want fuel and
 * moves the two-place queue up. It then deploys the boom or the drogues for the served flight and
 * gives each hose to a waiting member, stepping that receiver through precontact, attaching,
 * refuelling and done by mode changes and radio messages. The receiver handlers fly the current
 * GeneralFlight plane to formation stations or its hose, and drop the flight to cruising when the
 * tanker's record is gone.
 */
#include "ai/tanker.h"

#include <algorithm>
#include <cmath>

#include "ai/activeflt.h"
#include "ai/aimode.h"
#include "ai/flightquery.h"
#include "ai/formation.h"
#include "ai/radio.h"
#include "ai/steering.h"
#include "cockpit/gamemsg.h"
#include "cockpit/input_pending.h"
#include "core/fatal.h"
#include "core/gametime.h"
#include "flight/ailaws.h"
#include "flight/genflight.h"
#include "flight/planetype.h"
#include "net/commain.h"
#include "net/refuel_pending.h"
#include "render/ss.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/loadout.h"
#include "sim/planestate.h"
#include "sim/sides.h"
#include "sim/wpalien.h"

// Slots with plane -1 are free. RefuellerCount counts the records made since the last
// InitRefuellers.
Refueller Refuellers[MAX_REFUELLERS] = {};
std::int16_t RefuellerCount = 0;

namespace {

// Contact points in the tanker's body axes (x forward, y right, z down; m)
// by kind: the left and right drogues and the boom (none on kind 0).
constexpr Vector3 HOSE_POINTS[2][REFUELLER_HOSES] = {
    {{-38.1, -19.6215, 7.239}, {-38.1, 19.6215, 7.239}, {0.0, 0.0, 0.0}},
    {{-37.5, -19.5, 4.3}, {-37.5, 19.5, 4.3}, {-24.0, 0.0, 9.65}},
};

// Tanker shape sequences: boom out / in, drogues out / in, the boom's
// contact and disconnection, and the player's own receptacle.
constexpr int SEQ_BOOM_OUT = 9, SEQ_BOOM_IN = 10, SEQ_DROGUES_OUT = 13, SEQ_DROGUES_IN = 14;
constexpr int SEQ_BOOM_DISCONNECT = 85, SEQ_BOOM_CONNECT = 86;
constexpr int SEQ_LIGHTS[3][2] = {{156, 157}, {158, 159}, {160, 161}};
constexpr int SEQ_PLAYER_BOOM_CONNECT = 162, SEQ_PLAYER_BOOM_DISCONNECT = 163;
constexpr int SEQ_PLAYER_DOOR = 164, SEQ_PLAYER_CONNECTED = 165, SEQ_PLAYER_DISCONNECTED = 166;
// The number of seconds between full-tank calls on the boom, counted down by FrameSeconds in
// UpdateTankerPlane.
constexpr float BOOM_CALL_INTERVAL = 30.0f;
// Fuel above 97% of capacity counts as full: with a capacity of 10000, that is above 9700.
constexpr double FULL_FRACTION = 0.97;

// The tanker shape, loaded once. tankersCounted records whether any tanker asked for it before it
// was loaded.
std::int16_t tankerShape = -1;
int tankersCounted = 0;

// KC135_TYPE maps to kind 1, whose row has a boom point; IL78M_TYPE maps to kind 0. Any other type
// takes `otherwise`.
std::uint8_t kindOfType(std::uint8_t type, std::uint8_t otherwise) {
    return type == KC135_TYPE ? 1 : type == IL78M_TYPE ? 0 : otherwise;
}

// A kind already recorded wins; a plane with no record is treated as kind 1.
std::uint8_t kindOf(const Plane& tanker) {
    if (const Refueller* r = FindRefueller(tanker.id)) return r->kind;
    return kindOfType(tanker.type, 1);
}

// Equipment value 1 is the one hoseOf sends to the boom.
bool servesBoomReceivers(const Flight& flight) {
    return flight.planeType < PLANE_TYPE_COUNT && PlaneTypeTable[flight.planeType].refuelEquipment == 1;
}

// Modes of a flight that still wants or takes fuel.
bool keepsItsPlace(std::int16_t id) {
    const Flight* flight = GetFlight(id);
    // An unknown or inactive flight loses its place whatever its mode.
    if (!flight || !flight->active) return false;
    switch (flight->mode) {
    case AI_CRUISING:
    case AI_REFUELLING:
    case AI_AWAITING_REFUEL:
    case AI_ATTACHING:
    case AI_INTERCEPTING_TO_REFUEL:
    case AI_DONE_REFUELLING:
    case AI_ATTACHING_PRECONTACT: return true;
    default: return false;
    }
}

// Runs locally and is also sent to the other machines.
void runTankerSequence(const Plane& tanker, int sequence) {
    ssRunSequence(tanker.shape, sequence);
    SendNetPlaneSSCall(tanker.id, sequence);
}

// Only the player's own shape is changed, and nothing is sent.
void runPlayerSequence(int sequence) {
    if (const Plane* player = GetPlane(PlayerPlaneId)) ssRunSequence(player->shape, sequence);
}

// The body offset is turned by the plane's orientation and then added to its flight-model
// position.
void bodyToWorld(Vector3& out, const Plane& plane, const Vector3& body) {
    Vector3 turned;
    MatrixMulVector(turned, body, plane.orientation);
    AddVector(out, plane.fmPosition, turned);
}

void sendToPlane(int kind, ObjectId tanker, ObjectId plane, std::int32_t parameter, const std::int32_t* av) {
    SendRadioMessage(kind,
                     PackMessageData(5, std::int32_t(OBJECT_TANKER), std::int32_t(tanker), std::int32_t(OBJECT_PLANE),
                                     std::int32_t(plane), parameter),
                     av);
}

// Callsign, callsign number and wing number; a missing flight gives zeros for the first two.
const std::int32_t* callAv(const Plane& plane) {
    const Flight* flight = GetFlightSlot(plane.flight);
    return PackAvMessageData(3, std::int32_t(flight ? flight->callsign : 0),
                             std::int32_t(flight ? flight->callsignNumber : 0),
                             std::int32_t((plane.flightSlot & WING_NUMBER_MASK) >> 8));
}

bool onAnotherHose(const Refueller& r, ObjectId plane) {
    for (ObjectId user : r.hoseUser)
        if (user == plane) return true;
    return false;
}

// Frees the hose, then gives it to the first member of the served flight that is AWAITING_REFUEL
// and not already on a hose. With no such member, the hose stays free.
void assignHose(const Plane& tanker, Refueller& r, int hose) {
    r.hoseUser[hose] = -1;
    const Flight* flight = GetFlight(r.servedFlight);
    if (!flight) return;
    for (ObjectId member : flight->members) {
        const Plane* plane = GetPlane(member);
        if (!plane || plane->aiMode != AI_AWAITING_REFUEL || onAnotherHose(r, member)) continue;
        r.hoseUser[hose] = member;
        // The boom gets message 142 with callsign data. A drogue gets 279 for hose 0 and 280 for
        // any other, followed by 143.
        if (hose == BOOM_HOSE) {
            sendToPlane(142, tanker.id, member, hose, callAv(*plane));
        } else {
            sendToPlane(hose == 0 ? 279 : 280, tanker.id, member, hose, PackAvMessageData(0));
            sendToPlane(143, tanker.id, member, hose, PackAvMessageData(0));
        }
        return;
    }
}

void operateHose(const Plane& tanker, Refueller& r, int hose) {
    const ObjectId user = r.hoseUser[hose];
    Plane* plane = GetPlane(user);
    const Flight* flight = plane ? GetFlight(plane->flight) : nullptr;
    // A receiver that vanished or whose flight went abstract frees its hose.
    if (user != -1 && (!plane || !flight || !flight->active)) {
        r.hoseUser[hose] = -1;
        plane = nullptr;
    }
    if (!plane) {
        assignHose(tanker, r, hose);
        return;
    }
    switch (plane->aiMode) {
    case AI_ATTACHING_PRECONTACT:
        // Drogue receivers go straight to attaching. Boom receivers get 143 only once they are at
        // precontact.
        if (hose != BOOM_HOSE) SetPlaneAIMode(user, AI_ATTACHING);
        else if (IsAtPrecontact(tanker.id, user)) sendToPlane(143, tanker.id, user, hose, PackAvMessageData(0));
        break;
    case AI_ATTACHING:
        if (IsInContact(tanker.id, user, hose)) {
            // On contact, the boom sends 144 before 145, while drogues send only 145.
            if (hose == BOOM_HOSE) sendToPlane(144, tanker.id, user, hose, PackAvMessageData(0));
            sendToPlane(145, tanker.id, user, hose, PackAvMessageData(0));
        }
        break;
    case AI_REFUELLING:
        // About one pass in ten, a full receiver gets 147. On the boom this also waits for
        // boomCallTimer, which restarts at 30 s.
        if (Random15() % 10 == 0 && plane->fuel > FULL_FRACTION * CalcFuelCapacity(plane) &&
            (hose != BOOM_HOSE || r.boomCallTimer <= 0.0f)) {
            if (hose == BOOM_HOSE) r.boomCallTimer = BOOM_CALL_INTERVAL;
            sendToPlane(147, tanker.id, user, hose, PackAvMessageData(0));
        }
        // While the tanker is dogfighting, message 20 is sent every pass.
        if (tanker.aiMode == AI_DOGFIGHTING) sendToPlane(20, tanker.id, user, hose, PackAvMessageData(0));
        break;
    // A finished receiver's hose goes straight to the next waiting member.
    case AI_DONE_REFUELLING: assignHose(tanker, r, hose); break;
    default: break;
    }
}

void idleLights(const Plane& tanker, Refueller& r) {
    // Timers run at half frame time. A light is on while its timer is in (0, 0.3], which is 0.6 s
    // of every 10 s for timer 0 (period 5) and 0.6 s of every 6 s for timer 1 (period 3).
    const float step = static_cast<float>(0.5 * FrameSeconds);
    for (int i = 0; i < 2; ++i) {
        const bool wasOn = r.lightTimers[i] > 0.0f && r.lightTimers[i] <= 0.3f;
        r.lightTimers[i] -= step;
        // The reset happens in the same pass, so the on window ends there and the off sequence
        // runs.
        if (r.lightTimers[i] <= 0.0f) r.lightTimers[i] = i == 0 ? 5.0f : 3.0f;
        const bool on = r.lightTimers[i] > 0.0f && r.lightTimers[i] <= 0.3f;
        // Timer 0 drives the two wing lights, timer 1 the boom's.
        if (on != wasOn) {
            if (i == 0) {
                ssRunSequence(tanker.shape, SEQ_LIGHTS[0][on ? 0 : 1]);
                ssRunSequence(tanker.shape, SEQ_LIGHTS[1][on ? 0 : 1]);
            } else {
                ssRunSequence(tanker.shape, SEQ_LIGHTS[2][on ? 0 : 1]);
            }
        }
    }
}

// Clearing deployed makes the next update extend the boom or drogues for the new flight. An empty
// queue[0] leaves servedFlight at -1.
void serveNext(Refueller& r) {
    r.servedFlight = r.queue[0];
    r.queue[0] = r.queue[1];
    r.queue[1] = -1;
    r.deployed = 0;
}

}  // namespace

void InitRefuellers() {
    for (Refueller& r : Refuellers) {
        // Value-initialised first; plane -1 then marks the slot free for MakeRefueller.
        r = Refueller{};
        r.plane = -1;
    }
    RefuellerCount = 0;
}

void FreeRefuellers() { InitRefuellers(); }

Refueller* FindRefueller(ObjectId tanker) {
    // Negative ids never match, so a -1 from a cleared field finds nothing.
    if (tanker < 0) return nullptr;
    for (Refueller& r : Refuellers)
        if (r.plane == tanker) return &r;
    return nullptr;
}

// Weak: the flight-store tests replace it with a recorder.
__attribute__((weak)) std::int16_t CountTanker() {
    // Returns -1 until CollectTankers has loaded the shape, and counts the calls made before that.
    if (tankerShape == -1) ++tankersCounted;
    return tankerShape;
}

void ResetTankerShape() {
    tankerShape = -1;
    tankersCounted = 0;
}

void CollectTankers() {
    // Loads only when some tanker was counted, and only once.
    if (tankersCounted == 0 || tankerShape != -1) return;
    tankerShape = ssLoad("kc135.ssd");
    ssReset(tankerShape);
}

void MakeRefueller(ObjectId id) {
    Refueller* free = nullptr;
    for (Refueller& r : Refuellers)
        if (r.plane == -1) {
            free = &r;
            break;
        }
    // Both failures call FatalError and then return, in case it returns.
    if (!free) {
        FatalError("Too many refuelers");
        return;
    }
    Plane* plane = GetPlane(id);
    if (!plane) {
        FatalError("MakeRefueller ID %d", static_cast<int>(id));
        return;
    }
    // The slot's old kind is read before the reset and kept for types other than the two tankers.
    const std::uint8_t kind = kindOfType(plane->type, free->kind);
    *free = Refueller{};
    free->plane = id;
    free->kind = kind;
    for (std::int16_t& slot : free->slots) slot = -1;
    for (ObjectId& user : free->hoseUser) user = -1;
    free->servedFlight = -1;
    free->queue[0] = free->queue[1] = -1;
    ++RefuellerCount;
}

bool QueueFlightForTanker(std::int16_t flight, ObjectId tanker) {
    Refueller* r = FindRefueller(tanker);
    if (!r) return false;
    // A flight already served or queued is accepted again without a second entry.
    if (r->servedFlight == flight || r->queue[0] == flight || r->queue[1] == flight) return true;
    // Takes the first empty entry of the two; with both taken, the request is refused.
    for (std::int16_t& entry : r->queue)
        if (entry == -1) {
            entry = flight;
            return true;
        }
    return false;
}

void RequestRefuel(std::int16_t flightId, ObjectId tanker) {
    const Flight* flight = GetFlight(flightId);
    // A flight already refuelling sends nothing.
    if (!flight || flight->mode == AI_REFUELLING) return;
    // Message 141 answers a flight that got a place, and 20 one that did not.
    const int kind = QueueFlightForTanker(flightId, tanker) ? 141 : 20;
    SendRadioMessage(kind,
                     PackMessageData(4, std::int32_t(OBJECT_TANKER), std::int32_t(tanker),
                                     std::int32_t(OBJECT_FLIGHT), std::int32_t(flightId)),
                     PackAvMessageData(2, std::int32_t(flight->callsign), std::int32_t(flight->callsignNumber)));
}

void ResetTankerQueue(ObjectId tanker) {
    Refueller* r = FindRefueller(tanker);
    if (!r) return;
    r->servedFlight = -1;
    r->queue[0] = r->queue[1] = -1;
    for (ObjectId& user : r->hoseUser) user = -1;
}

bool GetHosePoint(Vector3& out, ObjectId tankerId, int hose) {
    const Plane* tanker = GetPlane(tankerId);
    // The hose index is range-checked, and the tanker's kind picks the row of contact points.
    if (!tanker || hose < 0 || hose >= REFUELLER_HOSES) return false;
    bodyToWorld(out, *tanker, HOSE_POINTS[kindOf(*tanker) ? 1 : 0][hose]);
    return true;
}

bool GetBoomPoint(Vector3& out, ObjectId tanker) { return GetHosePoint(out, tanker, BOOM_HOSE); }

bool GetReceptaclePoint(Vector3& out, ObjectId id) {
    const Plane* plane = GetPlane(id);
    if (!plane || !plane->typeRow) return false;
    // The probe offset is turned by the receiver's full orientation.
    bodyToWorld(out, *plane, plane->typeRow->probeOffset);
    return true;
}

namespace {

// The hose point (body axes) less the receptacle offset, moved aft, turned by the tanker.
bool stationPoint(Vector3& out, ObjectId tankerId, ObjectId planeId, int hose, double aft) {
    const Plane* tanker = GetPlane(tankerId);
    const Plane* plane = GetPlane(planeId);
    if (!tanker || !plane || hose < 0 || hose >= REFUELLER_HOSES) return false;
    Vector3 offset = HOSE_POINTS[kindOf(*tanker) ? 1 : 0][hose];
    offset.x -= aft;
    if (plane->typeRow) SubVector(offset, Vector3(offset), plane->typeRow->probeOffset);
    bodyToWorld(out, *tanker, offset);
    return true;
}

int hoseOf(const Plane& plane) {
    // Boom-equipped receivers always take the boom. Others take their refuelStation if it is below
    // BOOM_HOSE, otherwise hose 0.
    if (plane.typeRow && plane.typeRow->refuelEquipment == 1) return BOOM_HOSE;
    return plane.refuelStation < BOOM_HOSE ? plane.refuelStation : 0;
}

}  // namespace

bool GetContactTarget(Vector3& out, ObjectId tanker, ObjectId planeId) {
    const Plane* plane = GetPlane(planeId);
    return plane && stationPoint(out, tanker, planeId, hoseOf(*plane), 0.0);
}

bool GetPrecontactTarget(Vector3& out, ObjectId tanker, ObjectId plane) {
    return stationPoint(out, tanker, plane, BOOM_HOSE, PRECONTACT_AFT);
}

bool IsAtPrecontact(ObjectId tanker, ObjectId planeId) {
    const Plane* plane = GetPlane(planeId);
    Vector3 target;
    if (!plane || !GetPrecontactTarget(target, tanker, planeId)) return false;
    // The tolerance grows with frame time: an AI plane gets max(20, 100 x dt), which is 25 m at dt
    // 0.25. The player gets a tighter tolerance under autopilot and a looser one by hand, 50 m at
    // dt 0.1.
    double tolerance = std::max(20.0, 100.0 * FrameSeconds);
    if (planeId == PlayerPlaneId)
        tolerance = (PlayerState.flags & PLAYER_FLAG_AUTOPILOT) ? std::max(10.0, 50.0 * FrameSeconds)
                                                                 : std::max(50.0, 400.0 * FrameSeconds);
    return DistanceSquared3D(plane->fmPosition, target) < tolerance * tolerance;
}

bool IsInContact(ObjectId tankerId, ObjectId planeId, int hose) {
    const Plane* tanker = GetPlane(tankerId);
    Plane* plane = GetPlane(planeId);
    Vector3 point, receptacle;
    if (!tanker || !plane || !GetHosePoint(point, tankerId, hose) || !GetReceptaclePoint(receptacle, planeId))
        return false;
    // AI planes must come within 1 m. The player gets max(2, 20 x dt), doubled in a network game
    // when the tanker has another owner.
    double tolerance = 1.0;
    if (planeId == PlayerPlaneId) {
        tolerance = std::max(2.0, 20.0 * FrameSeconds);
        if (NetGameActive && tanker->owner != plane->owner) tolerance *= 2.0;
        // The player must also not be overtaking by more than CONTACT_SPEED_LIMIT, and must have
        // the probe wanted.
        if (plane->fmSpeed - tanker->fmSpeed > CONTACT_SPEED_LIMIT) return false;
        if (!(plane->status & PLANE_PROBE_WANTED)) return false;
    }
    if (DistanceSquared3D(point, receptacle) > tolerance * tolerance) return false;
    // For a remote-owned receiver on the boom, contact is sent to the other machines and
    // refuelling is set here.
    if (hose == BOOM_HOSE && NetGameActive && plane->owner != CommsInfo.localId) {
        SendNetRefuellerContact(tankerId, planeId, hose);
        SetPlaneAIMode(planeId, AI_REFUELLING);
    }
    return true;
}

int IsRefuelContactMade(ObjectId id) {
    const Plane* plane = GetPlane(id);
    // Counts only when the plane is refuelling and its refueller plane still exists.
    return plane && plane->aiMode == AI_REFUELLING && GetPlane(plane->refueller) ? 1 : 0;
}

// Weak: the radio tests replace the two with recorders.
__attribute__((weak)) void ConnectReceiver(ObjectId id) {
    Plane* plane = GetPlane(id);
    if (!plane) return;
    SetPlaneAIMode(id, AI_REFUELLING);
    const Plane* tanker = GetPlane(plane->refueller);
    // Boom sequences run only for a receiver on the boom station.
    if (tanker && plane->refuelStation == BOOM_HOSE) {
        runTankerSequence(*tanker, SEQ_BOOM_CONNECT);
        if (id == PlayerPlaneId) runTankerSequence(*tanker, SEQ_PLAYER_BOOM_CONNECT);
    }
    if (id == PlayerPlaneId) {
        runPlayerSequence(SEQ_PLAYER_DOOR);
        runPlayerSequence(SEQ_PLAYER_CONNECTED);
    }
}

__attribute__((weak)) void DisconnectReceiver(ObjectId tankerId, ObjectId id) {
    Plane* plane = GetPlane(id);
    if (!plane) return;
    plane->status &= static_cast<std::uint16_t>(~PLANE_PROBE_WANTED);
    plane->refuelling = 0;
    // The station is read here for the boom sequences and the network message below.
    const std::uint8_t slot = plane->refuelStation;
    if (Refueller* r = FindRefueller(tankerId))
        for (ObjectId& user : r->hoseUser)
            if (user == id) user = -1;
    SetPlaneAIMode(id, AI_DONE_REFUELLING);
    const Plane* tanker = GetPlane(tankerId);
    if (tanker && slot == BOOM_HOSE) {
        runTankerSequence(*tanker, SEQ_BOOM_DISCONNECT);
        if (id == PlayerPlaneId) runTankerSequence(*tanker, SEQ_PLAYER_BOOM_DISCONNECT);
    }
    if (id == PlayerPlaneId) {
        SetGameMessage("DISCONNECTED", 0, 100, 2);
        runPlayerSequence(SEQ_PLAYER_DISCONNECTED);
        runPlayerSequence(SEQ_PLAYER_DOOR);
        plane->status &= static_cast<std::uint16_t>(~PLANE_PROBE_WANTED);
    }
    // Disengage is sent only when the tanker is owned by another machine.
    if (tanker && NetGameActive && tanker->owner != CommsInfo.localId) SendNetRefuellerDisengage(tankerId, slot);
}

void UpdateTankerPlane(ObjectId tankerId) {
    const Plane* tanker = GetPlane(tankerId);
    Refueller* r = FindRefueller(tankerId);
    if (!tanker || !r) return;
    // Counts down even while no boom receiver is refuelling, so it may go negative.
    if (r->boomCallTimer > 0.0f) r->boomCallTimer -= static_cast<float>(FrameSeconds);
    // 1. Flights that left, went abstract or do something else lose their place.
    if (r->servedFlight != -1 && !keepsItsPlace(r->servedFlight)) {
        r->servedFlight = -1;
        for (ObjectId& user : r->hoseUser) user = -1;
    }
    for (std::int16_t& entry : r->queue)
        if (entry != -1 && !keepsItsPlace(entry)) entry = -1;
    // The second entry moves up when the first is empty.
    if (r->queue[0] == -1) std::swap(r->queue[0], r->queue[1]);
    // 2. The boom or the drogues go out for the served flight.
    const Flight* served = GetFlight(r->servedFlight);
    if (served && !r->deployed) {
        // The deployed flag keeps the sequence from rerunning each pass.
        runTankerSequence(*tanker, servesBoomReceivers(*served) ? SEQ_BOOM_OUT : SEQ_DROGUES_OUT);
        r->deployed = 1;
    }
    // 3. The next flight is served when there is none, or when the served
    // one is done.
    if (!served) {
        // After serveNext, step 2 has already run this pass, so the newly served flight's boom or
        // drogues go out next pass.
        serveNext(*r);
    } else if (AllMembersInMode(served, AI_DONE_REFUELLING)) {
        runTankerSequence(*tanker, servesBoomReceivers(*served) ? SEQ_BOOM_IN : SEQ_DROGUES_IN);
        for (ObjectId& user : r->hoseUser) user = -1;
        serveNext(*r);
    }
    // 4. The hoses, or the idle lights.
    served = GetFlight(r->servedFlight);
    // The boom is operated only when a KC135_TYPE tanker serves boom receivers. Drogue pairs are
    // operated on KC135_TYPE or IL78M_TYPE tankers otherwise, and any other tanker type operates
    // no hose.
    if (served) {
        if (tanker->type == KC135_TYPE && servesBoomReceivers(*served)) {
            operateHose(*tanker, *r, BOOM_HOSE);
        } else if (tanker->type == KC135_TYPE || tanker->type == IL78M_TYPE) {
            operateHose(*tanker, *r, 0);
            operateHose(*tanker, *r, 1);
        }
    } else if (tanker->type == KC135_TYPE) {
        idleLights(*tanker, *r);
    }
}

void UpdateTanker() {
    if (const Plane* plane = GeneralFlight.plane) UpdateTankerPlane(plane->id);
}

// ---- receiver handlers (the current plane of the AI pass) ----

namespace {

// FlightFormations rows: "ASTERN - REF", and the waiting ("REF LEFT") and
// leaving ("REF RIGHT") stations on the tanker.
constexpr std::uint8_t FORMATION_ASTERN_REF = 13, FORMATION_LEAVING = 14, FORMATION_WAITING = 15;
constexpr double STATION_NEAR = 1000.0;  // m: the close law takes over

void backToCruising(Flight* flight) {
    if (flight) flight->mode = AI_CRUISING;
}

// The tanker of the plane's flight (its tanker flight's leader).
Plane* flightTanker(const Flight* flight) {
    const Flight* tankerFlight = flight ? GetFlight(flight->tankerFlight) : nullptr;
    return tankerFlight ? GetPlane(tankerFlight->members[0]) : nullptr;
}

// The gap in wing positions is used as the slot number behind the plane being followed.
int positionDifference(const Plane& a, const Plane& b) {
    const int d = GetWingPosition(a) - GetWingPosition(b);
    return d < 0 ? -d : d;
}

// Flies the receiver to its station behind the tanker's hose: the contact
// point turned by the tanker's pitch and roll only, less the receptacle,
// pulled back by 5 x roll^2 and by `aft`.
// The player's autopilot first closes on the tanker: toward it, at its
// altitude and 100 m/s faster, until within 7.5 km (true while it does).
bool closeOnTanker(const Plane& plane, const Plane& tanker) {
    if (plane.id != PlayerPlaneId) return false;
    const double dx = tanker.fmPosition.x - plane.fmPosition.x, dy = tanker.fmPosition.y - plane.fmPosition.y;
    if (std::hypot(dx, dy) <= PLAYER_JOIN_RANGE) return false;
    GeneralFlightState& s = GeneralFlight;
    s.requiredHeading = std::atan2(dy, dx);
    s.requiredSpeed = tanker.fmSpeed + PLAYER_JOIN_SPEED;
    s.requiredAltitude = tanker.fmPosition.z;
    s.requiredVerticalSpeed = (s.requiredAltitude - plane.fmPosition.z) * s.speed / 5000.0;
    s.terrainSinkLimit = 0.17 * s.speed;
    // The lower bound is the smaller of climbLimit and the sink limit, so the clamp range stays
    // valid if climbLimit lies above it.
    s.requiredVerticalSpeed = std::clamp(s.requiredVerticalSpeed, std::min(s.climbLimit, s.terrainSinkLimit),
                                         s.terrainSinkLimit);
    // The track demand is 0.2 x the wrapped error, held within 0.052359876 rad/s, which is 3
    // degrees a second.
    s.trackDemand = std::clamp(0.2 * WrapAngle(s.requiredHeading - s.track), -0.052359876, 0.052359876);
    SteerInBankedTurn(-152.4);
    ControlSpeed();
    return true;
}

void flyToStation(Plane& plane, const Plane& tanker, double aft) {
    if (closeOnTanker(plane, tanker)) return;
    // An out-of-range station is treated as the boom.
    const int hose = plane.refuelStation < REFUELLER_HOSES ? plane.refuelStation : BOOM_HOSE;
    Matrix3 attitude;
    // Yaw is left at 0 here; the tanker's heading is applied below through h.
    MakeRotationMatrix(attitude, 0.0, tanker.fmPitch, tanker.fmRoll);
    Vector3 point;
    MatrixMulVector(point, HOSE_POINTS[kindOf(tanker) ? 1 : 0][hose], attitude);
    // The receptacle as it lies with the receiver's own pitch and roll, as
    // the contact test measures it: left unturned, a C17 flying 6 degrees
    // nose-up held its receptacle 2 m above the boom and never made contact.
    if (plane.typeRow) {
        Matrix3 own;
        MakeRotationMatrix(own, 0.0, plane.fmPitch, plane.fmRoll);
        Vector3 receptacle;
        MatrixMulVector(receptacle, plane.typeRow->probeOffset, own);
        SubVector(point, Vector3(point), receptacle);
    }
    // Roll pulls the station back: 0.2 rad of roll moves it 0.2 m aft, on top of `aft`.
    point.x -= 5.0 * plane.fmRoll * plane.fmRoll + aft;
    GeneralFlightState& s = GeneralFlight;
    s.requiredAltitude = tanker.fmPosition.z + point.z;
    // When FormationStation fails, only the height target has been set this pass.
    if (!FormationStation(tanker.id, 0, FORMATION_ASTERN_REF)) return;
    const double h = tanker.fmHeading;
    const double dx = plane.fmPosition.x - tanker.fmPosition.x, dy = plane.fmPosition.y - tanker.fmPosition.y;
    FormationRecord& f = FormationState;
    f.offsetAhead = point.x;
    f.offsetRight = point.y;
    f.offsetDown = point.z;
    // The errors are in the tanker's heading frame. At heading 0, a receiver 30 m behind gives dx
    // -30; with point.x at -38, errorAhead is 8.
    f.errorAhead = std::cos(h) * dx + std::sin(h) * dy - point.x;
    f.errorRight = -std::sin(h) * dx + std::cos(h) * dy - point.y;
    f.errorDown = plane.fmPosition.z - tanker.fmPosition.z - point.z;
    if (std::hypot(f.errorAhead, f.errorRight) < STATION_NEAR) KeepStation(tanker.id, 0.5, 0.05);
    else JoinFormation(tanker.id, 1, FORMATION_WAITING);
}

}  // namespace

void AwaitRefuel() {
    Plane* plane = GeneralFlight.plane;
    if (!plane) return;
    Flight* flight = GetFlight(plane->flight);
    Plane* tanker = flightTanker(flight);
    Refueller* r = tanker ? FindRefueller(tanker->id) : nullptr;
    if (!r) {
        backToCruising(flight);
        return;
    }
    // The tanker exists only when the flight does, so flight is not null here.
    if (r->servedFlight == flight->id) {
        const Plane* first = nullptr;
        for (ObjectId member : flight->members)
            if (const Plane* m = GetPlane(member); m && m->aiMode == AI_AWAITING_REFUEL) {
                first = m;
                break;
            }
        // For the served flight, the first waiting member flies waiting station 1 on the tanker.
        // The others trail it astern by their wing gap.
        if (!first || first == plane) FlyFormation(tanker->id, 1, FORMATION_WAITING);
        else FlyFormation(first->id, positionDifference(*plane, *first), FORMATION_ASTERN_REF);
        return;
    }
    for (int q = 0; q < 2; ++q) {
        if (r->queue[q] != flight->id) continue;
        const Plane* leader = GetPlane(flight->members[0]);
        // A queued flight's leader waits at station 2 or 3 by queue place, with its wingmen
        // astern.
        if (!leader || leader == plane) FlyFormation(tanker->id, q + 2, FORMATION_WAITING);
        else FlyFormation(leader->id, positionDifference(*plane, *leader), FORMATION_ASTERN_REF);
        return;
    }
    backToCruising(flight);
}

void MoveToPrecontact() {
    Plane* plane = GeneralFlight.plane;
    if (!plane) return;
    const Plane* tanker = GetPlane(plane->refueller);
    if (!tanker || !FindRefueller(tanker->id)) {
        backToCruising(GetFlight(plane->flight));
        return;
    }
    flyToStation(*plane, *tanker, PRECONTACT_AFT);
}

void AttachToTanker() {
    Plane* plane = GeneralFlight.plane;
    if (!plane) return;
    const Plane* tanker = GetPlane(plane->refueller);
    Refueller* r = tanker ? FindRefueller(tanker->id) : nullptr;
    if (!r) {
        backToCruising(GetFlight(plane->flight));
        return;
    }
    // A plane whose station is out of range, or whose hose was given to another, is marked done.
    if (plane->refuelStation >= REFUELLER_HOSES || r->hoseUser[plane->refuelStation] != plane->id) {
        SetPlaneAIMode(plane->id, AI_DONE_REFUELLING);
        return;
    }
    flyToStation(*plane, *tanker, 0.0);
}

void LeaveTanker() {
    Plane* plane = GeneralFlight.plane;
    if (!plane) return;
    Flight* flight = GetFlight(plane->flight);
    const Plane* tanker = GetPlane(plane->refueller);
    if (!tanker) {
        backToCruising(flight);
        return;
    }
    const Plane* leader = flight ? GetPlane(flight->members[0]) : nullptr;
    // Wingmen form astern of the slot-0 member. The leader, or a plane with no such member, takes
    // the leaving station on the tanker.
    if (leader && leader != plane) FlyFormation(leader->id, positionDifference(*plane, *leader), FORMATION_ASTERN_REF);
    else FlyFormation(tanker->id, 1, FORMATION_LEAVING);
}
