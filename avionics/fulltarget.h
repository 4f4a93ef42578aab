// The full-screen target display: the overlay routine of the views whose
// "views4.dat" entry names "DisplayFullTarget". Once a frame it replaces the
// picture with a steerable camera looking down from the viewpoint at the
// terrain and the weapons in flight, and marks the ground point it looks at.
// The cameras call it through the view's Insts slot. Game thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/fixmath.h"

struct TargetCameraState {
    Angle pitch = 8192;        // look-down angle, positive down
    Angle heading = 0;
    std::int32_t groundX = 0;  // the looked-at ground point, 8-foot units
    std::int32_t groundZ = 0;
    std::int16_t blink = 0;    // 1 and 0 frame by frame
    Angle savedPitch = 0;      // the pitch at the start of the frame
};
extern TargetCameraState TargetCamera;
// The target-marker sprite set (loaded with the cockpit graphics); null: no marker.
extern const std::uint8_t* TargetMarkerSprites;
// The marker's sprite-set file under the base directory, and the most bytes it may hold.
constexpr const char* TARGET_MARKER_FILE = "huddle\\tmarker.spr";
constexpr std::size_t TARGET_MARKER_BYTES_MAX = 8192;
// Reads the marker (the avionics start-up, with the cockpit's instruments): a
// missing, oversized or broken file leaves no marker.
void LoadTargetMarkerSprites();

// Steering keys of the key-state table: pitch up and down, heading left and right.
constexpr int TARGET_KEY_PITCH_DOWN = 121;
constexpr int TARGET_KEY_PITCH_UP = 113;
constexpr int TARGET_KEY_LEFT = 117;
constexpr int TARGET_KEY_RIGHT = 120;

void DisplayFullTarget();
// The steps of a frame, reachable for tests: the comeback after the display
// was not shown and the blink; the keys (a pitch below 80 is undone); the
// ground point where the line of sight from the eye (8-foot units) meets height 0.
void StartTargetCameraFrame();
void SteerTargetCamera();
void LocateLookedAtPoint(std::int32_t eyeX, std::int32_t eyeY, std::int32_t eyeZ);
