// The radio's per-call and per-frame costs: a new call recorded into a full
// history ring (the record step scans the ring, the full ring removes its
// oldest entry first), a repeat dropped by MessageInList, one frame's
// AgeRadioHistory over 999 live entries, and a pass of 100 new calls through
// SendRadioMessage (repeat test, record, delivery to the handler); 100
// four-plane flights each taking an order and its answers through the real
// receivers; building the comms menu list with every greying test; the
// AWACS step's fighter search over 800 flights filed in the zone cells; and
// the whole AWACS step (AwacsVectorFlight) over those 800 flights.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "ai/commsmenu.h"
#include "ai/radio.h"
#include "ai/sideserv.h"
#include "ai/zones.h"
#include "sim/airbase.h"
#include "sim/newmiss.h"
#include "sim/runway.h"
#include "sim/sides.h"
#include "sim/weapontypes.h"
#include "render/ss.h"
#include "ai/radiohist.h"
#include "cockpit/avm.h"
#include "core/gametime.h"
#include "flight/planetype.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/objects.h"
#include "sim/wpalien.h"

namespace {

constexpr int SENDERS = 200;

// 200 live planes, one flight, the cockpit queues; the player not flying, so
// every call goes to its handler at once.
void buildWorld() {
    AllocPlaneTable();
    AllocPlanes();
    ResetPlanes();
    for (int id = 0; id < SENDERS; ++id) {
        // By hand: CreatePlane would load the plane's shape.
        Plane* plane = GetPlaneSlot(static_cast<ObjectId>(id));
        *plane = Plane{};
        plane->shape = -1;
        plane->id = static_cast<ObjectId>(id);
        plane->typeRow = &PlaneTypeTable[2];
        plane->flight = -1;
    }
    if (!FlightRecords) AllocFlightStore(WORLD_FLIGHTS);
    PlayerViewStep = 0;
    PlayerPlaneId = -1;
    ResetQueues();
    InitAvionicsDisplays();
    ResetRadioMessages();
}

// The ring full of 999 calls of many senders.
void fillRing() {
    ResetRadioMessages();
    for (int i = 0; i < RADIO_HISTORY_SIZE - 1; ++i)
        AddMessagetoHistoryTable(i % 269, OBJECT_PLANE, i % SENDERS, OBJECT_FLIGHT, i % 50);
}

void BM_RecordIntoFullRing(benchmark::State& state) {
    buildWorld();
    fillRing();
    int i = 0;
    for (auto _ : state) {
        AddMessagetoHistoryTable(i % 269, OBJECT_PLANE, i % SENDERS, OBJECT_FLIGHT, 60 + i % 50);
        ++i;
    }
    benchmark::DoNotOptimize(RadioHistoryHead);
}
BENCHMARK(BM_RecordIntoFullRing);

void BM_RepeatFoundInList(benchmark::State& state) {
    buildWorld();
    fillRing();
    // The sender's newest call: its chain is walked to the end.
    const int last = RADIO_HISTORY_SIZE - 2;
    for (auto _ : state)
        benchmark::DoNotOptimize(MessageInList(last % 269, OBJECT_PLANE, last % SENDERS, OBJECT_FLIGHT, last % 50));
}
BENCHMARK(BM_RepeatFoundInList);

void BM_AgeFullRing(benchmark::State& state) {
    buildWorld();
    fillRing();
    FrameTicks = 1;
    TimeWarp = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        // Young entries all the time: every frame ages the whole ring, none expires.
        if (frames++ % 20000 == 0) {
            state.PauseTiming();
            for (RadioHistoryEntry& entry : RadioHistory) entry.life = 30000;
            state.ResumeTiming();
        }
        AgeRadioHistory();
    }
    benchmark::DoNotOptimize(RadioHistory[0].life);
    FrameTicks = 2;
}
BENCHMARK(BM_AgeFullRing);

