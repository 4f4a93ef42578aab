/*
 * Drives AI planes over an airbase's taxi nodes: it picks a start node near the plane, steps along
 * each node's next hop toward a destination node, steers and sets speed through the general flight
 * state, and switches AI modes at the hold, on the runway and on the apron. Every helper acts on
 * the plane in GeneralFlight.plane and the position in GeneralFlight, so GetPlayerTaxiBearing
 * swaps the player's plane in and restores it afterwards. A plane's taxiDistance holds a
 * remaining-route estimate, and the clearance tests compare it between planes in an airbase's
 * runway slots. UpdateTaxiing runs the taxi-out and the taxi-in; UpdateTaxiingToRunway runs the
 * leg from the hold to the line-up point.
 */
#include "ai/taxi.h"

#include <cmath>

#include "ai/aimode.h"
#include "ai/flightquery.h"
#include "core/fatal.h"
#include "flight/ailaws.h"
#include "flight/genflight.h"
#include "flight/planetype.h"
#include "sim/abtempl.h"
#include "sim/airbase.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/planequery.h"
#include "sim/planestate.h"
#include "sim/wpalien.h"

namespace {

constexpr double PI_ = 3.14159265358979323846;
// Start nodes further than this from the plane are never chosen, and nearestNode gives -1 when no
// node is this close.
constexpr double START_NODE_RANGE = 10000.0;  // m
// About 11.5 degrees either side of the heading, for IsTaxiNodeInLine.
constexpr double IN_LINE_ANGLE = 0.2;         // rad
constexpr double HUMAN_GAP = 50.0;            // m: a hand-taxied plane of the cleared or waiting flight
constexpr double HUMAN_GAP_QUEUE = 30.0;      // m: one of the further departure places
constexpr double HUMAN_RUNWAY_GAP = 25.0;     // m: a hand-taxied plane on the runway

// The airbase's template when it has taxi nodes; null otherwise.
const AirbaseTemplate* taxiTemplate(std::uint8_t airbase) {
    const Airbase* base = GetAirbase(airbase);
    if (!base || !base->templ || !base->templ->nodes || base->templ->nodeCount <= 0) return nullptr;
    return base->templ;
}

bool validNode(const AirbaseTemplate& templ, int node) {
    // Also capped by the fixed node array size, so a template count above it cannot index past the
    // array.
    return node >= 0 && node < templ.nodeCount && node < MAX_AIRBASE_NODES;
}

// The runway row of an airbase's template, or null when the base, its template or the index is out
// of range.
const AirbaseRunway* runwayRow(std::uint8_t airbase, int runway) {
    const Airbase* base = GetAirbase(airbase);
    if (!base || !base->templ || runway < 0 || runway >= base->templ->runwayCount || runway >= MAX_RUNWAYS)
        return nullptr;
    return &base->templ->runways[runway];
}

// Every taxi helper acts on the plane that the flight step is running for.
Plane* current() { return GeneralFlight.plane; }

// The bearing in the x-y plane, measured from the x axis as atan2 gives it, in radians from -pi to
// pi.
double bearingTo(const Vector3& from, const Vector3& to) { return std::atan2(to.y - from.y, to.x - from.x); }

// The destination index of the plane's destination, -1 when it has none
// listed. A taxiing plane asks for the same destination at every node it
// reaches: the last answer is kept, and used again while the template still
// lists that node at that index (the loader lists each node once).
int destinationIndex(const AirbaseTemplate& templ, const Plane& plane) {
    // The cache is keyed by template address and node. lastTemplate starts null, so the -1 in
    // lastIndex is never used to index the list.
    static const AirbaseTemplate* lastTemplate = nullptr;
    static std::int32_t lastNode = -1;
    static int lastIndex = -1;
    const std::int32_t node = plane.taxiDestination;
    if (node < 0) return -1;
    if (&templ == lastTemplate && node == lastNode && lastIndex < templ.destinationCount &&
        templ.destinationList[lastIndex] == node)
        return lastIndex;
    const int k = GetTaxiDestinationIndex(templ, node);
    // Misses are not cached, so an unlisted destination is looked up again on each call.
    if (k >= 0) {
        lastTemplate = &templ;
        lastNode = node;
        lastIndex = k;
    }
    return k;
}

void groundLaw() {
    GeneralFlightState& s = GeneralFlight;
    s.requiredPathAngle = 0.0;
    s.requiredBank = 0.0;
    s.rollRateDemand = 0.0;
    // Pitch rate is set to cancel the current pitch, keeping the nose level on the ground.
    s.pitchRateDemand = -s.pitch;
    BankToHeading(1.3);
}

// Slower when close and when turning.
double taxiSpeed(double closeness) {
    GeneralFlightState& s = GeneralFlight;
    // Example: 20 m from the point, closeness is -1, so the speed is 10*(1-e^-1) = 6.32 m/s; with
    // a yaw-rate demand of pi/3 the divisor is 2 and the speed is 3.16 m/s. A positive closeness
    // gives a negative value, which the clamp raises to 0.
    double speed = 10.0 * (1.0 - std::exp(closeness)) / (std::fabs(s.yawRateDemand) * 3.0 / PI_ + 1.0);
    ClampDouble(speed, 0.0, TAXI_SPEED_LIMIT);
    return speed;
}

// The nearest node within 10,000 m that passes the test, then of all; -1 none.
template <typename Test>
int nearestNode(const AirbaseTemplate& templ, std::uint8_t airbase, Test test) {
    const Vector3& at = GeneralFlight.position;
    int best = -1, any = -1;
    // Both searches start at the range limit, so nodes beyond it are ignored even when no closer
    // node exists.
    double bestDistance = START_NODE_RANGE, anyDistance = START_NODE_RANGE;
    for (int node = 0; node < templ.nodeCount && node < MAX_AIRBASE_NODES; ++node) {
        Vector3 p;
        GetTaxiNodePosition(p, airbase, node);
        const double d = Distance2D(at, p);
        if (d < anyDistance) {
            anyDistance = d;
            any = node;
        }
        if (d < bestDistance && test(node)) {
            bestDistance = d;
            best = node;
        }
    }
    // Falls back to the nearest node of all when none passes the test, and gives -1 when none lies
    // within range.
    return best >= 0 ? best : any;
}

void setStartNode(const AirbaseTemplate& templ, int node) {
    Plane* plane = current();
    // A -1 from nearestNode becomes node 0, so the plane always gets a node.
    plane->taxiNode = static_cast<std::int16_t>(node < 0 ? 0 : node);
    const int k = destinationIndex(templ, *plane);
    // taxiDistance restarts as the route distance from this node to the destination; it is left
    // unchanged when the destination has no index.
    if (k >= 0) plane->taxiDistance = static_cast<float>(templ.nodes[plane->taxiNode].routeDistance[k]);
}

Flight* currentFlight() { return GetFlight(current()->flight); }

// The flight, airbase template and runway the current plane taxis at; false
// when any is missing or outside the stores.
bool taxiBase(Flight*& flight, const AirbaseTemplate*& templ, std::uint8_t& airbase, int& runway) {
    flight = currentFlight();
    if (!flight) return false;
    airbase = flight->homeAirbase;
    runway = flight->runway;
    templ = taxiTemplate(airbase);
    return templ && runwayRow(airbase, runway);
}

// Reads the player's autopilot flag, whichever plane is current.
bool autopilotEngaged() { return (PlayerState.flags & PLAYER_FLAG_AUTOPILOT) != 0; }

// The plane type's wing area, or 0 when the plane has no type row; the spacing tests scale with
// it.
double wingArea(const Plane& plane) { return plane.typeRow ? plane.typeRow->wingArea : 0.0; }

}  // namespace

