#include "ai/flightquery.h"

#include <gtest/gtest.h>

#include "ai/aimode.h"
#include "net/level_pending.h"
#include "net/netflight.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/wpalien.h"

namespace {

class FlightQueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        AllocFlightStore(WORLD_FLIGHTS);
        for (int i = 0; i < 3; ++i) {
            Flight* flight = AllocFlight();
            flight->mode = AI_CRUISING;
            flight->memberCount = 2;
            flight->members[0] = static_cast<ObjectId>(10 + i);
            flight->members[1] = static_cast<ObjectId>(20 + i);
        }
        numflights = 3;
        PlayerFlightId = -1;
        NetGameActive = 0;
    }
    void TearDown() override { FreeFlightStore(); }
};

TEST_F(FlightQueryTest, OnlyFlightsInUseWithALeaderId) {
    EXPECT_EQ(GetFlight(0), GetFlightSlot(0));
    EXPECT_EQ(GetFlight(2), GetFlightSlot(2));
    EXPECT_EQ(GetFlight(-1), nullptr);
    EXPECT_EQ(GetFlight(3), nullptr);  // not below numflights
    GetFlightSlot(0)->mode = AI_BLANK;
    EXPECT_EQ(GetFlight(0), nullptr);
    GetFlightSlot(1)->memberCount = 0;
    EXPECT_EQ(GetFlight(1), nullptr);
    GetFlightSlot(2)->members[0] = -1;  // the first slot is empty although a wingman lives
    EXPECT_EQ(GetFlight(2), nullptr);
    GetFlightSlot(2)->members[0] = 4000;  // a ground-unit id is no leader
    EXPECT_EQ(GetFlight(2), nullptr);
    GetFlightSlot(2)->members[0] = DUMMY_PLANE_ID;  // a plane id, even the dummy's
    EXPECT_NE(GetFlight(2), nullptr);
}

TEST_F(FlightQueryTest, HumanFlightIsThePlayersOwn) {
    EXPECT_FALSE(IsHumanFlight(-1));
    EXPECT_FALSE(IsHumanFlight(1));
    PlayerFlightId = 1;
    EXPECT_TRUE(IsHumanFlight(1));
    EXPECT_FALSE(IsHumanFlight(2));
    EXPECT_FALSE(IsHumanFlight(-1));
}

// A network player counts while in the game (status 4) and while its plane
// belongs to the flight.
TEST_F(FlightQueryTest, HumanFlightOfANetworkPlayer) {
    AllocPlaneTable();
    AllocPlanes();
    ResetPlanes();
    GetPlaneSlot(11)->status = 0;  // in use
    NetPlayers[2] = NetPlayer{};
    NetPlayers[2].commsId = 5;
    NetPlayers[2].planeId = 11;
    struct Case {
        std::uint8_t status;
        std::int16_t planeFlight, asked;
        bool netGame, inFlight, human;
    };
    const Case cases[] = {
        {4, 1, 1, true, true, true},    {3, 1, 1, true, false, false},  {4, 2, 1, true, false, false},
        {4, 1, -1, true, false, false}, {4, 1, 1, false, true, false},  // outside a network game: not human
    };
    for (const Case& c : cases) {
        NetPlayers[2].status = c.status;
        GetPlaneSlot(11)->flight = c.planeFlight;
        NetGameActive = c.netGame ? 1 : 0;
        SCOPED_TRACE(testing::Message() << int{c.status} << " " << c.planeFlight << " " << c.asked);
        EXPECT_EQ(IsNetPlayerInFlight(c.asked), c.inFlight ? 1 : 0);
        EXPECT_EQ(IsHumanFlight(c.asked), c.human);
    }
    // A player without a plane, or whose plane is gone.
    NetPlayers[2].status = 4;
    NetPlayers[2].planeId = -1;
    EXPECT_EQ(IsNetPlayerInFlight(1), 0);
    NetPlayers[2].planeId = 11;
    GetPlaneSlot(11)->flight = 1;
    GetPlaneSlot(11)->status = PLANE_FREE;
    EXPECT_EQ(IsNetPlayerInFlight(1), 0);
    NetPlayers[2] = NetPlayer{};
    FreePlanes();
}

}  // namespace
