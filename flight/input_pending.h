// PENDING: the player flight-model steps around the model's own step that
// the controls pass runs, until the flight-model issues build them: the
// ground level under the player, the hand-over of the control inputs to the
// model (stick, pedals, throttles and brakes) and the ejected pilot's
// placing. The inputs are copied as they are; the others do nothing.
#pragma once

void UpdateGroundLevel();
// Copies the player's control inputs and the stores' drag into the player's
// flight-model record.
void SetFlightModelInputs();
void UpdateEjectedPilotPosition();
void PlaceEjectedPilot();
