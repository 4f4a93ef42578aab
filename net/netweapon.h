// The weapon messages: a machine tells the others where the weapons it
// simulates fly (type 4, 31 bytes, at launch and at the send interval) and
// when one ends (type 6, 3 bytes). The others keep such a weapon on their
// live list under the sender's ownership and id, move it by dead reckoning
// between updates, and delete it when told or after 1000 ms without news.
#pragma once

#include <cstdint>

#include "core/bytes.h"
#include "sim/objects.h"

struct Weapon;

constexpr std::uint8_t NET_MISSILE_TYPE = 4;
constexpr std::uint8_t NET_REMOVE_MISSILE_TYPE = 6;
constexpr std::uint8_t NET_HIT_BY_MISSILE_TYPE = 59;
// Bit 0 of the missile message's flag byte: the weapon's motor is shown.
constexpr std::uint8_t NET_MISSILE_SHOWN = 1;

// Queues the weapon's state and records the send time (nothing outside a
// network game or for a weapon another machine simulates).
void SendNetMissile(Weapon* weapon);
// Queues the end of a weapon simulated here.
void SendNetRemoveMissile(const Weapon* weapon);
// Creates or updates the sender's weapon, then advances it by the packet's
// age. Dropped: a weapon id outside 5502-6499, a type outside 1-120 or
// without in-flight instances, a position off the map, or a full store.
void ReceiveNetMissile(ByteReader message, int slot);
// Deletes the sender's weapon with that id, when it exists.
void ReceiveNetRemoveMissile(ByteReader message, int slot);
// Tells the machine simulating the plane that this weapon hit it (type 59,
// 33 bytes: the weapon's state, the plane, the weapon's id).
void SendNetHitByMissile(ObjectId plane, Weapon* weapon);
// Applies the hit to a plane simulated here, with the sender's weapon when it
// is known, else with a temporary weapon built from the message and deleted
// afterwards. Dropped: a plane missing, dead or simulated elsewhere, a weapon
// id outside 5502-6499, a type outside 1-120, a position off the map, or a
// full store for an unknown weapon.
void ReceiveNetHitByMissile(ByteReader message, int slot);
