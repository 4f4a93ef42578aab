/*
 * Loads formation records from a keyword file into a fixed table, chooses a group's formation, and
 * reads and picks ground routes for groups that move tile by tile. ReadGBasedFormations drives the
 * parser, whose keyword handlers share currentFormation and placeCounter, so the file must give
 * FORMATION, then its FPOS lines, then END_FORMATION. PlaceGroupInFormation chooses from the two
 * battle tables when the group fights another group, and otherwise from the group's size and mode.
 * LoadTileRoutes gets a tile's blocks through the replaceable TileRouteBlocks hook, and
 * ReadTileRouteBlocks fills TileRoutes with each route and its reverse. AssignGroupRoute then
 * copies one of those routes into the group.
 */
#include "sim/gbfmtn.h"

#include <cstdlib>
#include <cstring>

#include "core/bytes.h"
#include "core/dosfile.h"
#include "core/fatal.h"
#include "core/parser.h"
#include "core/vecmath.h"
#include "render/ss.h"
#include "sim/explosion.h"
#include "sim/groundrules.h"
#include "sim/groups.h"
#include "sim/sides.h"
#include "sim/terrain.h"
#include "sim/wpgbased.h"

// Indexed by the formation enum, so a name's position is its id; ParseFormationName and
// formationName rely on this order.
const char* const FormationNames[NUM_FORMATIONS] = {
    "NO_FORMATION",  "WEDGE",          "FORWARD_WEDGE", "COLUMN",       "LATERAL_COLUMN",
    "IN_DEPTH",      "WIDE_IN_DEPTH",  "RIGHT_ECHELON", "LEFT_ECHELON", "FORWARD_ECHELON",
    "COIL",          "FLOTILLA_1",     "CLOSE_COLUMN",  "PARKING",      "BOUNDING_OVERWATCH_A",
    "BOUNDING_OVERWATCH_B", "FORWARD_COLUMN_REG", "LATERAL_COLUMN_REG", "COIL_REG",
};
// Indexed by the role enum; MatchGBasedRole returns the position of the matching name.
const char* const GroupRoleNames[NUM_GROUP_ROLES] = {"NONE", "VANGUARD", "RFLANKGUARD", "LFLANKGUARD",
                                                     "REARGUARD", "COMMANDER"};

// Filled in file order from index 0; FormationCount counts only records closed by END_FORMATION.
Formation Formations[NUM_FORMATIONS];
int FormationCount = 0;
// Forward routes sit at 0..n-1 and their reverses at n..2n-1; while a tile is read, the upper half
// holds the reverses temporarily.
GroundRoute TileRoutes[2 * MAX_TILE_ROUTES];
int TileRouteCount = 0;
// LoadTileRoutes and HasTileRoutes both call through this pointer, so replacing it changes where
// every tile's blocks come from.
TileRouteBlocksFn TileRouteBlocks = TileShapeRouteBlocks;

