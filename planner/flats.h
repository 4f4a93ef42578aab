// Flat map shapes: outlines of filled polygons in map units that the AWACS
// map rotates to a heading, scales to its zoom, moves and colours by
// allegiance before drawing them into its region. The description file
// "flatdesc.txt" names one small shape file per shape; the front end's build
// and the game main (before a flight) load them. Game thread only.
#pragma once

#include <cstdint>

struct MapView;

// Shape classes: the position of the class name in the description's table.
enum : std::uint8_t {
    FLAT_CLASS_PLANE = 0, FLAT_CLASS_SHIP = 1, FLAT_CLASS_GBASED = 2, FLAT_CLASS_AWACS_SYMBOL = 6,
    FLAT_CLASS_NATION = 11,
};
constexpr int FLAT_CLASSES = 16;
constexpr int FLAT_TYPES_PER_CLASS = 128;
constexpr int FLAT_MAX_POINTS = 512;
constexpr int FLAT_MAX_POLYS = 512;
constexpr int FLAT_FILE_CHARS = 256;
// The draw list's aircraft outlines start at 524/65536 of their file size.
constexpr std::int32_t FLAT_PLANE_SCALE = 524;

struct FlatPoly {
    std::int16_t colour;
    std::int16_t count;           // 1-4
    std::int16_t v[4][2];         // (x, z), map units
};

struct FlatShape {
    char fileName[FLAT_FILE_CHARS];
    std::uint8_t shapeClass;
    std::uint8_t type;
    std::int16_t polyCount;
    FlatPoly* polys;
};

// The loaded list (as read, never changed) and the draw list (the working
// copy the AWACS map rescales), NUM_FLAT_SHAPES each; the shapes named so far.
extern FlatShape* FlatShapes;
extern FlatShape* FlatDrawShapes;
extern std::int32_t FlatShapeCapacity;
extern std::int32_t FlatShapeCount;
// Shape number by class x 128 + type; 0 where no FLAT_SHAPE line set it.
extern std::uint8_t FlatShapeLookup[FLAT_CLASSES * FLAT_TYPES_PER_CLASS];

// Reads the description (once per run) and every shape file, then builds
// the draw list with the aircraft outlines scaled.
void LoadFlatShapes(const char* path);
// The description only: its shape count (no second read in a run).
std::int32_t ReadFlatShapeDesc(const char* path);
// The draw-list shape for (class, type): polygon count and polygons.
const FlatShape* GetFlatShape(int shapeClass, int type);
// A shape with room for 512 polygons, owned by the store.
FlatShape* AllocTempFlatShape();
void CopyFlatShape(const FlatShape* source, FlatShape* destination);
void ScaleFlatShapeClass(int shapeClass, std::int32_t factor);
void RestoreFlatShapeClass(int shapeClass);
// Every coordinate c becomes factor x c >> 16.
void ScaleFlatShape(FlatShape* shape, std::int32_t factor);
// Source turned by the binary angle, moved by (x, z), every polygon coloured.
void PlaceFlatShape(const FlatShape* source, FlatShape* destination, std::uint16_t angle, std::int32_t x,
                    std::int32_t z, std::int16_t colour);
// Vertices from map units about the map centre to the view's gadget pixels.
void FlatShapeToGadget(const FlatShape* source, FlatShape* destination, const MapView* view);
void DrawFlatShape(const FlatShape* shape);
// The palette index of a symbol kind for an allegiance seen by the player.
int GetFlatShapeColour(int symbolKind, std::uint8_t allegiance);
std::uint16_t DegreesToAngle(double degrees);
std::uint16_t RadiansToAngle(double radians);
// The class names of the description file (index = class; 12 has none).
const char* FlatClassName(int shapeClass);

// Frees both lists, the temporary shape and the read-once flag (exit, tests).
void FreeFlatShapes();
