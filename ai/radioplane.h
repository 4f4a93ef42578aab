// The plane receiver: what a plane does with the radio messages addressed to
// it (the orders a wingman, a tanker or an airbase gives, and the internal
// orders 270-294 that carry AI modes, threat warnings and store releases to
// the machine that simulates the plane), and the mode order that sends one.
#pragma once

#include <cstdint>

#include "sim/objects.h"

// The handler of receiver class PLANE: 1, or 0 when the receiver plane (the
// block's receiver id) does not exist.
int HandlePlaneMessage(int kind, const std::int32_t* messageData);
// Kind 270 from the flight's leader to the plane with the mode as parameter 1
// and an empty av block (for member planes another machine simulates).
void SendPlaneModeOrder(std::int16_t flight, ObjectId plane, std::uint8_t mode);
