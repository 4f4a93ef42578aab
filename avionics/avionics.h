// The avionics module of the player's plane: the static table of its three
// operations (start-up at the level data load, per-frame update, station
// change), its reset at level set-up and for a new plane, and the per-frame
// cockpit pass that computes the navigation readouts (HUD variables) and
// ends with the module's update (automatic EMCON, warning lamps). Every
// operation looks the player's plane up first. Game thread only.
#pragma once

#include <cstdint>

struct Plane;

// The three operations, in slot order: 1 start-up, 2 per-frame update,
// 3 after the selected station changed. Static; no installer fills it.
struct AvionicsModuleTable {
    void (*initAvionics)();           // once, by the level data load: instrumentation and cockpit files
    void (*updateAvionics)();         // once a frame, by UpdateCockpitAvionics
    void (*selectShootListWeapon)();  // by the station selection, after the station changed
};
extern const AvionicsModuleTable AvionicsModule;

void InitAvionics();
void UpdateAvionics();
// The shoot list of the weapon on the selected station (avionics/shootlist.cpp).
void SelectShootListWeapon();

void ResetAvionics();
void UpdateCockpitAvionics();
void UpdateNavReadouts();
// SHOWTARGET, TARGETDIST and, for a plane target, TARGETCLOSE, TARGETALT,
// TARGETSPD and TARGETNAME; a target the sensors hold only by situation
// picture (no flag 0x01-0x10) is not shown.
void UpdateTargetReadouts();
// The bearing from the player's plane to the steer point (0 without one).
std::uint16_t GetSteerBearing();
// WAYNUM, WAYTASK, steerBearing, WAYALT; then the steering readouts.
void UpdateWaypointReadouts();
// WAYTIME, WAYDIST, SPEEDSTRING, WAYSPEED; then timeOnTarget.
void UpdateSteerReadouts();
void UpdateTimeOnTarget();
void UpdateAutoEmcon();
void UpdateWarningLamps();
void CheckFuelWarnings();
// Truncation toward zero, saturated to the 32-bit range (NaN gives 0): every
// metre-to-integer conversion of the avionics goes through it.
std::int32_t truncate32(double value);
// The role byte of the plane's type row; 0 for none.
std::uint8_t GetTargetRole(const Plane* plane);

// Binary angle (0x10000 a full turn) from the player's plane to the steer point.
extern std::uint16_t steerBearing;
// Seconds to the player flight's key waypoint at the present speed.
extern std::int32_t timeOnTarget;
// The HUD-view MFD setting 0-2 (1 after the reset).
extern std::uint8_t hudViewSetting;
// Set once the first pass after the reset switched to air-to-air.
extern std::uint8_t AvionicsFirstFrame;
// Set when the automatic EMCON changed the level; the next frame announces it.
extern std::uint8_t EmconAnnounce;
// The master mode the pass saw last.
extern std::uint8_t LastHudMode;
