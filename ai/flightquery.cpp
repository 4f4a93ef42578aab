/*
 * Answers the AI's common flight questions. GetFlight checks an id and returns the record only
 * when the flight is in use and led by a plane. IsHumanFlight checks the local player's flight
 * first and network players after that. ChooseFlightStrikeWeapon ranks the leader's ground stores
 * to set the flight's strikeWeapon, then sets each member's no-strike-weapon bit from that
 * member's own stores. OnPlaneDeleted is an empty hook.
 */
#include "ai/flightquery.h"

#include "net/net_pending.h"
#include "net/netflight.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/loadout.h"
#include "sim/weapontypes.h"
#include "sim/wpalien.h"

// The range test runs before the slot is fetched, so GetFlightSlot only sees ids 0..numflights-1.
// A flight whose first member slot holds something other than a plane counts as not in use.
Flight* GetFlight(std::int16_t id) {
    if (id < 0 || id >= numflights) return nullptr;
    Flight* flight = GetFlightSlot(id);
    if (!flight || flight->mode == 0 || flight->memberCount == 0) return nullptr;
    if (GetObjectClass(flight->members[0]) != OBJECT_PLANE) return nullptr;
    return flight;
}

// -1 is rejected first because it names no flight. The network lookup runs only while a network
// game is active.
bool IsHumanFlight(std::int16_t id) {
    if (id == -1) return false;
    if (id == PlayerFlightId) return true;
    return NetGameActive && IsNetPlayerInFlight(id);
}

namespace {

// Lower ranks are preferred: bombs, then rockets, then the guided stores.
int strikeRank(std::uint8_t weaponType) {
    if ((weaponType >= 15 && weaponType <= 35) || weaponType == 42) return 1;
    if (weaponType >= 36 && weaponType <= 41) return 2;
    if ((weaponType >= 43 && weaponType <= 46) || weaponType == 48) return 3;
    return 255;
}

constexpr std::uint8_t GUN_STRIKE_TYPES[] = {17, 21, 25};  // a10, harr2, su25

}  // namespace

void ChooseFlightStrikeWeapon(std::int16_t flightId) {
    // The flight need not be in use yet: the mission reader chooses while it
    // builds the flight.
    Flight* flight = GetFlightSlot(flightId);
    if (flightId < 0 || !flight) return;
    std::uint8_t choice = 0;
    const Plane* leader = GetPlane(flight->members[0]);
    // Only the leader's stores decide. With no leader, or a leader already flagged as lacking a
    // strike weapon, choice stays 0.
    if (leader && !(leader->flags & PLANE_FLAG_NO_STRIKE_WEAPON)) {
        // bestRank starts above the 255 that strikeRank gives to unlisted types, so the first
        // ground-class store is always taken. For example, a type-20 store (rank 1) then beats a
        // later type-37 store (rank 2), and on a tie the earlier station is kept.
        int bestRank = 256;
        // The last station holds the gun, which is handled separately below.
        for (int station = 0; station < PLANE_STATIONS - 1; ++station) {
            const WeaponStation& s = leader->stations[station];
            if (s.count <= 0) continue;
            const WeaponType* row = GetWeaponTypeRow(s.weaponType);
            if (!row || row->weaponClass != WEAPON_CLASS_GROUND) continue;
            const int rank = strikeRank(s.weaponType);
            if (rank < bestRank) {
                bestRank = rank;
                choice = s.weaponType;
            }
        }
        if (choice == 0) {
            bool gunType = leader->type < PLANE_TYPE_COUNT && PlaneTypeTable[leader->type].role == ROLE_HELICOPTER;
            for (std::uint8_t t : GUN_STRIKE_TYPES) gunType = gunType || leader->type == t;
            const WeaponStation& gun = leader->stations[PLANE_STATIONS - 1];
            // The gun is weapon type 1 when the station does not name it.
            if (gunType && gun.count > 0) choice = gun.weaponType ? gun.weaponType : 1;
        }
    }
    flight->strikeWeapon = choice;
    // Each member's bit comes from its own stores, so the leader's flag tested above reflects its
    // stores as they stood at the last call.
    for (ObjectId member : flight->members) {
        Plane* plane = GetPlane(member);
        if (!plane) continue;
        if (HasGroundWeapons(plane))
            plane->flags &= static_cast<std::uint16_t>(~PLANE_FLAG_NO_STRIKE_WEAPON);
        else
            plane->flags |= PLANE_FLAG_NO_STRIKE_WEAPON;
    }
}

void OnPlaneDeleted(std::int16_t) {}
