// The airbase receiver: the tower and approach control that answer a plane's
// or flight's calls for taxi and take-off, landing, holding, parking and
// diversion through the airbase's runway queues. The answers go to the flight
// (ai/radioflight) or to the plane (ai/radioplane). An airbase, runway or
// search result that names nothing skips the call: nothing is indexed with it.
#pragma once

#include <cstdint>

// The handler of receiver class AIRBASE (the block's receiver id is the
// airbase, the sender a plane): 1, or 0 when the sender plane or the airbase
// does not exist.
int HandleAirbaseMessage(int kind, const std::int32_t* messageData);

// A range in metres as whole nautical miles (truncated), as towers and the
// AWACS say it.
int RangeInNauticalMiles(double metres);