void GetTaxiNodePosition(Vector3& out, std::uint8_t airbase, int node) { GetApronNodePosition(out, airbase, node); }

// A node counts as ahead when a point 1 m forward along the heading is nearer to it than the plane
// is, which holds when the node lies more than half a metre in front of the line across the nose.
int IsTaxiNodeAhead(int node, std::uint8_t airbase) {
    const Plane* plane = current();
    Vector3 p;
    GetTaxiNodePosition(p, airbase, node);
    const Vector3& at = GeneralFlight.position;
    const Vector3 ahead{at.x + std::cos(plane->fmHeading), at.y + std::sin(plane->fmHeading), at.z};
    return DistanceSquared2D(ahead, p) < DistanceSquared2D(at, p) ? 1 : 0;
}

int IsTaxiNodeInLine(int node, std::uint8_t airbase) {
    Vector3 p;
    GetTaxiNodePosition(p, airbase, node);
    // Heading minus bearing is wrapped, so 3.1 and -3.1 differ by about 0.08 rather than 6.2.
    double off = double(current()->fmHeading) - bearingTo(GeneralFlight.position, p);
    WrapDouble(off, -PI_, PI_);
    return std::fabs(off) < IN_LINE_ANGLE ? 1 : 0;
}

// Returns 1 when the node is one of the runway row's listed points.
int IsRunwayTaxiNode(int node, std::uint8_t airbase, int runway) {
    const AirbaseRunway* row = runwayRow(airbase, runway);
    if (!row) return 0;
    for (int i = 0; i < row->pointCount && i < MAX_RUNWAY_POINTS; ++i)
        if (row->points[i] == node) return 1;
    return 0;
}

