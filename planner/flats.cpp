/*
 * Loads the AWACS map's flat shapes in two passes. ReadFlatShapeDesc parses the description once
 * per run: it sizes the loaded and draw lists and records each shape's file name, class, type and
 * lookup number. LoadFlatShapes then parses every shape file in listing order: dopoint lines
 * collect labelled points, drwpoly lines collect label references, and return resolves them into
 * the next shape's polygons. The draw list becomes a deep copy with the plane outlines scaled. The
 * place, gadget and draw functions then take a draw shape to screen polygons through a scratch
 * shape such as AllocTempFlatShape's. All parse state lives in file-level variables, so two parses
 * must not overlap.
 */
#include "planner/flats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/datapath.h"
#include "core/dosfile.h"
#include "core/fatal.h"
#include "core/fixmath.h"
#include "core/parser.h"
#include "planner/awacs.h"
#include "planner/mapview.h"
#include "render/screenpoly.h"
#include "sim/sides.h"

FlatShape* FlatShapes = nullptr;
FlatShape* FlatDrawShapes = nullptr;
std::int32_t FlatShapeCapacity = 0;
std::int32_t FlatShapeCount = 0;
// Zero-filled, so a class and type pair that no FLAT_SHAPE line named maps to shape 0.
// GetFlatShape then returns the first draw shape for it whenever any shape exists.
std::uint8_t FlatShapeLookup[FLAT_CLASSES * FLAT_TYPES_PER_CLASS] = {};