// 100 new calls in a pass into a full ring, as a busy frame of AI calls would make.
void BM_HundredNewCallsInAPass(benchmark::State& state) {
    buildWorld();
    fillRing();
    int kind = 0;
    for (auto _ : state) {
        for (int call = 0; call < 100; ++call) {
            kind = (kind + 1) % 269;
            SendRadioMessage(kind, PackMessageData(5, OBJECT_PLANE, call % SENDERS, OBJECT_FLIGHT, 70 + call % 50, call),
                             PackAvMessageData(0));
        }
    }
}
BENCHMARK(BM_HundredNewCallsInAPass)->Unit(benchmark::kMicrosecond);

// ---- receivers, the comms menu and the AWACS step ----

std::int16_t noLoad(const char*) { return -1; }
void noUnload(std::int16_t) {}
void noReset(std::int16_t) {}
void noSequence(std::int16_t, int) {}
const SuperShapeCallRedirect NoShapes{noLoad, noUnload, noReset, noSequence};
std::uint8_t sideOfAllegiance(std::uint8_t allegiance) { return allegiance == 1 ? 1 : 0; }
std::uint8_t relation(std::uint8_t a, std::uint8_t b) {
    return sideOfAllegiance(a) == sideOfAllegiance(b) ? RELATION_ALLY : RELATION_ENEMY;
}

AirbaseTemplate benchTemplate{};
AirbaseNode benchNodes[4]{};
Airbase benchBase{};

// n four-plane flights of allegiance 0 spread over the zone cells; one airbase.
void buildFlights(int flights) {
    SsCallRedirect = &NoShapes;
    SideHooks.relation = relation;
    SideHooks.allegianceSide = sideOfAllegiance;
    AllocPlaneTable();
    AllocPlanes();
    ResetPlanes();
    if (!FlightRecords) AllocFlightStore(WORLD_FLIGHTS);
    ResetFlightStore();
    for (int f = 0; f < flights; ++f) {
        Flight* flight = AllocFlight();
        flight->mode = 9;
        flight->allegiance = 0;
        flight->planeType = 2;
        flight->homeAirbase = 0;
        flight->landAirbase = 0;
        flight->targetKind = TARGET_NONE;
        flight->targetId = -1;
        flight->callsign = static_cast<std::int16_t>(f);
        flight->pos[0] = 160000.0 * (f % 12) + 80000.0;
        flight->pos[1] = 160000.0 * ((f / 12) % 12) + 80000.0;
        for (int m = 0; m < FLIGHT_MEMBERS; ++m) {
            const ObjectId id = static_cast<ObjectId>(f * 4 + m);
            Plane* plane = GetPlaneSlot(id);
            *plane = Plane{};
            plane->shape = -1;
            plane->id = id;
            plane->typeRow = &PlaneTypeTable[2];
            plane->type = 2;
            plane->flight = flight->id;
            plane->airTarget = -1;
            plane->groundTarget = -1;
            SetWingPosition(*plane, m);
            flight->members[m] = id;
        }
        flight->memberCount = 4;
    }
    numflights = static_cast<std::int16_t>(flights);
    benchTemplate.runwayCount = 2;
    benchTemplate.nodeCount = 4;
    benchTemplate.nodes = benchNodes;
    for (AirbaseRunway& runway : benchTemplate.runways) runway.direction = 1;
    benchBase.templ = &benchTemplate;
    for (RunwaySlots& slots : benchBase.runwaySlots)
        for (std::int16_t& word : slots.words) word = -1;
    Airbases = &benchBase;
    AirbaseCount = 1;
    PlayerViewStep = 0;
    PlayerPlaneId = -1;
    PlayerFlightId = -1;
    ResetQueues();
    InitAvionicsDisplays();
    ResetRadioMessages();
}

void dropFlights() {
    Airbases = nullptr;
    AirbaseCount = 0;
    SideHooks = SideQueryHooks{};
    SsCallRedirect = nullptr;
}

