/*
 * Makes every world store ready without a level being loaded: each table and store is allocated,
 * then planes, ground units and groups are reset.
 */
#include "sim/worldstores.h"

#include "sim/flights.h"
#include "sim/groups.h"
#include "sim/newmiss.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"

void AllocEmptyWorldStores() {
    AllocPlaneTable();
    AllocPlanes();
    ResetPlanes();
    AllocFlightStore(WORLD_FLIGHTS);
    AllocMissionStore();
    AllocGBasedTable();
    AllocGBaseds();
    ResetGBasedStore();
    AllocGroupStore(max_groups);
    ResetGroupStore();
}
