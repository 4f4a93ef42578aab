/*
 * Applies the changes in a plane's life: kills, removal, disabling, hits, crashes, ECM switching
 * and scanning, threat and kill radio calls, handing the player a plane and ejecting. Nearly every
 * entry looks the plane up first and returns quietly when it is missing. In a network game the
 * plane's owner (isLocal) applies damage, crashes and collision events, while net messages carry
 * status and events to the other machines. Crashes go through beginCrash and then
 * KillPlaneIfExists, and KillPlane sets PLANE_DEAD last, after the attacker's kill call and the
 * wreck sequence. The player's plane changes only through SetPlayerPlane, which in a network game
 * may first ask for the plane and return without taking it.
 */
#include "sim/planestate.h"

#include <cmath>

#include "acmi/acmi.h"
#include "ai/aimode.h"
#include "ai/flightquery.h"
#include "ai/radio.h"
#include "avionics/avionics.h"
#include "avionics/pod.h"
#include "avionics/views.h"
#include "campaign/awacs_pending.h"
#include "campaign/planelife_pending.h"
#include "cockpit/targetpoint.h"
#include "core/fatal.h"
#include "core/gametime.h"
#include "core/vecmath.h"
#include "flight/atmosphere.h"
#include "flight/damage.h"
#include "flight/fmeject.h"
#include "flight/fmhandover.h"
#include "input/forcefeed.h"
#include "net/commain.h"
#include "net/input_pending.h"
#include "net/level_pending.h"
#include "net/netgb_pending.h"
#include "net/netmsg.h"
#include "net/netplane_pending.h"
#include "net/planelife_pending.h"
#include "planner/awacs.h"
#include "planner/awacsmap_pending.h"
#include "planner/planner_pending.h"
#include "render/ss.h"
#include "sim/collev.h"
#include "sim/explosion.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/groundrules.h"
#include "sim/parachute.h"
#include "sim/planequery.h"
#include "sim/planetarget.h"
#include "sim/release.h"
#include "sim/sides.h"
#include "sim/stations.h"
#include "sim/terrain.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"
#include "sound/beeps.h"

// Set by RequestPlayerPlane. While it holds a request, SetPlayerPlane in a network game asks for
// planes this machine does not own; taking a plane or dropping the player clears it.
std::int16_t PlayerPlaneRequest = NO_PLAYER_PLANE_REQUEST;
// Filled by EjectPlayer (tile, clock time); PlayerHasEjected reads its flag.
EjectionRecord PlayerEjection = {};
// The id of the plane the player ejected from; it stays set after the player's plane is cleared.
ObjectId EjectedPilotId = -1;

namespace {

// Metres to the war map's 400-cell grid (one cell per 4994 m).
constexpr double WAR_MAP_CELLS_PER_METRE = 0.0002002465756233398;
constexpr double HALF_RIGHT_ANGLE_BANK = 0.34906584;  // 20 degrees: the fall's bank limit
// The manoeuvre StartDisabledFall hands to a plane falling out of control.
constexpr int AI_STAGE_DISABLED_FALL = 41;

// Outside a network game every plane is local.
bool isLocal(const Plane& plane) { return !NetGameActive || plane.owner == CommsInfo.localId; }
bool isDead(const Plane& plane) { return (plane.status & PLANE_DEAD) != 0; }
std::int32_t hostId() { return CommsInfo.serverId; }

void runSequence(const Plane& plane, int sequence) { ssRunSequence(plane.shape, sequence); }

// A radio call of the plane to its flight with its callsign, number and wing position.
void callsignCall(int kind, const Plane& plane) { radioFromPlaneToFlight(kind, plane); }

// Sends the message with only the plane and flight ids and empty callsign data, unlike
// callsignCall.
void silentCall(int kind, const Plane& plane) {
    SendRadioMessage(kind, PackMessageData(4, OBJECT_PLANE, plane.id, OBJECT_FLIGHT, plane.flight),
                     PackAvMessageData(0));
}

// The AWACS map's marker and the war map's loss at a point (metres north, east).
void markLoss(double north, double east, std::uint8_t allegiance) {
    // Markers are placed only in the AWACS or between-flights play states. The war map's row
    // counts down from 400: north 10000 m gives 400 - 2.0025 = 397.9975, truncated to 397; east 0
    // gives column 0.
    if (PlayState != PLAY_STATE_AWACS && PlayState != PLAY_STATE_BETWEEN_FLIGHTS) return;
    AddAwacsMarker(truncToInt32(east * 0.4101049868766), truncToInt32(north * 0.4101049868766));
    RecordLoss(truncToInt32(400.0 - north * WAR_MAP_CELLS_PER_METRE), truncToInt32(east * WAR_MAP_CELLS_PER_METRE),
               allegiance);
}

// Debris starts 256 units off the plane's y, with the last attacker credited.
void spawnKillDebris(const Plane& plane) {
    const IntVector at{plane.pos.x, plane.pos.y - 256, plane.pos.z};
    SpawnPlaneDebris(at, plane.lastAttacker, 0, plane.id, 90, -1);
}

}  // namespace

