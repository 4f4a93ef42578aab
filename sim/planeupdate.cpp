#include "sim/planeupdate.h"

#include <cmath>

#include "ai/planeai.h"
#include "ai/levelai_pending.h"
#include "ai/zones.h"
#include "flight/genflight.h"
#include "missions/options_pending.h"
#include "render/ss.h"
#include "net/commain.h"
#include "sim/crash_pending.h"
#include "sim/craters.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/level_pending.h"
#include "sim/setplayer_pending.h"
#include "sim/terrain.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"

std::uint8_t AiGunPass = 0;
std::int32_t AiGunClock = 0;

namespace {

constexpr std::uint8_t AI_MODE_NONE = 0;
constexpr std::uint8_t AI_MODE_PARKED = 4;

bool isLocal(const Plane& plane) { return !NetGameActive || plane.owner == CommsInfo.localId; }

}  // namespace

void UpdatePlane(ObjectId id) {
    if (id < 0 || id >= MAX_PLANES) return;
    Plane* plane = GetPlane(id);
    if (!plane) return;
    if (plane->timer > FrameTicks) {
        plane->timer = static_cast<std::int16_t>(plane->timer - FrameTicks);
        if (plane->status & PLANE_DEAD) {
            plane->fmBodyVelocity.x *= 0.95;
            plane->fmBodyVelocity.y *= 0.95;
            plane->fmBodyVelocity.z *= 0.95;
            plane->flags &= static_cast<std::uint16_t>(~PLANE_FLAG_ENGINE_WANTED);
        }
    } else {
        plane->timer = 0;
    }
    plane->refireDelay = static_cast<std::int16_t>(plane->refireDelay > FrameTicks ? plane->refireDelay - FrameTicks : 0);
    // PENDING: the damage evaluation, the network restart, wreck removal, the
    // remote cannon replay, the player plane's checks, air-target tracking and
    // the eleven animation pairs come with the per-plane update's issue.
    const bool dead = (plane->status & PLANE_DEAD) != 0;
    if (isLocal(*plane) && id != PlayerPlaneId && !dead && plane->aiMode != AI_MODE_NONE &&
        plane->aiMode != AI_MODE_PARKED)
        UpdatePlaneAI(id);
}

void MovePlane(ObjectId id, double smoothing) {
    Plane* plane = GetPlane(id);
    if (!plane) return;
    if (!NetGameActive || plane->flight >= 0) {
        const Flight* flight = GetFlightSlot(plane->flight);
        if (!flight || !flight->active) return;
    }
    if (id != PlayerPlaneId && plane->aiMode != AI_MODE_NONE && plane->aiMode != AI_MODE_PARKED) {
        if (isLocal(*plane)) {
            StepGeneralFlightModel(id, smoothing);
        } else {
            SyncFlightModelFromHeader(id);
            ExtrapolateRemotePlane(id, plane);
        }
    }
    // PENDING: the network send of local planes and the plane's smoke trail.
}

void UpdateAllPlanes() {
    const double smoothing = 1.0 - std::exp(-6.666666666666666 * FrameSeconds);
    if (AiGunClock <= 0) {
        AiGunClock = 4;
        AiGunPass = 1;
    } else {
        AiGunClock -= FrameTicks;
        AiGunPass = 0;
    }
    for (std::int16_t id = 0; id < numflights; ++id) {
        const Flight* flight = GetFlightSlot(id);
        if (!flight || !flight->active) continue;
        for (ObjectId member : flight->members) UpdatePlane(member);
    }
    for (std::int16_t id = 0; id < numflights; ++id) {
        const Flight* flight = GetFlightSlot(id);
        if (!flight) continue;
        if (flight->active)
            for (ObjectId member : flight->members) MovePlane(member, smoothing);
        ZoneFlight(id);
        // PENDING: the tankers' third pass comes with refuelling.
    }
    SwapFlightZones();
}

void UpdateMobiles() {
    UpdateAllPlanes();
    UpdateGroundUnits();
    if (PlayerPlaneRequest != NO_PLAYER_PLANE_REQUEST) {
        const std::int16_t requested = PlayerPlaneRequest;
        PlayerPlaneRequest = NO_PLAYER_PLANE_REQUEST;
        SetPlayerPlane(requested);
    }
    // PENDING: the network player's position copy and the network skip request.
}

void UpdatePlayerGroundEffects() {
    Plane* plane = GetPlane(PlayerPlaneId);
    if (!plane || (plane->status & (PLANE_DEAD | PLANE_FREE)) || !plane->onGround) return;
    const std::int16_t tile = GetTileShape(0, plane->pos.x >> 19, plane->pos.z >> 19);
    const int colour = ProbeTileColour(tile, plane->pos.x >> 8, plane->pos.y >> 8, plane->pos.z >> 8);
    if (colour >= 112 && colour <= 127 && !GameOptions[OPTION_INVULNERABLE]) {
        CrashPlane(PlayerPlaneId);
        AddGroundCrater(plane->pos.x, plane->pos.y, plane->pos.z);
    }
}

void CheckCollisionsNear(std::int32_t, std::int32_t) {
    // PENDING: the collision tests of planes near the camera (sea, ground,
    // buildings, ground units and other planes) come with the per-plane
    // update's issue.
}

void ClearShapeCallback() { SuperShapeHooks.afterDraw = nullptr; }
