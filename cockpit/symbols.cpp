/*
 * Loads the MFD symbol files into linked groups of shapes, points and hooks, and provides the
 * drawing pieces the cockpit pages and HUD use: circle tables, contact symbols, text boxes, pipes,
 * dials, bar and slider gauges and HUD marks. LoadMFDShapes parses one file into records taken
 * from four deques under a shared limit; FindMFDGroup finds a group by name and scale;
 * mfdDrawShapes draws a group's shapes. Circle, dial and gauge tables are built once, owned by
 * vectors of unique_ptr for the rest of the run, and reached through global pointers.
 * ResetSymbolTables clears those pointers and the built flags so the tables are made again, and
 * ResetSymbolFiles empties the record pools. Most lines go through a helper that clamps 64-bit
 * coordinates to 32 bits.
 */
#include "cockpit/symbols.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "ai/flightquery.h"
#include "cockpit/hudvars.h"
#include "cockpit/instman.h"
#include "cockpit/mfdview.h"
#include "core/datapath.h"
#include "core/dosfile.h"
#include "core/fatal.h"
#include "core/fixmath.h"
#include "core/parser.h"
#include "flight/planetype.h"
#include "hwacl/hwacl.h"
#include "planner/visibility_pending.h"
#include "render/font.h"
#include "render/tmd.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/sides.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"

// Head of the loaded groups, newest first; each GROUP line pushes onto the front.
SymbolGroup* SymbolGroups = nullptr;
SymbolShape* PlanOutline = nullptr;
CircleTable* ContactCircle = nullptr;
CircleTable* PentagonTable = nullptr;
CircleTable* MarkerRing = nullptr;
// Sixty-four points on a radius-25 circle, filled by mfdBuildSymbolTables and indexed by the top
// six bits of a heading.
std::int32_t ContactDirections[64][2] = {};
CircleTable* HudSmallCircle = nullptr;
CircleTable* HudNoseCircle = nullptr;
CircleTable* HudFineCircle = nullptr;
// The HUD's minimum x, maximum x, minimum y and maximum y: hudDrawMarker keeps marks inside it and
// hudDrawBearingMarker centres on it.
std::int32_t HudWindow[4] = {-500, 499, -500, 499};
BaySymbolSet BaySymbols = {};
Dial* engineDial = nullptr;
BarGauge* FuelGaugeExternal = nullptr;
BarGauge* FuelGaugeInternal = nullptr;
// Set by BuildFuelGauges from the player's plane type; zero until then or after ResetSymbolTables.
double FuelCapacityInternal = 0.0;
double FuelCapacityExternal = 0.0;
std::uint8_t FuelGaugesBuilt = 0;

namespace {

// ---- the record pool of the symbol files (bounded: a file cannot exhaust memory) ----------

constexpr std::size_t SYMBOL_RECORDS_MAX = 200000;
// A deque keeps its elements in place as emplace_back adds more, so the records can link to each
// other by raw pointer; clear() invalidates all of them at once.
std::deque<SymbolGroup> groupPool;
std::deque<SymbolShape> shapePool;
std::deque<SymbolPoint> pointPool;
std::deque<SymbolHook> hookPool;

// The four pools share one limit, so many points leave less room for groups and hooks.
std::size_t recordsInUse() { return groupPool.size() + shapePool.size() + pointPool.size() + hookPool.size(); }

template <typename T>
T* takeRecord(std::deque<T>& pool, const char* failure) {
    // At the limit FatalError is raised and no record is added; otherwise a default record is
    // added at the end and its address returned.
    if (recordsInUse() >= SYMBOL_RECORDS_MAX) {
        FatalError("%s", failure);
        return nullptr;
    }
    pool.emplace_back();
    return &pool.back();
}

// Loader state.
SymbolShape* currentShapes = nullptr;
// Chains of the group being built: shapes and hooks taken since the last ENDGROUP, newest first.
SymbolHook* currentHooks = nullptr;
// Percentage applied to every point and hook position of the file being loaded.
std::int32_t loadScale = 100;

std::int32_t scaled(std::int32_t value) {
    // Computed in 64 bits and clamped. At scale 150, 10 becomes 15; at scale 50, -7 becomes -3,
    // since the division truncates toward zero.
    const std::int64_t v = std::int64_t{value} * loadScale / 100;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// Circle tables made by the builders (kept for the run).
std::vector<std::unique_ptr<CircleTable>> madeCircles;
// One table shared by every mfdScratchCircle call: each call overwrites what the previous one
// returned.
CircleTable scratchCircle;
std::vector<std::unique_ptr<Dial>> madeDials;
// Point storage of each dial, which its Dial points into; growing the outer vector moves the inner
// vectors without moving their buffers.
std::vector<std::vector<std::int32_t>> dialPoints;
std::vector<std::unique_ptr<BarGauge>> madeGauges;
// Set on the first build and cleared by ResetSymbolTables, so each table set is made once per
// reset.
bool symbolTablesBuilt = false;
bool hudTablesBuilt = false;
bool baySymbolsLoaded = false;

void fillCircle(CircleTable* table, std::int32_t radius, std::int32_t count) {
    table->count = count;
    table->radius = radius;
    for (std::int32_t i = 0; i < count; ++i) {
        // A whole turn is 65536 angle units, split evenly: count 4 gives 0, 16384, 32768 and
        // 49152. Callers clamp count before filling.
        const auto angle = static_cast<std::uint16_t>((std::int64_t{i} * 65536 / count) % 65536);
        mfdAnglePoint(radius, angle, &table->points[i][0], &table->points[i][1]);
    }
}

void line(int colour, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
    // Coordinates are computed in 64 bits by the callers and clamped here before reaching
    // mfdDrawLine.
    auto c = [](std::int64_t v) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); };
    mfdDrawLine(colour, c(x1), c(y1), c(x2), c(y2));
}

void fillTriangle(int colour, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3,
                  std::int32_t y3) {
    // The list holds the colour, the vertex count, then x,y pairs, all narrowed to 16 bits.
    const std::int16_t list[] = {static_cast<std::int16_t>(colour), 3,
                                 static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1),
                                 static_cast<std::int16_t>(x2), static_cast<std::int16_t>(y2),
                                 static_cast<std::int16_t>(x3), static_cast<std::int16_t>(y3)};
    mfdFillPolygon(list);
}

// Wraps any index, negative ones too, into 0 to 63: -1 becomes 63 and 64 becomes 0.
const std::int32_t* direction(int e) { return ContactDirections[((e % 64) + 64) % 64]; }