void RunWreckSequence(Plane* plane) {
    if (plane) runSequence(*plane, SEQ_WRECK);
}

// A dead plane returns at once, so a second kill of the same plane does nothing. AWACS loss count,
// campaign stock and the ACMI log come first, then debris, wreck fire and the map loss.
void KillPlane(ObjectId id) {
    Plane* plane = GetPlane(id);
    if (!plane || isDead(*plane)) return;
    LogACMIPlaneDestroyed(id);
    CountAwacsPlaneLoss(id);
    if (GameMode == GAME_MODE_CAMPAIGN) DecPlaneStock(GetAllegianceSide(plane->allegiance), plane->type);

    // Two debris bursts in single play; in a network game only the owner spawns one.
    if (!NetGameActive) {
        spawnKillDebris(*plane);
        spawnKillDebris(*plane);
    } else if (isLocal(*plane)) {
        spawnKillDebris(*plane);
    }
    runSequence(*plane, SEQ_WRECK_FIRE);
    markLoss(plane->fmPosition.x, plane->fmPosition.y, plane->allegiance);

    const bool player = id == PlayerPlaneId;
    const std::int32_t local = CommsInfo.localId;
    // Deathmatch scoring: a kill by this machine's player scores and, when the victim was another
    // player's own plane, sends event 0 to its owner; the player's own death scores against the
    // attacker, with event 4 when nobody shot.
    if (NetGameActive && !CoopGame) {
        RecordNetLife(id, 0);
        if (plane->lastAttacker != -1 && plane->lastAttacker == PlayerPlaneId) {
            ScoreNetKill(local, id);
            const NetPlayer* owner = GetNetPlayer(plane->owner);
            if (owner && owner->planeId == id) {
                SetNetEventMessage(0);
                SendNetRUDUEvent(0, local, plane->owner);
            }
        } else if (player) {
            ScoreNetDeath(local, plane->lastAttacker);
            if (plane->lastAttacker == -1) {
                SetNetEventMessage(4);
                SendNetRUDUEvent(4, local, 0);
            }
        }
    }
    // In a co-op game the player's death is announced to the others as event 10.
    if (NetGameActive && CoopGame && player) {
        SetNetEventMessage(10);
        SendNetRUDUEvent(10, local, 0);
    }

    // Every wreck gets WRECK_TICKS, but the player's plane gets the longer player timer (a
    // separate one in network play), time warp stops and the death view starts.
    plane->timer = WRECK_TICKS;
    if (player) {
        TimeWarp = 0;
        plane->timer = NetGameActive ? PLAYER_WRECK_TICKS_NET : PLAYER_WRECK_TICKS;
        SetView(VIEW_DEATH);
        PlayerViewStep = VIEW_STEP_DEAD;
        // In AWACS command the commander goes back to the map, whose control
        // mode replaces the dead step (the same byte).
        if (AwacsCommand && IsAwacsAlive()) EnterAwacsMap();
        StopAllBeeps();
        DIStartFFPlaneHit();
    }
    // Only the plane's owner records the collision event, so it is counted once across machines.
    if (isLocal(*plane)) RecordCollisionEvent(plane->lastAttacker, id, plane->lastWeapon, 1, 0, 1);
    // Only planes make kill calls; CallKill itself also requires that the shooter be local.
    if (GetObjectClass(plane->lastAttacker) == OBJECT_PLANE) CallKill(plane->lastAttacker, id, plane->lastWeapon);
    RunWreckSequence(plane);
    plane->status |= PLANE_DEAD;
}

void KillPlaneIfExists(ObjectId id) {
    if (GetPlane(id)) KillPlane(id);
}

