// PENDING: see loadmodel_pending.h.
#include "planner/loadmodel_pending.h"

#include "flight/planetype.h"
#include "render/ss.h"

namespace {
// One model instance per plane type, indexed by type; ResetLoadoutModels sets every slot to -1
// before first use.
std::int16_t models[PLANE_TYPE_COUNT];
bool cleared = false;
}  // namespace

std::int16_t LoadoutModelFor(int planeType) {
    if (planeType < 0 || planeType >= PLANE_TYPE_COUNT) return -1;
    if (!cleared) ResetLoadoutModels();
    std::int16_t& model = models[planeType];
    const char* name = PlaneTypeTable[planeType].name;
    // A handle that fails ssIsLiveInstance for the type's name is replaced by a fresh ssLoad of
    // that name.
    if (!ssIsLiveInstance(model, name)) model = ssLoad(name);
    return model;
}

void ResetLoadoutModels() {
    for (std::int16_t& model : models) model = -1;
    cleared = true;
}
