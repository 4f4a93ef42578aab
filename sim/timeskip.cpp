/*
 * Runs the time skip and the network hand-over it needs. SkipTime checks in order for a player, a
 * threat, network agreement and fuel, refusing through one path that clears SkipInProgress. It
 * then deactivates every flight and group, runs skipStep once per 30 seconds, and reactivates the
 * units around the player's new position. In a network game NegotiateNetSkip first takes over
 * every flight and plane through AcquireAllFlights and AcquireAllPlanes. Both poll through
 * waitForHandOver, which keeps handling network messages until nothing is owned elsewhere or the
 * tick limit passes.
 */
#include "cockpit/gamemsg.h"
#include "sim/timeskip.h"

#include <algorithm>
#include <cmath>

#include "ai/activeflt.h"
#include "ai/flightact.h"
#include "ai/flightquery.h"
#include "ai/flightupd.h"
#include "ai/sideserv.h"
#include "ai/zones.h"
#include "cockpit/avm.h"
#include "cockpit/input_pending.h"
#include "core/fatal.h"
#include "core/gametime.h"
#include "flight/planetype.h"
#include "flight/fmhandover.h"
#include "net/input_pending.h"
#include "net/level_pending.h"
#include "net/netmsg.h"
#include "net/timeskip_pending.h"
#include "sim/airbase.h"
#include "sim/complete.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/groups.h"
#include "sim/objects.h"
#include "sim/overlays.h"
#include "sim/planestate.h"
#include "sim/release.h"
#include "sim/runway.h"
#include "sim/weapons.h"
#include "sim/wpalien.h"
#include "sound/betty.h"

namespace {

// Status this machine sets on its own net player entry while it negotiates a skip.
constexpr std::uint8_t NET_PLAYER_SKIPPING = 5;
constexpr double SKIP_FUEL_RESERVE = 250.0;  // kg

// Shows the refusal text and clears SkipInProgress, which SkipTime sets before its checks, so
// every refusal leaves the flag down.
void refuse(const char* text) {
    SetGameMessage(text, 2, 100, 5);
    SkipInProgress = 0;
}

// A missing flight counts as ours, so it is never requested or waited for.
bool ownedElsewhere(const Flight* flight) { return flight && flight->ownerNetId != LocalCommsId; }

// The unsigned subtraction still gives the right elapsed count when the tick counter wraps between
// the two reads.
bool limitPassed(std::uint32_t start) { return (TickClock ? TickClock() : 0) - start > SKIP_ACQUIRE_LIMIT_TICKS; }

// Passed to waitForHandOver as its count, and re-read after every batch of network messages.
int flightsOwnedElsewhere() {
    int count = 0;
    for (std::int16_t id = 0; id < numflights; ++id)
        if (ownedElsewhere(GetFlight(id))) ++count;
    return count;
}

// A plane goes with its flight: it is owned where its flight is.
int planesOwnedElsewhere() {
    // A plane whose flight record is missing counts as ours.
    int count = 0;
    for (ObjectId id = 0; id <= highestPlaneId; ++id) {
        const Plane* plane = GetPlane(id);
        if (plane && ownedElsewhere(GetFlight(plane->flight))) ++count;
    }
    return count;
}

// Waits for the count to reach 0, processing the network's messages; what is
// left at the limit is fatal.
void waitForHandOver(int (*remaining)(), const char* failure) {
    // Polls every 5 ticks. The count is taken once before the first sleep, so a hand-over that is
    // already complete costs no wait.
    const std::uint32_t start = TickClock ? TickClock() : 0;
    int left = remaining();
    while (left > 0 && !limitPassed(start)) {
        SleepTicks(5);
        ProcessNetMessages();
        left = remaining();
    }
    if (left > 0) FatalError(failure, left);
}

// Slots with a negative commsId are skipped. Any other player still in the playing status keeps
// the negotiation going.
bool anyPlayerStillPlaying() {
    for (const NetPlayer& player : NetPlayers)
        if (player.commsId >= 0 && player.status == NET_PLAYER_PLAYING) return true;
    return false;
}

// One 30-second step of every flight, group, airbase and side AWACS.
void skipStep() {
    // The countdown drops by one step's ticks and is floored at 0: 2000 becomes 500, and 1000
    // becomes 0.
    AddGameTimeTicks(&GameClock, SKIP_STEP_TICKS);
    PlayerState.countdown = static_cast<std::int16_t>(std::max(0, PlayerState.countdown - SKIP_STEP_TICKS));
    // Each flight is zoned right after its update. The zones are swapped once, after every flight
    // has been zoned, and groups follow the same pattern.
    for (std::int16_t id = 0; id < numflights; ++id) {
        UpdateFlight(id, 1);
        ZoneFlight(id);
    }
    SwapFlightZones();
    for (std::int16_t id = 0; id < numGroups; ++id) {
        UpdateGroup(id, SKIP_STEP_SECONDS, 1);
        ZoneGroup(id);
    }
    SwapGroupZones();
    for (int airbase = 0; airbase < AirbaseCount; ++airbase) UpdateAirbase(airbase);
    // A side without an AWACS plane is skipped. An AWACS that has landed, or whose flight is in
    // mode 4, is handed to ReplaceSideAwacs after it is vectored.
    for (int side = 0; side < SIDE_COUNT; ++side) {
        const Plane* awacs = GetPlane(SideAwacs[side].plane);
        if (!awacs) continue;
        AwacsVectorFlight(SideAwacs[side].plane);
        const Flight* flight = GetFlight(awacs->flight);
        if (awacs->onGround || (flight && flight->mode == 4)) ReplaceSideAwacs(SideAwacs[side].plane);
    }
}

}  // namespace

