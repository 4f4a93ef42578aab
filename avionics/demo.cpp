/*
 * Runs the demonstration cycle on shared counters. StartDemoWhenIdle adds idle main-menu ticks to
 * DemoTime and starts a demonstration once they pass the idle limit. PickDemoScript reads the next
 * script in rotation and sets DemoLimit. CheckDemoTime then reuses DemoTime for flying ticks and
 * ends the level past DemoLimit. Each function that fires zeroes DemoTime, so each count starts
 * from 0.
 */
#include "avionics/demo.h"

#include <cstdio>
#include <strings.h>

#include "acmi/acmi.h"
#include "avionics/director.h"
#include "core/datapath.h"
#include "core/fatal.h"
#include "core/gametime.h"
#include "gui/guiproc.h"
#include "gui/mainmenu.h"
#include "gui/roster.h"
#include "missions/readpdl.h"
#include "sim/gamestate.h"
#include "sim/sides.h"

std::uint32_t DemoTime = 0;
std::uint8_t DemoType = 0;
std::uint16_t DemoCount = 0;
std::uint8_t AlienDemoFlag = 0;
std::int32_t DemoLimit = 0;
std::uint32_t DemoIdleClock = 0;

const char* const DemoScripts[DEMO_SCRIPTS] = {"afdemo.pdl", "q71demo.pdl", "refdemo.pdl", "tankdemo.pdl",
                                               "torndemo.pdl"};
const char* const AlienDemoScript = "q71demo2.pdl";

void ResetDemoState() {
    DemoLimit = 0;
    DemoCount = 0;
    DemoType = 0;
    DemoRunning = 0;
}

void PickDemoScript() {
    const char* name = DemoScripts[DemoType % DEMO_SCRIPTS];
    AlienDemoFlag = 0;
    // On every tenth pick (DemoCount 9, 19, …), a 1-in-10 draw swaps in the alien script. The
    // pilot name "quorth" gets it every time.
    const bool rareTurn = DemoCount % 10 == 9 && Random15() % 10 == 0;
    if (rareTurn || strcasecmp(GetPilotName(), "quorth") == 0) {
        name = AlienDemoScript;
        AlienDemoFlag = 1;
    }
    // DemoType advances even when the alien script replaced its pick, so the rotation skips that
    // turn's script.
    DemoType = static_cast<std::uint8_t>((DemoType + 1) % DEMO_SCRIPTS);
    DemoLimit = DEMO_DEFAULT_LIMIT;
    ++DemoCount;
    char relative[64];
    std::snprintf(relative, sizeof relative, "\\PDL\\%s", name);
    char path[DataPathMax];
    // A script without DEMO_TIME flies the default limit, whatever the last one said.
    DemoDurationTicks = 0;
    if (!MakeBasePath(path, relative) || !ReadPDL(path)) {
        FatalError("Player Description File %s could not be parsed", path);
        return;
    }
    if (DemoDurationTicks > 0) DemoLimit = DemoDurationTicks;
    GameMode = GAME_MODE_SINGLE;
}

bool StartDemoWhenIdle() {
    if (AppInactive()) return false;
    const std::uint32_t clock = TickClock ? TickClock() : 0;
    // A long frame (or the first) counts at most 100 ticks.
    if (clock - DemoIdleClock > DEMO_IDLE_STEP_MAX) DemoIdleClock = clock - DEMO_IDLE_STEP_MAX;
    const std::uint16_t ticks = static_cast<std::uint16_t>(clock - DemoIdleClock);
    DemoTime += ticks;
    DemoIdleClock = clock;
    FrameTicks = static_cast<std::int16_t>(ticks);
    // After an alien demonstration the threshold doubles, from 6000 to 12000 ticks.
    if (DemoTime <= static_cast<std::uint32_t>(DEMO_IDLE_TICKS) * (AlienDemoFlag + 1u)) return false;
    DemoTime = 0;
    MainMenuDemonstration();
    return true;
}

bool CheckDemoTime() {
    if (!DemoRunning || AppInactive()) return false;
    // Paused frames, or frames with a pause requested, do not use up the demonstration's time.
    if (!Paused && !PauseRequest) DemoTime += static_cast<std::uint32_t>(FrameTicks);
    if (DemoTime <= static_cast<std::uint32_t>(DemoLimit)) return false;
    DemoTime = 0;
    LevelEnd = 1;
    StopACMIRecording();
    return true;
}
