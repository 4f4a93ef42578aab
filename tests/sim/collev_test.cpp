// Collision events and scores on small worlds: planes, one ground unit and
// the elements of one target area; the arcade score, the 1000-event list and
// the difficulty scaling.
#include "sim/collev.h"

#include <gtest/gtest.h>

#include <cstring>

#include "missions/gameopts.h"
#include "net/netdamage_pending.h"
#include "sim/cg_targ.h"
#include "sim/gamestate.h"
#include "sim/gbvtypes.h"
#include "sim/sides.h"
#include "sim/wpgbased.h"
#include "tests/sim/world_fakes.h"
#include "tests/support/fatal_throw.h"

namespace {

// Ids the tests aim at. In the first test 3 and 4 are looked up as planes, UNIT + 1 as a ground
// unit and ELEMENT + 7 as a static element, and -5 is fatal, so RegisterHit tells the kind of a
// target from its id alone.
constexpr ObjectId UNIT = 4000;
constexpr ObjectId ELEMENT = 6500;

// Fixture with one target area of three elements, all on tile (10, 20), reached through the
// globals TargetAreas, StaticElements and TargetGrid; the arrays are members, so TearDown must
// clear those globals before the fixture goes away.
class CollevTest : public WorldTest {
protected:
    SSTarget areas[1]{};
    Static elements[3]{};

