// The smart-view director: distances, the subject scan, the set and step
// choice, the start, the per-frame step and the hit cut.
#include "avionics/director.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "avionics/aid.h"
#include "avionics/demo.h"
#include "avionics/letterbox.h"
#include "avionics/views.h"
#include "core/datapath.h"
#include "core/fixmath.h"
#include "core/gametime.h"
#include "hwacl/tables.h"
#include "input/keycmds.h"
#include "net/level_pending.h"
#include "render/font.h"
#include "render/gameprint.h"
#include "render/logbase.h"
#include "render/textwin.h"
#include "sim/airbase.h"
#include "sim/cg_targ.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/groups.h"
#include "sim/newmiss.h"
#include "sim/weapons.h"
#include "tests/avionics/sensor_world.h"

namespace {

using namespace sensorworld;

// WatchSubjectHit and the smart view read time through TickClock, which the fixture points here.
std::uint32_t fakeClock = 0;
std::uint32_t readFakeClock() { return fakeClock; }

// Adds to the sensor world a cleared director and aid data, a numbered view table, camera 0,
// one-tick frames, a fixed seed and the fake clock.
class DirectorTest : public SensorWorld {
protected:
    void SetUp() override {
        SensorWorld::SetUp();
        ResetAidData();
        ResetSmartView();
        LastOption = 255;
        // Each view entry is numbered by its index; entries 0 and 2 get location 0 and all others
        // get location 1.
        for (int n = 0; n < VIEW_TABLE_SIZE; ++n) {
            ViewTable[n].Number = static_cast<std::uint8_t>(n);
            ViewTable[n].Location = n == 0 || n == 2 ? 0 : 1;
        }
        CurrentCamera = 0;
        FrameTicks = 1;
        LevelEnd = 0;
        // A fixed seed makes the random option, step-time and camera draws repeat from run to run.
        SetRandomSeed(1234);
        savedClock_ = TickClock;
        TickClock = readFakeClock;
    }
    void TearDown() override {
        TickClock = savedClock_;
        // The director's object pointers are cleared before the sensor world below is torn down.
        ReleaseCameraObjects();
        ResetSmartView();
        ResetAidData();
        LevelEnd = 0;
        NoObjectTimer = 0;
        SensorWorld::TearDown();
    }
    // Step record `index` of block 0 with the roles, distances (world units) and view.
    static void step(int index, std::uint8_t r1, std::uint8_t r2, std::int32_t dmin, std::int32_t dmax,
                     std::uint8_t view = 40, std::uint16_t time = 250) {
        StepRecord& s = StepRecords[0][index];
        // The record is zeroed first, so any field the helper does not set reads as 0.
        s = StepRecord{};
        s.Role1 = r1, s.Role2 = r2, s.DistMin = dmin, s.DistMax = dmax, s.View = view, s.Time = time;
    }
    // Set `set` of block 0 with one option of the steps.
    static void option(int set, std::initializer_list<std::uint8_t> steps) {
        ShotOptions& o = ShotSets[0][set];
        o.OptionCount = 1;
        // Every slot is filled with AID_END first, so the list of steps ends right after the last
        // one given.
        std::memset(o.Steps, AID_END, sizeof o.Steps);
        int k = 0;
        for (std::uint8_t s : steps) o.Steps[0][k++] = s;
    }
    ClockHookFn savedClock_ = nullptr;
};

TEST(ExactDistanceTest, RoundsDownNeverZeroAndSaturates) {
    EXPECT_EQ(ExactDistance(0, 0, 0), 1u) << "a present object is never at distance 0";
    // 3-4-5 gives exactly 5; (1,1,1) has length √3 ≈ 1.73, which rounds down to 1.
    EXPECT_EQ(ExactDistance(3, -4, 0), 5u);
    EXPECT_EQ(ExactDistance(1, 1, 1), 1u);
    // 2^33 does not fit in 32 bits, so the result saturates at 0xFFFFFFFF.
    EXPECT_EQ(ExactDistance(std::int64_t{1} << 33, 0, 0), 0xFFFFFFFFu);
    // The result is about √3·(2^31−1), rounded down; it fits in 32 bits even though the squared
    // terms do not.
    EXPECT_EQ(ExactDistance(0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF), 3719550785u) << "the squares pass 32 bits";
}

TEST(ActivityCodes, ManoeuvresAndGroupModes) {
    const struct {
        int state;
        std::uint8_t code;
    } manoeuvres[] = {{0, 9}, {1, 46}, {8, 53}, {9, 9}, {10, 54}, {26, 70}, {27, 9}, {28, 71}, {32, 75},
                      {33, 9}, {36, 9}, {37, 76}, {39, 78}, {40, 9}};
    // States without a code of their own (0, 9, 27, 33, 36 and 40 here) all map to 9.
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
    // Target and Wingman below are the same plane, so a TARGET/WINGMAN pair can fail only because
    // that pair of roles is not accepted.
    Flight* other = addFlight(THEIRS, 10, 1, 0, 0, 32000);  // 1000 ft north
    Director.Target = GetPlane(10);
    Director.Wingman = GetPlane(10);
    (void)other;
    struct Case {
        const char* what;
        StepRecord record;
        bool fits;
    };
    // The record fields are listed as view, first role, second role, time, DistMin and DistMax.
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
        // Set 1 offers only step 7, so whether the record fits decides between step 7 and the
        // fallback.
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
            // The fallback is step 0, 100 ticks long, showing the player alone with no second
            // object.
            EXPECT_EQ(Director.StepIndex, 0);
            EXPECT_EQ(Director.StepTime, 100);
            EXPECT_EQ(Director.ShotObject1, player());
            EXPECT_EQ(Director.ShotObject2, nullptr);
        }
    }
    // The captions: the second object carries "- ".
    StepRecords[0][7] = {40, SHOT_ROLE_PARENT, SHOT_ROLE_TARGET, 250, 0, 0};
    // This record fits, so ChooseStep builds the caption of the TARGET object it names.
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
    // THREAT has the highest priority, but no threat is present, so its set cannot be chosen.
    RolePriority[SHOT_ROLE_THREAT] = 9;  // absent: not taken
    Director.Activity = 8;
    ChooseSet();
    // TARGET and WINGMAN tie at priority 4, and the larger role number is chosen.
    EXPECT_EQ(Director.Set, SHOT_ROLE_WINGMAN) << "the highest-numbered role of the level wins";
    EXPECT_EQ(Director.EventIndex, 255);
    EXPECT_EQ(Director.Option, 0) << "no options: option 0";
    // Once an event's code matches the activity, 8 here, the event replaces the role sets: Set
    // becomes 255 and EventIndex names the event.
    SpecialEvents[1].Code = 8;
    ChooseSet();
    EXPECT_EQ(Director.Set, 255);
    EXPECT_EQ(Director.EventIndex, 1);
    // One option: ten draws keep it.
    option(SHOT_ROLE_TARGET, {1});
    Director.Set = SHOT_ROLE_TARGET;
    LastOption = 0;
    // A set with one option can only draw option 0, so both the option and LastOption stay 0.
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
    // Both foreign flights score 5, above the player's cruising 2; with equal priority and no
    // distance term, the flight met later in the scan is chosen.
    b->mode = 21;  // code 20, same priority and no distance: the later flight wins
    ChooseSubject();
    EXPECT_EQ(Director.Parent, GetPlane(20));
    EXPECT_EQ(Director.Activity, 20);
    EXPECT_EQ(Director.Priority, 5);
    // A freshly chosen subject asks for the fly-to shot and gets a budget of 1000 to 1999 ticks.
    EXPECT_EQ(Director.FlyToPending, 1);
    EXPECT_GE(Director.Budget, 1000u);
    EXPECT_LT(Director.Budget, 2000u);
    // Ground based only: no flight at all.
    ResetSmartView();
    // Filter 2 admits only ground-based subjects; this world has none, so no parent is found.
    Director.ObjectFilter = 2;
    ChooseSubject();
    EXPECT_EQ(Director.Parent, nullptr);
    // Your flight: only the player's, whatever its priority.
    ResetSmartView();
    // Filter 4 takes the player's flight even though the foreign flights outrank it.
    Director.ObjectFilter = 4;
    ChooseSubject();
    EXPECT_EQ(Director.Parent, player());
    EXPECT_EQ(Director.Activity, 8);
}