// Start node for a taxi-out: the nearest node that is in front and within 0.2 rad of the heading,
// or else the nearest node.
void ChooseTaxiStartNode(std::uint8_t airbase) {
    const AirbaseTemplate* templ = taxiTemplate(airbase);
    if (!templ) return;
    setStartNode(*templ, nearestNode(*templ, airbase, [airbase](int node) {
                     return IsTaxiNodeAhead(node, airbase) && IsTaxiNodeInLine(node, airbase);
                 }));
}

// Start node after landing: the nearest node of that runway that is in front, or else the nearest
// node.
void ChooseRunwayTaxiStartNode(std::uint8_t airbase, int runway) {
    const AirbaseTemplate* templ = taxiTemplate(airbase);
    if (!templ) return;
    setStartNode(*templ, nearestNode(*templ, airbase, [airbase, runway](int node) {
                     return IsRunwayTaxiNode(node, airbase, runway) && IsTaxiNodeAhead(node, airbase);
                 }));
}

void ChooseNearestTaxiNode(std::uint8_t airbase) {
    const AirbaseTemplate* templ = taxiTemplate(airbase);
    if (!templ) return;
    // A test that always fails leaves only the nearest-of-all search.
    setStartNode(*templ, nearestNode(*templ, airbase, [](int) { return false; }));
}

void AdvanceTaxiNode(std::uint8_t airbase) {
    const AirbaseTemplate* templ = taxiTemplate(airbase);
    Plane* plane = current();
    if (!templ || !validNode(*templ, plane->taxiNode)) return;
    const int k = destinationIndex(*templ, *plane);
    if (k < 0) return;
    // Only the low 16 bits of the next-hop entry hold the node. An invalid hop leaves the plane at
    // its node.
    const std::int32_t next = templ->nodes[plane->taxiNode].nextHop[k] & 0xFFFF;
    if (validNode(*templ, next)) plane->taxiNode = static_cast<std::int16_t>(next);
}

