#include "sim/debugpages.h"

#include <cstdarg>
#include <cstdio>

#include "ai/sensors.h"
#include "ai/flightquery.h"
#include "ai/planeai.h"
#include "ai/waypoint.h"
#include "avionics/approach.h"
#include "avionics/views.h"
#include "core/vecmath.h"
#include "core/windebug.h"
#include "hwacl/tables.h"
#include "missions/mdlwords.h"
#include "net/commain.h"
#include "render/drawlist.h"
#include "render/logbase.h"
#include "render/shapeint.h"
#include "sim/abtempl.h"
#include "sim/airbase.h"
#include "sim/cg_targ.h"
#include "sim/colldata.h"
#include "sim/explosion.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/gbfmtn.h"
#include "sim/groups.h"
#include "sim/newmiss.h"
#include "sim/overlays.h"
#include "sim/parachute.h"
#include "sim/smoke.h"
#include "sim/terrain.h"
#include "sim/typenames.h"
#include "sim/world.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"

namespace {

// Page 3's lines: the current font's text in colour 12 at x 0.
void flightLine(int y, const char* format, ...) __attribute__((format(printf, 2, 3)));
void flightLine(int y, const char* format, ...) {
    char line[DEBUG_PRINT_SIZE];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    if (CurrentDrawTable && CurrentDrawTable->printText6) CurrentDrawTable->printText6(12, 0, y, line);
}

// The flight of the player's plane: id and activity, map tiles, mode and
// owner, the current waypoint and the interception.
void drawFlightPage() {
    const Flight* flight = GetFlight(PlayerFlightId);
    if (!flight) return;
    flightLine(8, "FLT %d  %d", flight->id, flight->active);
    flightLine(14, "X %d  Y %d", MetresToTile(flight->pos[1]), MetresToTile(flight->pos[0]));
    flightLine(20, "MODE %d MCHN %ld", flight->mode, static_cast<long>(flight->ownerNetId));
    const int index = flight->currentWaypoint < FLIGHT_WAYPOINTS ? flight->currentWaypoint : 0;
    const Waypoint& waypoint = flight->waypoints[index];
    flightLine(26, "A %d WP %d OF %d N %d E %d T %d TIME %d:%d:%d", (flight->flags >> 1) & 1, flight->currentWaypoint,
               flight->waypointCount, waypoint.z / 2048, waypoint.x / 2048, waypoint.task, waypoint.hour,
               waypoint.minute, waypoint.second);
    flightLine(38, "INTERCEPT %d X %d Y %d TAGGED %d", flight->targetId, MetresToTile(flight->targetPos[1]),
               MetresToTile(flight->targetPos[0]), flight->attackerFlight);
}

constexpr double RADIANS_TO_DEGREES = 57.29577951308232;
constexpr double METRES_TO_FEET = 3.280839895;
constexpr double MS_TO_KNOTS = 1.942;
constexpr std::int16_t MARKER_COLOUR = 254;

// The object the current camera looks from, when it still exists.
const ObjectHeader* cameraObject() {
    const ObjectHeader* subject = CurrentCameraRecord().Subject;
    if (!subject) return nullptr;
    // A freed record may still be named by the camera: it must be what its id names.
    return static_cast<const void*>(GetObject(subject->id)) == static_cast<const void*>(subject) ? subject : nullptr;
}

const char* nameOr(const char* const* names, int count, int index, const char* none = "?") {
    return index >= 0 && index < count && names[index] ? names[index] : none;
}

// A line between two screen points through the clipped line routine.
void drawLine(int x0, int y0, int x1, int y1) {
    GlobalLine.line = LineRecord{MARKER_COLOUR, static_cast<std::int16_t>(x0), static_cast<std::int16_t>(y0),
                                 static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1)};
    DrawClippedLine();
}

// Projects a world point given in 8-foot units; false when it is not in view.
bool project(std::int16_t point[2], std::int32_t x, std::int32_t y, std::int32_t z) {
    return ProjectPointInt(point, x, y, z) != 0;
}

// A diagonal cross of the half-width around the projected point.
void diagonalCross(const std::int16_t p[2], int half) {
    drawLine(p[0] - half, p[1] - half, p[0] + half, p[1] + half);
    drawLine(p[0] - half, p[1] + half, p[0] + half, p[1] - half);
}

// The ground's y (8-foot units, negative above sea level as y is) under a
// point of 8-foot units.
std::int32_t groundY(std::int32_t x, std::int32_t z) {
    return -GetGroundHeight(CurrentWorldId, x, z);
}