void discOrRing(int flags, std::int32_t x, std::int32_t y) {
    if (ContactCircle == nullptr) return;
    // The disc flag wins over the ring flag; nothing is drawn before mfdBuildSymbolTables has made
    // the circle.
    if (flags & SYMBOL_DISC)
        mfdFillCircle(254, x, y, ContactCircle);
    else if (flags & SYMBOL_RING)
        mfdDrawCircle(254, x, y, ContactCircle);
}

void markerRing(int flags, std::int32_t x, std::int32_t y) {
    // Only disc-flagged symbols get the outer ring.
    if ((flags & SYMBOL_DISC) && MarkerRing != nullptr) mfdDrawCircle(254, x, y, MarkerRing);
}

// A negative flight id means no flight, so such a plane never matches even if PlayerFlightId is
// negative.
bool inPlayerFlight(const Plane* plane) { return plane->flight >= 0 && plane->flight == PlayerFlightId; }

// The common steps of the aircraft and track symbols after the colour.
void drawPlaneSymbol(int colour, std::int32_t x, std::int32_t y, std::uint16_t heading, int flags, int number,
                     MFD* mfd) {
    // The top six bits of the heading pick one of 64 directions, 1024 angle units apart: heading
    // 0x4000 gives 16.
    const int e = (heading >> 10) & 63;
    const std::int32_t* d = direction(e);
    // The heading line runs out to twice the direction radius.
    line(254, x, y, x + 2 * d[0], y + 2 * d[1]);
    discOrRing(flags, x, y);
    // Offsets of 21 and 42 split the 64 directions into near thirds, giving a near-equilateral
    // triangle with its tip on the heading.
    const std::int32_t* a = direction(e + 21);
    const std::int32_t* b = direction(e + 42);
    fillTriangle(colour, x + d[0], y + d[1], x + a[0], y + a[1], x + b[0], y + b[1]);
    if (flags & SYMBOL_X) {
        line(254, x - 35, y - 35, x + 35, y + 35);
        line(254, x - 35, y + 35, x + 35, y - 35);
    }
    // The wedge runs from the tip out to four times the radius, one direction either side of the
    // heading.
    if (flags & SYMBOL_WEDGE) {
        const std::int32_t* p = direction(e + 1);
        const std::int32_t* q = direction(e - 1);
        line(colour, x + d[0], y + d[1], x + 4 * p[0], y + 4 * p[1]);
        line(colour, x + 4 * p[0], y + 4 * p[1], x + 4 * q[0], y + 4 * q[1]);
        line(colour, x + 4 * q[0], y + 4 * q[1], x + d[0], y + d[1]);
    }
    // The number appears only at detail 2 and when nonzero, placed opposite the heading (32 steps,
    // half a turn) at twice the radius.
    if (mfd != nullptr && mfd->detail == 2 && number != 0) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", number);
        SetTextColour(17);
        const std::int32_t* o = direction(e + 32);
        mfdDrawCentredText(x + 2 * o[0], y + 2 * o[1], text);
    }
}

// HUD lines: dashed with the hardware renderer, styled otherwise.
void hudLine(bool dashed, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    // Undashed lines are plain; dashed ones are computed dashes while the hardware renderer runs,
    // and pattern 0x9999 otherwise.
    if (!dashed)
        mfdDrawLine(HUDCOL, x1, y1, x2, y2);
    else if (hwaclRunning())
        mfdDrawDashedLine(HUDCOL, x1, y1, x2, y2);
    else
        mfdDrawStyledLine(HUDCOL, 0x9999, x1, y1, x2, y2);
}

const std::int32_t* circlePoint(const CircleTable* table, int i) {
    // Wraps the index both ways, so a table's count must not be zero; mfdMakeCircle never makes
    // one below 1.
    return table->points[((i % table->count) + table->count) % table->count];
}

void hudClosedOutline(bool dashed, std::int32_t x, std::int32_t y, const CircleTable* table, const int* indexes,
                      int count) {
    for (int i = 0; i < count; ++i) {
        const std::int32_t* p = circlePoint(table, indexes[i]);
        // Each listed point is joined to the next and the last back to the first, closing the
        // outline.
        const std::int32_t* q = circlePoint(table, indexes[(i + 1) % count]);
        hudLine(dashed, x + p[0], y + p[1], x + q[0], y + q[1]);
    }
}

}  // namespace

// ---- symbol files ---------------------------------------------------------------------------------

void ResetSymbolFiles() {
    // Every pointer into the pools is cleared along with them, BaySymbols included, and
    // LoadBaySymbols will look its groups up again.
    SymbolGroups = nullptr;
    PlanOutline = nullptr;
    currentShapes = nullptr;
    currentHooks = nullptr;
    groupPool.clear();
    shapePool.clear();
    pointPool.clear();
    hookPool.clear();
    BaySymbols = {};
    baySymbolsLoaded = false;
}

