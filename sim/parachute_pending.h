// PENDING: the player's parachute after an ejection is not built; the camera
// asks whether the player hangs under one (never, yet).
#pragma once

int PlayerHasParachute();
