#include "flight/gbdrive.h"

#include "render/globshape.h"
#include "render/shapetab.h"
#include "render/ss.h"
#include "sim/groups.h"
#include "sim/mainloop.h"
#include "sim/wpgbased.h"

void MoveGroundUnit(GBased* unit, std::int32_t x, std::int32_t y, std::int32_t z) {
    unit->destination = IntVector{x, y, z};
}

void FireRemoteUnitTurrets(GBased*) {}

namespace {
template <typename Step>
void forEachMember(Group* group, Step step) {
    for (ObjectId id : group->members)
        if (GBased* unit = GetGBased(id)) step(unit);
}
}  // namespace

void GroupLightsOn(Group* group) {
    forEachMember(group, [](GBased* unit) {
        ssRunSequence(unit->shape, 102);
        ssRunSequence(unit->shape, 96);
    });
    group->lightsOn = 1;
}

void GroupLightsOff(Group* group) {
    forEachMember(group, [](GBased* unit) { ssRunSequence(unit->shape, 103); });
    group->lightsOn = 0;
}

void UpdateGroupLights(Group* group) {
    if (IsDaylight()) {
        if (group->lightsOn) GroupLightsOff(group);
    } else if (!group->lightsOn) {
        GroupLightsOn(group);
    }
}
