// PENDING: SharedTargetList, the targets a team shares in a network game,
// comes with the network target exchange; until then every team's list is
// empty. PENDING: GetNetPlayerName, the roster's name of a player, comes with
// the multiplayer roster; until then every name is empty.
#pragma once

#include <cstdint>

#include "sim/objects.h"

constexpr int SHARED_TARGETS = 32;
struct SharedTargetListRecord {
    std::int32_t count;
    ObjectId ids[SHARED_TARGETS];
};
// The list of a team (null for a team outside 0-3).
SharedTargetListRecord* SharedTargetList(int team);
// The name of the roster's player in a slot ("" when none).
const char* GetNetPlayerName(int slot);
