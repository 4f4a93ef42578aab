/*
 * Decides when a mission's completion expressions come true and what follows.
 * CheckCompletionEvents walks the expressions and sets CurrentCompletionExpression, so the
 * Evaluator, a recursive-descent parser over each expression's text, can hand event numbers to
 * EvaluateCompletionEvent. That function tests each event against the live plane, flight, group
 * and static stores and latches it as met. A true expression records its met flag and lets
 * RunCompletionActions carry out its actions one at a time. CalcMissionOutcome turns the met flags
 * into a completion percentage, points, an outcome code and a campaign medal.
 * BuildObjectiveTargetList fills a 99-slot ring with the object ids that kill and alive events
 * name.
 */
#include "cockpit/gamemsg.h"
#include "sim/complete.h"

#include <cstdlib>

#include "acmi/acmi.h"
#include "ai/flightquery.h"
#include "ai/tanker.h"
#include "avionics/views.h"
#include "campaign/career_pending.h"
#include "cockpit/input_pending.h"
#include "core/fatal.h"
#include "core/gametime.h"
#include "gui/pilotlog.h"
#include "input/keycmds.h"
#include "missions/gameopts.h"
#include "missions/readpdl.h"
#include "planner/awacs.h"
#include "sim/airbase.h"
#include "sim/cg_targ.h"
#include "sim/collev.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/groups.h"
#include "sim/planestate.h"
#include "sim/loadout.h"
#include "sim/sides.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"

// Index of the expression under test; EvaluateCompletionEvent and othersMet read events of this
// expression only, so it must be set before evaluating.
std::uint8_t CurrentCompletionExpression = 0;
// Slots past ObjectiveTargetCount may hold old ids; readers look only at the first min(count, 99).
ObjectId ObjectiveTargets[OBJECTIVE_TARGET_RING] = {};
std::int16_t ObjectiveTargetCount = 0;
// Written by every WP_TIMEOUT test with its timer's remainder, and added back into the next one
// tested while WaypointCarryFlag is set.
std::int32_t WaypointTimeLeft = 0;
std::uint8_t WaypointCarryFlag = 0;
// Set by an AWARD_MEDAL action; CalcMissionOutcome gives a campaign medal only when it is set and
// the kill score is high enough.
std::uint8_t MedalAwarded = 0;
std::int16_t MedalIndex = 0;
std::int16_t MedalNumber = 0;
// CalcMissionOutcome sets it back to -1 on every call before choosing a medal.
std::int16_t CampaignMedal = -1;
std::uint8_t MedalThisMission = 0;
std::uint8_t ViewSetByMission = 0;

namespace {

// Feet to metres, for ALTITUDE_LIMIT's parameter.
constexpr double FEET = 0.3048;
constexpr double EIGHT_FEET = 2.4384;  // metres
// A square spans 2048 eight-foot units, so a shift by 11 turns a waypoint coordinate into its
// square.
constexpr int GRID_SHIFT = 11;         // 8-foot units to grid squares (tiles)
// Kill score per medal level: a score of 100 gives level 2.
constexpr int MEDAL_KILL_SCORE = 45;

// Medal indices of the medal names (missions/mdlwords).
constexpr int AIR_MEDAL = 0, BRONZE_STAR = 1, CONGRESS_MDL_HON = 2, DIST_FLYING_CROSS = 3, SILVER_STAR = 5;

// Weight of each event type, searched linearly by type; the first row whose type matches wins.
constexpr struct {
    int type, importance;
} IMPORTANCE[] = {{0, 0},  {1, 3},  {2, 3},  {3, 3},  {4, 1},  {5, 2},  {6, 2},  {7, 1},  {8, 1},  {9, 1},
                  {10, 1}, {11, 1}, {12, 1}, {13, 3}, {14, 1}, {15, 1}, {16, 1}, {17, 1}, {0, 0}};
// SS_KILL_AND_OCCUPY is a kill of its target area's elements: it weighs as
// MOBILE_KILL and STATIC_KILL do.
constexpr int KILL_AND_OCCUPY_IMPORTANCE = 2;

CompletionExpression& current() { return CompletionExpressions[CurrentCompletionExpression]; }

// A leading '!' marks a failure expression; the parser skips it, so it changes scoring and outcome
// but not the expression's truth.
bool isFailureExpression(const CompletionExpression& ex) { return ex.text[0] == '!'; }

// Null when the player has no plane; each event that uses it tests for that first.
Plane* playerPlane() { return GetPlane(PlayerPlaneId); }

// ---- expressions: one cursor over the text ----

struct Evaluator {
    // Read position in the expression text; expression is used only in the bracket error message.
    const char* at;
    int expression;