SymbolShape* LoadMFDShapes(const char* name, std::int32_t scale) {
    // The scale applies to every position of this file and to its group keys; the chains restart
    // so nothing from an earlier file joins this one's groups.
    loadScale = scale;
    currentShapes = nullptr;
    currentHooks = nullptr;
    char base[DataPathMax] = {};
    GetBaseDir(base);
    char path[DataPathMax + 80];
    // The file is name.fig in the huddle folder under the base directory.
    std::snprintf(path, sizeof path, "%s\\huddle\\%s.fig", base, name);
    const DosHandle file = dosOpen(path);
    // dosOpen reports failure as -1.
    if (file == -1) {
        FatalError("LoadMFDShapes():\nUnable to open %s", path);
        return nullptr;
    }
    // Frees the parser and closes the file on every return below, including those after
    // FatalError.
    struct Release {
        DosHandle file;
        Parser* parser;
        ~Release() {
            if (parser != nullptr) ParseFree(parser);
            dosClose(file);
        }
    } release{file, ParseNew(file)};
    Parser* parser = release.parser;
    if (parser == nullptr) {
        FatalError("LoadMFDShapes() - unable to open parser");
        return nullptr;
    }
    // An empty file, or one cut short (inside a group, or within a line of
    // numbers), is no symbol file: the pages would draw without their pictures.
    int records = 0;
    bool inGroup = false;
    for (;;) {
        ParseReadLine(parser);
        // An empty line read ends the file.
        if (parser->line[0] == '\0') break;
        ParseNextToken(parser);
        const char* keyword = parser->token;
        const int lineNumber = static_cast<int>(parser->lineNumber);
        // Keywords are matched without regard to case; a line with any other keyword is skipped.
        if (strcasecmp(keyword, "GROUP") == 0) {
            ParseNextToken(parser);
            SymbolGroup* group = takeRecord(groupPool, "xGroup:\nEmmGetAdress failed to allocate memory to shapelist");
            if (group == nullptr) return nullptr;
            // The key is the name with the scale appended, "q71" at 100 giving "q71_100";
            // FindMFDGroup builds keys the same way.
            const int length = std::snprintf(group->key, sizeof group->key, "%s_%d", parser->token, scale);
            if (length < 0 || length >= SYMBOL_KEY_SIZE) {
                FatalError("LoadMFDShapes() - group name too long at line %d in %s", lineNumber, path);
                return nullptr;
            }
            group->shapes = nullptr;
            group->hooks = nullptr;
            // Pushed to the front, so when two groups share a key FindMFDGroup finds the one
            // loaded last.
            group->next = SymbolGroups;
            SymbolGroups = group;
            // Only groups and shapes count towards records, so a file of nothing but hooks counts
            // as empty.
            ++records;
            inGroup = true;
        } else if (strcasecmp(keyword, "SHAPE") == 0) {
            const std::int32_t kind = ParseInt(parser);
            ++records;
            SymbolShape* shape = takeRecord(shapePool, "xShape:\nEmmGetAdress failed to allocate memory to shape");
            if (shape == nullptr) return nullptr;
            *shape = SymbolShape{nullptr, currentShapes, nullptr, static_cast<std::uint8_t>(kind)};
            if (currentShapes != nullptr) currentShapes->after = shape;
            currentShapes = shape;
        } else if (strcasecmp(keyword, "PT") == 0) {
            if (currentShapes == nullptr) {
                FatalError("LoadMFDShapes() - PT before SHAPE at line %d in %s", lineNumber, path);
                return nullptr;
            }
            // A lone "-" (a line cut after its sign) counts as no number.
            const std::int32_t x = ParseInt(parser);
            // Each number is checked right after it is read, since ParseNotNumber looks at the
            // last token parsed.
            bool numbers = !ParseNotNumber() && std::strcmp(parser->token, "-") != 0;
            const std::int32_t y = ParseInt(parser);
            if (!numbers || ParseNotNumber() || std::strcmp(parser->token, "-") == 0) {
                FatalError("LoadMFDShapes() - PT without its two numbers at line %d in %s", lineNumber, path);
                return nullptr;
            }
            SymbolPoint* point = takeRecord(pointPool, "xPoint:\nEmmGetAdress failed to allocate memory to point");
            if (point == nullptr) return nullptr;
            *point = SymbolPoint{nullptr, currentShapes->points, scaled(x), scaled(y)};
            if (currentShapes->points != nullptr) currentShapes->points->after = point;
            currentShapes->points = point;
        } else if (strcasecmp(keyword, "HOOK") == 0) {
            const std::int32_t x = ParseInt(parser);
            const std::int32_t y = ParseInt(parser);
            const std::int32_t value = ParseInt(parser);
            ParseNextToken(parser);
            // Hook kinds are matched with case: "bay" is 1, "side" 2, anything else 0; drawStores
            // treats kind 1 as a bay.
            const std::uint8_t kind = std::strcmp(parser->token, "bay") == 0    ? 1
                                      : std::strcmp(parser->token, "side") == 0 ? 2
                                                                                : 0;
            SymbolHook* hook = takeRecord(hookPool, "xPoint:\nEmmGetAdress failed to allocate memory to point");
            if (hook == nullptr) return nullptr;
            *hook = SymbolHook{currentHooks, scaled(x), scaled(y), value, kind};
            currentHooks = hook;
        } else if (strcasecmp(keyword, "ENDGROUP") == 0) {
            if (SymbolGroups == nullptr) {
                FatalError("LoadMFDShapes() - ENDGROUP before GROUP at line %d in %s", lineNumber, path);
                return nullptr;
            }
            // The chains go to the newest group, so an ENDGROUP closes whichever GROUP came last.
            SymbolGroups->shapes = currentShapes;
            SymbolGroups->hooks = currentHooks;
            currentShapes = nullptr;
            currentHooks = nullptr;
            inGroup = false;
        }
    }
    // Reached only after the empty line that ends the file.
    if (records == 0) {
        FatalError("LoadMFDShapes() - %s is empty", path);
        return nullptr;
    }
    if (inGroup) {
        FatalError("LoadMFDShapes() - %s ends inside a GROUP at line %d", path, static_cast<int>(parser->lineNumber));
        return nullptr;
    }
    // The shapes made after the last ENDGROUP, outside any group, or null when there are none.
    return currentShapes;
}

SymbolGroup* FindMFDGroup(const char* name, std::int32_t scale) {
    char key[SYMBOL_KEY_SIZE];
    const int length = std::snprintf(key, sizeof key, "%s_%d", name, scale);
    // A key too long for the buffer finds nothing.
    if (length < 0 || length >= SYMBOL_KEY_SIZE) return nullptr;
    for (SymbolGroup* group = SymbolGroups; group != nullptr; group = group->next)
        if (std::strcmp(group->key, key) == 0) return group;
    return nullptr;
}

void mfdDrawShapes(int colour, const SymbolShape* shapes, std::int32_t x, std::int32_t y) {
    // Shapes are walked from the given one back through before, and each shape's points are joined
    // from newest to oldest.
    for (const SymbolShape* shape = shapes; shape != nullptr; shape = shape->before) {
        const SymbolPoint* newest = shape->points;
        // A shape with one point draws nothing, and only kind 3 is closed from its oldest point
        // back to its newest.
        if (newest == nullptr) continue;
        const SymbolPoint* oldest = newest;
        for (const SymbolPoint* p = newest; p->before != nullptr; p = p->before) {
            line(colour, std::int64_t{x} + p->x, std::int64_t{y} + p->y, std::int64_t{x} + p->before->x,
                 std::int64_t{y} + p->before->y);
            oldest = p->before;
        }
        if (shape->kind == 3 && oldest != newest)
            line(colour, std::int64_t{x} + oldest->x, std::int64_t{y} + oldest->y, std::int64_t{x} + newest->x,
                 std::int64_t{y} + newest->y);
    }
}

// ---- circles -----------------------------------------------------------------------------------------

void mfdAnglePoint(std::int32_t radius, std::uint16_t angle, std::int32_t* x, std::int32_t* y) {
    // Each coordinate is the sine or cosine term times the radius over 16384, plus one, halved,
    // which rounds; y takes the negated cosine term.
    const std::int64_t s = sineOf(angle), c = cosineOf(angle);
    *x = static_cast<std::int32_t>((radius * s / 16384 + 1) / 2);
    *y = static_cast<std::int32_t>(-((radius * c / 16384 + 1) / 2));
}