namespace {

// More shapes than this is an allocation the store refuses.
constexpr std::int32_t MAX_FLAT_SHAPES = 4096;

// Indexed by class number and matched by exact string compare. Slot 12 is null and can never
// match, and only classes that typeList answers for get past kwFlatShape.
const char* const classNames[FLAT_CLASSES] = {
    "PLANE", "SHIP", "GBASED", "BORDER", "WAYPOINT_ROUTE", "VEL_VEC", "AWACS_SYMBOL", "AWACS_CALLSIGN_TEXT",
    "AWACS_FLIGHT_ID_TEXT", "FLIGHT", "AWACS_PLANE_TYPE_TEXT", "NATION", nullptr, "GROUP", "AIRBASE", "NO_CLASS"};

// A type's number is its position here, so F14 is 0, F15C 1 and F16 2; the null entry ends the
// search.
const char* const planeTypes[] = {
    "F14", "F15C", "F16", "F16U", "F18E", "Q71", "EFA", "RAFALE", "SU37", "SU35", "SU27", "MIG21", "MIG35",
    "MIG29M", "MIG31", "F117A", "F15E", "A10", "B2", "JAST", "TORNADO", "AV8", "HAWK", "MIRAGE", "MIG27", "SU25",
    "SU30", "SU34", "U2S", "AURORA", "EC130", "RC135", "MIG25R", "MIG27R", "MYA17", "DARKSTAR", "TIER2", "DECOY",
    "TU300", "COMANCHE", "APACHE", "STALLION", "BHAWK", "CHINOOK", "COBRA", "MI24", "MI26", "MI28", "MI40", "KA50",
    "C17", "V22", "C130J", "GALAXY", "IL76MF", "ANT70", "E3", "E8", "A50", "KC135", "IL78R", "C747", "C767",
    "LEARJET", "UFO1", "UFO2", nullptr};
const char* const symbolTypes[] = {"ARROW", "TRI1", "TRI2", "TRI3", nullptr};
const char* const nationTypes[] = {"USA", "CHINA", "UK", "FRANCE", "SAUDI", "YEMEN", "EGYPT", "SUDAN",
                                   "ETHIOPIA", "ERITREA", "SOMALIA", "RUSSIAN", "DJIBOUTI", "ALIEN", "RED_SEA",
                                   nullptr};
const char* const noTypes[] = {nullptr};

// The type names of a class; null for a class FLAT_SHAPE does not accept.
const char* const* typeList(int shapeClass) {
    switch (shapeClass) {
    case FLAT_CLASS_PLANE: return planeTypes;
    // SHIP and GBASED get an empty list, so any FLAT_SHAPE line of these classes fails its type
    // match.
    case FLAT_CLASS_SHIP:
    case FLAT_CLASS_GBASED: return noTypes;
    case FLAT_CLASS_AWACS_SYMBOL: return symbolTypes;
    case FLAT_CLASS_NATION: return nationTypes;
    default: return nullptr;
    }
}

// Set once a description has been parsed; ReadFlatShapeDesc then returns early until
// FreeFlatShapes clears it.
bool descRead = false;
// Set by USE_KBT_PATH and cleared at each description read. While set, each later FLAT_SHAPE file
// name is placed below the base directory by MakeBasePath.
bool useKbtPath = false;
// Prefix from SHAPE_PATH, joined in front of each later FLAT_SHAPE file name; empty until one
// appears.
char shapePath[FLAT_FILE_CHARS] = {};
// Scratch shape of AllocTempFlatShape; its polygon buffer is allocated on the first request and
// kept until FreeFlatShapes.
FlatShape tempShape{};

// Shape-file reading state.
struct FlatPoint {
    // Polygons name points by this label, not by their order, so labels may skip numbers or come
    // in any order.
    std::int32_t label;
    std::int16_t x, z;
};
// A drwpoly line before return turns its labels into coordinates: a colour and up to four point
// labels.
struct FlatPolyRefs {
    std::int16_t colour;
    std::int16_t count;
    std::int32_t labels[4];
};
// Points and polygons of the shape file being read; loadShapeFile resets both counts at the start
// of each file.
FlatPoint points[FLAT_MAX_POINTS];
FlatPolyRefs polyRefs[FLAT_MAX_POLYS];
int pointCount = 0;
int polyCount = 0;
// Degrees from roty. It turns every dopoint read after it in the same file and is reset to 0 at
// each file.
double rotation = 0;

void flatsError(Parser* parser) {
    FatalError("Flats file error %s at line %hd", parser->token, static_cast<short>(parser->lineNumber));
}
void shapeError(Parser* parser) {
    FatalError("Shape file error %s at line %hd", parser->token, static_cast<short>(parser->lineNumber));
}

// Frees the polygon array of each of the first n shapes and zeroes its count, leaving the list
// itself allocated. Slots that were never filled hold null from calloc, so n may be the capacity.
void freePolys(FlatShape* list, std::int32_t n) {
    if (!list) return;
    for (std::int32_t i = 0; i < n; ++i) {
        std::free(list[i].polys);
        list[i].polys = nullptr;
        list[i].polyCount = 0;
    }
}

// ---- description ----

void kwNumFlatShapes(Parser* parser) {
    // The old lists and the lookup are discarded before the new size is checked, so a second
    // NUM_FLAT_SHAPES drops every shape named before it.
    const std::int32_t n = ParseInt(parser);
    freePolys(FlatShapes, FlatShapeCapacity);
    freePolys(FlatDrawShapes, FlatShapeCapacity);
    std::free(FlatShapes);
    std::free(FlatDrawShapes);
    FlatShapes = FlatDrawShapes = nullptr;
    FlatShapeCapacity = 0;
    // A second NUM_FLAT_SHAPES starts the list again.
    FlatShapeCount = 0;
    std::memset(FlatShapeLookup, 0, sizeof FlatShapeLookup);
    if (n < 0 || n > MAX_FLAT_SHAPES) FatalError("unable to alloc flats list [%d]", n);
    // At least one slot is allocated, so a count of 0 still gives non-null lists, yet capacity 0
    // makes any FLAT_SHAPE fatal. calloc leaves every polys pointer null and every count 0 until
    // the shape files are read.
    FlatShapes = static_cast<FlatShape*>(std::calloc(static_cast<std::size_t>(std::max(n, 1)), sizeof(FlatShape)));
    if (!FlatShapes) FatalError("unable to alloc flats list [%d]", n);
    FlatDrawShapes = static_cast<FlatShape*>(std::calloc(static_cast<std::size_t>(std::max(n, 1)), sizeof(FlatShape)));
    if (!FlatDrawShapes) FatalError("unable to alloc flats draw list [%d]", n);
    FlatShapeCapacity = n;
}

void kwUseKbtPath(Parser*) { useKbtPath = true; }

// Longer paths are cut to 255 characters by snprintf.
void kwShapePath(Parser* parser) {
    ParseNextToken(parser);
    std::snprintf(shapePath, sizeof shapePath, "%s", parser->token);
}

void kwFlatShape(Parser* parser) {
    ParseNextToken(parser);
    int shapeClass = -1;
    for (int c = 0; c < FLAT_CLASSES; ++c)
        if (classNames[c] && std::strcmp(classNames[c], parser->token) == 0) shapeClass = c;
    if (shapeClass < 0) FatalError("Unable to match shape_class %s", parser->token);
    ParseNextToken(parser);
    const char* const* types = typeList(shapeClass);
    if (!types) FatalError("Unknown shape_class type %d", shapeClass);
    int type = -1;
    for (int t = 0; types[t]; ++t)
        if (std::strcmp(types[t], parser->token) == 0) type = t;
    if (type < 0) FatalError("Unable to match type %s", parser->token);
    if (!FlatShapes) flatsError(parser);
    // Capacity comes from NUM_FLAT_SHAPES, which must come earlier in the file for FlatShapes to
    // exist.
    if (FlatShapeCount >= FlatShapeCapacity) FatalError("Too many shapes %d (%d)", FlatShapeCount, FlatShapeCapacity);
    ParseNextToken(parser);
    FlatShape& shape = FlatShapes[FlatShapeCount];
    char relative[2 * FLAT_FILE_CHARS];
    std::snprintf(relative, sizeof relative, "%s%s", shapePath, parser->token);
    // Below the base directory; with none the path stays relative.
    char path[2 * FLAT_FILE_CHARS];
    // With USE_KBT_PATH, the result of MakeBasePath decides success; otherwise success means
    // snprintf did not cut the name.
    const bool whole = useKbtPath ? MakeBasePath(path, sizeof path, relative)
                                  : std::snprintf(path, sizeof path, "%s", relative) < static_cast<int>(sizeof path);
    // The path must also fit fileName with its terminator, so it can have at most 255 characters.
    if (!whole || std::strlen(path) > FLAT_FILE_CHARS - 1) flatsError(parser);
    std::memcpy(shape.fileName, path, std::strlen(path) + 1);
    shape.shapeClass = static_cast<std::uint8_t>(shapeClass);
    shape.type = static_cast<std::uint8_t>(type);
    // Numbers past 255 do not fit the 8-bit table: that pair stays unset.
    FlatShapeLookup[shapeClass * FLAT_TYPES_PER_CLASS + type] =
        FlatShapeCount <= 255 ? static_cast<std::uint8_t>(FlatShapeCount) : 0;
    ++FlatShapeCount;
}

// Null-terminated keyword table handed to ParseKeywordFile for the description.
ParseKeyword descKeywords[] = {
    {"NUM_FLAT_SHAPES", kwNumFlatShapes}, {"USE_KBT_PATH", kwUseKbtPath}, {"SHAPE_PATH", kwShapePath},
    {"FLAT_SHAPE", kwFlatShape}, {nullptr, nullptr},
};

// ---- shape files ----

std::int32_t shapeCounter = 0;

void kwRoty(Parser* parser) { rotation = ParseFloat(parser); }
// Reads two tokens and drops them, so a scale line changes nothing in the stored shape.
void kwScale(Parser* parser) {
    ParseNextToken(parser);
    ParseNextToken(parser);
}

// Reads the label, x, a third value that is dropped, and z, so the shape keeps only the horizontal
// plane. Example: dopoint 3 10 5 20 with no roty stores label 3 at (10, 20).
void kwDopoint(Parser* parser) {
    const std::int32_t label = ParseInt(parser);
    const std::int16_t x = static_cast<std::int16_t>(ParseInt(parser));
    ParseInt(parser);
    const std::int16_t z = static_cast<std::int16_t>(ParseInt(parser));
    if (pointCount >= FLAT_MAX_POINTS) FatalError("Too many points%d", pointCount + 1);
    FlatPoint& p = points[pointCount++];
    p.label = label;
    p.x = x;
    p.z = z;
    // With a nonzero roty the stored point is the rotated one, so later polygons refer to rotated
    // coordinates.
    if (rotation != 0) {
        std::int16_t out[2];
        SetRotation2D(DegreesToAngle(rotation));
        Rotate2D(out, x, z);
        p.x = out[0];
        p.z = out[1];
    }
}

// Reads a colour, then point labels until the parser gives an empty token; a fifth label, or no
// label at all, is fatal.
void kwDrwpoly(Parser* parser) {
    const std::int16_t colour = static_cast<std::int16_t>(ParseInt(parser));
    if (polyCount >= FLAT_MAX_POLYS) FatalError("Too many polys %d in shape", polyCount + 1);
    FlatPolyRefs& poly = polyRefs[polyCount];
    poly.colour = colour;
    poly.count = 0;
    for (;;) {
        ParseNextToken(parser);
        if (parser->token[0] == '\0') break;
        if (poly.count >= 4) FatalError("too many points %d in poly", poly.count + 1);
        // Base 0 lets a label be decimal, 0x hexadecimal or 0-prefixed octal; it must equal a
        // dopoint label to resolve.
        poly.labels[poly.count++] = static_cast<std::int32_t>(std::strtol(parser->token, nullptr, 0));
    }
    // A polygon without a vertex is the file's error.
    if (poly.count == 0)
        FatalError("Shape file error %s at line %hd", "drwpoly", static_cast<short>(parser->lineNumber));
    ++polyCount;
}

// Ends a shape: the Nth return across all shape files fills shape N, so a file with no return or
// with two shifts every later shape. Each label is looked up among the file's points, the first
// match wins, and an unknown label is fatal. z is negated, so point (10, 20) becomes vertex (10,
// -20).
void kwReturn(Parser*) {
    if (shapeCounter >= FlatShapeCapacity) FatalError("Too many shapes %d", shapeCounter);
    FlatShape& shape = FlatShapes[shapeCounter];
    std::free(shape.polys);
    // At least one slot, so polys is non-null even for a shape without polygons; vertex slots past
    // a polygon's count stay zero.
    shape.polys = static_cast<FlatPoly*>(std::calloc(static_cast<std::size_t>(std::max(polyCount, 1)), sizeof(FlatPoly)));
    if (!shape.polys) FatalError("Unable to alloc polys %d", polyCount);
    for (int i = 0; i < polyCount; ++i) {
        FlatPoly& out = shape.polys[i];
        out.colour = polyRefs[i].colour;
        out.count = polyRefs[i].count;
        for (int v = 0; v < polyRefs[i].count; ++v) {
            const FlatPoint* found = nullptr;
            for (int p = 0; p < pointCount && !found; ++p)
                if (points[p].label == polyRefs[i].labels[v]) found = &points[p];
            if (!found) FatalError("unable to match index %d", polyRefs[i].labels[v]);
            out.v[v][0] = found->x;
            out.v[v][1] = static_cast<std::int16_t>(-found->z);
        }
    }
    shape.polyCount = static_cast<std::int16_t>(polyCount);
    ++shapeCounter;
}

// Moves the cursor to the end of the line so the rest of it is ignored.
void skipLine(Parser* parser) { parser->cursor = static_cast<std::int16_t>(std::strlen(parser->line)); }

ParseKeyword shapeKeywords[] = {
    {"roty", kwRoty}, {"scale", kwScale}, {"dopoint", kwDopoint}, {"drwpoly", kwDrwpoly}, {"return", kwReturn},
    {"end", skipLine}, {"shape", skipLine}, {"texture", skipLine}, {"scaledown", skipLine}, {"sortfix", skipLine},
    {nullptr, nullptr},
};

// Clears the per-file points, polygons and roty before parsing; a file of size 0 counts as
// missing.
void loadShapeFile(const char* path) {
    pointCount = 0;
    polyCount = 0;
    rotation = 0;
    if (dosFileSize(path) == 0) FatalError("ERROR: Unable to find shape file - %s", path);
    const DosHandle handle = dosOpen(path);
    if (handle == -1) FatalError("ERROR: Unable to open shape file - %s", path);
    ParseKeywordFile(handle, shapeKeywords, shapeError);
}

}  // namespace

