#include <gtest/gtest.h>

#include <cstring>

#include "ai/aimode.h"
#include "ai/flightupd.h"
#include "ai/sideserv.h"
#include "core/gametime.h"
#include "net/commain.h"
#include "net/level_pending.h"
#include "sim/gamestate.h"
#include "sim/sides.h"
#include "tests/flight/genworld.h"

namespace {

using genworld::typeNamed;

constexpr double BASE = 300000.0;  // the player's north and east (m)

class FlightUpdate : public GenWorld {
protected:
    void SetUp() override {
        GenWorld::SetUp();
        GameClock = GameTime{0, 12, 0, 0, 0};
        PlayState = 0;
        NetGameActive = 0;
        flyingPlane(100, typeNamed("f16"), 200.0, 0.0, -3000.0, {BASE, BASE, 0.0});
        PlayerPlaneId = 100;
        PlayerFlightId = -1;
        ClearPlayerTrack();
        InitSideAwacs();
    }
    void TearDown() override {
        PlayerPlaneId = -1;
        NetGameActive = 0;
        PlayState = 0;
        CommsInfo.localId = -1;
        GenWorld::TearDown();
    }
    // A flight of one plane this far north of the player, last updated
    // `age` seconds ago.
    Flight* flightAt(ObjectId plane, double north, double age, std::uint8_t active = 1) {
        flyingPlane(plane, typeNamed("f16"), 200.0, 0.0, -3000.0, {BASE + north, BASE, 0.0});
        Flight* flight = flightOf({plane});
        flight->active = active;
        GameTime then = GameClock;
        AddGameTimeTicks(&then, -static_cast<int>(age * TICKS_PER_SECOND));
        flight->lastUpdate = then;
        return flight;
    }
};

// A flight is looked after only when more than 10 s have passed; a stale one
// moves as if 20 s had.
TEST_F(FlightUpdate, ElapsedTime) {
    struct Case {
        double age;
        bool updated;
        double step;
        float countdownBefore, countdownAfter;
    };
    const Case cases[] = {
        {10.0, false, 0.0, 15.0f, 15.0f},
        {11.0, true, 11.0, 15.0f, 4.0f},
        {11.0, true, 11.0, 5.0f, 0.0f},
        {11.0, true, 11.0, -2.0f, 0.0f},
        {5000.0, true, 20.0, 30.0f, 10.0f},
    };
    ObjectId id = 1;
    for (const Case& c : cases) {
        Flight* flight = flightAt(id++, 1000.0, c.age);
        flight->updateCountdown = c.countdownBefore;
        const GameTime before = flight->lastUpdate;
        FlightStep = -1.0;
        UpdateFlight(flight->id, 0);
        SCOPED_TRACE(testing::Message() << "age " << c.age);
        if (c.updated) {
            EXPECT_DOUBLE_EQ(FlightStep, c.step);
            EXPECT_EQ(GameTimeToTicks(&flight->lastUpdate), GameTimeToTicks(&GameClock));
        } else {
            EXPECT_EQ(FlightStep, -1.0);
            EXPECT_EQ(GameTimeToTicks(&flight->lastUpdate), GameTimeToTicks(&before));
        }
        EXPECT_FLOAT_EQ(flight->updateCountdown, c.countdownAfter);
    }
}

// Active within 120 km, abstract again at 144 km; between, a flight keeps its state.
TEST_F(FlightUpdate, ActivationDistances) {
    struct Case {
        double north;
        std::uint8_t active, after;
    };
    const Case cases[] = {
        {119000.0, 0, 1}, {121000.0, 0, 0}, {130000.0, 0, 0}, {130000.0, 1, 1},
        {143900.0, 1, 1}, {144000.0, 1, 0}, {200000.0, 1, 0},
    };
    ObjectId id = 1;
    for (const Case& c : cases) {
        Flight* flight = flightAt(id++, c.north, 11.0, c.active);
        UpdateFlight(flight->id, 0);
        EXPECT_EQ(flight->active, c.after) << c.north << " from " << int(c.active);
    }
}

TEST_F(FlightUpdate, DogfightAndLevelEndKeepFlightsActive) {
    Flight* fighting = flightAt(1, 300000.0, 11.0, 1);
    fighting->mode = AI_DOGFIGHTING;
    UpdateFlight(fighting->id, 0);
    EXPECT_EQ(fighting->active, 1);
    Flight* ending = flightAt(2, 300000.0, 11.0, 1);
    PlayState = 6;
    UpdateFlight(ending->id, 0);
    EXPECT_EQ(ending->active, 1);
    // The time skip makes every flight abstract.
    PlayState = 0;
    Flight* near = flightAt(3, 1000.0, 11.0, 1);
    UpdateFlight(near->id, 1);
    EXPECT_EQ(near->active, 0);
}

// A flight simulated on another machine is never simulated here, even near the player.
TEST_F(FlightUpdate, OtherOwnersFlightIsOnlyRequested) {
    NetGameActive = 1;
    CommsInfo.localId = 3;
    Flight* flight = flightAt(1, 1000.0, 11.0, 0);
    flight->ownerNetId = 5;
    flight->mode = AI_CRUISING;
    UpdateFlight(flight->id, 0);
    EXPECT_EQ(flight->active, 0);
    EXPECT_EQ(flight->mode, AI_CRUISING);
    flight->ownerNetId = 3;
    flight->lastUpdate = GameTime{0, 11, 0, 0, 0};
    UpdateFlight(flight->id, 0);
    EXPECT_EQ(flight->active, 1);
}

// In a network game a human player's plane near the flight counts as well:
// its kept position for activation, its plane's position for deactivation.
TEST_F(FlightUpdate, NetworkPlayersKeepFlightsActive) {
    NetGameActive = 1;
    CommsInfo.localId = 3;
    flyingPlane(50, typeNamed("f16"), 200.0, 0.0, -3000.0, {BASE + 400000.0, BASE, 0.0});
    NetPlayer saved = NetPlayers[2];
    NetPlayers[2] = NetPlayer{};
    NetPlayers[2].commsId = 7;
    NetPlayers[2].planeId = 50;
    NetPlayers[2].status = NET_PLAYER_PLAYING;
    NetPlayers[2].position[0] = BASE + 400000.0;
    NetPlayers[2].position[1] = BASE;
    Flight* far = flightAt(1, 390000.0, 11.0, 0);
    far->ownerNetId = 3;
    UpdateFlight(far->id, 0);
    EXPECT_EQ(far->active, 1);
    EXPECT_TRUE(IsFlightNearNetPlayer(far->id, 7));
    EXPECT_FALSE(IsFlightNearNetPlayer(far->id, 8));
    Flight* kept = flightAt(2, 390000.0, 11.0, 1);
    kept->ownerNetId = 3;
    UpdateFlight(kept->id, 0);
    EXPECT_EQ(kept->active, 1);
    NetPlayers[2].status = 5;  // not in the game
    kept->lastUpdate = GameTime{0, 11, 0, 0, 0};
    UpdateFlight(kept->id, 0);
    EXPECT_EQ(kept->active, 0);
    NetPlayers[2] = saved;
}

TEST_F(FlightUpdate, FlightWithoutMembersGoesOutOfUse) {
    Flight* flight = flightAt(1, 1000.0, 11.0);
    flight->members[0] = -1;
    UpdateFlight(flight->id, 0);
    EXPECT_EQ(flight->mode, 0);
    EXPECT_EQ(flight->memberCount, 0);
    UpdateFlight(-1, 0);           // nothing but the track
    UpdateFlight(WORLD_FLIGHTS, 0);  // refused id
}

// The track keeps 500 points at most; then 250 (the odd ones) at half the rate.
TEST_F(FlightUpdate, PlayerTrackCompaction) {
    Plane* player = GetPlane(100);
    int calls = 0;
    while (PlayerTrack.count < PLAYER_TRACK_POINTS - 1) {
        player->pos.x = ++calls;
        RecordPlayerTrack();
    }
    EXPECT_EQ(PlayerTrack.interval, 1);
    EXPECT_EQ(PlayerTrack.points[10].x, 11);
    player->pos.x = ++calls;
    RecordPlayerTrack();  // the 500th point: halved at once
    EXPECT_EQ(PlayerTrack.count, 250);
    EXPECT_EQ(PlayerTrack.interval, 2);
    for (int k : {0, 1, 124, 249}) EXPECT_EQ(PlayerTrack.points[k].x, 2 * k + 2) << k;
    // New points every second call now.
    player->pos.x = 9001;
    RecordPlayerTrack();
    EXPECT_EQ(PlayerTrack.count, 250);
    player->pos.x = 9002;
    RecordPlayerTrack();
    EXPECT_EQ(PlayerTrack.count, 251);
    EXPECT_EQ(PlayerTrack.points[250].x, 9002);
    // A mission load clears it.
    ClearPlayerTrack();
    EXPECT_EQ(PlayerTrack.count, 0);
    EXPECT_EQ(PlayerTrack.points[0].x, -1);
}

// A flight inside two hostile borders is reported to the first border's side only.
TEST_F(FlightUpdate, FirstHostileBorderTakesTheContact) {
    SideCount = 3;
    SideMembership[0][2] = 0;
    SideMembership[2][2] = 1;
    SideRelation[0][2] = SideRelation[2][0] = RELATION_ENEMY;
    Border borders[3] = {};
    const std::uint8_t allegiances[3] = {0, 2, 1};  // own country first: skipped
    for (int b = 0; b < 3; ++b) {
        Border& border = borders[b];
        border.allegiance = allegiances[b];
        const std::int16_t xs[5] = {0, 399, 399, 0, 0}, zs[5] = {0, 0, 399, 399, 0};
        border.politicalCount = border.geographicCount = 5;
        for (int i = 0; i < 5; ++i) {
            border.politicalX[i] = border.geographicX[i] = xs[i];
            border.politicalZ[i] = border.geographicZ[i] = zs[i];
        }
        CalcBorderCentre(&border);
        if (!IsInsideBorder(100, 100, &border))  // wind the other way round
            for (int i = 0; i < 5; ++i) border.politicalZ[i] = zs[4 - i], border.politicalX[i] = xs[4 - i];
        ASSERT_TRUE(IsInsideBorder(100, 100, &border));
    }
    Border* savedBorders = Borders;
    const int savedCount = BorderCount;
    Borders = borders;
    BorderCount = 3;
    Flight* flight = flightAt(1, 1000.0, 11.0);
    UpdateFlight(flight->id, 0);
    EXPECT_TRUE(IsSideContact(flight, AwacsContacts[2]));
    EXPECT_FALSE(IsSideContact(flight, AwacsContacts[1]));
    EXPECT_FALSE(IsSideContact(flight, AwacsContacts[0]));
    // Reported once: the next update finds it listed and goes on to the next border.
    flight->lastUpdate = GameTime{0, 11, 0, 0, 0};
    UpdateFlight(flight->id, 0);
    EXPECT_TRUE(IsSideContact(flight, AwacsContacts[1]));
    int listed = 0;
    for (const ContactNode* n = AwacsContacts[2].used; n; n = n->next) ++listed;
    EXPECT_EQ(listed, 1);
    // A flight on the ground is not tested.
    Flight* parked = flightAt(2, 1000.0, 11.0);
    parked->mode = AI_WAITING_IN_HANGAR;
    UpdateFlight(parked->id, 0);
    EXPECT_FALSE(IsSideContact(parked, AwacsContacts[2]));
    Borders = savedBorders;
    BorderCount = savedCount;
}

TEST(SideContacts, TenNodesThenNothing) {
    InitSideAwacs();
    EXPECT_EQ(SideAwacs[3].plane, -1);
    EXPECT_EQ(AwacsPlaneCount, 0);
    Flight flights[11] = {};
    for (Flight& f : flights) AddSideContact(&f, AwacsContacts[3]);
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(IsSideContact(&flights[i], AwacsContacts[3])) << i;
    EXPECT_FALSE(IsSideContact(&flights[10], AwacsContacts[3]));
    EXPECT_EQ(AwacsContacts[3].used->contact, &flights[9]);  // newest first
    EXPECT_EQ(AwacsContacts[3].freeList, nullptr);
    EXPECT_FALSE(IsSideContact(&flights[0], AwacsContacts[4]));
    InitSideAwacs();
    EXPECT_EQ(AwacsContacts[3].used, nullptr);
    EXPECT_EQ(AwacsContacts[3].freeList, &AwacsContacts[3].nodes[0]);
}

}  // namespace
