/*
 * Checks the main loop's per-frame work by calling each step directly and reading back the globals
 * it shares: the time-slice accumulators that spread flight and group updates over frames, the
 * game clock with its calendar carry, pause, the daylight and slow-tick flags, the map-edge
 * warning and the circle tables. MainLoopTest puts those globals in a known state before each test
 * and restores the ones tests change. MapEdgeTest adds a small world and a player plane on top of
 * it. Each call of a slice or clock function stands for one frame of FrameTicks ticks.
 */
#include "sim/mainloop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/radio.h"
#include "core/datapath.h"
#include "ai/zones.h"
#include "core/gametime.h"
#include "core/memory.h"
#include "net/commain.h"
#include "render/palette.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/groups.h"
#include "sim/loadworld.h"
#include "sim/world.h"
#include "sim/wpalien.h"
#include "tests/sim/world_fakes.h"

namespace {

class MainLoopTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        numGroups = 0;
        // A default TimeSlices starts the flight accumulator at 0, the group one at 2 and the
        // airbase one at 1, the values the slice tests below read back.
        TimeSlices = TimeSliceState{};
        TimeWarp = 0;
        // One tick per frame and one pass per frame, so each slice or clock call counts as a
        // single tick unless a test changes these.
        FrameTicks = 1;
        PassCount = 1;
        Paused = 0;
        PauseRequest = 0;
        LevelEnd = 0;
        PlayerState = PlayerStateRecord{};
        GameDate = {1, 1, 1999};
        // The clock's advance reads the hour's level colour file.
        setenv("KBT", Q71_BINARY_DIR, 1);
        resetBaseDir();
    }
    // Undoes the environment change and the globals tests set here, since they outlive the fixture
    // and would otherwise leak into later tests.
    void TearDown() override {
        unsetenv("KBT");
        resetBaseDir();
        numGroups = 0;
        TimeWarp = 0;
        WorldTest::TearDown();
    }
    void makeFlights(int count) {
        for (int i = 0; i < count; ++i) makeFlight({});
    }
};

// Frame numbers (1-based) on which the flight slice updated a flight, over
// `frames` frames of `ticks` ticks each.
std::vector<int> flightUpdateFrames(int frames, int ticks) {
    std::vector<int> updated;
    for (int frame = 1; frame <= frames; ++frame) {
        FrameTicks = static_cast<std::int16_t>(ticks);
        const int before = TimeSlices.flightCursor;
        UpdateFlightSlice();
        // Only a moved flight cursor shows that the slice updated a flight; the accumulator itself
        // changes on every frame.
        if (TimeSlices.flightCursor != before) updated.push_back(frame);
    }
    return updated;
}

// Starting from 0 at one tick a frame, the accumulator first reaches the update point on frame 6
// and then every 5 frames, so 21 frames give four updates.
TEST_F(MainLoopTest, FirstFlightUpdateOnTheSixthFrameThenEveryFifth) {
    makeFlights(3);
    EXPECT_EQ(flightUpdateFrames(21, 1), (std::vector<int>{6, 11, 16, 21}));
}

// Forty one-tick frames give updates on frames 6, 11, ..., 36, seven in all; the first flight of
// each slice walks 0, 1, 2 and wraps back to 0.
TEST_F(MainLoopTest, FlightsAreUpdatedRoundRobin) {
    makeFlights(3);
    std::vector<int> order;
    for (int frame = 0; frame < 40; ++frame) {
        const int before = TimeSlices.flightCursor;
        UpdateFlightSlice();
        if (TimeSlices.flightCursor != before) order.push_back(TimeSlices.lastFlights[0]);
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 0, 1, 2, 0}));
}