// Null for out-of-range classes and for class 12, which has no name.
const char* FlatClassName(int shapeClass) {
    return shapeClass >= 0 && shapeClass < FLAT_CLASSES ? classNames[shapeClass] : nullptr;
}

// A second call returns the count of the first read without opening path, even when path differs.
// Otherwise the path switch, count and shape path are reset before parsing.
std::int32_t ReadFlatShapeDesc(const char* path) {
    if (descRead) return FlatShapeCount;
    useKbtPath = false;
    FlatShapeCount = 0;
    shapePath[0] = '\0';
    if (dosFileSize(path) == 0) FatalError("ERROR: Unable to find flat shape desc file - %s", path);
    const DosHandle handle = dosOpen(path);
    if (handle == -1) FatalError("ERROR: Unable to open flat shape desc file - %s", path);
    ParseKeywordFile(handle, descKeywords, flatsError);
    descRead = true;
    return FlatShapeCount;
}

// The polygons of both lists are freed before the shape files are read again, and shapeCounter
// restarts so that the first return fills shape 0.
void LoadFlatShapes(const char* path) {
    ReadFlatShapeDesc(path);
    // Each load replaces the polygons of the last one.
    freePolys(FlatShapes, FlatShapeCapacity);
    freePolys(FlatDrawShapes, FlatShapeCapacity);
    shapeCounter = 0;
    for (std::int32_t i = 0; i < FlatShapeCount; ++i) loadShapeFile(FlatShapes[i].fileName);
    // The draw list gets its own polygon arrays, so rescaling it leaves the loaded list as read.
    for (std::int32_t i = 0; i < FlatShapeCount; ++i) {
        const FlatShape& from = FlatShapes[i];
        FlatShape& to = FlatDrawShapes[i];
        std::memcpy(to.fileName, from.fileName, sizeof to.fileName);
        to.shapeClass = from.shapeClass;
        to.type = from.type;
        to.polyCount = from.polyCount;
        to.polys = static_cast<FlatPoly*>(std::calloc(static_cast<std::size_t>(std::max<int>(from.polyCount, 1)), sizeof(FlatPoly)));
        if (!to.polys) FatalError("Unable to alloc polys %d", from.polyCount);
        if (from.polys && from.polyCount > 0)
            std::memcpy(to.polys, from.polys, sizeof(FlatPoly) * static_cast<std::size_t>(from.polyCount));
    }
    // Plane outlines shrink to 524/65536 of their file size: 1000 becomes 524000 >> 16 = 7.
    ScaleFlatShapeClass(FLAT_CLASS_PLANE, FLAT_PLANE_SCALE);
}

