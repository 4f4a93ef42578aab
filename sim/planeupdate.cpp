/*
 * Runs each world pass's plane work and the collision tests. UpdateAllPlanes walks the flights
 * three times: first UpdatePlane on every member (timers, damage, respawn or wreck removal, the AI
 * or player step, threat, animation pairs), then MovePlane and ZoneFlight, then the tanker
 * attachment, and ends with SwapFlightZones. CheckPlaneCollisions sets the current segment that
 * FindCollidingPlane and the building test read, so it must be set before them. In network games
 * ownership decides which machine runs the AI, the flight model, the sends and the collision
 * tests.
 */
#include "sim/planeupdate.h"

#include <cmath>
#include <cstdlib>

#include "acmi/acmi.h"
#include "ai/aimode.h"
#include "ai/planeai.h"
#include "ai/playerplane.h"
#include "ai/zones.h"
#include "avionics/director.h"
#include "campaign/level_pending.h"
#include "campaign/planelife_pending.h"
#include "core/fixmath.h"
#include "core/gametime.h"
#include "flight/damage.h"
#include "flight/genflight.h"
#include "flight/tanker.h"
#include "flight/threat.h"
#include "input/forcefeed.h"
#include "missions/gameopts.h"
#include "net/commain.h"
#include "net/input_pending.h"
#include "net/level_pending.h"
#include "net/mprules_pending.h"
#include "net/net_pending.h"
#include "net/netplane_pending.h"
#include "net/planelife_pending.h"
#include "render/ss.h"
#include "sim/chkcol.h"
#include "sim/craters.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/objects.h"
#include "sim/overlays.h"
#include "sim/planequery.h"
#include "sim/planestate.h"
#include "sim/release.h"
#include "sim/skiptime_pending.h"
#include "sim/smoke.h"
#include "sim/stations.h"
#include "sim/terrain.h"
#include "sim/weapons.h"
#include "sim/world.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"

std::uint8_t AiGunPass = 0;
std::int32_t AiGunClock = 0;
std::int16_t NetDrawCountdown = 0;

namespace {

// A cheap box test on each axis that must pass before the costlier shape-area test in
// FindCollidingPlane.
constexpr std::int32_t PLANE_COLLISION_REACH = 6400;  // world units on each axis
// y grows downward, so this hover is subtracted from the ground level when an invulnerable player
// touches it.
constexpr std::int32_t INVULNERABLE_HOVER = 25600;    // world units above the ground
constexpr std::int16_t PASS_THROUGH_AREA = 100;

// Offline every plane is local; in a network game only the planes owned by this machine are.
bool isLocal(const Plane& plane) { return !NetGameActive || plane.owner == CommsInfo.localId; }
bool isDead(const Plane& plane) { return (plane.status & PLANE_DEAD) != 0; }
bool invulnerable() { return GameOptions[OPTION_INVULNERABLE] != 0; }

// One animation pair: the wanted and shown bits (in the status, flags or
// slot word) and the sequences of shown 1 and 0.
struct AnimationPair {
    std::uint16_t Plane::*wantedWord;
    std::uint16_t wantedBit;
    std::uint16_t Plane::*shownWord;
    std::uint16_t shownBit;
    int onSequence, offSequence;
    bool trail;  // the "on" sequence only with the CONTRAILS option
};

// The order matters: ApplyAnimationPairs picks the gear, canopy and brake side effects by index 0,
// 2 and 3.
constexpr AnimationPair ANIMATION_PAIRS[] = {
    {&Plane::status, 1u << 5, &Plane::status, 1u << 6, 3, 4, false},           // gear
    {&Plane::status, 1u << 10, &Plane::status, 1u << 11, 22, 23, false},       // refuelling probe
    {&Plane::status, 1u << 7, &Plane::status, 1u << 9, 21, 20, false},         // canopy
    {&Plane::status, 1u << 12, &Plane::status, 1u << 14, 5, 6, false},         // brake
    {&Plane::status, 1u << 15, &Plane::flags, 1u << 0, 7, 8, false},           // pair 5
    {&Plane::flags, 1u << 2, &Plane::flags, 1u << 3, 64, 65, false},           // engine
    {&Plane::flags, 1u << 11, &Plane::flags, 1u << 12, 113, 114, true},        // trails
    {&Plane::flags, 1u << 13, &Plane::flags, 1u << 14, 117, 118, true},
    {&Plane::flags, 1u << 15, &Plane::flightSlot, 1u << 0, 115, 116, true},
    {&Plane::flightSlot, 1u << 1, &Plane::flightSlot, 1u << 2, 121, 122, true},
    {&Plane::flightSlot, 1u << 3, &Plane::flightSlot, 1u << 4, 119, 120, true},
};

// Removes a wreck whose timer ran out from its flight and the store.
void removeWreck(Plane& plane) {
    const ObjectId id = plane.id;
    const std::int16_t flightId = plane.flight;
    Flight* flight = GetFlightSlot(flightId);
    if (flight) {
        // Every machine clears the member slot and keeps the count from going below zero. Only the
        // flight's owner, or any machine offline, removes the plane from the flight or, for the
        // last member, logs the flight as destroyed.
        flight->members[GetWingPosition(plane)] = -1;
        if (flight->memberCount > 0) --flight->memberCount;
        if (!NetGameActive || flight->ownerNetId == CommsInfo.localId) {
            if (flight->memberCount > 0) {
                RemovePlaneFromFlight(flightId, id);
            } else {
                LogFlightDestroyed(flightId);
                if (NetGameActive) SendNetFlight(flightId);
            }
        }
        // When the local player's plane led a network flight, ownership passes to the owner of the
        // first slot from 1 that still holds a plane; with none, nothing is sent.
        if (NetGameActive && GetWingPosition(plane) == 0 && isLocal(plane) && id == PlayerPlaneId) {
            for (int slot = 1; slot < FLIGHT_MEMBERS; ++slot) {
                if (const Plane* heir = GetPlane(flight->members[slot])) {
                    SendTransferNetFlight(flightId, heir->owner);
                    break;
                }
            }
        }
    }
    // The plane is freed here, so nothing may touch it after removeWreck returns.
    ReleasePlane(id);
    if (id != PlayerPlaneId) return;
    RequestPlayerPlane(-1);
    if (GameMode == GAME_MODE_CAMPAIGN) LogFlightTime(0);
    if (PlayerViewStep != VIEW_STEP_EJECTED) {
        PlayerState.cockpitFlags &= static_cast<std::uint8_t>(~(PLAYER_COCKPIT_DISPLAYS | PLAYER_COCKPIT_INSIDE));
        ToggleSmartView();
        StopACMIRecording();
    }
    if (GameMode == GAME_MODE_ARCADE) LevelEnd = 1;
}

}  // namespace

