// The parachute records against the stores' recording supershape fake.
#include "sim/parachute.h"

#include <gtest/gtest.h>

#include <string>

#include "avionics/views.h"
#include "core/gametime.h"
#include "net/commain.h"
#include "sim/gamestate.h"
#include "sim/sides.h"
#include "tests/sim/world_fakes.h"

namespace {

// Runs each test from a cleared player state, a camera at the origin and 2 ticks per frame.
// InitParachutes runs before the fake's call log is cleared, so each test sees only its own calls.
class ParachuteTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        PlayerState = PlayerStateRecord{};
        CameraEye = {0, 0, 0};
        FrameTicks = 2;
        InitParachutes();
        Fake.calls.clear();
    }
    void TearDown() override {
        PlayerState = PlayerStateRecord{};
        WorldTest::TearDown();
    }
    // Counts records that are neither free nor landed.
    static int inUse() {
        int n = 0;
        for (const Parachute& p : Parachutes) n += (p.flags & (PARACHUTE_FREE | PARACHUTE_LANDED)) == 0;
        return n;
    }
    // The fake's log entry for running sequence n on the record's shape.
    static std::string seq(const Parachute& p, int n) {
        return "ssRunSequence " + std::to_string(p.shape) + " " + std::to_string(n);
    }
};

// Each record gets its own canopy shape, distinct from the player's figure. A second
// InitParachutes resets each of the PARACHUTES shapes once.
TEST_F(ParachuteTest, SetUpLoadsTheShapesOnceAndFreesEveryRecord) {
    EXPECT_TRUE(Fake.callsStartingWith("ssLoad").empty()) << "loaded by the first set-up only";
    for (const Parachute& p : Parachutes) EXPECT_EQ(p.flags, PARACHUTE_FREE);
    EXPECT_NE(Parachutes[0].shape, Parachutes[1].shape) << "a canopy instance each";
    EXPECT_NE(FigureShape, Parachutes[0].shape);
    EXPECT_EQ(Fake.callsStartingWith("ssReset").size(), 0u);
    InitParachutes();
    EXPECT_EQ(Fake.callsStartingWith("ssReset").size(), static_cast<std::size_t>(PARACHUTES));
}

TEST_F(ParachuteTest, ADelayOf100TicksFallsTo1960ThenOpensAt630) {
    // A fixed seed makes the random drift repeatable, and the check only bounds it to -200..199.
    SetRandomSeed(99);
    AddParachute(7, 1000, -900000, 2000, 100, 7);
    Parachute& p = Parachutes[0];
    ASSERT_EQ(p.flags, 0);
    EXPECT_EQ(p.plane, 7);
    EXPECT_GE(p.driftX, -200);
    EXPECT_LT(p.driftX, 200);
    // Adding runs sequence 0, resets the shape, then runs the sequence given as the last argument
    // (7).
    EXPECT_EQ(Fake.calls, (std::vector<std::string>{seq(p, 0), "ssReset " + std::to_string(p.shape), seq(p, 7)}));
    Fake.calls.clear();
    std::int32_t fastest = 0;
    int updates = 0;
    while (p.fallSpeed != PARACHUTE_OPEN_SPEED && updates < 100) {
        fastest = p.fallSpeed;
        UpdateParachutes();
        ++updates;
    }
    // At 2 ticks a frame, the delay of 100 runs out after 50 updates. The last free-fall speed
    // before the canopy opens is 1960.
    EXPECT_EQ(updates, 50);
    EXPECT_EQ(fastest, 1960);
    EXPECT_EQ(p.delay, 0);
    EXPECT_EQ(Fake.calls, (std::vector<std::string>{seq(p, PARACHUTE_SEQ_FREE_FALL), seq(p, PARACHUTE_SEQ_CANOPY)}))
        << "free fall once past 500, then the canopy";
    UpdateParachutes();
    EXPECT_EQ(p.fallSpeed, PARACHUTE_OPEN_SPEED) << "the canopy holds the speed";
}

// A delay of 30000 keeps it in free fall for all 200 updates, so the speed must stop at the
// terminal value.
TEST_F(ParachuteTest, FreeFallStopsAtTerminalSpeed) {
    AddParachute(7, 0, -9000000, 0, 30000, 7);
    for (int i = 0; i < 200; ++i) UpdateParachutes();
    EXPECT_EQ(Parachutes[0].fallSpeed, PARACHUTE_TERMINAL_SPEED);
}

TEST_F(ParachuteTest, DriftMovesAndTurnsIt) {
    AddParachute(7, 0, -900000, 0, 100, 7);
    Parachute& p = Parachutes[0];
    p.driftX = 150;
    p.driftZ = -100;
    // Over 10 ticks, a drift of 150 moves x by 30 and a drift of -100 moves z by -20.
    FrameTicks = 10;
    UpdateParachutes();
    EXPECT_EQ(p.x, 30);
    EXPECT_EQ(p.z, -20);
    EXPECT_EQ(p.heading, 150);
}

TEST_F(ParachuteTest, TheBankSwingsTowardPlusOrMinus1900) {
    // At the open speed of 630 the bank moves up toward +1900, and at a fall speed of 0 it moves
    // down toward -1900. It slows near the limit (1800 goes to 1810), and anything beyond the
    // limit snaps to it.
    const struct {
        std::int16_t bank;
        std::int32_t fall;
        std::int16_t next;
    } cases[] = {
        {0, 630, 46},      {-1000, 630, -974}, {1800, 630, 1810}, {1900, 630, 1900}, {2500, 630, 1900},
        {0, 0, -46},       {500, 0, 464},      {-1800, 0, -1810}, {-1900, 0, -1900}, {-3000, 0, -1900},
    };
    for (const auto& c : cases) {
        InitParachutes();
        AddParachute(7, 0, -900000, 0, 0, 7);
        Parachute& p = Parachutes[0];
        p.bank = static_cast<Angle>(c.bank);
        p.fallSpeed = c.fall;
        UpdateParachutes();
        EXPECT_EQ(static_cast<std::int16_t>(p.bank), c.next) << c.bank << " falling at " << c.fall;
    }
}