CircleTable* mfdMakeCircle(std::int32_t radius, std::int32_t count) {
    // At least one point and at most 256: mfdMakeCircle(15, 300) keeps 256.
    count = std::clamp(count, 1, 256);
    madeCircles.push_back(std::make_unique<CircleTable>());
    fillCircle(madeCircles.back().get(), radius, count);
    return madeCircles.back().get();
}

CircleTable* mfdScratchCircle(std::int32_t radius, std::int32_t count) {
    // The scratch table holds at most 64 points.
    fillCircle(&scratchCircle, radius, std::clamp(count, 1, 64));
    return &scratchCircle;
}

void mfdDrawCircle(int colour, std::int32_t x, std::int32_t y, const CircleTable* table) {
    // Joins the last point to the first, then each point to the one before; a one-point table
    // draws a zero-length line.
    const int n = table->count;
    line(colour, std::int64_t{x} + table->points[n - 1][0], std::int64_t{y} + table->points[n - 1][1],
         std::int64_t{x} + table->points[0][0], std::int64_t{y} + table->points[0][1]);
    for (int i = 1; i < n; ++i)
        line(colour, std::int64_t{x} + table->points[i][0], std::int64_t{y} + table->points[i][1],
             std::int64_t{x} + table->points[i - 1][0], std::int64_t{y} + table->points[i - 1][1]);
}

void mfdDrawDashedCircle(int colour, std::uint16_t style, std::int32_t x, std::int32_t y, const CircleTable* table) {
    const int n = table->count;
    for (int i = 0; i < n; ++i) {
        // The same segments as mfdDrawCircle, drawn in the given pattern without clamping.
        const int from = i == 0 ? n - 1 : i;
        const int to = i == 0 ? 0 : i - 1;
        mfdDrawStyledLine(colour, style, x + table->points[from][0], y + table->points[from][1],
                          x + table->points[to][0], y + table->points[to][1]);
    }
}

void mfdFillCircle(int colour, std::int32_t x, std::int32_t y, const CircleTable* table) {
    // Only the first half of the points is used: each pair of neighbours and their mirror in x
    // make one quad, and the quads stack across the circle. At 64 points that is 31 quads from
    // points 0 to 31; below four points nothing is drawn.
    const int half = table->count / 2;
    for (int j = 0; j <= half - 2; ++j) {
        const std::int32_t* p = table->points[j];
        const std::int32_t* q = table->points[j + 1];
        const std::int16_t list[] = {static_cast<std::int16_t>(colour), 4,
                                     static_cast<std::int16_t>(x + q[0]), static_cast<std::int16_t>(y + q[1]),
                                     static_cast<std::int16_t>(x - q[0]), static_cast<std::int16_t>(y + q[1]),
                                     static_cast<std::int16_t>(x - p[0]), static_cast<std::int16_t>(y + p[1]),
                                     static_cast<std::int16_t>(x + p[0]), static_cast<std::int16_t>(y + p[1])};
        mfdFillPolygon(list);
    }
}

void mfdDrawSector(int colour, std::int32_t x, std::int32_t y, std::uint16_t heading, std::int32_t radius) {
    std::int32_t points[12][2];
    for (int i = 0; i < 12; ++i)
        mfdAnglePoint(radius, static_cast<std::uint16_t>(heading - 5460 + 992 * i), &points[i][0], &points[i][1]);
    for (int i = 1; i < 12; ++i)
        line(colour, x + points[i - 1][0], y + points[i - 1][1], x + points[i][0], y + points[i][1]);
    // Two radii close the arc into a sector.
    line(colour, x, y, x + points[0][0], y + points[0][1]);
    line(colour, x, y, x + points[11][0], y + points[11][1]);
}

void mfdBuildSymbolTables() {
    if (symbolTablesBuilt) return;
    symbolTablesBuilt = true;
    ContactCircle = mfdMakeCircle(35, 64);
    PentagonTable = mfdMakeCircle(25, 5);
    MarkerRing = mfdMakeCircle(35, 20);
    // A temporary 64-point table at radius 25 whose points are copied into ContactDirections.
    CircleTable directions;
    fillCircle(&directions, 25, 64);
    std::memcpy(ContactDirections, directions.points, sizeof ContactDirections);
}

void hudBuildSymbolTables() {
    if (hudTablesBuilt) return;
    hudTablesBuilt = true;
    HudSmallCircle = mfdMakeCircle(15, 64);
    HudNoseCircle = mfdMakeCircle(22, 64);
    HudFineCircle = mfdMakeCircle(15, 256);
}

// ---- contact symbols ---------------------------------------------------------------------------------

int mfdSideColour(std::uint8_t allegiance) {
    // Allies 14, enemies 13, anyone else 19.
    switch (GetPlayerRelation(allegiance)) {
    case RELATION_ALLY: return 14;
    case RELATION_ENEMY: return 13;
    default: return 19;
    }
}

void mfdDrawAircraftSymbol(std::int16_t planeId, std::int32_t x, std::int32_t y, std::uint16_t heading, int flags,
                           int number, std::uint8_t allegiance, MFD* mfd) {
    const Plane* plane = GetPlane(planeId);
    if (plane == nullptr) return;
    int colour = mfdSideColour(allegiance);
    // Allies flying the player's flight's mission are recoloured: escort or air-intercept flights
    // 22, FROLE_WW flights 23, others 254.
    if (colour == 14) {
        const Flight* own = GetFlight(PlayerFlightId);
        const Flight* flight = GetFlight(plane->flight);
        if (own != nullptr && flight != nullptr && flight->mission == own->mission) {
            if (flight->role == FROLE_ESCORT || flight->role == FROLE_AIR_INTERCEPT)
                colour = 22;
            else if (flight->role == FROLE_WW)
                colour = 23;
            else
                colour = 254;
        }
    }
    // The player's own flight always shows in 17, over any colour above.
    if (inPlayerFlight(plane)) colour = 17;
    drawPlaneSymbol(colour, x, y, heading, flags, number, mfd);
}

void mfdDrawTrackSymbol(std::int16_t planeId, std::int32_t x, std::int32_t y, std::uint16_t heading, int flags,
                        int number, std::uint8_t allegiance, MFD* mfd) {
    const Plane* plane = GetPlane(planeId);
    if (plane == nullptr) return;
    // With bit 0x20 set in the flight's visibility for the player's side the track takes its side
    // colour; otherwise 23.
    int colour = (GetFlightVisibility(plane->flight, PlayerAllegiance) & 0x20) ? mfdSideColour(allegiance) : 23;
    if (inPlayerFlight(plane)) colour = 17;
    drawPlaneSymbol(colour, x, y, heading, flags, number, mfd);
}