    // Grammar: expression is term {'|' term}, term is factor {'&' factor}, factor is '('
    // expression ')' or a decimal event number; '&' binds tighter than '|'.
    bool parseExpression() {
        if (*at == '!') ++at;
        bool value = andTerm();
        while (*at == '|') {
            ++at;
            // Not short-circuited because testing an event counts its timers down and latches its
            // met flag, so each one must be tested on every pass.
            const bool term = andTerm();  // every term evaluated
            value = value || term;
        }
        return value;
    }
    bool andTerm() {
        bool value = factor();
        while (*at == '&') {
            ++at;
            const bool f = factor();  // every factor evaluated
            value = value && f;
        }
        return value;
    }
    bool factor() {
        if (*at == '(') {
            ++at;
            const bool value = parseExpression();
            if (*at != ')') {
                // Returns false after FatalError, with the cursor still on the unexpected
                // character.
                FatalError("Closing bracket expected in completion string %d", expression);
                return false;
            }
            ++at;
            return value;
        }
        if (*at >= '0' && *at <= '9') {
            int n = 0;
            while (*at >= '0' && *at <= '9') {
                // Digits past the fourth are consumed without growing the number, so it cannot
                // overflow: "12345" reads as 1234.
                if (n < 1000) n = n * 10 + (*at - '0');
                ++at;
            }
            return EvaluateCompletionEvent(n);
        }
        // Any other character is consumed and yields false; the terminator is not passed, so the
        // loops above stop there.
        if (*at != '\0') ++at;
        return false;
    }
};

bool evaluateExpression(int n) {
    CompletionExpression& ex = CompletionExpressions[n];
    // Forces a terminator into the last byte so the cursor cannot run past the text.
    ex.text[COMPLETION_TEXT_SIZE - 1] = '\0';
    Evaluator evaluator{ex.text, n};
    return evaluator.parseExpression();
}

// ---- the events ----

// The player's plane stands still enough on an airfield tile.
bool playerLanded(bool (*where)(const Plane&, std::int32_t), std::int32_t param) {
    const Plane* plane = playerPlane();
    // A speed of at most 10 counts as stopped.
    return plane && plane->speed <= 10 && where(*plane, param);
}

// True when every event of the current expression except self is met; LAND and LAND_AT use it so a
// landing counts only after the rest of the expression is done.
bool othersMet(int self) {
    const CompletionExpression& ex = current();
    for (int e = 0; e < ex.eventCount && e < COMPLETION_ITEMS; ++e)
        if (e != self && !ex.events[e].met) return false;
    return true;
}

bool onAnyAirfield(const Plane& plane, std::int32_t) { return IsOnAirfieldTile(plane.id) != 0; }

bool onNamedAirfield(const Plane& plane, std::int32_t airbase) {
    // With the land-at-any-base option, any airfield tile in territory allied to the player will
    // do; the allegiance lookup takes positions shifted down by 19.
    if (GameOptions[OPTION_LAND_AT_ANY_BASE])
        return IsOnAirfieldTile(plane.id) && IsPlayerAlly(GetAllegianceAt(plane.pos.x >> 19, plane.pos.z >> 19));
    // Otherwise only the named airbase counts, its id cut to 8 bits.
    return IsAtAirbase(plane.id, static_cast<std::uint8_t>(airbase)) != 0;
}

// A listed mobile id is destroyed: a dead or freed plane, a destroyed or
// freed ground unit (abstract fights free their units). An id no store holds
// is fatal.
bool mobileDestroyed(ObjectId id) {
    if (id >= 0 && id < MAX_PLANES) {
        const Plane* plane = GetPlaneSlot(id);
        if (plane) return (plane->status & (PLANE_DEAD | PLANE_FREE)) != 0;
    } else if (id >= FIRST_GBASED_ID && id < FIRST_WEAPON_ID) {
        const GBased* unit = GetGBasedSlot(id);
        if (unit) return (unit->status & (GBASED_DESTROYED | GBASED_FREE)) != 0;
    }
    // Reached for an id in neither range or for an empty slot: FatalError, and the id counts as
    // not destroyed.
    FatalError("NULL pointer in Evaluate Condition, collev");
    return false;
}

// The listed ids (up to the first -1) and how many are destroyed.
void countMobiles(const CompletionEvent& event, int& listed, int& destroyed) {
    listed = destroyed = 0;
    for (std::int32_t id : event.params) {
        // The list ends at the first -1 or at the end of params, whichever comes first.
        if (id == -1) break;
        ++listed;
        destroyed += mobileDestroyed(static_cast<ObjectId>(id)) ? 1 : 0;
    }
}

int flightMembers(std::int32_t id) {
    // An id outside 0..32766 or an empty slot gives 0 members, which the KILL events read as
    // killed and the ALIVE events as gone; groupMembers does the same.
    const Flight* flight = (id >= 0 && id < 0x7FFF) ? GetFlightSlot(static_cast<std::int16_t>(id)) : nullptr;
    return flight ? flight->memberCount : 0;
}

int groupMembers(std::int32_t id) {
    const Group* group = (id >= 0 && id < 0x7FFF) ? GetGroup(static_cast<std::int16_t>(id)) : nullptr;
    return group ? group->memberCount : 0;
}

// Counts the frame's ticks off a timer; true once it has run out.
bool runTimer(std::int32_t& ticks) {
    // Checked before counting down, so the event comes true on the call after the timer reaches 0:
    // 100 ticks at 4 a frame give 25 counting calls and true on the 26th.
    if (ticks <= 0) return true;
    // A paused game holds the timer; each pass of the frame counts FrameTicks.
    if (!Paused) ticks -= static_cast<std::int32_t>(FrameTicks) * PassCount;
    return false;
}

bool waypointTimeout(CompletionEvent& event) {
    const Flight* flight = GetFlightSlot(PlayerFlightId);
    // The timer runs only while the player's flight has params[0] as its current waypoint;
    // otherwise the event stays false and keeps its time.
    if (!flight || flight->currentWaypoint != event.params[0]) return false;
    if (WaypointCarryFlag) {
        // Time left over from the last WP_TIMEOUT tested is added once to this timer, then the
        // flag is cleared.
        event.params[1] += WaypointTimeLeft;
        WaypointCarryFlag = 0;
    }
    if (event.params[1] <= 0) return true;
    if (!Paused) event.params[1] -= static_cast<std::int32_t>(FrameTicks) * PassCount;
    // Recorded on every counting call so a later carry can pick it up.
    WaypointTimeLeft = event.params[1];
    return false;
}

bool passedWaypoint(const CompletionEvent& event) {
    const Flight* flight = GetFlight(static_cast<std::int16_t>(event.params[0]));
    // A missing flight or a waypoint index outside the flight's table gives false.
    if (!flight || event.params[1] < 0 || event.params[1] >= FLIGHT_WAYPOINTS) return false;
    const Waypoint& waypoint = flight->waypoints[event.params[1]];
    // pos[0] is used as the z axis and pos[1] as x; metres are divided into eight-foot units, then
    // shifted into squares.
    const long squareZ = static_cast<long>(flight->pos[0] / EIGHT_FEET) >> GRID_SHIFT;
    const long squareX = static_cast<long>(flight->pos[1] / EIGHT_FEET) >> GRID_SHIFT;
    // True within 4 squares on each axis: 4 squares off in z and 0 in x passes, 5 squares off does
    // not.
    return std::labs(squareX - (waypoint.x >> GRID_SHIFT)) < 5 && std::labs(squareZ - (waypoint.z >> GRID_SHIFT)) < 5;
}

bool areaOccupied(const CompletionEvent& event) {
    const std::int16_t index = GetTargetAreaAtTile(event.params[0], event.params[1]);
    const SSTarget* area = index >= 0 ? GetTargetArea(index) : nullptr;
    // No area at the tile, an area without elements or no static element store gives false.
    if (!area || area->elementCount == 0 || !StaticElements) return false;
    long sum = 0;
    int counted = 0;
    for (int e = 0; e < area->elementCount; ++e) {
        const std::int32_t element = area->firstElement + e;
        // Stops at the first element outside the static store; the mean is taken over the elements
        // counted before it.
        if (element < 0 || element >= StaticCount) break;
        sum += StaticElements[element].damage;
        ++counted;
    }
    // The integer mean damage must be at most params[2]: damages 100, 50 and 0 give 50, which is
    // met for a limit of 50 or more.
    return counted > 0 && sum / counted <= event.params[2];
}

bool allStationsEmpty(const Plane& plane) {
    for (const WeaponStation& station : plane.stations)
        if (station.weaponType != 0 && station.count > 0) return false;
    return true;
}

// ---- actions ----

void showResult(const CompletionAction& action) {
    const bool success = action.params[3] == 0;
    // A nonzero params[3] picks the failure text; when AwacsMessageAction returns true for it, no
    // game message is set.
    if (AwacsMessageAction(action.params[3])) return;
    SetGameMessage(success ? "Mission Goals Completed" : "Mission Failed", action.params[0], action.params[1],
                   action.params[2]);
}

// A static element has no header for the camera to point at, so its position and id are copied
// here; the camera keeps this address, and each VIEW on a static overwrites it.
ObjectHeader staticViewSubject{};

void setMissionView(const CompletionAction& action, int expression) {
    const ObjectId id = action.params[0];
    ObjectHeader* subject = nullptr;
    if (id < FIRST_STATIC_ID) {
        // If no mobile comes back, SubjectValid is 0 but the view is still set.
        subject = GetMobile(id);
    } else {
        const Static* element = GetStatic(id);
        if (!element) {
            // A missing static ends the action here, leaving the camera and the view as they were.
            FatalError("Static is NULL in PDL, in line %d", expression);
            return;
        }
        staticViewSubject = ObjectHeader{};
        staticViewSubject.pos = element->pos;
        staticViewSubject.id = id;
        subject = &staticViewSubject;
    }
    CameraRecord& camera = CameraRecords[CurrentCamera];
    camera.Subject = subject;
    camera.SubjectValid = subject ? 1 : 0;
    SetView(action.params[1]);
    ViewSetByMission = 1;
}

void carryOut(const CompletionAction& action, int n) {
    switch (action.type) {
    case ACTION_DISPLAY: showResult(action); break;
    case ACTION_VIEW: setMissionView(action, n); break;
    case ACTION_END_MISSION:
        LevelEnd = 1;
        StopACMIRecording();
        break;
    case ACTION_QUIT_MENU:
        // A failure expression that opens the menu also becomes the stop index, so no other
        // expression's actions run after it.
        if (isFailureExpression(CompletionExpressions[n])) CompletionStopIndex = static_cast<std::int16_t>(n);
        if (!NetGameActive) RunEndMissionMenu(0);
        break;
    case ACTION_AWARD_MEDAL:
        MedalAwarded = 1;
        MedalIndex = action.params[0];
        MedalNumber = action.params[1];
        break;
    // From now on CheckCompletionEvents runs the actions of expression n only.
    case ACTION_STOP_PROC: CompletionStopIndex = static_cast<std::int16_t>(n); break;
    default: break;
    }
}

void addObjective(ObjectId id) {
    // A ring of 99: the 100th id goes to slot 0 over the first; the count stops at 32767.
    ObjectiveTargets[ObjectiveTargetCount % OBJECTIVE_TARGET_RING] = id;
    if (ObjectiveTargetCount < 0x7FFF) ++ObjectiveTargetCount;
}

}  // namespace

