/*
 * Keeps each airbase's runway traffic: per runway, a block of slot words holds flight ids, with -1
 * for an empty place, in a hold slot, a runway slot, a landing slot and the hold, approach and
 * landing queues. UpdateAirbase repairs damage one point per call and recomputes the bitmask of
 * undamaged runways. Only when that mask differs from the remembered one does it re-pick the
 * active runways by wind and renumber the queued flights, and it then runs UpdateRunway on each
 * runway. UpdateRunway purges inactive flights, moves a waiting holder onto a free runway with a
 * radio call, and frees the runway slot once its flight has moved on.
 */
#include "sim/runway.h"

#include <cmath>

#include "ai/aimode.h"
#include "ai/radio.h"
#include "core/vecmath.h"
#include "core/windebug.h"
#include "flight/planetype.h"
#include "net/commain.h"
#include "sim/airbase.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/sides.h"
#include "sim/weapons.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double TWO_PI = 2.0 * PI;
constexpr double RADIANS_TO_DEGREES = 57.29577951;
constexpr double DEGREES_TO_RADIANS = 0.017453292;
constexpr double FIVE_DEGREE_STEPS = 11.459156243991105;  // 72 / (2 pi)
// Adding 2π lets angles down to -2π truncate as positive, and the half step turns truncation into
// rounding to the nearest step.
constexpr double FIVE_DEGREE_OFFSET = 6.32681854;          // 2 pi + half a step
constexpr double EIGHT_FEET = 2.4384;                      // metres
constexpr int AIRBASE_CLASS = 12;
constexpr int FLIGHT_CLASS = 16;
constexpr int HOLD_PLACES = 2;
constexpr int LANDING_PLACES = 6;
constexpr int APPROACH_PLACES = 4;

// The open-runway set each airbase found at its last update: a runway's
// damage changing, at this airbase only, triggers the runway choice again.
std::uint8_t rememberedOpen[MAX_AIRBASES] = {};

// Null for numbers outside 0 to MAX_AIRBASES-1; this check also keeps the rememberedOpen index in
// UpdateAirbase in bounds.
Airbase* baseOf(int airbase) {
    if (airbase < 0 || airbase >= MAX_AIRBASES) return nullptr;
    return GetAirbase(airbase);
}

// The template's count is clamped to 0..MAX_RUNWAYS, and is 0 without a template, so every runway
// loop stays below MAX_RUNWAYS.
int runwayCount(const Airbase& base) {
    if (!base.templ) return 0;
    const int n = base.templ->runwayCount;
    return n < 0 ? 0 : n > MAX_RUNWAYS ? MAX_RUNWAYS : n;
}

// Null for a bad airbase or runway number, which every caller below checks before touching the
// slot words.
RunwaySlots* slotsOf(int airbase, int runway) {
    Airbase* base = baseOf(airbase);
    if (!base || runway < 0 || runway >= runwayCount(*base)) return nullptr;
    return &base->runwaySlots[runway];
}

// A flight counts as active only when its slot exists, its mode is not AI_BLANK and its active
// flag is set; PurgeRunwaySlots empties the places of flights that fail this.
bool flightIsActive(std::int16_t id) {
    const Flight* flight = GetFlightSlot(id);
    return flight && flight->mode != AI_BLANK && flight->active;
}

// Joins a queue of `count` places from word `first`: the first place that is
// empty or already holds the flight; its 1-based number, 0 when full.
int join(RunwaySlots& s, int first, int count, std::int16_t flight) {
    // The scan stops at the first empty place, so in a packed queue a rejoining flight finds its
    // own place. With a gap ahead of it, as in [-1, 7] joined by 7, it is written again, giving
    // [7, 7] and 1.
    for (int k = 0; k < count; ++k) {
        std::int16_t& place = s.words[first + k];
        if (place == -1 || place == flight) {
            place = flight;
            return k + 1;
        }
    }
    return 0;
}

// Closes up a queue in order, the freed places at the end becoming -1.
void closeUp(RunwaySlots& s, int first, int count) {
    // Example: [-1, 5, -1, 9] becomes [5, 9, -1, -1]; held flights keep their order, so the heads
    // stay first.
    int to = first;
    for (int k = 0; k < count; ++k)
        if (s.words[first + k] != -1) s.words[to++] = s.words[first + k];
    while (to < first + count) s.words[to++] = -1;
}