// A campaign commander may skip without a plane. Every later step that touches the plane checks
// for it first.
std::uint8_t SkipTime(int seconds) {
    Plane* player = GetPlane(PlayerPlaneId);
    const bool commanding = PlayerState.controlMode == CONTROL_MODE_CAMPAIGN;
    if (!player && !commanding) return 0;
    // Nothing to skip for: the world is left as it is.
    if (seconds <= 0) return 0;
    // Set before the threat scan, so a refusal from here on goes through refuse, which clears it
    // again.
    SkipInProgress = 1;
    SkipUnderThreat = 0;
    // Only human flights are tested, and one threatened flight is enough to refuse.
    for (std::int16_t id = 0; id < numflights; ++id)
        if (IsHumanFlight(id) && IsFlightUnderThreat(id)) SkipUnderThreat = 1;
    if (SkipUnderThreat) {
        refuse("CANNOT SKIP - UNDER THREAT");
        return 0;
    }
    if (NetGameActive && !NegotiateNetSkip()) {
        refuse("CANNOT TIMESKIP");
        return 0;
    }
    if (!commanding && !HasFuelForSkip(seconds)) {
        refuse("CANNOT SKIP - FUEL LOW");
        return 0;
    }
    // Flights and groups are deactivated before the steps and only the units near the player are
    // reactivated afterwards, so the steps run on inactive units.
    RetireAllAVM();
    ResetBettyWarnings();
    for (std::int16_t id = 0; id < numflights; ++id) {
        const Flight* flight = GetFlight(id);
        if (flight && flight->active) DeactivateFlight(id);
    }
    for (std::int16_t id = 0; id < numGroups; ++id)
        if (Group* group = GetGroup(id)) group->active = 0;
    // The number of steps is seconds / 30 rounded up: 70 seconds runs elapsed 0, 30 and 60, which
    // is three steps and 90 seconds of game time. Before each step the plane follows its flight
    // and completion events are checked. A threat raised during the previous step stops the loop
    // here.
    for (int elapsed = 0; elapsed < seconds; elapsed += SKIP_STEP_SECONDS) {
        const Flight* own = GetFlight(PlayerFlightId);
        if (own) {
            // The plane moves with its flight (a campaign commander has no plane).
            if (player) player->fmPosition = {own->pos[0], own->pos[1], own->pos[2]};
            CheckCompletionEvents();
        }
        if (SkipUnderThreat) break;
        skipStep();
    }
    if (player) {
        ActivateUnitsNear(player->fmPosition.x, player->fmPosition.y);
        ResetPlayerFlightModel();
    }
    // The frame clock counter is reloaded to its full count after the jump.
    GameClockCounter = GAME_CLOCK_TICKS;
    SkipInProgress = 0;
    if (player) UpdateCanopy();
    return 1;
}

// Any flight or plane not obtained is already fatal inside the acquisitions, so this returns 1
// whenever it returns at all. The loop keeps announcing the skip until no player is still playing.
std::uint8_t NegotiateNetSkip() {
    AcquireAllFlights();
    AcquireAllPlanes();
    if (NetPlayer* me = GetNetPlayer(LocalCommsId)) me->status = NET_PLAYER_SKIPPING;
    const std::uint32_t start = TickClock ? TickClock() : 0;
    // Every flight and plane is ours by now: the limit ends the wait too.
    while (anyPlayerStillPlaying() && !limitPassed(start)) {
        SendNetSkip();
        SendNetBlock(1);
        SleepTicks(5);
        ProcessNetMessages();
        SendNetBlock(1);
    }
    return 1;
}

// All requests go out before the single wait, so the owners can answer them together.
void AcquireAllFlights() {
    for (std::int16_t id = 0; id < numflights; ++id)
        if (ownedElsewhere(GetFlight(id))) SendRequestNetFlight(id);
    SendNetBlock(0);
    waitForHandOver(flightsOwnedElsewhere, "Failed to acquire all flights; %d remaining");
}

void AcquireAllPlanes() {
    for (ObjectId id = 0; id <= highestPlaneId; ++id) {
        const Plane* plane = GetPlane(id);
        if (plane && ownedElsewhere(GetFlight(plane->flight))) SendRequestNetPlane(id, 1);
    }
    SendNetBlock(0);
    waitForHandOver(planesOwnedElsewhere, "Failed to acquire all planes; %d remaining");
}

// The cruise speed and the thrust needed are taken at the flight's own down coordinate. The test
// is strict: 1250 kg of fuel against 1000 kg needed plus the 250 kg reserve is refused.
std::uint8_t HasFuelForSkip(int seconds) {
    const Flight* flight = GetFlight(PlayerFlightId);
    if (!flight) return 0;
    const double down = flight->pos[2];
    const double speed = GetCruiseSpeed(flight->planeType, down);
    const double needed = GetRequiredThrust(flight->planeType, seconds, speed, down) + SKIP_FUEL_RESERVE;
    return flight->fuel > needed ? 1 : 0;
}
