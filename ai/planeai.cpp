/*
 * Runs one plane's AI step through the shared GeneralFlight state. UpdatePlaneAI loads the plane
 * into that state and the flight model, prepares a helicopter or fixed-wing step, then either
 * flies it crippled or updates its targets and calls the handler for its mode, stores the flight
 * model back and clears the pointers. RunAutopilotManoeuvre runs one chosen mode's handler and
 * exports its demands. Target upkeep runs sensors, the missile and threat check, the flight role's
 * target choice, then the followed plane. Handlers and these routines read GeneralFlight, so they
 * only work between the load and the clearing.
 */
#include "ai/planeai.h"

#include <cmath>

#include "ai/landing.h"
#include "ai/aimode.h"
#include "ai/aistep.h"
#include "ai/commsmenu.h"
#include "ai/crippled.h"
#include "ai/flightquery.h"
#include "ai/formation.h"
#include "ai/groundattack.h"
#include "ai/helobehave.h"
#include "ai/intercept.h"
#include "ai/takeoff.h"
#include "ai/taxi.h"
#include "ai/radio.h"
#include "ai/sensors.h"
#include "ai/tanker.h"
#include "core/gametime.h"
#include "flight/genflight.h"
#include "flight/planetype.h"
#include "flight/aircombat.h"
#include "flight/threat.h"
#include "missions/readpdl.h"
#include "sim/countermeasures.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/newmiss.h"
#include "sim/planestate.h"
#include "sim/planetarget.h"
#include "sim/skiptime_pending.h"
#include "sim/weapons.h"
#include "sim/wpalien.h"

