/*
 * Handles radio messages addressed to a plane. The message block gives the receiver plane in word
 * 3, the sender class in word 0, the sender in word 1 and one parameter in word 4. A table matches
 * each engage order to a dogfight manoeuvre and its reply. Every other kind sets landing, parking,
 * refuelling, AI mode, threat or jettison state on the plane, or calls the service that does.
 * Replies go back through SendRadioMessage, with an av block naming the plane by callsign, number
 * and wing position. SendPlaneModeOrder builds the kind 270 message that this handler turns into a
 * mode change.
 */
#include "ai/radioplane.h"

#include "ai/aimode.h"
#include "ai/planewarn.h"
#include "ai/radio.h"
#include "ai/sideserv.h"
#include "ai/sensors.h"
#include "ai/tanker.h"
#include "core/windebug.h"
#include "flight/planetype.h"
#include "sim/airbase.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/planequery.h"
#include "sim/planestate.h"
#include "sim/planetarget.h"
#include "sim/skiptime_pending.h"
#include "sim/jettison.h"
#include "sim/sides.h"
#include "sim/wpalien.h"

namespace {

// Kind 270 passes its parameter to SetPlaneAIMode only when it lies in 0..HIGHEST_AI_MODE; any
// other value is dropped without effect.
constexpr int HIGHEST_AI_MODE = 31;

// The answer of an engage order and the manoeuvre it asks for.
struct EngageOrder {
    // The message kind that carries this order.
    int kind;
    // Stored as plane.manoeuvre once the dogfight mode is taken.
    std::uint8_t manoeuvre;
    // The kind of the reply sent back to the order's sender on success.
    int answer;
};
// For example, kind 51 sets manoeuvre 34 and is answered with kind 210; kinds 43 to 46 all answer
// with kind 12.
constexpr EngageOrder EngageOrders[] = {
    {43, 21, 12}, {44, 20, 12}, {45, 23, 12}, {46, 22, 12},
    {51, 34, 210}, {52, 33, 211}, {53, 35, 214}, {54, 36, 215},
};

// Linear search; null for any kind not in the table, so HandlePlaneMessage falls through to its
// switch.
const EngageOrder* findEngageOrder(int kind) {
    for (const EngageOrder& order : EngageOrders)
        if (order.kind == kind) return &order;
    return nullptr;
}

// The three av words that name a plane: flight callsign, flight number, wing position.
std::int32_t* planeCallAv(const Plane& plane) {
    // With no flight slot the callsign and number go out as 0, but the wing position still comes
    // from the plane.
    const Flight* flight = GetFlightSlot(plane.flight);
    return PackAvMessageData(3, flight ? flight->callsign : 0, flight ? flight->callsignNumber : 0,
                             GetWingPosition(plane));
}

// The reply always names a plane as its sender; `from` is the plane answering and `to` the one
// that called.
void answer(int kind, ObjectId from, int toClass, ObjectId to, const std::int32_t* avData) {
    SendRadioMessage(kind, PackMessageData(4, OBJECT_PLANE, from, toClass, to), avData);
}

// Only the player's plane ends a time skip; for any other plane SkipUnderThreat is left as it was.
void stopSkipForPlayer(ObjectId plane) {
    if (plane == PlayerPlaneId) SkipUnderThreat = 1;
}

// A hostile target puts the plane straight into dogfighting with its manoeuvre state reset,
// without going through SetPlaneAIMode. Otherwise SetPlaneAIMode must accept the mode; if it
// refuses, kind 19 answers with the plane's call and nothing else changes.
void engage(const EngageOrder& order, Plane& plane, ObjectId self, int senderClass, ObjectId sender, ObjectId target) {
    if (IsHostilePlane(self, target)) {
        plane.airTarget = target;
        // As entering DOGFIGHTING does: the radar goes on for a type without an infra-red set.
        if (plane.typeRow && !HasInfraRedSet(*plane.typeRow)) SwitchRadarOn(self);
        plane.aiMode = AI_DOGFIGHTING;
        plane.manoeuvre = order.manoeuvre;
        // Stage and timer are zeroed so the ordered manoeuvre starts from its beginning, and
        // supporting is cleared.
        plane.manoeuvreStage = 0;
        plane.manoeuvreTimer = 0;
        plane.supporting = 0;
    } else {
        if (!SetPlaneAIMode(self, AI_DOGFIGHTING)) {
            answer(19, self, senderClass, sender, planeCallAv(plane));
            return;
        }
        // This path keeps airTarget, the stage and the timer as they were and only swaps the
        // manoeuvre.
        plane.manoeuvre = order.manoeuvre;
    }
    // Kinds 43 and 44 aim at the bearing to the target and kinds 51 to 54 hold the current
    // heading; kinds 45 and 46 leave aiAngle untouched.
    if (order.kind == 43 || order.kind == 44) plane.aiAngle = static_cast<float>(GetBearingToPlane(plane.fmPosition, target));
    else if (order.kind >= 51) plane.aiAngle = plane.fmHeading;
    answer(order.answer, self, senderClass, sender, PackAvMessageData(0));
}

// Kinds 146 and 147: refuelling finished.
void refuellingFinished(Plane& plane, ObjectId self, ObjectId tanker) {
    // The player's plane neither disconnects from the tanker nor answers it.
    if (self != PlayerPlaneId) {
        DisconnectReceiver(tanker, self);
        answer(18, self, OBJECT_TANKER, tanker, planeCallAv(plane));
    }
    const Flight* flight = GetFlightSlot(plane.flight);
    // Missing flights and the player's flight send no report to the AWACS.
    if (!flight || plane.flight == PlayerFlightId) return;
    // Only the flight's last occupied member slot reports. With members {5, 7, -1, -1}, last is 1,
    // so only plane 7 sends kind 148.
    int last = -1;
    for (int i = 0; i < FLIGHT_MEMBERS; ++i)
        if (flight->members[i] != -1) last = i;
    if (last < 0 || flight->members[last] != self) return;
    // The report goes to the AWACS of the flight's side and is dropped if that plane or its flight
    // is missing.
    const ObjectId awacs = GetSideAwacsPlane(GetAllegianceSide(flight->allegiance));
    const Plane* awacsPlane = GetPlane(awacs);
    const Flight* awacsFlight = awacsPlane ? GetFlightSlot(awacsPlane->flight) : nullptr;
    if (!awacsFlight) return;
    answer(148, self, OBJECT_AWACS, awacs,
           PackAvMessageData(4, awacsFlight->callsignNumber, flight->callsign, flight->callsignNumber,
                             GetWingPosition(plane)));
}

// A taxi destination that the landing airbase's template does not hold becomes none.
std::int16_t taxiDestination(const Plane& plane, std::int32_t destination) {
    const Flight* flight = GetFlightSlot(plane.flight);
    // Gives -1 when the flight is missing or the landing airbase does not hold the destination.
    if (!flight || !IsAirbaseTaxiDestination(flight->landAirbase, destination)) return -1;
    return static_cast<std::int16_t>(destination);
}

// A helipad the landing airbase's template does not have becomes none.
std::int16_t helipad(const Plane& plane, std::int32_t pad) {
    const Flight* flight = GetFlightSlot(plane.flight);
    const Airbase* base = flight ? GetAirbase(flight->landAirbase) : nullptr;
    // The pad must be within both the template's helipad count and MAX_HELIPADS. Pad 3 with a
    // helipadCount of 2 gives -1.
    if (!base || !base->templ || pad < 0 || pad >= base->templ->helipadCount || pad >= MAX_HELIPADS) return -1;
    return static_cast<std::int16_t>(pad);
}

}  // namespace

