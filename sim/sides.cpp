/*
 * Maps allegiances to mission sides and sides to relations through the shared tables, and reads
 * the borders file into country polygons that give map tiles an owner. Each side or relation query
 * first asks SideHooks and falls back to the tables only for a null entry. The relation queries
 * all go through GetAllegianceSide, which is fatal for an allegiance no side holds, so callers
 * that may meet one test IsAllegianceOnSide first. LoadBorders drives a keyword parser whose
 * handlers share file-scope counters naming the border, list and point being filled, then derives
 * each border's centre and radius; the Check functions need the borders loaded.
 */
#include "sim/sides.h"

#include <cstring>

#include "core/dosfile.h"
#include "core/fatal.h"
#include "core/fixmath.h"
#include "core/memory.h"
#include "core/parser.h"
#include "core/vecmath.h"
#include "sim/airbase.h"
#include "sim/cg_targ.h"
#include "sim/flights.h"
#include "sim/gamestate.h"

// Clamped to 0-7 wherever it bounds a loop over sides.
std::int32_t SideCount = 0;
// 255 in every entry marks a side with no protagonist until the tables are filled.
std::uint8_t SideProtagonist[MAX_SIDES] = {255, 255, 255, 255, 255, 255, 255};
std::uint8_t SideMembership[MAX_SIDES][NUM_ALLEGIANCES] = {};
std::uint8_t SideRelation[MAX_SIDES][MAX_SIDES] = {};
std::int32_t PlayerSide = 0;
// Every entry is null by default, so each query uses the tables.
SideQueryHooks SideHooks = {};
ConflictZone MissionConflictZone = {};

// Borders holds NumBorders zeroed records from NUM_BORDERS; BorderCount counts those closed by
// END_BORDER, capped at NumBorders, and bounds every search.
Border* Borders = nullptr;
int NumBorders = 0;
int BorderCount = 0;
ListNode* BorderListHead = nullptr;
ListNode* BorderListTail = nullptr;
// Set only after a complete read, so LoadBorders reads the file once until FreeBorders clears it.
int BordersLoaded = 0;

// Indexed by allegiance number: the position of a name is the number MatchAllegiance returns.
const char* const AllegianceNames[NUM_ALLEGIANCES] = {
    "USA", "CHINA", "UK", "FRANCE", "SAUDI", "YEMEN", "EGYPT", "SUDAN",
    "ETHIOPIA", "ERITREA", "SOMALIA", "RUSSIAN", "DJIBOUTI", "ALIEN", "RED_SEA"};

// A linear exact strcmp over the 15 names; the index found is the allegiance, so "UK" gives 2.
std::uint8_t MatchAllegiance(const char* name) {
    for (int i = 0; i < NUM_ALLEGIANCES; ++i)
        if (std::strcmp(name, AllegianceNames[i]) == 0) return static_cast<std::uint8_t>(i);
    FatalError("unable to match allegiance string %s", name);
    return ALLEGIANCE_NONE;
}

// Masks to 16 bits, then halves: 0xFFFF gives 32767 and 1 gives 0, so the range is 0-32767
// whatever width NextRandom returns.
std::uint16_t Random15() { return static_cast<std::uint16_t>((NextRandom() & 0xFFFFu) >> 1); }

std::uint8_t GetAllegianceSide(std::uint8_t allegiance) {
    if (SideHooks.allegianceSide) return SideHooks.allegianceSide(allegiance);
    // ALLEGIANCE_NONE is answered before the table search, so it never reaches the fatal below.
    if (allegiance == ALLEGIANCE_NONE) return GameMode == GAME_MODE_CAMPAIGN ? 2 : 6;
    // Clamping keeps a bad SideCount from indexing past SideMembership; a negative count searches
    // no side.
    const int count = SideCount < 0 ? 0 : (SideCount > MAX_SIDES ? MAX_SIDES : SideCount);
    // The lowest side wins: an allegiance listed on sides 1 and 4 gives 1. An allegiance of 15 or
    // more skips the search and is fatal.
    if (allegiance < NUM_ALLEGIANCES)
        for (int side = 0; side < count; ++side)
            if (SideMembership[side][allegiance]) return static_cast<std::uint8_t>(side);
    FatalError("Alleg %s not found protagonist", allegiance < NUM_ALLEGIANCES ? AllegianceNames[allegiance] : "?");
    return 0;
}