double GetPlayerTaxiBearing() {
    // The helpers below read GeneralFlight, so the player's plane and position are swapped in here
    // and restored before the return.
    Plane* plane = GetPlane(PlayerPlaneId);
    if (!plane) return GeneralFlight.plane ? GeneralFlight.heading : 0.0;
    Plane* saved = GeneralFlight.plane;
    const Vector3 savedPosition = GeneralFlight.position;
    GeneralFlight.plane = plane;
    GeneralFlight.position = plane->fmPosition;
    double bearing = plane->fmHeading;
    const std::uint8_t airbase = FindNearestAirbase(plane->fmPosition);
    const AirbaseTemplate* templ = taxiTemplate(airbase);
    if (templ) {
        // The node is passed sooner under hand control (50 m) than under autopilot (15 m).
        const double radius = autopilotEngaged() ? 15.0 : 50.0;
        if (plane->taxiNode == -1) {
            const Flight* flight = GetFlight(PlayerFlightId);
            // A landing player starts from a node of the base's landing runway.
            if (flight && flight->mode == AI_LANDING)
                ChooseRunwayTaxiStartNode(airbase, GetAirbase(airbase)->landingRunway);
            else
                ChooseNearestTaxiNode(airbase);
        }
        if (validNode(*templ, plane->taxiNode)) {
            Vector3 p;
            GetTaxiNodePosition(p, airbase, plane->taxiNode);
            // Inside the radius the bearing points at the next hop instead, so the player is not
            // sent back toward a node just reached.
            if (Distance2D(plane->fmPosition, p) < radius) {
                AdvanceTaxiNode(airbase);
                GetTaxiNodePosition(p, airbase, plane->taxiNode);
            }
            bearing = bearingTo(plane->fmPosition, p);
            WrapDouble(bearing, -PI_, PI_);
        }
    }
    GeneralFlight.plane = saved;
    GeneralFlight.position = savedPosition;
    return bearing;
}

void TaxiToPosition(const Vector3& point, double distance) {
    GeneralFlightState& s = GeneralFlight;
    Plane* plane = current();
    // Taxiing needs a node to look up the route, so a plane without one is a fatal error.
    if (plane->taxiNode == -1) {
        FatalError("Plane %d taxies without a taxi node", static_cast<int>(plane->id));
        return;
    }
    s.requiredHeading = bearingTo(s.position, point);
    SetHeadingCorrection();
    groundLaw();
    // Speed falls as the point nears, with 0.05 per metre of distance in the exponent.
    s.requiredSpeed = taxiSpeed(-0.05 * distance);
    ControlSpeed();
    const Flight* flight = GetFlight(plane->flight);
    const AirbaseTemplate* templ = flight ? taxiTemplate(flight->homeAirbase) : nullptr;
    if (!templ || !validNode(*templ, plane->taxiNode)) return;
    const int k = destinationIndex(*templ, *plane);
    if (k < 0) return;
    const std::int32_t next = templ->nodes[plane->taxiNode].nextHop[k] & 0xFFFF;
    if (!validNode(*templ, next)) return;
    // Remaining-route estimate: the next hop's route distance to the destination plus the straight
    // distance to the current node.
    plane->taxiDistance = static_cast<float>(templ->nodes[next].routeDistance[k] + Distance2D(s.position, point));
}

void TaxiToFinalPoint(const Vector3& point) {
    GeneralFlightState& s = GeneralFlight;
    s.requiredHeading = bearingTo(s.position, point);
    SetHeadingCorrection();
    groundLaw();
    s.requiredSpeed = TAXI_CREEP_SPEED;
    ControlSpeed();
    // On the last leg, the remaining distance is just the straight distance to the point.
    current()->taxiDistance = static_cast<float>(Distance2D(s.position, point));
}

// The point is ignored; the plane brakes to a stop on its current heading.
void StopTaxiing(const Vector3&) {
    GeneralFlightState& s = GeneralFlight;
    s.requiredHeading = s.heading;
    SetHeadingCorrection();
    groundLaw();
    s.requiredSpeed = 0.0;
    ControlSpeed();
    // taxiDistance shrinks by the ground covered this step while the plane slows.
    current()->taxiDistance -= static_cast<float>(s.speed * s.stepTime);
}

void TurnToNodeHeading(std::uint8_t airbase, int node) {
    GeneralFlightState& s = GeneralFlight;
    groundLaw();
    s.requiredSpeed = 0.0;
    const AirbaseTemplate* templ = taxiTemplate(airbase);
    // Without a valid node the current heading is kept, so the plane only stops.
    s.requiredHeading = templ && validNode(*templ, node) ? templ->nodes[node].heading : s.heading;
    ControlSpeed();
    SetHeadingCorrection();
    // The clamp must come after SetHeadingCorrection, which sets the demand; it limits a turn in
    // place to the taxi turn rate.
    ClampDouble(s.yawRateDemand, -TAXI_TURN_RATE, TAXI_TURN_RATE);
}

