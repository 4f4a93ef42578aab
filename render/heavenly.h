// The heavenly body (the sun or the moon of the level colour file), drawn
// each frame at a fixed offset from the camera so that it never comes
// nearer, and the night-vision mode that switches the shape interpreters'
// colour handlers. The main loop draws the body; the time-of-day palette, the
// night-vision key and the hardware layer switch and ask the mode.
#pragma once

#include <cstdint>

// The body as the level colour file gives it: a supershape instance
// ("setsun") or a shape ("heavenly_body"), its offset from the camera in
// whole world units (y down), the sun glare's radius squared (pixels of the
// 320 x 200 design), a spare value and whether glare is allowed.
struct HeavenlyBodyRecord {
    std::int16_t handle;      // 0: none
    std::uint8_t isInstance;  // 1 supershape instance, 0 shape handle
    std::int16_t offset[3];
    std::int16_t glareRadiusSquared;
    std::int16_t spare;
    std::uint8_t glareAllowed;
};
extern HeavenlyBodyRecord HeavenlyBody;

// Draws the body around the camera and hands camera and offset to the sun flare.
void DrawHeavenlyBody();

// Night vision: 1 while on.
extern std::uint8_t NvgMode;
// 1 once the night flares have been set up (the first real switch).
extern std::uint8_t NvgLoaded;
// Switches night vision; nothing when the mode is already `on`.
void SetNvgMode(int on);
int IsNvgMode();

// The state at program start (tests).
void ResetHeavenlyBody();