// Returns null before any load or for out-of-range arguments. Otherwise the lookup gives the shape
// number, and a number not below FlatShapeCount also yields null.
const FlatShape* GetFlatShape(int shapeClass, int type) {
    if (!FlatDrawShapes || shapeClass < 0 || shapeClass >= FLAT_CLASSES || type < 0 || type >= FLAT_TYPES_PER_CLASS)
        return nullptr;
    const int number = FlatShapeLookup[shapeClass * FLAT_TYPES_PER_CLASS + type];
    return number < FlatShapeCount ? &FlatDrawShapes[number] : nullptr;
}

// Returns the same object on every call, with its count reset to 0 and old polygon data left in
// place, so one caller's shape is lost when the next caller asks.
FlatShape* AllocTempFlatShape() {
    if (!tempShape.polys) {
        tempShape.polys = static_cast<FlatPoly*>(std::calloc(FLAT_MAX_POLYS, sizeof(FlatPoly)));
        if (!tempShape.polys) FatalError("Unable to alloc shape polys");
    }
    tempShape.polyCount = 0;
    return &tempShape;
}

// Copies only the polygon count and the polygons, not the name, class or type; the destination's
// buffer must hold the source's count.
void CopyFlatShape(const FlatShape* source, FlatShape* destination) {
    destination->polyCount = source->polyCount;
    if (source->polyCount > 0)
        std::memcpy(destination->polys, source->polys, sizeof(FlatPoly) * static_cast<std::size_t>(source->polyCount));
}

