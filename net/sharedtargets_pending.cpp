// PENDING: see sharedtargets_pending.h.
#include "net/sharedtargets_pending.h"

namespace {
// Zero-initialised, so every team's count starts at 0.
SharedTargetListRecord lists[4] = {};
}

// Teams 0-3 map to their lists; -1 or 4 gives null.
SharedTargetListRecord* SharedTargetList(int team) { return team >= 0 && team < 4 ? &lists[team] : nullptr; }

__attribute__((weak)) const char* GetNetPlayerName(int) { return ""; }