void send(int kind, const std::int32_t* data, const std::int32_t* av) { SendRadioMessage(kind, data, av); }

// True only for the player's flight while the player's plane is off the ground; it selects the
// player variants of the radio messages.
bool playerAirborne(std::int16_t flight) {
    if (flight != PlayerFlightId || flight < 0) return false;
    const Plane* plane = GetPlane(PlayerPlaneId);
    return plane && !plane->onGround;
}

// One pass of the wind choice over the open runways (all but `skip`);
// the candidate starts as `candidate`.
int windPass(Airbase& base, double wind, int skip, int candidate, bool setEach) {
    // Each open runway is scored in both directions as heading minus wind, wrapped into 0..2π,
    // with heading + π as the reverse end; a strictly lower score wins, so ties keep the earlier
    // runway. With wind 0.5 rad, heading 0.6 scores 0.1, while heading 0.4 scores about 6.18 and
    // its reverse end 3.04.
    double best = TWO_PI;
    for (int r = 0; r < runwayCount(base); ++r) {
        if (r == skip || base.runwaySlots[r].words[RunwaySlots::DAMAGE] != 0) continue;
        AirbaseRunway& runway = base.templ->runways[r];
        double d1 = runway.heading - wind, d2 = runway.heading - wind + PI;
        WrapDouble(d1, 0.0, TWO_PI);
        WrapDouble(d2, 0.0, TWO_PI);
        if (d1 < best) {
            best = d1;
            // A runway that leads and is later beaten keeps the direction it was given here.
            runway.direction = 1;
            candidate = r;
        }
        if (d2 < best) {
            best = d2;
            runway.direction = -1;
            candidate = r;
        }
        // With setEach both choices follow the candidate after every open runway, so they end on
        // the final winner.
        if (setEach) base.landingRunway = base.takeoffRunway = static_cast<std::uint8_t>(candidate);
    }
    return candidate;
}

// Bit r is set for each runway with zero damage; UpdateAirbase compares this mask with
// rememberedOpen.
std::uint8_t openSet(const Airbase& base) {
    std::uint8_t set = 0;
    for (int r = 0; r < runwayCount(base); ++r)
        if (base.runwaySlots[r].words[RunwaySlots::DAMAGE] == 0) set = static_cast<std::uint8_t>(set | (1u << r));
    return set;
}

}  // namespace

int RunwayDesignator(double heading) {
    // Adding 5 degrees before taking a tenth rounds to the nearest 10 degrees, and adding 36 keeps
    // small negative headings positive: 90° gives 45.5, then 45, then 9; 355° gives 72 and so 0
    // rather than 36; -5.7° gives 35.
    const int n = static_cast<int>((heading * RADIANS_TO_DEGREES + 5.0) * 0.1 + 36.0);
    return n % 36;
}

void MadeUpWind(int& speed, int& direction) {
    // Speed is 1 to 10; the direction is a whole degree 0-359 turned into radians and rounded, so
    // 358° becomes 0.
    speed = Random15() % 10 + 1;
    const int degrees = Random15() % 360;
    direction = RoundToFiveDegrees(degrees * DEGREES_TO_RADIANS);
}

int RoundToFiveDegrees(double radians) {
    // Example: 0.1 rad (5.7°) gives (0.1 + 6.3268) × 11.459 = 73.6, so 73 steps, 365 and then 5;
    // -0.1 rad gives 71 steps and 355.
    const int steps = static_cast<int>((radians + FIVE_DEGREE_OFFSET) * FIVE_DEGREE_STEPS);
    return (steps * 5) % 360;
}

void RepairRunway(int airbase, int runway) {
    RunwaySlots* s = slotsOf(airbase, runway);
    if (!s) return;
    std::int16_t& damage = s->words[RunwaySlots::DAMAGE];
    // Out-of-range damage is clamped first, so 150 becomes 99 and a negative value becomes 0 in
    // one call.
    const int clamped = damage < 0 ? 0 : damage > 100 ? 100 : damage;
    // trunc(damage - 0.01): one point off, stopping at 0.
    damage = static_cast<std::int16_t>(clamped > 0 ? clamped - 1 : 0);
}

