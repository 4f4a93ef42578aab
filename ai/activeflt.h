// The behaviour of an active flight (its planes flown by the plane AI): the
// flight record follows its leader, moves on to the next stage when all
// members have reached it (taxi, hold, runway, take-off, landing), makes the
// tower, AWACS and tanker calls of those stages, ends intercepts and attacks,
// and adopts its members' common AI mode. Also the threat tests of the time
// skip. Run by UpdateFlight every due update. Game thread only.
#pragma once

#include <cstdint>

#include "core/vecmath.h"

struct Flight;

void UpdateActiveFlight(Flight* flight);

// Member AI modes (members whose plane is gone or free are passed over).
bool AnyMemberInMode(const Flight* flight, std::uint8_t mode);
// True for a flight without live members.
bool AllMembersInMode(const Flight* flight, std::uint8_t mode);
// The same without the player's plane.
bool AllOthersInMode(const Flight* flight, std::uint8_t mode);
// The AI mode every existing member has; 0 when they differ or there are none.
std::uint8_t CommonMemberMode(const Flight* flight);
// The player's plane is in the mode, or, on the ground, within 250 m of the
// start of its flight's runway for the hold and runway stages.
bool PlayerAtStage(const Flight* flight, std::uint8_t mode);

// A member has an incoming missile, a threat above 0.02, or an air target of
// another allegiance scored above 0.06.
bool IsFlightEngaged(std::int16_t flightId);
bool IsFlightUnderThreat(std::int16_t flightId);
// The player's flight or, in a network game, any network player's is under threat.
bool IsPlayerUnderThreat();
bool IsDogfightOver(std::int16_t flightId);
// The nearest flight with members of an allied mission of the type, of the
// plane type and (when not 0) callsign number; -1 when none.
std::int16_t FindNearestMissionFlight(const Vector3& position, std::uint8_t allegiance, std::int16_t missionType,
                                      std::uint8_t planeType, std::uint8_t callsignNumber);