namespace {

// Indexed by aiMode; AiModeName answers "?" outside 0 to 31.
constexpr const char* MODE_NAMES[AI_MODE_COUNT] = {
    "BLANK", "LANDING", "TAXIING", "TURNING ON APRON", "WAITING IN HANGAR", "WAITING ON HOLD",
    "TAXIING TO RUNWAY", "WAITING ON RUNWAY", "TAKING OFF", "CRUISING", "DOGFIGHTING", "INTERCEPTING FLIGHT",
    "SEARCHING", "STRIKING", "ATTACKING VEHICLES", "AVOIDING CRASH", "REFUELLING", "AWAITING REFUEL",
    "ATTACHING", "EVADING INTERCEPT", "AVOIDING MISSILE", "PATROLLING", "INTERCEPTING GBASED",
    "DROPPING SUPPLIES", "INTERCEPTING TO REFUEL", "ESCAPING", "SHADOWING", "INTERCEPTING TO VIS IDENT",
    "HOLDING TO LAND", "TOLVANS TEST MODE", "DONE REFUELLING", "ATTACHING PRECONTACT",
};

// Entries 1 to 8 match the LANDING_ circuit stages in landing.h.
constexpr const char* MANOEUVRE_NAMES[MANOEUVRE_COUNT] = {
    "NO MANOEUVRE", "APPROACH", "UPWIND", "CROSSWIND", "DOWNWIND", "BASELEG", "FINALS", "TOUCHDOWN",
    "DECELERATION", "WARM_UP", "ACCELERATION", "CLIMBOUT", "TAXI_BACK", "TAXI_FORWARD", "TAXI_FROM_APRON",
    "TAXI_TO_APRON", "D_2D", "D_3D", "D_BVR", "D_EXTENDING", "D_DRAG_RIGHT", "D_DRAG_LEFT", "D_BRACKET_RIGHT",
    "D_BRACKET_LEFT", "DF_CLIMBING_TURN", "DF_ACCEL_PERSUIT", "DF_MAX_G_TURN", "DF_MAX_ATTAINABLE_TURN",
    "DF_ESCAPING", "DF_TRACKING", "DF_HEAD_TO_HEAD", "DF_LAST_DITCH", "DF_BREAK", "DF_BREAK_RIGHT",
    "DF_BREAK_LEFT", "DF_BREAK_HIGH", "DF_BREAK_LOW", "DF_BVR_CLIMB_ACCEL", "DF_BVR_RADAR_LIMIT_TRACK",
    "DF_BVR_MISSILE_ESCAPE", "DF_AVOIDING_CANNON", "DF_CRIPPLED", "GA_RUNNING_IN", "GA_FLIGHT_DIVERGE",
    "GA_TURN_AROUND", "GA_EXTEND",
};

// Modes numbered here for the dispatch tables that aimode.h does not name.
enum : std::uint8_t {
    MODE_AVOIDING_CRASH = 15,
    MODE_ATTACHING = 18,
    MODE_EVADING_INTERCEPT = 19,
    MODE_AVOIDING_MISSILE = 20,
    MODE_PATROLLING = 21,
    MODE_DROPPING_SUPPLIES = 23,
    MODE_ESCAPING = 25,
    MODE_HOLDING_TO_LAND = 28,
    MODE_TEST = 29,
    MODE_DONE_REFUELLING = 30,
};

// Above this height over the ground the gear is no longer wanted in airborne modes.
constexpr double GEAR_UP_HEIGHT = 15.24;  // m (50 ft) above the ground

// A weapon with live 0 is a free slot and aims at nothing.
bool weaponIsFree(const Weapon* w) { return w->live == 0; }
bool weaponIsDecoyed(const Weapon* w) { return (w->flags & WEAPON_DECOYED) != 0; }
bool weaponIgnored(const Weapon* w) { return (w->flags & WEAPON_JETTISONED) != 0; }
ObjectId weaponTargetId(const Weapon* w) { return w->target; }
ObjectId weaponLauncherId(const Weapon* w) { return w->launcher; }

// Adapts EvadeMissile to the handler signature by reading the plane held in GeneralFlight.
void evadeIncomingMissile() { EvadeMissile(GeneralFlight.plane->incomingMissile); }

using Handler = void (*)();
// Mode 29's test routine is a debugging aid and is left out: the mode runs nothing.
constexpr Handler FIXED_WING_HANDLERS[AI_MODE_COUNT] = {
    nullptr, UpdateLandingMode, UpdateTaxiing, UpdateTurningOnApron, nullptr, UpdateWaitingOnHold,
    UpdateTaxiingToRunway, WaitOnRunway, TakeOff, UpdateCruisingPlane, UpdateDogfight, InterceptTarget,
    SearchForTargets, StrikeTarget, AttackVehicles, nullptr, nullptr, AwaitRefuel, AttachToTanker,
    EvadeIntercept, evadeIncomingMissile, Patrol, InterceptTarget, DropSupplies, InterceptTanker, Escape,
    Shadow, InterceptToIdentify, UpdateHoldingToLand, nullptr, LeaveTanker, MoveToPrecontact,
};

// Helicopters have their own handlers for a few modes; WAITING IN HANGAR runs nothing, any other
// mode below the count cruises as a helicopter, and an out-of-range mode runs nothing.
Handler helicopterHandler(std::uint8_t mode) {
    switch (mode) {
    case AI_LANDING: return UpdateLandingMode;
    case AI_WAITING_IN_HANGAR: return nullptr;
    case AI_TAKING_OFF: return TakeOff;
    case AI_SEARCHING: return HeloSearch;
    case AI_ATTACKING_VEHICLES: return HeloAttackVehicles;
    case AI_INTERCEPTING_GBASED: return HeloInterceptGround;
    default: return mode < AI_MODE_COUNT ? UpdateCruisingHelicopter : nullptr;
    }
}

bool isMode(const Plane* plane, std::uint8_t a, std::uint8_t b) { return plane->aiMode == a || plane->aiMode == b; }

// The flight-slot word's radio number (bits 8-9).
std::int32_t wingNumber(const Plane* plane) { return (plane->flightSlot & WING_NUMBER_MASK) >> 8; }

// Engages the whole flight, not just this plane.
void startFlightDogfight(Plane* plane) { EngageAsFlight(plane->id); }

// Only while intercepting a flight that still exists: a target picked inside that flight starts
// the flight's dogfight.
void airKillStep(Plane* plane, const Flight* flight) {
    if (plane->aiMode != AI_INTERCEPTING_FLIGHT) return;
    if (!GetFlight(flight->targetId)) return;
    if (PickTargetInFlight(plane->id, flight->targetId, 1)) startFlightDogfight(plane);
}

// When the attacking flight is seen, radios message 71 giving its clock position and range in
// nautical miles from this plane.
void groundKillStep(Plane* plane, const Flight* flight) {
    if (!IsThreatFlightSeen(plane)) return;
    const Flight* interceptor = GetFlight(flight->attackerFlight);
    Vector3 there = {interceptor->pos[0], interceptor->pos[1], interceptor->pos[2]};
    const double bearing = std::atan2(there.y - plane->fmPosition.y, there.x - plane->fmPosition.x);
    const std::int32_t* data = PackMessageData(4, std::int32_t(OBJECT_PLANE), std::int32_t(plane->id), std::int32_t(OBJECT_FLIGHT),
                                               std::int32_t(flight->id));
    const std::int32_t* av = PackAvMessageData(
        5, std::int32_t(flight->callsign), std::int32_t(flight->callsignNumber), wingNumber(plane),
        std::int32_t(ClockPosition(bearing, plane->fmHeading)),
        std::int32_t(RangeNauticalMiles(Distance2D(plane->fmPosition, there))));
    SendRadioMessage(71, data, av);
}

}  // namespace

