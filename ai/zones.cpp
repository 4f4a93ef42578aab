#include "ai/zones.h"

#include "core/fatal.h"
#include "core/vecmath.h"
#include "sim/flights.h"
#include "sim/groups.h"
#include "sim/weapons.h"

namespace {

GroupZoneCell groupGrid[2][ZONE_CELLS][ZONE_CELLS];
int groupRead = 0;
int groupWrite = 1;
FlightZoneCell flightGrid[2][ZONE_CELLS][ZONE_CELLS];
int flightRead = 0;
int flightWrite = 1;
MissileZoneCell missileGrid[2][ZONE_CELLS][ZONE_CELLS];
int missileRead = 0;
int missileWrite = 1;

bool inGrid(int row, int column) { return row >= 0 && row < ZONE_CELLS && column >= 0 && column < ZONE_CELLS; }

template <typename Cell>
void clearGrid(Cell (&grid)[2][ZONE_CELLS][ZONE_CELLS], int& read, int& write) {
    for (auto& buffer : grid)
        for (auto& row : buffer)
            for (Cell& cell : row) cell = Cell{};
    read = 0;
    write = 1;
}

template <typename Cell>
void swapGrid(Cell (&grid)[2][ZONE_CELLS][ZONE_CELLS], int& read, int& write) {
    const int oldRead = read;
    read = write;
    write = oldRead;
    for (auto& row : grid[write])
        for (Cell& cell : row) cell.head = nullptr;
}

// The 4-bit zone index of a position in 8-foot units (two's complement
// shift, so a position just below 0 gives 15).
std::int16_t zoneIndex(std::int64_t eightFoot) { return static_cast<std::int16_t>((eightFoot >> ZONE_SHIFT) & 15); }

}  // namespace

std::int16_t zoneIndexOfMetres(double metres) {
    double units = metres * METRES_TO_EIGHT_FEET;
    if (!(units == units)) units = 0.0;
    // Far outside the world every value lands outside 0-12 alike.
    if (units > 1e15) units = 1e15;
    if (units < -1e15) units = -1e15;
    return zoneIndex(static_cast<std::int64_t>(units));
}

void InitZones() {
    clearGrid(groupGrid, groupRead, groupWrite);
    clearGrid(flightGrid, flightRead, flightWrite);
    clearGrid(missileGrid, missileRead, missileWrite);
}

void SwapGroupZones() { swapGrid(groupGrid, groupRead, groupWrite); }
void SwapFlightZones() { swapGrid(flightGrid, flightRead, flightWrite); }
void SwapMissileZones() { swapGrid(missileGrid, missileRead, missileWrite); }

void ZoneGroup(std::int16_t groupId) {
    Group* group = GetGroup(groupId);
    if (!group) return;
    group->zoneX = zoneIndex(group->pos[0]);
    group->zoneZ = zoneIndex(group->pos[2]);
    if (!inGrid(group->zoneX, group->zoneZ)) {
        FatalError("Group %d is not in a zone", static_cast<int>(groupId));
        return;
    }
    GroupZoneCell& cell = groupGrid[groupWrite][group->zoneX][group->zoneZ];
    group->zoneNext[groupWrite] = cell.head;
    cell.head = group;
}

void ZoneFlight(std::int16_t flightId) {
    Flight* flight = GetFlightSlot(flightId);
    if (!flight) return;
    flight->zoneCell[0] = zoneIndexOfMetres(flight->pos[1]);
    flight->zoneCell[1] = zoneIndexOfMetres(flight->pos[0]);
    if (!inGrid(flight->zoneCell[0], flight->zoneCell[1])) return;
    FlightZoneCell& cell = flightGrid[flightWrite][flight->zoneCell[0]][flight->zoneCell[1]];
    flight->zoneNext[flightWrite] = cell.head;
    cell.head = flight;
}

void ZoneMissile(Weapon* weapon) {
    if (!weapon) return;
    // World units of 1/32 foot: >> 8 to 8-foot units, then the cell shift.
    const std::int16_t row = zoneIndex(static_cast<std::int64_t>(weapon->pos.x) >> 8);
    const std::int16_t column = zoneIndex(static_cast<std::int64_t>(weapon->pos.z) >> 8);
    if (!inGrid(row, column)) {
        DeleteWeapon(weapon);
        return;
    }
    MissileZoneCell& cell = missileGrid[missileWrite][row][column];
    weapon->zoneNext[missileWrite] = cell.head;
    cell.head = weapon;
}

GroupZoneCell* GetGroupZone(int row, int column) {
    return inGrid(row, column) ? &groupGrid[groupRead][row][column] : nullptr;
}
FlightZoneCell* GetFlightZone(int row, int column) {
    return inGrid(row, column) ? &flightGrid[flightRead][row][column] : nullptr;
}
MissileZoneCell* GetMissileZone(int row, int column) {
    return inGrid(row, column) ? &missileGrid[missileRead][row][column] : nullptr;
}

Group* NextZonedGroup(const Group* group) { return group ? group->zoneNext[groupRead] : nullptr; }
Flight* NextZonedFlight(const Flight* flight) { return flight ? flight->zoneNext[flightRead] : nullptr; }
Weapon* NextZonedMissile(const Weapon* weapon) { return weapon ? weapon->zoneNext[missileRead] : nullptr; }
