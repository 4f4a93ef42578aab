// Shared by the description-file fuzz targets: the world stores allocated
// once, 68 vehicle types (the SAM row with a turret), the 19 formations with
// places, one target area with an airbase, the usual sides, shapes redirected
// away, and a per-input reset of everything the readers fill.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "ai/turrets.h"
#include "campaign/scenario.h"
#include "core/memory.h"
#include "missions/readpdl.h"
#include "net/mpsetup_pending.h"
#include "render/ss.h"
#include "sim/airbase.h"
#include "sim/cg_targ.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/gbfmtn.h"
#include "sim/gbvtypes.h"
#include "sim/groups.h"
#include "sim/newmiss.h"
#include "sim/sides.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"

// The Q71's part shapes: each program that includes this links its own
// loader in place of the engine's (no ".3" files are read; every part is
// shape 1), as the readers, not the shapes, are fuzzed.
std::int16_t LoadShape(const char*) { return 1; }
void ssSetLocalGlobal(std::int16_t, std::int32_t, int) {}

namespace missionworld {

inline std::int16_t shapeLoad(const char*) { return 1; }
inline void shapeNone(std::int16_t) {}
inline void shapeRun(std::int16_t, int) {}
inline const SuperShapeCallRedirect noShapes{shapeLoad, shapeNone, shapeNone, shapeRun};

inline void setUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    SsCallRedirect = &noShapes;
    BuildSineTables();
    AllocGBVTypes(68);
    for (int i = 0; i < 68; ++i) {
        std::snprintf(GBVTypes[i].name, sizeof GBVTypes[i].name, "type%d", i);
        GBVTypes[i].maxSpeed = 30;
    }
    GBVTypes[22].turretCount = 2;
    GBVTypes[22].turretTemplates = AllocTurrets(2);
    for (int f = 0; f < NUM_FORMATIONS; ++f) {
        Formations[f].formationId = static_cast<std::uint8_t>(f);
        for (int p = 0; p < FORMATION_PLACES; ++p) {
            Formations[f].places[p].offsetX = p * 3;
            Formations[f].places[p].offsetZ = -p * 2;
        }
    }
    FormationCount = NUM_FORMATIONS;
    AllocPlaneTable();
    AllocPlanes();
    AllocFlightStore(WORLD_FLIGHTS);
    AllocMissionStore();
    AllocGBasedTable();
    AllocGBaseds();
    AllocGroupStore(max_groups);
    static SSTarget areas[1];
    static Static elements[3];
    static Airbase airbases[1];
    for (auto& column : TargetGrid)
        for (std::int16_t& cell : column) cell = -1;
    areas[0] = SSTarget{};
    std::snprintf(areas[0].name, sizeof areas[0].name, "BASE");
    areas[0].tileX = 10;
    areas[0].tileZ = 20;
    areas[0].elementCount = 3;
    areas[0].allegiance = 0;
    for (int e = 0; e < 3; ++e) {
        elements[e] = Static{};
        elements[e].pos = IntVector{(10 * 2048 + 1024 + e) * 256, 0, (20 * 2048 + 1024) * 256};
        elements[e].id = static_cast<std::int16_t>(6500 + e);
    }
    TargetGrid[10][20] = 0;
    TargetAreas = areas;
    TargetAreaCount = 1;
    StaticElements = elements;
    StaticCount = 3;
    airbases[0] = Airbase{};
    std::snprintf(airbases[0].name, sizeof airbases[0].name, "BASE");
    Airbases = airbases;
    AirbaseCount = 1;
}

// The usual two sides and the neutral one (what a player file leaves).
inline void declareSides() {
    SideCount = 2;
    std::memset(SideMembership, 0, sizeof SideMembership);
    std::memset(SideRelation, RELATION_NEUTRAL, sizeof SideRelation);
    SideProtagonist[0] = 0;
    SideProtagonist[1] = 3;
    SideMembership[0][0] = SideMembership[0][4] = 1;
    SideMembership[1][5] = 1;
    SideRelation[0][1] = SideRelation[1][0] = RELATION_ENEMY;
    SideRelation[0][0] = SideRelation[1][1] = RELATION_ALLY;
    CompleteNeutralSide();
}

inline void resetStores() {
    ResetPlanes();
    ResetGBasedStore();
    ResetFlightStore();
    ResetMissionStore();
    FreeGroupRoutes();
    ResetGroupStore();
    ResetTeamStarts();
    ResetPdlState();
    declareSides();
}

}  // namespace missionworld
