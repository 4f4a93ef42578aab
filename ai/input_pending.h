// PENDING: the radio comms menus, the player's replies and waypoint steps,
// and the AI manoeuvre routines the autopilot borrows, until the radio and
// AI issues build them. CommsMenuShown is the menu on show (0 none, 1-4 the
// channel menus, COMMS_MENU_FLIGHT and COMMS_MENU_OTHER the two special
// menus, COMMS_MENU_DEFAULT the general one); the manoeuvre step leaves the
// AI outputs that tests set.
#pragma once

#include <cstdint>

struct Plane;

constexpr std::uint8_t COMMS_MENU_FLIGHT = 5;
constexpr std::uint8_t COMMS_MENU_OTHER = 6;
constexpr std::uint8_t COMMS_MENU_DEFAULT = 7;
extern std::uint8_t CommsMenuShown;
extern int CommsMenuChoice;
extern int CommsLinesSent;
void OpenCommsMenu(int menu);
void RunCommsMenuLine();
void ShowCommsMenu();
void CloseCommsMenu();
void NextPlayerWaypoint();
void PrevPlayerWaypoint();
extern int WaypointSteps;
// Runs the routine of AI mode `mode` on the plane; its outputs go to
// AiHeadingOut (rad), AiPitchOut (rad) and AiSpeedOut (m/s).
void RunAutopilotManoeuvre(Plane* plane, int mode);
extern double AiHeadingOut, AiPitchOut, AiSpeedOut;
extern int AutopilotManoeuvres;
// The height rule of a waypoint target: adjusts the target position.
void AdjustWaypointHeight(int waypoint, double position[3]);
