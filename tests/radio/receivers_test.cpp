// The radio's flight, airbase, AWACS and tanker receivers on a small world
// of our own: planes, flights and three airbases built by hand, the sides'
// relations through the side hooks, and a recorder in place of the radio's
// posting so each answer is seen in order (kind, blocks) as it leaves.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "ai/aimode.h"
#include "ai/commsmenu.h"
#include "cockpit/avm.h"
#include "cockpit/pq.h"
#include "cockpit/radiomenu.h"
#include "ai/radio.h"
#include "ai/radioawacs.h"
#include "ai/radioflight.h"
#include "ai/radiohist.h"
#include "ai/waypoint.h"
#include "ai/radioplane.h"
#include "ai/radiotower.h"
#include "ai/sideserv.h"
#include "ai/zones.h"
#include "core/bytes.h"
#include "net/commain.h"
#include "net/netmsg.h"
#include "net/netradio.h"
#include "sim/newmiss.h"
#include "sim/weapontypes.h"
#include "core/vecmath.h"
#include "flight/planetype.h"
#include "sim/airbase.h"
#include "sim/cockpitcmd_pending.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/groundrules.h"
#include "sim/groups.h"
#include "sim/runway.h"
#include "sim/sides.h"
#include "sim/wpalien.h"
#include "tests/support/fatal_throw.h"

// In place of the cockpit's drawing of the comms menu: each call is kept with
// a copy of the lines it was handed (the list is rebuilt in place).
struct DrawnMenu {
    std::string title;  // "(none)" for a null title
    // The texts are copied into strings because the list is rebuilt in place; pointers kept from
    // it would change under the test.
    std::vector<std::string> texts;
    // items and greyed run parallel to texts: the same index is the same line.
    std::vector<int> items;
    std::vector<int> greyed;
};
// Grows by one entry per drawn menu. Tests that read it clear it first.
std::vector<DrawnMenu> DrawnMenus;

// Defined at namespace scope, outside the anonymous namespace, so it has external linkage and is
// what the comms menu code calls when a menu is shown.
void DrawRadioMenuList(const char* title, const CommsMenuLine* lines, int count) {
    DrawnMenu drawn{title ? title : "(none)", {}, {}, {}};
    for (int i = 0; i < count; ++i) {
        drawn.texts.emplace_back(lines[i].text);
        drawn.items.push_back(lines[i].item);
        drawn.greyed.push_back(lines[i].greyed);
    }
    DrawnMenus.push_back(drawn);
}

namespace {

// Used for runway headings and tracks, which are given in radians.
constexpr double kPi = 3.14159265358979323846;

// One outgoing message as the radio handed it over: its kind, the message words m and the
// AV_DATA_WORDS words av.
struct Sent {
    int kind;
    std::array<std::int32_t, MESSAGE_DATA_WORDS> m;
    std::array<std::int32_t, AV_DATA_WORDS> av;
};
// Every answer in send order. SetUp clears it, and tests clear it between steps.
std::vector<Sent> Outbox;

// Copies both whole fixed-size blocks, so later changes to the caller's buffers cannot alter the
// record. Returns 1 for every call.
std::uint8_t recordSend(int kind, const std::int32_t* m, const std::int32_t* av) {
    Sent sent{kind, {}, {}};
    for (int i = 0; i < MESSAGE_DATA_WORDS; ++i) sent.m[static_cast<std::size_t>(i)] = m[i];
    for (int i = 0; i < AV_DATA_WORDS; ++i) sent.av[static_cast<std::size_t>(i)] = av[i];
    Outbox.push_back(sent);
    return 1;
}

// Allegiance 1 is the enemy side, 2 neutral, every other allegiance side 0.
std::uint8_t sideOf(std::uint8_t allegiance) { return allegiance == 1 ? 1 : allegiance == 2 ? 2 : 0; }
// Allegiances on the same side are allies; otherwise they are neutral if either side is 2, else
// enemies. For example, 3 and 0 are both side 0, so allies; 1 and 2 are neutral; 0 and 1 are
// enemies.
std::uint8_t relation(std::uint8_t a, std::uint8_t b) {
    const std::uint8_t sa = sideOf(a), sb = sideOf(b);
    if (sa == sb) return RELATION_ALLY;
    return sa == 2 || sb == 2 ? RELATION_NEUTRAL : RELATION_ENEMY;
}

// The first fixed-wing type faster than 100, or type 0 if none matches.
int fixedWingType() {
    for (int t = 0; t < PLANE_TYPE_COUNT; ++t)
        if (PlaneTypeTable[t].modelKind == MODEL_FIXED_WING && PlaneTypeTable[t].maxSpeed > 100.0f) return t;
    return 0;
}
// The first type that is not fixed-wing, or -1 if there is none; ParkingRequestBranches asserts
// against -1.
int rotorType() {
    for (int t = 0; t < PLANE_TYPE_COUNT; ++t)
        if (PlaneTypeTable[t].modelKind != MODEL_FIXED_WING) return t;
    return -1;
}

// Builds a small world for each test: three airbases whose templates hold two runways and six
// nodes, fresh plane and flight stores, and the side hooks and radio send pointed at this file's
// functions.
class Receivers : public ::testing::Test {
protected:
    // The fixture owns these arrays, and the global Airbases points into them, so they must
    // outlive every use in a test.
    AirbaseTemplate templ[3]{};
    AirbaseNode nodes[3][6]{};
    Airbase bases[3]{};
    // The hooks as they were before SetUp, put back in TearDown.
    SideQueryHooks savedHooks{};
    // Set when the fixture is constructed, before SetUp. Every plane and flight made here uses
    // this type.
    int type = fixedWingType();
    ThrowingFatalScope fatalThrows_;

    // RadioSend is redirected to recordSend, so every answer lands in Outbox in the order sent
    // instead of being posted.
    void SetUp() override {
        Outbox.clear();
        savedHooks = SideHooks;
        SideHooks.relation = relation;
        SideHooks.allegianceSide = sideOf;
        PlayerSide = 0;
        NetGameActive = 0;
        PlayerPlaneId = -1;
        PlayerFlightId = -1;
        RadioSend = recordSend;
        AllocPlaneTable();
        AllocPlanes();
        ResetPlanes();
        AllocFlightStore(WORLD_FLIGHTS);
        // Base 0 is at the origin, base 1 is 60 km north and base 2 is 80 km east. Base 2 belongs
        // to allegiance 1, the enemy side.
        const double north[3] = {0.0, 60000.0, 0.0}, east[3] = {0.0, 0.0, 80000.0};
        const std::uint8_t allegiance[3] = {0, 0, 1};
        for (int b = 0; b < 3; ++b) {
            templ[b].runwayCount = 2;
            // Runway 0 heads north (0 rad) and runway 1 heads east (π/2).
            templ[b].runways[0].heading = 0.0;
            templ[b].runways[1].heading = kPi / 2;
            for (AirbaseRunway& runway : templ[b].runways) runway.direction = 1;
            templ[b].nodeCount = 6;
            templ[b].nodes = nodes[b];
            templ[b].parkingCount = 2;
            // Parking is at nodes 4 and 5 of the six.
            templ[b].parkingList[0] = 4;
            templ[b].parkingList[1] = 5;
            for (AirbaseNode& node : nodes[b]) node.sizeClass = 4;
            templ[b].helipadCount = 1;
            bases[b].templ = &templ[b];
            bases[b].number = b;
            bases[b].area = -1;
            bases[b].allegiance = allegiance[b];
            bases[b].position[0] = north[b];
            bases[b].position[1] = east[b];
            // -1 marks a free apron or helipad slot.
            for (std::int16_t& slot : bases[b].apronSlots) slot = -1;
            for (std::int16_t& slot : bases[b].helipadSlots) slot = -1;
            // Each runway slot word starts free (-1), except the damage word, which starts at 0.
            for (RunwaySlots& s : bases[b].runwaySlots)
                for (int w = 0; w < RunwaySlots::WORDS; ++w) s.words[w] = w == RunwaySlots::DAMAGE ? 0 : -1;
        }
        // Airbases points into the fixture's array, so TearDown must clear it before the fixture
        // goes away.
        Airbases = bases;
        AirbaseCount = 3;
    }
    // Reverses SetUp: globals that point into the fixture are cleared, the stores are freed, and
    // the hooks and the radio's own posting are restored.
    void TearDown() override {
        Airbases = nullptr;
        AirbaseCount = 0;
        FreeFlightStore();
        FreePlanes();
        SideHooks = savedHooks;
        RadioSend = PostRadioMessage;
        PlayerPlaneId = -1;
        PlayerFlightId = -1;
    }

