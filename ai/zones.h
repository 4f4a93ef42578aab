// Detection zones: a 13 x 13 grid of cells of 65536 eight-foot units over the
// world, double-buffered so that searches walk last pass's complete filing
// while this pass files objects into the other buffer. Here is the group
// grid: the group slice files each group, the ground-unit area damage and
// collisions and the combat rules walk the 3 x 3 cells around a point.
// PENDING: the flight and missile grids and the AWACS and JSTARS coverage
// words come with the flight AI.
#pragma once

#include <cstdint>

struct Group;

constexpr int ZONE_CELLS = 13;
// A cell's side in 8-foot units (shift of a position to its cell index).
constexpr int ZONE_SHIFT = 16;

struct GroupZoneCell {
    std::int16_t coverage[15];  // per allegiance (JSTARS marks)
    Group* head;                // first group filed in the cell
};

// Clears both buffers; read index 0, write index 1 (every mission load).
void InitZones();
// Exchanges the buffers and empties the new write buffer's heads.
void SwapGroupZones();
// Files the group in the write buffer from its position; a group outside
// the grid is fatal "Group %d is not in a zone".
void ZoneGroup(std::int16_t groupId);
// The read buffer's cell; null when either index is outside 0-12.
GroupZoneCell* GetGroupZone(int row, int column);
// The next group in the same read-buffer cell; null at the end.
Group* NextZonedGroup(const Group* group);
