#include "ai/input_pending.h"

std::uint8_t CommsMenuShown = 0;
int CommsMenuChoice = -1;
int CommsLinesSent = 0;
int WaypointSteps = 0;
double AiHeadingOut = 0.0, AiPitchOut = 0.0, AiSpeedOut = 0.0;
int AutopilotManoeuvres = 0;

__attribute__((weak)) void OpenCommsMenu(int menu) { CommsMenuShown = static_cast<std::uint8_t>(menu); }
__attribute__((weak)) void RunCommsMenuLine() {
    ++CommsLinesSent;
    CommsMenuShown = 0;
}
__attribute__((weak)) void ShowCommsMenu() { CommsMenuShown = COMMS_MENU_DEFAULT; }
__attribute__((weak)) void CloseCommsMenu() { CommsMenuShown = 0; }
__attribute__((weak)) void NextPlayerWaypoint() { ++WaypointSteps; }
__attribute__((weak)) void PrevPlayerWaypoint() { --WaypointSteps; }
__attribute__((weak)) void RunAutopilotManoeuvre(Plane*, int) { ++AutopilotManoeuvres; }
__attribute__((weak)) void AdjustWaypointHeight(int, double*) {}