// Leaves the contents of ObjectiveTargets in place; a zero count hides them from
// IsObjectiveTarget.
void ResetCompletionState() {
    ObjectiveTargetCount = 0;
    WaypointTimeLeft = 0;
    WaypointCarryFlag = 0;
    MedalAwarded = 0;
    MedalIndex = MedalNumber = 0;
    CampaignMedal = -1;
    MedalThisMission = 0;
    ViewSetByMission = 0;
}

bool EvaluateCompletionEvent(int index) {
    CompletionExpression& ex = current();
    // Indices refer to the current expression's events; an out-of-range index gives false and
    // changes nothing.
    if (index < 0 || index >= ex.eventCount || index >= COMPLETION_ITEMS) return false;
    CompletionEvent& event = ex.events[index];
    // Met events latch: once true they answer true without being tested again.
    if (event.met) return true;
    bool value = false;
    // Only FLIGHT_ALIVE and GROUP_ALIVE clear this; they are tested afresh on each call and can
    // turn false.
    bool latched = true;
    Plane* player = playerPlane();
    switch (event.type) {
    case EVENT_LAND: value = playerLanded(onAnyAirfield, 0) && othersMet(index); break;
    case EVENT_TAKEOFF: value = LandingRearm.armed != 0; break;
    case EVENT_REFUEL:
        // Needs tanker contact and fuel above 97% of capacity: a capacity of 10000 needs more than
        // 9700.
        value = player && IsRefuelContactMade(player->id) && player->fuel > 0.97 * CalcFuelCapacity(player);
        break;
    case 4: value = player && allStationsEmpty(*player); break;
    case EVENT_MOBILE_KILL: {
        int listed = 0, destroyed = 0;
        countMobiles(event, listed, destroyed);
        value = destroyed == listed;
        break;
    }
    case EVENT_STATIC_KILL: {
        const Static* element = GetStatic(static_cast<ObjectId>(event.params[0]));
        // A null element or an id below the static range is fatal; the event is not latched.
        if (!element || event.params[0] < FIRST_STATIC_ID) {
            FatalError("Invalid Target ID in Evaluate Condition, collev");
            return false;
        }
        // Damage of 100 or more counts as destroyed.
        value = element->damage >= 100;
        break;
    }
    case EVENT_EJECTED: value = player && (player->flags & PLANE_FLAG_EJECTED); break;
    case EVENT_TIMEOUT: value = runTimer(event.params[0]); break;
    // fmPosition.z points down, so its negation is height in metres; params[0] is in feet, and
    // 10000 gives 3048 m.
    case EVENT_ALTITUDE_LIMIT: value = player && -player->fmPosition.z >= event.params[0] * FEET; break;
    case EVENT_WP_TIMEOUT: value = waypointTimeout(event); break;
    case EVENT_PLAYER_DEAD: {
        const Plane* slot = GetPlaneSlot(PlayerPlaneId);
        // A dead player who ejected does not count; the tally records the death as soon as it is
        // seen.
        value = slot && (slot->status & PLANE_DEAD) && !PlayerHasEjected();
        if (value) PlayerTally.playerDead = 1;
        break;
    }
    case EVENT_FLIGHT_KILL: value = flightMembers(event.params[0]) == 0; break;
    case EVENT_LAND_AT: value = playerLanded(onNamedAirfield, event.params[0]) && othersMet(index); break;
    case EVENT_GROUP_KILL: value = groupMembers(event.params[0]) == 0; break;
    case EVENT_PASS_WAYPOINT: value = passedWaypoint(event); break;
    case EVENT_FLIGHT_ALIVE:
        value = flightMembers(event.params[0]) > 0;
        latched = false;
        break;
    case EVENT_GROUP_ALIVE:
        value = groupMembers(event.params[0]) > 0;
        latched = false;
        break;
    case EVENT_SS_KILL_AND_OCCUPY: value = areaOccupied(event); break;
    default:
        // An unknown type is fatal and returns false without latching.
        FatalError("Unable to Identify completion event %d", event.type);
        return false;
    }
    if (value && latched) event.met = 1;
    return value;
}