// Stops the plane and turns it in place to the runway's heading, or keeps its own heading when the
// runway row is missing.
void HoldRunwayHeading(std::uint8_t airbase, int runway) {
    GeneralFlightState& s = GeneralFlight;
    groundLaw();
    s.requiredHeading = runwayRow(airbase, runway) ? GetRunwayHeading(airbase, runway) : s.heading;
    s.requiredSpeed = 0.0;
    ControlSpeed();
    SetHeadingCorrection();
    ClampDouble(s.yawRateDemand, -TAXI_TURN_RATE, TAXI_TURN_RATE);
}

void LineUpOnRunway(const Vector3& runwayEnd, std::uint8_t airbase, int runway) {
    GeneralFlightState& s = GeneralFlight;
    Plane* plane = current();
    const Flight* flight = GetFlight(plane->flight);
    SetTakeoffFormation(flight);
    const double h = GetRunwayHeading(airbase, runway);
    const int n = flight ? flight->memberCount : 1;
    // Slots count from the back of the flight: in a four-ship, wing position 0 takes slot 3 and
    // position 3 takes slot 0. Larger flights are clamped to the four offset rows.
    int slot = n - 1 - GetWingPosition(*plane);
    if (slot < 0) slot = 0;
    if (slot > 3) slot = 3;
    const double a = TakeoffOffsets[slot][0], b = TakeoffOffsets[slot][1];
    // Offset a lies along the runway heading and b across it; both are rotated by h onto the
    // runway end.
    const Vector3 target{runwayEnd.x + a * std::cos(h) - b * std::sin(h), runwayEnd.y + a * std::sin(h) + b * std::cos(h),
                         runwayEnd.z};
    s.requiredHeading = bearingTo(s.position, target);
    SetHeadingCorrection();
    groundLaw();
    s.requiredSpeed = taxiSpeed(-1.0);
    // Arrival only changes the mode; speed is still commanded on this pass.
    if (Distance2D(s.position, target) < TAXI_ARRIVAL_RADIUS) SetPlaneAIMode(plane->id, AI_WAITING_ON_RUNWAY);
    ControlSpeed();
    plane->taxiDistance = 0.0f;
}

// Returns 1 when the current plane may keep taxiing. The flights in the runway, hold and two queue
// places are walked in that order, and every member listed before this plane must be spaced
// enough. It returns 0 as soon as one is too close, and 0 when the plane is in none of these
// flights.
int ClearToTaxi() {
    Flight* flight = nullptr;
    const AirbaseTemplate* templ = nullptr;
    std::uint8_t airbase = 0;
    int runway = 0;
    if (!taxiBase(flight, templ, airbase, runway)) return 0;
    const Plane* plane = current();
    const RunwaySlots& slots = GetAirbase(airbase)->runwaySlots[runway];
    // Example: a wing area of 30 gives g = 45 m. A plane 400 m from the end may then follow an AI
    // member at 340 m only if 400 >= 385 and the two are at least 45 m apart.
    const double g = 1.5 * wingArea(*plane);
    const int order[4] = {RunwaySlots::RUNWAY, RunwaySlots::HOLD, RunwaySlots::HOLD_QUEUE, RunwaySlots::HOLD_QUEUE + 1};
    for (int place = 0; place < 4; ++place) {
        const bool further = place >= 2;
        const Flight* other = GetFlight(slots.words[order[place]]);
        if (!other) continue;
        for (int m = 0; m < other->memberCount && m < FLIGHT_MEMBERS; ++m) {
            const Plane* member = GetPlane(other->members[m]);
            if (!member) continue;
            if (member == plane) return 1;
            const double apart = Distance2D(member->fmPosition, GeneralFlight.position);
            // While the player's autopilot is on, human members are spaced like AI planes.
            if (!IsHumanPlane(member->id) || autopilotEngaged()) {
                // In the two queue places, a member already waiting on the hold does not block.
                if (further && member->aiMode == AI_WAITING_ON_HOLD) continue;
                if (!(plane->taxiDistance >= member->taxiDistance + g && apart >= g)) return 0;
            } else if (member->onGround) {
                Vector3 node;
                GetTaxiNodePosition(node, airbase, plane->taxiNode);
                // e is the member's distance to this plane's current node. The plane is blocked
                // when 1.15 times e (1.2 in the queue places) exceeds its own remaining distance.
                const double e = Distance2D(member->fmPosition, node);
                const float factor = further ? 1.2f : 1.15f;
                if (apart < (further ? HUMAN_GAP_QUEUE : HUMAN_GAP) || factor * e > plane->taxiDistance) return 0;
            }
        }
    }
    return 0;
}

