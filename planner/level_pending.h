// PENDING: the planner services that the level loaders and the main loop
// call, under their owners' names, until the planner issues build them: the
// map's markers and hex grid, the AWACS map's view reset, markers and info
// panel, the in-flight map and the planner's target view. Each does
// nothing. The AWACS command mode and the flat shapes are built: their
// headers are included for these callers.
#pragma once

#include <cstdint>

#include "planner/awacs.h"
#include "planner/flats.h"

void LoadGuiMarkers();
void InitHexGrid();
void wpSetHexAlt();
void ResetAwacsMapView();
void ResetAwacsMarkers();
// Closes the in-flight map (window 0x34) and resumes the flight.
void CloseGameMap();
// The AWACS map's window callback outside the map: does nothing.
void NullWindowCallback();
// The AWACS map's per-time-slice window callback (NullWindowCallback outside the map).
extern void (*AwacsMapWindowCallback)();
// The planner's screen mode: 3 the target view, 5 the Q-71's loadout, 6 another type's package.
extern std::uint8_t PlannerMode;
void DrawTargetView();
// 1 while the in-flight map is open; RedrawInFlightMap redraws it.
extern std::uint8_t InFlightMapOpen;
void RedrawGameMap();
// The AWACS map's info panel: its mode (255 closed) and the flight or group it shows.
extern std::uint8_t AwacsInfoMode;
extern std::int16_t AwacsInfoSubject;
void DrawAwacsInfoPanel();