// Under time warp a 6-tick frame updates five flights in one slice, wrapping over the three
// flights as 0, 1, 2, 0, 1, and leaves the cursor on flight 2, the next in turn.
TEST_F(MainLoopTest, TimeWarpUpdatesFiveFlightsASlice) {
    makeFlights(3);
    TimeWarp = 1;
    FrameTicks = 6;
    UpdateFlightSlice();
    ASSERT_EQ(TimeSlices.lastFlightCount, 5);
    EXPECT_EQ(std::vector<int>(TimeSlices.lastFlights, TimeSlices.lastFlights + 5),
              (std::vector<int>{0, 1, 2, 0, 1}));
    EXPECT_EQ(TimeSlices.flightCursor, 2);
}

// With no flights the flight accumulator gathers no ticks at all, and over twelve frames the group
// and airbase accumulators keep their starting 2 and 1.
TEST_F(MainLoopTest, SlicesWithoutFlightsOrGroupsKeepTheirAccumulators) {
    ASSERT_EQ(numflights, 0);
    for (int frame = 0; frame < 12; ++frame) UpdateTimeSlices();
    EXPECT_EQ(TimeSlices.flightTicks, 0);
    EXPECT_EQ(TimeSlices.groupTicks, 2);
    EXPECT_EQ(TimeSlices.airbaseTicks, 1);
    EXPECT_EQ(TimeSlices.flightCursor, 0);
    EXPECT_EQ(TimeSlices.groupCursor, 0);
}

// The accumulator is a byte: 250 plus 10 gives 260, kept as 4, which is below the update point.
// ResetTimeSlices puts the cursor back to 0 but leaves the 4.
TEST_F(MainLoopTest, AccumulatorsWrapAsBytesAndAreNotResetByALevel) {
    makeFlights(1);
    TimeSlices.flightTicks = 250;
    FrameTicks = 10;  // 260 wraps to 4: no update
    UpdateFlightSlice();
    EXPECT_EQ(TimeSlices.flightTicks, 4);
    EXPECT_EQ(TimeSlices.flightCursor, 0);
    TimeSlices.flightCursor = 1;
    ResetTimeSlices();
    EXPECT_EQ(TimeSlices.flightTicks, 4);
    EXPECT_EQ(TimeSlices.flightCursor, 0);
}

TEST_F(MainLoopTest, GroupSliceSkipsModeElevenInTheRoundButUpdatesThemEverySlice) {
    std::vector<Group> records(3);
    for (int i = 0; i < 3; ++i) {
        records[i] = Group{};
        // GroupSlots is global, so its first three slots are pointed at records owned by this
        // test.
        GroupSlots[i] = &records[i];
    }
    records[1].mode = 11;
    numGroups = 3;
    std::vector<int> cursors;
    for (int frame = 0; frame < 16; ++frame) {
        const int before = TimeSlices.groupCursor;
        UpdateGroupSlice();
        if (TimeSlices.groupCursor != before) cursors.push_back(TimeSlices.lastGroups[0]);
    }
    // The group accumulator starts at 2: 6 ticks after 4 frames, then every 5.
    EXPECT_EQ(cursors, (std::vector<int>{0, 1, 2}));
    // The slots point into records, which is destroyed when the test returns; clearing them keeps
    // later tests from reading those pointers.
    for (Group*& slot : GroupSlots) slot = nullptr;
    numGroups = 0;
}

// Over twenty paused frames neither the clock nor the flight accumulator moves; the first unpaused
// frame adds one tick to each.
TEST_F(MainLoopTest, PauseStopsTheClockAndTheSlices) {
    makeFlights(2);
    GameClock = {0, 10, 0, 0, 0};
    Paused = 1;
    for (int frame = 0; frame < 20; ++frame) {
        UpdateWorld();
        AdvanceGameClock();
    }
    EXPECT_EQ(GameClock.hour, 10);
    EXPECT_EQ(GameClock.tick, 0);
    EXPECT_EQ(TimeSlices.flightTicks, 0);
    Paused = 0;
    UpdateWorld();
    AdvanceGameClock();
    EXPECT_EQ(GameClock.tick, 1);
    EXPECT_EQ(TimeSlices.flightTicks, 1);
}