// Takes a plane out without a kill: no debris, scoring or kill call. The wing slot is cleared and
// the count dropped before the wreck sequence; the last member leaving also ends the flight's
// recording and logs it destroyed. The loss is marked at the flight's position, read after
// ReleasePlane.
void RemovePlane(ObjectId id) {
    Plane* plane = GetPlane(id);
    if (!plane) return;
    CountAwacsPlaneLoss(id);
    if (GameMode == GAME_MODE_CAMPAIGN) DecPlaneStock(GetAllegianceSide(plane->allegiance), plane->type);
    const std::int16_t flightId = plane->flight;
    Flight* flight = GetFlightSlot(flightId);
    if (flight) {
        if (flight->memberCount > 0) --flight->memberCount;
        flight->members[GetWingPosition(*plane)] = -1;
    }
    RunWreckSequence(plane);
    if (flight) {
        if (flight->memberCount > 0) {
            RemovePlaneFromFlight(flightId, id);
        } else {
            flight->memberCount = 0;
            SetFlightRecordMode(flightId, 0);
            LogFlightDestroyed(flightId);
        }
    }
    ReleasePlane(id);
    if (flight) markLoss(flight->pos[0], flight->pos[1], flight->allegiance);
}

// Dynamic pressure q = ½·1.225·σ·v²·S gives the bank that max load can hold: n·m·g / q / lift
// slope, capped at 20°. Example: 10000 kg, n = 7, 200 m/s at sea level, 30 m², slope 4: q = 735000
// and the limit is 686700 / 735000 / 4 ≈ 0.234 rad. At q ≤ 1 the cap holds.
void StartDisabledFall(Plane* plane) {
    if (!plane || !plane->typeRow) return;
    const PlaneTypeData& row = *plane->typeRow;
    const double mass = row.emptyMass + plane->fuel + plane->storesMass;
    const double speed = plane->fmSpeed;
    const double q = 0.5 * 1.225 * GetAirDensityRatio(plane->fmPosition.z) * speed * speed * row.wingArea;
    double limit = HALF_RIGHT_ANGLE_BANK;
    // A type without a lift value keeps the 20-degree cap (no division).
    if (q > 1.0 && row.liftSlope != 0.0f) {
        limit = row.maxLoadFactor * mass * 9.81 / q / row.liftSlope;
        if (limit > HALF_RIGHT_ANGLE_BANK) limit = HALF_RIGHT_ANGLE_BANK;
    }
    // A random turn of up to ±360° in radians, scaled from Random15 around 16384.
    const float turn = static_cast<float>((static_cast<int>(Random15()) - 16384) / 16384.0 * 360.0 * 0.017453292);
    static_assert(sizeof(plane->airCombatState) == sizeof(float));
    // The float's bits go straight into airCombatState, whose size matches a float; readers of
    // that field must read it back as a float.
    __builtin_memcpy(&plane->airCombatState, &turn, sizeof turn);
    // Drawn between -limit and +limit, but negative draws become 0, so about half of falls start
    // wings level.
    double bank = (static_cast<int>(Random15()) - 16384) / 16384.0 * limit;
    if (bank < 0.0) bank = 0.0;
    plane->aiAngle = static_cast<float>(bank);
    plane->manoeuvre = AI_STAGE_DISABLED_FALL;
}

// Runs once per plane. An airborne type with ejection seats, on the low random bit, makes the
// eject call, drops a parachute and starts the fall; otherwise only a plain call goes out. The
// status is sent either way.
void DisablePlane(ObjectId id) {
    Plane* plane = GetPlane(id);
    if (!plane || (plane->status & PLANE_DISABLED)) return;
    plane->status |= PLANE_DISABLED;
    plane->manoeuvre = 0;
    plane->manoeuvreStage = 0;
    const bool seats = plane->typeRow && plane->typeRow->ejectionSeats;
    if (seats && !plane->onGround && (Random15() & 1)) {
        callsignCall(80, *plane);
        AddParachute(id, plane->pos.x, plane->pos.y, plane->pos.z, 100, 7);
        plane->flags |= PLANE_FLAG_EJECTED;
        StartDisabledFall(plane);
    } else {
        silentCall(218, *plane);
    }
    SendNetPlaneStatus(id);
}

