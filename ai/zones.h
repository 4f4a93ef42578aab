// Detection zones: a 13 x 13 grid of cells of 65536 eight-foot units over the
// world, double-buffered so that searches walk last pass's complete filing
// while this pass files objects into the other buffer. Three grids: flights
// (filed by the plane update, walked by the sensor sweeps, the gun's shoot
// list and the flight AI), ground groups (the group slice; area damage,
// collisions, combat rules) and missiles in flight (the weapon update; the
// sensor sweeps). Each flight and group cell also has, per allegiance, the
// coverage word that the side's AWACS (flight cells) or JSTARS (group cells)
// marks: the coverage words have their own buffer pair, swapped by the flight
// slice's wrap and marked there by UpdateDetectionZones.
#pragma once

#include <cstdint>

struct Group;
struct Flight;
struct Weapon;

constexpr int ZONE_CELLS = 13;
// A cell's side in 8-foot units (shift of a position to its cell index).
constexpr int ZONE_SHIFT = 16;

constexpr int ZONE_ALLEGIANCES = 15;

struct GroupZoneCell {
    Group* head;                // first group filed in the cell
};
struct FlightZoneCell {
    Flight* head;               // first flight filed in the cell
};
// The coverage of one cell: a word per allegiance (bits below).
struct ZoneCoverage {
    std::int16_t words[ZONE_ALLEGIANCES];
};
// Flight-cell coverage bits an AWACS marks (inner, middle, outer ring) and
// group-cell bits a JSTARS marks (inner, outer).
constexpr std::int16_t AWACS_INNER_COVERAGE = 0x0f;
constexpr std::int16_t AWACS_MIDDLE_COVERAGE = 0x30;
constexpr std::int16_t AWACS_OUTER_COVERAGE = 0x40;
constexpr std::int16_t JSTARS_INNER_COVERAGE = 0x01;
constexpr std::int16_t JSTARS_OUTER_COVERAGE = 0x20;
struct MissileZoneCell {
    Weapon* head;               // first weapon filed in the cell
};

// Clears every buffer (coverage too); read index 0, write index 1 (every mission load).
void InitZones();
// Each exchanges its grid's buffers and empties the new write buffer's heads.
void SwapGroupZones();
void SwapFlightZones();
void SwapMissileZones();
// Exchanges the coverage pair and clears the new write buffer's words in both
// the flight and the group grid.
void SwapDetectionZones();
// Files the group in the write buffer from its position; a local group
// outside the grid is fatal "Group %d is not in a zone"; a peer's is traced
// and not filed (a peer's position never ends the game).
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

// The coverage read buffer's words of a flight (AWACS) or group (JSTARS)
// cell; null when either index is outside 0-12.
const ZoneCoverage* GetFlightCoverage(int row, int column);
const ZoneCoverage* GetGroupCoverage(int row, int column);
// 1 when the flight's plane type is a command-and-control one: "e3", "a50"
// (AWACS) or "e8" (JSTARS).
int IsC2Flight(std::int16_t flight);
// Marks the coverage write buffer around one C2 flight's zoneCell: its
// allegiance's words cleared in every cell of its grid, then the rings ORed
// in. A flight whose type is no C2 type is fatal "Unknown C2 node type %hd
// in UpdateDetectionZones".
void UpdateDetectionZones(std::int16_t flight);
// Ring radii in cells by the C2 plane's altitude (feet): below 2000, 2000-
// 3999, 4000-9999, 10000 and above.
int GetAwacsInnerRange(int altitudeFeet);   // 0, 1, 2, 5
int GetAwacsMiddleRange(int altitudeFeet);  // 0, 1, 2, 4
int GetAwacsOuterRange(int altitudeFeet);   // 0, 0, 0, 1
int GetJstarsInnerRange(int altitudeFeet);  // 0, 1, 2, 5
int GetJstarsOuterRange(int altitudeFeet);  // 0, 1, 2, 4