void RunCompletionActions(int n) {
    CompletionExpression& ex = CompletionExpressions[n];
    // Actions run in order, at most one per call: the first action not yet done either runs, when
    // its delay is spent, or counts its delay down, and later actions wait for it.
    for (int k = 0; k < ex.actionCount && k < COMPLETION_ITEMS; ++k) {
        CompletionAction& action = ex.actions[k];
        if (action.done) continue;
        if (action.delay <= 0) {
            carryOut(action, n);
            action.done = 1;
        }
        // Also applied to the action just run, which is already done. With delays 0 and 30 at 10
        // ticks a frame, call 1 runs the first, calls 2 to 4 count 30 down to 0, and call 5 runs
        // the second.
        action.delay = static_cast<std::int16_t>(action.delay - FrameTicks);
        return;
    }
}

void CheckCompletionEvents() {
    // In campaign mode the events are tested only in play states 0, 1, 3 and 5; other modes test
    // on every call.
    if (GameMode == GAME_MODE_CAMPAIGN && !(PlayState == 0 || PlayState == 1 || PlayState == 3 || PlayState == 5))
        return;
    const int count = CompletionExpressionCount < COMPLETION_EXPRESSIONS ? CompletionExpressionCount : COMPLETION_EXPRESSIONS;
    for (int n = 0; n < count; ++n) {
        // Set before evaluating, since the events and othersMet find their expression through it.
        CurrentCompletionExpression = static_cast<std::uint8_t>(n);
        // Expressions already met are tested again on each call; latched events answer without
        // retesting, and the remaining actions go on one per call.
        if (!evaluateExpression(n)) continue;
        CompletionExpressionMet[n] = 1;
        // With a stop index set, only that expression's actions still run; -1 means none is set.
        if (CompletionStopIndex == -1 || CompletionStopIndex == n) RunCompletionActions(n);
    }
}