// A plane without an active flight only takes system damage and keeps its last attacker. Otherwise
// the attacker and weapon are recorded on every machine, but only the owner applies the damage and
// makes the hit call (human flights, not yet disabled, and not the player in arcade mode).
void HitPlane(ObjectId attacker, ObjectId id, std::uint8_t damage, std::uint8_t weaponType) {
    Plane* plane = GetPlane(id);
    if (!plane || isDead(*plane)) return;
    const Flight* flight = GetFlightSlot(plane->flight);
    if (!flight || !flight->active) {
        DamagePlaneSystems(id, damage);
        return;
    }
    plane->lastAttacker = attacker;
    plane->lastWeapon = weaponType;
    if (!isLocal(*plane)) return;
    DamagePlane(id, damage, 1);
    if (!(plane->status & PLANE_DISABLED) && IsHumanFlight(plane->flight) &&
        !(id == PlayerPlaneId && GameMode == GAME_MODE_ARCADE))
        callsignCall(93, *plane);
}

namespace {

// The common start of both crashes; false when nothing happens.
bool beginCrash(Plane* plane) {
    if (!plane || !isLocal(*plane) || isDead(*plane)) return false;
    // A crash of a plane still under control is nobody's kill.
    if (!(plane->status & PLANE_DISABLED)) plane->lastAttacker = -1;
    // The player's crash also closes the cockpit displays and starts force feedback.
    if (plane->id == PlayerPlaneId) {
        PlayerViewStep = VIEW_STEP_DEAD;
        PlayerState.cockpitFlags &= static_cast<std::uint8_t>(~PLAYER_COCKPIT_DISPLAYS);
        DIStartFFPlaneHit();
    }
    plane->speed = 0;
    plane->aiMode = AI_BLANK;
    plane->fmBodyVelocity = {0.0, 0.0, 0.0};
    plane->flags &= static_cast<std::uint16_t>(~PLANE_FLAG_ENGINE_SHOWN);
    return true;
}

}  // namespace

// Sound is updated before the kill, and the plane is then put at down = 0. The pointer stays
// usable because KillPlane does not release the slot.
void CrashPlane(ObjectId id) {
    Plane* plane = GetPlane(id);
    if (!beginCrash(plane)) return;
    UpdateSound();
    KillPlaneIfExists(id);
    plane->fmPosition.z = 0.0;
}

// Like CrashPlane but without the sound update, leaving the plane where it is.
void CrashPlaneInPlace(ObjectId id) {
    Plane* plane = GetPlane(id);
    if (!beginCrash(plane)) return;
    KillPlaneIfExists(id);
}

// Planes with ECM strength 0 never switch on; switching on restarts the scan at id 0.
void SwitchEcmOn(ObjectId id) {
    Plane* plane = GetPlane(id);
    if (plane && plane->ecmStrength != 0) {
        plane->ecmOn = 1;
        plane->ecmCursor = 0;
    }
}

void SwitchEcmOff(ObjectId id) {
    Plane* plane = GetPlane(id);
    if (plane && plane->ecmStrength != 0) plane->ecmOn = 0;
}

// Checks one plane id per call, wrapping to 0 after highestPlaneId. An enemy within strength ×
// 40000 m horizontally gets a jamming message: strength 3 reaches 120000 m.
void ScanEcmTarget(ObjectId id) {
    Plane* plane = GetPlane(id);
    if (!plane) return;
    ++plane->ecmCursor;
    if (plane->ecmCursor > highestPlaneId) plane->ecmCursor = 0;
    const Plane* other = GetPlane(plane->ecmCursor);
    if (!other) return;
    const Flight* theirs = GetFlightSlot(other->flight);
    const Flight* ours = GetFlightSlot(plane->flight);
    if (!theirs || !ours || !AreEnemies(ours->allegiance, theirs->allegiance)) return;
    if (GetPlaneRange(id, plane->ecmCursor) < plane->ecmStrength * 40000.0)
        SendRadioMessage(271, PackMessageData(5, OBJECT_PLANE, id, OBJECT_PLANE, plane->ecmCursor, plane->ecmStrength),
                         PackAvMessageData(0));
}

// Clears the painted flag only when Random15() % 5 is 0, so the flag fades over several calls.
void DecayRadarLockFlag(ObjectId id) {
    Plane* plane = GetPlane(id);
    if (plane && Random15() % 5 == 0) plane->painted = 0;
}