const char* AiModeName(int mode) { return mode >= 0 && mode < AI_MODE_COUNT ? MODE_NAMES[mode] : "?"; }
const char* ManoeuvreName(int manoeuvre) {
    return manoeuvre >= 0 && manoeuvre < MANOEUVRE_COUNT ? MANOEUVRE_NAMES[manoeuvre] : "?";
}

// Example: a bearing equal to the heading gives 6.5449847 times 1.90986 = 12.5, truncated to 12,
// mod 12 = 0; a bearing a quarter turn (1.5708) right gives 15.5, so 15 mod 12 = 3.
int ClockPosition(double bearing, double heading) {
    return truncToInt32((WrapAngle(bearing) - heading + 6.5449847) * 1.9098593739985177) % 12;
}

// Truncates: 10000 m gives 5.394, so 5.
int RangeNauticalMiles(double metres) { return truncToInt32(metres * 0.0005394); }

// Rounds to the nearest 5 degrees: bearing 0 gives 72.5, truncated 72, times 5 = 360, mod 360 = 0;
// bearing 1.5708 gives 90.5, so 90, times 5 = 450, so 90.
int CompassBearing5(double bearing) {
    return (truncToInt32((bearing + 6.32681854) * 11.459156243991105) * 5) % 360;
}

// All three step times take the frame length and launchRangeType restarts at -1 each step. A role
// that is neither helicopter nor fighter to reconnaissance is loaded and stored but runs no AI.
// The pointers are cleared afterwards so nothing reads a stale plane.
void UpdatePlaneAI(std::int16_t planeId) {
    Plane* plane = GetPlane(planeId);
    if (!plane || plane->type >= PLANE_TYPE_COUNT) return;
    GeneralFlightState& s = GeneralFlight;
    s.plane = plane;
    s.planeId = planeId;
    s.typeRow = &PlaneTypeTable[plane->type];
    s.flight = GetFlightSlot(plane->flight);
    s.stepTime = FrameSeconds;
    s.aiStepTime = FrameSeconds;
    s.timeStep = FrameSeconds;
    s.launchRangeType = -1;
    LoadPlaneIntoFlightModel(plane);
    // With the crew ejected the plane only flies crippled: no target upkeep and no mode handler.
    const bool ejected = (plane->status & PLANE_CREW_EJECTED) != 0;
    const std::uint8_t role = s.typeRow->role;
    if (role == ROLE_HELICOPTER) {
        PrepareHelicopterStep();
        if (ejected)
            FlyCrippledHelicopter();
        else
            UpdateHelicopterAIMode();
    } else if (role >= ROLE_FIGHTER && role <= ROLE_RECONNAISSANCE) {
        PrepareFixedWingStep();
        if (ejected) {
            FlyCrippledPlane();
        } else {
            UpdatePlaneAITargets();
            UpdatePlaneAIMode();
        }
    }
    StorePlaneFromFlightModel();
    s.plane = nullptr;
    s.typeRow = nullptr;
    s.flight = nullptr;
}