    Plane* makePlane(ObjectId id, std::uint8_t allegiance, double northMetres, double eastMetres = 0.0) {
        // The slot is wiped to defaults except for its shape, which is saved first and put back.
        Plane* plane = GetPlaneSlot(id);
        const std::int16_t shape = plane->shape;
        *plane = Plane{};
        plane->shape = shape;
        plane->id = id;
        plane->objectClass = OBJECT_PLANE;
        plane->allegiance = allegiance;
        plane->type = static_cast<std::uint8_t>(type);
        plane->typeRow = &PlaneTypeTable[type];
        plane->flight = -1;
        plane->airTarget = -1;
        plane->groundTarget = -1;
        plane->refueller = -1;
        plane->taxiNode = -1;
        plane->taxiDestination = -1;
        plane->taxiSlot = -1;
        // Raising highestPlaneId lets scans up to it reach the new plane.
        if (id > highestPlaneId) highestPlaneId = id;
        // The integer world position is (east, 0, north) in world units. The flight-model position
        // is (north, east, down), so -3000 is 3,000 m up.
        plane->pos = IntVector{static_cast<std::int32_t>(eastMetres * METRES_TO_WORLD_UNITS), 0,
                               static_cast<std::int32_t>(northMetres * METRES_TO_WORLD_UNITS)};
        plane->fmPosition = Vector3{northMetres, eastMetres, -3000.0};
        return plane;
    }
    // A flight of `count` planes with ids first, first + 1, ... at the point.
    Flight* makeFlight(ObjectId first, int count, std::uint8_t allegiance, double north = 0.0, double east = 0.0) {
        // Callsign 40 + id and number id + 1 make each flight's words distinct in the answers.
        // Member slots past count stay -1.
        Flight* flight = AllocFlight();
        flight->allegiance = allegiance;
        flight->mode = AI_CRUISING;
        flight->active = 1;
        flight->planeType = static_cast<std::uint8_t>(type);
        flight->callsign = static_cast<std::int16_t>(40 + flight->id);
        flight->callsignNumber = static_cast<std::uint8_t>(flight->id + 1);
        flight->homeAirbase = AIRBASE_NONE;
        flight->landAirbase = AIRBASE_NONE;
        flight->targetKind = TARGET_NONE;
        flight->targetId = -1;
        flight->tankerFlight = -1;
        flight->escortedFlight = -1;
        flight->attackerFlight = -1;
        flight->pos[0] = north;
        flight->pos[1] = east;
        flight->pos[2] = -3000.0;
        flight->fuel = 5000.0f;
        for (ObjectId& member : flight->members) member = -1;
        for (int i = 0; i < count; ++i) {
            const ObjectId id = static_cast<ObjectId>(first + i);
            Plane* plane = makePlane(id, allegiance, north, east);
            plane->flight = flight->id;
            // Each member's wing position is its index in the flight.
            SetWingPosition(*plane, i);
            flight->members[i] = id;
        }
        flight->memberCount = static_cast<std::uint8_t>(count);
        // numflights is raised to id + 1 so that loops up to it reach the new flight.
        if (flight->id >= numflights) numflights = static_cast<std::int16_t>(flight->id + 1);
        return flight;
    }

    // The words fill the message from word 0, and the rest stay zero. Returns the handler's
    // result.
    static int deliver(RadioHandler handler, int kind, std::initializer_list<std::int32_t> words) {
        std::array<std::int32_t, MESSAGE_DATA_WORDS> m{};
        std::size_t i = 0;
        for (std::int32_t w : words) m[i++] = w;
        return handler(kind, m.data());
    }
    // Fills m[0..5] with the sender class, the sender, OBJECT_FLIGHT, the flight's id and then the
    // two parameters.
    static int toFlight(int kind, int senderClass, ObjectId sender, const Flight& flight, std::int32_t p1 = 0,
                        std::int32_t p2 = 0) {
        return deliver(HandleFlightMessage, kind, {senderClass, sender, OBJECT_FLIGHT, flight.id, p1, p2});
    }
    // A plane sends to an airbase, with no parameters.
    static int toAirbase(int kind, ObjectId sender, int airbase) {
        return deliver(HandleAirbaseMessage, kind, {OBJECT_PLANE, sender, OBJECT_AIRBASE, airbase});
    }
};

// ---- the flight receiver ----

TEST_F(Receivers, TankerVectorIsFeasibleWithin92700MetresOrOnFuel) {
    // The tanker is 92,700 m north of the flight at the origin, exactly at the limit.
    Flight* tanker = makeFlight(100, 1, 0, 92700.0);
    tanker->mode = AI_PATROLLING;
    Flight* flight = makeFlight(10, 2, 0);
    flight->fuel = 0.0f;  // beyond 92,700 m the trip needs fuel
    // Kind 139 names the tanker flight in p1.
    toFlight(139, OBJECT_AWACS, 6, *flight, tanker->id);
    EXPECT_EQ(flight->mode, AI_INTERCEPTING_TO_REFUEL);
    EXPECT_EQ(flight->tankerFlight, tanker->id);
    // The second member, plane 11, is pointed at plane 100, the tanker's plane.
    EXPECT_EQ(GetPlane(11)->refueller, 100);
    ASSERT_EQ(Outbox.size(), 1u);
    // The answer, kind 4, goes from the leader (plane 10) to the AWACS that made the call (6). It
    // carries the flight's callsign and number.
    EXPECT_EQ(Outbox[0].kind, 4);
    EXPECT_EQ((std::array<std::int32_t, 4>{Outbox[0].m[0], Outbox[0].m[1], Outbox[0].m[2], Outbox[0].m[3]}),
              (std::array<std::int32_t, 4>{OBJECT_PLANE, 10, OBJECT_AWACS, 6}));
    EXPECT_EQ(Outbox[0].av[0], flight->callsign);
    EXPECT_EQ(Outbox[0].av[1], flight->callsignNumber);

    Outbox.clear();
    Flight* other = makeFlight(20, 1, 0);
    other->fuel = 0.0f;
    // One metre farther and with no fuel, the call is refused: the answer is kind 163 from the
    // other flight's leader, plane 20.
    tanker->pos[0] = 92701.0;
    toFlight(139, OBJECT_AWACS, 6, *other, tanker->id);
    EXPECT_EQ(other->mode, AI_CRUISING) << "refused: unchanged";
    ASSERT_EQ(Outbox.size(), 1u);
    EXPECT_EQ(Outbox[0].kind, 163);
    EXPECT_EQ(Outbox[0].m[1], 20);
}

TEST_F(Receivers, FuelFractionSeparatesTankerVectorsFromIntercepts) {
    // The tanker and an enemy target are both 150 km north of the flight.
    Flight* tanker = makeFlight(100, 1, 0, 150000.0);
    tanker->mode = AI_PATROLLING;
    Flight* target = makeFlight(110, 1, 1, 150000.0);
    Flight* flight = makeFlight(10, 2, 0);
    // Fuel for the trip over 0.95 of it but not over half of it.
    const double speed = 0.75 * GetPlaneMaxSpeed(flight);
    const double need = GetRequiredThrust(type, 150000.0 / speed, speed, -12192.0);
    ASSERT_GT(need, 0.0);
    // Fuel is need / 0.9, about 1.11 × need. 0.95 of that is about 1.06 × need, which is enough;
    // half of it is about 0.56 × need, which is not.
    flight->fuel = static_cast<float>(need / 0.9);
    // The intercept is refused with kind 163, and the target gets no attacker.
    toFlight(172, OBJECT_AWACS, 6, *flight, target->id, TARGET_FLIGHT);
    ASSERT_EQ(Outbox.size(), 1u);
    EXPECT_EQ(Outbox[0].kind, 163) << "an intercept needs twice the fuel";
    EXPECT_EQ(target->attackerFlight, -1);
    Outbox.clear();
    // The tanker vector over the same distance is taken.
    toFlight(139, OBJECT_AWACS, 6, *flight, tanker->id);
    ASSERT_FALSE(Outbox.empty());
    EXPECT_EQ(flight->mode, AI_INTERCEPTING_TO_REFUEL);
}

TEST_F(Receivers, OrderRowsChangeTheFlightAndAnswerInOrder) {
    // One row per order kind: its parameters, the flight's mode afterwards and the kinds answered,
    // in order.
    struct Row {
        int kind;
        std::int32_t p1, p2;
        std::uint8_t mode;            // flight mode after
        std::vector<int> answers;     // kinds sent, in order
    };
    Flight* target = makeFlight(110, 1, 1, 20000.0);
    const Row rows[] = {
        {20, 0, 0, AI_CRUISING, {4}},
        {22, 0, 0, AI_CRUISING, {2, 2, 2, 2}},                  // every member answers
        {63, 0, 0, AI_CRUISING, {}},
        {173, 0, 0, AI_CRUISING, {4}},
        {172, target->id, TARGET_FLIGHT, AI_INTERCEPTING_FLIGHT, {13}},
        {171, target->id, TARGET_FLIGHT, AI_SHADOWING, {4}},
        {266, target->id, TARGET_FLIGHT, AI_INTERCEPTING_TO_VIS_IDENT, {4}},
        {132, target->id, 0, AI_INTERCEPTING_FLIGHT, {4}},
        {132, -1, 0, AI_STRIKING, {19}},                         // no target: "unable"
    };
    // Each row rebuilds the flight store so that no row sees another row's flights. The target ids
    // in the table, read from the flight made before it, must match the target made here.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        Outbox.clear();
        FreeFlightStore();
        AllocFlightStore(WORLD_FLIGHTS);
        numflights = 0;
        target = makeFlight(110, 1, 1, 20000.0);
        // A four-plane flight striking the target, with the link set both ways, so each order can
        // be checked for what it does to the link.
        Flight* flight = makeFlight(10, 4, 0);
        flight->mode = AI_STRIKING;
        flight->targetKind = TARGET_FLIGHT;
        flight->targetId = target->id;
        target->attackerFlight = flight->id;
        const std::int32_t p1 = row.p1 == target->id ? target->id : row.p1;
        toFlight(row.kind, OBJECT_AWACS, 6, *flight, p1, row.p2);
        EXPECT_EQ(flight->mode, row.mode);
        std::vector<int> kinds;
        for (const Sent& sent : Outbox) kinds.push_back(sent.kind);
        EXPECT_EQ(kinds, row.answers);
        // Orders that take a target leave the flight and its target linked both ways.
        if (row.mode == AI_INTERCEPTING_FLIGHT || row.mode == AI_SHADOWING || row.mode == AI_INTERCEPTING_TO_VIS_IDENT) {
            EXPECT_EQ(flight->targetId, target->id);
            EXPECT_EQ(target->attackerFlight, flight->id);
        }
        // Kind 20 drops the target and frees the target of its attacker.
        if (row.kind == 20) {
            EXPECT_EQ(flight->targetKind, TARGET_NONE);
            EXPECT_EQ(target->attackerFlight, -1);
        }
        // Kind 22 is answered by every member in turn, from plane 10 upward, each giving its wing
        // position.
        if (row.kind == 22)
            for (std::size_t i = 0; i < Outbox.size(); ++i) {
                EXPECT_EQ(Outbox[i].m[1], 10 + static_cast<int>(i)) << "from each member";
                EXPECT_EQ(Outbox[i].av[0], flight->callsign);
                EXPECT_EQ(Outbox[i].av[2], static_cast<int>(i)) << "its wing position";
            }
        if (row.kind == 172) {
            EXPECT_TRUE(flight->flags & FLIGHT_ATTACKING);
        }
    }
}

