#include "core/gametime.h"

#include <gtest/gtest.h>

#include <cstdint>


namespace {

// The game state and recorder bytes the clocks read; in the game they belong
// to the level above, here to the test, and the clocks reach them the same way.
std::uint8_t NetGameActive = 0;
GameTime GameClock = {};
std::uint8_t RecorderMode = 0;
std::int16_t FastPlayback = 0;
constexpr std::uint8_t RECORDER_OFF = 0;
constexpr std::uint8_t RECORDER_RECORDING = RECORDER_MODE_RECORDING;
constexpr std::uint8_t RECORDER_PLAYING = RECORDER_MODE_PLAYING;

struct GameTimeSourcesEnvironment : ::testing::Environment {
    void SetUp() override { SetGameTimeSources({&GameClock, &NetGameActive, &RecorderMode, &FastPlayback}); }
};
const auto* const sourcesEnvironment = ::testing::AddGlobalTestEnvironment(new GameTimeSourcesEnvironment);

}  // namespace

namespace {

bool sameTime(const GameTime& a, const GameTime& b) {
    return a.day == b.day && a.hour == b.hour && a.minute == b.minute && a.second == b.second && a.tick == b.tick;
}

std::string show(const GameTime& t) {
    return std::to_string(t.day) + "d " + std::to_string(t.hour) + ":" + std::to_string(t.minute) + ":" +
           std::to_string(t.second) + " t" + std::to_string(t.tick);
}

}  // namespace

// ---- game time ----------------------------------------------------------------------

TEST(GameTimeConversion, TicksAndFieldsConvertBothWays) {
    const struct {
        int ticks;
        GameTime time;
    } cases[] = {
        {0, {0, 0, 0, 0, 0}},
        {49, {0, 0, 0, 0, 49}},
        {50, {0, 0, 0, 1, 0}},
        {2999, {0, 0, 0, 59, 49}},
        {3000, {0, 0, 1, 0, 0}},
        {180000, {0, 1, 0, 0, 0}},
        {4319999, {0, 23, 59, 59, 49}},
        {4320000, {1, 0, 0, 0, 0}},
        {3 * 4320000 + 7 * 180000 + 8 * 3000 + 9 * 50 + 10, {3, 7, 8, 9, 10}},
        {-1, {0, 0, 0, 0, -1}},  // C division: negative counts give negative fields
    };
    for (const auto& c : cases) {
        GameTime t{9, 9, 9, 9, 9};
        TicksToGameTime(&t, c.ticks);
        EXPECT_TRUE(sameTime(t, c.time)) << c.ticks << " gave " << show(t);
        EXPECT_EQ(GameTimeToTicks(&c.time), c.ticks) << show(c.time);
    }
}

TEST(GameTimeConversion, AddingTicksCarriesAndSecondsIgnoreTicks) {
    GameTime t{0, 23, 59, 59, 49};
    AddGameTimeTicks(&t, 1);
    EXPECT_TRUE(sameTime(t, GameTime{1, 0, 0, 0, 0})) << show(t);
    AddGameTimeTicks(&t, -51);
    EXPECT_TRUE(sameTime(t, GameTime{0, 23, 59, 58, 49})) << show(t);

    // Fields that are not normalised still count by their weight.
    GameTime loose{0, 0, 0, 90, 75};
    EXPECT_EQ(GameTimeToTicks(&loose), 90 * 50 + 75);

    GameTime u{2, 1, 2, 3, 49};
    EXPECT_EQ(GameTimeToSeconds(&u), 2 * 86400 + 3600 + 120 + 3);
    int ofDay = -1;
    GameTimeOfDaySeconds(&ofDay, &u);
    EXPECT_EQ(ofDay, 3600 + 120 + 3);
    EXPECT_EQ(GameTimeMinutesOfDay(&u), 62);

    SecondsToGameTime(13 * 3600 + 14 * 60 + 15, &u);
    EXPECT_TRUE(sameTime(u, GameTime{2, 13, 14, 15, 0})) << show(u);

    GameTime copy{};
    CopyGameTime(&u, &copy);
    EXPECT_TRUE(sameTime(copy, u));
    ClearGameTime(&copy);
    EXPECT_TRUE(sameTime(copy, GameTime{}));
}

