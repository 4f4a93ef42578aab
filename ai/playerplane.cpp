#include "ai/playerplane.h"

#include <algorithm>
#include <cmath>

#include "ai/aimode.h"
#include "ai/flightquery.h"
#include "ai/flightroute.h"
#include "ai/radio.h"
#include "ai/tanker.h"
#include "ai/wptasks.h"
#include "core/gametime.h"
#include "flight/aircombat.h"
#include "flight/damage.h"
#include "flight/fmodel.h"
#include "flight/genflight.h"
#include "flight/lookahead.h"
#include "flight/planetype.h"
#include "net/netplane_pending.h"
#include "render/ss.h"
#include "sound/effects.h"
#include "sim/airbase.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/groups.h"
#include "sim/sides.h"
#include "sim/planequery.h"
#include "sim/planestate.h"
#include "sim/terrain.h"
#include "sim/wpalien.h"

namespace {

constexpr double HIGH_ALPHA = 0.69813168;  // 40 degrees
constexpr int NOZZLE_CLOSED = 70;
constexpr int NOZZLE_MAX = 80;
constexpr double LANDED_SPEED = 20.0;
constexpr double APRON_SEARCH = 1000.0;
constexpr double STRIKE_RANGE = 40000.0;
constexpr double VEHICLE_RANGE = 30000.0;
// m per m/s: the radius of a 3 deg/s turn (1 / 0.052359875 rad/s).
constexpr double SUBROUTE_PASS_RADIUS_FACTOR = 19.098593739985176;
constexpr double SUBROUTE_APPROACH_MARGIN = 2000.0;  // m beyond the point's distance from its waypoint

std::int32_t numberBits(const Plane& plane) { return (plane.flightSlot & WING_NUMBER_MASK) >> 8; }

void callFlight(int kind, const Plane& plane, const Flight& flight, bool numberOnly) {
    const std::int32_t* data = PackMessageData(4, std::int32_t(OBJECT_PLANE), std::int32_t(plane.id),
                                               std::int32_t(OBJECT_FLIGHT), std::int32_t(flight.id));
    const std::int32_t* av =
        numberOnly ? PackAvMessageData(1, numberBits(plane))
                   : PackAvMessageData(3, std::int32_t(flight.callsign), std::int32_t(flight.callsignNumber),
                                       numberBits(plane));
    SendRadioMessage(kind, data, av);
}

// Height (m) of the plane above the point where its gear meets the ground.
double heightAboveGear(const Plane& plane) {
    const double gear = plane.typeRow ? plane.typeRow->gearHeight : 0.0;
    return GetGroundHeightAt(plane.fmPosition) + gear - plane.fmPosition.z;
}

void giveCalls(const Plane& plane, const Flight& flight) {
    std::uint8_t& calls = PlayerState.radioCalls;
    if (plane.aiMode == AI_LANDING) {
        if ((plane.status & PLANE_GEAR_WANTED) && !(calls & PLAYER_CALL_GEAR_DOWN)) {
            calls |= PLAYER_CALL_GEAR_DOWN;
            callFlight(130, plane, flight, false);
        }
        if ((plane.status & PLANE_SPEED_BRAKE) && !(calls & PLAYER_CALL_SPEED_BRAKE)) {
            calls |= PLAYER_CALL_SPEED_BRAKE;
            callFlight(129, plane, flight, false);
        }
    }
    if (plane.aiMode == AI_TAKING_OFF && !(calls & PLAYER_CALL_AIRBORNE) &&
        heightAboveGear(plane) > PLAYER_AIRBORNE_HEIGHT) {
        calls |= PLAYER_CALL_AIRBORNE;
        callFlight(100, plane, flight, true);
    }
}

// The engine sound follows the engine setting (its rate) and the spool (its
// volume), each closing a tenth of the way a pass; a damaged engine that runs
// howls at random rates and drones at a fixed volume.
void updateEngineSound(const Plane& plane) {
    const EngineRecord* engines = PlayerFlightModel.engines;
    std::int32_t& soundRate = PlayerState.engineSoundRate;
    std::int32_t& soundVolume = PlayerState.engineSoundVolume;
    const bool dead = plane.status & PLANE_DEAD;
    int rate = static_cast<int>(ENGINE_RATE_SCALE * engines[0].throttle);
    for (int e = 0; e < 2; ++e)
        if (plane.damage[DAMAGE_ENGINE_1 + e] >= ENGINE_HOWL_DAMAGE && engines[e].running && !dead)
            rate = Random15() % ENGINE_HOWL_RATES;
    soundRate = static_cast<std::int32_t>(soundRate + 0.1 * (rate - soundRate));
    double spool = 0.0;
    for (const EngineRecord& e : PlayerFlightModel.engines) spool += e.spool;
    int volume = static_cast<int>(ENGINE_VOLUME_SCALE * spool / FM_ENGINES);
    for (int e = 0; e < 2; ++e)
        if (plane.damage[DAMAGE_ENGINE_1 + e] >= ENGINE_DRONE_DAMAGE && engines[e].running) volume = ENGINE_DRONE_VOLUME;
    soundVolume = static_cast<std::int32_t>(soundVolume + 0.1 * (volume - soundVolume));
    SetShapeEffectRate(plane.shape, 0, static_cast<std::int16_t>(soundRate));
    SetShapeEffectVolume(plane.shape, 0, static_cast<std::int16_t>(ENGINE_VOLUME_BASE - soundVolume));
}

void updateNozzle(Plane& plane) {
    const EngineRecord* engines = PlayerFlightModel.engines;
    // The engines run, or their sound has not yet died away.
    const bool sounding = engines[0].running || engines[1].running ||
                          (PlayerState.engineSoundRate != 0 && PlayerState.engineSoundVolume != 0);
    if (sounding) updateEngineSound(plane);
    const int nozzle = NozzlePosition(engines[0].throttle, plane.fuel > 0.0f, sounding);
    if (nozzle == plane.engineSequence) return;
    ssRunSequence(plane.shape, nozzle);
    plane.engineSequence = static_cast<std::uint8_t>(nozzle);
    if (NetGameActive) SendNetPlaneStatus(plane.id);
}

void keepMode(Plane& plane, Flight* flight) {
    const ObjectId id = plane.id;
    const bool campaign = GameMode == GAME_MODE_CAMPAIGN;
    const bool airborne = !plane.onGround && heightAboveGear(plane) > PLAYER_AIRBORNE_HEIGHT;
    switch (plane.aiMode) {
    case AI_LANDING:
        if (plane.onGround && plane.fmSpeed < LANDED_SPEED) {
            SetPlaneAIMode(id, AI_TAXIING);
            if (campaign && plane.apronSlot < 0) {
                const std::uint8_t airbase = FindNearestFriendlyAirbase(flight);
                if (airbase != 255 && DistanceToAirbase(plane.fmPosition, airbase) < APRON_SEARCH)
                    GetClearApronPoint(airbase, id);
            }
        }
        break;
    case AI_TAXIING:
    case AI_WAITING_IN_HANGAR:
    case AI_WAITING_ON_RUNWAY:
    case AI_TAKING_OFF:
        if (airborne) {
            SetPlaneAIMode(id, AI_CRUISING);
            if (NetGameActive && flight) flight->mode = AI_CRUISING;
        }
        break;
    case AI_CRUISING:
        if (flight && flight->mode == AI_DOGFIGHTING) SetPlaneAIMode(id, AI_DOGFIGHTING);
        else if (campaign && !airborne) SetPlaneAIMode(id, AI_LANDING);
        break;
    case AI_DOGFIGHTING:
        if (!flight || flight->mode != AI_DOGFIGHTING) SetPlaneAIMode(id, AI_CRUISING);
        break;
    case AI_STRIKING:
        if (flight) {
            const Vector3 strike{flight->targetPos[0], flight->targetPos[1], flight->targetPos[2]};
            if (Distance2D(plane.fmPosition, strike) > STRIKE_RANGE) SetPlaneAIMode(id, AI_CRUISING);
        }
        break;
    case AI_ATTACKING_VEHICLES:
        if (!flight || flight->targetKind != TARGET_GROUP) {
            SetPlaneAIMode(id, AI_CRUISING);
        } else {
            const double at[3] = {plane.fmPosition.x, plane.fmPosition.y, plane.fmPosition.z};
            if (!(DistanceToGroup(at, flight->targetId) <= VEHICLE_RANGE)) SetPlaneAIMode(id, AI_CRUISING);
        }
        break;
    case AI_REFUELLING:
    case AI_DONE_REFUELLING:
        if (IsRefuelContactMade(id)) {
            const double throttle = 0.5 * (PlayerFlightModel.engines[0].throttle + PlayerFlightModel.engines[1].throttle);
            if (throttle < PLAYER_IDLE_THROTTLE) {
                const ObjectId tanker = plane.refueller;
                DisconnectReceiver(tanker, id);
                const std::int32_t* data = PackMessageData(4, std::int32_t(OBJECT_PLANE), std::int32_t(id),
                                                           std::int32_t(OBJECT_TANKER), std::int32_t(tanker));
                SendRadioMessage(18, data,
                                 PackAvMessageData(3, std::int32_t(flight ? flight->callsign : 0),
                                                   std::int32_t(flight ? flight->callsignNumber : 0),
                                                   numberBits(plane)));
            }
        } else {
            SetPlaneAIMode(id, AI_CRUISING);
        }
        break;
    default: break;
    }
}

// The player's progress along the current waypoint's subroute (airborne
// only). With the follow byte set the point is passed within the radius of a
// 3 deg/s turn at the present speed. Without it, once the plane comes within
// the point's distance from the waypoint plus 2000 m, the pattern is laid
// along the approach: the waypoint's subroute angle becomes the bearing of
// the waypoint from the plane, as the AI lays a strike pattern along the
// line to its target. (Storing the bearing from the waypoint to the point,
// which the angle itself turns, would spin the pattern a little every pass.)
// Laying the pattern sets the follow byte: from then on the pattern stands
// and the player's points are passed one by one. The flight's subroute
// restart (a new waypoint, an order) clears the byte.
void followSubroute(Plane& plane, Flight* flight) {
    if (plane.onGround || !flight || flight->currentWaypoint >= FLIGHT_WAYPOINTS) return;
    Waypoint& waypoint = flight->waypoints[flight->currentWaypoint];
    Vector3 point;
    if (!PlaneSubroutePosition(waypoint, point)) return;
    const Vector3 at = WaypointPosition(waypoint);
    const Vector3& p = plane.fmPosition;
    if (plane.subrouteFollow) {
        if (!IsWithinRadiusXY(p.x, p.y, point.x, point.y, plane.fmSpeed * SUBROUTE_PASS_RADIUS_FACTOR)) return;
        const Subroute* subroute = PlaneSubroute(waypoint, &plane);
        if (subroute && plane.subroutePoint < subroute->pointCount)
            CheckPlanePastSubRoutePoint(plane.id, waypoint, subroute->points[plane.subroutePoint].action);
        return;
    }
    const double reach = Hypot(point.x - at.x, point.y - at.y) + SUBROUTE_APPROACH_MARGIN;
    if (!IsWithinRadiusXY(p.x, p.y, at.x, at.y, reach)) return;
    waypoint.work = static_cast<float>(std::atan2(at.y - p.y, at.x - p.x));  // the subroute angle
    plane.subrouteFollow = 1;
}

}  // namespace