TEST_F(Receivers, FormationOrdersWaitForEveryMemberToBeAirborne) {
    Flight* flight = makeFlight(10, 3, 0);
    // One member is on the ground.
    GetPlane(12)->onGround = 1;
    // The leader, plane 10, orders formation 3.
    toFlight(34, OBJECT_PLANE, 10, *flight, 3);
    // While a member is on the ground, the order is refused without an answer.
    EXPECT_EQ(flight->formation, 0);
    EXPECT_TRUE(Outbox.empty());
    GetPlane(12)->onGround = 0;
    toFlight(34, OBJECT_PLANE, 10, *flight, 3);
    EXPECT_EQ(flight->formation, 3);
    ASSERT_EQ(Outbox.size(), 2u) << "every member but the sender";
    EXPECT_EQ(Outbox[0].m[1], 11);
    EXPECT_EQ(Outbox[1].m[1], 12);
    Outbox.clear();
    toFlight(34, OBJECT_PLANE, 10, *flight, 17);  // no such formation
    EXPECT_EQ(flight->formation, 3);
    EXPECT_TRUE(Outbox.empty());
}

TEST_F(Receivers, TaxiClearanceSaysTheRunwayDesignator) {
    const struct {
        double degrees;
        int designator;
    } rows[] = {{0.0, 0}, {90.0, 9}, {354.0, 35}, {356.0, 0}};  // truncated after adding half a step
    // 0° gives 0 and 90° gives 9. 354° + 5 = 359 gives 35, while 356° + 5 = 361 gives 36, which
    // comes out as 0 like 0°.
    for (const auto& row : rows) {
        Outbox.clear();
        // Runway 1's heading is set in radians.
        templ[0].runways[1].heading = row.degrees * kPi / 180.0;
        // Plane ids 10, 15, 20 and 25, so each two-plane flight's ids stay clear of the others'.
        Flight* flight = makeFlight(static_cast<ObjectId>(10 + 5 * (&row - rows)), 2, 0);
        flight->homeAirbase = 0;
        flight->mode = AI_WAITING_IN_HANGAR;
        // p1 is runway 1 and p2 is taxi slot 5. The flight waits in the hangar at its home,
        // airbase 0.
        toFlight(97, OBJECT_AIRBASE, 0, *flight, 1, 5);
        EXPECT_EQ(flight->mode, AI_TAXIING);
        EXPECT_EQ(flight->runway, 1);
        EXPECT_EQ(flight->taxiTimer, 60.0f);
        // The slot goes to the second member.
        EXPECT_EQ(GetPlane(flight->members[1])->taxiSlot, 5);
        ASSERT_EQ(Outbox.size(), 1u);
        EXPECT_EQ(Outbox[0].kind, 7);
        EXPECT_EQ(Outbox[0].av[3], row.designator) << row.degrees;
    }
    // A runway or slot the template does not hold: nothing.
    Outbox.clear();
    Flight* flight = makeFlight(40, 1, 0);
    flight->homeAirbase = 0;
    flight->mode = AI_WAITING_IN_HANGAR;
    // Runway 2 is past the template's two runways, and slot 6 is past its six nodes.
    toFlight(97, OBJECT_AIRBASE, 0, *flight, 2, 5);
    toFlight(97, OBJECT_AIRBASE, 0, *flight, 1, 6);
    EXPECT_EQ(flight->mode, AI_WAITING_IN_HANGAR);
    EXPECT_TRUE(Outbox.empty());
}

TEST_F(Receivers, GoToAirbaseAppendsAWaypointAndOverwritesTheThirtieth) {
    Flight* flight = makeFlight(10, 1, 0);
    flight->waypointCount = 3;
    // Kind 201 naming airbase 1 appends a waypoint at index 3 and makes it current.
    toFlight(201, OBJECT_AWACS, 6, *flight, 1);
    EXPECT_EQ(flight->waypointCount, 4);
    EXPECT_EQ(flight->currentWaypoint, 3);
    EXPECT_EQ(flight->homeAirbase, 1);
    EXPECT_EQ(flight->targetKind, TARGET_STATIC_ELEMENT);
    EXPECT_EQ(flight->waypoints[3].task, 1);
    // The waypoint's z, converted with EIGHT_FEET_IN_METRES, lands on airbase 1's position 60,000
    // m north.
    EXPECT_NEAR(flight->waypoints[3].z * EIGHT_FEET_IN_METRES, 60000.0, 3.0);
    // With the list full, kind 203 to airbase 0 overwrites the last entry instead of appending.
    flight->waypointCount = FLIGHT_WAYPOINTS;
    toFlight(203, OBJECT_AWACS, 6, *flight, 0);
    EXPECT_EQ(flight->waypointCount, FLIGHT_WAYPOINTS);
    EXPECT_EQ(flight->currentWaypoint, FLIGHT_WAYPOINTS - 1);
    EXPECT_EQ(flight->homeAirbase, 0);
    Outbox.clear();
    toFlight(201, OBJECT_AWACS, 6, *flight, 3);  // no such airbase
    EXPECT_EQ(flight->homeAirbase, 0);
    EXPECT_TRUE(Outbox.empty());
}

TEST_F(Receivers, DivertedFlightsWaypointTimeIsItsCruiseTimeAway) {
    // The flight is 30 km north of airbase 0, which sits at the origin.
    Flight* flight = makeFlight(10, 1, 0, 30000.0);
    flight->waypointCount = 2;
    // The clock is set to zero so the waypoint's time is the trip time alone.
    ClearGameTime(&GameClock);
    SetLandingWaypoint(flight->id, 0, 1);
    const double cruise = GetCruiseSpeed(type, flight->pos[2]);
    // The expected seconds are 30,000 m at the cruise speed, truncated. The waypoint holds them as
    // hour, minute and second.
    const int seconds = static_cast<int>(30000.0 / cruise);
    const Waypoint& w = flight->waypoints[1];
    EXPECT_EQ(w.hour * 3600 + w.minute * 60 + w.second, seconds);
    EXPECT_EQ(w.altitude, 0.0f);
    EXPECT_EQ(w.speedFactor, 1.0f);
}

TEST_F(Receivers, BadParametersChangeNothingAndAnswerNothing) {
    Flight* flight = makeFlight(10, 2, 0);
    flight->homeAirbase = 0;
    flight->waypointCount = 2;
    makeFlight(110, 1, 1, 20000.0);
    // Frequency 1 is set so that a bad frequency change would show.
    SetFlightRadioFrequency(flight->id, 1);
    const struct {
        const char* name;
        int kind;
        std::int32_t p1, p2;
    } rows[] = {
        {"a group that does not exist", 73, 999, 0},
        {"a group id past 16 bits", 73, 0x10000, 0},
        {"a plane that does not exist", 60, 3000, 0},
        {"a ground unit that does not exist", 40, 4000, 0},
        {"an airbase beyond the store", 105, 3, 0},
        {"an airbase of -1", 201, -1, 0},
        {"a runway beyond the template", 103, 2, 0},
        {"a taxi slot beyond the template", 97, 1, 6},
        {"formation 17", 34, 17, 0},
        {"frequency 0", 136, 0, 0},
        {"frequency 5", 137, 5, 0},
        {"allegiance 15", 286, 15, 0},
        {"a target kind other than a flight", 172, 1, 1},
        {"a grid square off the map", 176, 400, 3},
        {"a negative grid square", 177, 3, -1},
        {"an escorted flight that does not exist", 181, 77, 0},
    };
    // Each row compares the flight's bytes before and after the message, and expects no answer.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Outbox.clear();
        // A raw byte copy of the flight, so any field the handler touches shows up in memcmp.
        alignas(Flight) unsigned char before[sizeof(Flight)];
        std::memcpy(before, flight, sizeof(Flight));
        toFlight(row.kind, OBJECT_PLANE, 10, *flight, row.p1, row.p2);
        EXPECT_EQ(std::memcmp(before, flight, sizeof(Flight)), 0);
        EXPECT_EQ(GetFlightRadioFrequency(flight->id), 1);
        EXPECT_TRUE(Outbox.empty());
    }
    // A flight that does not exist, and an airbase beyond the store.
    EXPECT_EQ(deliver(HandleFlightMessage, 20, {OBJECT_PLANE, 10, OBJECT_FLIGHT, 900}), 1);
    EXPECT_EQ(toAirbase(107, 10, 3), 0);
    EXPECT_EQ(toAirbase(107, 10, -1), 0);
    EXPECT_EQ(toAirbase(107, 3000, 0), 0) << "no such sender";
    EXPECT_TRUE(Outbox.empty());
}