TEST(GameTimeConversion, DiffIsSecondsFromFirstToSecond) {
    const struct {
        GameTime a;
        GameTime b;
        double seconds;
    } cases[] = {
        {{0, 0, 0, 59, 49}, {0, 0, 0, 59, 49}, 0.0},
        {{0, 0, 0, 59, 49}, {0, 0, 1, 0, 0}, 0.02},
        {{0, 0, 1, 0, 0}, {0, 0, 0, 59, 49}, -0.02},
        {{0, 23, 59, 50, 0}, {1, 0, 0, 10, 0}, 20.0},
        {{0, 0, 0, 0, 0}, {2, 0, 0, 0, 0}, 172800.0},
    };
    for (const auto& c : cases) EXPECT_NEAR(GameTimeDiff(&c.a, &c.b), c.seconds, 1e-9) << show(c.a) << " to " << show(c.b);
}

TEST(GameTimeConversion, ReachedComparesTheGameClockToTheSecond) {
    GameTime saved = GameClock;
    GameClock = GameTime{1, 12, 30, 15, 10};
    const struct {
        GameTime time;
        std::uint8_t reached;
    } cases[] = {
        {{1, 12, 30, 15, 10}, 1},
        {{1, 12, 30, 15, 49}, 1},  // equal to the second, whatever the ticks
        {{1, 12, 30, 16, 0}, 0},
        {{1, 12, 31, 0, 0}, 0},
        {{1, 12, 29, 59, 0}, 1},
        {{0, 23, 59, 59, 0}, 1},  // an earlier day with a later hour
        {{2, 0, 0, 0, 0}, 0},
        {{1, 13, 0, 0, 0}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(IsGameTimeReached(&c.time), c.reached) << show(c.time);
    GameClock = saved;
}

// ---- calendar -------------------------------------------------------------------------

TEST(Calendar, MonthLengthsNamesAndTheClockText) {
    const struct {
        int month;
        int year;
        int days;
    } lengths[] = {
        {1, 1998, 31}, {2, 1998, 28}, {2, 1996, 29}, {2, 1900, 29},  // every fourth year, no century rule
        {3, 1998, 31}, {4, 1998, 30}, {6, 1998, 30}, {7, 1998, 31},  {8, 1998, 31},
        {9, 1998, 30}, {11, 1998, 30}, {12, 1998, 31}, {0, 1998, 0},  {13, 1998, 0},
    };
    for (const auto& c : lengths) EXPECT_EQ(daysInMonth(c.month, c.year), c.days) << c.month << "/" << c.year;

    EXPECT_STREQ(monthName(0), "ERR");
    EXPECT_STREQ(monthName(1), "JAN");
    EXPECT_STREQ(monthName(9), "SEP");
    EXPECT_STREQ(monthName(12), "DEC");
    EXPECT_STREQ(monthName(13), "ERR");
    EXPECT_STREQ(monthName(-1), "ERR");

    CalendarDate date{5, 3, 1998};
    GameTime clock{4, 7, 8, 9, 33};
    char text[40];
    formatGameTimeText(text, sizeof text, &date, &clock);
    EXPECT_STREQ(text, "05 MAR 07:08:09");
}

// ---- frame clock ----------------------------------------------------------------------------

namespace {

// A clock that the test moves: each read returns the time and then moves it on by
// readStep; a frame-wait sleep moves it on by the time slept.
std::uint32_t fakeNow = 0;
std::uint32_t readStep = 0;
int reads = 0;
int sleeps = 0;
std::uint32_t slept = 0;

std::uint32_t fakeMs() {
    ++reads;
    std::uint32_t now = fakeNow;
    fakeNow += readStep;
    return now;
}

void fakeSleep(std::uint32_t ms) {
    ++sleeps;
    slept += ms;
    fakeNow += ms;
}

class FrameClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedMs_ = MsClock;
        savedSleep_ = FrameWaitSleep;
        MsClock = fakeMs;
        FrameWaitSleep = fakeSleep;
        fakeNow = 0xFFFFFF00u;  // close to the wrap, which the wait must ride through
        readStep = 0;
        NetGameActive = 0;
        RecorderMode = RECORDER_OFF;
        FastPlayback = 0;
        ResetFrameStamps();
        // Five 20 ms frames fill the mean with 0.02 s whatever came before.
        for (int i = 0; i < 5; ++i) frame(20);
        reads = sleeps = 0;
        slept = 0;
    }
    void TearDown() override {
        MsClock = savedMs_;
        FrameWaitSleep = savedSleep_;
        NetGameActive = 0;
        RecorderMode = RECORDER_OFF;
        FastPlayback = 0;
    }
    // One frame that took ms milliseconds since the last one ended.
    static void frame(std::uint32_t ms) {
        fakeNow += ms;
        UpdateFrameClock();
    }

private:
    ClockHookFn savedMs_ = nullptr;
    FrameSleepFn savedSleep_ = nullptr;
};

}  // namespace

