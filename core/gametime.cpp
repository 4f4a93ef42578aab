#include "core/gametime.h"

#include <chrono>
#include <cstdio>

#include "platform/system.h"

CalendarDate GameDate = {1, 1, 0};

const char* const MonthNames[13] = {"ERR", "JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                    "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

ClockHookFn TickClock = GetSystemTicks;
ClockHookFn MsClock = GetSystemMs;

std::int16_t FrameTicks = 0;
std::int16_t RawFrameTicks = 0;
double FrameSeconds = 0.0;
int PassCount = 1;
std::uint8_t TimeWarp = 0;

FrameSleepFn FrameWaitSleep = plat::sleepMs;

namespace {

GameTimeSources sources;


constexpr int DAYS_PER_MONTH[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The frame wait sleeps until this many milliseconds before the frame is due and
// reads the clock from there on: a sleep may overrun by a fraction of a millisecond.
constexpr std::uint32_t FRAME_WAIT_FINISH_MS = 1;
constexpr int FRAME_MEAN_COUNT = 5;

std::uint32_t lastFrameMs = 0;      // MsClock when the last frame wait ended
std::uint32_t measuredTicks = 0;    // 20 ms tick stamp of the last measurement
// The last five frame times, each already scaled by 1/5, and their sum. Never
// reset: the first frames of the first level count the missing ones as 0.
double frameRing[FRAME_MEAN_COUNT] = {};
double frameRingSum = 0.0;
int frameRingIndex = 0;

// A frame can stand for more ticks than an i16 holds only after minutes in a
// network game; keep the count at its largest value rather than let it turn negative.
std::int16_t tickCount(std::uint64_t milliseconds) {
    std::uint64_t ticks = milliseconds / FRAME_MIN_MS;
    return static_cast<std::int16_t>(ticks > INT16_MAX ? INT16_MAX : ticks);
}

const std::chrono::steady_clock::time_point programStart = std::chrono::steady_clock::now();

}  // namespace

// ---- game time ---------------------------------------------------------------------------

void CopyGameTime(const GameTime* source, GameTime* destination) { *destination = *source; }

void ClearGameTime(GameTime* time) { *time = GameTime{}; }

void TicksToGameTime(GameTime* time, int ticks) {
    time->day = static_cast<std::int16_t>(ticks / TICKS_PER_DAY);
    int rest = ticks % TICKS_PER_DAY;
    time->hour = static_cast<std::int16_t>(rest / TICKS_PER_HOUR);
    rest %= TICKS_PER_HOUR;
    time->minute = static_cast<std::int16_t>(rest / TICKS_PER_MINUTE);
    rest %= TICKS_PER_MINUTE;
    time->second = static_cast<std::int16_t>(rest / TICKS_PER_SECOND);
    time->tick = static_cast<std::int16_t>(rest % TICKS_PER_SECOND);
}

namespace {
std::int64_t wideTicks(const GameTime* time) {
    std::int64_t seconds = std::int64_t{time->day} * 86400 + std::int64_t{time->hour} * 3600 +
                           std::int64_t{time->minute} * 60 + time->second;
    return seconds * TICKS_PER_SECOND + time->tick;
}
}  // namespace

int GameTimeToTicks(const GameTime* time) { return static_cast<int>(wideTicks(time)); }

void AddGameTimeTicks(GameTime* time, int ticks) {
    TicksToGameTime(time, static_cast<int>(static_cast<std::int64_t>(GameTimeToTicks(time)) + ticks));
}

int GameTimeToSeconds(const GameTime* time) {
    return static_cast<int>(std::int64_t{time->day} * 86400 + std::int64_t{time->hour} * 3600 +
                            std::int64_t{time->minute} * 60 + time->second);
}

double GameTimeDiff(const GameTime* a, const GameTime* b) {
    return static_cast<double>(std::int64_t{GameTimeToTicks(b)} - GameTimeToTicks(a)) * 0.02;
}

void SecondsToGameTime(int seconds, GameTime* time) {
    time->hour = static_cast<std::int16_t>(seconds / 3600);
    int rest = seconds % 3600;
    time->minute = static_cast<std::int16_t>(rest / 60);
    time->second = static_cast<std::int16_t>(rest % 60);
    time->tick = 0;
}

void GameTimeOfDaySeconds(int* seconds, const GameTime* time) {
    *seconds = time->hour * 3600 + time->minute * 60 + time->second;
}

std::int16_t GameTimeMinutesOfDay(const GameTime* time) {
    return static_cast<std::int16_t>(time->hour * 60 + time->minute);
}

std::uint8_t IsGameTimeReached(const GameTime* time) {
    const GameTime now = sources.gameClock ? *sources.gameClock : GameTime{};
    const std::int16_t clock[4] = {now.day, now.hour, now.minute, now.second};
    const std::int16_t wanted[4] = {time->day, time->hour, time->minute, time->second};
    for (int i = 0; i < 4; ++i) {
        if (clock[i] != wanted[i]) return clock[i] > wanted[i] ? 1 : 0;
    }
    return 1;
}

// ---- the calendar --------------------------------------------------------------------------

const char* monthName(int month) { return month >= 1 && month <= 12 ? MonthNames[month] : MonthNames[0]; }

int daysInMonth(int month, int year) {
    if (month < 1 || month > 12) return 0;
    if (month == 2 && year % 4 == 0) return 29;
    return DAYS_PER_MONTH[month - 1];
}

void formatGameTimeText(char* out, int outSize, const CalendarDate* date, const GameTime* clock) {
    if (out == nullptr || outSize <= 0) return;
    std::snprintf(out, static_cast<std::size_t>(outSize), "%02d %s %02d:%02d:%02d", date->day, monthName(date->month),
                  clock->hour, clock->minute, clock->second);
}

// ---- clock hooks -------------------------------------------------------------------------------

std::uint32_t GetSystemTicks() { return plat::msClock() / FRAME_MIN_MS; }

std::uint32_t GetSystemMs() { return plat::msClock(); }

// ---- frame clock ----------------------------------------------------------------------------------

void UpdateFrameClock() {
    // Wait for the frame's 20 ms: sleep through most of it and read the clock
    // closely only for the last moment, so the wait ends on time without
    // keeping a processor busy.
    std::uint64_t elapsed = 0;
    std::uint32_t previous = lastFrameMs;
    for (;;) {
        std::uint32_t now = MsClock();
        elapsed += static_cast<std::uint32_t>(now - previous);  // the clock wraps at 2^32
        previous = now;
        if (elapsed >= FRAME_MIN_MS) break;
        std::uint32_t remaining = FRAME_MIN_MS - static_cast<std::uint32_t>(elapsed);
        if (remaining > FRAME_WAIT_FINISH_MS) FrameWaitSleep(remaining - FRAME_WAIT_FINISH_MS);
    }
    lastFrameMs = previous;

    RawFrameTicks = tickCount(elapsed);
    bool network = sources.netGameActive && *sources.netGameActive != 0;
    if (!network && elapsed > FRAME_MAX_SINGLE_MS) elapsed = FRAME_MAX_SINGLE_MS;

    if (network) {
        FrameSeconds = static_cast<double>(elapsed) * 0.001;
    } else {
        double share = static_cast<double>(elapsed) * 0.001 * 0.2;
        frameRingSum = frameRingSum - frameRing[frameRingIndex] + share;
        frameRing[frameRingIndex] = share;
        frameRingIndex = (frameRingIndex + 1) % FRAME_MEAN_COUNT;
        FrameSeconds = frameRingSum;
    }

    std::int16_t ticks = tickCount(elapsed);
    const std::uint8_t recorderMode = sources.recorderMode ? *sources.recorderMode : 0;
    if (recorderMode == RECORDER_MODE_RECORDING) {
        ticks = 2;
        FrameSeconds = 0.04;
    } else if (recorderMode == RECORDER_MODE_PLAYING) {
        if (sources.fastPlayback && *sources.fastPlayback != 0) {
            ticks = 10;
            FrameSeconds = 0.2;
        } else {
            ticks = 2;
            FrameSeconds = 0.04;
        }
    }
    FrameTicks = ticks;
}

void ResetFrameStamps() {
    std::uint32_t now = MsClock();
    lastFrameMs = now;
    measuredTicks = now / FRAME_MIN_MS;
    // The single-play mean starts empty, as at program start: the last
    // level's frames would otherwise set the first steps of this one, and a
    // second mission would not fly as the first did.
    for (double& share : frameRing) share = 0.0;
    frameRingSum = 0.0;
    frameRingIndex = 0;
}

int TicksSinceLastCall() {
    std::uint32_t ticks = MsClock() / FRAME_MIN_MS;
    auto passed = static_cast<std::int32_t>(ticks - measuredTicks);
    measuredTicks = ticks;
    return passed < 2 ? 2 : passed;
}

// ---- wall clocks ------------------------------------------------------------------------------------

std::uint32_t msClockFromElapsed(std::uint64_t elapsedMs) {
    if (elapsedMs / 1000 > 4294966u) return 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(elapsedMs);
}

std::uint32_t GetMsClock() {
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - programStart);
    return msClockFromElapsed(static_cast<std::uint64_t>(elapsed.count()));
}

void SleepTicks(int n) {
    if (n <= 0) return;
    plat::sleepMs(static_cast<std::uint32_t>(n) * FRAME_MIN_MS);
}

void SetGameTimeSources(const GameTimeSources& table) { sources = table; }
