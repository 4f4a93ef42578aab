/*
 * Maps a group id to its slot pointer; ids outside the table give null.
 */
#include "sim/groups_pending.h"

Group* GroupSlots[MAX_GROUPS] = {};

Group* GetGroup(std::int16_t id) {
    if (id < 0 || id >= MAX_GROUPS) return nullptr;
    return GroupSlots[id];
}
