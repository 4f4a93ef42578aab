// Group formations and ground routes. The 19 formations come from
// "gbfmtn.txt" (read with the level data); the combat rules and the campaign
// choose a group's formation with PlaceGroupInFormation. Ground routes (roads,
// railways, sea lanes) come from the "NB_ROUTES" and "ROUTES" blocks of the
// terrain tiles' shapes; groups chain them tile by tile (AssignGroupRoute).
#pragma once

#include <cstddef>
#include <cstdint>

struct Group;

constexpr int NUM_FORMATIONS = 19;
constexpr int FORMATION_PLACES = 12;
enum : std::uint8_t {
    NO_FORMATION = 0, WEDGE, FORWARD_WEDGE, COLUMN, LATERAL_COLUMN, IN_DEPTH, WIDE_IN_DEPTH, RIGHT_ECHELON,
    LEFT_ECHELON, FORWARD_ECHELON, COIL, FLOTILLA_1, CLOSE_COLUMN, PARKING, BOUNDING_OVERWATCH_A,
    BOUNDING_OVERWATCH_B, FORWARD_COLUMN_REG, LATERAL_COLUMN_REG, COIL_REG,
};
extern const char* const FormationNames[NUM_FORMATIONS];

constexpr int NUM_GROUP_ROLES = 6;
enum : std::uint8_t { ROLE_NONE = 0, VANGUARD, RFLANKGUARD, LFLANKGUARD, REARGUARD, COMMANDER };
extern const char* const GroupRoleNames[NUM_GROUP_ROLES];

struct FormationPlace {
    std::int32_t offsetX;       // across the heading, 8-foot units
    std::int32_t offsetY;       // 0
    std::int32_t offsetZ;       // along the heading, 8-foot units
    std::uint8_t placeRole;     // group role of the place
    std::int16_t turretOffset;  // first turret's heading relative to the unit
};

struct Formation {
    std::uint8_t formationId;
    FormationPlace places[FORMATION_PLACES];
};
// The records in the order the file defines them.
extern Formation Formations[NUM_FORMATIONS];
extern int FormationCount;

// A tile's ground route, also the one a group follows.
constexpr int ROUTE_POINTS = 50;
constexpr int MAX_TILE_ROUTES = 6;
constexpr std::uint8_t NO_EXIT_SIDE = 255;  // a route whose ends touch no tile edge
enum : std::uint8_t { ROUTE_ROAD = 0, ROUTE_RAIL = 1, ROUTE_SEA = 2 };
struct GroundRoute {
    std::uint8_t kind;          // ROUTE_*
    std::int16_t count;         // points, at most 50
    std::int32_t points[ROUTE_POINTS][2];  // x, z world units
    std::uint8_t exitSide;      // 0 +z, 1 -z, 2 +x, 3 -x; NO_EXIT_SIDE
};
// The routes of the tile loaded last: each route and its reverse.
extern GroundRoute TileRoutes[2 * MAX_TILE_ROUTES];
extern int TileRouteCount;

// Reads "gbfmtn.txt" at path. Fatal: "ERROR: Unable to find %s", "ERROR:
// Unable to open %s", "GBased Formation file error %s at line %hd", "Unable to
// match formation %s", "Unable to match gbased role %s", "GBased formation
// count exceeded"; a 13th FPOS "More than 12 FPOS in %s at line %d" and a
// FPOS before any FORMATION "FPOS before FORMATION in %s at line %d".
void ReadGBasedFormations(const char* path);
// The 12 places of a formation (fatal "Unable to match formation %d").
const FormationPlace* GetGBasedFormation(int formationId);
// Index of a formation or role name (exact); fatal when not found.
std::uint8_t ParseFormationName(const char* word);
std::uint8_t MatchGBasedRole(const char* word);
// Turret degrees to a binary angle as the file stores it: 90 gives 16383.
std::int16_t TurretOffsetFromDegrees(double degrees);

// The factor the formation offsets are multiplied by.
std::int32_t GroupSpacing(const Group* group);
// Chooses the group's formation for its situation (battle or mode).
void PlaceGroupInFormation(std::int16_t group);
// The formation a group takes against an enemy formation (both among the 13
// fighting formations); -1 when either is not one of them.
int BattleFormation(int own, int enemy, bool outnumbered);

// Where the route blocks of a tile come from: true with the "NB_ROUTES" and
// "ROUTES" blocks of the tile's shape, false when the tile has no such
// blocks. The game's source reads the tile shape; tests install their own.
using TileRouteBlocksFn = bool (*)(std::int32_t tileX, std::int32_t tileZ, const std::uint8_t** countBlock,
                                   std::size_t* countSize, const std::uint8_t** routeBlock, std::size_t* routeSize);
extern TileRouteBlocksFn TileRouteBlocks;
bool TileShapeRouteBlocks(std::int32_t tileX, std::int32_t tileZ, const std::uint8_t** countBlock,
                          std::size_t* countSize, const std::uint8_t** routeBlock, std::size_t* routeSize);
// Loads the routes of a tile (none when its shape lacks the blocks).
void LoadTileRoutes(std::int32_t tileX, std::int32_t tileZ);
// Reads a tile's "NB_ROUTES" and "ROUTES" blocks into the route table; a short
// block yields only its complete routes.
void ReadTileRouteBlocks(const std::uint8_t* countBlock, std::size_t countSize, const std::uint8_t* routeBlock,
                         std::size_t routeSize, std::int32_t tileX, std::int32_t tileZ);
// 1 when the group's tile has ground routes.
int HasTileRoutes(const Group* group);
// 1 when the group got its next ground route.
int AssignGroupRoute(std::int16_t group);
