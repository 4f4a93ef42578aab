// The autopilot and autocue MFD pages. The autopilot page (page 11) sets what
// the autopilot flies (AutopilotPresets, cockpit/legacymfd.h) and shows the
// steer point's data; the autocue page (page 10) is the fixed start-up
// checklist. The screen layouts call them with the MFD drawn.
#pragma once

#include <cstdint>

struct MFD;

// Nothing at detail 0; else the checklist's boxes over colour 180.
void DrawAutocuePage(MFD* mfd);

struct HotArea;

// Page 11: the mode buttons, the targets of the current mode with their
// CURRENT buttons and steppers, the waypoint data and the autopilot switch.
// The hot areas are registered only at detail 2; game mode 1 hides the mode
// buttons, the waypoint stepper and the switch. Speed targets below 52 m/s
// are raised to 52 and stored back before they are shown.
void DrawAutopilotPage(MFD* mfd);
// After a mode click: HEADING takes the present airspeed, heading and height;
// TRACK and SPEED the present airspeed. Nothing without a player plane.
void CaptureAutopilotTargets();

// The page's click handlers (state: the mouse button is down); the steppers'
// areas are 99 "+" and 100 "-". A stepper or the switch repeats while held:
// the step, then the delay in ticks before the next.
void AutopilotModeClick(std::int32_t x, std::int32_t y, std::int32_t state, HotArea* area, MFD* mfd);
void AutopilotWaypointStep(std::int32_t x, std::int32_t y, std::int32_t state, HotArea* area, MFD* mfd);
void AutopilotHeadingStep(std::int32_t x, std::int32_t y, std::int32_t state, HotArea* area, MFD* mfd);
void AutopilotAltitudeStep(std::int32_t x, std::int32_t y, std::int32_t state, HotArea* area, MFD* mfd);
void AutopilotSpeedStep(std::int32_t x, std::int32_t y, std::int32_t state, HotArea* area, MFD* mfd);
void AutopilotHeadingCurrent(std::int32_t x, std::int32_t y, std::int32_t state, HotArea* area, MFD* mfd);
void AutopilotAltitudeCurrent(std::int32_t x, std::int32_t y, std::int32_t state, HotArea* area, MFD* mfd);
void AutopilotSpeedCurrent(std::int32_t x, std::int32_t y, std::int32_t state, HotArea* area, MFD* mfd);
void AutopilotSwitchClick(std::int32_t x, std::int32_t y, std::int32_t state, HotArea* area, MFD* mfd);
// The held button's repeat: counts the frame's ticks down, then hands the
// capture back to the step.
void RepeatHeldButton(std::int32_t x, std::int32_t y, std::int32_t state, HotArea* area, MFD* mfd);