namespace {

// ---- the formation file ----

const char* readingPath = "";
// Non-null only between FORMATION and END_FORMATION, which lets ReadGBasedFormations detect a file
// that ends inside a formation.
Formation* currentFormation = nullptr;
// Next free place slot of currentFormation.
int placeCounter = 0;

// Opens the record at FormationCount without advancing the count; only END_FORMATION advances it,
// so a second FORMATION before END_FORMATION reuses the same slot.
void onFormation(Parser* parser) {
    if (FormationCount >= NUM_FORMATIONS) {
        FatalError("GBased formation count exceeded");
        return;
    }
    ParseNextToken(parser);
    currentFormation = &Formations[FormationCount];
    *currentFormation = Formation{};
    currentFormation->formationId = ParseFormationName(parser->token);
    placeCounter = 0;
}

// Reads, in order, the x offset, the z offset, a role name and the turret degrees; e.g. "FPOS 2 -3
// VANGUARD 90" sets x 2, z -3 and role 1.
void onPlace(Parser* parser) {
    if (!currentFormation) {
        FatalError("FPOS before FORMATION in %s at line %d", readingPath, static_cast<int>(parser->lineNumber));
        return;
    }
    if (placeCounter >= FORMATION_PLACES) {
        FatalError("More than 12 FPOS in %s at line %d", readingPath, static_cast<int>(parser->lineNumber));
        return;
    }
    FormationPlace& place = currentFormation->places[placeCounter];
    place.offsetX = ParseInt(parser);
    // The file gives no height, so every place lies flat.
    place.offsetY = 0;
    place.offsetZ = ParseInt(parser);
    ParseNextToken(parser);
    place.placeRole = MatchGBasedRole(parser->token);
    place.turretOffset = TurretOffsetFromDegrees(ParseFloat(parser));
    ++placeCounter;
}

// Closes the open record; an END_FORMATION with no open record is ignored.
void onEndFormation(Parser*) {
    if (!currentFormation) return;
    currentFormation = nullptr;
    ++FormationCount;
}

// Error callback given to ParseKeywordFile; it reports the current token and line.
void onParseError(Parser* parser) {
    FatalError("GBased Formation file error %s at line %hd", parser->token, static_cast<short>(parser->lineNumber));
}

// The null pair ends the table.
ParseKeyword FormationKeywords[] = {
    {"FORMATION", onFormation}, {"FPOS", onPlace}, {"END_FORMATION", onEndFormation}, {nullptr, nullptr}};

// ---- battle formations ----

// Row and column order of the two tables.
constexpr std::uint8_t BattleOrder[13] = {FORWARD_WEDGE, FORWARD_ECHELON, WEDGE,         LATERAL_COLUMN, COLUMN,
                                          RIGHT_ECHELON, LEFT_ECHELON,    IN_DEPTH,      WIDE_IN_DEPTH,  FLOTILLA_1,
                                          COIL,          CLOSE_COLUMN,    PARKING};
// Rows are indexed by the group's own formation and columns by the enemy's, both in BattleOrder;
// each entry is the formation id that is stored in the group.
constexpr std::uint8_t NotOutnumbered[13][13] = {
    {2, 2, 2, 2, 9, 2, 2, 2, 2, 2, 2, 2, 2},
    {9, 9, 2, 9, 2, 2, 2, 9, 9, 9, 9, 9, 9},
    {2, 1, 2, 1, 1, 1, 1, 1, 1, 2, 1, 1, 2},
    {9, 9, 2, 9, 4, 9, 9, 4, 4, 9, 4, 4, 9},
    {1, 1, 1, 1, 1, 7, 8, 1, 1, 1, 1, 1, 1},
    {9, 9, 9, 9, 9, 7, 9, 9, 9, 9, 9, 9, 9},
    {9, 9, 9, 9, 9, 9, 8, 9, 9, 9, 9, 9, 9},
    {1, 1, 1, 1, 1, 7, 8, 1, 1, 1, 1, 1, 1},
    {1, 1, 1, 1, 1, 7, 8, 1, 1, 1, 1, 1, 1},
    {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10},
    {2, 2, 2, 2, 9, 2, 2, 2, 2, 2, 2, 2, 2},
    {2, 2, 2, 2, 9, 2, 2, 2, 2, 2, 2, 2, 2},
    {2, 2, 2, 2, 9, 2, 2, 2, 2, 2, 2, 2, 2},
};
// Used instead of NotOutnumbered when the group has fewer members than its enemy; it is indexed
// the same way.
constexpr std::uint8_t Outnumbered[13][13] = {
    {1, 1, 1, 1, 5, 5, 5, 5, 5, 5, 5, 5, 5},
    {1, 1, 1, 1, 5, 5, 5, 5, 5, 5, 5, 5, 5},
    {1, 1, 1, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5},
    {1, 1, 1, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5},
    {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5},
    {7, 7, 7, 7, 7, 7, 8, 5, 5, 5, 5, 5, 5},
    {8, 8, 8, 8, 8, 7, 8, 5, 5, 5, 5, 5, 5},
    {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5},
    {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5},
    {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10},
    {11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11},
    {11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11},
    {11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11},
};

// Position in BattleOrder, or -1 for the six formations outside it: NO_FORMATION, the two
// bounding-overwatch ones and the three _REG ones.
int battleIndex(int formation) {
    for (int i = 0; i < 13; ++i)
        if (BattleOrder[i] == formation) return i;
    return -1;
}

// Name for error messages; ids out of range give "?".
const char* formationName(int formation) {
    return formation >= 0 && formation < NUM_FORMATIONS ? FormationNames[formation] : "?";
}

// ---- tile routes ----

constexpr int ROUTE_HEADER_BYTES = 14;  // seven 16-bit words
// A clamped local coordinate times 256 spans -262144..261888 around TILE_HALF, so every point
// stays inside its own tile.
constexpr std::int32_t TILE_WORLD_UNITS = 524288;
constexpr std::int32_t TILE_HALF = 262144;
constexpr int MAX_TILE = 399;

// Clamps the local coordinate to -1024..1023, then converts it to world units. For tile 2, local 0
// gives 1310720, the tile's centre, and local 1023 gives 1572608, just below tile 3's start at
// 1572864.
std::int32_t routeCoordinate(std::int32_t tile, std::int32_t local) {
    if (local > 1023) local = 1023;
    if (local < -1024) local = -1024;
    return tile * TILE_WORLD_UNITS + local * 256 + TILE_HALF;
}

// The tile edge a route leaves by, from the local coordinates of its ends.
std::uint8_t exitSideOf(std::int32_t firstX, std::int32_t firstZ, std::int32_t lastX, std::int32_t lastZ) {
    // The last point decides first: past ±1000 on x or z it names the edge the route ends at, with
    // x checked before z. Otherwise the first point's edge decides and the opposite side is
    // returned; e.g. first (1020, 0) and last (0, 0) give 3.
    if (lastX > 1000) return 2;
    if (lastX < -1000) return 3;
    if (lastZ > 1000) return 0;
    if (lastZ < -1000) return 1;
    if (firstX > 1000) return 3;
    if (firstX < -1000) return 2;
    if (firstZ > 1000) return 1;
    if (firstZ < -1000) return 0;
    // Both ends lie within ±1000, so the route touches no edge.
    return NO_EXIT_SIDE;
}

// Pairs +z with -z and +x with -x; any other value, NO_EXIT_SIDE included, gives NO_EXIT_SIDE.
std::uint8_t oppositeSide(std::uint8_t side) {
    switch (side) {
    case 0: return 1;
    case 1: return 0;
    case 2: return 3;
    case 3: return 2;
    default: return NO_EXIT_SIDE;
    }
}

// The first member's record; callers check it for null.
const GBased* groupLeader(const Group* group) { return GetGBased(group->members[0]); }

// Uses the leader's object class, or the group's kind when there is no leader; every class other
// than ship and train uses roads.
std::uint8_t routeKindFor(const Group* group) {
    const GBased* leader = groupLeader(group);
    const std::uint8_t kind = leader ? leader->objectClass : group->kind;
    if (kind == OBJECT_SHIP) return ROUTE_SEA;
    if (kind == OBJECT_TRAIN) return ROUTE_RAIL;
    return ROUTE_ROAD;
}

}  // namespace