int CountOpenRunways(int airbase) {
    Airbase* base = baseOf(airbase);
    if (!base) return 0;
    int open = 0;
    // Only damage of exactly 0 counts; any positive value keeps the runway closed.
    for (int r = 0; r < runwayCount(*base); ++r) open += base->runwaySlots[r].words[RunwaySlots::DAMAGE] == 0;
    return open;
}

void ChooseActiveRunways(int airbase) {
    Airbase* base = baseOf(airbase);
    if (!base) return;
    const int open = CountOpenRunways(airbase);
    // With no open runway both choices stay as they were.
    if (open == 0) return;
    const double wind = WorldWindDirection;
    // With one or two open runways, one pass sets landing and take-off to the same runway. With
    // three or more, landing takes the best and take-off the best of the rest, which exists
    // because at least two others are open.
    if (open <= 2) {
        windPass(*base, wind, -1, base->landingRunway, true);
        return;
    }
    const int landing = windPass(*base, wind, -1, base->landingRunway, false);
    base->landingRunway = static_cast<std::uint8_t>(landing);
    base->takeoffRunway = static_cast<std::uint8_t>(windPass(*base, wind, landing, landing, false));
}

void AssignFlightRunways(int airbase) {
    Airbase* base = baseOf(airbase);
    if (!base) return;
    // Hold and hold-queue flights get the take-off runway; approach, landing-queue and
    // landing-slot flights get the landing runway. The runway slot is left alone, and no flight is
    // moved between runways' slots.
    auto assign = [](std::int16_t id, std::uint8_t runway) {
        if (Flight* flight = GetFlightSlot(id)) flight->runway = runway;
    };
    for (int r = 0; r < runwayCount(*base); ++r) {
        RunwaySlots& s = base->runwaySlots[r];
        assign(s.words[RunwaySlots::HOLD], base->takeoffRunway);
        for (int k = 0; k < HOLD_PLACES; ++k) assign(s.words[RunwaySlots::HOLD_QUEUE + k], base->takeoffRunway);
        for (int k = 0; k < APPROACH_PLACES; ++k) assign(s.words[RunwaySlots::APPROACH + k], base->landingRunway);
        for (int k = 0; k < LANDING_PLACES; ++k) assign(s.words[RunwaySlots::LANDING_QUEUE + k], base->landingRunway);
        assign(s.words[RunwaySlots::LANDING], base->landingRunway);
    }
}

void UpdateAirbase(int airbase) {
    // In a network game only the server goes on; other machines return at once.
    if (NetGameActive && CommsInfo.localId != CommsInfo.serverId) return;
    Airbase* base = baseOf(airbase);
    if (!base) return;
    // Repair comes before the mask, so a runway whose damage reaches 0 in this update counts as
    // open now.
    for (int r = 0; r < runwayCount(*base); ++r)
        if (base->runwaySlots[r].words[RunwaySlots::DAMAGE] > 0) RepairRunway(airbase, r);
    const std::uint8_t open = openSet(*base);
    // rememberedOpen starts at 0, so a base's first update with any open runway makes the choice.
    // ChooseActiveRunways must run before AssignFlightRunways reads the new numbers.
    if (open != rememberedOpen[airbase]) {
        ChooseActiveRunways(airbase);
        rememberedOpen[airbase] = open;
        AssignFlightRunways(airbase);
    }
    const std::uint8_t number = static_cast<std::uint8_t>(airbase);
    if (base->templ) {
        // The helipad and apron checks run for each place within both the template count and the
        // array bound; their results are not used here.
        for (int h = 0; h < base->templ->helipadCount && h < MAX_HELIPADS; ++h) CheckHelipadSlot(number, h);
        for (int n = 0; n < base->templ->nodeCount && n < MAX_AIRBASE_NODES; ++n) IsApronSlotTaken(number, n);
    }
    for (int r = 0; r < runwayCount(*base); ++r) UpdateRunway(airbase, r);
}