// Paused is copied from PauseRequest on each call, both raising and lowering it.
TEST_F(MainLoopTest, PauseFollowsTheRequestEachFrame) {
    PauseRequest = 1;
    UpdatePause();
    EXPECT_EQ(Paused, 1);
    PauseRequest = 0;
    UpdatePause();
    EXPECT_EQ(Paused, 0);
}

// With a network game active and the server flag clear this machine is a client, and ten 3-tick
// frames leave the clock at 8:30 with no ticks; setting the server flag lets the next call add the
// 3 ticks.
TEST_F(MainLoopTest, ANetworkClientNeverAdvancesTheClock) {
    NetGameActive = 1;
    CommsInfo.comms_server_flag = 0;
    GameClock = {0, 8, 30, 0, 0};
    FrameTicks = 3;
    for (int frame = 0; frame < 10; ++frame) AdvanceGameClock();
    EXPECT_EQ(GameClock.minute, 30);
    EXPECT_EQ(GameClock.tick, 0);
    CommsInfo.comms_server_flag = 1;
    AdvanceGameClock();
    EXPECT_EQ(GameClock.tick, 3);
    NetGameActive = 0;
}

TEST_F(MainLoopTest, TheClockAdvancesByTheFrameTicksOfEveryPass) {
    GameClock = {0, 23, 59, 59, 45};
    GameDate = {31, 12, 1999};
    TimeWarp = 1;
    // Under time warp the advance is FrameTicks times PassCount, here 2 times 5, so 10 ticks.
    PassCount = 5;
    FrameTicks = 2;
    AdvanceGameClock();
    // 45 + 10 ticks: one second on, into the next day and the next year.
    EXPECT_EQ(GameClock.day, 1);
    EXPECT_EQ(GameClock.hour, 0);
    EXPECT_EQ(GameClock.second, 0);
    EXPECT_EQ(GameClock.tick, 5);
    EXPECT_EQ(GameDate.day, 1);
    EXPECT_EQ(GameDate.month, 1);
    EXPECT_EQ(GameDate.year, 2000);
}

TEST(CarryGameTimeTest, CarriesIntoTheCalendar) {
    struct Case {
        GameTime start;
        CalendarDate date;
        int ticks;
        GameTime time;
        CalendarDate after;
    };
    // Fifty ticks make a second: 49 plus 1 rolls to the next second, and 50 ticks from 10:59:59
    // reach 11:00:00. The day counter moves at midnight while the date follows month lengths: 28
    // Feb 1999 goes to 1 Mar, 28 Feb 2000 to 29 Feb, 30 Apr to 1 May, and two whole days from 30
    // Dec 1999 land on 1 Jan 2000.
    const Case cases[] = {
        {{0, 10, 0, 0, 49}, {5, 3, 1999}, 1, {0, 10, 0, 1, 0}, {5, 3, 1999}},
        {{0, 10, 59, 59, 0}, {5, 3, 1999}, 50, {0, 11, 0, 0, 0}, {5, 3, 1999}},
        {{2, 23, 59, 59, 49}, {28, 2, 1999}, 1, {3, 0, 0, 0, 0}, {1, 3, 1999}},
        {{0, 23, 59, 59, 49}, {28, 2, 2000}, 1, {1, 0, 0, 0, 0}, {29, 2, 2000}},
        {{0, 23, 59, 59, 49}, {30, 4, 1999}, 1, {1, 0, 0, 0, 0}, {1, 5, 1999}},
        {{0, 0, 0, 0, 0}, {30, 12, 1999}, 2 * TICKS_PER_DAY, {2, 0, 0, 0, 0}, {1, 1, 2000}},
    };
    for (const Case& c : cases) {
        GameTime time = c.start;
        CalendarDate date = c.date;
        CarryGameTime(&time, &date, c.ticks);
        // Whole times are compared as tick counts, so one check covers every field of the time.
        EXPECT_EQ(GameTimeToTicks(&time), GameTimeToTicks(&c.time)) << c.ticks << " ticks from day " << c.date.day;
        EXPECT_EQ(date.day, c.after.day);
        EXPECT_EQ(date.month, c.after.month);
        EXPECT_EQ(date.year, c.after.year);
    }
}