// A peer's radio message (network type 12) as the peer's machine sends it.
std::vector<std::uint8_t> peerRadioBytes(int kind, const std::vector<std::int32_t>& words) {
    // Byte 0 is the network type 12, bytes 1 and 2 the kind, and bytes 3 to 10 the four
    // participant words. From byte 11, each word takes 32 bits, so word i sits at 11 + 4i and p1
    // (word 4) at 27. The buffer has room for every message and AV word; unused ones stay zero.
    std::vector<std::uint8_t> bytes(11 + 4 * (MESSAGE_DATA_WORDS + AV_DATA_WORDS), 0);
    bytes[0] = 12;
    writeLe16(&bytes[1], static_cast<std::uint16_t>(kind));
    for (std::size_t i = 0; i < words.size(); ++i) {
        // The four participant words also stand in the header, 16 bits each.
        if (i < 4) writeLe16(&bytes[3 + 2 * i], static_cast<std::uint16_t>(words[i]));
        writeLe32(&bytes[11 + 4 * i], static_cast<std::uint32_t>(words[i]));
    }
    return bytes;
}

// The same bad parameters, now arriving from a peer over the network: the
// sender is a wingman the peer simulates, the leader is simulated here (so
// any answer would leave from here). Nothing changes, nothing is answered.
TEST_F(Receivers, PeerMessagesWithBadParametersChangeNothingAndAnswerNothing) {
    // Three planes: 10 and 11 are owned here, and 12 by the peer.
    Flight* flight = makeFlight(10, 3, 0);
    flight->homeAirbase = 0;
    flight->waypointCount = 2;
    Flight* enemy = makeFlight(110, 1, 1, 20000.0);
    SetFlightRadioFrequency(flight->id, 1);
    // Saved so the network globals can be put back at the end.
    const std::int32_t savedLocal = CommsInfo.localId, savedSender = NetSender;
    NetGameActive = 1;
    // The local machine is 7 and the sending peer is 9.
    CommsInfo.localId = 7;
    NetSender = 9;
    for (ObjectId id : {10, 11, 110}) GetPlane(id)->owner = 7;
    GetPlane(12)->owner = 9;
    const std::int32_t f = flight->id;
    const struct {
        const char* name;
        int kind;
        std::int32_t receiverClass, receiver, p1, p2;
    } rows[] = {
        {"a group that does not exist", 73, OBJECT_FLIGHT, f, 999, 0},
        {"a group id past 16 bits", 73, OBJECT_FLIGHT, f, 0x10000, 0},
        {"a plane that does not exist", 60, OBJECT_FLIGHT, f, 3000, 0},
        {"a ground unit that does not exist", 40, OBJECT_FLIGHT, f, 4000, 0},
        {"an airbase beyond the store", 105, OBJECT_FLIGHT, f, 3, 0},
        {"an airbase of -1", 201, OBJECT_FLIGHT, f, -1, 0},
        {"a runway beyond the template", 103, OBJECT_FLIGHT, f, 2, 0},
        {"a taxi slot beyond the template", 97, OBJECT_FLIGHT, f, 1, 6},
        {"a taxi slot below -1", 97, OBJECT_FLIGHT, f, 1, -2},
        {"formation 17", 34, OBJECT_FLIGHT, f, 17, 0},
        {"formation -1", 34, OBJECT_FLIGHT, f, -1, 0},
        {"frequency 0", 136, OBJECT_FLIGHT, f, 0, 0},
        {"frequency 5", 137, OBJECT_FLIGHT, f, 5, 0},
        {"allegiance 15", 286, OBJECT_FLIGHT, f, 15, 0},
        {"allegiance -1", 286, OBJECT_FLIGHT, f, -1, 0},
        {"target kind 1 (170)", 170, OBJECT_FLIGHT, f, enemy->id, 1},
        {"target kind 1 (172)", 172, OBJECT_FLIGHT, f, enemy->id, 1},
        {"target kind 2 (178)", 178, OBJECT_FLIGHT, f, enemy->id, 2},
        {"target kind 1 (266)", 266, OBJECT_FLIGHT, f, enemy->id, 1},
        {"a grid square off the map", 176, OBJECT_FLIGHT, f, 400, 3},
        {"an escorted flight that does not exist", 181, OBJECT_FLIGHT, f, 77, 0},
        {"a flight that does not exist", 20, OBJECT_FLIGHT, 900, 0, 0},
        {"a landing request to an airbase beyond the store", 107, OBJECT_AIRBASE, 3, 0, 0},
        {"a landing request to airbase -1", 107, OBJECT_AIRBASE, -1, 0, 0},
        {"AI mode 32", 270, OBJECT_PLANE, 11, 32, 0},
        {"a plane that does not exist as receiver", 270, OBJECT_PLANE, 3000, 12, 0},
    };
    // Everything a bad message could touch, as one byte string: both flights, the three planes,
    // the airbases and the frequency.
    const auto snapshot = [&] {
        std::vector<unsigned char> bytes;
        const auto add = [&](const void* p, std::size_t n) {
            const auto* b = static_cast<const unsigned char*>(p);
            bytes.insert(bytes.end(), b, b + n);
        };
        add(flight, sizeof(Flight));
        add(enemy, sizeof(Flight));
        for (ObjectId id : {10, 11, 12}) add(GetPlane(id), sizeof(Plane));
        add(bases, sizeof(bases));
        bytes.push_back(GetFlightRadioFrequency(flight->id));
        return bytes;
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Outbox.clear();
        const std::vector<unsigned char> before = snapshot();
        const std::vector<std::uint8_t> message =
            peerRadioBytes(row.kind, {OBJECT_PLANE, 12, row.receiverClass, row.receiver, row.p1, row.p2});
        // Decoded from the bytes as if from the network, then handed on to the radio handlers. The
        // sender is always plane 12, the peer's wingman.
        ReceiveNetMessage(ByteReader(message.data(), message.size()), 0);
        EXPECT_TRUE(snapshot() == before);
        EXPECT_TRUE(Outbox.empty());
    }
    // The same path carries good parameters to the handlers.
    std::vector<std::uint8_t> good = peerRadioBytes(136, {OBJECT_PLANE, 12, OBJECT_FLIGHT, f, 2, 0});
    ReceiveNetMessage(ByteReader(good.data(), good.size()), 0);
    EXPECT_EQ(GetFlightRadioFrequency(flight->id), 2);
    const std::vector<unsigned char> before = snapshot();
    // Formation 4 is in range, so the state changes.
    good = peerRadioBytes(34, {OBJECT_PLANE, 12, OBJECT_FLIGHT, f, 4, 0});
    ReceiveNetMessage(ByteReader(good.data(), good.size()), 0);
    EXPECT_FALSE(snapshot() == before) << "a formation order in range is taken";
    // The network globals are restored.
    NetGameActive = 0;
    CommsInfo.localId = savedLocal;
    NetSender = savedSender;
}

TEST_F(Receivers, RevealingToAnAllegianceOfNoSideIsNotFatal) {
    Flight* flight = makeFlight(10, 1, 0);
    // A default SideQueryHooks replaces the relation and side functions set in SetUp for this
    // test.
    SideHooks = SideQueryHooks{};
    const std::int32_t savedCount = SideCount;
    const std::uint8_t savedMembership = SideMembership[0][0];
    SideCount = 1;
    SideMembership[0][0] = 1;  // only allegiance 0 has a side
    // Every other allegiance must be outside side 0.
    for (int a = 1; a < NUM_ALLEGIANCES; ++a) ASSERT_EQ(SideMembership[0][a], 0) << a;
    flight->sideKnowledge[0] = 0;
    // Allegiance 3 has no side: nothing is thrown and the knowledge stays unchanged.
    EXPECT_NO_THROW(toFlight(286, OBJECT_PLANE, 10, *flight, 3));
    EXPECT_EQ(flight->sideKnowledge[0], 0);
    EXPECT_NO_THROW(toFlight(286, OBJECT_PLANE, 10, *flight, 0));
    EXPECT_EQ(flight->sideKnowledge[0], 0x3F) << "its allies (itself) learn of the flight";
    // The side globals are restored.
    SideCount = savedCount;
    SideMembership[0][0] = savedMembership;
}

TEST_F(Receivers, GroundAttackOrderIsFeasibleWithinAQuarterOfTheRange) {
    // A one-member enemy group at index 0.
    AllocGroupStore(MAX_GROUPS);
    Group* group = GroupSlots[0];
    group->id = 0;
    group->memberCount = 1;
    group->members[0] = FIRST_GBASED_ID;
    group->allegiance = 1;
    group->attackerFlight = -1;
    numGroups = 1;
    Flight* flight = makeFlight(10, 2, 0);
    // A quarter of the flight's range at top speed.
    const double quarter = 0.25 * CalcFlightRange(flight, GetPlaneMaxSpeed(flight));
    ASSERT_GT(quarter, 10.0);
    // The flight sits at the origin, so the group's north position sets the distance. One metre
    // beyond the quarter is refused with kind 163.
    group->posMetres[0] = quarter + 1.0;
    toFlight(188, OBJECT_AWACS, 7, *flight, 0);
    ASSERT_EQ(Outbox.size(), 1u);
    EXPECT_EQ(Outbox[0].kind, 163);
    EXPECT_EQ(flight->targetKind, TARGET_NONE);
    Outbox.clear();
    // One metre inside the quarter is accepted (kind 4), and the group becomes the target.
    group->posMetres[0] = quarter - 1.0;
    toFlight(188, OBJECT_AWACS, 7, *flight, 0);
    ASSERT_EQ(Outbox.size(), 1u);
    EXPECT_EQ(Outbox[0].kind, 4);
    EXPECT_EQ(flight->targetKind, TARGET_GROUP);
    EXPECT_EQ(flight->targetId, 0);
    // The group store is freed here because TearDown does not free it.
    numGroups = 0;
    FreeGroupStore();
}

// ---- the airbase receiver ----