void ApplyAnimationPairs(Plane* plane) {
    if (!plane) return;
    const bool player = plane->id == PlayerPlaneId;
    // Each pair acts only on a change: the shown bit is set to the wanted bit, so its sequence
    // runs once and the next pass finds the two equal.
    for (int n = 0; n < static_cast<int>(std::size(ANIMATION_PAIRS)); ++n) {
        const AnimationPair& pair = ANIMATION_PAIRS[n];
        const bool wanted = (plane->*pair.wantedWord & pair.wantedBit) != 0;
        const bool shown = (plane->*pair.shownWord & pair.shownBit) != 0;
        if (wanted == shown) continue;
        if (wanted)
            plane->*pair.shownWord = static_cast<std::uint16_t>(plane->*pair.shownWord | pair.shownBit);
        else
            plane->*pair.shownWord = static_cast<std::uint16_t>(plane->*pair.shownWord & ~pair.shownBit);
        bool on = wanted;
        // With contrails off a trail pair's shown bit still follows the wanted bit but the off
        // sequence runs, so turning contrails on later shows nothing until the wanted bit changes
        // again.
        if (pair.trail) on = wanted && GameOptions[OPTION_CONTRAILS];
        // A gear change is also sent to the network. For the player, gear and canopy start
        // force-feedback effect 5, and the brake's effect plays only as it comes on.
        switch (n) {
        case 0:  // gear
            SendNetPlaneStatus(plane->id);
            if (player) DIStartFFEffect(5);
            break;
        case 2:  // canopy
            if (player) DIStartFFEffect(5);
            break;
        case 3:  // brake
            if (player && wanted) DIStartFFEffect(2);
            break;
        default: break;
        }
        ssRunSequence(plane->shape, on ? pair.onSequence : pair.offSequence);
    }
}

