/*
 * Checks that a player's flight moves to the runway hold only once the player's own plane is close
 * to it. The fixture writes a one-runway airbase template, reads it, adds one airfield target area
 * and builds airbases from that. Teardown frees them and resets the target and player globals for
 * later tests. One test checks the distance rule directly; the other runs a flight update and
 * counts tower calls through a swapped radio hook.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "ai/activeflt.h"
#include "ai/aimode.h"
#include "ai/radio.h"
#include "sim/abtempl.h"
#include "sim/airbase.h"
#include "sim/cg_targ.h"
#include "sim/gamestate.h"
#include "tests/flight/genworld.h"
#include "tests/support/workdir.h"

namespace {

using genworld::typeNamed;

// One runway along north with its two ends 500 m either side of the centre.
const char* const Layout =
    "AIRBASE_TYPE ADEN_AIRBASE\n"
    "NUM_RUNWAYS 1\n"
    "RUNWAY 0 0 1000 20 0 2 0 1\n"
    "NUM_AIRBASE_NODES 3\n"
    "AIRBASE_NODE RUNEND 0 0 0 -500 1 2\n"
    "AIRBASE_NODE RUNEND 0 32768 0 500 1 2\n"
    "AIRBASE_NODE TAXI 0 0 50 0 1 0\n"
    "NUM_HELIPADS 0\n"
    "END_AIRBASE\n";

class HoldStage : public GenWorld {
protected:
    void SetUp() override {
        GenWorld::SetUp();
        // The templates must be read before CreateAirbases, which builds airbases from the target
        // area set up in between.
        ReadAirbaseTemplates(writeTestFile("holdstage", "airbase.dat", Layout).c_str());
        // Zeroing the table and counts makes the area added below the only one, at index 0.
        std::memset(SSTargets, 0, sizeof SSTargets);
        TargetAreas = SSTargets;
        TargetAreaCount = 0;
        AirfieldAreaCount = PortAreaCount = 0;
        SSTarget& a = SSTargets[TargetAreaCount];
        std::snprintf(a.name, sizeof a.name, "%s", "Aden Airport");
        a.type = 120;
        a.tileX = 100;
        a.tileZ = 50;
        a.height = -10;
        a.airbase = a.port = -1;
        a.index = static_cast<std::int16_t>(TargetAreaCount++);
        ++AirfieldAreaCount;
        CreateAirbases();
    }
    void TearDown() override {
        // Freeing and resetting the player ids keeps later tests from seeing this airbase or a
        // player plane.
        FreeAirbases();
        FreePorts();
        FreeAirbaseTemplateBlocks();
        TargetAreas = nullptr;
        TargetAreaCount = 0;
        PlayerPlaneId = -1;
        PlayerFlightId = -1;
        GenWorld::TearDown();
    }
};

// The player's flight waits at the hold until the player's own plane is
// within 250 m of the hold at its runway's start.
TEST_F(HoldStage, PlayerIsAtTheHoldWithin250Metres) {
    const int node = GetRunwayStartNode(0, 0);
    ASSERT_GE(node, 0);
    Vector3 hold;
    GetApronNodePosition(hold, 0, node);
    Plane* player = flyingPlane(1, typeNamed("f16"), 0.0, 0.0, hold.z, hold);
    player->onGround = 1;
    player->aiMode = AI_TAXIING;
    Flight* flight = flightOf({1});
    flight->homeAirbase = 0;
    flight->runway = 0;
    PlayerPlaneId = 1;
    PlayerFlightId = flight->id;
    struct Case {
        double offset;
        bool there;
    };
    // The offsets straddle 250 m: 249 m counts and 251 m does not, for both stages alike.
    for (const Case c : {Case{0.0, true}, Case{249.0, true}, Case{251.0, false}}) {
        // Moving along y only makes the distance from the hold equal the offset.
        player->fmPosition = {hold.x, hold.y + c.offset, hold.z};
        EXPECT_EQ(PlayerAtStage(flight, AI_WAITING_ON_HOLD), c.there) << c.offset;
        EXPECT_EQ(PlayerAtStage(flight, AI_WAITING_ON_RUNWAY), c.there) << c.offset;
    }
    // In the air only its AI mode counts.
    player->fmPosition = hold;
    // Still at the hold but airborne: the 0 m case that passed above now fails until aiMode itself
    // is the hold mode.
    player->onGround = 0;
    EXPECT_FALSE(PlayerAtStage(flight, AI_WAITING_ON_HOLD));
    player->aiMode = AI_WAITING_ON_HOLD;
    EXPECT_TRUE(PlayerAtStage(flight, AI_WAITING_ON_HOLD));
}

int TowerCalls = 0;
std::uint8_t countTowerCall(int kind, const std::int32_t*, const std::int32_t*) {
    if (kind == 8) ++TowerCalls;
    return 1;
}

TEST_F(HoldStage, PlayersFlightHoldsWhenThePlayerReachesTheHold) {
    Vector3 hold;
    GetApronNodePosition(hold, 0, GetRunwayStartNode(0, 0));
    // The player starts 400 m out, past the 250 m limit, while the wingman already waits 30 m from
    // the hold.
    Plane* player = flyingPlane(1, typeNamed("f16"), 0.0, 0.0, hold.z, {hold.x, hold.y + 400.0, 0.0});
    Plane* wingman = flyingPlane(2, typeNamed("f16"), 0.0, 0.0, hold.z, {hold.x, hold.y + 30.0, 0.0});
    player->onGround = wingman->onGround = 1;
    player->aiMode = AI_TAXIING;
    wingman->aiMode = AI_WAITING_ON_HOLD;
    Flight* flight = flightOf({1, 2});
    flight->mode = AI_TAXIING;
    flight->homeAirbase = 0;
    flight->runway = 0;
    flight->waypointCount = 2;
    flight->currentWaypoint = 1;
    flight->waypoints[0].task = TASK_TAKEOFF;
    PlayerPlaneId = 1;
    PlayerFlightId = flight->id;
    TowerCalls = 0;
    // Restored to PostRadioMessage at the end so later tests post normally.
    RadioSend = countTowerCall;
    UpdateActiveFlight(flight);
    EXPECT_EQ(flight->mode, AI_TAXIING) << "the player is 400 m from the hold";
    // 200 m is inside 250 m, so the next update should switch to holding and make exactly one
    // kind-8 call.
    player->fmPosition.y = hold.y + 200.0;
    UpdateActiveFlight(flight);
    EXPECT_EQ(flight->mode, AI_WAITING_ON_HOLD);
    EXPECT_EQ(TowerCalls, 1);
    RadioSend = PostRadioMessage;
}

}  // namespace