void mfdDrawGroundSymbol(std::int32_t x, std::int32_t y, int flags, std::int32_t, std::uint8_t allegiance, MFD*) {
    const int colour = mfdSideColour(allegiance);
    discOrRing(flags, x, y);
    // A 5-point circle table draws as a pentagon.
    if (PentagonTable != nullptr) mfdDrawCircle(colour, x, y, PentagonTable);
    markerRing(flags, x, y);
}

void mfdDrawCrossSymbol(std::int32_t x, std::int32_t y, int flags, std::int32_t, std::int32_t, MFD*) {
    discOrRing(flags, x, y);
    // The cross is always drawn in 23, whatever the side.
    line(23, x - 35, y, x + 35, y);
    line(23, x, y - 35, x, y + 35);
    markerRing(flags, x, y);
}

void mfdDrawSiteSymbol(std::int32_t x, std::int32_t y, int flags, std::int16_t unitId, std::uint8_t allegiance,
                       MFD*) {
    const GBased* unit = GetGBased(unitId);
    if (unit == nullptr) return;
    // Unit types 60 to 67 are drawn in 23; others take their side colour. The shape is a
    // horizontal bar with its upper half-stroke.
    const int colour = unit->unitType >= 60 && unit->unitType <= 67 ? 23 : mfdSideColour(allegiance);
    discOrRing(flags, x, y);
    line(colour, x - 35, y, x + 35, y);
    line(colour, x, y - 35, x, y);
    markerRing(flags, x, y);
}

void mfdDrawContactDot(std::int32_t x, std::int32_t y) {
    // Only drawn strictly inside the page's -500 to 500 square.
    if (x > -500 && x < 500 && y > -500 && y < 500) mfdFillRect(22, x - 5, y - 5, x + 5, y + 5);
}

void mfdDrawTriangleMark(std::int32_t x, std::int32_t y) {
    // Directions 0, 21 and 42 make a fixed triangle that does not turn with any heading.
    const std::int32_t* a = direction(0);
    const std::int32_t* b = direction(21);
    const std::int32_t* c = direction(42);
    line(13, x + a[0], y + a[1], x + b[0], y + b[1]);
    line(13, x + b[0], y + b[1], x + c[0], y + c[1]);
    line(13, x + c[0], y + c[1], x + a[0], y + a[1]);
}

// ---- text and pipes -------------------------------------------------------------------------------------

void mfdDrawCentredText(std::int32_t x, std::int32_t y, const char* text) {
    if (CurrentFont() == nullptr || text == nullptr) return;
    mfdSetTextPos(x, y);
    // Moves left by half the text's width, so the text centres on x.
    MoveTextPos(-GetTextWidth(text) / 2, 0);
    Print(text);
}

void mfdDrawTextBox(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, int frame, int fill,
                    int textColour, const char* const* lines) {
    // Half the width and height by shifting: a width of 25 gives 12, so the box spans 24.
    const std::int32_t x1 = x - (width >> 1), x2 = x + (width >> 1);
    const std::int32_t y1 = y - (height >> 1), y2 = y + (height >> 1);
    // 200 means no fill; the frame is always drawn.
    if (fill != 200) mfdFillRect(fill, x1, y1, x2, y2);
    mfdDrawBox(frame, x1, y1, x2, y2);
    SetTextColour(textColour);
    BitmapFont* font = CurrentFont();
    if (font == nullptr || lines == nullptr) return;
    int n = 0;
    while (lines[n] != nullptr) ++n;
    if (n == 0) return;
    const std::int32_t fontHeight = GetFontHeight(font);
    mfdSetTextPos(x, y);
    // Moves up half the block's height, (n - 1) lines of fontHeight: with two lines of height 10,
    // up 5, so the block centres on y.
    MoveTextPos(0, -(n - 1) * fontHeight / 2);
    const std::int32_t startX = TextState.textX;
    for (int i = 0; i < n; ++i) {
        // Each line is centred on the box's x on its own, one unit to the right of exact centre.
        SetTextPos(startX - (GetTextWidth(lines[i]) / 2 - 1), TextState.textY);
        Print(lines[i]);
        SetTextPos(startX, TextState.textY + fontHeight);
    }
}

void mfdDrawLabelBox(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, int frame, int fill,
                     int textColour, const char* text) {
    const std::int32_t x1 = x - (width >> 1), x2 = x + (width >> 1);
    const std::int32_t y1 = y - (height >> 1), y2 = y + (height >> 1);
    // Unlike mfdDrawTextBox, the fill is always drawn.
    mfdFillRect(fill, x1, y1, x2, y2);
    mfdDrawBox(frame, x1, y1, x2, y2);
    SetTextColour(textColour);
    if (CurrentFont() == nullptr || text == nullptr) return;
    mfdSetTextPos(x, y);
    MoveTextPos(-(GetTextWidth(text) / 2 - 1), 0);
    Print(text);
}

void mfdDrawHPipe(int colour, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, int flags) {
    // Flag 1 puts an arrowhead 50 long and 30 wide at the start and flag 2 one at the end, each
    // shortening the pipe by 50.
    if (flags & 1) {
        fillTriangle(colour, x1, y1, x1 + 50, y1 - 15, x1 + 50, y1 + 15);
        x1 += 50;
    }
    if (flags & 2) {
        fillTriangle(colour, x2, y2, x2 - 50, y2 + 15, x2 - 50, y2 - 15);
        x2 -= 50;
    }
    // A level pipe is one bar 10 units thick; otherwise it steps through a vertical bar at the
    // middle x.
    if (y1 == y2) {
        mfdFillRect(colour, x1, y1 - 5, x2, y2 + 5);
        return;
    }
    const std::int32_t m = (x1 + x2) / 2;
    mfdFillRect(colour, x1, y1 - 5, m, y1 + 5);
    mfdFillRect(colour, m - 5, std::min(y1, y2), m + 5, std::max(y1, y2));
    mfdFillRect(colour, m, y2 - 5, x2, y2 + 5);
}

void mfdDrawVPipe(int colour, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, int flags) {
    // Flag 4 puts an arrowhead at the top end and flag 8 one at the bottom, like the horizontal
    // pipe's.
    if (flags & 4) {
        fillTriangle(colour, x1, y1, x1 + 15, y1 + 50, x1 - 15, y1 + 50);
        y1 += 50;
    }
    if (flags & 8) {
        fillTriangle(colour, x2, y2, x2 - 15, y2 - 50, x2 + 15, y2 - 50);
        y2 -= 50;
    }
    if (x1 == x2) {
        mfdFillRect(colour, x1 - 5, y1, x2 + 5, y2);
        return;
    }
    const std::int32_t m = (y1 + y2) / 2;
    mfdFillRect(colour, x1 - 5, y1, x1 + 5, m);
    mfdFillRect(colour, std::min(x1, x2), m - 5, std::max(x1, x2), m + 5);
    mfdFillRect(colour, x2 - 5, m, x2 + 5, y2);
}

