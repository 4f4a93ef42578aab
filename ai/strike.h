// The fights of abstract flights, settled by dice: ground fire at a passing
// flight, air combat between two flights, and a striking flight's bombs on
// its target. Hits go through RegisterHit like real ones; stores are used up
// and their removal sent to the other machines. Game thread only.
#pragma once

#include <cstdint>

#include "sim/objects.h"

struct Flight;

// Ground fire on the flight, its air combat, then its strike, in that order.
void ProcessAbstractEngagements(Flight* flight);
void ProcessGroundFireOnFlight(Flight* flight);
void ProcessAbstractAirCombat(Flight* flight);
void ProcessStrikeAttack(Flight* flight);

// One hit of a round of air combat; all bits set where there is none.
struct AirCombatHit {
    ObjectId shooter = -1, victim = -1;
    std::uint8_t weapon = 0xFF;
    std::int16_t damage = -1;
};
constexpr int AIR_COMBAT_HITS = 4;
// A's round against B: 1 when a member of A got a shot (passed the matchup
// roll); 0 when A is out of reach or none did. Hits are recorded in `hits`.
int RollAirCombat(const Flight* a, const Flight* b, AirCombatHit hits[AIR_COMBAT_HITS]);

// The first station of the plane with the weapon type and a count above 0
// loses one; the removal is sent to the other machines. 0 when there is none.
int UseOneStore(ObjectId plane, std::uint8_t weaponType);