void UpdatePlane(ObjectId id) {
    if (id < 0 || id >= MAX_PLANES) return;
    Plane* plane = GetPlane(id);
    if (!plane) return;
    // The timer counts down by the pass's ticks and stops at 0. While a dead plane's timer runs,
    // its body velocity loses 5% a pass (100 becomes about 59.9 after 10 passes) and its engine
    // request is cleared.
    if (plane->timer > FrameTicks) {
        plane->timer = static_cast<std::int16_t>(plane->timer - FrameTicks);
        if (isDead(*plane)) {
            plane->fmBodyVelocity.x *= 0.95;
            plane->fmBodyVelocity.y *= 0.95;
            plane->fmBodyVelocity.z *= 0.95;
            plane->flags &= static_cast<std::uint16_t>(~PLANE_FLAG_ENGINE_WANTED);
        }
    } else {
        plane->timer = 0;
    }
    plane->refireDelay = static_cast<std::int16_t>(plane->refireDelay > FrameTicks ? plane->refireDelay - FrameTicks : 0);
    if (!isDead(*plane)) UpdatePlaneDamage(id);

    // With player restarts on in a network game, a human plane whose death timer ran out is
    // respawned if local or revived if remote, and never removed. Other dead planes are removed as
    // wrecks, and the update ends because the plane is freed.
    const bool restarts = NetGameActive && MpRules.playerRestart && IsHumanPlane(id);
    if (restarts) {
        if (isDead(*plane) && plane->timer == 0) {
            if (isLocal(*plane))
                RespawnNetPlayerPlane(id);
            else
                ReviveRemotePlayerPlane(id);
            return;
        }
    } else if (isDead(*plane) && plane->timer == 0) {
        removeWreck(*plane);
        return;
    }

    // A remote plane's received cannon fire is fired here through the gun station; an empty gun is
    // first given 10 rounds.
    if (NetGameActive && !isLocal(*plane) && (plane->flags & PLANE_FLAG_CANNON_UNSENT)) {
        if (plane->stations[GUN_STATION].count == 0) plane->stations[GUN_STATION].count = 10;
        ReleaseStoreFromStation(id, GUN_STATION, 0);
    }
    const bool dead = isDead(*plane);
    // Only the owning machine runs the AI, and never for the player's plane, a dead plane, or one
    // that is blank or waiting in the hangar.
    if (isLocal(*plane) && id != PlayerPlaneId && !dead && plane->aiMode != AI_BLANK &&
        plane->aiMode != AI_WAITING_IN_HANGAR)
        UpdatePlaneAI(id);
    if (id == PlayerPlaneId) UpdatePlayerPlane();
    if (!dead && plane->aiMode != AI_BLANK && GetObjectClass(plane->airTarget) == OBJECT_PLANE)
        UpdateThreat(id, plane->airTarget);
    ApplyAnimationPairs(plane);
}

void MovePlane(ObjectId id, double smoothing) {
    Plane* plane = GetPlane(id);
    if (!plane) return;
    // Offline, or for a plane with a flight, the flight must exist and be active. In a network
    // game a plane with a negative flight skips this test and still moves.
    if (!NetGameActive || plane->flight >= 0) {
        const Flight* flight = GetFlightSlot(plane->flight);
        if (!flight || !flight->active) return;
    }
    // The player's plane is not moved here. Local AI planes step their own flight model; remote
    // ones take the received header and are extrapolated.
    if (id != PlayerPlaneId && plane->aiMode != AI_BLANK && plane->aiMode != AI_WAITING_IN_HANGAR) {
        if (isLocal(*plane)) {
            StepGeneralFlightModel(id, smoothing);
        } else {
            SyncFlightModelFromHeader(id);
            ExtrapolateRemotePlane(id, plane);
        }
    }
    // Sends are spaced at least NetUpdateInterval milliseconds apart. A pending cannon message
    // takes the place of the plane update for that send and clears its flag.
    if (NetGameActive && isLocal(*plane) && id != PlayerPlaneId &&
        static_cast<std::uint32_t>(MsClock() - plane->lastSend) >= NetUpdateInterval) {
        if (plane->flags & PLANE_FLAG_CANNON_UNSENT) {
            SendNetFiringCannon(id);
            plane->flags &= static_cast<std::uint16_t>(~PLANE_FLAG_CANNON_UNSENT);
        } else {
            SendNetPlane(id);
        }
    }
    UpdateObjectSmoke(id);
}

void UpdateRefuellingPlane(ObjectId id) {
    Plane* plane = GetPlane(id);
    if (plane && isLocal(*plane) && plane->aiMode == AI_REFUELLING) AttachPlaneToTanker(id);
}