void UpdatePlaneAIMode() {
    GeneralFlightState& s = GeneralFlight;
    Plane* plane = s.plane;
    const std::uint8_t mode = plane->aiMode;
    // An out-of-range mode skips the handler and the gear and engine upkeep alike.
    if (mode >= AI_MODE_COUNT) return;
    // Modes 0, 4, 15, 16 and 29 have no table entry, so nothing runs for them.
    if (Handler handler = FIXED_WING_HANDLERS[mode]) handler();
    // The test uses the mode from before the handler. In down coordinates z below groundLevel -
    // 15.24 means more than 15.24 m up; from that height the gear is dropped from wanted, and the
    // engine is always wanted.
    if (mode >= AI_CRUISING) {
        // The handler may have moved to a ground mode or retracted; read again.
        if ((plane->status & PLANE_GEAR_WANTED) && s.position.z < s.groundLevel - GEAR_UP_HEIGHT)
            plane->status &= static_cast<std::uint16_t>(~PLANE_GEAR_WANTED);
        plane->flags |= PLANE_FLAG_ENGINE_WANTED;
    }
}

// Helicopters get no gear or engine upkeep here.
void UpdateHelicopterAIMode() {
    if (Handler handler = helicopterHandler(GeneralFlight.plane->aiMode)) handler();
}

// Demands of the last RunAutopilotManoeuvre call; AiPitchOut receives requiredAltitude.
double AiHeadingOut = 0.0, AiPitchOut = 0.0, AiSpeedOut = 0.0;

// Runs the handler of the given mode whatever the plane's own mode, with no target upkeep. Any
// role but helicopter uses the fixed-wing table. The flight model is not stored back into the
// plane; only the three outputs are written here.
void RunAutopilotManoeuvre(Plane* plane, int mode) {
    if (!plane || plane->type >= PLANE_TYPE_COUNT || mode < 0 || mode >= AI_MODE_COUNT) return;
    GeneralFlightState& s = GeneralFlight;
    s.plane = plane;
    s.planeId = plane->id;
    s.typeRow = &PlaneTypeTable[plane->type];
    s.flight = GetFlightSlot(plane->flight);
    s.stepTime = s.aiStepTime = s.timeStep = FrameSeconds;
    s.launchRangeType = -1;
    LoadPlaneIntoFlightModel(plane);
    Handler handler = nullptr;
    if (s.typeRow->role == ROLE_HELICOPTER) {
        PrepareHelicopterStep();
        handler = helicopterHandler(static_cast<std::uint8_t>(mode));
    } else {
        PrepareFixedWingStep();
        handler = FIXED_WING_HANDLERS[mode];
    }
    if (handler) handler();
    AiHeadingOut = s.requiredHeading;
    AiPitchOut = s.requiredAltitude;
    AiSpeedOut = s.requiredSpeed;
    s.plane = nullptr;
    s.typeRow = nullptr;
    s.flight = nullptr;
}

// A decoyed missile's target id names a decoy weapon; the missile still counts against this plane
// when that decoy was launched by it.
bool IsMissileAimedAtPlane(const Plane* plane, const Weapon* weapon) {
    if (!plane || !weapon || weaponIsFree(weapon)) return false;
    if (weaponIsDecoyed(weapon)) {
        const Weapon* decoy = GetWeapon(weaponTargetId(weapon));
        return decoy && weaponLauncherId(decoy) == plane->id;
    }
    return weaponTargetId(weapon) == plane->id;
}

// True only when the attacking flight is intercepting this very flight and one of this flight's
// contacts is a member of it; negative ids mark empty slots and are skipped.
bool IsThreatFlightSeen(const Plane* plane) {
    const Flight* flight = GetFlight(plane->flight);
    if (!flight) return false;
    const Flight* interceptor = GetFlight(flight->attackerFlight);
    if (!interceptor || interceptor->mode != AI_INTERCEPTING_FLIGHT) return false;
    if (interceptor->targetKind != TARGET_FLIGHT || interceptor->targetId != flight->id) return false;
    for (const FlightContact& contact : flight->contacts) {
        if (contact.plane < 0) continue;
        for (ObjectId member : interceptor->members)
            if (member >= 0 && member == contact.plane) return true;
    }
    return false;
}