// Page 2: the camera's plane.
void drawPlanePage() {
    const ObjectHeader* object = cameraObject();
    if (!object || object->objectClass != 0) return;
    const Plane* plane = GetPlane(object->id);
    if (!plane) return;
    DebugPrint(0, 5, "ID: %d TYPE: %d MODE:", plane->id, plane->type);
    DebugPrint(25, 5, "%s", AiModeName(plane->aiMode));
    // The sub-states have numbers only.
    DebugPrint(50, 5, "%d", plane->manoeuvre);
    DebugPrint(70, 5, "STAGE: %d", plane->manoeuvreStage);
    DebugPrint(0, 6, "ALTITUDE %5.0f FT  TRUE AIRSPEED: %4.0f KTS  RATE OF CLIMB: %5.0f FT PER MIN",
               -plane->fmPosition.z * METRES_TO_FEET, plane->fmSpeed * MS_TO_KNOTS,
               -plane->fmWorldVelocity.z * METRES_TO_FEET * 60.0);
    DebugPrint(0, 7, "ALPHA: %3.1f DEGS  SIDESLIP: %3.1f DEGS", plane->angleOfAttack * RADIANS_TO_DEGREES,
               plane->sideslip * RADIANS_TO_DEGREES);
    DebugPrint(0, 8, "YAW RATE: %3.1f DPS  PITCH RATE: %3.1f DPS  ROLL RATE: %3.1f DPS",
               plane->yawRate * RADIANS_TO_DEGREES, plane->pitchRate * RADIANS_TO_DEGREES,
               plane->rollRate * RADIANS_TO_DEGREES);
    DebugPrint(0, 9, "HEADING: %4.1f DEGS  PITCH: %3.1f DEGS  BANK: %4.1f DEGS", plane->fmHeading * RADIANS_TO_DEGREES,
               plane->fmPitch * RADIANS_TO_DEGREES, plane->fmRoll * RADIANS_TO_DEGREES);
    DebugPrint(0, 10, "THROTTLE : %1.2f FUEL : %6.1f KG", plane->throttle, plane->fuel);
    DebugPrint(0, 12, "GROUND SPEED: %4.0f KTS  GROUND TRACK: %4.1f DEGS GROUND FLAG %1d",
               plane->fmGroundSpeed * MS_TO_KNOTS, plane->fmTrack * RADIANS_TO_DEGREES, plane->onGround);
    const Flight* flight = GetFlight(plane->flight);
    if (flight) {
        DebugPrint(0, 13, "FLIGHT NUMBER: %3d MODE: %s", flight->id, AiModeName(flight->mode));
        const Mission* mission = GetMission(flight->mission);
        DebugPrint(0, 14, "MISSION: %s ROLE: %s",
                   mission ? nameOr(MissionTypeNames, MISSION_TYPE_NAMES, mission->role) : "NONE",
                   nameOr(FlightRoleNames, FLIGHT_ROLE_NAMES, flight->role));
        const int index = flight->currentWaypoint < FLIGHT_WAYPOINTS ? flight->currentWaypoint : 0;
        const Waypoint& waypoint = flight->waypoints[index];
        const std::int32_t x = static_cast<std::int32_t>(plane->pos.x) >> 8, z = static_cast<std::int32_t>(plane->pos.z) >> 8;
        // The ground under the plane, in feet.
        DebugPrint(0, 15, "WAYPOINT NUMBER: %3d WAYPOINT TASK: %s GROUND HEIGHT: %5.0f", flight->currentWaypoint,
                   GetTaskName(waypoint.task), 8.0 * GetGroundHeight(CurrentWorldId, x, z));
        // The AI flies toward the waypoint's altitude.
        DebugPrint(0, 16, "REQ'D ALTITUDE: %6.1f GEAR: %1d REQ'D AIRSPEED: %4.0f KTS",
                   -waypoint.altitude * METRES_TO_FEET, (plane->status & PLANE_GEAR_WANTED) ? 1 : 0,
                   plane->requiredSpeed * MS_TO_KNOTS);
        DebugPrint(0, 17, "WAYPOINT NUMBER: %3d WAYPOINT TASK: %3d WAYPOINT ALT: %5.0f", flight->currentWaypoint,
                   waypoint.task, -waypoint.altitude * METRES_TO_FEET);
    }
    DebugPrint(0, 20, "RCS: %3.2f", GetPlaneRCS(plane->id));
    if (flight) {
        // The target point in metres (north, east, down) to 8-foot units.
        std::int16_t p[2];
        const std::int32_t tx = static_cast<std::int32_t>(flight->targetPos[1] * 0.4101049868766);
        const std::int32_t ty = static_cast<std::int32_t>(flight->targetPos[2] * 0.4101049868766);
        const std::int32_t tz = static_cast<std::int32_t>(flight->targetPos[0] * 0.4101049868766);
        if (project(p, tx, ty, tz)) {
            drawLine(p[0] - 20, p[1], p[0] + 20, p[1]);
            drawLine(p[0], p[1] - 20, p[0], p[1] + 20);
            // The diagonal grows with the screen: 3 pixels at 320 wide, doubled per doubling.
            int half = 3;
            for (int width = Logbase.width; width >= 640; width >>= 1) half <<= 1;
            diagonalCross(p, half);
        }
    }
    DebugPrint(0, 22, "COMMS TIME = %ld", static_cast<long>(CommsInfo.comms_time));
}