void PurgeRunwaySlots(int airbase, int runway) {
    RunwaySlots* s = slotsOf(airbase, runway);
    if (!s) return;
    // Any place holding a flight that is no longer active becomes -1, and then only the three
    // queues are packed.
    auto purge = [](std::int16_t& place) {
        if (place != -1 && !flightIsActive(place)) place = -1;
    };
    purge(s->words[RunwaySlots::HOLD]);
    purge(s->words[RunwaySlots::RUNWAY]);
    purge(s->words[RunwaySlots::LANDING]);
    for (int k = 0; k < HOLD_PLACES; ++k) purge(s->words[RunwaySlots::HOLD_QUEUE + k]);
    for (int k = 0; k < APPROACH_PLACES; ++k) purge(s->words[RunwaySlots::APPROACH + k]);
    for (int k = 0; k < LANDING_PLACES; ++k) purge(s->words[RunwaySlots::LANDING_QUEUE + k]);
    closeUp(*s, RunwaySlots::HOLD_QUEUE, HOLD_PLACES);
    closeUp(*s, RunwaySlots::APPROACH, APPROACH_PLACES);
    closeUp(*s, RunwaySlots::LANDING_QUEUE, LANDING_PLACES);
}

void UpdateRunway(int airbase, int runway) {
    RunwaySlots* s = slotsOf(airbase, runway);
    if (!s) return;
    PurgeRunwaySlots(airbase, runway);
    std::int16_t* w = s->words;
    // After packing, an empty head means an empty queue, so an idle runway returns here; the
    // landing slot is not checked.
    if (w[RunwaySlots::RUNWAY] == -1 && w[RunwaySlots::HOLD] == -1 && w[RunwaySlots::HOLD_QUEUE] == -1 &&
        w[RunwaySlots::APPROACH] == -1 && w[RunwaySlots::LANDING_QUEUE] == -1)
        return;
    const std::int16_t holding = w[RunwaySlots::HOLD];
    const Flight* held = GetFlightSlot(holding);
    // A hold flight in AI_WAITING_ON_HOLD moves onto an empty runway: the entry call goes out, the
    // hold queue's first place takes the second's flight, and the hold slot empties.
    if (held && held->mode == AI_WAITING_ON_HOLD && w[RunwaySlots::RUNWAY] == -1) {
        const int kind = playerAirborne(holding) ? MSG_ENTER_RUNWAY_PLAYER : MSG_ENTER_RUNWAY;
        send(kind, PackMessageData(4, AIRBASE_CLASS, held->homeAirbase, FLIGHT_CLASS, holding),
             PackAvMessageData(2, held->callsign, held->callsignNumber));
        AdvanceHoldQueue(airbase, runway);
        w[RunwaySlots::RUNWAY] = holding;
        w[RunwaySlots::HOLD] = -1;
    }
    const std::int16_t onRunway = w[RunwaySlots::RUNWAY];
    if (const Flight* flight = GetFlightSlot(onRunway); flight && onRunway != -1) {
        // Modes heading to or on the runway keep the slot, and modes showing the flight has left
        // release it. Any other mode logs a trace and releases it too.
        switch (flight->mode) {
        case AI_BLANK: case AI_LANDING: case AI_WAITING_ON_HOLD: case AI_TAXIING_TO_RUNWAY: case AI_WAITING_ON_RUNWAY:
            break;
        case AI_TAXIING: case AI_WAITING_IN_HANGAR: case AI_TAKING_OFF: case AI_CRUISING:
            w[RunwaySlots::RUNWAY] = -1;
            break;
        default:
            DebugTrace("Handle Runway Warning");
            w[RunwaySlots::RUNWAY] = -1;
            break;
        }
    }
    const std::int16_t player = w[RunwaySlots::RUNWAY];
    const Flight* flight = GetFlightSlot(player);
    // The player's landing flight keeps the runway until no other member plane is in AI_LANDING
    // and the player's plane is on the ground but off this runway.
    if (player != -1 && player == PlayerFlightId && flight && flight->mode == AI_LANDING) {
        bool othersLanding = false;
        for (ObjectId member : flight->members) {
            const Plane* plane = member == PlayerPlaneId ? nullptr : GetPlane(member);
            if (plane && plane->aiMode == AI_LANDING) othersLanding = true;
        }
        const Plane* own = GetPlane(PlayerPlaneId);
        if (!othersLanding && own && own->onGround &&
            !IsPlaneOnRunway(PlayerPlaneId, static_cast<std::uint8_t>(airbase), runway))
            w[RunwaySlots::RUNWAY] = -1;
    }
}

