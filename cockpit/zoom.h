// The cockpit's instrument zoom: the keypad keys select one MFD of the
// instrument file, and DoCockpitZoom glides the cockpit eye to that MFD's
// ZOOMSPEC (eye offset and look pitch) over 30 game ticks and back to
// "fullout"; the camera adds the eye offset while the zoom is active. Game
// thread only.
#pragma once

#include <cstdint>

#include "cockpit/instman.h"

struct MFD;

// The ZOOMSPEC mfdSelectZoomSpec loaded last (the glide uses the first four:
// eye x, eye y, eye z, look pitch).
extern std::int32_t ZoomTargetValues[ZOOMSPEC_VALUES];
// The MFD fully zoomed in on the screen this frame (null when none): the
// calibration layout's target.
extern MFD* calibrationTarget;
// The SCREEN index zoomed MFDs are drawn on: the current screen mode.
extern int ZoomedScreenIndex;

// The instrument the cockpit view zooms to, one bit or 0: 1 "left",
// 2 "centre", 4 "right", 8 "sleft", 16 "TCentre", 32 "sright", 64 "Bottom".
extern std::uint8_t InstrumentSelection;
constexpr int ZOOM_INSTRUMENTS = 7;
struct ZoomInstrument {
    std::uint8_t bit;
    const char* name;
    std::uint8_t index;  // the zoom index: 1-6 in bit order, "Bottom" 7
};
extern const ZoomInstrument ZoomInstruments[ZOOM_INSTRUMENTS];
// The entry of a selection bit, or null.
const ZoomInstrument* FindZoomInstrument(std::uint8_t bit);

struct CockpitZoomState {
    std::int16_t step;        // 0..30 along the glide
    std::uint8_t target;      // zoom index; 0xFF full out
    std::uint8_t outward;     // 1 after a glide out or a reset
    std::uint8_t phase;       // 0 out, 1-3 moving or settling, 4 zoomed in and settled
    std::int32_t eye[3];      // eye offset the camera adds
    std::int16_t lookPitch;   // also written into the camera record
    std::int32_t startEye[3]; // captured when a glide begins
    std::int16_t startPitch;
};
extern CockpitZoomState CockpitZoom;

// index (0xFF the current target), operation 1 glide out, 2 the phase,
// 3 phase 0, 4 reset unless fully out, 5 glide in, 6 reset. Returns the
// operation's result (0 for an unknown operation, which changes nothing).
std::uint8_t DoCockpitZoom(std::uint8_t index, int operation);
// The seven zoom keys: the same bit again zooms back out to view 0; another
// bit switches to view 2 and glides to it.
void ToggleInstrumentZoom(std::uint8_t bit);