// Countermeasures are considered every step. While avoiding, the mode is kept and only a missile
// no longer aimed at the plane is forgotten. A tracked, non-jettisoned missile ends the check
// either way: it is forgotten when not aimed, or radio 79 and the avoiding mode follow when it
// closes fast.
void CheckMissileThreat() {
    GeneralFlightState& s = GeneralFlight;
    Plane* plane = s.plane;
    ConsiderCountermeasures(plane->id);
    if (plane->aiMode == MODE_AVOIDING_MISSILE) {
        if (!IsMissileAimedAtPlane(plane, plane->incomingMissile)) plane->incomingMissile = nullptr;
        return;
    }
    Weapon* missile = plane->incomingMissile;
    if (missile && !weaponIgnored(missile)) {
        if (!IsMissileAimedAtPlane(plane, missile)) {
            plane->incomingMissile = nullptr;
        } else if (IsMissileClosingFast(missile)) {
            const Flight* flight = s.flight;
            const std::int32_t* data =
                PackMessageData(5, std::int32_t(OBJECT_PLANE), std::int32_t(plane->id), std::int32_t(OBJECT_FLIGHT),
                                std::int32_t(flight ? flight->id : -1), std::int32_t(plane->threatPlane));
            SendRadioMessage(79, data, PackAvMessageData(0));
            SetPlaneAIMode(plane->id, MODE_AVOIDING_MISSILE);
        }
        return;
    }
    UpdateThreatTarget();
    if (plane->aiMode == AI_DOGFIGHTING) return;
    // The player's flight starts no dogfight on its own until PlayerFlightEngaged is set.
    if (plane->flight == PlayerFlightId && PlayerFlightId >= 0 && !PlayerFlightEngaged) return;
    const Plane* threat = GetPlane(plane->threatPlane);
    // A threat needs a score above 0.05.
    if (!threat || !(plane->threatScore > 0.05f)) return;
    // Radio 60 goes out only when the mode change is accepted.
    if (!SetPlaneAIMode(plane->id, AI_DOGFIGHTING)) return;
    const Flight* flight = s.flight;
    const double bearing =
        std::atan2(threat->fmPosition.y - plane->fmPosition.y, threat->fmPosition.x - plane->fmPosition.x);
    const std::int32_t* data = PackMessageData(5, std::int32_t(OBJECT_PLANE), std::int32_t(plane->id), std::int32_t(OBJECT_FLIGHT),
                                               std::int32_t(flight ? flight->id : -1), std::int32_t(threat->id));
    const std::int32_t* av = PackAvMessageData(
        6, std::int32_t(flight ? flight->callsign : 0), std::int32_t(flight ? flight->callsignNumber : 0),
        wingNumber(plane), std::int32_t(threat->type), std::int32_t(CompassBearing5(bearing)),
        std::int32_t(RangeNauticalMiles(Distance2D(plane->fmPosition, threat->fmPosition))));
    SendRadioMessage(60, data, av);
}