// ---- gauges -----------------------------------------------------------------------------------------------

Dial* mfdMakeDial(std::int32_t radius, std::int32_t count, std::int32_t needle, std::int32_t minimum,
                  std::int32_t maximum, const std::int32_t* tickValues, std::int32_t tickInner,
                  std::int32_t tickOuter, std::int32_t endAngle, std::int32_t startAngle) {
    // At least two arc points are needed, since the arc step divides by count - 1.
    if (count < 2 || count > 4096 || maximum <= minimum) {
        FatalError("mfdMakeDial() - bad dial: %d arc points, range %d to %d", count, minimum, maximum);
        return nullptr;
    }
    const std::int32_t start = startAngle & 0xFFFF, end = endAngle & 0xFFFF;
    // Angles are taken within one turn; when the end is below the start the sweep wraps: start 0
    // and end 0xBFFD give 49149.
    const std::int32_t sweep = end >= start ? end - start : 0xFFFF - (start - end);
    int ticks = 0;
    while (tickValues != nullptr && tickValues[ticks] != -1 && ticks < 64) ++ticks;
    madeDials.push_back(std::make_unique<Dial>());
    Dial* dial = madeDials.back().get();
    // One buffer holds count arc points plus an inner and an outer point per tick, split by the
    // three pointers.
    dialPoints.emplace_back(static_cast<std::size_t>(2 * (count + 2 * ticks)));
    std::int32_t* storage = dialPoints.back().data();
    *dial = Dial{count, radius, start, minimum, maximum, sweep, needle, ticks,
                 reinterpret_cast<std::int32_t(*)[2]>(storage + 2 * count),
                 reinterpret_cast<std::int32_t(*)[2]>(storage + 2 * (count + ticks)),
                 reinterpret_cast<std::int32_t(*)[2]>(storage)};
    // The step is sweep / (count - 1) in integers: the engine dial's 49149 over 29 steps gives
    // 1694, so its last point sits at 49126.
    for (int j = 0; j < count; ++j)
        mfdAnglePoint(radius, static_cast<std::uint16_t>(start + j * (sweep / (count - 1))), &dial->arc[j][0],
                      &dial->arc[j][1]);
    // Angle units per value unit, truncated: 49149 over a range of 150 gives 327, putting the tick
    // at 100 at 32700.
    const std::int64_t perUnit = sweep / (std::int64_t{maximum} - minimum);
    for (int t = 0; t < ticks; ++t) {
        const auto angle = static_cast<std::uint16_t>(start + perUnit * (std::int64_t{tickValues[t]} - minimum));
        mfdAnglePoint(tickInner, angle, &dial->inner[t][0], &dial->inner[t][1]);
        mfdAnglePoint(tickOuter, angle, &dial->outer[t][0], &dial->outer[t][1]);
    }
    return dial;
}

void mfdDrawNeedle(int colour, std::int32_t x, std::int32_t y, std::int32_t length, std::uint16_t angle) {
    std::int32_t px, py;
    mfdAnglePoint(length, angle, &px, &py);
    line(colour, x, y, std::int64_t{x} + px, std::int64_t{y} + py);
}

void mfdDrawDial(int colour, std::int32_t x, std::int32_t y, std::int32_t value, const Dial* dial) {
    const int n = dial->count;
    line(colour, x + dial->arc[n - 1][0], y + dial->arc[n - 1][1], x + dial->arc[0][0], y + dial->arc[0][1]);
    for (int j = 1; j < n; ++j)
        line(colour, x + dial->arc[j - 1][0], y + dial->arc[j - 1][1], x + dial->arc[j][0], y + dial->arc[j][1]);
    for (int t = 0; t < dial->ticks; ++t)
        line(colour, x + dial->inner[t][0], y + dial->inner[t][1], x + dial->outer[t][0], y + dial->outer[t][1]);
    // Values outside the range pin the needle at the nearest end.
    value = std::clamp(value, dial->minimum, dial->maximum);
    const std::int64_t perUnit = dial->sweep / (std::int64_t{dial->maximum} - dial->minimum);
    mfdDrawNeedle(colour, x, y, dial->needle,
                  static_cast<std::uint16_t>(perUnit * (std::int64_t{value} - dial->minimum) + dial->start));
}

BarGauge* mfdMakeBarGauge(std::int32_t width, std::int32_t height, int frame, std::int32_t minimum,
                          std::int32_t maximum) {
    madeGauges.push_back(std::make_unique<BarGauge>(BarGauge{width, height, frame, minimum, maximum}));
    return madeGauges.back().get();
}

void mfdDrawBarGauge(std::int32_t x, std::int32_t y, int fill, std::int32_t value, const BarGauge* gauge) {
    const std::int64_t range = std::int64_t{gauge->maximum} - gauge->minimum;
    if (range > 0) {
        value = std::clamp(value, gauge->minimum, gauge->maximum);
        // Filled height = height × 65536 / range × (value - minimum) >> 16: with height 280, range
        // 10000 and value 5000, 1835 × 5000 >> 16 gives 139.
        const std::int64_t filled = ((std::int64_t{gauge->height} * 65536 / range) * (std::int64_t{value} - gauge->minimum)) >> 16;
        if (filled > 0)
            mfdFillBox(fill, x, static_cast<std::int32_t>(y + gauge->height - filled), x + gauge->width, y + gauge->height);
    }
    // The frame is drawn even when the range is empty and nothing is filled.
    mfdDrawBoxFast(gauge->frame, x, y, x + gauge->width, y + gauge->height);
}

void mfdDrawMarkedBarGauge(std::int32_t x, std::int32_t y, int fill, std::int32_t value, const BarGauge* gauge) {
    mfdDrawBarGauge(x, y, fill, value, gauge);
    // Two marks, 20 units long, to the left of the gauge, at half and three quarters of its
    // height.
    line(gauge->frame, x - 20, y + gauge->height / 2, x, y + gauge->height / 2);
    line(gauge->frame, x - 20, y + (gauge->height / 4) * 3, x, y + (gauge->height / 4) * 3);
}

void mfdDrawPointer(std::int32_t x, std::int32_t y, int colour) {
    // The tip is at (x, y) and the triangle opens to the left, 48 units long.
    fillTriangle(colour, x, y, x - 48, y + 24, x - 48, y - 24);
}

