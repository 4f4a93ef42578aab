// The AI's side of the general flight model: a plane loaded into the working
// record before its AI decides, the limits of the step (stall speed, best
// climb, pitch- and roll-rate limits) and the store of the demands the model
// flies next. The plane AI and the player's control pass use them.
#pragma once

struct Plane;

// Copies the plane and its type's constants into GeneralFlight; also samples
// the ground under it (on the ground too).
void LoadPlaneIntoFlightModel(Plane* plane);
// The type's load-factor limit, reduced at realism levels 1 (0.7) and 2 (0.9)
// while dogfighting the player's flight.
double GetAILoadLimit(const Plane* plane);
// Limits of a fixed-wing and of a helicopter step.
void PrepareFixedWingStep();
void PrepareHelicopterStep();
// Writes the rate, throttle and speed demands back and moves liftControl
// toward the flap demand.
void StorePlaneFromFlightModel();
// ATTACKING VEHICLES: the ground target's body-axis geometry and sight-line rate.
void UpdateGroundTargetGeometry();
