// The demonstration mode: the main menu left alone starts a demonstration
// flight after two minutes (four after the alien script), flying one of the
// demonstration scripts in turn, and the flight ends at the script's time
// limit. The main menu runs StartDemoWhenIdle each frame and PickDemoScript
// for its DEMO item; the director's per-frame step runs CheckDemoTime.
// Game thread only.
#pragma once

#include <cstdint>

constexpr int DEMO_SCRIPTS = 5;
constexpr std::int32_t DEMO_DEFAULT_LIMIT = 15000;  // 5 minutes
constexpr std::int32_t DEMO_IDLE_TICKS = 6000;      // 2 minutes
constexpr std::uint32_t DEMO_IDLE_STEP_MAX = 100;   // ticks one menu frame may add

// Ticks of idle time on the main menu, then of the demonstration's flying time.
extern std::uint32_t DemoTime;
// Which script comes next (0-4), demonstrations started, 1 when the last one
// flew the alien script, and the ticks the current one may fly.
extern std::uint8_t DemoType;
extern std::uint16_t DemoCount;
extern std::uint8_t AlienDemoFlag;
extern std::int32_t DemoLimit;
// The tick clock at the last idle count (0 at start).
extern std::uint32_t DemoIdleClock;
// The scripts by DemoType and the alien script, below the base's "\PDL\".
extern const char* const DemoScripts[DEMO_SCRIPTS];
extern const char* const AlienDemoScript;

// The demonstration counters to their start values (ResetSmartView's share).
void ResetDemoState();
// Chooses and reads the next script (fatal "Player Description File %s could
// not be parsed" with the path), then GameMode 2.
void PickDemoScript();
// Each main-menu frame: counts idle ticks (at most 100 a frame) and, past the
// limit, flies a demonstration and returns to the menu. True when it flew one.
bool StartDemoWhenIdle();
// Each demonstration frame: counts flying ticks unless paused; past the
// limit the level ends. True when it ended the demonstration.
bool CheckDemoTime();