TEST_F(Receivers, EnemyAirbaseAnswersOnlyItsAllies) {
    // Plane 10 is on side 0, plane 20 is the enemy and plane 30 is neutral.
    Flight* own = makeFlight(10, 1, 0);
    Flight* enemy = makeFlight(20, 1, 1);
    Flight* neutral = makeFlight(30, 1, 2);
    toAirbase(100, 10, 2);  // airbase 2 is the enemy's
    // The enemy airbase answers its own side (plane 20) with 101, and plane 10 with 269.
    toAirbase(100, 20, 2);
    ASSERT_EQ(Outbox.size(), 2u);
    EXPECT_EQ(Outbox[0].kind, 269);
    EXPECT_EQ(Outbox[1].kind, 101);
    Outbox.clear();
    toAirbase(100, 30, 0);  // a friendly airbase serves the neutral
    toAirbase(100, 20, 0);  // but not its enemy
    ASSERT_EQ(Outbox.size(), 2u);
    EXPECT_EQ(Outbox[0].kind, 101);
    EXPECT_EQ(Outbox[1].kind, 269);
    Outbox.clear();
    NetGameActive = 1;
    // In a network game the friendly airbase serves the enemy as well.
    toAirbase(100, 20, 0);
    NetGameActive = 0;
    ASSERT_EQ(Outbox.size(), 1u);
    EXPECT_EQ(Outbox[0].kind, 101) << "a network game serves everyone";
    (void)own;
    (void)enemy;
    (void)neutral;
}

TEST_F(Receivers, LandingRequestsFillApproachThenHoldingThenDivert) {
    std::vector<int> kinds, params;
    // Eleven one-plane flights, planes 10 to 20, ask airbase 0 to land, one after another.
    for (int i = 0; i < 11; ++i) {
        Outbox.clear();
        makeFlight(static_cast<ObjectId>(10 + i), 1, 0);
        toAirbase(107, static_cast<ObjectId>(10 + i), 0);
        ASSERT_EQ(Outbox.size(), 1u) << i;
        kinds.push_back(Outbox[0].kind);
        // A holding answer carries its parameter in av[4]; the others carry it in m[4].
        params.push_back(Outbox[0].kind == 120 ? Outbox[0].av[4] : Outbox[0].m[4]);
    }
    // Four approach places, then six holding places, then a diversion.
    EXPECT_EQ(kinds, (std::vector<int>{113, 113, 113, 113, 120, 120, 120, 120, 120, 120, 122}));
    EXPECT_EQ(params[4], 10) << "first holding place: 10,000 ft";
    // Holding places rise by one per flight, so the sixth is 15.
    EXPECT_EQ(params[9], 15);
    EXPECT_EQ(params[10], 1) << "diverted to the other friendly airbase";
    // No friendly alternate: no answer.
    bases[1].allegiance = 1;
    Outbox.clear();
    makeFlight(30, 1, 0);
    toAirbase(107, 30, 0);
    EXPECT_TRUE(Outbox.empty());
}

TEST_F(Receivers, TakeOffRequestSaysAltitudeAndThePlayersAirborneKind) {
    Flight* flight = makeFlight(10, 1, 0);
    flight->homeAirbase = 0;
    flight->waypointCount = 1;
    flight->waypoints[0].altitude = -3048.0f;  // 10,000 ft up
    // Kind 9 asks airbase 0 for take-off.
    toAirbase(9, 10, 0);
    ASSERT_EQ(Outbox.size(), 1u);
    EXPECT_EQ(Outbox[0].kind, 99);
    // 3,048 m is 10,000 ft, said as 10.
    EXPECT_EQ(Outbox[0].av[4], 10);
    // 300 m is under 1,000 ft.
    flight->waypoints[0].altitude = -300.0f;
    // Plane 10 becomes the player's, which changes the kind of answer.
    PlayerPlaneId = 10;
    PlayerFlightId = flight->id;
    Outbox.clear();
    toAirbase(9, 10, 0);
    ASSERT_EQ(Outbox.size(), 1u);
    EXPECT_EQ(Outbox[0].kind, 289) << "the player is airborne";
    EXPECT_EQ(Outbox[0].av[4], 4) << "at least 4";
}

// A flight holding short (kind 8, 290 for the player airborne) waits in the
// runway's hold slot; the runway control then clears it onto the runway
// (message 98) and it leaves the hold slot for the runway slot.
TEST_F(Receivers, HoldingShortTakesTheHoldSlot) {
    Flight* flight = makeFlight(10, 1, 0);
    flight->homeAirbase = 0;
    flight->runway = 0;
    RunwaySlots& slots = bases[0].runwaySlots[0];
    for (const int kind : {8, 290}) {
        // All slot words are cleared before each kind, so each kind starts from a free runway.
        for (std::int16_t& word : slots.words) word = -1;
        toAirbase(kind, 10, 0);
        EXPECT_EQ(slots.words[RunwaySlots::HOLD], flight->id) << kind;
        EXPECT_EQ(slots.words[RunwaySlots::RUNWAY], -1) << kind;
    }
}

TEST_F(Receivers, ParkingRequestBranches) {
    const int rotor = rotorType();
    ASSERT_GE(rotor, 0);
    // A helicopter gets the helipad, the next one is diverted.
    Flight* heli = makeFlight(10, 2, 0);
    // Both planes get the rotor type row, while the flight's plane type stays fixed-wing.
    for (ObjectId id : {10, 11}) GetPlane(id)->typeRow = &PlaneTypeTable[rotor];
    // The first plane gets helipad 0 (kind 119). The second finds the only helipad taken and is
    // diverted (kind 122).
    toAirbase(116, 10, 0);
    toAirbase(116, 11, 0);
    ASSERT_EQ(Outbox.size(), 2u);
    EXPECT_EQ(Outbox[0].kind, 119);
    EXPECT_EQ(Outbox[0].m[4], 0);
    EXPECT_EQ(Outbox[1].kind, 122);
    (void)heli;
    // A fixed-wing plane waits while another flight holds its runway.
    Outbox.clear();
    Flight* jet = makeFlight(20, 1, 0);
    jet->runway = 0;
    // Runway 0's runway word is held by flight 99.
    bases[0].runwaySlots[0].words[RunwaySlots::RUNWAY] = 99;
    toAirbase(116, 20, 0);
    ASSERT_EQ(Outbox.size(), 1u);
    EXPECT_EQ(Outbox[0].kind, 118);
    // Runway free: an apron point, the runway, and 117 naming the point.
    bases[0].runwaySlots[0].words[RunwaySlots::RUNWAY] = -1;
    // Puts the jet in the approach slot that is checked below.
    JoinApproachQueue(0, 0, jet->id);
    Outbox.clear();
    toAirbase(116, 20, 0);
    ASSERT_FALSE(Outbox.empty());
    EXPECT_EQ(Outbox[0].kind, 117);
    // Apron point 4, the first parking node, goes to plane 20.
    EXPECT_EQ(Outbox[0].m[4], 4);
    EXPECT_EQ(bases[0].apronSlots[4], 20);
    EXPECT_EQ(bases[0].runwaySlots[0].words[RunwaySlots::APPROACH], -1) << "left the approach";
    // A runway beyond the template: skipped.
    Outbox.clear();
    // Runway 7 is past the template's two runways.
    jet->runway = 7;
    toAirbase(116, 20, 0);
    EXPECT_TRUE(Outbox.empty());
}

TEST_F(Receivers, LandingClearanceMakesTheLandingAirbaseHome) {
    Flight* flight = makeFlight(10, 1, 0);
    flight->homeAirbase = 0;
    // Kind 113 from airbase 1, naming 1, makes 1 both the landing airbase and the home.
    toFlight(113, OBJECT_AIRBASE, 1, *flight, 1);
    EXPECT_EQ(flight->landAirbase, 1);
    EXPECT_EQ(flight->homeAirbase, 1);
    flight->homeAirbase = 0;
    // The plane handler's kind 117 from airbase 1 does the same for the plane's flight.
    deliver(HandlePlaneMessage, 117, {OBJECT_AIRBASE, 1, OBJECT_PLANE, 10, 4});
    EXPECT_EQ(flight->homeAirbase, 1);
}

// ---- the AWACS and tanker receivers ----

TEST_F(Receivers, AwacsVectorsAwayFromTheHomeBaseAndClearsToBase) {
    // The AWACS flight (plane 6) is 100 km east, and the asking flight is 1 km north of the
    // origin.
    Flight* awacs = makeFlight(6, 1, 0, 0.0, 100000.0);
    Flight* flight = makeFlight(10, 1, 0, 1000.0);
    flight->homeAirbase = 0;  // airbase 0 is nearest: the vector names airbase 1
    // Kind 104 is answered with kind 105.
    deliver(HandleAwacsMessage, 104, {OBJECT_PLANE, 10, OBJECT_AWACS, 6});
    ASSERT_EQ(Outbox.size(), 1u);
    EXPECT_EQ(Outbox[0].kind, 105);
    EXPECT_EQ(Outbox[0].m[3], flight->id);
    EXPECT_EQ(Outbox[0].m[4], 1);
    EXPECT_EQ(Outbox[0].av[2], awacs->callsignNumber);
    EXPECT_EQ(Outbox[0].av[4], 0) << "due north";
    // Airbase 1 is 60,000 - 1,000 = 59,000 m away. 59,000 × 0.0005394 ≈ 31.8, which truncates to
    // 31.
    EXPECT_EQ(Outbox[0].av[5], static_cast<int>(59000.0 * 0.0005394));
    // No tanker on patrol: a base vector instead.
    Outbox.clear();
    deliver(HandleAwacsMessage, 138, {OBJECT_PLANE, 10, OBJECT_AWACS, 6});
    ASSERT_EQ(Outbox.size(), 1u);
    EXPECT_EQ(Outbox[0].kind, 105);
    EXPECT_EQ(Outbox[0].m[4], 0) << "no alternate test";
    // Clearance to base: 203 naming home, 204 without one.
    Outbox.clear();
    // Kind 202 with home 0 is answered with 203 naming it. With no home, the answer is 204 and the
    // home stays empty.
    deliver(HandleAwacsMessage, 202, {OBJECT_PLANE, 10, OBJECT_AWACS, 6});
    flight->homeAirbase = AIRBASE_NONE;
    deliver(HandleAwacsMessage, 202, {OBJECT_PLANE, 10, OBJECT_AWACS, 6});
    ASSERT_EQ(Outbox.size(), 2u);
    EXPECT_EQ(Outbox[0].kind, 203);
    EXPECT_EQ(Outbox[0].m[4], 0);
    EXPECT_EQ(Outbox[1].kind, 204);
    EXPECT_EQ(flight->homeAirbase, AIRBASE_NONE);
}

