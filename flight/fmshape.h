// The player's control shaping: held keys or the joystick become the stick,
// pedal, throttle and brake values of the player state, with rates per tick,
// centring, the effects of damage and of time warp. The hand-over to the
// player's flight model runs it once a frame, before it copies the controls.
#pragma once

#include <cstdint>

// Rates per tick.
constexpr double SHAPE_PITCH_RATE = 0.056;
constexpr double SHAPE_ROLL_RATE = 0.03;
constexpr double SHAPE_PEDAL_RATE = 0.02;
constexpr float SHAPE_THROTTLE_RATE = 0.002f;

// The two jitter accumulators of damaged controls, kept between calls.
extern std::int32_t ControlJitter[2];

void ShapePlayerControls();