// ---- formations ----

void ReadGBasedFormations(const char* path) {
    // Resets the parser state and the count, so a second read refills the table from index 0.
    readingPath = path;
    currentFormation = nullptr;
    FormationCount = 0;
    placeCounter = 0;
    // A size of 0 counts as a missing file and is checked before opening.
    if (dosFileSize(path) == 0) {
        FatalError("ERROR: Unable to find %s", path);
        return;
    }
    const DosHandle handle = dosOpen(path);
    if (handle == -1) {
        FatalError("ERROR: Unable to open %s", path);
        return;
    }
    ParseKeywordFile(handle, FormationKeywords, onParseError);
    // A file without formations, or one that ends inside one, was emptied or cut short.
    if (currentFormation) {
        FatalError("FORMATION without END_FORMATION at the end of %s", path);
        return;
    }
    if (FormationCount == 0) FatalError("No FORMATION in %s", path);
}

// Scans every slot of Formations, not only the first FormationCount, and returns the places of the
// first record whose id matches.
const FormationPlace* GetGBasedFormation(int formationId) {
    for (const Formation& formation : Formations)
        if (formation.formationId == formationId) return formation.places;
    FatalError("Unable to match formation %d", formationId);
    return nullptr;
}

// Exact, case-sensitive match; the index found is the formation id.
std::uint8_t ParseFormationName(const char* word) {
    for (int i = 0; i < NUM_FORMATIONS; ++i)
        if (std::strcmp(word, FormationNames[i]) == 0) return static_cast<std::uint8_t>(i);
    FatalError("Unable to match formation %s", word);
    // Reached only when FatalError returns.
    return 0;
}

