// Tankers over the real plane and flight stores: the queue, hose assignment
// for boom and probe receivers, the contact tests, connection and
// disconnection, the geometry under a tanker's attitude and the "full" call.
// The shape sequences and radio calls are recorded.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ai/aimode.h"
#include "ai/aistep.h"
#include "ai/flightquery.h"
#include "ai/radio.h"
#include "ai/tanker.h"
#include "core/gametime.h"
#include "flight/genflight.h"
#include "sim/gamestate.h"
#include "sim/loadout.h"
#include "sim/planestate.h"
#include "tests/flight/genworld.h"

namespace {

constexpr int F14 = 0, F16 = 2, KC135 = 59, IL78M = 60;

struct Call {
    int kind;
    std::int32_t receiver, parameter;
};
std::vector<Call> Sent;

std::uint8_t recordSend(int kind, const std::int32_t* data, const std::int32_t*) {
    Sent.push_back({kind, data[3], data[4]});
    return 1;
}

std::vector<int> kinds() {
    std::vector<int> out;
    for (const Call& c : Sent) out.push_back(c.kind);
    return out;
}

class Tankers : public GenWorld {
protected:
    void SetUp() override {
        GenWorld::SetUp();
        Sent.clear();
        saved = RadioSend;
        RadioSend = recordSend;
        savedPlayer = PlayerPlaneId;
        PlayerPlaneId = -1;
        FrameSeconds = 0.02;
        InitRefuellers();
    }
    void TearDown() override {
        InitRefuellers();
        RadioSend = saved;
        PlayerPlaneId = savedPlayer;
        FrameSeconds = 0.0;
        GenWorld::TearDown();
    }
    // A tanker of the type (plane 1, its own flight) patrolling north at 150 m/s.
    Plane* tanker(int type = KC135) {
        Plane* plane = flyingPlane(1, type, 150.0, 0.0, -6000.0);
        Flight* flight = flightOf({1});
        flight->mode = AI_PATROLLING;
        MakeRefueller(1);
        return plane;
    }
    // A flight of two receivers of the type (planes first, first + 1) waiting for fuel.
    Flight* receivers(ObjectId first, int type) {
        flyingPlane(first, type, 150.0, 0.0, -6000.0, {499000.0, 500000.0 + first * 100.0, 0.0});
        flyingPlane(first + 1, type, 150.0, 0.0, -6000.0, {499000.0, 500100.0 + first * 100.0, 0.0});
        Flight* flight = flightOf({first, ObjectId(first + 1)});
        flight->planeType = static_cast<std::uint8_t>(type);
        flight->mode = AI_AWAITING_REFUEL;
        for (ObjectId id : {first, ObjectId(first + 1)}) GetPlane(id)->aiMode = AI_AWAITING_REFUEL;
        return flight;
    }
    RadioSendFn saved = nullptr;
    std::int16_t savedPlayer = -1;
};

TEST_F(Tankers, TheQueueHoldsTwoAndRefusesAThird) {
    tanker();
    const Flight* a = receivers(10, F16);
    const Flight* b = receivers(20, F16);
    const Flight* c = receivers(30, F16);
    RequestRefuel(a->id, 1);
    RequestRefuel(b->id, 1);
    RequestRefuel(c->id, 1);
    RequestRefuel(a->id, 1);  // already queued: accepted again
    EXPECT_EQ(kinds(), (std::vector<int>{141, 141, 20, 141}));
    EXPECT_EQ(Sent[2].receiver, c->id);
    // The first becomes the served flight on the tanker's next pass.
    UpdateTankerPlane(1);
    const Refueller* r = FindRefueller(1);
    EXPECT_EQ(r->servedFlight, a->id);
    EXPECT_EQ(r->queue[0], b->id);
    EXPECT_EQ(r->queue[1], -1);
    // A flight refuelling asks nothing.
    Sent.clear();
    GetFlightSlot(c->id)->mode = AI_REFUELLING;
    RequestRefuel(c->id, 1);
    EXPECT_TRUE(Sent.empty());
}

TEST_F(Tankers, RecordsAndTheirFailures) {
    tanker();
    EXPECT_EQ(FindRefueller(1)->kind, 1);
    flyingPlane(2, IL78M, 150.0, 0.0, -6000.0);
    MakeRefueller(2);
    EXPECT_EQ(FindRefueller(2)->kind, 0);
    EXPECT_EQ(RefuellerCount, 2);
    EXPECT_FATAL(MakeRefueller(99), "MakeRefueller ID 99");
    for (int i = 2; i < MAX_REFUELLERS; ++i) MakeRefueller(1);
    EXPECT_FATAL(MakeRefueller(1), "Too many refuelers");
    InitRefuellers();
    EXPECT_EQ(RefuellerCount, 0);
    EXPECT_EQ(FindRefueller(1), nullptr);
}

TEST_F(Tankers, BoomForBoomReceiversDroguesForProbes) {
    struct Case {
        const char* name;
        int tankerType, receiverType;
        int deploySequence;
        std::vector<int> calls;  // radio kinds after deployment and assignment
    };
    const Case cases[] = {
        {"kc135, boom receivers", KC135, F16, 9, {142}},
        {"kc135, probe receivers", KC135, F14, 13, {279, 143, 280, 143}},
        // The sequence follows the receivers' type; the il78m has only drogues.
        {"il78m, boom receivers still get drogues", IL78M, F16, 9, {279, 143, 280, 143}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        tanker(c.tankerType);
        const Flight* flight = receivers(10, c.receiverType);
        ASSERT_TRUE(QueueFlightForTanker(flight->id, 1));
        genworld::Calls.clear();
        UpdateTankerPlane(1);  // served, hoses assigned
        UpdateTankerPlane(1);  // deployed
        EXPECT_EQ(genworld::count("seq 7 " + std::to_string(c.deploySequence)), 1);
        EXPECT_EQ(kinds(), c.calls);
    }
}

TEST_F(Tankers, ContactTolerances) {
    tanker();
    receivers(10, F16);
    Plane* receiver = GetPlane(10);
    Vector3 contact;
    ASSERT_TRUE(GetContactTarget(contact, 1, 10));
    receiver->fmPosition = contact;
    EXPECT_TRUE(IsInContact(1, 10, BOOM_HOSE));
    receiver->fmPosition.z += 1.5;
    EXPECT_FALSE(IsInContact(1, 10, BOOM_HOSE)) << "1 m for computer-flown receivers";
    // The player: 2 m at 50 frames a second, the door open, not much faster.
    PlayerPlaneId = 10;
    receiver->status |= PLANE_PROBE_WANTED;
    EXPECT_TRUE(IsInContact(1, 10, BOOM_HOSE));
    receiver->fmPosition.z += 1.0;
    EXPECT_FALSE(IsInContact(1, 10, BOOM_HOSE));
    receiver->fmPosition = contact;
    receiver->fmSpeed = 180.0f;
    EXPECT_FALSE(IsInContact(1, 10, BOOM_HOSE)) << "30 m/s faster than the tanker";
    receiver->fmSpeed = 150.0f;
    receiver->status &= static_cast<std::uint16_t>(~PLANE_PROBE_WANTED);
    EXPECT_FALSE(IsInContact(1, 10, BOOM_HOSE)) << "door closed";
    // Precontact: 15.24 m aft; 20 m for computer-flown planes, 50 m by hand.
    PlayerPlaneId = -1;
    Vector3 pre;
    ASSERT_TRUE(GetPrecontactTarget(pre, 1, 10));
    EXPECT_NEAR(contact.x - pre.x, PRECONTACT_AFT, 1e-9);
    receiver->fmPosition = pre;
    receiver->fmPosition.y += 19.0;
    EXPECT_TRUE(IsAtPrecontact(1, 10));
    receiver->fmPosition.y += 2.0;
    EXPECT_FALSE(IsAtPrecontact(1, 10));
    PlayerPlaneId = 10;
    EXPECT_TRUE(IsAtPrecontact(1, 10));
}

TEST_F(Tankers, TheStationTurnsWithAPitchedAndRolledTanker) {
    Plane* plane = tanker();
    const double heading = 0.3, pitch = 0.1, roll = 0.4;
    MakeRotationMatrix(plane->orientation, heading, pitch, roll);
    receivers(10, F16);
    Vector3 contact, expected, offset;
    ASSERT_TRUE(GetContactTarget(contact, 1, 10));
    SubVector(offset, Vector3{-24.0, 0.0, 9.65}, PlaneTypeTable[F16].probeOffset);
    MatrixMulVector(expected, offset, plane->orientation);
    AddVector(expected, Vector3(expected), plane->fmPosition);
    EXPECT_NEAR(contact.x, expected.x, 1e-9);
    EXPECT_NEAR(contact.y, expected.y, 1e-9);
    EXPECT_NEAR(contact.z, expected.z, 1e-9);
    // A probe receiver on the right drogue.
    receivers(20, F14);
    GetPlane(20)->refuelStation = 1;
    ASSERT_TRUE(GetContactTarget(contact, 1, 20));
    SubVector(offset, Vector3{-37.5, 19.5, 4.3}, PlaneTypeTable[F14].probeOffset);
    MatrixMulVector(expected, offset, plane->orientation);
    AddVector(expected, Vector3(expected), plane->fmPosition);
    EXPECT_NEAR(contact.y, expected.y, 1e-9);
    EXPECT_FALSE(GetContactTarget(contact, 1, 77));
}

// The player's autopilot closes on a far tanker at its altitude, 100 m/s
// faster; within 7.5 km it flies to the station like any receiver.
TEST_F(Tankers, ThePlayersAutopilotClosesOnAFarTankerFirst) {
    tanker();  // at (500 km, 500 km), 6000 m up, 150 m/s
    receivers(10, F16);
    Plane* player = GetPlane(10);
    player->fmPosition = {480000.0, 503000.0, -4000.0};
    player->refueller = 1;
    player->refuelStation = BOOM_HOSE;
    PlayerPlaneId = 10;
    SetPlaneAIMode(10, AI_ATTACHING_PRECONTACT);
    auto load = [&] {
        GeneralFlight.plane = player;
        GeneralFlight.planeId = player->id;
        GeneralFlight.typeRow = player->typeRow;
        GeneralFlight.flight = GetFlight(player->flight);
        LoadPlaneIntoFlightModel(player);
        PrepareFixedWingStep();
    };
    load();
    MoveToPrecontact();
    EXPECT_NEAR(GeneralFlight.requiredHeading, std::atan2(-3000.0, 20000.0), 1e-9);
    EXPECT_DOUBLE_EQ(GeneralFlight.requiredSpeed, 250.0);
    EXPECT_DOUBLE_EQ(GeneralFlight.requiredAltitude, -6000.0);
    // 7 km behind: the station law takes over.
    player->fmPosition = {493000.0, 500000.0, -6000.0};
    load();
    MoveToPrecontact();
    EXPECT_NE(GeneralFlight.requiredSpeed, 250.0);
    // A computer pilot as far away flies to the station at once.
    PlayerPlaneId = -1;
    player->fmPosition = {480000.0, 503000.0, -4000.0};
    load();
    MoveToPrecontact();
    EXPECT_NE(GeneralFlight.requiredSpeed, 250.0);
    GeneralFlight.plane = nullptr;
}

TEST_F(Tankers, ConnectAndDisconnect) {
    tanker();
    receivers(10, F16);
    Plane* receiver = GetPlane(10);
    receiver->refueller = 1;
    receiver->refuelStation = BOOM_HOSE;
    FindRefueller(1)->hoseUser[BOOM_HOSE] = 10;
    ConnectReceiver(10);
    EXPECT_EQ(receiver->aiMode, AI_REFUELLING);
    EXPECT_EQ(IsRefuelContactMade(10), 1);
    EXPECT_EQ(genworld::count("seq 7 86"), 1);
    DisconnectReceiver(1, 10);
    EXPECT_EQ(receiver->aiMode, AI_DONE_REFUELLING);
    EXPECT_EQ(FindRefueller(1)->hoseUser[BOOM_HOSE], -1);
    EXPECT_EQ(genworld::count("seq 7 85"), 1);
    EXPECT_FALSE(receiver->status & PLANE_PROBE_WANTED);
    // Without its tanker the receiver is still let go.
    SetPlaneAIMode(11, AI_REFUELLING);
    DisconnectReceiver(55, 11);
    EXPECT_EQ(GetPlane(11)->aiMode, AI_DONE_REFUELLING);
}

TEST_F(Tankers, VanishedReceiversAndFlightsLeaveTheRecord) {
    tanker();
    const Flight* a = receivers(10, F16);
    const Flight* b = receivers(20, F16);
    QueueFlightForTanker(a->id, 1);
    QueueFlightForTanker(b->id, 1);
    UpdateTankerPlane(1);
    UpdateTankerPlane(1);
    Refueller* r = FindRefueller(1);
    ASSERT_EQ(r->hoseUser[BOOM_HOSE], 10);
    ReleasePlane(10);
    UpdateTankerPlane(1);
    EXPECT_EQ(r->hoseUser[BOOM_HOSE], 11) << "the hose goes to the next member waiting";
    GetFlightSlot(b->id)->active = 0;
    UpdateTankerPlane(1);
    EXPECT_EQ(r->queue[0], -1);
    ResetTankerQueue(1);
    EXPECT_EQ(r->servedFlight, -1);
    EXPECT_EQ(r->hoseUser[BOOM_HOSE], -1);
}

TEST_F(Tankers, AFullReceiverIsToldOnceInThirtySeconds) {
    tanker();
    const Flight* flight = receivers(10, F16);
    QueueFlightForTanker(flight->id, 1);
    UpdateTankerPlane(1);
    UpdateTankerPlane(1);
    Plane* receiver = GetPlane(10);
    SetPlaneAIMode(10, AI_REFUELLING);
    receiver->fuel = static_cast<float>(0.96 * CalcFuelCapacity(receiver));
    Sent.clear();
    for (int i = 0; i < 200; ++i) UpdateTankerPlane(1);
    EXPECT_TRUE(Sent.empty()) << "below 97 per cent";
    receiver->fuel = static_cast<float>(0.98 * CalcFuelCapacity(receiver));
    for (int i = 0; i < 500; ++i) UpdateTankerPlane(1);  // 10 s
    EXPECT_EQ(kinds(), (std::vector<int>{147}));
    for (int i = 0; i < 1000; ++i) UpdateTankerPlane(1);  // 20 s on: still quiet
    EXPECT_EQ(Sent.size(), 1u);
    for (int i = 0; i < 1000; ++i) UpdateTankerPlane(1);  // past 30 s from the call
    EXPECT_EQ(Sent.size(), 2u);
}

TEST_F(Tankers, AServedFlightAllDoneMakesWayForTheNext) {
    tanker();
    const Flight* a = receivers(10, F16);
    const Flight* b = receivers(20, F16);
    QueueFlightForTanker(a->id, 1);
    QueueFlightForTanker(b->id, 1);
    UpdateTankerPlane(1);
    UpdateTankerPlane(1);
    for (ObjectId id : {10, 11}) GetPlane(id)->aiMode = AI_DONE_REFUELLING;
    genworld::Calls.clear();
    UpdateTankerPlane(1);
    EXPECT_EQ(genworld::count("seq 7 10"), 1) << "the boom comes in";
    EXPECT_EQ(FindRefueller(1)->servedFlight, b->id);
}

}  // namespace

namespace {

TEST_F(Tankers, ReceiversWithoutATankerRecordGoBackToCruising) {
    Flight* flight = receivers(10, F16);
    GeneralFlight.plane = GetPlane(10);
    AwaitRefuel();
    EXPECT_EQ(flight->mode, AI_CRUISING) << "no tanker flight";
    // A tanker plane without a record.
    flyingPlane(1, KC135, 150.0, 0.0, -6000.0);
    const Flight* tankerFlight = flightOf({1});
    flight->mode = AI_AWAITING_REFUEL;
    flight->tankerFlight = tankerFlight->id;
    AwaitRefuel();
    EXPECT_EQ(flight->mode, AI_CRUISING);
    flight->mode = AI_AWAITING_REFUEL;
    GetPlane(10)->refueller = 1;
    MoveToPrecontact();
    EXPECT_EQ(flight->mode, AI_CRUISING);
    // With a record, a receiver whose hose went to another is done.
    MakeRefueller(1);
    GetPlane(10)->refuelStation = BOOM_HOSE;
    SetPlaneAIMode(10, AI_ATTACHING);
    AttachToTanker();
    EXPECT_EQ(GetPlane(10)->aiMode, AI_DONE_REFUELLING);
    // A flight neither served nor queued goes back to its route.
    flight->mode = AI_AWAITING_REFUEL;
    AwaitRefuel();
    EXPECT_EQ(flight->mode, AI_CRUISING);
    GeneralFlight.plane = nullptr;
}

}  // namespace
