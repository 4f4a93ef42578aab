// PENDING: stand-ins for the campaign services that the ground units and
// groups call: air-defence sites (leaving a site, placing a group on its
// site) and the opposing side's kill list. Until the campaign is built sites
// and kill lists are not kept.
// PENDING: the abstract-combat rules beside the damage table and the air
// combat are not built: the fire exchange between a flight and a ground unit
// (GroundFireExchange: the campaign's shot does nothing) and the
// ground-attack weapon choice (ChooseGroundAttackWeapon, nothing calls it).
#pragma once

#include <cstdint>

struct GBased;
struct Flight;

// The unit leaves its air-defence site's member list.
void LeaveSamSite(GBased* unit);
// Places an air-defence group's units on its site.
void PlaceGroupOnSamSite(std::int16_t group);
// Clears the group's entry in the opposing side's list of ground kill items.
void RemoveGroupKillItem(std::int16_t group);
// The campaign's shot of a ground unit at an abstract flight.
void GroundFireExchange(Flight* flight, GBased* unit);
