/*
 * Holds planner state shared by the level loaders and main loop: the AWACS info panel starts
 * closed and the map callback starts at NullWindowCallback. The empty services are weak, so any
 * strong definition of the same name replaces them at link time.
 */
#include "planner/level_pending.h"

void (*AwacsMapWindowCallback)() = NullWindowCallback;
std::uint8_t PlannerMode = 0;
std::uint8_t InFlightMapOpen = 0;
std::uint8_t AwacsInfoMode = 255;
std::int16_t AwacsInfoSubject = -1;

__attribute__((weak)) void LoadGuiMarkers() {}
__attribute__((weak)) void InitHexGrid() {}
__attribute__((weak)) void wpSetHexAlt() {}
__attribute__((weak)) void ResetAwacsMapView() {}
__attribute__((weak)) void ResetAwacsMarkers() {}
__attribute__((weak)) void CloseGameMap() {}
void NullWindowCallback() {}
__attribute__((weak)) void DrawTargetView() {}
__attribute__((weak)) void RedrawGameMap() {}
__attribute__((weak)) void DrawAwacsInfoPanel() {}