int GetImportanceNumber(int type) {
    for (const auto& row : IMPORTANCE)
        if (row.type == type) return row.importance;
    // A type missing from the table: SS_KILL_AND_OCCUPY takes its own weight, and any other is
    // fatal with weight 0.
    if (type == EVENT_SS_KILL_AND_OCCUPY) return KILL_AND_OCCUPY_IMPORTANCE;
    FatalError("Couldn't find completion event in GetImportanceNumber");
    return 0;
}

void CalcMissionOutcome() {
    PlayerTally.missionScoreBase = static_cast<std::int16_t>(MissionScoreBase);
    const int count = CompletionExpressionCount < COMPLETION_EXPRESSIONS ? CompletionExpressionCount : COMPLETION_EXPRESSIONS;
    // Each expression gets an equal share of 100.
    const double weight = count > 0 ? 100.0 / count : 0.0;
    double percentage = 0.0;
    bool successMet = false;
    for (int n = 0; n < count; ++n) {
        const CompletionExpression& ex = CompletionExpressions[n];
        const bool failure = isFailureExpression(ex);
        const int events = ex.eventCount < COMPLETION_ITEMS ? ex.eventCount : COMPLETION_ITEMS;
        int sum = 0;
        for (int e = 0; e < events; ++e) sum += GetImportanceNumber(ex.events[e].type);
        // Within an expression the share is split by importance: with 2 expressions (50 each) and
        // importances 3 and 1, each point is worth 12.5, so the weight-3 event is worth 37.5. A
        // sum of 0 gives nothing.
        const double share = sum < 1 ? 0.0 : weight / sum;
        for (int e = 0; e < events; ++e) {
            const CompletionEvent& event = ex.events[e];
            const int importance = GetImportanceNumber(event.type);
            int listed = 0, destroyed = 0;
            if (event.type == EVENT_MOBILE_KILL) countMobiles(event, listed, destroyed);
            // Fraction of the listed MOBILE_KILL ids destroyed now; 0 for other types or an empty
            // list.
            const double part = listed > 0 ? static_cast<double>(destroyed) / listed : 0.0;
            if (!failure) {
                // In a success expression a met event adds its full part, and an unmet MOBILE_KILL
                // adds the fraction destroyed, so 2 of 4 gives half.
                if (event.met) {
                    percentage += importance * share;
                    successMet = true;
                } else if (event.type == EVENT_MOBILE_KILL) {
                    percentage += importance * share * part;
                }
            } else if (!event.met) {
                percentage += importance * share;
            } else if (event.type == EVENT_MOBILE_KILL && listed > 0) {
                percentage += importance * share * (1.0 - part);
            }
        }
    }
    // Points are given only when some success event was met, the player scored kills, or an AWACS
    // command was given; otherwise completion and points are 0.
    if (successMet || PlayerTally.killScore != 0 || AwacsCommand) {
        PlayerTally.completion = percentage;
        // One percent of the base, truncated before multiplying: a base of 250 gives 2, and 2
        // times 75 percent gives 150 before difficulty scaling.
        const int base = static_cast<int>(PlayerTally.missionScoreBase * 0.01);
        PlayerTally.points = static_cast<std::int16_t>(ScaleScoreForDifficulty(static_cast<int>(base * percentage)));
    } else {
        PlayerTally.completion = 0.0;
        PlayerTally.points = 0;
    }
    // Outcome 1 when any success expression was met or none exists, else 2.
    std::uint8_t outcome = 2;
    bool anySuccessExpression = false;
    for (int n = 0; n < count; ++n)
        if (!isFailureExpression(CompletionExpressions[n])) {
            anySuccessExpression = true;
            if (CompletionExpressionMet[n]) outcome = 1;
        }
    if (!anySuccessExpression) outcome = 1;
    for (int n = 0; n < count; ++n) {
        const CompletionExpression& ex = CompletionExpressions[n];
        if (!isFailureExpression(ex)) continue;
        // Any met event of a failure expression forces 2, even when that expression as a whole
        // never came true.
        for (int e = 0; e < ex.eventCount && e < COMPLETION_ITEMS; ++e)
            if (ex.events[e].met) outcome = 2;
    }
    PlayerTally.outcome = outcome;
    CampaignMedal = -1;
    if (GameMode == GAME_MODE_CAMPAIGN) {
        // Level is the kill score over 45, capped at rank plus one: a score of 100 gives level 2,
        // a bronze star, unless rank 0 caps it to level 1.
        if (PlayerTally.killScore > MEDAL_KILL_SCORE && MedalAwarded) {
            int level = PlayerTally.killScore / MEDAL_KILL_SCORE;
            if (level > PilotLog.rank + 1) level = PilotLog.rank + 1;
            const int medal = level == 1   ? AIR_MEDAL
                              : level == 2 ? BRONZE_STAR
                              : level == 3 ? DIST_FLYING_CROSS
                              : level == 4 ? SILVER_STAR
                                           : CONGRESS_MDL_HON;
            ++PilotLog.medals[medal];
            CampaignMedal = static_cast<std::int16_t>(medal);
            MedalThisMission = 1;
            SavePilotLog();
        }
    } else {
        // Outside campaigns no medal is flagged; in a campaign without a medal the flag keeps its
        // value.
        MedalThisMission = 0;
    }
    // A lost AWACS under AWACS command overrides the outcome above with 2 and sets AwacsLost.
    if (AwacsCommand && !IsAwacsAlive()) {
        PlayerTally.outcome = 2;
        AwacsLost = 1;
    }
}