void AdvanceHoldQueue(int airbase, int runway) {
    RunwaySlots* s = slotsOf(airbase, runway);
    if (!s) return;
    // The head is overwritten even when place 2 is -1, which empties a one-flight queue.
    s->words[RunwaySlots::HOLD_QUEUE] = s->words[RunwaySlots::HOLD_QUEUE + 1];
    s->words[RunwaySlots::HOLD_QUEUE + 1] = -1;
}

int JoinHoldQueue(int airbase, int runway, std::int16_t flight) {
    RunwaySlots* s = slotsOf(airbase, runway);
    return s ? (join(*s, RunwaySlots::HOLD_QUEUE, HOLD_PLACES, flight) ? 1 : 0) : 0;
}

int JoinLandingQueue(int airbase, int runway, std::int16_t flight) {
    RunwaySlots* s = slotsOf(airbase, runway);
    return s ? join(*s, RunwaySlots::LANDING_QUEUE, LANDING_PLACES, flight) : 0;
}

int JoinApproachQueue(int airbase, int runway, std::int16_t flight) {
    RunwaySlots* s = slotsOf(airbase, runway);
    return s ? (join(*s, RunwaySlots::APPROACH, APPROACH_PLACES, flight) ? 1 : 0) : 0;
}

void AdvanceLandingQueue(int airbase, int runway) {
    RunwaySlots* s = slotsOf(airbase, runway);
    if (!s) return;
    std::int16_t* queue = &s->words[RunwaySlots::LANDING_QUEUE];
    // Each flight that moves forward hears message 121, whose last AV value is 5 plus its new
    // 0-based place.
    for (int k = 0; k < LANDING_PLACES - 1; ++k) {
        queue[k] = queue[k + 1];
        const Flight* moved = GetFlightSlot(queue[k]);
        if (queue[k] != -1 && moved)
            send(MSG_LANDING_QUEUE_MOVED, PackMessageData(4, AIRBASE_CLASS, airbase, FLIGHT_CLASS, queue[k]),
                 PackAvMessageData(6, airbase, moved->callsign, moved->callsignNumber, 0, 1, 5 + k));
    }
    // The old head was overwritten in the first step and is placed nowhere else.
    queue[LANDING_PLACES - 1] = -1;
}

void LeaveApproachQueue(int airbase, int runway, std::int16_t flight) {
    RunwaySlots* s = slotsOf(airbase, runway);
    if (!s) return;
    // Every empty approach place met in the scan, the vacated one included, calls forward and
    // drops the current landing-queue head. So with approach places [7, -1, -1, -1] and flight 7
    // leaving, up to four heads are called in one call.
    for (int k = 0; k < APPROACH_PLACES; ++k) {
        std::int16_t& place = s->words[RunwaySlots::APPROACH + k];
        if (place == flight) {
            // The leaving flight takes the runway slot, overwriting any flight already there.
            s->words[RunwaySlots::RUNWAY] = flight;
            place = -1;
        }
        const std::int16_t head = s->words[RunwaySlots::LANDING_QUEUE];
        if (place == -1 && head != -1) {
            // A head without a flight record gets no call but is still dropped by
            // AdvanceLandingQueue.
            if (const Flight* called = GetFlightSlot(head)) {
                const double heading = GetRunwayHeading(static_cast<std::uint8_t>(airbase), runway);
                int speed = 0, direction = 0;
                MadeUpWind(speed, direction);
                send(MSG_CALLED_FORWARD, PackMessageData(5, AIRBASE_CLASS, airbase, FLIGHT_CLASS, head, runway),
                     PackAvMessageData(6, called->callsign, called->callsignNumber, 0, RunwayDesignator(heading), speed,
                                       direction));
            }
            AdvanceLandingQueue(airbase, runway);
        }
    }
}

int IsRunwayFree(int airbase, int runway) {
    RunwaySlots* s = slotsOf(airbase, runway);
    // Bad numbers give 0, so an unknown runway reads as occupied.
    return s && s->words[RunwaySlots::RUNWAY] == -1 ? 1 : 0;
}

void SetRunwayFlight(int airbase, int runway, std::int16_t flight) {
    if (RunwaySlots* s = slotsOf(airbase, runway)) s->words[RunwaySlots::RUNWAY] = flight;
}

void ClearRunwayFlight(int airbase, int runway, std::int16_t flight) {
    RunwaySlots* s = slotsOf(airbase, runway);
    // The slot clears only when this flight holds it, so another flight's runway is never freed.
    if (s && s->words[RunwaySlots::RUNWAY] == flight) s->words[RunwaySlots::RUNWAY] = -1;
}

