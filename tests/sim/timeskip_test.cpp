// The time skip over a small world: the player's plane and flight, a side's
// AWACS, no groups or airbases; the game clock and the refusals.
#include "sim/timeskip.h"

#include <gtest/gtest.h>

#include <cstring>

#include "ai/sideserv.h"
#include "ai/zones.h"
#include "cockpit/avm.h"
#include "cockpit/input_pending.h"
#include "cockpit/pq.h"
#include "cockpit/gamemsg.h"
#include "core/gametime.h"
#include "core/memory.h"
#include "missions/readpdl.h"
#include "net/input_pending.h"
#include "net/level_pending.h"
#include "net/timeskip_pending.h"
#include "render/ss.h"
#include "sim/airbase.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/groups.h"
#include "sim/wpalien.h"
#include "tests/support/fatal_throw.h"

namespace {

// The side AWACS service runs once a step: the test counts the steps through
// it and raises a threat in the step it is told to.
int awacsSteps = 0;
// 0 never matches, because the counter reaches 1 at the first step; a test sets a step number to
// raise a threat in that step.
int threatInStep = 0;

}  // namespace

// Kept outside the anonymous namespace so it has external linkage under the name the skip's side
// service calls. Each call counts one step.
void AwacsVectorFlight(ObjectId) {
    ++awacsSteps;
    if (awacsSteps == threatInStep) SkipUnderThreat = 1;
}

namespace {

// Shape redirect stubs: every shape lookup gives 0, and calls and sequences do nothing, so the
// skip runs without shape data.
std::int16_t noShape(const char*) { return 0; }
void noShapeCall(std::int16_t) {}
void noSequence(std::int16_t, int) {}
const SuperShapeCallRedirect noShapes = {noShape, noShapeCall, noShapeCall, noSequence};

std::uint32_t virtualTicks = 0;
// Each read of the clock advances 6000 ticks, so any wait timed on TickClock reaches its limit at
// once instead of waiting in real time.
std::uint32_t virtualClock() { return virtualTicks += 6000; }

// Seconds from the start of day 0: GameTime{0, 12, 0, 0, 0} gives 12 x 3600 = 43200, the base the
// tests subtract.
int seconds(const GameTime& t) { return ((t.day * 24 + t.hour) * 60 + t.minute) * 60 + t.second; }

// FatalError, the shape redirect and TickClock are swapped in SetUp and restored in TearDown. A
// fatal error throws, so EXPECT_FATAL can catch it.
class TimeSkipTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedFatal = FatalError;
        savedRedirect = SsCallRedirect;
        savedTicks = TickClock;
        FatalError = ThrowingFatalError;
        SsCallRedirect = &noShapes;
        ResetQueues();
        InitAvionicsDisplays();
        emmInit();
        AllocPlaneTable();
        AllocPlanes();
        ResetPlanes();
        ASSERT_GT(AllocFlightStore(4), 0);
        InitZones();
        numGroups = 0;
        AirbaseCount = 0;
        // No side has an AWACS until plane 1 is given to side 0 below.
        for (SideServiceRecord& side : SideAwacs) side.plane = -1;
        // The player's plane alone in its flight, and a side's AWACS.
        CreatePlane(0, 5, 0, 0, 0, 0, 0);
        CreatePlane(1, 5, 0, 0, 0, 0, 0);
        SideAwacs[0].plane = 1;
        PlayerPlaneId = 0;
        // addFlight sets the plane's flight, so PlayerFlightId and plane 0 point at each other.
        PlayerFlightId = addFlight(0, 0);
        // An airborne AWACS on patrol keeps its side's service (a grounded or
        // parked one is replaced).
        GetFlightSlot(addFlight(1, 0))->mode = 9;
        GetPlane(1)->onGround = 0;
        PlayerState = PlayerStateRecord{};
        PlayerState.controlMode = CONTROL_MODE_FLYING;
        GameClock = GameTime{0, 12, 0, 0, 0};
        NetGameActive = 0;
        SkipInProgress = 0;
        SkipUnderThreat = 0;
        // Each step checks the mission's completion: a mission without conditions.
        CompletionExpressionCount = 0;
        GameMessage.text[0] = 0;
        awacsSteps = 0;
        threatInStep = 0;
        virtualTicks = 0;
        TickClock = virtualClock;
    }
    void TearDown() override {
        TickClock = savedTicks;
        NetGameActive = 0;
        PlayerPlaneId = -1;
        PlayerFlightId = -1;
        for (SideServiceRecord& side : SideAwacs) side.plane = -1;
        FreeFlightStore();
        FreePlanes();
        ResetQueues();
        SsCallRedirect = savedRedirect;
        FatalError = savedFatal;
    }
    FatalErrorFn savedFatal = nullptr;
    const SuperShapeCallRedirect* savedRedirect = nullptr;
    ClockHookFn savedTicks = nullptr;
    std::int16_t addFlight(ObjectId plane, std::int32_t owner) {
        Flight* flight = AllocFlight();
        flight->id = static_cast<std::int16_t>(flight->slot);
        if (numflights <= flight->id) numflights = static_cast<std::int16_t>(flight->id + 1);
        flight->mode = 4;  // parked: the flight update leaves it where it is
        flight->active = 0;
        flight->ownerNetId = owner;
        for (ObjectId& member : flight->members) member = -1;
        flight->members[0] = plane;
        flight->memberCount = 1;
        flight->planeType = 5;
        // Far above any low-fuel line; the refusal test drops the player's flight to 10 to trigger
        // one.
        flight->fuel = 1.0e7f;
        flight->pos[0] = 300000.0;
        flight->pos[1] = 310000.0;
        flight->pos[2] = -5000.0;
        GetPlane(plane)->flight = flight->id;
        return flight->id;
    }
};