void UpdateAllPlanes() {
    // A factor handed to every MovePlane that grows toward 1 with the pass's length: at 0.05 s it
    // is 1 − e^(−1/3) ≈ 0.283, and at 0.1 s about 0.487.
    const double smoothing = 1.0 - std::exp(-6.666666666666666 * FrameSeconds);
    // At 1 tick per pass the clock goes 4, 3, 2, 1, 0, so AiGunPass is 1 on every fifth pass; at 2
    // ticks per pass it goes 4, 2, 0 and is 1 on every third pass.
    if (AiGunClock <= 0) {
        AiGunClock = 4;
        AiGunPass = 1;
    } else {
        AiGunClock -= FrameTicks;
        AiGunPass = 0;
    }
    // Every plane's update and AI step runs before any flight-model move of this pass.
    for (std::int16_t id = 0; id < numflights; ++id) {
        const Flight* flight = GetFlightSlot(id);
        if (!flight || !flight->active) continue;
        for (int slot = 0; slot < FLIGHT_MEMBERS; ++slot) UpdatePlane(flight->members[slot]);
    }
    // ZoneFlight runs for every flight slot, active or not, after its members have moved;
    // SwapFlightZones follows once all flights are zoned.
    for (std::int16_t id = 0; id < numflights; ++id) {
        const Flight* flight = GetFlightSlot(id);
        if (!flight) continue;
        if (flight->active)
            for (int slot = 0; slot < FLIGHT_MEMBERS; ++slot) MovePlane(flight->members[slot], smoothing);
        ZoneFlight(id);
    }
    for (std::int16_t id = 0; id < numflights; ++id) {
        const Flight* flight = GetFlightSlot(id);
        if (!flight || !flight->active) continue;
        for (int slot = 0; slot < FLIGHT_MEMBERS; ++slot) UpdateRefuellingPlane(flight->members[slot]);
    }
    SwapFlightZones();
}

void UpdateMobiles() {
    UpdateAllPlanes();
    UpdateGroundUnits();
    if (PlayerPlaneRequest != NO_PLAYER_PLANE_REQUEST) SetPlayerPlane(PlayerPlaneRequest);
    // In a network game the player plane's flight-model position is copied into the local player's
    // network record each pass. Offline, a skip request skips time by 28800 and is then cleared.
    if (NetGameActive) {
        const Plane* plane = GetPlane(PlayerPlaneId);
        NetPlayer* me = GetNetPlayer(CommsInfo.localId);
        if (plane && me) {
            me->position[0] = plane->fmPosition.x;
            me->position[1] = plane->fmPosition.y;
            me->position[2] = plane->fmPosition.z;
        }
    } else if (NetSkipRequest) {
        SkipTime(28800);
        NetSkipRequest = 0;
    }
}

void UpdatePlayerGroundEffects() {
    Plane* plane = GetPlane(PlayerPlaneId);
    if (!plane || (plane->status & (PLANE_DEAD | PLANE_FREE)) || !plane->onGround) return;
    // The tile comes from bits 19 and up of x and z, and the colour probe uses the position
    // shifted down by 8. A probed colour from 112 to 127 crashes the grounded player's plane and
    // leaves a crater, unless invulnerable.
    const std::int16_t tile = GetTileShape(0, plane->pos.x >> 19, plane->pos.z >> 19);
    const int colour = ProbeTileColour(tile, plane->pos.x >> 8, plane->pos.y >> 8, plane->pos.z >> 8);
    if (colour >= 112 && colour <= 127 && !invulnerable()) {
        CrashPlane(PlayerPlaneId);
        AddGroundCrater(plane->pos.x, plane->pos.y, plane->pos.z);
    }
}

ObjectId FindCollidingPlane(const Plane* plane) {
    if (!plane) return -1;
    // The 16 × 16 flight zone grid is indexed by bits 24–27 of x and z, so x = 0x05300000 gives
    // row 5; the 3 × 3 cells around that cell are scanned.
    const int row = (plane->pos.x >> 24) & 15;
    const int column = (plane->pos.z >> 24) & 15;
    for (int r = row - 1; r <= row + 1; ++r) {
        for (int c = column - 1; c <= column + 1; ++c) {
            const FlightZoneCell* cell = GetFlightZone(r, c);
            for (const Flight* flight = cell ? cell->head : nullptr; flight; flight = NextZonedFlight(flight)) {
                if (!flight->active) continue;
                for (ObjectId member : flight->members) {
                    const Plane* other = GetPlane(member);
                    if (!other || other == plane || isDead(*other)) continue;
                    if (std::abs(other->pos.x - plane->pos.x) > PLANE_COLLISION_REACH ||
                        std::abs(other->pos.y - plane->pos.y) > PLANE_COLLISION_REACH ||
                        std::abs(other->pos.z - plane->pos.z) > PLANE_COLLISION_REACH)
                        continue;
                    // The shape test reads the current segment. The first member hit is returned,
                    // and this includes flight mates.
                    if (!SegmentHitsAreas(other->shape, other->pos.x >> 8, other->pos.y >> 8, other->pos.z >> 8))
                        continue;
                    if (ssGetAreaNumber() == PASS_THROUGH_AREA) continue;
                    return member;
                }
            }
        }
    }
    return -1;
}

