/*
 * Runs each flight's periodic update and samples the player's track. UpdateFlight first records
 * the player's position into PlayerTrack. Once more than 10 s of game time have passed for a
 * flight, it publishes the step in FlightStep, recounts live members, and picks the abstract or
 * active update from the activation and deactivation distance tests. Those tests measure from the
 * viewer and from each live network player. Flights owned by another machine are only requested.
 * Surviving flights then move along their route, are tested against enemy borders and, in a
 * network game, are sent to peers.
 */
#include "ai/flightupd.h"

#include <cstring>

#include "ai/abstractflt.h"
#include "ai/activeflt.h"
#include "ai/aimode.h"
#include "ai/flightact.h"
#include "ai/flightroute.h"
#include "ai/sideserv.h"
#include "avionics/views.h"
#include "net/commain.h"
#include "net/net_pending.h"
#include "net/level_pending.h"
#include "planner/visibility_pending.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/sides.h"
#include "sim/terrain.h"
#include "sim/wpalien.h"

PlayerTrackTable PlayerTrack;
// Set by UpdateFlight before any abstract, active or route update of the same call runs.
double FlightStep = 0.0;

namespace {

// A flight whose last update is more than 2000 s old is stepped by only 20 s, so its route and
// abstract updates take one bounded step instead of the whole gap.
constexpr double STALE_FLIGHT_SECONDS = 2000.0;
constexpr double STALE_FLIGHT_STEP = 20.0;
// A flight is updated only when strictly more than this has passed; exactly 10 s waits for a later
// call.
constexpr double FLIGHT_UPDATE_SECONDS = 10.0;
constexpr std::uint8_t PLAY_STATE_EXTERNAL_VIEW = 4;
constexpr std::uint8_t PLAY_STATE_LEVEL_ENDING = 6;

// In a network game, a flight simulated by another machine.
bool ownedElsewhere(const Flight* flight) { return NetGameActive && flight->ownerNetId != CommsInfo.localId; }

// The point distances to flights are measured from: the player's plane, or
// the camera's eye. PENDING: the external view (play state 4) measures from
// camera record 2, which the camera records do not have yet; the current
// camera stands in.
Vector3 viewerPoint() {
    // The player's plane, when it exists, wins over the camera.
    if (const Plane* player = GetPlane(PlayerPlaneId)) return player->fmPosition;
    (void)PLAY_STATE_EXTERNAL_VIEW;
    // The camera eye is in world units: z becomes the first metre component, x the second and y
    // the third, the same order metresOf uses.
    return Vector3{CameraEye.z * WORLD_UNITS_TO_METRES, CameraEye.x * WORLD_UNITS_TO_METRES,
                   CameraEye.y * WORLD_UNITS_TO_METRES};
}

Vector3 flightPoint(const Flight* flight) { return Vector3{flight->pos[0], flight->pos[1], flight->pos[2]}; }

// A network player of the roster in the game with a live plane.
const NetPlayer* liveNetPlayer(int entry) {
    const NetPlayer& player = NetPlayers[entry];
    // An entry counts only with a comms id, playing status and an existing plane, so
    // ShouldDeactivateFlight can read that plane's position without its own null check.
    if (player.commsId < 0 || player.status != NET_PLAYER_PLAYING || !GetPlane(player.planeId)) return nullptr;
    return &player;
}

// Empty member slots hold -1; every other id counts, whether or not its plane still exists.
int countMembers(const Flight* flight) {
    int count = 0;
    for (ObjectId member : flight->members)
        if (member != -1) ++count;
    return count;
}

}  // namespace

void ClearPlayerTrack() {
    // Every field, each track point included, becomes all-ones bytes; interval and counter read as
    // -1 until the first recorded sample sets them.
    std::memset(&PlayerTrack, 0xFF, sizeof PlayerTrack);
    PlayerTrack.count = 0;
}