int IsAllegianceOnSide(std::uint8_t allegiance) {
    // Mirrors GetAllegianceSide's cases without the fatal; any installed allegianceSide hook is
    // taken to answer every allegiance.
    if (SideHooks.allegianceSide || allegiance == ALLEGIANCE_NONE) return 1;
    const int count = SideCount < 0 ? 0 : (SideCount > MAX_SIDES ? MAX_SIDES : SideCount);
    if (allegiance < NUM_ALLEGIANCES)
        for (int side = 0; side < count; ++side)
            if (SideMembership[side][allegiance]) return 1;
    return 0;
}

std::uint8_t GetRelation(std::uint8_t a, std::uint8_t b) {
    if (SideHooks.relation) return SideHooks.relation(a, b);
    // Both sides are taken modulo 7 so a hook's side above 6 still lands in the table; 9 reads row
    // or column 2.
    return SideRelation[GetAllegianceSide(a) % MAX_SIDES][GetAllegianceSide(b) % MAX_SIDES];
}
// Each test compares one relation code, so for a code of 0-2 exactly one of the three is 1, and
// for any other code none is.
int AreAllied(std::uint8_t a, std::uint8_t b) { return GetRelation(a, b) == RELATION_ALLY ? 1 : 0; }
int AreEnemies(std::uint8_t a, std::uint8_t b) { return GetRelation(a, b) == RELATION_ENEMY ? 1 : 0; }
int AreNeutral(std::uint8_t a, std::uint8_t b) { return GetRelation(a, b) == RELATION_NEUTRAL ? 1 : 0; }

std::uint8_t GetPlayerRelation(std::uint8_t allegiance) {
    // With a hook the player is named by PlayerAllegiance; without one the row is PlayerSide, not
    // the side looked up for PlayerAllegiance, so results match GetRelation only while the two
    // agree.
    if (SideHooks.relation) return SideHooks.relation(PlayerAllegiance, allegiance);
    // A PlayerSide outside 0-6 reads row 0.
    const int player = PlayerSide < 0 || PlayerSide >= MAX_SIDES ? 0 : PlayerSide;
    return SideRelation[player][GetAllegianceSide(allegiance) % MAX_SIDES];
}
int IsPlayerAlly(std::uint8_t allegiance) { return GetPlayerRelation(allegiance) == RELATION_ALLY ? 1 : 0; }
int IsPlayerEnemy(std::uint8_t allegiance) { return GetPlayerRelation(allegiance) == RELATION_ENEMY ? 1 : 0; }
int IsPlayerNeutral(std::uint8_t allegiance) { return GetPlayerRelation(allegiance) == RELATION_NEUTRAL ? 1 : 0; }

// Nothing changes without a flight slot or for an allegiance no side holds.
void RevealFlightToAllies(std::int16_t flight, std::uint8_t allegiance) {
    Flight* record = GetFlightSlot(flight);
    if (!record || !IsAllegianceOnSide(allegiance)) return;
    // Each allegiance is checked with IsAllegianceOnSide before AreAllied, because AreAllied asks
    // GetAllegianceSide, which is fatal for one no side holds. The given allegiance itself is
    // marked when its side's relation to itself is RELATION_ALLY.
    for (int i = 0; i < NUM_ALLEGIANCES; ++i)
        if (IsAllegianceOnSide(static_cast<std::uint8_t>(i)) && AreAllied(static_cast<std::uint8_t>(i), allegiance))
            record->sideKnowledge[i] = static_cast<std::int16_t>(record->sideKnowledge[i] | 0x3F);
}

// Value-initialises every field to zero, the FEBA count and the flag included.
void ClearConflictZone() { MissionConflictZone = {}; }

// ---- borders -----------------------------------------------------------------

