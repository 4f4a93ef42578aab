/*
 * Picks a plane's weapon of class 2, stores a nonzero pick as its flight's strike weapon, and
 * holds the player's engage flag.
 */
#include "ai/planelife_pending.h"

#include "sim/flights.h"
#include "sim/loadout.h"
#include "sim/wpalien.h"

std::uint8_t PlayerFlightEngaged = 0;

__attribute__((weak)) std::uint8_t ChooseGroundWeapon(ObjectId id) {
    const std::uint8_t type = static_cast<std::uint8_t>(FindWeaponOfClass(id, 2));
    const Plane* plane = GetPlane(id);
    if (type && plane)
        if (Flight* flight = GetFlightSlot(plane->flight)) flight->strikeWeapon = type;
    return type;
}
