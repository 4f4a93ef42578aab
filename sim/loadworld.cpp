#include "sim/loadworld.h"

#include <cstdint>

#include "acmi/acmi.h"
#include "ai/turrets.h"
#include "avionics/avionics.h"
#include "cockpit/dispcmd.h"
#include "cockpit/hud_pending.h"
#include "cockpit/hudvars.h"
#include "cockpit/instman.h"
#include "cockpit/layouts_pending.h"
#include "core/datapath.h"
#include "core/dosfile.h"
#include "core/fatal.h"
#include "missions/callsign.h"
#include "render/init3d.h"
#include "sim/craters.h"
#include "sim/flights.h"
#include "sim/gbfmtn.h"
#include "sim/gbvtypes.h"
#include "sim/groups.h"
#include "sim/newmiss.h"
#include "sim/sides.h"
#include "sim/world.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"

namespace {
std::uint8_t freeQ71Registered = 0;
}  // namespace

void CreateDummyPlane() { CreatePlane(DUMMY_PLANE_ID, 0, 0, 0, 0, 0, 0); }

void LoadWorldData() {
    // Step 1: the 3D engine for the level (the level description names its
    // init3d file later), then the flight recorder (its default recording is
    // created empty).
    Init3D(nullptr);
    // PENDING: the rest of step 1: map palettes, colour noise table and map
    // markers before the recorder; flak, decoy shape and smoke pools after it.
    InitACMI();

    // Step 2: the world stores.
    AllocMissionStore();
    AllocFlightStore(WORLD_FLIGHTS);
    AllocGroupStore(max_groups);
    AllocPlaneTable();
    AllocPlanes();
    AllocGBasedTable();
    AllocGBaseds();
    // PENDING: the plane store's extra set-up.

    // Step 3: the borders (before any world: their map height is fixed).
    int borderCount = 0;
    LoadBorders(FindDataFile("borders.txt"), &borderCount);
    // PENDING: the rest of step 3 and steps 4-5, the hex map, sounds and
    // speech, weapon data.

    // Step 6: the instrument manager's four name tables, then the avionics
    // module's start-up (the instrumentation "q71" and the cockpit files).
    RegisterInstrumentTables(HudVariableTable, HudDisplayTable, ScreenLayoutTable, DisplayCommandTable);
    AvionicsModule.initAvionics();

    // PENDING: steps 7-8, the level file and its palette: until the level
    // file is read, the level is our red1000 and it has no cloud layers.
    // Steps 9-10: the terrain world, loaded first so that it is world 0.
    ReleaseWorlds();
    char worldPath[DataPathMax];
    MakeBasePath(worldPath, "lev\\red1000");
    TerrainWorld = LoadWorldFiles(worldPath, nullptr);
    // PENDING: the cloud layers' worlds, airbases and ports.

    // Step 11: formations, turret types, vehicle types and call signs.
    ReadGBasedFormations(FindDataFile("gbfmtn.txt"));
    ReadTurretTypes(FindDataFile("turrets.txt"));
    int vehicleTypes = 0;
    ReadGBVTypes(FindDataFile("gbvtypes.txt"), &vehicleTypes);
    ReadCallsignFile(FindDataFile("callsign.txt"));

    // Step 12.
    CreateDummyPlane();
    // PENDING: ResetTankerShape, CollectTankers.
    InstallCraterCallback();
    // PENDING: step 13, the waypoint subroutes.

    // Step 14.
    UseWorld(0);

    // Step 15.
    if (!freeQ71Registered) {
        freeQ71Registered = 1;
        if (AddExitFunction(FreeQ71) != 0) FatalError("Can't register atexit for FreeQ71");
    }
}

void FreeQ71() {
    FreeFlightStore();
    FreePlanes();
    // PENDING: the refueller table.
    FreeGroupStore();
    FreeGBasedStore();
    FreeGroupRoutes();
    FreeGBVTypes();
    // PENDING: airbases, airbase templates, ports, the planner and interface
    // tables come here, before the borders.
    FreeBorders();
    // PENDING: the route planner's height picture.
    FreeMissionStore();
    ReleaseWorlds();
    // PENDING: the smoke pools, the 3D engine block, the planner table and the
    // two interface blocks.
}