// Called at the start of every UpdateFlight call, so it samples once per flight-update call. The
// slot at index count is overwritten on each call until counter reaches interval, and only then
// does count advance. A stored point is therefore the last of `interval` samples; with interval 2,
// two calls write the same slot before the next slot is used.
void RecordPlayerTrack() {
    PlayerTrackTable& t = PlayerTrack;
    const Plane* player = GetPlane(PlayerPlaneId);
    // Nothing is recorded without a player plane, but the halving below still runs.
    if (t.count >= 0 && t.count < PLAYER_TRACK_POINTS && player) {
        TrackPoint& point = t.points[t.count];
        point.x = player->pos.x;
        point.z = player->pos.z;
        point.hour = GameClock.hour;
        point.minute = GameClock.minute;
        point.second = GameClock.second;
        // The first sample starts the table at one stored point per update.
        if (t.count == 0) {
            t.count = 1;
            t.interval = 1;
            t.counter = 0;
        } else if (++t.counter >= t.interval) {
            ++t.count;
            t.counter = 0;
        }
    }
    if (t.count >= PLAYER_TRACK_POINTS) {
        // Halve the track: every second point survives (the odd ones) and
        // points are taken at half the rate from now on.
        t.interval *= 2;
        t.count = PLAYER_TRACK_POINTS / 2;
        // The forward loop works in place because each destination i/2 is at or below its source
        // i, and no source is overwritten before it is read; points 498 and 499 both land in slot
        // 249, and the later one wins, giving a count of 250.
        for (int i = 0; i < PLAYER_TRACK_POINTS; ++i) t.points[i / 2] = t.points[i];
    }
}

bool IsFlightNearViewer(std::int16_t flightId) {
    const Flight* flight = GetFlightSlot(flightId);
    // Mode 0 is the mode UpdateFlight gives a flight that has no members, and such a flight is
    // never near; the range test is horizontal only.
    if (!flight || flight->mode == 0) return false;
    return Distance2D(viewerPoint(), flightPoint(flight)) < FLIGHT_ACTIVATE_RANGE;
}

bool IsFlightNearNetPlayer(std::int16_t flightId, std::int32_t commsId) {
    const Flight* flight = GetFlightSlot(flightId);
    const NetPlayer* player = GetNetPlayer(commsId);
    if (!flight || flight->mode == 0 || !player || !GetPlane(player->planeId)) return false;
    // Uses the roster's reported position, while ShouldDeactivateFlight reads the plane's own
    // fmPosition.
    const Vector3 there = {player->position[0], player->position[1], player->position[2]};
    return Distance2D(there, flightPoint(flight)) < FLIGHT_ACTIVATE_RANGE;
}

// Activation needs a flight within FLIGHT_ACTIVATE_RANGE (120 km). Deactivation needs it beyond
// 144 km from every observer, so a flight between the two ranges keeps whichever state it has.
bool ShouldActivateFlight(std::int16_t flightId) {
    const Flight* flight = GetFlightSlot(flightId);
    if (flightId == -1 || !flight || flight->mode == 0) return false;
    if (IsFlightNearViewer(flightId)) return true;
    if (NetGameActive) {
        for (int entry = 0; entry < NET_PLAYERS; ++entry)
            if (liveNetPlayer(entry) && IsFlightNearNetPlayer(flightId, NetPlayers[entry].commsId)) return true;
    }
    return false;
}

bool ShouldDeactivateFlight(std::int16_t flightId) {
    const Flight* flight = GetFlightSlot(flightId);
    // Neither the level ending nor dogfighting ever lets a flight deactivate, whatever the
    // distance. Unlike the activation test, mode 0 does not block this one.
    if (flightId == -1 || !flight || PlayState == PLAY_STATE_LEVEL_ENDING || flight->mode == AI_DOGFIGHTING)
        return false;
    const Vector3 there = flightPoint(flight);
    // One observer inside 144 km is enough to keep the flight active.
    if (Distance2D(viewerPoint(), there) < FLIGHT_DEACTIVATE_RANGE) return false;
    if (NetGameActive) {
        for (int entry = 0; entry < NET_PLAYERS; ++entry) {
            const NetPlayer* player = liveNetPlayer(entry);
            if (player && Distance2D(GetPlane(player->planeId)->fmPosition, there) < FLIGHT_DEACTIVATE_RANGE)
                return false;
        }
    }
    return true;
}

