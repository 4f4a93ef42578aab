/*
 * Walks every plane slot, then every ground-unit slot numbered from FIRST_GBASED_ID, and appends
 * one line per occupied, non-free object to a text buffer, which then replaces the file at path in
 * one call. Type and allegiance words come from name tables through nameOf, and a value outside
 * its table raises a fatal error and returns without writing anything. Ground units are written as
 * SHIP, SAM or GBASED by their type's kind, with DEAD for destroyed ones and otherwise the mission
 * of their group. A closing comment line sets the count written beside CampaignGBasedCount.
 */
#include "missions/writeudl.h"

#include <cstdio>
#include <string>

#include "campaign/war_pending.h"
#include "core/fatal.h"
#include "missions/desctext.h"
#include "missions/mdlwords.h"
#include "missions/readmdl.h"
#include "platform/paths.h"
#include "sim/groups.h"
#include "sim/objects.h"
#include "sim/sides.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"

namespace {

// The name of a table row, or null (then fatal) when the value lies outside it.
const char* nameOf(const char* const* table, int count, int value, int id, const char* what) {
    if (value >= 0 && value < count) return table[value];
    FatalError("Unit %d has no name for %s %d in writeudl", id, what, value);
    return nullptr;
}

}  // namespace

void WriteUdlFile(const char* path) {
    std::string text;
    for (int id = 0; id < MAX_PLANES; ++id) {
        const Plane* plane = GetPlaneSlot(static_cast<ObjectId>(id));
        if (!plane || (plane->status & PLANE_FREE)) continue;
        const char* type = nameOf(PlaneTypeNames, PLANE_TYPE_NAME_COUNT, plane->type, id, "plane type");
        const char* side = nameOf(AllegianceNames, NUM_ALLEGIANCES, plane->allegiance, id, "allegiance");
        // Reached only if FatalError returns; the function then leaves the file untouched.
        if (!type || !side) return;
        AppendFormatted(text, "PLANE %s %d %s 0 0 0 OK\n", type, id, side);
    }
    text += "\n";
    int written = 0;
    for (int n = 0; n < MAX_GBASED; ++n) {
        const ObjectId id = static_cast<ObjectId>(FIRST_GBASED_ID + n);
        const GBased* unit = GetGBasedSlot(id);
        if (!unit || (unit->status & GBASED_FREE)) continue;
        const char* type = nameOf(UnitTypeNames, UNIT_TYPE_NAME_COUNT, unit->unitType, id, "unit type");
        const char* side = nameOf(AllegianceNames, NUM_ALLEGIANCES, unit->allegiance, id, "allegiance");
        if (!type || !side) return;
        const std::uint8_t kind = GetUnitTypeKind(unit->unitType);
        const char* word = kind == OBJECT_SHIP ? "SHIP" : kind == OBJECT_SAM ? "SAM" : "GBASED";
        if (unit->status & GBASED_DESTROYED) {
            AppendFormatted(text, "%s %s %d %s DEAD\n", word, type, id, side);
        } else {
            const Group* group = GetGroup(unit->group);
            // A unit whose group lookup yields null is written with Mission -1.
            AppendFormatted(text, "%s %s %d %s OK ; Mission %d\n", word, type, id, side, group ? group->mission : -1);
        }
        ++written;
    }
    AppendFormatted(text, "\n\n; Just dumped: %d Campgb reckons: %d", written, static_cast<int>(CampaignGBasedCount));
    if (plat::replaceFile(plat::hostPath(path, true), text.data(), text.size()) != plat::ReplaceResult::Done)
        FatalError("Unable to open file %s in writeudl", path);
}