TEST_F(TimeSkipTest, StepsOfThirtySecondsRoundUp) {
    struct Case {
        int asked, steps;
    };
    // Steps are 30 s, rounded up: 61 s gives 3 steps (90 s) and 600 s gives 20. The AWACS counter
    // must match the steps, and the clock counter ends back at GAME_CLOCK_TICKS.
    for (const Case c : {Case{1, 1}, Case{30, 1}, Case{61, 3}, Case{600, 20}}) {
        GameClock = GameTime{0, 12, 0, 0, 0};
        awacsSteps = 0;
        ASSERT_EQ(SkipTime(c.asked), 1) << c.asked;
        EXPECT_EQ(seconds(GameClock) - 12 * 3600, c.steps * 30) << c.asked;
        EXPECT_EQ(awacsSteps, c.steps) << c.asked;
        EXPECT_EQ(SkipInProgress, 0);
        EXPECT_EQ(GameClockCounter, GAME_CLOCK_TICKS);
    }
    // The player's plane stands where its flight is after the skip.
    const Flight* own = GetFlightSlot(PlayerFlightId);
    EXPECT_EQ(GetPlane(0)->fmPosition.x, own->pos[0]);
    EXPECT_EQ(GetPlane(0)->fmPosition.y, own->pos[1]);
}

TEST_F(TimeSkipTest, EachStepTakes1500TicksOffThePlayerStateCountdown) {
    // 2000 - 1500 leaves 500, and the next step clamps 500 - 1500 to 0.
    PlayerState.countdown = 2000;
    ASSERT_EQ(SkipTime(30), 1);
    EXPECT_EQ(PlayerState.countdown, 500);
    ASSERT_EQ(SkipTime(30), 1);
    EXPECT_EQ(PlayerState.countdown, 0);  // not below 0
    ASSERT_EQ(SkipTime(30), 1);
    EXPECT_EQ(PlayerState.countdown, 0);
}

TEST_F(TimeSkipTest, AThreatStopsTheSkipAfterItsStep) {
    // The threat comes in step 2, so a 3600 s skip stops after 2 steps, 60 s.
    threatInStep = 2;
    ASSERT_EQ(SkipTime(3600), 1);
    EXPECT_EQ(awacsSteps, 2);
    EXPECT_EQ(seconds(GameClock) - 12 * 3600, 60);
}