int NozzlePosition(double setting, bool hasFuel, bool sounding) {
    if (!sounding || !hasFuel) return NOZZLE_CLOSED;
    const int nozzle = static_cast<int>(setting * 10.0 + 71.0);
    return std::clamp(nozzle, NOZZLE_CLOSED, NOZZLE_MAX);
}

void UpdatePlayerPlane() {
    Plane* plane = GetPlane(PlayerPlaneId);
    if (!plane) return;
    Flight* flight = GetFlight(plane->flight);
    GeneralFlightState& s = GeneralFlight;
    s.plane = plane;
    s.planeId = plane->id;
    s.typeRow = plane->typeRow;
    s.flight = flight;
    s.stepTime = FrameSeconds;
    // The pull-up warning: its flags go into the player state.
    CheckGroundProximity(plane, -PLAYER_GROUND_CLEARANCE);
    if (flight) giveCalls(*plane, *flight);
    updateNozzle(*plane);
    plane->flags &= static_cast<std::uint16_t>(~PLANE_FLAG_TRAIL7_WANTED);
    if (!plane->onGround && plane->angleOfAttack > HIGH_ALPHA)
        plane->flightSlot |= PLANE_SLOT_HIGH_ALPHA_VAPOUR;
    else
        plane->flightSlot &= static_cast<std::uint16_t>(~PLANE_SLOT_HIGH_ALPHA_VAPOUR);
    s.speed = std::max<double>(plane->fmSpeed, 0.001);
    s.rollRate = plane->rollRate;
    s.pitchRate = plane->pitchRate;
    s.yawRate = plane->yawRate;
    s.incomingMissile = plane->incomingMissile;
    // The avionics' designated target is the player's target of its kind.
    const ObjectId target = PlayerState.target;
    if (target != -1 && target != plane->id) {
        if (GetPlane(target)) plane->airTarget = target;
        else if (GetObjectClass(target) != OBJECT_PLANE) plane->groundTarget = target;
    }
    // The geometry against the air target, which the player's wingmen and
    // the plane's own readers take as they take a computer pilot's.
    s.targetPlane = nullptr;
    if (plane->airTarget != plane->id) {
        if (Plane* other = GetPlane(plane->airTarget)) {
            s.targetPlane = other;
            s.position = plane->fmPosition;
            s.worldVelocity = plane->fmWorldVelocity;
            MeasureRelativeGeometry();
        }
    }
    DecayRadarLockFlag(plane->id);
    // The two count-downs: the player state's timer in ticks, and the hold
    // on the AWACS's vectors to the player's flight, kept in milliseconds
    // (20 a tick) as its 15 s hold is set.
    PlayerState.countdown = static_cast<std::int16_t>(std::max(0, PlayerState.countdown - FrameTicks));
    PlayerState.replyTimer =
        static_cast<std::int16_t>(std::max(0, PlayerState.replyTimer - FrameTicks * MS_PER_TICK));
    followSubroute(*plane, flight);
    if (!(PlayerState.flags & PLAYER_FLAG_AUTOPILOT)) keepMode(*plane, flight);
}