void BuildObjectiveTargetList() {
    ObjectiveTargetCount = 0;
    const int count = CompletionExpressionCount < COMPLETION_EXPRESSIONS ? CompletionExpressionCount : COMPLETION_EXPRESSIONS;
    for (int n = 0; n < count; ++n) {
        const CompletionExpression& ex = CompletionExpressions[n];
        const bool failure = isFailureExpression(ex);
        // Reads event numbers as the parser does, 1234 cap included, but ignores the operators:
        // every number in the text adds its event, and a repeated number adds it again.
        for (int i = 0; i < COMPLETION_TEXT_SIZE && ex.text[i] != '\0';) {
            if (ex.text[i] < '0' || ex.text[i] > '9') {
                ++i;
                continue;
            }
            int index = 0;
            while (i < COMPLETION_TEXT_SIZE && ex.text[i] >= '0' && ex.text[i] <= '9') {
                if (index < 1000) index = index * 10 + (ex.text[i] - '0');
                ++i;
            }
            // Numbers past the expression's events are skipped.
            if (index >= ex.eventCount || index >= COMPLETION_ITEMS) continue;
            const CompletionEvent& event = ex.events[index];
            // Success expressions add the ids to destroy: mobile and static kills and the members
            // of flights and groups to kill. Failure expressions add the members of flights and
            // groups named by ALIVE events.
            switch (event.type) {
            case EVENT_MOBILE_KILL:
                if (failure) break;
                for (std::int32_t id : event.params) {
                    if (id == -1) break;
                    addObjective(static_cast<ObjectId>(id));
                }
                break;
            case EVENT_STATIC_KILL:
                if (!failure) addObjective(static_cast<ObjectId>(event.params[0]));
                break;
            case EVENT_FLIGHT_KILL:
            case EVENT_FLIGHT_ALIVE: {
                // Passes KILL in a success expression or ALIVE in a failure one; members are read
                // as they stand at this call, up to the first -1.
                if (failure != (event.type == EVENT_FLIGHT_ALIVE)) break;
                const Flight* flight = GetFlightSlot(static_cast<std::int16_t>(event.params[0]));
                if (!flight) break;
                for (ObjectId member : flight->members) {
                    if (member == -1) break;
                    addObjective(member);
                }
                break;
            }
            case EVENT_GROUP_KILL:
            case EVENT_GROUP_ALIVE: {
                if (failure != (event.type == EVENT_GROUP_ALIVE)) break;
                const Group* group = GetGroup(static_cast<std::int16_t>(event.params[0]));
                if (!group) break;
                for (ObjectId member : group->members) {
                    if (member == -1) break;
                    addObjective(member);
                }
                break;
            }
            default: break;
            }
        }
    }
}

void ClearObjectiveTargets() { ObjectiveTargetCount = 0; }

int IsObjectiveTarget(ObjectId id) {
    // With more than 99 entries the whole ring is scanned.
    const int used = ObjectiveTargetCount < OBJECTIVE_TARGET_RING ? ObjectiveTargetCount : OBJECTIVE_TARGET_RING;
    for (int i = 0; i < used; ++i)
        if (ObjectiveTargets[i] == id) return 1;
    return 0;
}