// All four vertex slots are scaled, whatever a polygon's count. The product is taken in 64 bits so
// that large factors do not overflow before the shift.
void ScaleFlatShape(FlatShape* shape, std::int32_t factor) {
    for (int i = 0; i < shape->polyCount; ++i)
        for (auto& v : shape->polys[i].v)
            for (std::int16_t& c : v)
                c = static_cast<std::int16_t>((static_cast<std::int64_t>(factor) * c) >> 16);
}

void ScaleFlatShapeClass(int shapeClass, std::int32_t factor) {
    for (std::int32_t i = 0; i < FlatShapeCount; ++i)
        if (FlatDrawShapes[i].shapeClass == shapeClass) ScaleFlatShape(&FlatDrawShapes[i], factor);
}

// Copies the loaded polygons back over the draw shapes of the class, undoing any scaling. The
// counts match because the draw list was copied from the loaded list.
void RestoreFlatShapeClass(int shapeClass) {
    for (std::int32_t i = 0; i < FlatShapeCount; ++i)
        if (FlatDrawShapes[i].shapeClass == shapeClass) CopyFlatShape(&FlatShapes[i], &FlatDrawShapes[i]);
}

// The rotation is set once for all polygons. Each of the four vertex slots is turned, moved by (x,
// z) and narrowed to 16 bits; the destination must have room for the source's polygon count.
void PlaceFlatShape(const FlatShape* source, FlatShape* destination, std::uint16_t angle, std::int32_t x,
                    std::int32_t z, std::int16_t colour) {
    SetRotation2D(angle);
    for (int i = 0; i < source->polyCount; ++i) {
        const FlatPoly& in = source->polys[i];
        FlatPoly& out = destination->polys[i];
        out.count = in.count;
        out.colour = colour;
        for (int v = 0; v < 4; ++v) {
            std::int16_t turned[2];
            Rotate2D(turned, in.v[v][0], in.v[v][1]);
            out.v[v][0] = static_cast<std::int16_t>(turned[0] + x);
            out.v[v][1] = static_cast<std::int16_t>(turned[1] + z);
        }
    }
    destination->polyCount = source->polyCount;
}

