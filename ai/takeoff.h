// Take-off: the handlers of WAITING ON RUNWAY (7) and TAKING OFF (8) for
// computer-flown planes, helicopters and the player's autopilot. Rotor-craft
// warm up for 500 ticks and rise vertically; fixed-wing planes accelerate
// along the runway, rotate above 1.2 times the stall speed and climb out on
// the runway heading, becoming CRUISING 914.4 m above the ground. The stage
// is the plane's manoeuvre byte (9 WARM_UP, 10 ACCELERATION, 11 CLIMBOUT).
// Work on the plane loaded in GeneralFlight. Game thread only.
#pragma once

#include <cstdint>

constexpr std::uint8_t MANOEUVRE_WARM_UP = 9;
constexpr std::uint8_t MANOEUVRE_ACCELERATION = 10;
constexpr std::uint8_t MANOEUVRE_CLIMBOUT = 11;

// The runway heading the plane now takes off along (rad) with its sine and
// cosine, and the airbase and runway it is on.
struct CurrentRunwayRecord {
    double heading, sinHeading, cosHeading;
    std::uint8_t airbase;
    std::uint8_t runway;
};
extern CurrentRunwayRecord CurrentRunway;

void WaitOnRunway();
void TakeOff();
void VerticalTakeOff();
void RunwayTakeOff();
