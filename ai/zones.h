// Detection zones: a 13 x 13 grid of cells of 65536 eight-foot units over the
// world, double-buffered so that searches walk last pass's complete filing
// while this pass files objects into the other buffer. Three grids: flights
// (filed by the plane update, walked by the sensor sweeps, the gun's shoot
// list and the flight AI), ground groups (the group slice; area damage,
// collisions, combat rules) and missiles in flight (the weapon update; the
// sensor sweeps).
// PENDING: the AWACS and JSTARS coverage words and their buffer pair come
// with the command-and-control services.
#pragma once

#include <cstdint>

struct Group;
struct Flight;
struct Weapon;

constexpr int ZONE_CELLS = 13;
// A cell's side in 8-foot units (shift of a position to its cell index).
constexpr int ZONE_SHIFT = 16;

struct GroupZoneCell {
    std::int16_t coverage[15];  // per allegiance (JSTARS marks)
    Group* head;                // first group filed in the cell
};
struct FlightZoneCell {
    std::int16_t coverage[15];  // per allegiance (AWACS marks)
    Flight* head;               // first flight filed in the cell
};
struct MissileZoneCell {
    Weapon* head;               // first weapon filed in the cell
};

// Clears every buffer; read index 0, write index 1 (every mission load).
void InitZones();
// Each exchanges its grid's buffers and empties the new write buffer's heads.
void SwapGroupZones();
void SwapFlightZones();
void SwapMissileZones();
// Files the group in the write buffer from its position; a group outside
// the grid is fatal "Group %d is not in a zone".
void ZoneGroup(std::int16_t groupId);
// Stores the flight's zoneCell from its flight-model position (east gives
// the row, north the column) and files it; outside 0-12 it is not filed.
void ZoneFlight(std::int16_t flightId);
// Files a weapon in flight by its world position; one outside the grid is
// deleted at once.
void ZoneMissile(Weapon* weapon);
// The read buffer's cell; null when either index is outside 0-12.
GroupZoneCell* GetGroupZone(int row, int column);
FlightZoneCell* GetFlightZone(int row, int column);
MissileZoneCell* GetMissileZone(int row, int column);
// The next object in the same read-buffer cell; null at the end.
Group* NextZonedGroup(const Group* group);
Flight* NextZonedFlight(const Flight* flight);
Weapon* NextZonedMissile(const Weapon* weapon);
// The zone index (row from the east metres, column from the north metres)
// of a flight-model coordinate: metres to 8-foot units cut toward zero,
// shifted by 16 and masked to 4 bits.
std::int16_t zoneIndexOfMetres(double metres);