TEST_F(Receivers, TankerTakesRefuelCallsFrom50000Metres) {
    // The tanker (plane 100) is at the origin. Flight 10 is exactly 50,000 m north and flight 20
    // one metre farther.
    makeFlight(100, 1, 0);
    makeFlight(10, 1, 0, 50000.0);
    makeFlight(20, 1, 0, 50001.0);
    deliver(HandleTankerMessage, 140, {OBJECT_PLANE, 20, OBJECT_TANKER, 100});
    EXPECT_TRUE(Outbox.empty()) << "too far: no answer";
    deliver(HandleTankerMessage, 140, {OBJECT_PLANE, 10, OBJECT_TANKER, 100});
    ASSERT_EQ(Outbox.size(), 1u);
    EXPECT_EQ(Outbox[0].kind, 20) << "considered (the tanker service turns it down for now)";
}

TEST_F(Receivers, TheSidesAwacsPlaneIsTheServiceRecord) {
    // After InitSideAwacs, every side has no AWACS plane (-1).
    InitSideAwacs();
    EXPECT_EQ(GetSideAwacsPlane(3), -1);
    SideAwacs[3].plane = 42;
    EXPECT_EQ(GetSideAwacsPlane(3), 42);
    // SIDE_COUNT is past the last side, so the answer is -1.
    EXPECT_EQ(GetSideAwacsPlane(SIDE_COUNT), -1);
    // Cleared again so later tests do not start with plane 42.
    InitSideAwacs();
}

// ---- the AWACS side service ----

class AwacsService : public Receivers {
protected:
    // The one border, covering the whole map for side 0. The saved values are put back in
    // TearDown.
    Border border{};
    Border* savedBorders = nullptr;
    int savedBorderCount = 0;
    std::uint8_t savedMembership = 0;
    // Both flights are made in SetUp.
    Flight* awacs = nullptr;
    Flight* contact = nullptr;

    void SetUp() override {
        Receivers::SetUp();
        // Side 0's country is the whole map.
        const std::int16_t xs[5] = {0, 399, 399, 0, 0}, zs[5] = {0, 0, 399, 399, 0};
        border.allegiance = 0;
        border.politicalCount = border.geographicCount = 5;
        for (int i = 0; i < 5; ++i) {
            border.politicalX[i] = border.geographicX[i] = xs[i];
            border.politicalZ[i] = border.geographicZ[i] = zs[i];
        }
        // If (100, 100) does not test inside with this winding, the political outline is reversed
        // so that it does.
        CalcBorderCentre(&border);
        if (!IsInsideBorder(100, 100, &border))
            for (int i = 0; i < 5; ++i) border.politicalZ[i] = zs[4 - i], border.politicalX[i] = xs[4 - i];
        savedBorders = Borders;
        savedBorderCount = BorderCount;
        Borders = &border;
        BorderCount = 1;
        savedMembership = SideMembership[0][0];
        SideMembership[0][0] = 1;
        AllocMissionStore();
        ResetMissionStore();
        MissionRecords[0].allegiance = 0;
        // Mission 0 is side 0's CAP, which fighter() assigns to its flights.
        MissionRecords[0].role = MROLE_CAP;
        numMissions = 1;
        InitZones();
        InitSideAwacs();
        ClearGameTime(&GameClock);
        // The clock is set to 10 o'clock.
        GameClock.hour = 10;
        PlayerState.replyTimer = 0;
        // AWACS plane 6 is at (300 km, 300 km). Enemy planes 120 and 121 are at (500 km, 500 km).
        awacs = makeFlight(6, 1, 0, 300000.0, 300000.0);
        contact = makeFlight(120, 2, 1, 500000.0, 500000.0);
        contact->pos[2] = -6096.0;  // 20,000 ft
        // A track of π means heading south.
        contact->track = static_cast<float>(kPi);
        contact->groundSpeed = 200.0f;
        contact->mach = 0.8f;
        SideAwacs[0].plane = 6;
        // The contact is put on side 0's AWACS list.
        AddSideContact(contact, AwacsContacts[0]);
    }
    void TearDown() override {
        Borders = savedBorders;
        BorderCount = savedBorderCount;
        SideMembership[0][0] = savedMembership;
        FreeMissionStore();
        InitSideAwacs();
        PlayerState.replyTimer = 0;
        Receivers::TearDown();
    }
    // A CAP fighter flight south of the contact, armed or not.
    Flight* fighter(ObjectId first, double north, bool armed = true) {
        // A two-plane air-intercept flight in mission 0, at the contact's east position, so only
        // the north distance separates them. When armed, the lead plane's station 0 gets two
        // rounds of the first weapon type of class 1.
        Flight* flight = makeFlight(first, 2, 0, north, 500000.0);
        flight->role = FROLE_AIR_INTERCEPT;
        flight->mission = 0;
        if (armed)
            for (int t = 1; t < 256; ++t)
                if (const WeaponType* row = GetWeaponTypeRow(static_cast<std::uint8_t>(t)); row && row->weaponClass == 1) {
                    GetPlane(first)->stations[0].weaponType = static_cast<std::uint8_t>(t);
                    GetPlane(first)->stations[0].count = 2;
                    break;
                }
        return flight;
    }
    void zone() {
        // Every flight is zoned and then the zones are swapped, so the vectoring sees current
        // zones. Call it after moving flights.
        for (std::int16_t id = 0; id < numflights; ++id) ZoneFlight(id);
        SwapFlightZones();
    }
    std::vector<int> kinds() const {
        std::vector<int> k;
        for (const Sent& sent : Outbox) k.push_back(sent.kind);
        return k;
    }
};

TEST_F(AwacsService, VectorsTheSoonestArmedFighterWithItsWords) {
    fighter(30, 490000.0, false);          // nearest, but unarmed
    Flight* near = fighter(40, 450000.0);  // 50 km south
    fighter(50, 350000.0);
    // Zoning must follow the placement of the flights.
    zone();
    AwacsVectorFlight(6);
    // Kind 135 comes first, then the 172 vector.
    ASSERT_EQ(kinds(), (std::vector<int>{135, 172}));
    // The contact is due north, giving octant 0 and bearing 0. The range is 50,000 × 0.0005394 ≈
    // 26.97, truncated to 26. Mach 0.8 gives 1, 6,096 m gives 20 angels, and the southward track
    // gives heading octant 4.
    const Sent& vector = Outbox[1];
    EXPECT_EQ(vector.m[3], near->id);
    EXPECT_EQ(vector.m[4], contact->id);
    // callsign, number, AWACS number, octant, type, bearing, range, subsonic, angels, heading octant
    EXPECT_EQ((std::array<std::int32_t, 10>{vector.av[0], vector.av[1], vector.av[2], vector.av[3], vector.av[4],
                                           vector.av[5], vector.av[6], vector.av[7], vector.av[8], vector.av[9]}),
              (std::array<std::int32_t, 10>{near->callsign, near->callsignNumber, awacs->callsignNumber, 0, type, 0,
                                           static_cast<std::int32_t>(50000.0 * 0.0005394), 1, 20, 4}));
    // Unassigned, the contact is not reported again for 180 s.
    Outbox.clear();
    // Exactly 180 s later the contact is still silent; one second more and it is reported again.
    AddGameTimeTicks(&GameClock, 180 * TICKS_PER_SECOND);
    AwacsVectorFlight(6);
    EXPECT_TRUE(Outbox.empty());
    AddGameTimeTicks(&GameClock, TICKS_PER_SECOND);
    AwacsVectorFlight(6);
    EXPECT_EQ(kinds(), (std::vector<int>{135, 172}));
}

TEST_F(AwacsService, PlayersHoldTimerAndThe900SecondCut) {
    Flight* near = fighter(40, 450000.0);
    Flight* far = fighter(50, 350000.0);
    zone();
    PlayerFlightId = near->id;
    // A nonzero replyTimer holds the player's flight back from being vectored.
    PlayerState.replyTimer = 5000;
    AwacsVectorFlight(6);
    ASSERT_EQ(kinds(), (std::vector<int>{135, 172}));
    EXPECT_EQ(Outbox[1].m[3], far->id) << "the player's flight is held";
    // Beyond 900 s of closing: nothing.
    Outbox.clear();
    PlayerFlightId = -1;
    // The closing speed is the contact's 200 plus three quarters of the fighter's top speed.
    const double closing = 200.0 + 0.75 * GetPlaneMaxSpeed(near);
    // Both fighters are placed 1 m beyond 900 s of closing.
    near->pos[0] = far->pos[0] = 500000.0 - closing * 900.0 - 1.0;
    zone();
    // 181 s clears the 180 s hold from the first report.
    AddGameTimeTicks(&GameClock, 181 * TICKS_PER_SECOND);
    AwacsVectorFlight(6);
    EXPECT_EQ(kinds(), (std::vector<int>{135})) << "reported, no fighter in reach";
}