TEST_F(DirectorTest, StartingWithNothingToWatchEndsTheLevel) {
    // With the player's flight inactive and no player plane, nothing can be watched.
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
    // The fly-to shot runs during the start itself, which leaves FlyToPending cleared and
    // StepIndex at 255.
    EXPECT_EQ(Director.FlyToPending, 0) << "the fly-to shot ran";
    EXPECT_EQ(Director.StepIndex, 255);
    EXPECT_EQ(LevelEnd, 0);
    EXPECT_EQ(CurrentCameraRecord().Subject, player());
    ToggleSmartView();
    EXPECT_EQ(Director.Active, 0) << "with a plane of their own the player stops it";
}

TEST_F(DirectorTest, AnEndedWeaponHandsTheShotToItsTarget) {
    // The case without a target shows that the hand-over still happens, with ShotObject1 becoming
    // null.
    for (bool withTarget : {true, false}) {
        SCOPED_TRACE(withTarget);
        ResetSmartView();
        Director.Active = 1;
        Director.Parent = player();
        Director.ParentId = PLAYER;
        Director.UnitIndex = playerFlight->id;
        // A large budget and step time keep the update from choosing a new subject or step on its
        // own, so any change comes from the ended weapon.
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
        // The hand-over starts a 500-tick step with ST cleared.
        EXPECT_EQ(Director.StepTime, 500);
        EXPECT_EQ(Director.ST, 0);
    }
}