bool isGroundClass(std::uint8_t objectClass) {
    return objectClass == 1 || objectClass == 2 || objectClass == 3 || objectClass == 5;
}

// The camera's ground unit, when it is one.
const GBased* cameraUnit() {
    const ObjectHeader* object = cameraObject();
    if (!object || !isGroundClass(object->objectClass)) return nullptr;
    return GetGBased(object->id);
}

const char* className(int objectClass) { return nameOr(ObjectClassNames, OBJECT_CLASS_NAMES, objectClass); }

// Page 5: the camera's ground unit, its group and its first turret.
void drawGroundUnitPage() {
    const GBased* unit = cameraUnit();
    if (!unit) return;
    DebugPrint(0, 3, "WORLD INFO");
    // The map grid: squares of 2048 eight-foot units, offsets from their middle.
    const std::int32_t x = static_cast<std::int32_t>(unit->pos.x) >> 8, z = static_cast<std::int32_t>(unit->pos.z) >> 8;
    const std::int32_t squareX = x / 2048, squareZ = z / 2048;
    DebugPrint(5, 4, "PIXEL X:%d Z:%d  OFFSET: X:%d Z:%d", squareX, squareZ, x - squareX * 2048 - 1024,
               z - squareZ * 2048 - 1024);
    if (const Group* group = GetGroup(unit->group)) {
        DebugPrint(0, 6, "GROUP %d MODE: %s TARGET %s (%d)", group->id,
                   nameOr(GroupModeNames, GROUP_MODE_NAME_COUNT, group->mode), className(group->battleTargetKind),
                   group->battleTarget);
        DebugPrint(5, 7, "%s", group->lineOfFire ? "TARGET VISIBLE" : "TARGET MASKED");
    }
    DebugPrint(0, 9, "GBASED %d TYPE: %s MODE: %s", unit->id, GetGBVTypeName(unit->unitType),
               nameOr(GroupModeNames, GROUP_MODE_NAME_COUNT, unit->mode));
    DebugPrint(0, 10, "GPOS: %d SPEED %d", unit->formationSlot, unit->speed);
    DebugPrint(0, 11, "POSITION WX:%ld WY:%ld WZ:%ld", static_cast<long>(unit->pos.x), static_cast<long>(unit->pos.y),
               static_cast<long>(unit->pos.z));
    DebugPrint(0, 12, "TARG DISPLACEMENT: X:%ld  Z:%ld", static_cast<long>(unit->destination.x) - unit->pos.x,
               static_cast<long>(unit->destination.z) - unit->pos.z);
    const Turret* turret = unit->turrets;
    if (turret) {
        DebugPrint(0, 14, "TURRET 0");
        DebugPrint(0, 15, "TARGET %s (%d) TARGET_SEARCH:%d", className(GetObjectClass(turret->target)),
                   turret->target, turret->search);
    }
    DebugPrint(0, 17, "ANGLES");
    DebugPrint(0, 18, "GB AX:%d AY:%d AZ:%d", unit->pitch, unit->heading, unit->roll);
    if (turret) DebugPrint(0, 19, "T  AX:%d AY:%d AZ:%d", turret->pitch, turret->heading, turret->roll);
}