// 100 flights each take an order from their leader through SendRadioMessage;
// every member's or leader's answer goes the same way. The history is emptied
// between passes (outside the timing) so no order is dropped as a repeat.
// Budget: 2 ms (a tenth of a 20 ms frame). Measured in a release build on a
// shared, loaded machine: 66 us for the 100 orders; the menu list 2.5 us; the
// fighter search over 800 zoned flights 9.4 us; the whole AWACS step over the
// same 800 flights (border test, report, search, vector) 9.6 us, the search
// most of it.
void BM_HundredFlightOrders(benchmark::State& state) {
    buildFlights(100);
    static constexpr int orders[4][2] = {{72, 0}, {22, 0}, {97, 1}, {113, 1}};
    int which = 0;
    // The disengage order is answered by every member: 100 orders give 500 calls.
    for (std::int16_t f = 0; f < 100; ++f)
        SendRadioMessage(22, PackMessageData(4, OBJECT_PLANE, f * 4, OBJECT_FLIGHT, f), PackAvMessageData(0));
    if (RadioHistoryCount() != 500) state.SkipWithError("the orders were not carried out");
    for (auto _ : state) {
        state.PauseTiming();
        ResetRadioMessages();
        for (std::int16_t f = 0; f < 100; ++f) {
            Flight* flight = GetFlightSlot(f);
            flight->mode = 9;
            for (ObjectId id : flight->members) GetPlane(id)->aiMode = 9;
        }
        state.ResumeTiming();
        for (std::int16_t f = 0; f < 100; ++f) {
            const int kind = orders[which][0];
            const std::int32_t* data =
                kind == 113 ? PackMessageData(5, OBJECT_AIRBASE, 0, OBJECT_FLIGHT, f, orders[which][1])
                            : PackMessageData(6, OBJECT_PLANE, f * 4, OBJECT_FLIGHT, f, orders[which][1], 2);
            SendRadioMessage(kind, data, PackAvMessageData(0));
        }
        which = (which + 1) % 4;
    }
    dropFlights();
}
BENCHMARK(BM_HundredFlightOrders)->Unit(benchmark::kMicrosecond);

// The general menu and the AWACS menu built for the leader, every greying test asked.
void BM_BuildCommsMenuList(benchmark::State& state) {
    buildFlights(4);
    PlayerPlaneId = 0;
    PlayerFlightId = 0;
    PlayerViewStep = 7;
    InitSideAwacs();
    SideAwacs[0].plane = 4;
    for (auto _ : state) {
        ResetCommsMenu();
        ShowCommsMenu();
        for (int item = 1; item <= COMMS_ITEMS; ++item) benchmark::DoNotOptimize(GetCommsItemState(item));
        OpenCommsMenu(2);
        benchmark::DoNotOptimize(CommsMenuLineCount);
    }
    ResetCommsMenu();
    InitSideAwacs();
    PlayerViewStep = 0;
    dropFlights();
}
BENCHMARK(BM_BuildCommsMenuList);

// The AWACS step's fighter search (FindInterceptorFlight) with 800 flights
// filed in the contact's zone cells: every one of them is a candidate (CAP,
// AIR_INTERCEPT, cruising) but none is armed, so each is looked at in full.
void BM_AwacsInterceptorSearch(benchmark::State& state) {
    buildFlights(WORLD_FLIGHTS);
    AllocMissionStore();
    ResetMissionStore();
    MissionRecords[0].allegiance = 0;
    MissionRecords[0].role = MROLE_CAP;
    numMissions = 1;
    for (std::int16_t f = 0; f < WORLD_FLIGHTS; ++f) {
        Flight* flight = GetFlightSlot(f);
        flight->role = FROLE_AIR_INTERCEPT;
        flight->mission = 0;
        flight->pos[0] = 480000.0 + 300.0 * (f % 40);
        flight->pos[1] = 480000.0 + 300.0 * (f / 40);
    }
    Flight* contact = GetFlightSlot(WORLD_FLIGHTS - 1);
    contact->allegiance = 1;
    InitZones();
    for (std::int16_t f = 0; f < WORLD_FLIGHTS; ++f) ZoneFlight(f);
    SwapFlightZones();
    for (auto _ : state) benchmark::DoNotOptimize(FindInterceptorFlight(*contact, 0));
    FreeMissionStore();
    dropFlights();
}
BENCHMARK(BM_AwacsInterceptorSearch)->Unit(benchmark::kMicrosecond);

