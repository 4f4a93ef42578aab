// The main loop of a level: PlayLevel (sim/gamemain) runs MainLoop, which
// takes every subsystem's frame step in a fixed order, advances the world once
// per pass (flights, airbases and groups in round-robin time slices), keeps
// the game clock and ends the level. Campaign level ends keep the loop running
// between flights.
#pragma once

#include <cstdint>

#include "core/gametime.h"
#include "sim/loadworld.h"

// The round-robin state. The accumulators are bytes that start at 0, 1 and 2
// when the program starts and are never reset (they wrap as bytes); the
// cursors are cleared at every level set-up (ResetTimeSlices).
struct TimeSliceState {
    std::uint8_t flightTicks = 0;
    std::uint8_t airbaseTicks = 1;
    std::uint8_t groupTicks = 2;
    std::int16_t c2SideCursor = 0;     // the 60-second service
    std::int16_t awacsSideCursor = 0;  // the 10-second service
    std::int16_t airbaseCursor = 0;
    std::int16_t flightCursor = 0;
    std::int16_t groupCursor = 0;
    std::int16_t lastFlights[5] = {};  // flights updated in the last flight slice
    int lastFlightCount = 0;
    std::int16_t lastGroups[5] = {};   // groups updated in the last group slice
    int lastGroupCount = 0;
};
extern TimeSliceState TimeSlices;

// 1 in a frame in which at least 3 ticks have gathered since it was last
// raised: the supershapes animate and the debris steps on such frames.
extern std::uint8_t SlowTickFlag;
// 1 while the game hour is 6 to 21: kept by the game clock's step
// (UpdateDaylightFlag) and set at level start from the mission's clock.
extern std::uint8_t DaylightFlag;
// The daylight flag, as the lights of flights, groups and views ask for it.
std::uint8_t IsDaylight();
// Frames since MainLoop started (diagnostics and tests).
extern std::uint32_t LevelFrameCount;

// The flight's command words, kept by PlayLevel for the interface steps.
extern int LevelWordCount;
extern char** LevelWords;

// Called once a frame after the last interface step and before the level-end
// test, when set: the front-end stand-in's demonstration and the tests end a
// headless level from it (as the end-of-flight menu does, by setting LevelEnd).
extern void (*LevelFrameHook)();

void MainLoop();
// One frame of the loop (steps 1-44); 1 when the loop ends after it.
int MainLoopFrame();
// MainLoop's set-up before the first frame.
void StartMainLoop();

void FrameGovernor();
// The flight's front-end step (several a frame): the interface's events and
// screen work unless the flight window is current.
void FrontEndFrameStep();
void AwacsFrameStep();
void RedrawInFlightMap();
void UpdatePause();
void UpdateWorld();
void UpdateTimeSlices();
void UpdateFlightSlice();
void UpdateAirbaseSlice();
void UpdateGroupSlice();
void UpdateAwacsSideService();
void UpdateC2SideService();
void PlayerFrameChecks();
void CheckMapEdge();
void CockpitFrameStep();
void SetCockpitViewport();
void AdvanceGameClock();
void UpdateDaylightFlag();
void DemoFrameStep();
void UpdateSlowTickFlag();
void DrawScene();
void ResetTimeSlices();
void InstallGroundHooks();

// The in-flight cockpit panel: while the demonstration view runs or the
// camera shows the panel (and the full-screen override is clear), the 3D view
// covers the panel's rows only.
extern std::uint8_t CockpitPanelShown;
extern std::uint8_t FullScreenCockpitOverride;
extern std::int32_t CockpitPanelTop;
extern std::int32_t CockpitPanelBottom;
// The rows the 3D view keeps under the cockpit panel on a screen of `height`
// rows: the panel's rows once they are set, else the whole height (rows that
// were never set, or set in the wrong order, would leave no view at all).
void CockpitPanelRows(std::int32_t height, std::int32_t* top, std::int32_t* bottom);
