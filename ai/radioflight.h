// The flight receiver: what a whole flight does with the radio messages
// addressed to it (formation and attack orders from its leader and the
// player's comms menu, taxi, take-off and landing clearances from airbases,
// vectors and intercept tasks from the AWACS and JSTARS services, refuelling
// vectors from tankers). HandleFlightMessage decides whether the flight can do
// what is asked and then carries it out (PerformFlightOrder) or turns it down
// (RefuseFlightOrder); the player's accept and refuse keys run the two halves
// directly. Every parameter a handler indexes with is checked first: out of
// range the order does nothing and nobody answers.
#pragma once

#include <cstdint>

struct Flight;

// The handler of receiver class FLIGHT (the block's receiver id is the flight): 1.
int HandleFlightMessage(int kind, const std::int32_t* messageData);
// The two halves; both do nothing when the flight does not exist.
void PerformFlightOrder(int kind, const std::int32_t* messageData);
void RefuseFlightOrder(int kind, const std::int32_t* messageData);

// The compass point 0-7 (north 0) nearest a direction in radians.
int CompassPoint(double radians);