namespace {

int borderIndex = 0;     // the border the keywords fill (END_BORDER advances it)
int pointCounter = 0;    // points of the current GBPL or PBPL list
int listCounter = 0;     // CASP or NFZ lists of the current border
// Points of the current CASP or NFZ list; startList resets it.
int listPointCounter = 0;
bool readingPolitical = false;

// The border the keywords fill; more than NUM_BORDERS (or a keyword before
// NUM_BORDERS) is fatal with the limit's message.
Border* current() {
    if (!Borders || borderIndex >= NumBorders) {
        FatalError("too many borders %d, num_bdrs %d", borderIndex + 1, NumBorders);
        return nullptr;
    }
    return &Borders[borderIndex];
}

void appendOnce(Border* border) {
    // A border is linked when either link is set, or when it is the lone head with both links
    // null; GBPL and PBPL of one border both call this, and only the first appends.
    if (border->links.next || border->links.prev || BorderListHead == &border->links) return;
    AppendListNode(&border->links, &BorderListHead, &BorderListTail);
}

// Truncates ParseInt's 32-bit value to the 16 bits of the map coordinate fields.
std::int16_t int16Of(Parser* parser) { return static_cast<std::int16_t>(ParseInt(parser)); }

void onNumBorders(Parser* parser) {
    const std::int32_t n = ParseInt(parser);
    // A second NUM_BORDERS is fatal, as is a count outside 1-255.
    if (Borders || n <= 0 || n > 255) {
        FatalError("Unable to alloc border list [%d]", static_cast<int>(n));
        return;
    }
    Borders = static_cast<Border*>(AllocMem(sizeof(Border) * static_cast<std::size_t>(n)));
    // Zeroing gives null links for appendOnce and null list pointers for numLists and FreeBorders.
    std::memset(static_cast<void*>(Borders), 0, sizeof(Border) * static_cast<std::size_t>(n));
    NumBorders = n;
    // borderIndex restarts so the keywords after NUM_BORDERS fill record 0.
    borderIndex = 0;
}

void onGBPL(Parser* parser) {
    Border* b = current();
    // The allegiance name is the token before the point count: GBPL SAUDI 12 gives allegiance 4
    // and 12 points.
    ParseNextToken(parser);
    b->allegiance = MatchAllegiance(parser->token);
    const std::int32_t n = ParseInt(parser);
    // The count must fit the 40-entry arrays; addPoint checks the arrays' room, not this count.
    if (n < 0 || n > MAX_BORDER_POINTS) {
        FatalError("Too many geog border points %d in %d", static_cast<int>(n), b->allegiance);
        return;
    }
    b->geographicCount = static_cast<std::uint8_t>(n);
    // GBP points after this fill the geographic arrays from index 0.
    pointCounter = 0;
    readingPolitical = false;
    appendOnce(b);
}

void onPBPL(Parser* parser) {
    Border* b = current();
    const std::int32_t n = ParseInt(parser);
    if (n < 0 || n > MAX_BORDER_POINTS) {
        FatalError("Too many polit border points %d in %d", static_cast<int>(n), b->allegiance);
        return;
    }
    b->politicalCount = static_cast<std::uint8_t>(n);
    pointCounter = 0;
    readingPolitical = true;
    appendOnce(b);
}

void addPoint(Parser* parser, bool political) {
    Border* b = current();
    // pointCounter is shared by the two point lists, so GBPL and PBPL each restart it and points
    // must follow their own list keyword.
    if (pointCounter >= MAX_BORDER_POINTS) {
        FatalError(political ? "Too many polit border points %d in %d" : "Too many geog border points %d in %d",
                   pointCounter + 1, b->allegiance);
        return;
    }
    // Two statements, so x is read from the line before z.
    const std::int16_t x = int16Of(parser);
    // z is stored flipped against the 400-high grid: a file z of 100 is kept as 300.
    const std::int16_t z = static_cast<std::int16_t>(BORDER_WORLD_HEIGHT - int16Of(parser));
    if (political) {
        b->politicalX[pointCounter] = x;
        b->politicalZ[pointCounter] = z;
    } else {
        b->geographicX[pointCounter] = x;
        b->geographicZ[pointCounter] = z;
    }
    ++pointCounter;
}
void onGBP(Parser* parser) { addPoint(parser, false); }
void onPBP(Parser* parser) { addPoint(parser, true); }

void onBName(Parser* parser) {
    Border* b = current();
    b->nameX = int16Of(parser);
    // The label is flipped against 399 instead: a file z of 100 is kept as 299.
    b->nameZ = static_cast<std::int16_t>(399 - int16Of(parser));
}
void onBCol(Parser* parser) { current()->colour = int16Of(parser); }
void onMaxAwacs(Parser* parser) { current()->maxAwacs = static_cast<std::uint8_t>(ParseInt(parser)); }
void onMaxJstars(Parser* parser) { current()->maxJstars = static_cast<std::uint8_t>(ParseInt(parser)); }
// Only END_BORDER moves on to the next record; BorderCount is taken from it after the read.
void onEndBorder(Parser*) { ++borderIndex; }

// The CASP and NFZ keywords differ only in their fields and messages.
struct ListKind {
    // Pointers to members let one set of handlers fill either the CASP or the NFZ fields of the
    // current border.
    std::uint8_t Border::*count;
    CaspList* Border::*lists;
    const char* allocMessage;
    const char* tooManyLists;
    const char* tooManyPoints;
};
const ListKind Casp{&Border::caspCount, &Border::caspLists, "Unable to alloc asp",
                    "Too many casp lists %d for border %d, casp_count", "Too many pts %d in casp list %d,casp_pt_count"};
const ListKind Nfz{&Border::nfzCount, &Border::nfzLists, "Unable to alloc nfz",
                   "Too many nfz lists %d for border %d", "Too many pts %d in nfz list %d"};

void numLists(Parser* parser, const ListKind& kind) {
    Border* b = current();
    const std::int32_t n = ParseInt(parser);
    // A second NUM_CASP or NUM_NFZ for one border is fatal unless NO_CASP or NO_NFZ cleared its
    // lists.
    if (b->*kind.lists || n < 0 || n > 255) {
        FatalError("%s", kind.allocMessage);
        return;
    }
    b->*kind.count = static_cast<std::uint8_t>(n);
    // A count of 0 allocates nothing and leaves the list pointer null.
    if (n > 0) {
        b->*kind.lists = static_cast<CaspList*>(AllocMem(sizeof(CaspList) * static_cast<std::size_t>(n)));
        std::memset(static_cast<void*>(b->*kind.lists), 0, sizeof(CaspList) * static_cast<std::size_t>(n));
    }
    listCounter = 0;
}
void startList(Parser* parser, const ListKind& kind) {
    Border* b = current();
    // listCounter is shared by both kinds; NUM_CASP, NUM_NFZ, END_CASP, END_NFZ, NO_CASP and
    // NO_NFZ all restart it.
    if (listCounter >= b->*kind.count) {
        FatalError(kind.tooManyLists, listCounter + 1, borderIndex);
        return;
    }
    CaspList& list = (b->*kind.lists)[listCounter];
    ParseNextToken(parser);
    // The record was zeroed, so copying at most 255 bytes leaves the final byte as the terminator.
    std::strncpy(list.name, parser->token, sizeof list.name - 1);
    const std::int32_t n = ParseInt(parser);
    // 0-6 points; listPoint checks each point against this count.
    if (n < 0 || n > MAX_LIST_POINTS) {
        FatalError(kind.tooManyPoints, static_cast<int>(n), listCounter);
        return;
    }
    list.count = static_cast<std::uint8_t>(n);
    listPointCounter = 0;
}
void listPoint(Parser* parser, const ListKind& kind) {
    Border* b = current();
    if (listCounter >= b->*kind.count) {
        FatalError(kind.tooManyLists, listCounter + 1, borderIndex);
        return;
    }
    CaspList& list = (b->*kind.lists)[listCounter];
    if (listPointCounter >= list.count) {
        FatalError(kind.tooManyPoints, listPointCounter + 1, listCounter);
        return;
    }
    list.x[listPointCounter] = int16Of(parser);
    // Flipped against 400 like the border points.
    list.z[listPointCounter] = static_cast<std::int16_t>(BORDER_WORLD_HEIGHT - int16Of(parser));
    ++listPointCounter;
}
void endList(Parser*) { ++listCounter; }
void restartLists(Parser*) { listCounter = 0; }
void noLists(const ListKind& kind) {
    Border* b = current();
    // Clearing the pointer lets a later NUM_CASP or NUM_NFZ allocate again.
    FreeMem(b->*kind.lists);
    b->*kind.lists = nullptr;
    b->*kind.count = 0;
    listCounter = 0;
}

void onNumCasp(Parser* p) { numLists(p, Casp); }
void onCaspl(Parser* p) { startList(p, Casp); }
void onCp(Parser* p) { listPoint(p, Casp); }
void onNoCasp(Parser*) { noLists(Casp); }
void onNumNfz(Parser* p) { numLists(p, Nfz); }
void onNfzl(Parser* p) { startList(p, Nfz); }
void onNp(Parser* p) { listPoint(p, Nfz); }
void onNoNfz(Parser*) { noLists(Nfz); }

// Terminated by the null pair; ParseNextKeyword matches each line against this table and calls the
// handler.
ParseKeyword BorderKeywords[] = {
    {"NUM_BORDERS", onNumBorders}, {"GBPL", onGBPL}, {"GBP", onGBP}, {"PBPL", onPBPL}, {"PBP", onPBP},
    {"BNAME", onBName}, {"BCOL", onBCol}, {"NUM_CASP", onNumCasp}, {"CASPL", onCaspl}, {"CP", onCp},
    {"END_CASPL", endList}, {"END_CASP", restartLists}, {"NO_CASP", onNoCasp}, {"NUM_NFZ", onNumNfz},
    {"NFZL", onNfzl}, {"NP", onNp}, {"END_NFZL", endList}, {"END_NFZ", restartLists}, {"NO_NFZ", onNoNfz},
    {"MAX_AWACS", onMaxAwacs}, {"MAX_JSTARS", onMaxJstars}, {"END_BORDER", onEndBorder}, {nullptr, nullptr}};

// D(U, V, P) of the fan test, in 64 bits so no map value can overflow it.
std::int64_t det(std::int64_t ux, std::int64_t uz, std::int64_t vx, std::int64_t vz, std::int64_t px, std::int64_t pz) {
    // Twice the signed area of U, V, P: zero when the three are collinear, its sign giving the
    // side of U to V that P lies on. For U (0,0), V (10,0), P (5,1) it gives 10.
    return ux * vz + uz * px + vx * pz - uz * vx - ux * pz - vz * px;
}

}  // namespace

