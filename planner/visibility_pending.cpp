// PENDING: see visibility_pending.h.
#include "planner/visibility_pending.h"

#include "sim/flights.h"
#include "sim/groups.h"

// A missing flight or an allegiance at or above ALLEGIANCES gives 0x20 alone; otherwise the
// viewer's knowledge word with 0x20 set, so every flight reads as identified.
std::uint16_t GetFlightVisibility(std::int16_t id, std::uint8_t viewerAllegiance) {
    const Flight* flight = GetFlightSlot(id);
    if (flight == nullptr || viewerAllegiance >= ALLEGIANCES) return 0x20;
    return static_cast<std::uint16_t>(flight->sideKnowledge[viewerAllegiance] | 0x20);
}

// A missing group or out-of-range allegiance gives 0; otherwise the knowledge word is returned
// unchanged, without 0x20.
std::uint16_t GetGroupVisibility(std::int16_t id, std::uint8_t viewerAllegiance) {
    const Group* group = GetGroup(id);
    if (group == nullptr || viewerAllegiance >= ALLEGIANCES) return 0;
    return static_cast<std::uint16_t>(group->sideKnowledge[viewerAllegiance]);
}
