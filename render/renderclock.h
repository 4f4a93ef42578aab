// The 3D engine's own clock: the millisecond timer the frame clock reads
// (MsClock, so play-outs under a virtual clock see virtual time) kept as a float, and the time the last frame took in seconds, for what the
// engine animates by time rather than by game ticks. The main loop steps it
// once a frame while the game is not paused. Game thread only.
#pragma once

// The millisecond timer's last reading, as a float.
extern float RenderClockMs;
// Seconds between the last two steps (the millisecond delta scaled by
// 1/1000); 0 on the first step after a reset.
extern float RenderFrameDelta;

void UpdateRenderClock();
// Forgets the last reading: the next step measures no delta.
void ResetRenderClock();