void CalcBorderCentre(Border* border) {
    if (border->geographicCount == 0) {
        border->centreX = border->centreZ = 0;
        return;
    }
    // Seeded from point 0, so only geographic points bound the box.
    int minX = border->geographicX[0], maxX = minX, minZ = border->geographicZ[0], maxZ = minZ;
    for (int i = 1; i < border->geographicCount; ++i) {
        minX = border->geographicX[i] < minX ? border->geographicX[i] : minX;
        maxX = border->geographicX[i] > maxX ? border->geographicX[i] : maxX;
        minZ = border->geographicZ[i] < minZ ? border->geographicZ[i] : minZ;
        maxZ = border->geographicZ[i] > maxZ ? border->geographicZ[i] : maxZ;
    }
    // The box midpoint, floored by the shift: x from 10 to 21 gives 15.
    border->centreX = (minX + maxX) >> 1;
    border->centreZ = (minZ + maxZ) >> 1;
}

void CalcBorderRadius(Border* border) {
    // The centre and every point are flipped back to file z before conversion, with y zero, so the
    // distance lies in the ground plane.
    const Vector3 centre{TileCentreToMetres(static_cast<std::int16_t>(border->centreX)),
                         TileCentreToMetres(static_cast<std::int16_t>(BORDER_WORLD_HEIGHT - border->centreZ)), 0.0};
    double radius = 0.0;
    for (int i = 0; i < border->geographicCount; ++i) {
        const Vector3 point{TileCentreToMetres(border->geographicX[i]),
                            TileCentreToMetres(static_cast<std::int16_t>(BORDER_WORLD_HEIGHT - border->geographicZ[i])), 0.0};
        // The radius is the largest such distance, 0 for a border with no geographic points.
        const double d = Distance2D(centre, point);
        if (d > radius) radius = d;
    }
    border->radius = radius;
}