TEST_F(DirectorTest, AHitOnTheSubjectCutsAtMostOnceASecond) {
    Director.Active = 1;
    Director.Parent = player();
    Director.ST = 77;
    fakeClock = 1000;
    // The id does not belong to the subject, so nothing changes.
    WatchSubjectHit(PLAYER + 1);
    EXPECT_EQ(Director.ST, 77) << "another object's hit changes nothing";
    WatchSubjectHit(PLAYER);
    EXPECT_EQ(Director.ST, 0);
    // The cut draws a step time of either 300 or 400.
    EXPECT_TRUE(Director.StepTime == 300 || Director.StepTime == 400);
    Director.ST = 5;
    fakeClock += 49;
    WatchSubjectHit(PLAYER);
    // This hit comes 49 ticks after the cut at tick 1000 and is ignored; the hit at 1050 cuts
    // again.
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
    // A negative timer means the filter menu is hidden.
    Director.FilterTextTimer = -1;
    CycleObjectFilter();
    // While the menu is hidden a key only opens it for 80 ticks; later presses step the filter, 0
    // to 1 to 2.
    EXPECT_EQ(Director.ObjectFilter, 0) << "the first press only shows the menu";
    EXPECT_EQ(Director.FilterTextTimer, 80);
    CycleObjectFilter();
    CycleObjectFilter();
    EXPECT_EQ(Director.ObjectFilter, 2) << "GROUND BASED";
    CycleAllegianceFilter();
    EXPECT_EQ(Director.AllegianceFilter, 1);
    for (int i = 0; i < 4; ++i) CycleAllegianceFilter();
    // The allegiance filter has four values, so four more presses bring it from 1 back to 1.
    EXPECT_EQ(Director.AllegianceFilter, 1) << "four steps wrap";
    Director.AllegianceFilter = 0;
    // The menu runs out: no ground group passes, the old subject stays and the
    // no-object text comes up.
    FrameTicks = 81;
    DrawFilterTexts();
    EXPECT_LT(Director.FilterTextTimer, 0);
    EXPECT_EQ(Director.Parent, player());
    // No ground group passes the filter, so the old parent stays and the no-object text gets 200
    // ticks.
    EXPECT_EQ(NoObjectTimer, 200);
    FrameTicks = 150;
    DrawFilterTexts();
    // A 150-tick frame takes the no-object timer from 200 down to 50.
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

// The emblem supershape: loaded at the first start only, fatal when missing.
int logoLoads = 0;
std::int16_t logoHandle = 7;
// The load hook counts only loads of the name "logo" and returns whatever handle the test chose,
// so setting it to −1 makes the load fail.
std::int16_t loadLogo(const char* name) {
    if (std::strcmp(name, "logo") == 0) ++logoLoads;
    return logoHandle;
}
const SuperShapeCallRedirect logoShapes = {loadLogo, noShapeCall, noShapeCall, noShapeSequence};

TEST_F(DirectorTest, TheFirstStartCreatesTheLogoOnceAndAMissingOneIsFatal) {
    ActivityPriority[8] = 2;
    const SuperShapeCallRedirect* before = SsCallRedirect;
    SsCallRedirect = &logoShapes;
    logoLoads = 0;
    logoHandle = 7;
    ToggleSmartView();
    ASSERT_EQ(Director.Active, 1);
    ToggleSmartView();  // the player has a plane: off
    // The second start of the same level does not load the logo again, as logoLoads stays 1.
    ToggleSmartView();
    EXPECT_EQ(LogoShape, 7);
    EXPECT_EQ(logoLoads, 1) << "created once";
    ReleaseCameraObjects();
    EXPECT_EQ(LogoShape, 0) << "the level's supershapes go: the next start creates it again";
    logoHandle = -1;
    try {
        ToggleSmartView();
        ADD_FAILURE() << "no fatal";
    } catch (const FatalErrorRaised& e) {
        EXPECT_STREQ(e.what(), "Bad handle on Logo");
    }
    // The handle is cleared and the redirect restored so that later tests do not inherit the
    // failed load.
    LogoShape = 0;
    SsCallRedirect = before;
}

TEST_F(DirectorTest, ReleasingTheHoldAsksForANewSubject) {
    Director.Budget = 5000;
    ToggleHoldObject();
    EXPECT_EQ(Director.Hold, 1);
    // Taking the hold leaves the budget alone.
    EXPECT_EQ(Director.Budget, 5000u);
    ToggleHoldObject();
    EXPECT_EQ(Director.Hold, 0);
    // Releasing the hold zeroes the budget, which asks for a new subject.
    EXPECT_EQ(Director.Budget, 0u);
}

TEST_F(DirectorTest, TheBrowseKeysStepMembersAndWalkFlightsAndGroupsBothWays) {
    ActivityPriority[9] = 1;
    // Flight a has planes 10 to 12; plane 11 is marked dead below. The idle flight is created
    // inactive.
    Flight* a = addFlight(THEIRS, 10, 3, 0, 0, 32000);
    Flight* idle = addFlight(THEIRS, 20, 1, 0, 0, 40000, false);
    Flight* b = addFlight(FRIEND, 30, 1, 0, 0, 48000);
    GetPlane(11)->status |= PLANE_DEAD;
    // The tests identify a flight by its index in FlightRecords, which is what UnitIndex holds.
    const auto indexOf = [](const Flight* f) { return static_cast<std::int16_t>(f - FlightRecords); };
    Director.Active = 1;
    Director.UnitIndex = indexOf(a);
    Director.ParentIsGroup = 0;
    Director.Parent = GetPlane(10);
    Director.ParentId = Director.MemberId = 10;

    // Members by wing position, the dead one skipped, wrapping both ways.
    const ObjectId forward[] = {12, 10, 12};
    for (ObjectId want : forward) {
        Director.Budget = 900;
        KeyNextViewObject(0);
        EXPECT_EQ(Director.MemberId, want);
        EXPECT_EQ(Director.Parent, GetPlane(want));
        // Each step takes the hold and zeroes the budget.
        EXPECT_EQ(Director.Hold, 1);
        EXPECT_EQ(Director.Budget, 0u);
    }
    KeyPrevViewObject(0);
    EXPECT_EQ(Director.MemberId, 10);
    DemoRunning = 1;
    KeyPrevViewObject(0);
    DemoRunning = 0;
    EXPECT_EQ(Director.MemberId, 10) << "no member step in a demonstration";

    // Flights (the player's is flight 0): the inactive one between is passed
    // over both ways, and the walk wraps at both ends.
    const struct {
        std::uint8_t code;
        std::int16_t want;
    } flights[] = {{44, indexOf(b)}, {86, indexOf(a)}, {86, 0}, {86, indexOf(b)}, {44, 0}};
    for (const auto& row : flights) {
        // Filters are set before each key to show that the key clears them.
        Director.ObjectFilter = 3;
        Director.AllegianceFilter = 1;
        KeySmartViewHold(row.code);
        EXPECT_EQ(Director.BrowseDirection, row.code == 44 ? 2 : 1);
        EXPECT_EQ(Director.ObjectFilter, 0);
        EXPECT_EQ(Director.AllegianceFilter, 0);
        ChooseSubject();
        // ChooseSubject uses the browse direction once and then resets it to 0.
        EXPECT_EQ(Director.BrowseDirection, 0);
        EXPECT_EQ(Director.UnitIndex, row.want);
        EXPECT_NE(Director.UnitIndex, indexOf(idle));
    }

    // A ground subject steps through its group; past either end it takes
    // the group's first unit.
    GBased* first = addUnit(4001, 1, THEIRS, 0, 0, 64000);
    GBased* second = addUnit(4002, 1, THEIRS, 0, 0, 65000);
    Group* group = GroupSlots[first->group];
    // The second unit is joined to the first one's group by hand as member 1, so the group holds
    // two members.
    group->members[1] = 4002;
    group->memberCount = 2;
    second->group = first->group;
    Director.ParentIsGroup = 1;
    Director.UnitIndex = first->group;
    Director.Parent = first;
    Director.ParentId = Director.MemberId = 4001;
    DirectorBrowseMember(1);
    EXPECT_EQ(Director.Parent, second);
    DirectorBrowseMember(1);
    EXPECT_EQ(Director.Parent, first);
    // Stepping back from the first member also lands on the group's first unit.
    DirectorBrowseMember(-1);
    EXPECT_EQ(Director.Parent, first);
    EXPECT_EQ(Director.MemberId, 4001);
}

}  // namespace

