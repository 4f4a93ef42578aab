// Runway control: each airbase chooses its landing and take-off runway by the
// wind and by runway damage, moves flights through the hold slot, the runway
// slot, the hold and landing queues and the approach places, sends the
// clearances on the radio, and repairs cratered runways a point an update.
// The flight AI joins and leaves the queues; the world update's airbase slice
// and the time skip call UpdateAirbase; weapon impact calls WeaponHitsRunway.
// In multiplayer only the host updates airbases. Airbase and runway numbers
// outside the store do nothing.
#pragma once

#include <cstdint>

struct Weapon;

// Radio messages of the runway control.
constexpr int MSG_HOLD_QUEUE_JOINED = 97;
constexpr int MSG_HOLD_QUEUE_JOINED_PLAYER = 287;
constexpr int MSG_ENTER_RUNWAY = 98;
constexpr int MSG_ENTER_RUNWAY_PLAYER = 288;
constexpr int MSG_DEPARTURE_INFO = 99;
constexpr int MSG_CALLED_FORWARD = 113;
constexpr int MSG_LANDING_QUEUE_MOVED = 121;

void UpdateAirbase(int airbase);
void ChooseActiveRunways(int airbase);
void AssignFlightRunways(int airbase);
int CountOpenRunways(int airbase);
void UpdateRunway(int airbase, int runway);
void PurgeRunwaySlots(int airbase, int runway);
void RepairRunway(int airbase, int runway);

// Queues: joining finds the first place that is empty or holds the flight.
int JoinHoldQueue(int airbase, int runway, std::int16_t flight);      // 1, 0 when full
void AdvanceHoldQueue(int airbase, int runway);
int JoinLandingQueue(int airbase, int runway, std::int16_t flight);   // place 1-6, 0 when full
void AdvanceLandingQueue(int airbase, int runway);
int JoinApproachQueue(int airbase, int runway, std::int16_t flight);  // 1, 0 when full
void LeaveApproachQueue(int airbase, int runway, std::int16_t flight);

// The runway slot.
int IsRunwayFree(int airbase, int runway);
void SetRunwayFlight(int airbase, int runway, std::int16_t flight);
void ClearRunwayFlight(int airbase, int runway, std::int16_t flight);
int IsRunwayFlight(int airbase, int runway, std::int16_t flight);

// A flight's departure request: runway-free types get the departure
// information, the others join the take-off runway's hold queue.
void RequestRunway(std::int16_t flight);
// The take-off runway of the airbase; the flight (unless -1) joins its hold
// queue and hears message 97 (287), or gets 0 without a message when the
// queue is full.
int RequestTakeoffRunway(std::int16_t flight, int airbase);
void SendApproachInfo(std::int16_t flight);
// 1 when the weapon cratered a runway of the airbase (types 36-42, 46-49
// close it); another weapon leaves the runway's damage as it is.
int WeaponHitsRunway(const Weapon* weapon, int airbase);

// The runway designator 0-35 of a heading in radians.
int RunwayDesignator(double heading);
// The made-up wind the towers give (messages 99, 113, 114, 115): speed 1-10
// first, then a direction rounded to 5 degrees.
void MadeUpWind(int& speed, int& direction);
// An angle in radians rounded to the nearest 5 degrees, 0-355.
int RoundToFiveDegrees(double radians);