void LoadBorders(const char* path, int* outCount) {
    if (BordersLoaded) {
        if (outCount) *outCount = BorderCount;
        return;
    }
    // A size of 0 is treated as no file.
    if (dosFileSize(path) == 0) {
        FatalError("ERROR: Unable to find border file - %s", path);
        return;
    }
    const DosHandle handle = dosOpen(path);
    if (handle == -1) {
        FatalError("ERROR: Unable to open border file - %s", path);
        return;
    }
    // Counters restart so a read after FreeBorders begins at record 0.
    borderIndex = pointCounter = listCounter = listPointCounter = 0;
    ParserFile open{handle, ParseNew(handle)};
    open.parser->keywords = BorderKeywords;
    for (;;) {
        ParseReadLine(open.parser);
        // The loop ends at the first read that leaves an empty line.
        if (open.parser->line[0] == '\0') break;
        // A line no keyword matches is fatal, with its token and line number.
        if (!ParseNextKeyword(open.parser)) {
            FatalError("Borders file error %s at line %hd", open.parser->token,
                       static_cast<short>(open.parser->lineNumber));
            return;
        }
    }
    // Records past the last END_BORDER are not counted: NUM_BORDERS 5 with three END_BORDER lines
    // gives 3.
    BorderCount = borderIndex < NumBorders ? borderIndex : NumBorders;
    for (int i = 0; i < BorderCount; ++i) {
        CalcBorderCentre(&Borders[i]);
        CalcBorderRadius(&Borders[i]);
    }
    if (outCount) *outCount = BorderCount;
    // Set last, so a read that returns early after a fatal leaves the flag clear.
    BordersLoaded = 1;
}

