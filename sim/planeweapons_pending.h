// PENDING: the plane's weapon queries of the weapons store that the flight AI
// reads. Complete: HasGroundWeapons over the stations. Missing: the rest of
// the weapon queries (selection, launch ranges, firing) with the weapons store.
#pragma once

struct Plane;

// 1 when a station 0-18 holds an air-to-ground weapon (class 2) with a count above 0.
int HasGroundWeapons(const Plane* plane);