// Daylight covers hours 6 through 21 inclusive; 5 and 22 are the nearest night hours checked.
TEST_F(MainLoopTest, DaylightFromSixToTwentyOne) {
    const int day[] = {6, 12, 21};
    const int night[] = {0, 5, 22, 23};
    for (int hour : day) {
        GameClock.hour = static_cast<std::int16_t>(hour);
        UpdateDaylightFlag();
        EXPECT_EQ(DaylightFlag, 1) << hour;
    }
    for (int hour : night) {
        GameClock.hour = static_cast<std::int16_t>(hour);
        UpdateDaylightFlag();
        EXPECT_EQ(DaylightFlag, 0) << hour;
    }
}

TEST_F(MainLoopTest, SlowTickFlagAfterThreeTicks) {
    FrameTicks = 3;
    UpdateSlowTickFlag();  // raised: the tick counter starts again from 0
    ASSERT_EQ(SlowTickFlag, 1);
    // Trace: 1+1+1 reaches 3 and raises the flag; 1 then 5 make 6 and raise it. The count then
    // starts again from 0, not from the 3 over, so 2 stays low and one more tick raises it at 3.
    const struct {
        int ticks;
        int flag;
    } frames[] = {{1, 0}, {1, 0}, {1, 1}, {1, 0}, {5, 1}, {2, 0}, {1, 1}};
    for (const auto& f : frames) {
        FrameTicks = static_cast<std::int16_t>(f.ticks);
        UpdateSlowTickFlag();
        EXPECT_EQ(SlowTickFlag, f.flag);
    }
}

// A 100 by 100 tile world with plane 7 as the player's plane in its own flight; the world size is
// saved and restored because it is global.
class MapEdgeTest : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        savedWidth = CurrentWorldWidth;
        savedHeight = CurrentWorldHeight;
        CurrentWorldWidth = 100;
        CurrentWorldHeight = 100;
        plane = makePlane(7);
        makeFlight({7});
        PlayerPlaneId = 7;
    }
    void TearDown() override {
        CurrentWorldWidth = savedWidth;
        CurrentWorldHeight = savedHeight;
        MainLoopTest::TearDown();
    }
    // A tile spans 1 << 19 world units; the 1000 offset puts the plane just inside the given tile
    // on both axes.
    void placeAtTile(int column, int row) {
        plane->pos.x = (column << 19) + 1000;
        plane->pos.z = (row << 19) + 1000;
    }
    // Counts the radio calls the fake recorded that begin with the edge warning's prefix.
    int warnings() const { return static_cast<int>(Fake.callsStartingWith("radio 269").size()); }
    Plane* plane = nullptr;
    std::int32_t savedWidth = 0;
    std::int32_t savedHeight = 0;
};

TEST_F(MapEdgeTest, WarnsOncePerApproachAndEndsTheLevelAtTheEdge) {
    const struct {
        int column, row;
        int warningsAfter;
        int levelEnd;
    } steps[] = {
        {50, 50, 0, 0}, {5, 50, 0, 0},  {4, 50, 1, 0}, {3, 50, 1, 0}, {2, 50, 1, 0},
        {1, 50, 1, 1},  {50, 50, 1, 0}, {50, 94, 1, 0}, {50, 95, 2, 0}, {50, 96, 2, 0},
        {50, 97, 2, 1}, {96, 50, 2, 0}, {97, 50, 2, 1}, {50, 50, 2, 0},
    };
    // Near the low edge the warning comes at tile 4 and the level ends at tile 1; near the high
    // edge at 95 and 97. One warning per approach: a new one needs the plane back in the middle
    // first, so moving from row 97 straight to column 96 adds none.
    for (const auto& s : steps) {
        // Cleared each step so each row checks only that call's effect.
        LevelEnd = 0;
        placeAtTile(s.column, s.row);
        CheckMapEdge();
        EXPECT_EQ(warnings(), s.warningsAfter) << s.column << "," << s.row;
        EXPECT_EQ(LevelEnd, s.levelEnd) << s.column << "," << s.row;
    }
}