// Page 6: the ground routes around the player, then the camera unit's group:
// each member's destination, with lines to the member and to the group's
// current waypoint.
void drawGroupPage() {
    const Plane* player = GetPlane(PlayerPlaneId);
    if (player) {
        const std::int32_t tileX = (static_cast<std::int32_t>(player->pos.x) >> 8) / 2048;
        const std::int32_t tileZ = (static_cast<std::int32_t>(player->pos.z) >> 8) / 2048;
        for (std::int32_t tz = tileZ - 3; tz <= tileZ + 3; ++tz)
            for (std::int32_t tx = tileX - 3; tx <= tileX + 3; ++tx) {
                if (tx < 0 || tz < 0 || tx >= CurrentWorldWidth || tz >= CurrentWorldHeight) continue;
                LoadTileRoutes(tx, tz);
                for (int r = 0; r < TileRouteCount && r < 2 * MAX_TILE_ROUTES; ++r) {
                    const GroundRoute& route = TileRoutes[r];
                    const int count = route.count < ROUTE_POINTS ? route.count : ROUTE_POINTS;
                    for (int i = 0; i + 1 < count; ++i) {
                        std::int16_t a[2], b[2];
                        const std::int32_t ax = route.points[i][0] >> 8, az = route.points[i][1] >> 8;
                        const std::int32_t bx = route.points[i + 1][0] >> 8, bz = route.points[i + 1][1] >> 8;
                        if (project(a, ax, groundY(ax, az), az) && project(b, bx, groundY(bx, bz), bz))
                            drawLine(a[0], a[1], b[0], b[1]);
                    }
                }
            }
    }
    const GBased* unit = cameraUnit();
    const Group* group = unit ? GetGroup(unit->group) : nullptr;
    if (!group) return;
    DebugPrint(0, 3, "FORMATION:%s  MODE:%s", nameOr(FormationNames, NUM_FORMATIONS, group->formation),
               nameOr(GroupModeNames, GROUP_MODE_NAME_COUNT, group->mode));
    for (int slot = 0; slot < GROUP_MEMBERS; ++slot) {
        const GBased* member = GetGBased(group->members[slot]);
        if (!member) continue;
        const std::int32_t dx = member->destination.x >> 8, dz = member->destination.z >> 8;
        std::int16_t destination[2], at[2];
        if (!project(destination, dx, groundY(dx, dz), dz)) continue;
        diagonalCross(destination, 10);
        if (project(at, static_cast<std::int32_t>(member->pos.x) >> 8, static_cast<std::int32_t>(member->pos.y) >> 8,
                    static_cast<std::int32_t>(member->pos.z) >> 8))
            drawLine(destination[0], destination[1], at[0], at[1]);
        if (group->currentWaypoint) {
            const std::int32_t wx = group->currentWaypoint->x, wz = group->currentWaypoint->z;
            std::int16_t waypoint[2];
            if (project(waypoint, wx, groundY(wx, wz), wz))
                drawLine(destination[0], destination[1], waypoint[0], waypoint[1]);
        }
    }
}

// Page 8: a diagonal cross on every taxi node of every airbase, then the
// runway display.
void drawTaxiwayPage() {
    for (int number = 0; number < AirbaseCount; ++number) {
        const Airbase* airbase = GetAirbase(number);
        if (!airbase || !airbase->templ || !airbase->templ->nodes) continue;
        const AirbaseTemplate& templ = *airbase->templ;
        for (int n = 0; n < templ.nodeCount && n < MAX_AIRBASE_NODES; ++n) {
            const AirbaseNode& node = templ.nodes[n];
            // Metres (z along north, x along east) to 8-foot units.
            const std::int32_t x = static_cast<std::int32_t>((airbase->position[1] + node.xOffset) * 0.4101049868766);
            const std::int32_t z = static_cast<std::int32_t>((airbase->position[0] + node.zOffset) * 0.4101049868766);
            std::int16_t p[2];
            if (project(p, x, groundY(x, z), z)) diagonalCross(p, 10);
        }
    }
    DrawRunwayDebug();
}

// Page 16: the last explosion that threw debris, the class of what exploded
// and its shape's name; the title alone before any explosion.
void drawShrapnelPage() {
    if (LastExplosionType < 0 || LastExplosionType >= EXPLOSION_TYPES) return;
    char line[DEBUG_PRINT_SIZE];
    std::snprintf(line, sizeof line, "LAST EXPLOSION: %s", ExplosionTypeNames[LastExplosionType]);
    DebugPrint(0, 3, "%s", line);
    std::snprintf(line, sizeof line, "TYPE HIT: %s", className(LastExplosionClass));
    DebugPrint(0, 4, "%s", line);
    const char* shape = nullptr;
    switch (LastExplosionClass) {
    case 0:
        if (const Plane* plane = GetPlane(LastExplosionObject); plane && plane->typeRow) shape = plane->typeRow->name;
        break;
    case 1:
        if (const GBased* unit = GetGBased(LastExplosionObject)) shape = GetGBVTypeName(unit->unitType);
        break;
    case 4:
        if (const Static* element = GetStatic(LastExplosionObject)) shape = GetElementKindName(element->kind);
        break;
    default:
        break;
    }
    if (shape && *shape) std::snprintf(line, sizeof line, "SHAPE NAME: %s", shape);
    else std::snprintf(line, sizeof line, "SHAPE NAME: UNKNOWN");
    DebugPrint(0, 5, "%s", line);
}