void CheckPlaneCollisions(Plane* plane) {
    if (!plane || !isLocal(*plane) || isDead(*plane)) return;
    const ObjectId id = plane->id;
    const bool player = id == PlayerPlaneId;
    // A positive flight-model z crashes the plane and leaves a crater; an invulnerable player is
    // reset to −1 instead.
    if (plane->fmPosition.z > 0.0) {
        if (player && invulnerable()) {
            plane->fmPosition.z = -1.0;
            return;
        }
        CrashPlane(id);
        AddGroundCrater(plane->pos.x, plane->pos.y, plane->pos.z);
        return;
    }

    // This pass's path: from a point ahead along pitch and heading back to the plane.
    const double step = plane->fmSpeed * 0.4101049868766 * FrameTicks * 0.02;
    std::int32_t distance = truncToInt32(step);
    if (distance < 2) distance = 2;
    if (distance > 0x7fff) distance = 0x7fff;
    IntVector ahead{plane->pos.x >> 8, plane->pos.y >> 8, plane->pos.z >> 8};
    const Angle angles[2] = {plane->pitch, plane->heading};
    MoveAlongAngles(ahead, angles, static_cast<std::int16_t>(distance));
    SetCurrentSegment(ahead.x, ahead.y, ahead.z, plane->pos.x >> 8, plane->pos.y >> 8, plane->pos.z >> 8);

    // Only the player's plane is tested against ground units and other planes. It is not tested on
    // the ground when that option is set, nor when invulnerable. In a network game the plane test
    // runs only in the air, and a plane collision crashes both planes.
    if (player && !(plane->onGround && GameOptions[OPTION_NO_COLLISION_ON_GROUND]) && !invulnerable()) {
        if (FindGroundUnitCollision(plane->pos) != -1) CrashPlaneInPlace(id);
        if (!NetGameActive || !plane->onGround) {
            const ObjectId other = FindCollidingPlane(plane);
            if (other != -1) {
                CrashPlaneInPlace(id);
                CrashPlaneInPlace(other);
            }
        }
    }

    // y ≥ −ground means at or under the terrain. A plane that is already dead skips this test.
    const std::int32_t ground = GetGroundHeightFine(CurrentWorldId, plane->pos.x, plane->pos.z);
    if (!isDead(*plane) && plane->pos.y >= -ground) {
        if (player && invulnerable()) {
            plane->pos.y = -ground - INVULNERABLE_HOVER;
            return;
        }
        plane->speed = 0;
        plane->fmSpeed = 0.0f;
        plane->pos.y = -ground;
        CrashPlane(id);
        AddGroundCrater(plane->pos.x, plane->pos.y, plane->pos.z);
        return;
    }
    // Computer-flown planes on the ground skip the building test; the player's plane is tested on
    // the ground too.
    if ((plane->onGround && !player) || isDead(*plane)) return;
    if (SegmentHitsTileObjects(CurrentWorldId, plane->pos.x >> 8, plane->pos.y >> 8, plane->pos.z >> 8)) {
        if (player && invulnerable()) return;
        plane->speed = 0;
        plane->fmSpeed = 0.0f;
        CrashPlaneInPlace(id);
    }
}

void CheckCollisionsNear(std::int32_t x, std::int32_t z) {
    for (std::int16_t id = 0; id < numflights; ++id) {
        const Flight* flight = GetFlightSlot(id);
        if (!flight || !flight->active) continue;
        // Only slots below memberCount are tested. The differences are taken in 64 bits so they
        // cannot overflow.
        for (int slot = 0; slot < flight->memberCount && slot < FLIGHT_MEMBERS; ++slot) {
            Plane* plane = GetPlane(flight->members[slot]);
            if (!plane) continue;
            if (std::llabs(static_cast<std::int64_t>(plane->pos.x) - x) > PLANE_NEAR_RANGE ||
                std::llabs(static_cast<std::int64_t>(plane->pos.z) - z) > PLANE_NEAR_RANGE)
                continue;
            // A freshly placed remote plane is skipped while the draw countdown is below 7.
            if (NetGameActive && (plane->flags & PLANE_FLAG_REMOTE_PLACED) && NetDrawCountdown < 7) continue;
            CheckPlaneCollisions(plane);
        }
    }
}

void ClearShapeCallback() { SuperShapeHooks.afterDraw = nullptr; }