// In the middle time warp stays on; at row 3, inside the border, the check turns it off.
TEST_F(MapEdgeTest, TheBorderSwitchesTimeWarpOff) {
    TimeWarp = 1;
    placeAtTile(50, 50);
    CheckMapEdge();
    EXPECT_EQ(TimeWarp, 1);
    placeAtTile(50, 3);
    CheckMapEdge();
    EXPECT_EQ(TimeWarp, 0);
}

// With PlayerPlaneId -1 even tile 0,0 neither warns nor ends the level.
TEST_F(MapEdgeTest, WithoutAPlayerPlaneNothingHappens) {
    PlayerPlaneId = -1;
    placeAtTile(0, 0);
    CheckMapEdge();
    EXPECT_EQ(warnings(), 0);
    EXPECT_EQ(LevelEnd, 0);
}

// Twenty points a twentieth of a turn apart on radii 18 and 16, starting at (0, -r): index 5 lies
// on the x axis at r and index 10 at (0, r). Values are whole numbers, so each squared radius is
// checked within 40 of 324.
TEST(CircleTableTest, TwentyPointsOnTwoCircles) {
    BuildSineTables();
    BuildCircleTable();
    EXPECT_EQ(CircleTable18[0][0], 0);
    EXPECT_EQ(CircleTable18[0][1], -18);
    EXPECT_EQ(CircleTable16[0][0], 0);
    EXPECT_EQ(CircleTable16[0][1], -16);
    // A quarter turn (i = 5): on the x axis.
    EXPECT_NEAR(CircleTable18[5][0], 18, 1);
    EXPECT_NEAR(CircleTable18[5][1], 0, 1);
    EXPECT_NEAR(CircleTable16[5][0], 16, 1);
    // Half a turn (i = 10): below the centre.
    EXPECT_NEAR(CircleTable18[10][1], 18, 1);
    for (int i = 0; i < 20; ++i) {
        const int r2 = CircleTable18[i][0] * CircleTable18[i][0] + CircleTable18[i][1] * CircleTable18[i][1];
        EXPECT_NEAR(r2, 18 * 18, 40) << i;
    }
}

}  // namespace

namespace {

// After the AWACS flight is filed and its coverage marked, the mark is not yet readable at its
// cell; the wrapping slice makes it readable while the flight's zone filing stays where it was.
TEST_F(MainLoopTest, TheSliceWrapSwapsTheCoverageNotTheFlightGrid) {
    makeFlights(1);
    Flight* flight = GetFlightSlot(0);
    flight->pos[0] = flight->pos[1] = 500000.0;
    flight->planeType = 56;  // an AWACS, marking its own allegiance's coverage
    InitZones();
    ZoneFlight(0);
    SwapFlightZones();
    const int row = flight->zoneCell[0], column = flight->zoneCell[1];
    UpdateDetectionZones(0);
    ASSERT_EQ(GetFlightCoverage(row, column)->words[flight->allegiance], 0);
    TimeSlices.flightCursor = 1;  // the slice wraps on its next update
    // Six ticks from a zero accumulator reach the update point in one call.
    FrameTicks = 6;
    UpdateFlightSlice();
    EXPECT_EQ(GetFlightZone(row, column)->head, flight) << "the plane update's filing is still read";
    EXPECT_NE(GetFlightCoverage(row, column)->words[flight->allegiance], 0) << "the coverage marked last round is read";
}

}  // namespace