void FreeBorders() {
    if (Borders) {
        // Walks all NumBorders records, not just BorderCount; unfilled ones hold null list
        // pointers from the zeroing.
        for (int i = 0; i < NumBorders; ++i) {
            FreeMem(Borders[i].caspLists);
            FreeMem(Borders[i].nfzLists);
        }
        FreeMem(Borders);
    }
    Borders = nullptr;
    NumBorders = BorderCount = 0;
    // The list heads are cleared rather than unlinked, since the nodes went with the array.
    BorderListHead = BorderListTail = nullptr;
    BordersLoaded = 0;
}

int IsInsideBorder(std::int32_t x, std::int32_t z, const Border* border) {
    if (!border) return 0;
    // The centre is the shared apex: each triangle joins two consecutive political points to it.
    const std::int64_t cx = border->centreX, cz = border->centreZ;
    // Pairs (0,1), (1,2) up to (count-2, count-1); a border with fewer than two points holds
    // nothing.
    for (int i = 0; i + 1 < border->politicalCount; ++i) {
        const std::int64_t ax = border->politicalX[i], az = border->politicalZ[i];
        const std::int64_t bx = border->politicalX[i + 1], bz = border->politicalZ[i + 1];
        // All three determinants at zero or more put the point in or on the triangle, so the
        // triangle must be wound with positive determinants: for a (0,0), b (10,0), centre (5,5)
        // and point (5,1) they are 10, 20 and 20.
        if (det(ax, az, bx, bz, x, z) >= 0 && det(bx, bz, cx, cz, x, z) >= 0 && det(cx, cz, ax, az, x, z) >= 0)
            return 1;
    }
    return 0;
}

std::uint8_t GetAllegianceAt(std::int32_t tileX, std::int32_t tileZ) {
    if (SideHooks.allegianceAt) return SideHooks.allegianceAt(tileX, tileZ);
    // Overlapping borders go to the first in file order; the tile's z is flipped against 399
    // before the test.
    for (int i = 0; i < BorderCount; ++i)
        if (IsInsideBorder(tileX, 399 - tileZ, &Borders[i])) return Borders[i].allegiance;
    return ALLEGIANCE_NONE;
}

Border* FindBorder(std::uint8_t allegiance) {
    for (int i = 0; i < BorderCount; ++i)
        if (Borders[i].allegiance == allegiance) return &Borders[i];
    return nullptr;
}

void CheckTargetsInBorders() {
    // Also bounded by MAX_TARGET_AREAS, whatever TargetAreaCount says.
    for (int i = 0; TargetAreas && i < TargetAreaCount && i < MAX_TARGET_AREAS; ++i) {
        SSTarget& area = TargetAreas[i];
        // The allegiance is written even when it is ALLEGIANCE_NONE, before the fatal.
        area.allegiance = GetAllegianceAt(area.tileX, area.tileZ);
        if (area.allegiance == ALLEGIANCE_NONE)
            FatalError("SSTARG %s at x:%d z:%d does not lie within borders", area.name, area.tileX, area.tileZ);
    }
}

void CheckAirbasesInBorders() {
    for (int i = 0; Airbases && i < AirbaseCount; ++i) {
        Airbase& base = Airbases[i];
        // x comes from position[1] and z from position[0]; ports use the same swap.
        const std::int16_t x = MetresToTile(base.position[1]), z = MetresToTile(base.position[0]);
        base.allegiance = GetAllegianceAt(x, z);
        if (base.allegiance == ALLEGIANCE_NONE)
            FatalError("AIRBASE %s at x:%d z:%d does not lie within borders", base.name, x, z);
    }
}

void CheckPortsInBorders() {
    for (int i = 0; Ports && i < PortCount; ++i) {
        Port& port = Ports[i];
        const std::int16_t x = MetresToTile(port.position[1]), z = MetresToTile(port.position[0]);
        port.allegiance = GetAllegianceAt(x, z);
        if (port.allegiance == ALLEGIANCE_NONE)
            FatalError("PORT %s at x:%d z:%d does not lie within borders", port.name, x, z);
    }
}
