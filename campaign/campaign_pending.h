// PENDING: stand-ins for the campaign services that the ground units and
// groups call: air-defence sites (leaving a site, placing a group on its
// site), the opposing side's kill list and the damage table. Until the
// campaign is built sites and kill lists are not kept, and every weapon does
// 100 damage to any unit.
#pragma once

#include <cstdint>

struct GBased;

// The unit leaves its air-defence site's member list.
void LeaveSamSite(GBased* unit);
// Places an air-defence group's units on its site.
void PlaceGroupOnSamSite(std::int16_t group);
// Clears the group's entry in the opposing side's list of ground kill items.
void RemoveGroupKillItem(std::int16_t group);
// Damage a weapon type does to an object of a class and type.
int GetWeaponDamage(std::uint8_t objectClass, int objectType, std::uint8_t weaponType);
