// The smart-view director: distances, the subject scan, the set and step
// choice, the start, the per-frame step and the hit cut.
#include "avionics/director.h"

#include <gtest/gtest.h>

#include <cstring>

#include "avionics/aid.h"
#include "avionics/views.h"
#include "core/fixmath.h"
#include "core/gametime.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/weapons.h"
#include "tests/avionics/sensor_world.h"

namespace {

using namespace sensorworld;

std::uint32_t fakeClock = 0;
std::uint32_t readFakeClock() { return fakeClock; }

class DirectorTest : public SensorWorld {
protected:
    void SetUp() override {
        SensorWorld::SetUp();
        ResetAidData();
        ResetSmartView();
        LastOption = 255;
        for (int n = 0; n < VIEW_TABLE_SIZE; ++n) {
            ViewTable[n].Number = static_cast<std::uint8_t>(n);
            ViewTable[n].Location = n == 0 || n == 2 ? 0 : 1;
        }
        CurrentCamera = 0;
        FrameTicks = 1;
        LevelEnd = 0;
        SetRandomSeed(1234);
        savedClock_ = TickClock;
        TickClock = readFakeClock;
    }
    void TearDown() override {
        TickClock = savedClock_;
        ReleaseCameraObjects();
        ResetSmartView();
        ResetAidData();
        LevelEnd = 0;
        SensorWorld::TearDown();
    }
    // Step record `index` of block 0 with the roles, distances (world units) and view.
    static void step(int index, std::uint8_t r1, std::uint8_t r2, std::int32_t dmin, std::int32_t dmax,
                     std::uint8_t view = 40, std::uint16_t time = 250) {
        StepRecord& s = StepRecords[0][index];
        s = StepRecord{};
        s.Role1 = r1, s.Role2 = r2, s.DistMin = dmin, s.DistMax = dmax, s.View = view, s.Time = time;
    }
    // Set `set` of block 0 with one option of the steps.
    static void option(int set, std::initializer_list<std::uint8_t> steps) {
        ShotOptions& o = ShotSets[0][set];
        o.OptionCount = 1;
        std::memset(o.Steps, AID_END, sizeof o.Steps);
        int k = 0;
        for (std::uint8_t s : steps) o.Steps[0][k++] = s;
    }
    ClockHookFn savedClock_ = nullptr;
};

TEST(ExactDistanceTest, RoundsDownNeverZeroAndSaturates) {
    EXPECT_EQ(ExactDistance(0, 0, 0), 1u) << "a present object is never at distance 0";
    EXPECT_EQ(ExactDistance(3, -4, 0), 5u);
    EXPECT_EQ(ExactDistance(1, 1, 1), 1u);
    EXPECT_EQ(ExactDistance(std::int64_t{1} << 33, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(ExactDistance(0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF), 3719550785u) << "the squares pass 32 bits";
}

TEST(ActivityCodes, ManoeuvresAndGroupModes) {
    const struct {
        int state;
        std::uint8_t code;
    } manoeuvres[] = {{0, 9}, {1, 46}, {8, 53}, {9, 9}, {10, 54}, {26, 70}, {27, 9}, {28, 71}, {32, 75},
                      {33, 9}, {36, 9}, {37, 76}, {39, 78}, {40, 9}};
    for (const auto& m : manoeuvres) EXPECT_EQ(ManoeuvreActivityCode(m.state), m.code) << "state " << m.state;
    Group group{};
    for (int mode : {0, 1, 16}) {
        group.mode = static_cast<std::uint8_t>(mode);
        EXPECT_EQ(GroupActivityCode(group), 31) << "mode " << mode;
    }
    group.mode = 2;
    EXPECT_EQ(GroupActivityCode(group), 32);
    group.mode = 15;
    EXPECT_EQ(GroupActivityCode(group), 45);
}

TEST_F(DirectorTest, ChooseStepTakesTheFirstFittingStepElseTheFallback) {
    Director.Parent = player();
    Director.ParentId = PLAYER;
    Flight* other = addFlight(THEIRS, 10, 1, 0, 0, 32000);  // 1000 ft north
    Director.Target = GetPlane(10);
    Director.Wingman = GetPlane(10);
    (void)other;
    struct Case {
        const char* what;
        StepRecord record;
        bool fits;
    };
    const Case cases[] = {
        {"PARENT and NONE always fit", {40, SHOT_ROLE_PARENT, SHOT_ROLE_NONE, 250, 0, 0}, true},
        {"DistMin 0 fits a present pair", {40, SHOT_ROLE_PARENT, SHOT_ROLE_TARGET, 250, 0, 0}, true},
        {"within the band", {40, SHOT_ROLE_PARENT, SHOT_ROLE_TARGET, 250, 31000, 33000}, true},
        {"nearer than DistMin", {40, SHOT_ROLE_PARENT, SHOT_ROLE_TARGET, 250, 32000, 0}, false},
        {"beyond DistMax", {40, SHOT_ROLE_PARENT, SHOT_ROLE_TARGET, 250, 0, 32000}, false},
        {"an absent role", {40, SHOT_ROLE_PARENT, SHOT_ROLE_THREAT, 250, 0, 0}, false},
        {"TARGET with WINGMAN is no listed pair", {40, SHOT_ROLE_TARGET, SHOT_ROLE_WINGMAN, 250, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StepRecords[0][7] = c.record;
        option(1, {7});
        Director.Set = 1;
        Director.Option = 0;
        Director.Block = 0;
        ChooseStep();
        if (c.fits) {
            EXPECT_EQ(Director.StepIndex, 7);
            EXPECT_EQ(Director.StepTime, 250);
            EXPECT_EQ(Director.ShotObject1, c.record.Role1 == SHOT_ROLE_PARENT ? player() : GetPlane(10));
        } else {
            EXPECT_EQ(Director.StepIndex, 0);
            EXPECT_EQ(Director.StepTime, 100);
            EXPECT_EQ(Director.ShotObject1, player());
            EXPECT_EQ(Director.ShotObject2, nullptr);
        }
    }
    // The captions: the second object carries "- ".
    StepRecords[0][7] = {40, SHOT_ROLE_PARENT, SHOT_ROLE_TARGET, 250, 0, 0};
    ChooseStep();
    EXPECT_EQ(std::strncmp(Director.SecondText, "- TARGET (", 10), 0) << Director.SecondText;
}

TEST_F(DirectorTest, ChooseSetTakesTheEventThenTheHighestRoleOfTheBestLevel) {
    Director.Parent = player();
    addFlight(THEIRS, 10, 1, 0, 0, 32000);
    Director.Target = GetPlane(10);
    Director.Wingman = GetPlane(10);
    RolePriority[SHOT_ROLE_PARENT] = 1;
    RolePriority[SHOT_ROLE_TARGET] = 4;
    RolePriority[SHOT_ROLE_WINGMAN] = 4;
    RolePriority[SHOT_ROLE_THREAT] = 9;  // absent: not taken
    Director.Activity = 8;
    ChooseSet();
    EXPECT_EQ(Director.Set, SHOT_ROLE_WINGMAN) << "the highest-numbered role of the level wins";
    EXPECT_EQ(Director.EventIndex, 255);
    EXPECT_EQ(Director.Option, 0) << "no options: option 0";
    SpecialEvents[1].Code = 8;
    ChooseSet();
    EXPECT_EQ(Director.Set, 255);
    EXPECT_EQ(Director.EventIndex, 1);
    // One option: ten draws keep it.
    option(SHOT_ROLE_TARGET, {1});
    Director.Set = SHOT_ROLE_TARGET;
    LastOption = 0;
    RechooseOption();
    EXPECT_EQ(Director.Option, 0);
    EXPECT_EQ(LastOption, 0);
}

TEST_F(DirectorTest, TheScanTakesTheBestPriorityAndTheFiltersNarrowIt) {
    ActivityPriority[8] = 2;   // cruising (the player's flight)
    ActivityPriority[19] = 5;  // avoiding missile
    ActivityPriority[20] = 5;  // patrolling
    Flight* a = addFlight(THEIRS, 10, 2, 0, 0, 32000);
    a->mode = 20;  // code 19
    Flight* b = addFlight(FRIEND, 20, 1, 0, 0, 64000);
    b->mode = 21;  // code 20, same priority and no distance: the later flight wins
    ChooseSubject();
    EXPECT_EQ(Director.Parent, GetPlane(20));
    EXPECT_EQ(Director.Activity, 20);
    EXPECT_EQ(Director.Priority, 5);
    EXPECT_EQ(Director.FlyToPending, 1);
    EXPECT_GE(Director.Budget, 1000u);
    EXPECT_LT(Director.Budget, 2000u);
    // Ground based only: no flight at all.
    ResetSmartView();
    Director.ObjectFilter = 2;
    ChooseSubject();
    EXPECT_EQ(Director.Parent, nullptr);
    // Your flight: only the player's, whatever its priority.
    ResetSmartView();
    Director.ObjectFilter = 4;
    ChooseSubject();
    EXPECT_EQ(Director.Parent, player());
    EXPECT_EQ(Director.Activity, 8);
}

TEST_F(DirectorTest, StartingWithNothingToWatchEndsTheLevel) {
    playerFlight->active = 0;
    PlayerPlaneId = -1;
    ToggleSmartView();
    EXPECT_EQ(Director.Active, 0);
    EXPECT_EQ(LevelEnd, 1);
}

TEST_F(DirectorTest, AStartWatchesASubjectAndThePlayerStopsIt) {
    ActivityPriority[8] = 2;
    ToggleSmartView();
    ASSERT_EQ(Director.Active, 1);
    EXPECT_EQ(IsSmartViewActive(), 1);
    EXPECT_EQ(Director.Parent, player());
    EXPECT_EQ(Director.FlyToPending, 0) << "the fly-to shot ran";
    EXPECT_EQ(Director.StepIndex, 255);
    EXPECT_EQ(LevelEnd, 0);
    EXPECT_EQ(CurrentCameraRecord().Subject, player());
    ToggleSmartView();
    EXPECT_EQ(Director.Active, 0) << "with a plane of their own the player stops it";
}

TEST_F(DirectorTest, AnEndedWeaponHandsTheShotToItsTarget) {
    for (bool withTarget : {true, false}) {
        SCOPED_TRACE(withTarget);
        ResetSmartView();
        Director.Active = 1;
        Director.Parent = player();
        Director.ParentId = PLAYER;
        Director.UnitIndex = playerFlight->id;
        Director.Budget = 100000;
        Director.StepTime = 10000;
        Weapon* w = addWeapon(20, 0, 0, 3200);
        Director.Child = w;
        Director.ShotObject1 = w;
        addFlight(THEIRS, 30, 1, 0, 0, 32000);
        Director.Target = withTarget ? GetPlane(30) : nullptr;
        w->flags |= WEAPON_DEAD;
        UpdateSmartView();
        EXPECT_EQ(Director.Child, nullptr);
        EXPECT_EQ(Director.ShotObject1, Director.Target);
        EXPECT_EQ(Director.ShotRole1, SHOT_ROLE_TARGET);
        EXPECT_EQ(Director.StepTime, 500);
        EXPECT_EQ(Director.ST, 0);
    }
}

TEST_F(DirectorTest, AHitOnTheSubjectCutsAtMostOnceASecond) {
    Director.Active = 1;
    Director.Parent = player();
    Director.ST = 77;
    fakeClock = 1000;
    WatchSubjectHit(PLAYER + 1);
    EXPECT_EQ(Director.ST, 77) << "another object's hit changes nothing";
    WatchSubjectHit(PLAYER);
    EXPECT_EQ(Director.ST, 0);
    EXPECT_TRUE(Director.StepTime == 300 || Director.StepTime == 400);
    Director.ST = 5;
    fakeClock += 49;
    WatchSubjectHit(PLAYER);
    EXPECT_EQ(Director.ST, 5) << "within 50 ticks";
    fakeClock += 1;
    WatchSubjectHit(PLAYER);
    EXPECT_EQ(Director.ST, 0);
}

}  // namespace

namespace {

TEST_F(DirectorTest, FilterKeysShowTheMenuThenStepAndTheMenusEndAppliesThem) {
    ActivityPriority[8] = 2;
    ToggleSmartView();
    ASSERT_EQ(Director.Parent, player());
    Director.FilterTextTimer = -1;
    CycleObjectFilter();
    EXPECT_EQ(Director.ObjectFilter, 0) << "the first press only shows the menu";
    EXPECT_EQ(Director.FilterTextTimer, 80);
    CycleObjectFilter();
    CycleObjectFilter();
    EXPECT_EQ(Director.ObjectFilter, 2) << "GROUND BASED";
    CycleAllegianceFilter();
    EXPECT_EQ(Director.AllegianceFilter, 1);
    for (int i = 0; i < 4; ++i) CycleAllegianceFilter();
    EXPECT_EQ(Director.AllegianceFilter, 1) << "four steps wrap";
    Director.AllegianceFilter = 0;
    // The menu runs out: no ground group passes, the old subject stays and the
    // no-object text comes up.
    FrameTicks = 81;
    DrawFilterTexts();
    EXPECT_LT(Director.FilterTextTimer, 0);
    EXPECT_EQ(Director.Parent, player());
    EXPECT_EQ(NoObjectTimer, 200);
    FrameTicks = 150;
    DrawFilterTexts();
    EXPECT_EQ(NoObjectTimer, 50);
    FrameTicks = 1;
    // During a demonstration the keys do nothing.
    DemoRunning = 1;
    Director.FilterTextTimer = 10;
    CycleObjectFilter();
    CycleAllegianceFilter();
    EXPECT_EQ(Director.ObjectFilter, 2);
    EXPECT_EQ(Director.AllegianceFilter, 0);
    DemoRunning = 0;
}

TEST_F(DirectorTest, ReleasingTheHoldAsksForANewSubject) {
    Director.Budget = 5000;
    ToggleHoldObject();
    EXPECT_EQ(Director.Hold, 1);
    EXPECT_EQ(Director.Budget, 5000u);
    ToggleHoldObject();
    EXPECT_EQ(Director.Hold, 0);
    EXPECT_EQ(Director.Budget, 0u);
}

}  // namespace

namespace {

TEST_F(DirectorTest, TheAwacsMapLooksAtAPlaneAUnitOrAnElement) {
    Flight* flight = addFlight(THEIRS, 10, 2, 0, 0, 32000);
    // In AWACS mode the held subject survives the start: the flight's member is picked again.
    PlayState = PLAY_STATE_AWACS;
    AwacsCommand = 1;
    LookAtObject(11);
    EXPECT_EQ(Director.Active, 1);
    EXPECT_EQ(Director.Hold, 1);
    EXPECT_EQ(Director.UnitIndex, flight->id);
    EXPECT_EQ(Director.Parent, GetPlane(10)) << "the member is picked again in AWACS mode";
    PlayState = 0;
    AwacsCommand = 0;
    // Outside the AWACS map the start drops the hold.
    LookAtObject(11);
    EXPECT_EQ(Director.Active, 1);
    EXPECT_EQ(Director.Hold, 0);
    GBased* unit = addUnit(4001, 1, THEIRS, 0, 0, 64000);
    ResetSmartView();
    PlayState = PLAY_STATE_AWACS;
    AwacsCommand = 1;
    LookAtObject(4001);
    EXPECT_EQ(Director.ParentIsGroup, 1);
    EXPECT_EQ(Director.Parent, unit);
    EXPECT_EQ(Director.Active, 1);
    PlayState = 0;
    AwacsCommand = 0;
    try {
        LookAtObject(-1);
        ADD_FAILURE() << "no fatal";
    } catch (const FatalErrorRaised& e) {
        EXPECT_STREQ(e.what(), "Unkown Object Class: 255");
    }
}

}  // namespace

namespace {

// The store release and the level set-up leave nothing pointing into the old
// records, and the next demonstration frame starts the director afresh.
TEST_F(DirectorTest, ReleasingTheStoresStopsTheDirectorAndForgetsItsObjects) {
    ActivityPriority[8] = 2;
    ToggleSmartView();
    ASSERT_EQ(Director.Active, 1);
    Director.Child = Director.Target = Director.ShotObject2 = player();
    ReleaseCameraObjects();
    EXPECT_EQ(Director.Active, 0);
    for (ObjectHeader* o : {Director.Parent, Director.Child, Director.Target, Director.GTarget, Director.Threat,
                            Director.MThreat, Director.Wingman, Director.SSPos, Director.ShotObject1,
                            Director.ShotObject2})
        EXPECT_EQ(o, nullptr);
}

}  // namespace