std::uint8_t MatchGBasedRole(const char* word) {
    for (int i = 0; i < NUM_GROUP_ROLES; ++i)
        if (std::strcmp(word, GroupRoleNames[i]) == 0) return static_cast<std::uint8_t>(i);
    FatalError("Unable to match gbased role %s", word);
    return 0;
}

// Converts degrees to radians and then to the binary-angle scale, truncates the result and keeps
// its low 16 bits read as signed.
std::int16_t TurretOffsetFromDegrees(double degrees) {
    const std::int32_t angle = truncToInt32(degrees * 0.017453292 * RADIANS_TO_ANGLE);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(angle));
}

// Ground vehicles halve their spacing in CLOSE_COLUMN and PARKING; kinds not listed get 1.
std::int32_t GroupSpacing(const Group* group) {
    switch (group->kind) {
    case OBJECT_GBASED: return (group->formation == CLOSE_COLUMN || group->formation == PARKING) ? 6 : 12;
    case OBJECT_SAM:
    case OBJECT_TRAIN: return 12;
    case OBJECT_SHIP: return 200;
    default: return 1;
    }
}

// Both formations must be in BattleOrder. E.g. own FORWARD_WEDGE against COLUMN is row 0, column
// 4, giving 9 when not outnumbered and 5 when outnumbered.
int BattleFormation(int own, int enemy, bool outnumbered) {
    const int row = battleIndex(own), column = battleIndex(enemy);
    if (row < 0 || column < 0) return -1;
    return outnumbered ? Outnumbered[row][column] : NotOutnumbered[row][column];
}

// Checks in order: ships keep their formation; a group fighting another group uses the battle
// tables; a small group coils; any other group chooses by its mode.
void PlaceGroupInFormation(std::int16_t id) {
    Group* group = GetGroup(id);
    if (!group) return;
    const GBased* leader = groupLeader(group);
    if (leader && leader->objectClass == OBJECT_SHIP) return;
    if (group->battleTargetKind == BATTLE_GROUP && group->battleTarget != -1) {
        const Group* enemy = GetGroup(group->battleTarget);
        if (enemy) {
            // BattleFormation would return -1 here, and the cast below would store it as 255, so
            // both formations are checked first.
            if (battleIndex(group->formation) < 0) {
                FatalError("gid %d fmtn %s failed", static_cast<int>(id), formationName(group->formation));
                return;
            }
            if (battleIndex(enemy->formation) < 0) {
                FatalError("gid %d fmtn %s failed", static_cast<int>(id), formationName(enemy->formation));
                return;
            }
            group->formation = static_cast<std::uint8_t>(
                BattleFormation(group->formation, enemy->formation, group->memberCount < enemy->memberCount));
            return;
        }
    }
    // Also reached when the battle target is not a group or no longer resolves.
    if (group->memberCount <= 3) {
        group->formation = COIL;
        return;
    }
    static constexpr std::uint8_t Driving[4] = {LATERAL_COLUMN, COLUMN, IN_DEPTH, WEDGE};
    static constexpr std::uint8_t Retreat[3] = {IN_DEPTH, WIDE_IN_DEPTH, COIL};
    static constexpr std::uint8_t Other[5] = {FORWARD_WEDGE, FORWARD_ECHELON, WEDGE, RIGHT_ECHELON, LEFT_ECHELON};
    switch (group->mode) {
    case DRIVING:
    // Each branch picks one entry by Random15() modulo the table's size.
    case FOLLOWING_ROUTE: group->formation = Driving[Random15() % 4]; break;
    case WAITING:
        // A waiting group coils only when its leader's speed is at least 3; otherwise its
        // formation is left as it is.
        if (leader && leader->speed >= 3) group->formation = COIL;
        break;
    case RETREATING: group->formation = Retreat[Random15() % 3]; break;
    default: group->formation = Other[Random15() % 5]; break;
    }
}

// ---- ground routes ----

