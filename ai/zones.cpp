/*
 * Sorts groups, flights and missiles into a square grid of zones and keeps the detection coverage
 * of AWACS and JSTARS planes. Each kind has two buffers, with a read index and a write index. The
 * Zone* calls push objects onto per-cell linked lists in the write buffer, using the object's own
 * zoneNext slot for that buffer. The Swap* calls flip the two buffers and empty the new write
 * buffer. Get*Zone and NextZoned* walk only the read buffer, so readers see the previous complete
 * pass while the next one is being built. Coverage follows the same scheme: UpdateDetectionZones
 * ORs ring bits into the write grid, and SwapDetectionZones publishes them.
 */
#include "ai/zones.h"

#include "core/fatal.h"
#include "core/windebug.h"
#include "core/vecmath.h"
#include "net/commain.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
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
ZoneCoverage flightCoverage[2][ZONE_CELLS][ZONE_CELLS];
ZoneCoverage groupCoverage[2][ZONE_CELLS][ZONE_CELLS];
int coverageRead = 0;
int coverageWrite = 1;

// Compared with Flight::planeType to pick out the C2 planes.
constexpr std::uint8_t E3_TYPE = 56, E8_TYPE = 57, A50_TYPE = 58;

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
    // NaN is unequal to itself, so a NaN position counts as 0.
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
    for (int buffer = 0; buffer < 2; ++buffer)
        for (int row = 0; row < ZONE_CELLS; ++row)
            for (int column = 0; column < ZONE_CELLS; ++column) {
                flightCoverage[buffer][row][column] = ZoneCoverage{};
                groupCoverage[buffer][row][column] = ZoneCoverage{};
            }
    coverageRead = 0;
    coverageWrite = 1;
}

void SwapGroupZones() { swapGrid(groupGrid, groupRead, groupWrite); }
void SwapFlightZones() { swapGrid(flightGrid, flightRead, flightWrite); }
void SwapMissileZones() { swapGrid(missileGrid, missileRead, missileWrite); }

void SwapDetectionZones() {
    // Unlike the object grids, the whole new write coverage is reset, not just the list heads.
    const int oldRead = coverageRead;
    coverageRead = coverageWrite;
    coverageWrite = oldRead;
    for (int row = 0; row < ZONE_CELLS; ++row)
        for (int column = 0; column < ZONE_CELLS; ++column) {
            flightCoverage[coverageWrite][row][column] = ZoneCoverage{};
            groupCoverage[coverageWrite][row][column] = ZoneCoverage{};
        }
}

void ZoneGroup(std::int16_t groupId) {
    Group* group = GetGroup(groupId);
    if (!group) return;
    // Group positions go to zoneIndex directly, already in 8-foot units.
    group->zoneX = zoneIndex(group->pos[0]);
    group->zoneZ = zoneIndex(group->pos[2]);
    if (!inGrid(group->zoneX, group->zoneZ)) {
        // In a network game, a group owned by another player that is outside the grid is only
        // traced and left unlisted.
        if (NetGameActive && group->ownerNetId != CommsInfo.localId) {
            DebugTrace("Group %d is not in a zone", static_cast<int>(groupId));
            return;
        }
        FatalError("Group %d is not in a zone", static_cast<int>(groupId));
        return;
    }
    GroupZoneCell& cell = groupGrid[groupWrite][group->zoneX][group->zoneZ];
    // Pushes to the front, so a cell lists its objects in the reverse of the order they were
    // zoned.
    group->zoneNext[groupWrite] = cell.head;
    cell.head = group;
}

void ZoneFlight(std::int16_t flightId) {
    Flight* flight = GetFlightSlot(flightId);
    if (!flight) return;
    // Row from pos[1] and column from pos[0], both in metres. A flight outside the grid keeps its
    // cell indices but goes on no list.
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
    // A missile outside the grid is deleted, not just left unlisted.
    if (!inGrid(row, column)) {
        DeleteWeapon(weapon);
        return;
    }
    MissileZoneCell& cell = missileGrid[missileWrite][row][column];
    weapon->zoneNext[missileWrite] = cell.head;
    cell.head = weapon;
}

// Each getter returns a cell of the read buffer, or null outside the grid.
GroupZoneCell* GetGroupZone(int row, int column) {
    return inGrid(row, column) ? &groupGrid[groupRead][row][column] : nullptr;
}
FlightZoneCell* GetFlightZone(int row, int column) {
    return inGrid(row, column) ? &flightGrid[flightRead][row][column] : nullptr;
}
MissileZoneCell* GetMissileZone(int row, int column) {
    return inGrid(row, column) ? &missileGrid[missileRead][row][column] : nullptr;
}