int IsRunwayFlight(int airbase, int runway, std::int16_t flight) {
    RunwaySlots* s = slotsOf(airbase, runway);
    // -1 never matches, so an empty slot is not reported as held.
    return s && flight != -1 && s->words[RunwaySlots::RUNWAY] == flight ? 1 : 0;
}

int RequestTakeoffRunway(std::int16_t flight, int airbase) {
    Airbase* base = baseOf(airbase);
    // A bad airbase returns 0, the same value as runway 0 or a full queue.
    if (!base) return 0;
    const int runway = base->takeoffRunway;
    // Flight -1 only reads which runway is for take-off; nothing is joined or sent.
    if (flight == -1) return runway;
    const Flight* record = GetFlightSlot(flight);
    if (!record || !JoinHoldQueue(airbase, runway, flight)) return 0;
    const int kind = playerAirborne(flight) ? MSG_HOLD_QUEUE_JOINED_PLAYER : MSG_HOLD_QUEUE_JOINED;
    const double heading = GetRunwayHeading(static_cast<std::uint8_t>(airbase), runway);
    send(kind,
         PackMessageData(6, AIRBASE_CLASS, airbase, FLIGHT_CLASS, flight, runway,
                         GetRunwayStartNode(static_cast<std::uint8_t>(airbase), runway)),
         PackAvMessageData(3, record->callsign, record->callsignNumber, RunwayDesignator(heading)));
    return runway;
}

void RequestRunway(std::int16_t flight) {
    const Flight* record = GetFlightSlot(flight);
    if (!record) return;
    // Plane types at or past PLANE_TYPE_COUNT are not looked up and take the hold-queue path.
    if (record->planeType < PLANE_TYPE_COUNT && PlaneTypeTable[record->planeType].runwayFlag) SendApproachInfo(flight);
    else RequestTakeoffRunway(flight, record->homeAirbase);
}

void SendApproachInfo(std::int16_t flight) {
    const Flight* record = GetFlightSlot(flight);
    if (!record) return;
    const Airbase* base = baseOf(record->homeAirbase);
    if (!base) return;
    int speed = 0, direction = 0;
    MadeUpWind(speed, direction);
    // A waypoint index past the table falls back to waypoint 0.
    const int current = record->currentWaypoint < FLIGHT_WAYPOINTS ? record->currentWaypoint : 0;
    const Waypoint& waypoint = record->waypoints[current];
    // Waypoint coordinates are scaled by 2.4384 m before the airbase position is subtracted,
    // position[0] pairing with z and position[1] with x. atan2(dx, dz) then gives the bearing from
    // airbase to waypoint, measured from the z axis towards x.
    const double dz = waypoint.z * EIGHT_FEET - base->position[0];
    const double dx = waypoint.x * EIGHT_FEET - base->position[1];
    const int bearing = RoundToFiveDegrees(std::atan2(dx, dz));
    send(MSG_DEPARTURE_INFO, PackMessageData(4, AIRBASE_CLASS, record->homeAirbase, FLIGHT_CLASS, flight),
         PackAvMessageData(6, record->callsign, record->callsignNumber, speed, direction, 4, bearing));
}

int WeaponHitsRunway(const Weapon* weapon, int airbase) {
    Airbase* base = baseOf(airbase);
    if (!weapon || !base) return 0;
    // The weapon's z and x, each scaled by 0.009525, become the point's first two components, in
    // the same order as the waypoint case.
    const Vector3 point{0.009525 * weapon->pos.z, 0.009525 * weapon->pos.x, 0.0};
    for (int r = 0; r < runwayCount(*base); ++r) {
        if (!IsPointOnRunway(point, static_cast<std::uint8_t>(airbase), r)) continue;
        const int type = weapon->type;
        // A listed type sets that runway's damage to 100; repaired one point an update, it reopens
        // on the 100th update. An unlisted type over a runway keeps the scan going and the call
        // ends with 0.
        if ((type >= 36 && type <= 42) || (type >= 46 && type <= 49)) {
            base->runwaySlots[r].words[RunwaySlots::DAMAGE] = 100;
            return 1;
        }
    }
    return 0;
}
