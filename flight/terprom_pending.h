// PENDING: GetTerrainClimbAngle, the flight model's terrain-following climb
// angle, comes with the terrain-following autopilot; until then the HUD's
// terrain cue sits level ahead of the plane (0 radians).
#pragma once

// Radians, positive climbing.
double GetTerrainClimbAngle();