void UpdatePlaneAITargets() {
    GeneralFlightState& s = GeneralFlight;
    Plane* plane = s.plane;
    // A plane on the ground updates neither sensors nor targets.
    if (s.onGround) return;
    UpdatePlaneSensors();
    CheckMissileThreat();
    Flight* flight = s.flight;
    if (flight) {
        const bool noGroundWeapons = (plane->flags & PLANE_FLAG_NO_STRIKE_WEAPON) != 0;
        switch (flight->role) {
        // Escorts pick a target only while cruising or patrolling; with DefensiveEscortsFlag set,
        // only a target in the flight's mission is engaged and any other is dropped (-1).
        case FROLE_ESCORT:
            if (isMode(plane, AI_CRUISING, MODE_PATROLLING) && PickAirTarget(plane->id)) {
                const Mission* mission = GetMission(flight->mission);
                if (!DefensiveEscortsFlag || (mission && IsTargetInMission(plane->airTarget, flight->mission)))
                    startFlightDogfight(plane);
                else
                    plane->airTarget = -1;
            }
            airKillStep(plane, flight);
            break;
        // With DefensiveCapsFlag set, a picked target is engaged only when it belongs to the
        // flight's target flight or is over friendly territory; if the target plane is gone,
        // airTarget stays as picked.
        case FROLE_AIR_INTERCEPT:
            if (isMode(plane, AI_CRUISING, MODE_PATROLLING) && PickAirTarget(plane->id)) {
                if (!DefensiveCapsFlag) {
                    startFlightDogfight(plane);
                } else if (const Plane* target = GetPlane(plane->airTarget)) {
                    if (IsTargetInFlight(plane, flight->targetId) ||
                        IsOverFriendlyTerritory(target, flight->allegiance))
                        startFlightDogfight(plane);
                    else
                        plane->airTarget = -1;
                }
            }
            airKillStep(plane, flight);
            break;
        case FROLE_AIR_KILL: airKillStep(plane, flight); break;
        // Needs ground weapons and a search or cruise-type mode; a picked air-defence target
        // switches the plane to attacking vehicles.
        case FROLE_WW:
            if (!noGroundWeapons &&
                (isMode(plane, AI_CRUISING, AI_SEARCHING) || isMode(plane, MODE_PATROLLING, AI_INTERCEPTING_GBASED)) &&
                PickAirDefenceTarget(plane->id))
                SetPlaneAIMode(plane->id, AI_ATTACKING_VEHICLES);
            break;
        // A stale ground target is replaced by one from the flight's target group.
        case FROLE_GROUND_INTERCEPT:
            if (!noGroundWeapons && plane->aiMode == AI_INTERCEPTING_GBASED &&
                !IsGroundTargetValid(plane->id, plane->groundTarget))
                PickGroupTarget(plane->id, flight->targetId);
            break;
        // Tanker upkeep runs only for refuel-patrol missions; the seen-interceptor call follows
        // for every such patrol.
        case FROLE_HVA_PATROL: {
            const Mission* mission = GetMission(flight->mission);
            if (mission && mission->role == MROLE_REFPATROL) UpdateTanker();
            groundKillStep(plane, flight);
            break;
        }
        case FROLE_GROUND_KILL:
        case FROLE_AIR_DROP: groundKillStep(plane, flight); break;
        default: break;
        }
        // A flight already dogfighting pulls its cruising or intercepting members in.
        if (flight->mode == AI_DOGFIGHTING && isMode(plane, AI_CRUISING, AI_INTERCEPTING_FLIGHT))
            SetPlaneAIMode(plane->id, AI_DOGFIGHTING);
    }
    // Runs even for a plane without a flight.
    RefreshAirTarget();
}

// Chooses the plane whose position and speed the handlers follow. Cruising wingmen follow the
// leader (members[0]); a dogfighter with no target drops to cruising with score 0 and follows the
// leader; intercepting wing positions 1 and 3 follow their element leader; refuelling modes follow
// the refueller; when intercepting to refuel, wingmen follow the leader and the leader the tanker
// flight's first member.
void RefreshAirTarget() {
    GeneralFlightState& s = GeneralFlight;
    Plane* plane = s.plane;
    const Flight* flight = s.flight;
    const ObjectId leader = flight ? flight->members[0] : -1;
    const bool isLeader = leader == plane->id;
    switch (plane->aiMode) {
    case AI_CRUISING:
        if (!isLeader && leader >= 0) plane->airTarget = leader;
        break;
    case AI_DOGFIGHTING:
        if (!PickAirTarget(plane->id)) {
            SetPlaneAIMode(plane->id, AI_CRUISING);
            plane->airTargetScore = 0.0f;
            if (!isLeader && leader >= 0) plane->airTarget = leader;
        }
        break;
    case AI_INTERCEPTING_FLIGHT:
    case AI_INTERCEPTING_GBASED: {
        const int position = GetWingPosition(*plane);
        if (position == 1 || position == 3) plane->airTarget = plane->elementLeader;
        break;
    }
    case AI_REFUELLING:
    case AI_AWAITING_REFUEL:
    case MODE_ATTACHING: plane->airTarget = plane->refueller; break;
    case AI_INTERCEPTING_TO_REFUEL:
        if (!isLeader) {
            if (leader >= 0) plane->airTarget = leader;
        } else if (const Flight* tanker = GetFlight(flight->tankerFlight)) {
            plane->airTarget = tanker->members[0];
        }
        break;
    default: break;
    }
    // With no live target plane, the previous target position and speed stay in GeneralFlight.
    if (const Plane* target = GetPlane(plane->airTarget)) {
        s.targetPosition = target->fmPosition;
        s.targetSpeed = target->fmSpeed;
    }
    if (plane->aiMode == AI_ATTACKING_VEHICLES) UpdateGroundTargetGeometry();
}