// Each coordinate is offset by half the map size, so vertices are taken about the map centre. It
// is then scaled by 256 against 16 x the view's left or top, so 16 units of left equal one map
// unit, and multiplied by zoom over 65536. Example: mapSize 1024, left 0, zoom 256 and vertex x 0
// give 512 x 256 x 256 / 65536 = 512.
void FlatShapeToGadget(const FlatShape* source, FlatShape* destination, const MapView* view) {
    const std::int64_t half = view->mapSize / 2;
    for (int i = 0; i < source->polyCount; ++i) {
        const FlatPoly& in = source->polys[i];
        FlatPoly& out = destination->polys[i];
        out.colour = in.colour;
        out.count = in.count;
        for (int v = 0; v < 4; ++v) {
            out.v[v][0] = static_cast<std::int16_t>(((half + in.v[v][0]) * 256 - 16LL * view->left) * view->zoom / 65536);
            out.v[v][1] = static_cast<std::int16_t>(((half + in.v[v][1]) * 256 - 16LL * view->top) * view->zoom / 65536);
        }
    }
    destination->polyCount = source->polyCount;
}

// The count is clamped to 0-4 so Draw2DPolygon never reads past the four vertices.
void DrawFlatShape(const FlatShape* shape) {
    for (int i = 0; i < shape->polyCount; ++i) {
        const FlatPoly& poly = shape->polys[i];
        Draw2DPolygon(poly.colour, std::clamp<int>(poly.count, 0, 4), poly.v);
    }
}

// The allegiance is sorted into ally, enemy or neither, and the kinds of the first two cases pick
// one of three palette indices by that. Kind 19 checks the enemy test alone and gives other sides
// one of two indices by AwacsToggles.nations. Kind 22 uses one index for allies and neutrals, and
// an unknown kind is fatal.
int GetFlatShapeColour(int symbolKind, std::uint8_t allegiance) {
    const bool ally = IsPlayerAlly(allegiance) != 0, enemy = !ally && IsPlayerEnemy(allegiance) != 0;
    switch (symbolKind) {
    case 1: case 3: case 12: case 16: case 17: case 20: case 23: return ally ? 221 : enemy ? 217 : 213;
    case 24: return ally ? 222 : enemy ? 218 : 214;
    case 19:
        if (IsPlayerEnemy(allegiance)) return 217;
        return AwacsToggles.nations ? 239 : 241;
    case 22: return ally ? 239 : enemy ? 217 : 239;
    case 21: return 237;
    default: FatalError("Unknown shape class %d in set shape colour", symbolKind); return 0;
    }
}

// A full turn is 65536; the value is rounded to the nearest step and wrapped into range, and
// non-finite input gives 0. Examples: 90 gives 16384, -90 gives 49152 and 360 gives 0.
std::uint16_t DegreesToAngle(double degrees) {
    const double factor = 65536.0 * (1.0 / 360.0);
    if (!std::isfinite(degrees)) return 0;
    double turns = std::fmod(std::floor(degrees * factor + 0.5), 65536.0);
    if (turns < 0) turns += 65536.0;
    return static_cast<std::uint16_t>(turns);
}

// 57.29577951 is the number of degrees per radian.
std::uint16_t RadiansToAngle(double radians) { return DegreesToAngle(radians * 57.29577951); }

// Puts the store back to its state before any load, including the read-once flag, so the next
// ReadFlatShapeDesc parses its file again.
void FreeFlatShapes() {
    freePolys(FlatShapes, FlatShapeCapacity);
    freePolys(FlatDrawShapes, FlatShapeCapacity);
    std::free(FlatShapes);
    std::free(FlatDrawShapes);
    FlatShapes = FlatDrawShapes = nullptr;
    FlatShapeCapacity = 0;
    FlatShapeCount = 0;
    std::memset(FlatShapeLookup, 0, sizeof FlatShapeLookup);
    std::free(tempShape.polys);
    tempShape = FlatShape{};
    descRead = false;
}