namespace {

TEST_F(DirectorTest, TheAwacsMapLooksAtAPlaneOrAUnitHeld) {
    Flight* flight = addFlight(THEIRS, 10, 2, 0, 0, 32000);
    // In AWACS mode the held subject survives the start: the flight's member is picked again.
    PlayState = PLAY_STATE_AWACS;
    AwacsCommand = 1;
    // Plane 11 is asked for, but in AWACS mode the member is picked again, which gives lead plane
    // 10 with the hold taken.
    LookAtObject(LOOK_AT_PLANE, GetPlane(11));
    EXPECT_EQ(Director.Active, 1);
    EXPECT_EQ(Director.Hold, 1);
    EXPECT_EQ(Director.UnitIndex, flight->id);
    EXPECT_EQ(Director.Parent, GetPlane(10)) << "the member is picked again in AWACS mode";
    PlayState = 0;
    AwacsCommand = 0;
    // Outside the AWACS map the start drops the hold.
    LookAtObject(LOOK_AT_PLANE, GetPlane(11));
    EXPECT_EQ(Director.Active, 1);
    EXPECT_EQ(Director.Hold, 0);
    GBased* unit = addUnit(4001, 1, THEIRS, 0, 0, 64000);
    ResetSmartView();
    PlayState = PLAY_STATE_AWACS;
    AwacsCommand = 1;
    LookAtObject(LOOK_AT_GROUND_UNIT, unit);
    EXPECT_EQ(Director.ParentIsGroup, 1);
    EXPECT_EQ(Director.Parent, unit);
    EXPECT_EQ(Director.Active, 1);
    PlayState = 0;
    AwacsCommand = 0;
    // Classes 2, 3, 16 and −1 are each rejected as fatal, with the class number in the message.
    for (int objectClass : {2, 3, 16, -1}) {
        try {
            LookAtObject(objectClass, unit);
            ADD_FAILURE() << "no fatal for class " << objectClass;
        } catch (const FatalErrorRaised& e) {
            EXPECT_EQ(std::string(e.what()), "Unkown Object Class: " + std::to_string(objectClass));
        }
    }
}

// A small level of target areas: area 0 with the element kinds given, its
// elements from index 0 of a store of their own.
class LookAtAreaTest : public DirectorTest {
protected:
    // Swaps the global target-area, static-element, airbase and port stores for small local arrays
    // and restores them in TearDown; the airbase uses area 0 and the port area 1.
    void SetUp() override {
        DirectorTest::SetUp();
        savedAreas_ = TargetAreas, savedAreaCount_ = TargetAreaCount;
        savedElements_ = StaticElements, savedStaticCount_ = StaticCount;
        savedAirbases_ = Airbases, savedPorts_ = Ports;
        TargetAreas = areas_;
        TargetAreaCount = 2;
        StaticElements = elements_;
        StaticCount = 0;
        Airbases = &airbase_;
        Ports = &port_;
        airbase_.area = 0;
        port_.area = 1;
    }
    void TearDown() override {
        TargetAreas = savedAreas_, TargetAreaCount = savedAreaCount_;
        StaticElements = savedElements_, StaticCount = savedStaticCount_;
        Airbases = savedAirbases_, Ports = savedPorts_;
        DirectorTest::TearDown();
    }
    void area(int index, std::initializer_list<std::int16_t> kinds) {
        SSTarget& a = areas_[index];
        a = SSTarget{};
        // Elements are appended to one shared store, so a second area's elements start where the
        // first's end.
        a.firstElement = StaticCount;
        for (std::int16_t kind : kinds) {
            Static& e = elements_[StaticCount];
            e = Static{};
            e.kind = kind;
            // Ids count up from FIRST_STATIC_ID, so a subject's id minus FIRST_STATIC_ID gives its
            // index in elements_.
            e.id = static_cast<std::int16_t>(FIRST_STATIC_ID + StaticCount);
            // Elements sit 256 units apart along x, so the x position identifies which element was
            // taken.
            e.pos = IntVector{PX + 256 * StaticCount, 0, PZ};
            ++StaticCount;
        }
        a.elementCount = static_cast<std::uint8_t>(kinds.size());
    }
    SSTarget areas_[2]{};
    Static elements_[8]{};
    Airbase airbase_{};
    Port port_{};
    SSTarget* savedAreas_ = nullptr;
    std::int32_t savedAreaCount_ = 0;
    Static* savedElements_ = nullptr;
    std::int32_t savedStaticCount_ = 0;
    Airbase* savedAirbases_ = nullptr;
    Port* savedPorts_ = nullptr;
};

TEST_F(LookAtAreaTest, AnAreaIsWatchedThroughOneOfItsElementsWithTheDirectorOff) {
    area(0, {17});
    // Area 0 holds element 0; area 1 holds elements 1 and 2.
    area(1, {252, 30});
    struct Case {
        const char* what;
        int objectClass;
        void* object;
        int firstElement;  // of the area watched
    };
    const Case cases[] = {
        {"the area itself", LOOK_AT_TARGET_AREA, &areas_[0], 0},
        {"an airbase's area", LOOK_AT_AIRBASE, &airbase_, 0},
        {"a port's area", LOOK_AT_PORT, &port_, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Director.Active = 1;
        CameraRecord& camera = CurrentCameraRecord();
        camera.Subject = nullptr;
        camera.Snap = 0;
        LookAtObject(c.objectClass, c.object);
        // Watching an area turns the director off and points the camera straight at one element.
        EXPECT_EQ(Director.Active, 0);
        ASSERT_NE(camera.Subject, nullptr);
        const Static& e = elements_[camera.Subject->id - FIRST_STATIC_ID];
        EXPECT_EQ(camera.Subject->pos.x, e.pos.x);
        EXPECT_GE(camera.Subject->id - FIRST_STATIC_ID, c.firstElement);
        // The subject has to be one of the watched area's own elements.
        EXPECT_LT(camera.Subject->id - FIRST_STATIC_ID, c.firstElement + areas_[c.firstElement == 0 ? 0 : 1].elementCount);
        EXPECT_EQ(camera.Snap, 1);
        EXPECT_EQ(CurrentCameraRecord().ViewNumber, 34);
        // The watch camera is randomised within its ranges.
        const CameraRecord& watch = CurrentCameraRecord();
        EXPECT_GE(watch.LookPitch, 2048);
        EXPECT_LT(watch.LookPitch, 2048 + 8192);
        EXPECT_GE(watch.Dist, 64000);
        // The distance range is 64000 to 64000 + 4000·32 = 192000.
        EXPECT_LT(watch.Dist, 64000 + 4000 * 32);
        EXPECT_GE(watch.StepTimer, 300);
        EXPECT_LT(watch.StepTimer, 500);
    }
}

TEST_F(LookAtAreaTest, SpecialPointsAreDrawnAgainAtMostCountPlusOneTimes) {
    // Only special points: n + 1 = 3 draws, the last one kept.
    area(0, {252, 254});
    SetRandomSeed(99);
    LookAtObject(LOOK_AT_TARGET_AREA, &areas_[0]);
    ASSERT_NE(CurrentCameraRecord().Subject, nullptr) << "an area of special points is still watched";
    const std::uint32_t next = Random15();
    SetRandomSeed(99);
    std::uint32_t expected = 0;
    // Three element draws plus three camera draws come before the next value, which must match the
    // value after LookAtObject.
    for (int draw = 0; draw < 3 + 3; ++draw) (void)Random15();  // three element draws, three for the camera
    expected = Random15();
    EXPECT_EQ(next, expected);
    // A single ordinary element takes one draw and is the one watched.
    area(1, {5});
    SetRandomSeed(99);
    LookAtObject(LOOK_AT_PORT, &port_);
    EXPECT_EQ(CurrentCameraRecord().Subject->id, FIRST_STATIC_ID + 2);
    const std::uint32_t afterOne = Random15();
    SetRandomSeed(99);
    for (int draw = 0; draw < 1 + 3; ++draw) (void)Random15();
    EXPECT_EQ(afterOne, Random15());
}

TEST_F(LookAtAreaTest, AnAreaWithoutElementsChangesNothingButTheDirector) {
    area(0, {});
    Director.Active = 1;
    CameraRecord& camera = CurrentCameraRecord();
    camera.Subject = nullptr;
    const int view = CurrentCameraRecord().ViewNumber;
    LookAtObject(LOOK_AT_TARGET_AREA, &areas_[0]);
    EXPECT_EQ(Director.Active, 0);
    // With no element to watch, the camera keeps its subject and view.
    EXPECT_EQ(CurrentCameraRecord().Subject, nullptr);
    EXPECT_EQ(CurrentCameraRecord().ViewNumber, view);
}

}  // namespace

namespace {

// The store release and the level set-up leave nothing pointing into the old
// records, and the next demonstration frame starts the director afresh.
TEST_F(DirectorTest, ReleasingTheStoresStopsTheDirectorAndForgetsItsObjects) {
    ActivityPriority[8] = 2;
    ToggleSmartView();
    ASSERT_EQ(Director.Active, 1);
    // These are set to non-null values so that their clearing can be seen.
    Director.Child = Director.Target = Director.ShotObject2 = player();
    ReleaseCameraObjects();
    EXPECT_EQ(Director.Active, 0);
    for (ObjectHeader* o : {Director.Parent, Director.Child, Director.Target, Director.GTarget, Director.Threat,
                            Director.MThreat, Director.Wingman, Director.SSPos, Director.ShotObject1,
                            Director.ShotObject2})
        EXPECT_EQ(o, nullptr);
}

}  // namespace

namespace {

// The overlay over a 320 x 200 screen: the prints go to the game printer's
// log, the bands and the caption's glyphs to a recording drawing table.
struct Band {
    int colour, x0, y0, x1, y1;
};
// Filled by recordBand in call order, so each test clears it in SetUp.
std::vector<Band> bands;
struct Glyph {
    int x, y, colour;
};
std::vector<Glyph> glyphs;
void recordBand(int colour, int x0, int y0, int x1, int y1) { bands.push_back({colour, x0, y0, x1, y1}); }
// Records where the text state stands and its colour at the moment each glyph is drawn.
void recordGlyph(const GlyphRecord&) {
    glyphs.push_back({TextState.textX, TextState.textY, static_cast<int>(TextState.textColour)});
}
// Allegiance 3 maps to side 2, THEIRS to side 1 and anything else to side 0; with PlayerSide 0
// these read as neutral, enemy and ally.
std::uint8_t sideOf(std::uint8_t allegiance) { return allegiance == 3 ? 2 : allegiance == THEIRS ? 1 : 0; }

// Sends fills and glyphs to the recording table on a 320×200 screen, points KBT at the build
// directory, allocates the mission store and hides the filter menu; TearDown resets the network,
// letterbox and play state too.
class OverlayTest : public DirectorTest {
protected:
    void SetUp() override {
        DirectorTest::SetUp();
        setenv("KBT", Q71_BINARY_DIR, 1);
        resetBaseDir();
        table_.fillRect = recordBand;
        table_.bitGlyph = table_.bitGlyphClipped = table_.byteGlyph = table_.byteGlyphClipped = recordGlyph;
        savedTable_ = CurrentDrawTable;
        CurrentDrawTable = &table_;
        savedSize_ = CurrentScreenSize;
        savedWindow_ = TextWindow;
        savedText_ = TextState;
        CurrentScreenSize = {320, 200};
        SideHooks.allegianceSide = sideOf;
        PlayerSide = 0;
        AllocMissionStore();
        bands.clear();
        glyphs.clear();
        ClearGamePrintLog();
        Director.FilterTextTimer = -1;
    }
    void TearDown() override {
        FreeMissionStore();
        for (NetPlayer& p : NetPlayers) p = NetPlayer{};
        NetGameActive = 0;
        DemoRunning = 0;
        LetterboxOff = 1;
        LetterboxTop = LetterboxBottom = 0;
        PlayState = 0;
        ClearGamePrintLog();
        TextState = savedText_;
        TextWindow = savedWindow_;
        CurrentScreenSize = savedSize_;
        CurrentDrawTable = savedTable_;
        unsetenv("KBT");
        resetBaseDir();
        DirectorTest::TearDown();
    }
    // The overlay's prints as "colour position row text" lines.
    static std::vector<std::string> printed() {
        std::vector<std::string> lines;
        // The log holds at most GAME_PRINT_LOG records, while the count can run past that.
        for (int i = 0; i < std::min(GamePrintCount, GAME_PRINT_LOG); ++i) {
            const GamePrintRecord& r = GamePrintLog[i];
            lines.push_back(std::to_string(r.colour) + " " + std::to_string(r.position) + " " + std::to_string(r.y) +
                            " " + r.text);
        }
        return lines;
    }
    DrawTable table_{};
    DrawTable* savedTable_ = nullptr;
    ScreenSizePair savedSize_{};
    TextWindowRecord savedWindow_{};
    TextStateRecord savedText_{};
};

using Lines = std::vector<std::string>;

TEST_F(OverlayTest, TheSmartViewLinesNameTheEventTheSubjectAndItsRelation) {
    Flight* flight = addFlight(THEIRS, 10, 2, 0, 0, 32000);
    GetMission(3)->role = 6;  // CAP
    flight->mission = 3;
    flight->role = 2;         // Air Kill
    GBased* ally = addUnit(4001, 0, OURS, 0, 0, 64000);
    GBased* neutral = addUnit(4002, 15, 3, 0, 0, 64000);
    GetGroup(neutral->group)->mission = 3;
    struct Case {
        const char* what;
        ObjectHeader* subject;
        std::uint8_t stepIndex, activity;
        Lines lines;
    };
    // Lines read as colour, position, row and text: the heading is colour 12 on row 10, and the
    // event and focus are colour 16 on rows 16 and 22.
    const Case cases[] = {
        {"an enemy wingman", GetPlane(11), 0, 18,
         {"12 1 10 SMART VIEW", "16 1 16 EVENT:AVADING INTERCEPT", "16 1 22 FOCUS:F14 TWO (CAP - AIR KILL) ENEMY"}},
        {"the fly-to shot of the lead", GetPlane(10), 255, 18,
         {"12 1 10 SMART VIEW", "16 1 16 EVENT: FLY TO NEW PRIMARY OBJECT",
          "16 1 22 FOCUS:F14 LEAD (CAP - AIR KILL) ENEMY"}},
        {"an allied unit without a mission", ally, 0, 28,
         {"12 1 10 SMART VIEW", "16 1 16 EVENT:TEST MODE", "16 1 22 FOCUS:AMX10RC () ALLY"}},
        {"side 2 reads neutral", neutral, 0, 28,
         {"12 1 10 SMART VIEW", "16 1 16 EVENT:TEST MODE", "16 1 22 FOCUS:M1 (CAP) NEUTRAL"}},
        {"no plane or unit: no focus", &ScenePosition, 0, 8, {"12 1 10 SMART VIEW", "16 1 16 EVENT:CRUISING"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearGamePrintLog();
        // Plane 11 reads as TWO and plane 10 as LEAD; the bracket shows the mission role and the
        // flight role, and the ally's empty bracket shows that it has no mission.
        Director.Parent = c.subject;
        Director.StepIndex = c.stepIndex;
        Director.Activity = c.activity;
        DrawDemoOverlay();
        EXPECT_EQ(printed(), c.lines);
    }
    // LetterboxOff is never cleared in this test, so no bands are drawn.
    EXPECT_TRUE(bands.empty()) << "no bands while they are off";
}

TEST_F(OverlayTest, NothingOverTheAwacsMapOrWithoutASubject) {
    addFlight(THEIRS, 10, 1, 0, 0, 32000);
    // With the bands enabled, neither a missing subject nor the AWACS map draws anything.
    LetterboxOff = 0;
    Director.Parent = nullptr;
    DrawDemoOverlay();
    Director.Parent = GetPlane(10);
    PlayState = PLAY_STATE_AWACS;
    DrawDemoOverlay();
    EXPECT_TRUE(printed().empty());
    EXPECT_TRUE(bands.empty());
}

TEST_F(OverlayTest, TheBandsCoverTheRowsOutsideTheView) {
    addFlight(THEIRS, 10, 1, 0, 0, 32000);
    Director.Parent = GetPlane(10);
    LetterboxOff = 0;
    SetLetterboxRows();
    // On 200 rows the view runs from row 26 to row 174.
    ASSERT_EQ(LetterboxTop, 26);
    ASSERT_EQ(LetterboxBottom, 174);
    DrawDemoOverlay();
    ASSERT_EQ(bands.size(), 2u);
    // The top band fills rows 0 to 27 and the bottom band rows 172 to 199, each across the full
    // width 0 to 319.
    EXPECT_EQ((std::vector<int>{bands[0].colour, bands[0].x0, bands[0].y0, bands[0].x1, bands[0].y1}),
              (std::vector<int>{0, 0, 0, 319, 27}));
    EXPECT_EQ((std::vector<int>{bands[1].colour, bands[1].x0, bands[1].y0, bands[1].x1, bands[1].y1}),
              (std::vector<int>{0, 0, 172, 319, 199}));
}

TEST_F(OverlayTest, ADemonstrationShowsOnlyItsCaption) {
    addFlight(THEIRS, 10, 1, 0, 0, 32000);
    Director.Parent = GetPlane(10);
    Director.Hold = 1;  // the filter texts stay away too
    DemoRunning = 1;
    DrawDemoOverlay();
    // In a demonstration the smart-view lines are not printed, and only the caption is drawn in
    // the game font.
    EXPECT_TRUE(printed().empty());
    ASSERT_FALSE(glyphs.empty()) << "the caption in the game font";
    EXPECT_EQ(glyphs[0].x, 10);
    EXPECT_EQ(glyphs[0].y, 20);
    EXPECT_EQ(glyphs[0].colour, 254);
    EXPECT_EQ(std::string(DEMO_CAPTION), "Vardex   Demo Mode");
    Director.Hold = 0;
}

TEST_F(OverlayTest, TheNetworkPlayerFlyingTheSubjectIsNamedAsText) {
    addFlight(THEIRS, 10, 2, 0, 0, 32000);
    Director.Parent = GetPlane(11);
    // Only a playing network player in the subject's plane is named; player 0 is not playing yet
    // and player 4 flies another plane.
    NetPlayers[0].status = 1;  // not in the game yet
    NetPlayers[0].planeId = 11;
    std::snprintf(NetPlayers[0].name, sizeof NetPlayers[0].name, "waiting");
    NetPlayers[4].status = NET_PLAYER_PLAYING;
    NetPlayers[4].planeId = 10;
    std::snprintf(NetPlayers[4].name, sizeof NetPlayers[4].name, "other");
    NetPlayers[6].status = NET_PLAYER_PLAYING;
    NetPlayers[6].planeId = 11;
    // The name holds the literal text "ace %n%s".
    std::snprintf(NetPlayers[6].name, sizeof NetPlayers[6].name, "ace %%n%%s");
    DrawDemoOverlay();
    // Outside a network game no line is printed on row 28.
    for (const std::string& line : printed()) EXPECT_NE(line.rfind("12 1 28", 0), 0u) << "outside a network game: " << line;
    ClearGamePrintLog();
    NetGameActive = 1;
    DrawDemoOverlay();
    ASSERT_FALSE(printed().empty());
    // The name comes out upper-cased with its percent signs unchanged, so it is printed as text
    // and not used as a format.
    EXPECT_EQ(printed().back(), "12 1 28 ACE %N%S");
}

}  // namespace