void mfdDrawSliderGauge(std::int32_t x, std::int32_t y, int pointer, std::int32_t value, const BarGauge* gauge) {
    const std::int32_t w = gauge->width, h = gauge->height;
    // The track is a vertical pipe with crossbars at a sixth of the height and at the bottom.
    mfdDrawVPipe(gauge->frame, x + w / 2, y, x + w / 2, y + h, 0);
    mfdDrawHPipe(gauge->frame, x, y + h / 6, x + w, y + h / 6, 0);
    mfdDrawHPipe(gauge->frame, x, y + h, x + w, y + h, 0);
    const std::int64_t range = std::int64_t{gauge->maximum} - gauge->minimum;
    if (range <= 0) return;
    value = std::clamp(value, gauge->minimum, gauge->maximum);
    // The pointer travels from the bottom up to the upper crossbar: with h 300 the travel is 250,
    // so a half-range value sits 125 above the bottom.
    const std::int64_t offset = ((((std::int64_t{h} - h / 6) << 16) / range) * (std::int64_t{value} - gauge->minimum)) >> 16;
    mfdDrawPointer(x, static_cast<std::int32_t>(y + h - offset), pointer);
}

// ---- other primitives -------------------------------------------------------------------------------------

void mfdDrawChevron(int colour, std::int32_t x, std::int32_t y, std::int32_t dx, std::int32_t dy, int filled) {
    if (!filled) {
        line(colour, x, y, x + dx, y + dy);
        line(colour, x, y, x + dx, y - dy);
        return;
    }
    // The far corners are the same either way; with dx negative, g only swaps their order.
    const std::int32_t g = dx < 0 ? -dy : dy;
    fillTriangle(colour, x, y, x + dx, y - g, x + dx, y + g);
}

void mfdDrawPageBackground(MFD* mfd) {
    // The whole page, x and y from -500 to 499.
    mfdSetViewport(-500, 499, -500, 499);
    if (mfd != nullptr && mfd->clearSlot >= 0) {
        tmdGetSlot(mfd->clearSlot);
        // A vertex count of 4, then the MFD's texture corners, then the page corners they map to.
        const std::int16_t list[] = {4,
                                     static_cast<std::int16_t>(mfd->clearTx1), static_cast<std::int16_t>(mfd->clearTy1),
                                     static_cast<std::int16_t>(mfd->clearTx2), static_cast<std::int16_t>(mfd->clearTy1),
                                     static_cast<std::int16_t>(mfd->clearTx2), static_cast<std::int16_t>(mfd->clearTy2),
                                     static_cast<std::int16_t>(mfd->clearTx1), static_cast<std::int16_t>(mfd->clearTy2),
                                     -500, -500, 499, -500, 499, 499, -500, 499};
        mfdTexturedPolygon(list);
        return;
    }
    // Without a clear texture the page is filled with 180.
    mfdFillBox(180, -500, -500, 499, 499);
}

void mfdDrawDashedLine(int colour, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    const std::int64_t dx = std::int64_t{x2} - x1, dy = std::int64_t{y2} - y1;
    const auto d = static_cast<std::int64_t>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
    // The length in steps of 3, rounded up to an even count: a length of 30 gives 10 segments, of
    // which the even ones are drawn; a length below 3 draws nothing.
    std::int64_t n = d / 3;
    if (n % 2 != 0) ++n;
    if (n < 2) return;
    std::int64_t px = x1, py = y1;
    for (std::int64_t i = 0; i <= n - 2; ++i) {
        const std::int64_t qx = x1 + dx * (i + 1) / n, qy = y1 + dy * (i + 1) / n;
        if (i % 2 == 0) line(colour, px, py, qx, qy);
        px = qx;
        py = qy;
    }
}

// ---- HUD symbols ---------------------------------------------------------------------------------------------

void hudDrawMarker(std::int32_t x, std::int32_t y) {
    // Positions outside the HUD window are pulled 2 units inside its edge.
    if (x < HudWindow[0]) x = HudWindow[0] + 2;
    if (x > HudWindow[1]) x = HudWindow[1] - 2;
    if (y < HudWindow[2]) y = HudWindow[2] + 2;
    if (y > HudWindow[3]) y = HudWindow[3] - 2;
    mfdFillRect(HUDCOL, x - 2, y - 2, x + 2, y + 2);
}

void hudDrawAircraftSymbol(std::int32_t x, std::int32_t y, std::uint16_t heading, int dashed) {
    if (HudSmallCircle == nullptr || HudNoseCircle == nullptr) return;
    const int e = (heading >> 10) & 63;
    // Points 8 steps either side of the heading on the small circle; their midpoint is where the
    // nose line starts and the outline closes.
    const std::int32_t* a = circlePoint(HudSmallCircle, e + 8);
    const std::int32_t* b = circlePoint(HudSmallCircle, e - 8);
    const std::int32_t mx = (a[0] + b[0]) >> 1, my = (a[1] + b[1]) >> 1;
    const std::int32_t* nose = circlePoint(HudNoseCircle, e);
    hudLine(false, x + mx, y + my, x + nose[0], y + nose[1]);
    // The outline runs from the midpoint through a, c, d and b back to the midpoint, 24 steps
    // either side marking the tail.
    const std::int32_t* c = circlePoint(HudSmallCircle, e + 24);
    const std::int32_t* d = circlePoint(HudSmallCircle, e - 24);
    const std::int32_t outline[6][2] = {{mx, my}, {a[0], a[1]}, {c[0], c[1]}, {d[0], d[1]}, {b[0], b[1]}, {mx, my}};
    for (int i = 0; i < 5; ++i)
        hudLine(dashed != 0, x + outline[i][0], y + outline[i][1], x + outline[i + 1][0], y + outline[i + 1][1]);
}

void hudDrawTriangleSymbol(std::int32_t x, std::int32_t y, std::uint16_t heading, int dashed) {
    if (HudSmallCircle == nullptr || HudNoseCircle == nullptr) return;
    const int e = (heading >> 10) & 63;
    const std::int32_t* p = circlePoint(HudSmallCircle, e);
    const std::int32_t* nose = circlePoint(HudNoseCircle, e);
    // The heading line runs from the small circle out to the nose circle.
    hudLine(dashed != 0, x + p[0], y + p[1], x + nose[0], y + nose[1]);
    const int points[3] = {e, e + 21, e + 42};
    hudClosedOutline(dashed != 0, x, y, HudSmallCircle, points, 3);
}

void hudDrawPlus(std::int32_t x, std::int32_t y, int dashed) {
    hudLine(dashed != 0, x - 15, y, x + 15, y);
    hudLine(dashed != 0, x, y - 15, x, y + 15);
}

