// PENDING: the AWACS command and planner services that the level loaders and
// the main loop call, under their owners' names, until the planner issues
// build them: the map's markers, hex grid and flat shapes, the AWACS state,
// map and info panel, the command step and the in-flight map. Each does
// nothing; FindAwacsFlight answers -1 and the map is never open.
#pragma once

#include <cstdint>

void LoadGuiMarkers();
void InitHexGrid();
void wpSetHexAlt();
void LoadFlatShapes(const char* path);
void ResetAwacsState();
void ResetAwacsMapView();
void ResetAwacsMarkers();
void ClearMapEventMarks();
// The player side's AWACS flight, -1 none.
std::int16_t FindAwacsFlight();
void ShowAwacsFlight();
void EnterAwacsMap();
// The main loop's AWACS command step.
void AwacsCommandStep();
// Closes the in-flight map (window 0x34) and resumes the flight.
void CloseGameMap();
// The AWACS map's window callback outside the map: does nothing.
void NullWindowCallback();
// The AWACS map's per-time-slice window callback (NullWindowCallback outside the map).
extern void (*AwacsMapWindowCallback)();
// The planner's screen mode: 3 the target view, 5 the package screen, 6 the flight screen.
extern std::uint8_t PlannerMode;
void DrawTargetView();
void PackageScreenFrame();
void FlightScreenFrame();
// 1 while the in-flight map is open; RedrawInFlightMap redraws it.
extern std::uint8_t InFlightMapOpen;
void RedrawGameMap();
// The AWACS map's info panel: its mode (255 closed) and the flight or group it shows.
extern std::uint8_t AwacsInfoMode;
extern std::int16_t AwacsInfoSubject;
void DrawAwacsInfoPanel();