void ReadTileRouteBlocks(const std::uint8_t* countBlock, std::size_t countSize, const std::uint8_t* routeBlock,
                         std::size_t routeSize, std::int32_t tileX, std::int32_t tileZ) {
    // Cleared first, so every early return leaves an empty table.
    TileRouteCount = 0;
    ByteReader counts(countBlock, countSize);
    // Only the first byte of the count block is read; it is the number of routes.
    int wanted = counts.u8();
    // An empty count block or a missing route block gives no routes.
    if (counts.failed() || !routeBlock) return;
    // The table holds 6 routes and their 6 reverses, so larger counts are cut to 6.
    if (wanted > MAX_TILE_ROUTES) wanted = MAX_TILE_ROUTES;
    ByteReader reader(routeBlock, routeSize);
    int read = 0;
    for (int r = 0; r < wanted; ++r) {
        std::uint8_t header[ROUTE_HEADER_BYTES];
        // Of the 14-byte header, only byte 10 (the kind) and byte 12 (the point count) are used.
        reader.copy(header, ROUTE_HEADER_BYTES);
        if (reader.failed()) break;
        GroundRoute& route = TileRoutes[read];
        route = GroundRoute{};
        route.kind = header[10];
        int points = header[12];
        // Point counts above 50 are cut to 50.
        if (points > ROUTE_POINTS) points = ROUTE_POINTS;
        // Local coordinates are kept because exitSideOf works in tile-local units.
        std::int32_t local[ROUTE_POINTS][2];
        for (int p = 0; p < points; ++p) {
            local[p][0] = reader.s16le();
            local[p][1] = reader.s16le();
        }
        if (reader.failed()) break;  // a short block keeps only its complete routes
        route.count = static_cast<std::int16_t>(points);
        for (int p = 0; p < points; ++p) {
            route.points[p][0] = routeCoordinate(tileX, local[p][0]);
            route.points[p][1] = routeCoordinate(tileZ, local[p][1]);
        }
        // A route with no points has no exit side.
        route.exitSide = points > 0 ? exitSideOf(local[0][0], local[0][1], local[points - 1][0], local[points - 1][1])
                                    : NO_EXIT_SIDE;
        // Its reverse, stored after the forward routes once the count is known.
        GroundRoute& reverse = TileRoutes[MAX_TILE_ROUTES + read];
        // Copies the kind and count, then reverses the point order; the exit side is recomputed
        // with the two ends swapped.
        reverse = route;
        for (int p = 0; p < points; ++p) {
            reverse.points[p][0] = route.points[points - 1 - p][0];
            reverse.points[p][1] = route.points[points - 1 - p][1];
        }
        reverse.exitSide = points > 0 ? exitSideOf(local[points - 1][0], local[points - 1][1], local[0][0], local[0][1])
                                      : NO_EXIT_SIDE;
        ++read;
    }
    // Route i at i, its reverse at i + count.
    for (int i = 0; i < read; ++i) TileRoutes[read + i] = TileRoutes[MAX_TILE_ROUTES + i];
    // Counts each forward route and its reverse.
    TileRouteCount = read * 2;
}

// Fails on a negative shape or a missing label; otherwise it fills both pointers and sizes and
// succeeds only when both blocks exist.
bool TileShapeRouteBlocks(std::int32_t tileX, std::int32_t tileZ, const std::uint8_t** countBlock,
                          std::size_t* countSize, const std::uint8_t** routeBlock, std::size_t* routeSize) {
    const std::int16_t shape = GetTileShape(0, tileX, tileZ);
    const std::int16_t countId = ssGetBlockId("NB_ROUTES");
    const std::int16_t routeId = ssGetBlockId("ROUTES");
    if (shape < 0 || countId == 0 || routeId == 0) return false;  // id 0: no such label
    *countSize = *routeSize = 0;
    *countBlock = ssFindBlock(shape, countId, countSize);
    *routeBlock = ssFindBlock(shape, routeId, routeSize);
    return *countBlock && *routeBlock;
}

void LoadTileRoutes(std::int32_t tileX, std::int32_t tileZ) {
    // Cleared so that a tile without blocks leaves no routes from the tile loaded before it.
    TileRouteCount = 0;
    const std::uint8_t* countBlock = nullptr;
    const std::uint8_t* routeBlock = nullptr;
    std::size_t countSize = 0, routeSize = 0;
    if (!TileRouteBlocks(tileX, tileZ, &countBlock, &countSize, &routeBlock, &routeSize)) return;
    ReadTileRouteBlocks(countBlock, countSize, routeBlock, routeSize, tileX, tileZ);
}

