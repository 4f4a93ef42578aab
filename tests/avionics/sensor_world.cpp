/*
 * Builds the world for the sensor tests. SetUp allocates the stores, fills five rows of the
 * ground-vehicle type table and swaps in test hooks for the side relation and the shape-call
 * redirect; TearDown restores both. SetUp also creates the player plane with a one-plane flight at
 * PX, PY, PZ. Tests then place flights, one-unit groups and weapons at offsets from the player
 * with addFlight, addUnit and addWeapon. They call refile so the zone grids hold the new objects.
 */
#include "tests/avionics/sensor_world.h"

#include <cstring>

#include "core/memory.h"

#include "sim/gbvtypes.h"

namespace sensorworld {

// OURS and FRIEND count as one side, and any equal pair is allied. So (0,2) and (1,1) give ally,
// while (0,1) and (1,3) give enemy.
std::uint8_t testRelation(std::uint8_t a, std::uint8_t b) {
    const bool ourSideA = a == OURS || a == FRIEND;
    const bool ourSideB = b == OURS || b == FRIEND;
    if (a == b || (ourSideA && ourSideB)) return RELATION_ALLY;
    return RELATION_ENEMY;
}

// Do-nothing shape calls, so the code under test draws nothing.
std::int16_t noShape(const char*) { return 0; }
void noShapeCall(std::int16_t) {}
void noShapeSequence(std::int16_t, int) {}
namespace {
const SuperShapeCallRedirect noShapes = {noShape, noShapeCall, noShapeCall, noShapeSequence};

// Sets the name, role and a maximum speed of 20 for one row. Each name must fit in type.name,
// since strcpy copies without a bound.
void defineType(int row, const char* name, std::uint8_t role) {
    GBVType& type = GBVTypes[row];
    std::strcpy(type.name, name);
    type.role = role;
    type.maxSpeed = 20;
}
}  // namespace

void SensorWorld::SetUp() {
    BuildSineTables();
    // The current redirect and hooks are saved before being replaced, so TearDown can put them
    // back.
    savedRedirect = SsCallRedirect;
    SsCallRedirect = &noShapes;
    savedHooks = SideHooks;
    SideHooks.relation = testRelation;
    AllocPlaneTable();
    AllocPlanes();
    ResetPlanes();
    AllocFlightStore(WORLD_FLIGHTS);
    // 68 rows cover every row defineType fills (0, 6, 33, 40, 61).
    AllocGBVTypes(68);
    defineType(0, "tank", GBV_SURFACE_TO_SURFACE);
    defineType(6, "sam", GBV_SURFACE_TO_AIR);
    defineType(33, "tanker_ship", GBV_UNARMED);
    defineType(40, "frigate", GBV_ALL_ROLES);
    defineType(61, "ferry", GBV_UNARMED);
    AllocGBasedTable();
    AllocGBaseds();
    AllocGroupStore(max_groups);
    InitWeaponLists();
    InitZones();
    ClearContacts();
    ResetRWR();
    ResetTargetState();
    ResetTargetMasking();
    CameraEye = {PX, PY, PZ};
    radarRange = 40;
    radarRangeMetres = 0.0;
    EMCON = 1;
    hudmode = 3;

    // The player plane is created before its flight, so addFlight finds it through GetPlane and
    // reuses it.
    CreatePlane(PLAYER, 0, OURS, 0, 0, 0, 0);
    PlayerPlaneId = PLAYER;
    PlayerAllegiance = OURS;
    playerFlight = addFlight(OURS, PLAYER, 1, 0, 0, 0);
    // The plane radar's sightings go through the AI's detection: the player's radar emits.
    player()->radarOn = 1;
    // A second player flight member is not wanted: the flight holds only the player.
}

void SensorWorld::TearDown() {
    FreeGBasedStore();
    FreeGroupRoutes();
    FreeGroupStore();
    FreeGBVTypes();
    FreeFlightStore();
    FreePlanes();
    InitWeaponLists();
    ClearContacts();
    ResetRWR();
    // Restoring the saved hooks and redirect here means the next SetUp saves the originals, not
    // this test's doubles.
    PlayerPlaneId = -1;
    SideHooks = savedHooks;
    SsCallRedirect = savedRedirect;
}

Flight* SensorWorld::addFlight(std::uint8_t allegiance, ObjectId first, int members, std::int32_t dx, std::int32_t dy,
                               std::int32_t dz, bool active) {
    Flight* flight = AllocFlight();
    // The flight's id is its slot. numflights is raised to slot + 1 so that refile's loop reaches
    // it.
    flight->id = static_cast<std::int16_t>(flight->slot);
    if (numflights <= flight->id) numflights = static_cast<std::int16_t>(flight->id + 1);
    flight->allegiance = allegiance;
    flight->active = active ? 1 : 0;
    flight->mode = 9;  // cruising
    for (ObjectId& member : flight->members) member = -1;
    // The flight sits at this offset from the player. Plane fmPosition and flight pos hold metres
    // in (z, x, y) order; for example, pos[0] = (PZ + dz) * WORLD_UNITS_TO_METRES.
    const IntVector at{PX + dx, PY + dy, PZ + dz};
    for (int i = 0; i < members; ++i) {
        const auto id = static_cast<ObjectId>(first + i);
        // Planes that already exist, such as the player, are moved into the flight rather than
        // created again.
        if (GetPlane(id) == nullptr) CreatePlane(id, 0, allegiance, 0, 0, 0, 0);
        Plane* plane = GetPlane(id);
        plane->flight = flight->id;
        plane->pos = at;
        plane->fmPosition = {at.z * WORLD_UNITS_TO_METRES, at.x * WORLD_UNITS_TO_METRES, at.y * WORLD_UNITS_TO_METRES};
        flight->members[i] = id;
    }
    flight->memberCount = static_cast<std::uint8_t>(members);
    flight->pos[0] = at.z * WORLD_UNITS_TO_METRES;
    flight->pos[1] = at.x * WORLD_UNITS_TO_METRES;
    flight->pos[2] = at.y * WORLD_UNITS_TO_METRES;
    return flight;
}

GBased* SensorWorld::addUnit(ObjectId id, int unitType, std::uint8_t allegiance, std::int32_t dx, std::int32_t dy,
                             std::int32_t dz, bool active) {
    // Each call takes the next group slot, and numGroups counts the slots so refile files every
    // group.
    const std::int16_t groupId = numGroups++;
    Group* group = GroupSlots[groupId];
    group->id = groupId;
    group->mission = -1;
    group->route = -1;
    group->active = active ? 1 : 0;
    group->allegiance = allegiance;
    for (ObjectId& member : group->members) member = -1;
    CreateGBased(id, unitType, allegiance, 0);
    GBased* unit = GetGBased(id);
    unit->group = groupId;
    unit->pos = IntVector{PX + dx, PY + dy, PZ + dz};
    group->members[0] = id;
    group->memberCount = 1;
    // The group position is the unit's world position shifted right by 8, that is, divided by 256.
    group->pos[0] = unit->pos.x >> 8;
    group->pos[1] = unit->pos.y >> 8;
    group->pos[2] = unit->pos.z >> 8;
    return unit;
}

Weapon* SensorWorld::addWeapon(std::uint8_t type, std::int32_t dx, std::int32_t dy, std::int32_t dz) {
    Weapon* weapon = AllocWeapon();
    weapon->type = type;
    weapon->pos = IntVector{PX + dx, PY + dy, PZ + dz};
    return weapon;
}

// Each store is filed and then its grid swapped, in the order flights, groups, weapons. Call this
// after adding objects and before UpdateSensors.
void SensorWorld::refile() {
    for (std::int16_t id = 0; id < numflights; ++id) ZoneFlight(id);
    SwapFlightZones();
    for (std::int16_t g = 0; g < numGroups; ++g) ZoneGroup(g);
    SwapGroupZones();
    for (Weapon* weapon = FirstLiveWeapon(); weapon != nullptr; weapon = NextLiveWeapon(weapon)) ZoneMissile(weapon);
    SwapMissileZones();
}

}  // namespace sensorworld