void hudDrawTee(std::int32_t x, std::int32_t y, int dashed) {
    hudLine(dashed != 0, x - 15, y, x + 15, y);
    hudLine(dashed != 0, x, y - 15, x, y);
}

void hudDrawUpTriangle(std::int32_t x, std::int32_t y, int dashed) {
    if (HudFineCircle == nullptr) return;
    const std::int32_t* top = circlePoint(HudFineCircle, 0);
    // On the 256-point circle, 85 is about a third of a turn; its mirror in x gives the third
    // corner.
    const std::int32_t* side = circlePoint(HudFineCircle, 85);
    hudLine(dashed != 0, x + top[0], y + top[1], x + side[0], y + side[1]);
    hudLine(dashed != 0, x + side[0], y + side[1], x - side[0], y + side[1]);
    hudLine(dashed != 0, x - side[0], y + side[1], x + top[0], y + top[1]);
}

void hudDrawPentagon(std::int32_t x, std::int32_t y, int dashed) {
    if (HudFineCircle == nullptr) return;
    // Steps of 51 on the 256-point circle, about a fifth of a turn.
    const int points[5] = {0, 51, 102, 153, 204};
    hudClosedOutline(dashed != 0, x, y, HudFineCircle, points, 5);
}

void hudDrawSmallCross(std::int32_t x, std::int32_t y) {
    hudLine(false, x - 15, y - 15, x + 15, y + 15);
    hudLine(false, x - 15, y + 15, x + 15, y - 15);
}

void hudDrawLargeCross(std::int32_t x, std::int32_t y) {
    hudLine(false, x - 30, y - 30, x + 30, y + 30);
    hudLine(false, x - 30, y + 30, x + 30, y - 30);
}

void hudDrawCircle(std::int32_t x, std::int32_t y, int dashed) {
    if (HudSmallCircle == nullptr) return;
    if (dashed)
        mfdDrawDashedCircle(HUDCOL, 0x9999, x, y, HudSmallCircle);
    else
        mfdDrawCircle(HUDCOL, x, y, HudSmallCircle);
}

void hudDrawBrackets(std::int32_t x, std::int32_t y) {
    // Each corner 15 units out in both x and y gets two 8-unit arms pointing back toward the
    // centre.
    for (int sx : {-1, 1})
        for (int sy : {-1, 1}) {
            const std::int32_t cx = x + 15 * sx, cy = y + 15 * sy;
            hudLine(false, cx, cy, cx - 8 * sx, cy);
            hudLine(false, cx, cy, cx, cy - 8 * sy);
        }
}

void hudDrawBearingMarker(double angle) {
    // The radius is 200 / pi, about 63.7 units, from the window's centre.
    constexpr double radius = 200.0 / 3.14159265358979323846;
    const std::int32_t cx = (HudWindow[0] + HudWindow[1]) / 2 + static_cast<std::int32_t>(radius * std::sin(angle));
    const std::int32_t cy = (HudWindow[2] + HudWindow[3]) / 2 + static_cast<std::int32_t>(radius * std::cos(angle));
    // An X inside a diamond, each 10 units from the marker's centre.
    hudLine(false, cx + 10, cy + 10, cx - 10, cy - 10);
    hudLine(false, cx + 10, cy - 10, cx - 10, cy + 10);
    hudLine(false, cx, cy - 10, cx + 10, cy);
    hudLine(false, cx + 10, cy, cx, cy + 10);
    hudLine(false, cx, cy + 10, cx - 10, cy);
    hudLine(false, cx - 10, cy, cx, cy - 10);
}

// ---- the stores page's symbols ----------------------------------------------------------------------------------

void LoadBaySymbols() {
    // The groups are looked up once, at scale 100; one not loaded yet stays null until
    // ResetSymbolFiles or ResetSymbolTables clears the flag.
    if (!baySymbolsLoaded) {
        baySymbolsLoaded = true;
        BaySymbols.outline = FindMFDGroup("q71", 100);
        BaySymbols.midBayOpen = FindMFDGroup("mid_bay_open", 100);
        BaySymbols.midBayClosed = FindMFDGroup("mid_bay_closed", 100);
        BaySymbols.leftBay = FindMFDGroup("left_bay", 100);
        BaySymbols.rightBay = FindMFDGroup("right_bay", 100);
    }
    if (engineDial == nullptr) {
        static const std::int32_t ticks[] = {50, 100, 150, -1};
        // Radius 80, 30 arc points, needle 76, range 0 to 150 with ticks at 50, 100 and 150
        // running from 80 to 95, swept from 0 to 0xBFFD.
        engineDial = mfdMakeDial(80, 30, 76, 0, 150, ticks, 80, 95, 0xBFFD, 0);
        // A new dial also has BuildFuelGauges size the gauges again on its next call.
        FuelGaugesBuilt = 0;
    }
}

void BuildFuelGauges() {
    if (FuelGaugesBuilt) return;
    const Plane* plane = GetPlane(PlayerPlaneId);
    const PlaneTypeData* type = plane != nullptr ? plane->typeRow : nullptr;
    // External capacity counts two wing tanks and the centre tank; without a plane or type both
    // capacities are 0.
    const double external = type != nullptr ? 2.0 * type->wingTankFuel + type->centreTankFuel : 0.0;
    const double internal = type != nullptr ? type->internalFuel : 0.0;
    auto rounded = [](double v) {
        // Rounded to the nearest whole unit and kept within 0 to INT32_MAX for the gauge range.
        return static_cast<std::int32_t>(std::clamp(std::lround(v), 0L, static_cast<long>(INT32_MAX)));
    };
    FuelCapacityInternal = internal;
    FuelCapacityExternal = external;
    FuelGaugeExternal = mfdMakeBarGauge(60, 280, 20, 0, rounded(external));
    FuelGaugeInternal = mfdMakeBarGauge(60, 280, 20, 0, rounded(internal));
    // Set even when the capacities came out 0, so the gauges keep that range until the flag is
    // cleared.
    FuelGaugesBuilt = 1;
}

void ResetSymbolTables() {
    // Lets the next build calls make new tables; the tables made earlier stay owned by their
    // vectors.
    symbolTablesBuilt = false;
    hudTablesBuilt = false;
    ContactCircle = PentagonTable = MarkerRing = nullptr;
    HudSmallCircle = HudNoseCircle = HudFineCircle = nullptr;
    engineDial = nullptr;
    FuelGaugeExternal = FuelGaugeInternal = nullptr;
    FuelCapacityInternal = FuelCapacityExternal = 0.0;
    FuelGaugesBuilt = 0;
    BaySymbols = {};
    baySymbolsLoaded = false;
}