TEST_F(FrameClockTest, TicksAndSecondsOfOneFrame) {
    // Each case starts from a mean of five 20 ms frames, so the mean after the
    // frame is 0.016 s plus a fifth of the frame's counted length.
    const struct {
        std::uint32_t ms;
        bool network;
        int ticks;
        int rawTicks;
        double seconds;
    } cases[] = {
        {20, false, 1, 1, 0.020},
        {39, false, 1, 1, 0.016 + 0.0078},
        {40, false, 2, 2, 0.024},
        {200, false, 10, 10, 0.056},
        {1000, false, 10, 50, 0.056},  // single play counts at most 200 ms
        {20, true, 1, 1, 0.020},
        {1000, true, 50, 50, 1.0},  // a network frame is counted whole
        {700000, true, 32767, 32767, 700.0},
    };
    for (const auto& c : cases) {
        SetUp();
        NetGameActive = c.network ? 1 : 0;
        frame(c.ms);
        EXPECT_EQ(FrameTicks, c.ticks) << c.ms << " ms, network " << c.network;
        EXPECT_EQ(RawFrameTicks, c.rawTicks) << c.ms << " ms, network " << c.network;
        EXPECT_NEAR(FrameSeconds, c.seconds, 1e-9) << c.ms << " ms, network " << c.network;
        TearDown();
    }
}

TEST_F(FrameClockTest, SinglePlayTakesTheMeanOfTheLastFiveFrames) {
    const std::uint32_t lengths[] = {20, 40, 60, 80, 100};
    for (std::uint32_t ms : lengths) frame(ms);
    EXPECT_NEAR(FrameSeconds, 0.060, 1e-9);
    frame(120);  // the 20 ms frame leaves the mean
    EXPECT_NEAR(FrameSeconds, 0.080, 1e-9);
    EXPECT_EQ(FrameTicks, 6);

    // A network frame neither uses nor changes the single-play mean.
    NetGameActive = 1;
    frame(500);
    EXPECT_NEAR(FrameSeconds, 0.5, 1e-9);
    NetGameActive = 0;
    frame(40);  // replaces the 40 ms frame: the mean stays
    EXPECT_NEAR(FrameSeconds, 0.080, 1e-9);
}

TEST_F(FrameClockTest, RecordingAndPlaybackFixTheFrame) {
    const struct {
        std::uint8_t mode;
        std::int16_t fast;
        std::uint32_t ms;
        int ticks;
        double seconds;
    } cases[] = {
        {RECORDER_RECORDING, 0, 20, 2, 0.04},  {RECORDER_RECORDING, 0, 1000, 2, 0.04},
        {RECORDER_RECORDING, 1, 60, 2, 0.04},  {RECORDER_PLAYING, 0, 20, 2, 0.04},
        {RECORDER_PLAYING, 0, 300, 2, 0.04},   {RECORDER_PLAYING, 1, 20, 10, 0.2},
        {RECORDER_PLAYING, 1, 1000, 10, 0.2},
    };
    for (const auto& c : cases) {
        RecorderMode = c.mode;
        FastPlayback = c.fast;
        frame(c.ms);
        EXPECT_EQ(FrameTicks, c.ticks) << "mode " << int{c.mode} << " fast " << c.fast << " " << c.ms << " ms";
        EXPECT_DOUBLE_EQ(FrameSeconds, c.seconds) << "mode " << int{c.mode} << " fast " << c.fast << " " << c.ms << " ms";
        EXPECT_EQ(RawFrameTicks, static_cast<int>(c.ms / 20));
    }
    NetGameActive = 1;
    RecorderMode = RECORDER_RECORDING;
    frame(1000);
    EXPECT_EQ(FrameTicks, 2);
    EXPECT_DOUBLE_EQ(FrameSeconds, 0.04);
}