// Returns 1 when the current plane belongs to the flight cleared onto the runway and no human
// member listed before it is within 25 m; AI members never block here.
int ClearToTaxiToRunway() {
    Flight* flight = nullptr;
    const AirbaseTemplate* templ = nullptr;
    std::uint8_t airbase = 0;
    int runway = 0;
    if (!taxiBase(flight, templ, airbase, runway)) return 0;
    const Plane* plane = current();
    const Flight* cleared = GetFlight(GetAirbase(airbase)->runwaySlots[runway].words[RunwaySlots::RUNWAY]);
    if (!cleared) return 0;
    for (int m = 0; m < cleared->memberCount && m < FLIGHT_MEMBERS; ++m) {
        const Plane* member = GetPlane(cleared->members[m]);
        if (!member) continue;
        if (member == plane) return 1;
        if (IsHumanPlane(member->id) && Distance2D(member->fmPosition, GeneralFlight.position) < HUMAN_RUNWAY_GAP)
            return 0;
    }
    return 0;
}

// Taxi step of the current plane. It picks a start node and an apron destination when either is
// missing, then follows next hops. For a runway-end destination it waits at the hold distance or
// when not cleared; for any other destination it creeps to the last node and starts the apron
// turn.
void UpdateTaxiing() {
    GeneralFlightState& s = GeneralFlight;
    Plane* plane = current();
    Flight* flight = nullptr;
    const AirbaseTemplate* templ = nullptr;
    std::uint8_t airbase = 0;
    int runway = 0;
    if (!taxiBase(flight, templ, airbase, runway)) {
        StopTaxiing(s.position);
        return;
    }
    // The hold distance grows with the plane's place in the flight. Example: wing area 30, wing
    // position 2 and runway width 45 give 30*1.75*2 + 90 = 195 m.
    const double hold = wingArea(*plane) * 1.75 * GetWingPosition(*plane) + 2.0 * templ->runways[runway].width;
    if (plane->taxiNode == -1) {
        if (flight->mode == AI_LANDING)
            ChooseRunwayTaxiStartNode(airbase, runway);
        else
            ChooseNearestTaxiNode(airbase);
    }
    if (!validNode(*templ, plane->taxiNode)) {
        StopTaxiing(s.position);
        return;
    }
    Vector3 p;
    GetTaxiNodePosition(p, airbase, plane->taxiNode);
    const double d = Distance2D(s.position, p);
    if (plane->taxiDestination == -1) {
        plane->taxiDestination = static_cast<std::int16_t>(GetClearApronPoint(airbase, plane->id));
        // With no free apron point, nothing is commanded on this pass, and the request repeats on
        // the next pass.
        if (plane->taxiDestination == -1) return;
    }
    if (!validNode(*templ, plane->taxiDestination)) {
        StopTaxiing(p);
        return;
    }
    if (templ->nodes[plane->taxiDestination].kind == NODE_RUNEND) {
        if (ClearToTaxi()) {
            // Taxiing goes on while more than the hold distance of route remains. A pass that
            // advances to the next node commands no controls.
            if (plane->taxiDistance > hold) {
                if (d >= TAXI_ARRIVAL_RADIUS)
                    TaxiToPosition(p, d);
                else
                    AdvanceTaxiNode(airbase);
            } else {
                SetPlaneAIMode(plane->id, AI_WAITING_ON_HOLD);
            }
        } else {
            // A plane refused clearance inside the hold distance switches to waiting on hold;
            // further out it just stops.
            if (plane->taxiDistance < hold) SetPlaneAIMode(plane->id, AI_WAITING_ON_HOLD);
            StopTaxiing(p);
        }
    } else if (plane->taxiNode == plane->taxiDestination) {
        if (d <= TAXI_ARRIVAL_RADIUS)
            SetPlaneAIMode(plane->id, AI_TURNING_ON_APRON);
        else
            TaxiToFinalPoint(p);
    } else if (d < TAXI_ARRIVAL_RADIUS) {
        AdvanceTaxiNode(airbase);
    } else {
        TaxiToPosition(p, d);
    }
}