// Follows the link written for the read buffer, ending at null.
Group* NextZonedGroup(const Group* group) { return group ? group->zoneNext[groupRead] : nullptr; }
Flight* NextZonedFlight(const Flight* flight) { return flight ? flight->zoneNext[flightRead] : nullptr; }
Weapon* NextZonedMissile(const Weapon* weapon) { return weapon ? weapon->zoneNext[missileRead] : nullptr; }

const ZoneCoverage* GetFlightCoverage(int row, int column) {
    return inGrid(row, column) ? &flightCoverage[coverageRead][row][column] : nullptr;
}
const ZoneCoverage* GetGroupCoverage(int row, int column) {
    return inGrid(row, column) ? &groupCoverage[coverageRead][row][column] : nullptr;
}

namespace {

// Index 0-3 of an altitude band: below 2000 ft, below 4000, below 10000, above.
int altitudeBand(int feet) { return feet < 2000 ? 0 : feet < 4000 ? 1 : feet < 10000 ? 2 : 3; }

// ORs the bits into the allegiance's word of every cell of the square ring.
void markRing(ZoneCoverage (&grid)[ZONE_CELLS][ZONE_CELLS], int row, int column, int radius, int allegiance,
              std::int16_t bits) {
    for (int r = row - radius; r <= row + radius; ++r)
        for (int c = column - radius; c <= column + radius; ++c)
            if (inGrid(r, c)) grid[r][c].words[allegiance] = static_cast<std::int16_t>(grid[r][c].words[allegiance] | bits);
}

void clearAllegiance(ZoneCoverage (&grid)[ZONE_CELLS][ZONE_CELLS], int allegiance) {
    for (auto& row : grid)
        for (ZoneCoverage& cell : row) cell.words[allegiance] = 0;
}

}  // namespace

namespace {
// Radii in zones by altitude band. Example: above 10000 ft the AWACS radii are 5, 4 and 1, and
// below 2000 ft every radius is 0.
constexpr int WIDE_RING[4] = {0, 1, 2, 5};
constexpr int MIDDLE_RING[4] = {0, 1, 2, 4};
constexpr int OUTER_RING[4] = {0, 0, 0, 1};
}  // namespace

int GetAwacsInnerRange(int feet) { return WIDE_RING[altitudeBand(feet)]; }
int GetAwacsMiddleRange(int feet) { return MIDDLE_RING[altitudeBand(feet)]; }
int GetAwacsOuterRange(int feet) { return OUTER_RING[altitudeBand(feet)]; }
int GetJstarsInnerRange(int feet) { return WIDE_RING[altitudeBand(feet)]; }
int GetJstarsOuterRange(int feet) { return MIDDLE_RING[altitudeBand(feet)]; }

int IsC2Flight(std::int16_t id) {
    const Flight* flight = GetFlightSlot(id);
    if (!flight) return 0;
    // Returns 1 only for the three C2 plane types.
    return flight->planeType == E3_TYPE || flight->planeType == E8_TYPE || flight->planeType == A50_TYPE;
}

void UpdateDetectionZones(std::int16_t id) {
    const Flight* flight = GetFlightSlot(id);
    // Uses the zone cell from the last ZoneFlight call, so the flight must be zoned first.
    if (!flight) return;
    const int allegiance = flight->allegiance;
    const int row = flight->zoneCell[0];
    const int column = flight->zoneCell[1];
    // Down metres are negated into feet of altitude. Example: pos[2] = −4000 gives 13123 ft, band
    // 3, so the AWACS radii are 5, 4 and 1.
    const int feet = static_cast<int>(flight->pos[2] * -3.2808);
    if (flight->planeType == E3_TYPE || flight->planeType == A50_TYPE) {
        // An allegiance beyond the coverage words is ignored.
        if (allegiance >= ZONE_ALLEGIANCES) return;
        auto& grid = flightCoverage[coverageWrite];
        // Clears the whole grid's word for this allegiance before marking, so the coverage left is
        // this plane's alone.
        clearAllegiance(grid, allegiance);
        markRing(grid, row, column, GetAwacsInnerRange(feet), allegiance, AWACS_INNER_COVERAGE);
        markRing(grid, row, column, GetAwacsMiddleRange(feet), allegiance, AWACS_MIDDLE_COVERAGE);
        markRing(grid, row, column, GetAwacsOuterRange(feet), allegiance, AWACS_OUTER_COVERAGE);
    } else if (flight->planeType == E8_TYPE) {
        if (allegiance >= ZONE_ALLEGIANCES) return;
        auto& grid = groupCoverage[coverageWrite];
        clearAllegiance(grid, allegiance);
        markRing(grid, row, column, GetJstarsInnerRange(feet), allegiance, JSTARS_INNER_COVERAGE);
        markRing(grid, row, column, GetJstarsOuterRange(feet), allegiance, JSTARS_OUTER_COVERAGE);
    } else {
        // Any other plane type is fatal.
        FatalError("Unknown C2 node type %hd in UpdateDetectionZones", static_cast<short>(flight->planeType));
    }
}