TEST_F(TimeSkipTest, RefusalsLeaveTheClockAndTheFlights) {
    struct Case {
        const char* why;
        const char* message;
    };
    const Case cases[] = {{"threat", "CANNOT SKIP - UNDER THREAT"}, {"fuel", "CANNOT SKIP - FUEL LOW"}};
    for (const Case& c : cases) {
        // A dogfighting player's flight is under threat.
        GetFlightSlot(PlayerFlightId)->mode = std::strcmp(c.why, "threat") == 0 ? 10 : 4;
        GetFlightSlot(PlayerFlightId)->fuel = std::strcmp(c.why, "fuel") == 0 ? 10.0f : 1.0e7f;
        const double north = GetFlightSlot(1)->pos[0];
        const GameTime before = GameClock;
        GameMessage.text[0] = 0;
        // A refusal returns 0 with its message and moves neither the clock nor flight 1, and no
        // step reaches the AWACS service.
        EXPECT_EQ(SkipTime(600), 0) << c.why;
        EXPECT_STREQ(GameMessage.text, c.message);
        EXPECT_EQ(seconds(GameClock), seconds(before)) << c.why;
        EXPECT_EQ(GetFlightSlot(1)->pos[0], north) << c.why;
        EXPECT_EQ(awacsSteps, 0) << c.why;
        EXPECT_EQ(SkipInProgress, 0) << c.why;
    }
}

TEST_F(TimeSkipTest, NothingToSkipFor) {
    // Zero and negative requests are refused without a message, as is a missing plane in flying
    // mode.
    EXPECT_EQ(SkipTime(0), 0);
    EXPECT_EQ(SkipTime(-30), 0);
    PlayerPlaneId = -1;
    EXPECT_EQ(SkipTime(600), 0) << "no plane outside the campaign's control mode";
    EXPECT_EQ(seconds(GameClock), 12 * 3600);
    EXPECT_STREQ(GameMessage.text, "") << "no refusal message";
}

TEST_F(TimeSkipTest, CampaignModeNeedsNeitherPlaneNorFuel) {
    // In campaign mode the skip runs with no plane and an empty tank: 90 s is 3 whole steps.
    PlayerState.controlMode = CONTROL_MODE_CAMPAIGN;
    PlayerPlaneId = -1;
    GetFlightSlot(PlayerFlightId)->fuel = 0.0f;
    EXPECT_EQ(SkipTime(90), 1);
    EXPECT_EQ(seconds(GameClock) - 12 * 3600, 90);
}

TEST_F(TimeSkipTest, NetworkSkipTakesOverEveryFlightAndWaitsForThePlayers) {
    // Player 9 never answers, and the virtual clock makes the wait reach its limit. The local
    // player's status changes, skip messages go out and the clock still advances 30 s.
    NetGameActive = 1;
    LocalCommsId = 0;
    NetPlayers[0] = NetPlayer{};
    NetPlayers[1] = NetPlayer{};
    NetPlayers[0].commsId = 0;
    NetPlayers[0].status = NET_PLAYER_PLAYING;
    NetPlayers[1].commsId = 9;
    NetPlayers[1].status = NET_PLAYER_PLAYING;  // never answers: the limit ends the wait
    NetSkipsSent = 0;
    EXPECT_EQ(SkipTime(30), 1);
    EXPECT_EQ(NetPlayers[0].status, 5) << "this player skips";
    EXPECT_GT(NetSkipsSent, 0);
    EXPECT_EQ(seconds(GameClock) - 12 * 3600, 30);
    // A flight that another machine keeps: fatal at the limit, with the count.
    GetFlightSlot(1)->ownerNetId = 9;
    EXPECT_FATAL(SkipTime(30), "Failed to acquire all flights; 1 remaining");
    // Reset so later tests start with default network players.
    NetPlayers[0] = NetPlayer{};
    NetPlayers[1] = NetPlayer{};
}

}  // namespace