// Returns 0 only when the receiver plane is missing. Every other message returns 1, including
// unknown kinds, which are only traced.
int HandlePlaneMessage(int kind, const std::int32_t* messageData) {
    // Ids are the low 16 bits of their words; the raw parameter word is kept for kinds that read
    // it as a number.
    const ObjectId self = static_cast<ObjectId>(messageData[3] & 0xFFFF);
    Plane* plane = GetPlane(self);
    if (!plane) return 0;
    const int senderClass = messageData[0] & 0xFF;
    const ObjectId sender = static_cast<ObjectId>(messageData[1] & 0xFFFF);
    const std::int32_t parameter = messageData[4];
    const ObjectId parameterId = static_cast<ObjectId>(parameter & 0xFFFF);

    // Engage orders are tried before the switch, so their kinds never reach it.
    if (const EngageOrder* order = findEngageOrder(kind)) {
        engage(*order, *plane, self, senderClass, sender, parameterId);
        return 1;
    }
    switch (kind) {
    case 117:
        // A type that is not fixed-wing hands landing to the whole flight's mode. A fixed-wing
        // plane instead gets its home airbase set to the landing airbase and a fresh taxi route.
        if (plane->typeRow && plane->typeRow->modelKind != MODEL_FIXED_WING) {
            SetFlightMode(plane->flight, AI_LANDING);
        } else {
            if (Flight* flight = GetFlightSlot(plane->flight)) flight->homeAirbase = flight->landAirbase;
            // A taxiNode of -1 makes the taxi path start again toward the new destination.
            plane->taxiNode = -1;
            plane->taxiDestination = taxiDestination(*plane, parameter);
            // The plane holds the apron point the tower took for it, so the
            // airbase's upkeep does not give the point to another plane.
            if (plane->taxiDestination >= 0) plane->apronSlot = plane->taxiDestination;
        }
        break;
    case 118:
        // Kind 118 clears the flight's approach kind and sets manoeuvre 2.
        if (Flight* flight = GetFlightSlot(plane->flight)) flight->approachKind = 0;
        plane->manoeuvre = 2;
        break;
    case 119:
        plane->manoeuvre = 7;
        // An invalid helipad stores -1 in taxiDestination, apronSlot and helipadSlot alike.
        plane->taxiDestination = helipad(*plane, parameter);
        plane->apronSlot = plane->helipadSlot = plane->taxiDestination;
        break;
    case 142:
    case 279:
    case 280:
        SetPlaneAIMode(self, AI_ATTACHING_PRECONTACT);
        // The sender is taken as the tanker, and the parameter's low byte as the refuelling
        // station.
        plane->refueller = sender;
        plane->refuelStation = static_cast<std::uint8_t>(parameter & 0xFF);
        plane->refuelling = 1;
        stopSkipForPlayer(self);
        break;
    case 143:
        SetPlaneAIMode(self, AI_ATTACHING);
        break;
    case 144:
    case 277:
    case 278:
        ConnectReceiver(self);
        break;
    case 145:
        // Kind 145 connects only types whose refuelEquipment is 2; any other type ignores it.
        if (plane->typeRow && plane->typeRow->refuelEquipment == 2) ConnectReceiver(self);
        break;
    case 146:
    case 147:
        refuellingFinished(*plane, self, sender);
        break;
    case 270:
        if (parameter >= 0 && parameter <= HIGHEST_AI_MODE) SetPlaneAIMode(self, static_cast<std::uint8_t>(parameter));
        break;
    case 271:
        // The low byte of the parameter becomes groundLock, and its low 16 bits name the threat
        // passed to the warning.
        plane->groundLock = static_cast<std::uint8_t>(parameter & 0xFF);
        WarnGroundThreat(self, parameterId);
        stopSkipForPlayer(self);
        break;
    case 272:
        WarnRadarLock(self, sender);
        stopSkipForPlayer(self);
        break;
    case 273:
        ClearRadarLock(self, sender);
        break;
    case 274:
        WarnGroundThreat(self, parameterId);
        stopSkipForPlayer(self);
        break;
    case 292:
        // Both the drop tanks and the centre tank go.
        DropFuelTanks(self);
        DropCentreTank(self);
        break;
    case 293:
        JettisonStores(self);
        break;
    case 294:
        JettisonAllStores(self);
        break;
    default:
        DebugTrace("HandlePlaneMessage: kind %d taken without effect", kind);
        break;
    }
    return 1;
}

// Sent from the flight's first member slot as leader, with the mode as the one parameter; nothing
// is sent for a missing flight.
void SendPlaneModeOrder(std::int16_t flightId, ObjectId plane, std::uint8_t mode) {
    const Flight* flight = GetFlightSlot(flightId);
    if (!flight || flight->members[0] == -1) return;  // no leader to give the order
    SendRadioMessage(270, PackMessageData(5, OBJECT_PLANE, flight->members[0], OBJECT_PLANE, plane, mode),
                     PackAvMessageData(0));
}