// Entries of a free list, each linked through its nextFree; a list longer
// than its pool (a broken link) counts as the pool's size.
template <typename Record>
int countFree(const Record* first, int poolSize) {
    int count = 0;
    for (const Record* r = first; r && count <= poolSize; r = r->nextFree) ++count;
    return count > poolSize ? poolSize : count;
}

// Page 10: the free and total records of the three smoke pools.
void drawSmokePage() {
    // Before the first level's smoke file the pools do not exist.
    if (!Particles || !Smokers || !SmokeObjects) return;
    char line[DEBUG_PRINT_SIZE];
    std::snprintf(line, sizeof line, "FREE PARTICLES = %d, MAX PARTICLES = %d", countFree(FreeParticles, MaxParticles),
                  MaxParticles);
    DebugPrint(0, 8, "%s", line);
    std::snprintf(line, sizeof line, "FREE SMOKERS = %d, MAX SMOKERS = %d", countFree(FreeSmokers, MaxSmokers),
                  MaxSmokers);
    DebugPrint(0, 9, "%s", line);
    std::snprintf(line, sizeof line, "FREE OBJECT SMOKERS = %d, MAX OBJECT SMOKERS = %d",
                  countFree(FreeSmokeObjects, MaxSmokeObjects), MaxSmokeObjects);
    DebugPrint(0, 10, "%s", line);
}

// Page 17: the speeds of the parachute the player hangs under, one sample a
// frame into the debug graph (m/s: drift across x and z within -10..10, the
// fall within 0..80), set up on the first frame it has a parachute. Which
// parachute the page follows is ours to choose: the player's own.
bool parachuteGraphSet = false;
void drawParachutePage() {
    if (!PlayerHasParachute() || PlayerState.parachute >= PARACHUTES) return;
    const Parachute& parachute = Parachutes[PlayerState.parachute];
    if (parachute.flags & PARACHUTE_FREE) return;
    if (!parachuteGraphSet) {
        // The graph exists only with the debug window: set up once it does.
        InitGraphWindow(4);
        if (GraphWindow.initialised) {
            parachuteGraphSet = true;
            SetGraphTrace(0, -10.0, 10.0, "speedx");
            SetGraphTrace(1, -10.0, 10.0, "speedz");
            SetGraphTrace(2, 0.0, 80.0, "speed");
        }
    }
    AddGraphSample(0, parachute.driftX * WORLD_UNITS_TO_METRES);
    AddGraphSample(1, parachute.driftZ * WORLD_UNITS_TO_METRES);
    AddGraphSample(2, parachute.fallSpeed * WORLD_UNITS_TO_METRES);
    DrawGraphWindow();
}

}  // namespace

bool IsWorldStorePage(int page) {
    switch (page) {
    case 2: case 3: case 5: case 6: case 8: case 10: case 16: case 17: return true;
    default: return false;
    }
}

void DrawWorldStorePage(int page) {
    switch (page) {
    case 2:
        DebugPrint(0, 1, "PLANE INFORMATION");
        drawPlanePage();
        break;
    case 3:
        drawFlightPage();
        break;
    case 5:
        DebugPrint(0, 1, "GBASED INFORMATION");
        drawGroundUnitPage();
        break;
    case 6:
        DebugPrint(0, 1, "GBASED FORMATION INFORMATION");
        drawGroupPage();
        break;
    case 8:
        DebugPrint(0, 1, "TAXIWAY INFORMATION");
        drawTaxiwayPage();
        break;
    case 10:
        DebugPrint(0, 1, "SMOKE INFORMATION");
        drawSmokePage();
        break;
    case 16:
        DebugPrint(0, 2, "%s", "SHRAPNEL DEBUG:");
        drawShrapnelPage();
        break;
    case 17:
        DebugPrint(0, 1, "PARACHUTE INFO");
        drawParachutePage();
        break;
    default:
        break;
    }
}