TEST_F(FrameClockTest, TheWaitSleepsMostOfTheFrameAndEndsAtTwentyMilliseconds) {
    NetGameActive = 1;  // so FrameSeconds shows the measured length itself
    readStep = 1;

    // Called at once after a frame: sleep to just before the deadline, then read on.
    UpdateFrameClock();
    EXPECT_EQ(FrameTicks, 1);
    EXPECT_NEAR(FrameSeconds, 0.020, 1e-9);
    EXPECT_EQ(sleeps, 1);
    EXPECT_EQ(slept, 19u);
    EXPECT_LE(reads, 3);

    // Called 19 ms into the frame: too close to sleep, the clock is read until due.
    reads = sleeps = 0;
    fakeNow += 18;  // the read that ended the last wait already moved it on by 1
    UpdateFrameClock();
    EXPECT_EQ(sleeps, 0);
    EXPECT_EQ(reads, 2);
    EXPECT_NEAR(FrameSeconds, 0.020, 1e-9);

    // Called after 5 ms: sleeps the rest but one, wherever the wait started.
    reads = sleeps = 0;
    slept = 0;
    fakeNow += 4;
    UpdateFrameClock();
    EXPECT_EQ(slept, 14u);
    EXPECT_NEAR(FrameSeconds, 0.020, 1e-9);

    // A late frame does not wait at all.
    reads = sleeps = 0;
    fakeNow += 33;
    UpdateFrameClock();
    EXPECT_EQ(sleeps, 0);
    EXPECT_EQ(reads, 1);
    EXPECT_NEAR(FrameSeconds, 0.034, 1e-9);
}

TEST_F(FrameClockTest, TicksSinceLastCallCountsFromTheLastMeasurement) {
    fakeNow = 1000;
    ResetFrameStamps();
    fakeNow += 100;
    EXPECT_EQ(TicksSinceLastCall(), 5);
    EXPECT_EQ(TicksSinceLastCall(), 2);  // nothing passed: at least 2
    fakeNow += 20;
    EXPECT_EQ(TicksSinceLastCall(), 2);
    fakeNow += 60;
    EXPECT_EQ(TicksSinceLastCall(), 3);
    fakeNow += 1000;
    EXPECT_EQ(TicksSinceLastCall(), 50);
}

TEST_F(FrameClockTest, LevelSetUpRestartsTheFrameFromNow) {
    fakeNow += 5000;  // a long load between levels
    ResetFrameStamps();
    NetGameActive = 1;
    frame(25);
    EXPECT_EQ(RawFrameTicks, 1);
    EXPECT_NEAR(FrameSeconds, 0.025, 1e-9);
}

// A level starts its single-play mean afresh, whatever the last level's
// frames were: its first frames count as a fresh program's do.
TEST_F(FrameClockTest, LevelSetUpEmptiesTheMeanOfTheLastFrames) {
    for (int i = 0; i < 5; ++i) frame(200);  // the last level's slow frames
    ResetFrameStamps();
    frame(20);
    EXPECT_NEAR(FrameSeconds, 0.004, 1e-9) << "one 20 ms frame in an empty mean of five";
    frame(40);
    EXPECT_NEAR(FrameSeconds, 0.012, 1e-9);
}

// ---- wall clocks --------------------------------------------------------------------------------

TEST(WallClock, MillisecondClockSaturatesAfterItsLastWholeSecond) {
    EXPECT_EQ(msClockFromElapsed(0), 0u);
    EXPECT_EQ(msClockFromElapsed(123456), 123456u);
    EXPECT_EQ(msClockFromElapsed(4294966999ull), 4294966999u);
    EXPECT_EQ(msClockFromElapsed(4294967000ull), 0xFFFFFFFFu);
    EXPECT_EQ(msClockFromElapsed(1ull << 40), 0xFFFFFFFFu);
}