int VectorCalls = 0;
std::uint8_t countCall(int, const std::int32_t*, const std::int32_t*) {
    ++VectorCalls;
    return 1;
}

// The whole AWACS step (AwacsVectorFlight) of side 0: its country's border
// test for the contact, the contact due again (the clock moves on 181 s a
// step), the report and the vector to the one armed fighter among 797 CAP
// flights filed in the contact's zone cells. The calls are counted, not sent:
// the radio's own costs are the benchmarks above.
void BM_AwacsVectorFlight(benchmark::State& state) {
    buildFlights(WORLD_FLIGHTS);
    AllocMissionStore();
    ResetMissionStore();
    MissionRecords[0].allegiance = 0;
    MissionRecords[0].role = MROLE_CAP;
    numMissions = 1;
    for (std::int16_t f = 0; f < WORLD_FLIGHTS; ++f) {
        Flight* flight = GetFlightSlot(f);
        flight->role = FROLE_AIR_INTERCEPT;
        flight->mission = 0;
        flight->pos[0] = 480000.0 + 300.0 * (f % 40);
        flight->pos[1] = 480000.0 + 300.0 * (f / 40);
        flight->attackerFlight = -1;
    }
    // Flight 0 is the AWACS; the last flight the intruder; flight 400 the one armed fighter.
    const Flight* awacs = GetFlightSlot(0);
    Flight* contact = GetFlightSlot(WORLD_FLIGHTS - 1);
    contact->allegiance = 1;
    contact->groundSpeed = 200.0f;
    contact->mach = 0.8f;
    contact->pos[2] = -6096.0;
    for (int t = 1; t < WEAPON_TYPE_ROWS; ++t)
        if (const WeaponType* row = GetWeaponTypeRow(t); row && row->weaponClass == 1) {
            Plane* armed = GetPlane(GetFlightSlot(400)->members[0]);
            armed->stations[0].weaponType = static_cast<std::uint8_t>(t);
            armed->stations[0].count = 2;
            break;
        }
    // Side 0's country is the whole map.
    Border border{};
    const std::int16_t xs[5] = {0, 399, 399, 0, 0}, zs[5] = {0, 0, 399, 399, 0};
    border.allegiance = 0;
    border.politicalCount = border.geographicCount = 5;
    for (int i = 0; i < 5; ++i) {
        border.politicalX[i] = border.geographicX[i] = xs[i];
        border.politicalZ[i] = border.geographicZ[i] = zs[i];
    }
    CalcBorderCentre(&border);
    if (!IsInsideBorder(100, 100, &border))
        for (int i = 0; i < 5; ++i) border.politicalZ[i] = zs[4 - i], border.politicalX[i] = xs[4 - i];
    Border* const savedBorders = Borders;
    const int savedBorderCount = BorderCount;
    const std::uint8_t savedMembership = SideMembership[0][0];
    Borders = &border;
    BorderCount = 1;
    SideMembership[0][0] = 1;
    InitZones();
    for (std::int16_t f = 0; f < WORLD_FLIGHTS; ++f) ZoneFlight(f);
    SwapFlightZones();
    InitSideAwacs();
    SideAwacs[0].plane = awacs->members[0];
    AddSideContact(contact, AwacsContacts[0]);
    ClearGameTime(&GameClock);
    GameClock.hour = 10;
    const RadioSendFn savedSend = RadioSend;
    RadioSend = countCall;
    VectorCalls = 0;
    std::int64_t steps = 0;
    for (auto _ : state) {
        AddGameTimeTicks(&GameClock, 181 * TICKS_PER_SECOND);
        AwacsVectorFlight(awacs->members[0]);
        ++steps;
    }
    // Each step reports the contact and vectors the fighter: two calls.
    if (VectorCalls != 2 * steps) state.SkipWithError("the AWACS step did not report and vector every time");
    RadioSend = savedSend;
    InitSideAwacs();
    Borders = savedBorders;
    BorderCount = savedBorderCount;
    SideMembership[0][0] = savedMembership;
    FreeMissionStore();
    dropFlights();
}
BENCHMARK(BM_AwacsVectorFlight)->Unit(benchmark::kMicrosecond);

}  // namespace