// Reads only the count byte through the hook, so TileRoutes is left untouched.
int HasTileRoutes(const Group* group) {
    const std::uint8_t* countBlock = nullptr;
    const std::uint8_t* routeBlock = nullptr;
    std::size_t countSize = 0, routeSize = 0;
    if (!TileRouteBlocks(group->pos[0] / TILE_EIGHT_FEET, group->pos[2] / TILE_EIGHT_FEET, &countBlock, &countSize,
                         &routeBlock, &routeSize))
        return 0;
    ByteReader reader(countBlock, countSize);
    const std::uint8_t count = reader.u8();
    return !reader.failed() && count > 0 ? 1 : 0;
}

// Returns 0, leaving the group's route unchanged, when the group is missing, the tile has no
// routes or no route fits.
int AssignGroupRoute(std::int16_t id) {
    Group* group = GetGroup(id);
    if (!group) return 0;
    const std::uint8_t kind = routeKindFor(group);
    std::int32_t tileX = group->pos[0] / TILE_EIGHT_FEET;
    std::int32_t tileZ = group->pos[2] / TILE_EIGHT_FEET;
    std::uint8_t entry = NO_EXIT_SIDE;
    // A nonzero point index means the group has been on a route. It steps to the tile beyond that
    // route's exit and bars the side it enters by, so a route leading back the way it came is
    // tried only as a last choice.
    if (group->groundPoint != 0) {
        switch (group->groundRoute.exitSide) {
        case 0: ++tileZ; break;
        case 1: --tileZ; break;
        case 2: ++tileX; break;
        case 3: --tileX; break;
        // NO_EXIT_SIDE keeps the tile; its opposite is also NO_EXIT_SIDE, so no side is barred.
        default: break;
        }
        entry = oppositeSide(group->groundRoute.exitSide);
    }
    // Clamps both tile indices to 0..399.
    tileX = tileX < 0 ? 0 : tileX > MAX_TILE ? MAX_TILE : tileX;
    tileZ = tileZ < 0 ? 0 : tileZ > MAX_TILE ? MAX_TILE : tileZ;
    LoadTileRoutes(tileX, tileZ);
    if (TileRouteCount == 0) return 0;

    // The sides towards the current waypoint.
    std::int64_t dx = 0, dz = 0;
    // Without a waypoint, dx and dz stay 0.
    if (group->currentWaypoint) {
        dx = static_cast<std::int64_t>(group->currentWaypoint->x) - group->pos[0];
        dz = static_cast<std::int64_t>(group->currentWaypoint->z) - group->pos[2];
    }
    const std::int64_t adx = std::llabs(dx);
    // Side 2 when the waypoint lies at larger x, otherwise 3.
    const std::uint8_t sideX = dx <= 0 ? 3 : 2;
    std::uint8_t first, second;
    // The axis with the larger distance gives the first side and the other axis the second; a tie
    // goes to x. E.g. dx 500, dz -100 give first 2 and second 1; with no waypoint, first is 3 and
    // second is 1.
    if (dz <= 0) {
        if (adx >= -dz) {
            first = sideX;
            second = 1;
        } else {
            first = 1;
            second = dx > 0 ? 2 : 3;
        }
    } else if (adx < dz) {
        first = 0;
        second = dx <= 0 ? 3 : 2;
    } else {
        first = sideX;
        second = 0;
    }

    // Scans forward routes before reverses and returns the first one of the group's kind that
    // accept passes.
    const auto pick = [&](auto accept) -> const GroundRoute* {
        for (int i = 0; i < TileRouteCount; ++i)
            if (TileRoutes[i].kind == kind && accept(TileRoutes[i])) return &TileRoutes[i];
        return nullptr;
    };
    const GroundRoute* chosen = nullptr;
    // Tries the first side, then the second, then any side but the entry, then any road; a
    // preferred side equal to the entry is skipped.
    if (first != entry) chosen = pick([first](const GroundRoute& r) { return r.exitSide == first; });
    if (!chosen && second != entry) chosen = pick([second](const GroundRoute& r) { return r.exitSide == second; });
    if (!chosen) chosen = pick([entry](const GroundRoute& r) { return r.exitSide != entry || entry == NO_EXIT_SIDE; });
    if (!chosen && kind == ROUTE_ROAD) chosen = pick([](const GroundRoute&) { return true; });
    if (!chosen) return 0;
    // Resetting the point index starts the group at the copied route's first point.
    group->groundRoute = *chosen;
    group->groundPoint = 0;
    return 1;
}
