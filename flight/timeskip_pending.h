// PENDING: the player flight model's services the time skip calls after its
// steps, until the flight-model issue builds them: the reset from the player's
// plane and the canopy animation's update. Each only counts its calls.
#pragma once

void ResetPlayerFlightModel();
void UpdateCanopy();
extern int PlayerFlightModelResets;
extern int CanopyUpdates;
