// Time in its three units: game time in 1/50-second ticks (GameTime records and
// the calendar date), the frame clock that paces the main loop in 20 ms ticks
// and gives the flight models their frame time, and the wall clocks in
// milliseconds with the two clock hooks. Start-up sets the hooks; the main
// loop, the level set-up, the loaders and the network code call the rest.
#pragma once

#include <cstdint>

// ---- game time -----------------------------------------------------------------

// A point or span of game time. Fields are signed; a normalised time has hour
// 0-23, minute and second 0-59 and tick 0-49.
struct GameTime {
    std::int16_t day;
    std::int16_t hour;
    std::int16_t minute;
    std::int16_t second;
    std::int16_t tick;  // 1/50 second
};

// The state of the layers above that the clocks read, reached through
// pointers so the core does not depend on its owners: the world's game clock
// and the network-game flag (game state), the recorder's mode (0 off, 1
// recording, 2 playing back) and its fast-playback flag (flight recorder).
// GameWinMain points them at their owners' globals when it sets the clock
// hooks; a null pointer reads as 0.
struct GameTimeSources {
    const GameTime* gameClock = nullptr;
    const std::uint8_t* netGameActive = nullptr;
    const std::uint8_t* recorderMode = nullptr;
    const std::int16_t* fastPlayback = nullptr;
};
void SetGameTimeSources(const GameTimeSources& sources);
constexpr std::uint8_t RECORDER_MODE_RECORDING = 1;
constexpr std::uint8_t RECORDER_MODE_PLAYING = 2;

constexpr int TICKS_PER_SECOND = 50;
constexpr int MS_PER_TICK = 1000 / TICKS_PER_SECOND;
constexpr int TICKS_PER_MINUTE = 3000;
constexpr int TICKS_PER_HOUR = 180000;
constexpr int TICKS_PER_DAY = 4320000;

void CopyGameTime(const GameTime* source, GameTime* destination);
void ClearGameTime(GameTime* time);
// Splits a tick count into day, hour, minute, second and tick (C division, so a
// negative count gives negative fields).
void TicksToGameTime(GameTime* time, int ticks);
// ((day * 86400 + hour * 3600 + minute * 60 + second) * 50) + tick, as a 32-bit
// count (it wraps beyond 497 days).
int GameTimeToTicks(const GameTime* time);
void AddGameTimeTicks(GameTime* time, int ticks);
// Whole seconds; the tick is ignored.
int GameTimeToSeconds(const GameTime* time);
// Seconds from a to b (negative when b is earlier), in steps of 0.02.
double GameTimeDiff(const GameTime* a, const GameTime* b);
// Sets hour, minute and second from seconds of the day and the tick to 0; the
// day stays.
void SecondsToGameTime(int seconds, GameTime* time);
// hour * 3600 + minute * 60 + second; the day is ignored.
void GameTimeOfDaySeconds(int* seconds, const GameTime* time);
std::int16_t GameTimeMinutesOfDay(const GameTime* time);
// 1 when GameClock has reached the time to the second (day, hour, minute and
// second compared in turn; ticks ignored), else 0.
std::uint8_t IsGameTimeReached(const GameTime* time);

// ---- the calendar -----------------------------------------------------------------

// The calendar date that goes with the game clock.
struct CalendarDate {
    std::int16_t day;    // of the month, 1-31
    std::int16_t month;  // 1-12
    std::int16_t year;
};

// The game clock's date: set with the mission's start date, advanced by the
// game clock's carry into a new day.
extern CalendarDate GameDate;

// "ERR" for 0, then "JAN" .. "DEC".
extern const char* const MonthNames[13];
// The month's name; "ERR" for any month outside 1-12.
const char* monthName(int month);
// Days of the month in that year: February has 29 in a year divisible by 4.
// 0 for a month outside 1-12.
int daysInMonth(int month, int year);
// The text that PrintGameTime shows: "%02d %s %02d:%02d:%02d" with the date's
// day and month name and the clock's hour, minute and second.
void formatGameTimeText(char* out, int outSize, const CalendarDate* date, const GameTime* clock);

// ---- clock hooks -------------------------------------------------------------------

using ClockHookFn = std::uint32_t (*)();
// System millisecond timer / 20 (20 ms ticks): the front end's and the network's
// clock. Start-up sets it to GetSystemTicks; tests install a clock of their own.
extern ClockHookFn TickClock;
// System millisecond timer (wraps at 2^32): the frame clock and the network's
// time stamps read it. Start-up sets it to GetSystemMs; tests install their own.
extern ClockHookFn MsClock;

std::uint32_t GetSystemTicks();
std::uint32_t GetSystemMs();

// ---- frame clock ---------------------------------------------------------------------

// 20 ms ticks the frame stands for (written by UpdateFrameClock).
extern std::int16_t FrameTicks;
// Real 20 ms ticks of the frame before the single-play cut (UpdateFrameClock).
extern std::int16_t RawFrameTicks;
// Seconds the flight models integrate over this frame (UpdateFrameClock).
extern double FrameSeconds;
// World-update passes this frame: TimeWarp * 4 + 1 (set by the frame governor).
extern int PassCount;
// 1 while time warp is on (set by the key commands and the network).
extern std::uint8_t TimeWarp;

// Shortest frame, in milliseconds.
constexpr std::uint32_t FRAME_MIN_MS = 20;
// Longest frame counted in single play, in milliseconds.
constexpr std::uint32_t FRAME_MAX_SINGLE_MS = 200;

using FrameSleepFn = void (*)(std::uint32_t milliseconds);
// How the frame wait gives the processor away while the frame is young
// (plat::sleepMs); tests install one that moves their clock on.
extern FrameSleepFn FrameWaitSleep;

// The per-frame step: waits until at least 20 ms have passed on MsClock since the
// last frame, then sets RawFrameTicks, FrameTicks and FrameSeconds: frames count
// at most 200 ms in single play and FrameSeconds is the mean of the last five;
// network frames are uncut; recording or playing back fixes 2 ticks and 0.04 s
// (10 ticks and 0.2 s in fast playback).
void UpdateFrameClock();
// Makes the current MsClock reading the last frame's and the last measurement's,
// and empties the single-play mean of the last five frames (level set-up).
void ResetFrameStamps();
// 20 ms ticks since the last measurement, at least 2; the current reading
// becomes the last measurement.
int TicksSinceLastCall();

// ---- wall clocks ------------------------------------------------------------------------

// Milliseconds since the program started; 0xFFFFFFFF after 4,294,966 seconds.
std::uint32_t GetMsClock();
// GetMsClock's rule for a run time of elapsedMs milliseconds.
std::uint32_t msClockFromElapsed(std::uint64_t elapsedMs);
// Sleeps n 20 ms ticks (nothing for n <= 0).
void SleepTicks(int n);