TEST_F(AwacsService, ContactLeavingTheBordersCallsOffItsInterceptor) {
    Flight* near = fighter(40, 450000.0);
    // near is already the contact's interceptor.
    contact->attackerFlight = near->id;
    contact->pos[0] = -20000.0;  // south of the map: outside side 0's country
    AwacsVectorFlight(6);
    // Kind 173 calls it off; the link is cleared and the contact dropped.
    ASSERT_EQ(kinds(), (std::vector<int>{173}));
    EXPECT_EQ(Outbox[0].m[3], near->id);
    EXPECT_EQ(contact->attackerFlight, -1);
    EXPECT_FALSE(IsSideContact(contact, AwacsContacts[0]));
}

TEST_F(AwacsService, GroundedAwacsHandsOverToTheNextAirborneOne) {
    // Mission 1 is an AWACS patrol whose first member is flight second (plane 60).
    MissionRecords[1].allegiance = 0;
    MissionRecords[1].role = MROLE_AWACS_PATROL;
    Flight* second = makeFlight(60, 1, 0);
    second->role = FROLE_HVA_PATROL;
    MissionRecords[1].members[0] = second->id;
    numMissions = 2;
    // The current AWACS is landing.
    awacs->mode = AI_LANDING;
    AwacsVectorFlight(6);
    // The handover to plane 60 sends no message.
    EXPECT_EQ(SideAwacs[0].plane, 60);
    EXPECT_TRUE(Outbox.empty());
}

// ---- the comms menu ----

class CommsMenu : public Receivers {
public:
    // Reached by the greying table's changes.
    using Receivers::makeFlight;
    // Public, like makeFlight, so the captureless lambdas in GreyingRules, which receive a
    // CommsMenu&, can reach them.
    Flight* flight = nullptr;

protected:

    // The player flies plane 10, leader of a four-plane side-0 flight on frequency 1. The menu
    // state is reset last.
    void SetUp() override {
        Receivers::SetUp();
        ResetQueues();
        InitAvionicsDisplays();
        InitSideAwacs();
        PlayerAllegiance = 0;
        PlayerViewStep = CONTROL_MODE_FLYING;
        flight = makeFlight(10, 4, 0);
        PlayerPlaneId = 10;
        PlayerFlightId = flight->id;
        PlayerFlightEngaged = 0;
        SetFlightRadioFrequency(flight->id, 1);
        ResetCommsMenu();
    }
    void TearDown() override {
        ResetCommsMenu();
        InitSideAwacs();
        ResetQueues();
        PlayerViewStep = 0;
        Receivers::TearDown();
    }
    // The item number of each line in the shown list, from top to bottom.
    std::vector<int> items() const {
        std::vector<int> listed;
        for (int i = 0; i < CommsMenuLineCount; ++i) listed.push_back(CommsMenuList[i].item);
        return listed;
    }
    // Chooses the line of the item in the shown list and runs it; false when not listed.
    bool choose(int item) {
        // Sets CommsMenuChoice to the line's index before RunCommsMenuLine acts on it.
        for (int i = 0; i < CommsMenuLineCount; ++i)
            if (CommsMenuList[i].item == item) {
                CommsMenuChoice = i;
                RunCommsMenuLine();
                return true;
            }
        return false;
    }
};

TEST_F(CommsMenu, LeaderSeesTheOrdersAWingmanDoesNot) {
    ShowCommsMenu();
    EXPECT_EQ(CommsMenuTitle, 9);
    // The general menu lists the orders, with item 1 last.
    EXPECT_EQ(items(), (std::vector<int>{10, 11, 12, 13, 78, 16, 18, 1}));
    EXPECT_STREQ(CommsMenuList[0].text, "ENGAGE");
    EXPECT_EQ(CommsMenuShown, COMMS_MENU_DEFAULT);
    PlayerPlaneId = 11;  // the second plane of the flight
    // A wingman's general menu lists nothing.
    BuildCommsMenuList();
    EXPECT_TRUE(items().empty());
    // The AWACS menu's calls are everyone's; its way back is the leader's.
    ResetCommsMenu();
    PlayerPlaneId = 10;
    SideAwacs[0].plane = 6;  // else the AWACS line is greyed
    // OpenCommsMenu(2) followed by item 4 reaches the AWACS menu.
    OpenCommsMenu(2);
    ASSERT_TRUE(choose(4));
    EXPECT_EQ(CommsMenuTitle, 95);
    EXPECT_EQ(items(), (std::vector<int>{96, 104, 98, 1}));
    PlayerPlaneId = 11;
    BuildCommsMenuList();
    // The wingman's AWACS menu lacks only item 1.
    EXPECT_EQ(items(), (std::vector<int>{96, 104, 98}));
}

TEST_F(CommsMenu, EachShownMenuHandsItsListToTheCockpit) {
    // Cleared so that each shown menu adds exactly one entry.
    DrawnMenus.clear();
    ShowCommsMenu();
    ASSERT_EQ(DrawnMenus.size(), 1u);
    EXPECT_EQ(DrawnMenus[0].title, "FORMATION COMMANDS MENU");  // the general menu's title item, 9
    EXPECT_EQ(DrawnMenus[0].items, items());
    EXPECT_EQ(DrawnMenus[0].texts.front(), "ENGAGE");
    EXPECT_EQ(DrawnMenus[0].texts.back(), "...");
    // A sub-menu is handed with its greyed lines (no partner: DRAG .. COMPLETE).
    flight->members[1] = -1;
    ASSERT_TRUE(choose(12));
    ASSERT_EQ(DrawnMenus.size(), 2u);
    EXPECT_EQ(DrawnMenus[1].title, "COMBAT COMMANDS MENU");
    EXPECT_EQ(DrawnMenus[1].items, (std::vector<int>{39, 40, 41, 42, 43, 44, 45, 46, 47, 1}));
    EXPECT_EQ(DrawnMenus[1].greyed, (std::vector<int>{0, 0, 0, 0, 1, 1, 1, 1, 1, 0}));
    // A call closes the menu: nothing more is handed.
    ASSERT_TRUE(choose(40));
    EXPECT_EQ(CommsMenuShown, 0);
    EXPECT_EQ(DrawnMenus.size(), 2u);
    // A numbered menu; a wingman's general menu lists none of the leader's orders.
    OpenCommsMenu(2);
    ASSERT_EQ(DrawnMenus.size(), 3u);
    EXPECT_EQ(DrawnMenus[2].title, "FREQUENCY 2 COMMANDS");
    EXPECT_EQ(DrawnMenus[2].items, items());
    CloseCommsMenu();
    // The wingman's general menu is still drawn, but empty.
    PlayerPlaneId = 11;
    ShowCommsMenu();
    ASSERT_EQ(DrawnMenus.size(), 4u);
    EXPECT_TRUE(DrawnMenus[3].items.empty());
}