// Turns the arrived plane in place to its apron node's heading, and parks it once within 0.1 rad
// of that heading.
void UpdateTurningOnApron() {
    Plane* plane = current();
    const Flight* flight = currentFlight();
    const std::uint8_t airbase = flight ? flight->homeAirbase : AIRBASE_NONE;
    TurnToNodeHeading(airbase, plane->taxiNode);
    const AirbaseTemplate* templ = taxiTemplate(airbase);
    if (!templ || !validNode(*templ, plane->taxiNode)) return;
    // Wrapped: a node heading near +-pi is reached from either side.
    if (std::fabs(WrapAngle(double(plane->fmHeading) - templ->nodes[plane->taxiNode].heading)) < 0.1)
        SetPlaneAIMode(plane->id, AI_WAITING_IN_HANGAR);
}

// Keeps the plane still at the hold on its current heading.
void UpdateWaitingOnHold() {
    GeneralFlightState& s = GeneralFlight;
    s.requiredHeading = s.heading;
    SetHeadingCorrection();
    groundLaw();
    s.requiredSpeed = 0.0;
    ControlSpeed();
    // Zero is the waiting plane's remaining distance, so a follower in ClearToTaxi needs at least
    // g of route left behind it.
    current()->taxiDistance = 0.0f;
}

// Last leg from the hold. It acts only while the destination is a runway-end node, moves only when
// ClearToTaxiToRunway allows, and lines up once close to that node.
void UpdateTaxiingToRunway() {
    GeneralFlightState& s = GeneralFlight;
    Plane* plane = current();
    Flight* flight = nullptr;
    const AirbaseTemplate* templ = nullptr;
    std::uint8_t airbase = 0;
    int runway = 0;
    if (!taxiBase(flight, templ, airbase, runway)) {
        StopTaxiing(s.position);
        return;
    }
    // A plane with no node starts from one that is in front and in line with its heading.
    if (plane->taxiNode == -1) ChooseTaxiStartNode(airbase);
    // A destination that is not a runway end commands nothing here.
    if (!validNode(*templ, plane->taxiDestination) || templ->nodes[plane->taxiDestination].kind != NODE_RUNEND) return;
    if (!validNode(*templ, plane->taxiNode)) {
        StopTaxiing(s.position);
        return;
    }
    Vector3 p;
    GetTaxiNodePosition(p, airbase, plane->taxiNode);
    const double d = Distance2D(s.position, p);
    if (plane->taxiNode == plane->taxiDestination) {
        // At the runway-end node, a short remaining distance moves on to the line-up; otherwise
        // the plane keeps taxiing to the node while it is cleared.
        if (plane->taxiDistance < TAXI_ARRIVAL_RADIUS) {
            if (ClearToTaxiToRunway())
                LineUpOnRunway(p, airbase, runway);
            else
                StopTaxiing(p);
        } else if (ClearToTaxiToRunway()) {
            TaxiToPosition(p, d);
        } else {
            StopTaxiing(p);
        }
    } else if (d < TAXI_ARRIVAL_RADIUS) {
        AdvanceTaxiNode(airbase);
    } else if (ClearToTaxiToRunway()) {
        TaxiToPosition(p, d);
    } else {
        StopTaxiing(p);
    }
}
