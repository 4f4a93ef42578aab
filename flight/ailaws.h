// The small control laws through which the AI flies a computer-flown plane:
// three throttle laws (speed by an integral law, speed by thrust balance,
// vertical speed) and three steering helpers (roll toward a bank, yaw toward
// a heading, pitch-rate clamp). They work on the plane loaded in
// GeneralFlightState during the AI's pass; the demands reach the plane through
// the AI's store-back and are flown by the general flight model next pass.
#pragma once

// Gains of the speed laws (initial values as given; tunable globals).
extern float SpeedIntegralGain;       // 0.001: the integral law in the air
extern float SpeedProportionalGain;   // 0.025
extern double ThrustSpeedErrorGain;   // 0.1: the thrust-balance law
extern double ThrustAccelerationGain; // -0.1
// Gains of the vertical-speed law.
extern float ClimbProportionalGain;   // 0.15
extern float ClimbIntegralGain;       // 0.015

// Integral speed law toward requiredSpeed (ground speed on the ground, where
// it keeps no integral); also works the speed brake and, on the ground, the
// drag chute.
void ControlSpeed();
// Feed-forward speed law: the thrust that balances drag and the climb, plus a
// correction for the speed error and the acceleration.
void ControlSpeedByThrust(double requiredSpeed, bool allowSpeedBrake);
// Throttle law toward requiredVerticalSpeed (rotor-craft and vertical phases).
void ControlAirspeed();
// Roll-rate demand toward requiredBank, in proportion to the wrapped error.
void BankToHeading(double gain);
// Yaw-rate demand toward requiredHeading: half the wrapped error per second.
void SetHeadingCorrection();
// pitchRateDemand clamped to [minPitchRate, maxPitchRate], lower bound first.
void ClampControlDemand();