// Borders are walked in table order, and allied borders or those already listing the flight as a
// contact are skipped. The first border whose area holds the flight ends the search with true,
// even when visibility is zero and no contact is added.
bool ReportBorderIntrusion(Flight* flight) {
    const std::int32_t tileEast = MetresToTile(flight->pos[1]);
    const std::int32_t tileNorth = MetresToTile(flight->pos[0]);
    for (int i = 0; i < BorderCount; ++i) {
        const Border& border = Borders[i];
        if (AreAllied(border.allegiance, flight->allegiance)) continue;
        SideContactList& list = AwacsContacts[GetAllegianceSide(border.allegiance)];
        if (IsSideContact(flight, list)) continue;
        // The border test counts tile rows from the opposite map edge, hence the map height minus
        // the north tile.
        if (!IsInsideBorder(tileEast, GetMapTilesHigh() - tileNorth, &border)) continue;
        if (GetFlightVisibility(flight->id, border.allegiance) != 0) AddSideContact(flight, list);
        return true;
    }
    return false;
}

void CheckFlightBorders(Flight* flight) {
    // Only modes numbered at or above AI_CRUISING are tested.
    if (flight->mode >= AI_CRUISING) ReportBorderIntrusion(flight);
}

void UpdateFlight(std::int16_t flightId, std::uint8_t skipping) {
    // The track is sampled even for id -1 or an idle flight, since this runs before every check.
    RecordPlayerTrack();
    if (flightId == -1) return;
    Flight* flight = GetFlightSlot(flightId);
    if (!flight || flight->mode == 0) return;
    // Example: 2500 s since the last update gives a 20 s step and 15 s gives 15 s. Ten seconds or
    // less, or a NaN, returns without touching the flight, so lastUpdate stays and the gap keeps
    // growing.
    double elapsed = GameTimeDiff(&flight->lastUpdate, &GameClock);
    if (elapsed > STALE_FLIGHT_SECONDS)
        elapsed = STALE_FLIGHT_STEP;
    else if (!(elapsed > FLIGHT_UPDATE_SECONDS))
        return;
    FlightStep = elapsed;
    // The countdown runs down by the step and stops at 0; a countdown already at or below 0 is
    // forced to exactly 0.
    if (flight->updateCountdown > 0.0f) {
        flight->updateCountdown = float(flight->updateCountdown - elapsed);
        if (flight->updateCountdown < 0.0f) flight->updateCountdown = 0.0f;
    } else {
        flight->updateCountdown = 0.0f;
    }
    // lastUpdate takes the current clock rather than being advanced by the step, so a stale flight
    // drops the time beyond 20 s.
    flight->lastUpdate = GameClock;
    flight->memberCount = static_cast<std::uint8_t>(countMembers(flight));
    // A flight with no members is retired to mode 0 before any activation logic runs.
    if (flight->memberCount == 0) {
        flight->mode = 0;
        return;
    }
    // During a time skip every flight is made abstract, including the player's and those owned
    // elsewhere.
    if (skipping) {
        if (flight->active) DeactivateFlight(flightId);
        UpdateAbstractFlight(flight);
    } else if (ownedElsewhere(flight)) {
        // Simulated by its owner: ask for it when this machine owns the leader.
        const Plane* leader = GetPlane(flight->members[0]);
        // Returns early, so the route, border and send steps below are skipped for this flight on
        // this machine.
        if (leader && leader->owner == CommsInfo.localId) SendRequestNetFlight(flightId);
        return;
    } else if (flightId == PlayerFlightId) {
        // The player's flight stays active whatever its distance. A flight that is activated or
        // deactivated in this call gets no active or abstract update in the same call.
        if (!flight->active) ActivateFlight(flightId);
        UpdateActiveFlight(flight);
    } else if (flight->active) {
        if (ShouldDeactivateFlight(flightId))
            DeactivateFlight(flightId);
        else
            UpdateActiveFlight(flight);
    } else {
        if (ShouldActivateFlight(flightId))
            ActivateFlight(flightId);
        else
            UpdateAbstractFlight(flight);
    }
    // Members are counted again because the updates above may have removed planes; a flight left
    // empty or in mode 0 is cleared here.
    if (flight->mode != 0 && countMembers(flight) > 0) {
        UpdateFlightRoute(flight, elapsed);
        CheckFlightBorders(flight);
        // Only flights this machine simulates are sent, and none during a skip.
        if (NetGameActive && !skipping && !ownedElsewhere(flight)) SendNetFlight(flightId);
    } else {
        flight->mode = 0;
        flight->memberCount = 0;
    }
}