// Each row checks the item's state, applies its change and expects the state reversed. Changes add
// up from row to row; only onGround is reset.
TEST_F(CommsMenu, GreyingRules) {
    struct Row {
        int item;
        bool greyedBefore;
        void (*change)(CommsMenu&);
    };
    const Row rows[] = {
        {96, true, [](CommsMenu&) { SideAwacs[0].plane = 6; }},
        {43, false, [](CommsMenu& t) { t.flight->members[1] = -1; }},    // no partner
        {89, true, [](CommsMenu& t) { GetPlane(10)->onGround = 1; t.flight->homeAirbase = 0; }},
        {90, false, [](CommsMenu&) { GetPlane(10)->onGround = 1; }},
        {94, true, [](CommsMenu& t) { t.flight->homeAirbase = 0; JoinApproachQueue(0, 0, t.flight->id); }},
        {107, true, [](CommsMenu& t) {
             // A bandit 92 km north becomes the flight's target.
             Flight* bandit = t.makeFlight(120, 1, 1, 92000.0);
             t.flight->targetKind = TARGET_FLIGHT;
             t.flight->targetId = bandit->id;
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.item);
        // Reset because the rows for items 89 and 90 set it.
        GetPlane(10)->onGround = 0;
        EXPECT_EQ(GetCommsItemState(row.item), row.greyedBefore ? COMMS_ITEM_GREYED : COMMS_ITEM_ENABLED);
        row.change(*this);
        EXPECT_EQ(GetCommsItemState(row.item), row.greyedBefore ? COMMS_ITEM_ENABLED : COMMS_ITEM_GREYED);
    }
    // A greyed line runs nothing and the menu stays.
    SideAwacs[0].plane = 6;
    OpenCommsMenu(2);
    ASSERT_TRUE(choose(4));
    InitSideAwacs();
    BuildCommsMenuList();
    Outbox.clear();
    // Choosing it sends nothing and leaves the menu open.
    ASSERT_TRUE(choose(96));
    EXPECT_TRUE(Outbox.empty());
    EXPECT_NE(CommsMenuShown, 0);
    // An index past the list also runs nothing.
    CommsMenuChoice = CommsMenuLineCount;  // past the list
    RunCommsMenuLine();
    EXPECT_TRUE(Outbox.empty());
}

TEST_F(CommsMenu, EachLineSendsItsCall) {
    struct Row {
        std::vector<int> path;  // items chosen from the general menu
        int kind, toClass;
        std::int32_t to, parameter;
        int engaged;            // PlayerFlightEngaged after, -1 unchanged
    };
    // AWACS plane 6 is set so the AWACS lines are enabled.
    SideAwacs[0].plane = 6;
    makeFlight(6, 1, 0, 0.0, 100000.0);
    const std::int32_t f = flight->id;
    const Row rows[] = {
        {{18}, 22, OBJECT_FLIGHT, f, 0, 0},
        {{10}, 72, OBJECT_FLIGHT, f, 0, 1},
        {{11, 20}, 33, OBJECT_FLIGHT, f, 0, 0},
        {{11, 25}, 38, OBJECT_FLIGHT, f, 9, 0},
        {{11, 24, 27}, 37, OBJECT_FLIGHT, f, 2, 0},
        {{11, 21, 31}, 34, OBJECT_FLIGHT, f, 4, 0},
        {{11, 22, 33}, 35, OBJECT_FLIGHT, f, 5, 0},
        {{11, 23, 37}, 36, OBJECT_FLIGHT, f, 8, 0},
        {{12, 40}, 72, OBJECT_FLIGHT, f, 0, 1},
        {{12, 43}, 43, OBJECT_PLANE, 11, -1, 1},
        {{12, 47}, 85, OBJECT_PLANE, 11, 0, -1},
        {{16, 81}, 136, OBJECT_FLIGHT, f, 2, -1},
        {{16, 83}, 137, OBJECT_FLIGHT, f, 4, -1},
    };
    // Each row starts from a freshly shown general menu.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        Outbox.clear();
        ResetCommsMenu();
        // 0xAA marks "unchanged"; a row with -1 expects it still to be there.
        PlayerFlightEngaged = 0xAA;
        ShowCommsMenu();
        // Each item on the path must be listed on the menu that the previous choice opened.
        for (int item : row.path) ASSERT_TRUE(choose(item)) << item;
        ASSERT_EQ(Outbox.size(), 1u);
        EXPECT_EQ(Outbox[0].kind, row.kind);
        EXPECT_EQ(Outbox[0].m[0], OBJECT_PLANE);
        EXPECT_EQ(Outbox[0].m[1], 10);
        EXPECT_EQ(Outbox[0].m[2], row.toClass);
        EXPECT_EQ(Outbox[0].m[3], row.to);
        EXPECT_EQ(Outbox[0].m[4], row.parameter);
        EXPECT_EQ(PlayerFlightEngaged, row.engaged == -1 ? 0xAA : row.engaged);
        EXPECT_EQ(CommsMenuShown, 0) << "a call closes the menu";
    }
    EXPECT_EQ(GetPlane(10)->manoeuvre, 0) << "COMPLETE cleared the drag";
    // The AWACS and jettison calls.
    Outbox.clear();
    OpenCommsMenu(2);
    ASSERT_TRUE(choose(4));
    ASSERT_TRUE(choose(98));
    ASSERT_EQ(Outbox.size(), 1u);
    EXPECT_EQ(Outbox[0].kind, 202);
    EXPECT_EQ(Outbox[0].m[2], OBJECT_AWACS);
    EXPECT_EQ(Outbox[0].m[3], 6);
    Outbox.clear();
    ShowJettisonMenu();
    EXPECT_EQ(CommsMenuShown, COMMS_MENU_JETTISON);
    ASSERT_TRUE(choose(122));
    ASSERT_EQ(Outbox.size(), 4u) << "to every member";
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Outbox[i].kind, 293);
        // Members 10 to 13, in order.
        EXPECT_EQ(Outbox[i].m[3], 10 + static_cast<int>(i));
    }
}

// The engage order holds for the mission it was given in: the next
// mission's start (the radio's reset) finds the player's flight not engaged.
TEST_F(CommsMenu, TheEngageOrderEndsWithTheMission) {
    ShowCommsMenu();
    ASSERT_TRUE(choose(10));  // ENGAGE
    ASSERT_EQ(PlayerFlightEngaged, 1);
    // ResetRadioMessages clears the engagement.
    ResetRadioMessages();
    EXPECT_EQ(PlayerFlightEngaged, 0);
}

TEST_F(CommsMenu, BackFollowsTheRadioFrequency) {
    const struct {
        int frequency;
        std::vector<int> path;
        std::uint8_t shown;
    } rows[] = {
        {1, {}, 1}, {2, {}, 2}, {3, {}, 3}, {4, {}, 4},
        {1, {11}, COMMS_MENU_DEFAULT},       // formation: back to the general menu
        {2, {11, 24}, COMMS_MENU_DEFAULT},   // fingertips: back to formation
    };
    // Each row sets the frequency, shows the general menu, follows the path and then chooses item
    // 1.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.frequency);
        ResetCommsMenu();
        SetFlightRadioFrequency(flight->id, static_cast<std::uint8_t>(row.frequency));
        ShowCommsMenu();
        for (int item : row.path) ASSERT_TRUE(choose(item));
        ASSERT_TRUE(choose(1));
        EXPECT_EQ(CommsMenuShown, row.shown);
        // Every choice of item 1 restarts the menu timer at COMMS_MENU_TICKS.
        EXPECT_EQ(CommsMenuTimer, COMMS_MENU_TICKS);
    }
    ResetCommsMenu();
    ShowCommsMenu();
    ASSERT_TRUE(choose(11));
    ASSERT_TRUE(choose(24));
    ASSERT_TRUE(choose(1));
    // Going back from item 24 reaches the menu titled 19.
    EXPECT_EQ(CommsMenuTitle, 19);
}

TEST_F(CommsMenu, ClosesAfter275TicksAndSayAgainWithoutHistoryQueuesNothing) {
    // One tick per frame and one pass, so each UpdateCommsMenuTimer call counts one tick.
    FrameTicks = 1;
    PassCount = 1;
    ShowCommsMenu();
    // COMMS_MENU_TICKS updates leave the menu open, and the next one closes it.
    for (int i = 0; i < COMMS_MENU_TICKS; ++i) UpdateCommsMenuTimer();
    EXPECT_NE(CommsMenuShown, 0);
    UpdateCommsMenuTimer();
    EXPECT_EQ(CommsMenuShown, 0);
    Outbox.clear();
    ShowCommsMenu();
    ASSERT_TRUE(choose(16));
    // Item 86 on the menu opened by item 16 sends kind 155. With no history, nothing reaches the
    // AVM queue.
    ASSERT_TRUE(choose(86));
    ASSERT_EQ(Outbox.size(), 1u);
    EXPECT_EQ(Outbox[0].kind, 155);
    EXPECT_EQ(pqPeek(GetAVMQueue()), nullptr);
}

TEST_F(AwacsService, JstarsSendsACasFlightAtAnIdentifiedEnemyGroup) {
    AllocGroupStore(MAX_GROUPS);
    Group* group = GroupSlots[0];
    group->id = 0;
    group->memberCount = 1;
    group->members[0] = FIRST_GBASED_ID;
    group->allegiance = 1;
    group->attackerFlight = -1;
    // The group sits at the contact's position, 500 km by 500 km.
    group->posMetres[0] = 500000.0;
    group->posMetres[1] = 500000.0;
    group->sideKnowledge[0] = 0;  // not identified yet
    numGroups = 1;
    ResetKnownGroups();
    // Side 0 knows group 0.
    ASSERT_EQ(AddKnownGroup(0, 0), 1);
    InitSideJstars();
    Flight* jstars = makeFlight(7, 1, 0, 300000.0, 300000.0);
    // The JSTARS is plane 7.
    SideJstars[0].plane = 7;
    MissionRecords[1].allegiance = 0;
    MissionRecords[1].role = MROLE_CAS;
    numMissions = 2;
    // A CAS flight 50 km south of the group.
    Flight* attacker = makeFlight(40, 2, 0, 450000.0, 500000.0);
    attacker->role = FROLE_GROUND_INTERCEPT;
    attacker->mission = 1;
    zone();
    JstarsVectorFlight(7);
    EXPECT_TRUE(Outbox.empty()) << "an unidentified group is not answered";
    group->sideKnowledge[0] = 0x20;
    AddGameTimeTicks(&GameClock, 600 * TICKS_PER_SECOND);
    JstarsVectorFlight(7);
    EXPECT_TRUE(Outbox.empty()) << "reported again only after 600 s";
    AddGameTimeTicks(&GameClock, TICKS_PER_SECOND);
    JstarsVectorFlight(7);
    ASSERT_EQ(kinds(), (std::vector<int>{188}));
    // Sent from the JSTARS (plane 7) to the CAS flight, naming group 0.
    EXPECT_EQ((std::array<std::int32_t, 5>{Outbox[0].m[0], Outbox[0].m[1], Outbox[0].m[2], Outbox[0].m[3], Outbox[0].m[4]}),
              (std::array<std::int32_t, 5>{OBJECT_AWACS, 7, OBJECT_FLIGHT, attacker->id, 0}));
    EXPECT_EQ((std::array<std::int32_t, 5>{Outbox[0].av[0], Outbox[0].av[1], Outbox[0].av[2], Outbox[0].av[3], Outbox[0].av[4]}),
              (std::array<std::int32_t, 5>{attacker->callsign, attacker->callsignNumber, jstars->callsignNumber, 0, 1}));
    // The group leaves the side's borders: forgotten, its attacker called off by the JSTARS.
    Outbox.clear();
    group->attackerFlight = attacker->id;
    // -20 km north is outside side 0's border.
    group->posMetres[0] = -20000.0;
    JstarsVectorFlight(7);
    ASSERT_EQ(kinds(), (std::vector<int>{173}));
    // This time the call goes out as OBJECT_JSTARS.
    EXPECT_EQ(Outbox[0].m[0], OBJECT_JSTARS);
    EXPECT_EQ(group->attackerFlight, -1);
    EXPECT_EQ(IsGroupKnownToSide(0, 0), 0);
    // Cleaned up here because TearDown does not do it.
    ResetKnownGroups();
    InitSideJstars();
    FreeGroupStore();
}

}  // namespace
