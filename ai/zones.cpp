#include "ai/zones.h"

#include "core/fatal.h"
#include "sim/groups.h"

namespace {

GroupZoneCell groupGrid[2][ZONE_CELLS][ZONE_CELLS];
int groupRead = 0;
int groupWrite = 1;

bool inGrid(int row, int column) { return row >= 0 && row < ZONE_CELLS && column >= 0 && column < ZONE_CELLS; }

}  // namespace

void InitZones() {
    for (auto& buffer : groupGrid)
        for (auto& row : buffer)
            for (GroupZoneCell& cell : row) cell = GroupZoneCell{};
    groupRead = 0;
    groupWrite = 1;
}

void SwapGroupZones() {
    const int oldRead = groupRead;
    groupRead = groupWrite;
    groupWrite = oldRead;
    for (auto& row : groupGrid[groupWrite])
        for (GroupZoneCell& cell : row) cell.head = nullptr;
}

void ZoneGroup(std::int16_t groupId) {
    Group* group = GetGroup(groupId);
    if (!group) return;
    group->zoneX = static_cast<std::int16_t>((group->pos[0] >> ZONE_SHIFT) & 15);
    group->zoneZ = static_cast<std::int16_t>((group->pos[2] >> ZONE_SHIFT) & 15);
    if (!inGrid(group->zoneX, group->zoneZ)) {
        FatalError("Group %d is not in a zone", static_cast<int>(groupId));
        return;
    }
    GroupZoneCell& cell = groupGrid[groupWrite][group->zoneX][group->zoneZ];
    group->zoneNext[groupWrite] = cell.head;
    cell.head = group;
}

GroupZoneCell* GetGroupZone(int row, int column) {
    if (!inGrid(row, column)) return nullptr;
    return &groupGrid[groupRead][row][column];
}

Group* NextZonedGroup(const Group* group) { return group ? group->zoneNext[groupRead] : nullptr; }