void CallThreatWarning(ObjectId id) {
    const Plane* plane = GetPlane(id);
    if (!plane || (plane->status & (PLANE_DEAD | PLANE_DISABLED)) || id == PlayerPlaneId) return;
    const std::uint8_t mode = plane->aiMode;
    // Only landing, or any mode from cruising up to 31 except dogfighting, makes the call; the
    // player and dead or disabled planes never do.
    if (!(mode == AI_LANDING || (mode >= AI_CRUISING && mode <= 31 && mode != AI_DOGFIGHTING))) return;
    const Plane* threat = GetPlane(plane->threatPlane);
    if (!threat) return;
    const double dn = threat->fmPosition.x - plane->fmPosition.x;
    const double de = threat->fmPosition.y - plane->fmPosition.y;
    const double bearing = std::atan2(de, dn);
    // Compass bearing from the plane to its threat, reported in 5-degree steps below 360.
    const int degrees = (truncToInt32((bearing + 6.32681854) * 11.459156243991105) * 5) % 360;
    const int range = truncToInt32(std::sqrt(dn * dn + de * de) * 0.0005394);
    const double down = threat->fmPosition.z;
    // Height band from the threat's down coordinate: above 7620 m is 0, above 3048 m is 1, lower
    // is 2.
    const int band = down < -7620.0 ? 0 : (down < -3048.0 ? 1 : 2);
    const Flight* flight = GetFlightSlot(plane->flight);
    SendRadioMessage(67, PackMessageData(5, OBJECT_PLANE, id, OBJECT_FLIGHT, plane->flight, plane->threatPlane),
                     PackAvMessageData(7, flight ? flight->callsign : 0, flight ? flight->callsignNumber : 0,
                                       GetWingPosition(*plane), threat->type, degrees, range, band));
}

// Only the shooter's owner speaks. Each side comes from its flight, or from the plane itself when
// it has none.
void CallKill(ObjectId killer, ObjectId victim, std::uint8_t weaponType) {
    const Plane* shooter = GetPlane(killer);
    const Plane* target = GetPlane(victim);
    if (!shooter || !target || !isLocal(*shooter)) return;
    const Flight* ours = GetFlightSlot(shooter->flight);
    const Flight* theirs = GetFlightSlot(target->flight);
    const std::uint8_t ourSide = ours ? ours->allegiance : shooter->allegiance;
    const std::uint8_t theirSide = theirs ? theirs->allegiance : target->allegiance;
    if (AreAllied(ourSide, theirSide)) {
        // Shrapnel (types 81 and up) kills a friend without a word.
        if (weaponType < 81) silentCall(166, *shooter);
        return;
    }
    // The call carries the flight's kill count plus one.
    SendRadioMessage(81, PackMessageData(4, OBJECT_PLANE, killer, OBJECT_FLIGHT, shooter->flight),
                     PackAvMessageData(4, ours ? ours->callsign : 0, ours ? ours->callsignNumber : 0,
                                       GetWingPosition(*shooter), (ours ? ours->kills : 0) + 1));
}

// Only a local plane speaks: one of two random lines for a friendly unit, message 149 for an
// enemy.
void AnnounceGroundKill(ObjectId killer, ObjectId unit) {
    if (GetObjectClass(killer) != OBJECT_PLANE) return;
    const Plane* shooter = GetPlane(killer);
    const GBased* target = GetGBased(unit);
    if (!shooter || !target || !isLocal(*shooter)) return;
    const Flight* ours = GetFlightSlot(shooter->flight);
    const std::uint8_t ourSide = ours ? ours->allegiance : shooter->allegiance;
    if (AreAllied(ourSide, target->allegiance))
        silentCall(Random15() % 2 == 0 ? 159 : 160, *shooter);
    else
        silentCall(149, *shooter);
}

void RequestPlayerPlane(std::int16_t id) { PlayerPlaneRequest = id; }