TEST_F(ParachuteTest, ALandedParachuteStaysAtGroundLevelAndIsDrawn) {
    // Starting at -20 with a delay of 1, the first update opens the canopy. The next fall of 25
    // passes the ground, so the parachute lands and is held at -1.
    AddParachute(7, 0, -20, 0, 1, 7);
    Parachute& p = Parachutes[0];
    UpdateParachutes();  // opens
    EXPECT_EQ(p.fallSpeed, PARACHUTE_OPEN_SPEED);
    EXPECT_EQ(p.flags, 0);
    UpdateParachutes();  // falls 25 units, below the ground (no terrain: height 0)
    EXPECT_EQ(p.y, -1);
    EXPECT_TRUE(p.flags & PARACHUTE_LANDED);
    EXPECT_EQ(Fake.callsStartingWith(seq(p, PARACHUTE_SEQ_LANDED)).size(), 1u);
    UpdateParachutes();
    EXPECT_EQ(p.y, -1) << "landed records do not move";
    // Drawn as long as it stays landed: on a mountain top here, with the camera
    // above it, where no terrain can stand between them (no world is loaded).
    p.y = -1000000;
    CameraEye = {0, -1100000, 0};
    DrawParachutes();
    EXPECT_EQ(ParachutesDrawn, 1);
    CameraEye = {PARACHUTE_DRAW_RANGE * 256 + 256, -1100000, 0};
    DrawParachutes();
    EXPECT_EQ(ParachutesDrawn, 0) << "beyond 4096 x 256 units on one axis";
    p.flags = PARACHUTE_FREE;
    CameraEye = {0, -1100000, 0};
    DrawParachutes();
    EXPECT_EQ(ParachutesDrawn, 0) << "a free record is not drawn";
}

// In a network game a crew parachute is not added and no shape call is made. A record owned by
// another machine is left in place.
TEST_F(ParachuteTest, NoCrewParachutesInANetworkGameAndOnlyOwnRecordsMove) {
    NetGameActive = 1;
    AddParachute(7, 0, -5000, 0, 100, 7);
    EXPECT_EQ(inUse(), 0);
    EXPECT_TRUE(Fake.calls.empty());
    NetGameActive = 0;
    AddParachute(7, 0, -5000, 0, 100, 7);
    Parachutes[0].owner = CommsInfo.localId + 1;
    UpdateParachutes();
    EXPECT_EQ(Parachutes[0].y, -5000) << "another machine moves it";
}

TEST_F(ParachuteTest, FiftyCrewsFillTheirRecordsAndThePlayerTakesOneOfTheLastEight) {
    // Only CREW_PARACHUTES crew records exist, so the 51st crew gets none and the records above
    // them stay free.
    for (int i = 0; i < CREW_PARACHUTES + 1; ++i) AddParachute(static_cast<ObjectId>(i), 0, -5000, 0, 100, 7);
    EXPECT_EQ(inUse(), CREW_PARACHUTES) << "the 51st crew shows none";
    for (int n = CREW_PARACHUTES; n < PARACHUTES; ++n) EXPECT_EQ(Parachutes[n].flags, PARACHUTE_FREE);
    Fake.calls.clear();
    const std::int16_t figure = AddPlayerParachute(60);
    EXPECT_EQ(figure, CREW_PARACHUTES);
    EXPECT_EQ(Parachutes[figure].shape, FigureShape);
    EXPECT_EQ(Fake.calls, (std::vector<std::string>{"ssRunSequence " + std::to_string(FigureShape) + " 3",
                                                    "ssReset " + std::to_string(FigureShape)}));
    // The player's own figure is moved by its caller, not here.
    PlayerState.parachute = figure;
    EXPECT_TRUE(PlayerHasParachute());
    Parachutes[figure].y = -5000;
    Parachutes[figure].fallSpeed = 1000;
    UpdateParachutes();
    EXPECT_EQ(Parachutes[figure].y, -5000);
    // The player's records start at CREW_PARACHUTES; after 8 of them are handed out, the next
    // request returns -1.
    for (int i = 0; i < 7; ++i) EXPECT_GE(AddPlayerParachute(60), 0);
    EXPECT_EQ(AddPlayerParachute(60), -1) << "all 58 in use";
    // A landed record is free for reuse, and takes its canopy back.
    Parachutes[3].flags = PARACHUTE_LANDED;
    AddParachute(9, 0, -5000, 0, 100, 7);
    EXPECT_EQ(Parachutes[3].plane, 9);
    EXPECT_NE(Parachutes[3].shape, FigureShape);
}

// After the player state is cleared, PlayerHasParachute is false and record 0 moves like any crew
// parachute.
TEST_F(ParachuteTest, ThePlayerHasNoParachuteAfterTheStateIsCleared) {
    EXPECT_FALSE(PlayerHasParachute());
    AddParachute(7, 0, -5000, 0, 100, 7);
    UpdateParachutes();
    UpdateParachutes();
    EXPECT_NE(Parachutes[0].y, -5000) << "record 0 is not taken for the player's";
}

}  // namespace