    void SetUp() override {
        WorldTest::SetUp();
        // Ground vehicle type 8, the type every CreateGBased call here uses, is given a name
        // before the tables are built.
        std::strcpy(GBVTypes[8].name, "truck");
        AllocGBasedTable();
        AllocGBaseds();
        // The event list, arcade score and repair counter are globals that earlier tests change,
        // so each test starts them empty or at zero.
        ClearCollevData();
        ArcadeScore = ArcadeRepairCounter = 0;
        // The fake side check calls every pair enemies, so kills score; the arcade test turns it
        // off to get an allied victim. PlayerAllegiance 0 differs from the area's 5.
        Fake.everyoneEnemies = true;
        PlayerAllegiance = 0;
        // One target area on tile (10, 20), of type 2 (300 points), allegiance 5.
        areas[0] = SSTarget{};
        areas[0].allegiance = 5;
        areas[0].type = 2;
        areas[0].elementCount = 3;
        areas[0].firstElement = 0;
        areas[0].tileX = 10;
        areas[0].tileZ = 20;
        // Each element sits in the middle of tile (10, 20): the tile index shifted left 19 bits
        // plus 0x40000, half of 1 << 19. Kind 4 is what later shows up as an event's victimType.
        for (int e = 0; e < 3; ++e) {
            elements[e] = Static{};
            elements[e].id = static_cast<std::int16_t>(ELEMENT + e);
            elements[e].kind = 4;
            elements[e].pos = {(10 << 19) + 0x40000, 0, (20 << 19) + 0x40000};
        }
        TargetAreas = areas;
        TargetAreaCount = 1;
        StaticElements = elements;
        StaticCount = 3;
        // TargetGrid points the tile at area index 0; TearDown puts back -1 so later tests find
        // the tile empty.
        TargetGrid[10][20] = 0;
    }
    void TearDown() override {
        TargetGrid[10][20] = -1;
        TargetAreas = nullptr;
        TargetAreaCount = 0;
        StaticElements = nullptr;
        StaticCount = 0;
        FreeGBasedStore();
        WorldTest::TearDown();
    }
};

TEST_F(CollevTest, HitsOnWhatIsGoneRecordNothing) {
    // Damage 100 counts as destroyed, and the last argument of 1 below makes the unit a wreck.
    elements[0].damage = 100;
    makePlane(3)->status |= PLANE_DEAD;
    CreateGBased(UNIT, 8, 5, 1);  // a wreck
    const struct {
        ObjectId target;
        const char* what;
    } cases[] = {{ELEMENT, "destroyed element"}, {ELEMENT + 7, "no element"}, {UNIT, "destroyed unit"},
                 {UNIT + 1, "no unit"}, {3, "dead plane"}, {4, "no plane"}};
    // The send counter is read first so that only sends made by these hits are compared.
    const int sent = NetDamageObjectsSent;
    for (const auto& c : cases) EXPECT_EQ(RegisterHit(1, c.target, 30, 100, nullptr), 0) << c.what;
    EXPECT_EQ(CollisionEventCount, 0);
    EXPECT_EQ(NetDamageObjectsSent, sent);
    // A negative id matches no kind of object and is fatal, with the id in the message.
    EXPECT_FATAL(RegisterHit(1, -5, 30, 10, nullptr), "Unable to identify object type. Target_ID = -5");
}

// A hit on an element and a kill of a unit each become one event and one network send; the
// element's event takes its allegiance from the target area, its position from the element and its
// time from GameClock.
TEST_F(CollevTest, ElementAndUnitHitsAreRecorded) {
    makePlane(1);
    PlayerPlaneId = 1;
    CreateGBased(UNIT, 8, 5, 0);
    GameClock = {0, 14, 30, 5, 7};
    const int sent = NetDamageObjectsSent;
    EXPECT_EQ(RegisterHit(1, ELEMENT + 1, 30, 40, nullptr), 1) << "the send's result";
    EXPECT_EQ(NetDamageObjectsSent, sent + 1);
    EXPECT_EQ(RegisterHit(1, UNIT, 31, 100, nullptr), 1);
    ASSERT_EQ(CollisionEventCount, 2);
    const CollisionEvent& element = CollisionEvents[0];
    EXPECT_EQ(element.victim, ELEMENT + 1);
    EXPECT_EQ(element.shooter, 1);
    EXPECT_EQ(element.kind, 0) << "40 points leave the element standing";
    EXPECT_EQ(element.objectClass, COLLEV_CLASS_STATIC);
    EXPECT_EQ(element.allegiance, 5) << "the target area's";
    EXPECT_EQ(element.victimType, 4);
    EXPECT_EQ(element.x, (10 << 19) + 0x40000);
    // The event's time array starts at the clock's second field: time[0] gets 14 and time[3] gets
    // 7.
    EXPECT_EQ(element.time[0], 14);
    EXPECT_EQ(element.time[3], 7);
    const CollisionEvent& unit = CollisionEvents[1];
    EXPECT_EQ(unit.kind, COLLEV_KILL);
    EXPECT_EQ(unit.objectClass, COLLEV_CLASS_GBASED);
    EXPECT_EQ(unit.victimType, 8);
    // PlayerTally.hits is indexed by RegisterHit's third argument, 30 and 31 here, with one count
    // per hit.
    EXPECT_EQ(PlayerTally.hits[30], 1);
    EXPECT_EQ(PlayerTally.hits[31], 1);
}

// One call more than the list holds: the extra event is dropped without a fatal error and the
// count stays at the maximum.
TEST_F(CollevTest, TheThousandAndFirstEventIsDropped) {
    makePlane(2);
    for (int n = 0; n < MAX_COLLISION_EVENTS + 1; ++n) RecordCollisionEvent(1, 2, 5, 1, COLLEV_CLASS_PLANE, 0);
    EXPECT_EQ(CollisionEventCount, MAX_COLLISION_EVENTS);
    ClearCollevData();
    EXPECT_EQ(CollisionEventCount, 0);
    // Clearing fills the events with all bits set, so a signed victim id reads -1 rather than 0.
    EXPECT_EQ(CollisionEvents[0].victim, -1) << "cleared to all bits set";
}

TEST_F(CollevTest, ArcadeKillsScoreAndRepairThePlayer) {
    GameMode = GAME_MODE_ARCADE;
    Plane* player = makePlane(1);
    PlayerPlaneId = 1;
    player->status |= PLANE_DISABLED;
    makePlane(2, 0, 5);  // plane type 0: 175 points
    // Score and repair run whether or not the list has room, so a full list must give the same
    // numbers as an empty one.
    for (bool listFull : {false, true}) {
        SCOPED_TRACE(listFull ? "list full" : "list empty");
        ClearCollevData();
        if (listFull) CollisionEventCount = MAX_COLLISION_EVENTS;
        ArcadeScore = 100;
        ArcadeRepairCounter = 4990;
        player->status |= PLANE_DISABLED;
        // Element 0 is worth 300 for type 2; with 4990 on the counter any kill repairs.
        RecordCollisionEvent(1, ELEMENT, 30, COLLEV_KILL, COLLEV_CLASS_STATIC, 0);
        EXPECT_EQ(ArcadeScore, 400);
        // Score 100 + 300 = 400; counter 4990 + 300 = 5290 passes 5000, so one repair takes 5000
        // off, leaving 290, adds to the repaired tally and clears PLANE_DISABLED.
        EXPECT_EQ(ArcadeRepairCounter, 4990 + 300 - 5000);
        EXPECT_EQ(PlayerTally.repaired, 1);
        EXPECT_EQ(player->status & PLANE_DISABLED, 0);
    }
    // A hit (not a kill), another shooter's kill and an allied victim score nothing.
    ArcadeScore = 0;
    // Kind 2 is a hit, not COLLEV_KILL, and in the next call shooter 3 is not the player, so
    // neither scores.
    RecordCollisionEvent(1, 2, 5, 2, COLLEV_CLASS_PLANE, 0);
    RecordCollisionEvent(3, 2, 5, COLLEV_KILL, COLLEV_CLASS_PLANE, 0);
    // Plane 4 has allegiance 0, the player's, and with the fake side check turned off it is not an
    // enemy.
    makePlane(4, 0, 0);
    Fake.everyoneEnemies = false;
    RecordCollisionEvent(1, 4, 5, COLLEV_KILL, COLLEV_CLASS_PLANE, 0);
    EXPECT_EQ(ArcadeScore, 0);
    Fake.everyoneEnemies = true;
    RecordCollisionEvent(1, 2, 5, COLLEV_KILL, COLLEV_CLASS_PLANE, 0);
    EXPECT_EQ(ArcadeScore, 175);
    // A GBASED-class kill whose id names no ground unit is fatal.
    EXPECT_FATAL(RecordCollisionEvent(1, 9, 5, COLLEV_KILL, COLLEV_CLASS_GBASED, 0), "Invalid GBASED ID in collev.");
}

TEST_F(CollevTest, ArcadeRepairAtFiveThousand) {
    GameMode = GAME_MODE_ARCADE;
    makePlane(1);
    PlayerPlaneId = 1;
    makePlane(2, 0, 5);
    GameOptions[OPTION_MISSION_DIFFICULTY] = 2;
    // 4990 - 175 + 15 = 4830; the 175-point kill lifts it to 5005, one repair takes 5000 off and 5
    // carries over. Difficulty 2 leaves the 175 unscaled.
    ArcadeRepairCounter = 4990 - 175 + 15;  // the next 175-point kill reaches 5005
    RecordCollisionEvent(1, 2, 5, COLLEV_KILL, COLLEV_CLASS_PLANE, 0);
    EXPECT_EQ(ArcadeRepairCounter, 5);
    EXPECT_EQ(PlayerTally.repaired, 1);
}

// Difficulty 1 halves a score and 3 multiplies it by 1.5, both truncating toward zero: 25 gives 12
// and 37, -25 gives -12 and -37, 175 gives 87 and 262; levels 2 and 0 leave it as it is.
TEST_F(CollevTest, DifficultyScalesScores) {
    const struct {
        int difficulty, score, scaled;
    } cases[] = {{1, 25, 12}, {3, 25, 37}, {2, 25, 25}, {0, 25, 25}, {1, -25, -12}, {3, -25, -37}, {1, 175, 87}, {3, 175, 262}};
    for (const auto& c : cases) {
        GameOptions[OPTION_MISSION_DIFFICULTY] = static_cast<std::uint8_t>(c.difficulty);
        EXPECT_EQ(ScaleScoreForDifficulty(c.score), c.scaled) << c.difficulty << ": " << c.score;
    }
}

// IsValidPeerHit rejects 121 in third place, a negative fourth argument, an unknown unit and a
// shooter with no plane (7). IsValidPeerCollEvent accepts 4 and 99 in its last two places but
// rejects 5 in the fourth, 100 in the fifth and a victim of -1.
TEST_F(CollevTest, PeerMessagesAreChecked) {
    makePlane(1);
    CreateGBased(UNIT, 8, 5, 0);
    EXPECT_TRUE(IsValidPeerHit(1, UNIT, 30, 10));
    EXPECT_FALSE(IsValidPeerHit(1, UNIT, 121, 10));
    EXPECT_FALSE(IsValidPeerHit(1, UNIT, 30, -1));
    EXPECT_FALSE(IsValidPeerHit(1, UNIT + 5, 30, 10));
    EXPECT_FALSE(IsValidPeerHit(7, UNIT, 30, 10));
    EXPECT_TRUE(IsValidPeerCollEvent(1, UNIT, 30, 4, 99));
    EXPECT_FALSE(IsValidPeerCollEvent(1, UNIT, 30, 5, 0));
    EXPECT_FALSE(IsValidPeerCollEvent(1, UNIT, 30, 0, 100));
    EXPECT_FALSE(IsValidPeerCollEvent(1, -1, 30, 0, 0));
}

}  // namespace