void SetPlayerPlane(std::int16_t id) {
    // A negative id drops the player's plane: the old plane gets its camouflage sequence + 1, and
    // the ids, the pending request and camera 0's subject are cleared.
    if (id < 0) {
        if (Plane* old = GetPlane(PlayerPlaneId)) {
            if (NetGameActive && !CommsInfo.comms_server_flag && !(old->status & PLANE_DEAD)) {
                // A client keeps no live plane of its own: the host takes it back.
                SendTransferNetPlane(PlayerPlaneId, hostId());
                old->owner = hostId();
                FatalError("Server's given me a NULL_PLANE_ID!");
                return;
            }
            runSequence(*old, GetQ71CamouflageSequence(old->allegiance) + 1);
        }
        PlayerPlaneId = -1;
        PlayerFlightId = -1;
        PlayerPlaneRequest = NO_PLAYER_PLANE_REQUEST;
        CameraRecords[0].Subject = nullptr;
        return;
    }
    Plane* plane = GetPlane(id);
    if (!plane || isDead(*plane)) return;
    // With a request pending in a network game, a plane owned elsewhere, or one leading a flight
    // owned by another machine, is only asked for (with its flight when it leads one).
    if (NetGameActive && PlayerPlaneRequest != NO_PLAYER_PLANE_REQUEST) {
        const Flight* flight = GetFlightSlot(plane->flight);
        const bool leadsRemoteFlight =
            flight && GetWingPosition(*plane) == 0 && flight->ownerNetId != CommsInfo.localId;
        if (!isLocal(*plane) || leadsRemoteFlight) {
            SendRequestNetPlane(id, 1);
            if (leadsRemoteFlight) SendRequestNetFlight(plane->flight);
            return;
        }
    }
    PlayerPlaneRequest = NO_PLAYER_PLANE_REQUEST;
    // The old plane goes back to the host in a network game (owner 0 in single play) and gets its
    // camouflage sequence + 1.
    if (Plane* old = GetPlane(PlayerPlaneId)) {
        old->owner = NetGameActive ? hostId() : 0;
        runSequence(*old, GetQ71CamouflageSequence(old->allegiance) + 1);
    }
    // A fresh player state, then the new plane's ids, side, stores mass, flight model, net status,
    // ownership, weapon station and avionics; both the current camera and camera 0 follow it.
    PlayerState = PlayerStateRecord{};
    PlayerPlaneId = id;
    PlayerFlightId = plane->flight;
    if (const Flight* flight = GetFlightSlot(plane->flight)) PlayerAllegiance = flight->allegiance;
    PlayerViewStep = VIEW_STEP_FLYING;
    PlayerState.target = -1;
    CalcStoresMass(plane);
    ResetPlayerFlightModel();
    if (NetGameActive) {
        if (NetPlayer* me = GetNetPlayer(CommsInfo.localId)) {
            me->planeId = id;
            SendNetPlayerStatus();
            SendNetPlayerInfo();
            SendNetBlock(0);
        }
    }
    plane->owner = NetGameActive ? CommsInfo.localId : 0;
    SetPodPlayerFlag();
    UpdateAssignedTargetPoint();
    plane->selectedStation = GetFirstWeaponStation(id);
    ResetAvionics();
    PlayerState.cockpitFlags &= static_cast<std::uint8_t>(~PLAYER_COCKPIT_DISPLAYS);
    CameraRecords[CurrentCamera].Subject = plane;
    CameraRecords[0].Subject = plane;
    SetView(VIEW_COCKPIT);
}

int PlayerHasEjected() { return PlayerEjection.ejected ? 1 : 0; }

// Single play only. The old id is kept because SetPlayerPlane(-1) clears PlayerPlaneId.
void EjectPlayer() {
    if (NetGameActive) return;
    Plane* plane = GetPlane(PlayerPlaneId);
    if (!plane) return;
    const ObjectId oldId = PlayerPlaneId;
    PlayerEjection.ejected = 1;
    // Tiles are 2^19 units wide: x = 1572864 gives column 3.
    PlayerEjection.tileColumn = plane->pos.x >> 19;
    PlayerEjection.tileRow = plane->pos.z >> 19;
    PlayerEjection.hour = static_cast<std::uint8_t>(GameClock.hour);
    PlayerEjection.minute = static_cast<std::uint8_t>(GameClock.minute);
    PlayerEjection.second = static_cast<std::uint8_t>(GameClock.second);
    runSequence(*plane, SEQ_EJECT);
    // On the ground the plane parks in the hangar mode; in the air it becomes disabled.
    if (plane->onGround)
        SetPlaneAIMode(oldId, AI_WAITING_IN_HANGAR);
    else
        plane->status |= PLANE_DISABLED;
    plane->flags |= PLANE_FLAG_EJECTED;
    SetPlayerPlane(-1);
    // Reset again after SetPlayerPlane(-1), which leaves PlayerState as it was; the new parachute
    // is then stored in the fresh state.
    PlayerState = PlayerStateRecord{};
    PlayerViewStep = VIEW_STEP_EJECTED;
    DIStartFFEffect(1);
    PlayerState.parachute = AddPlayerParachute(oldId);
    EjectedPilotId = oldId;
    StartEjection();
}
