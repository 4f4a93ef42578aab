// AiMode: the mode numbers that a flight's mode byte and a plane's AI mode
// byte hold (the flight and plane AI dispatch on them).
#pragma once

#include <cstdint>

enum : std::uint8_t {
    AI_BLANK = 0,
    AI_LANDING = 1,
    AI_TAXIING = 2,
    AI_TURNING_ON_APRON = 3,
    AI_WAITING_IN_HANGAR = 4,
    AI_WAITING_ON_HOLD = 5,
    AI_TAXIING_TO_RUNWAY = 6,
    AI_WAITING_ON_RUNWAY = 7,
    AI_TAKING_OFF = 8,
    AI_CRUISING = 9,
    AI_DOGFIGHTING = 10,
    AI_INTERCEPTING_FLIGHT = 11,
    AI_SEARCHING = 12,
    AI_STRIKING = 13,
    AI_ATTACKING_VEHICLES = 14,
    AI_REFUELLING = 16,
    AI_AWAITING_REFUEL = 17,
    AI_ATTACHING = 18,
    AI_EVADING_INTERCEPT = 19,
    AI_PATROLLING = 21,
    AI_INTERCEPTING_GBASED = 22,
    AI_DROPPING_SUPPLIES = 23,
    AI_INTERCEPTING_TO_REFUEL = 24,
    AI_ESCAPING = 25,
    AI_SHADOWING = 26,
    AI_INTERCEPTING_TO_VIS_IDENT = 27,
    AI_HOLDING_TO_LAND = 28,
    AI_DONE_REFUELLING = 30,
    AI_ATTACHING_PRECONTACT = 31,
};
