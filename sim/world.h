// The loaded worlds: square grids of terrain tiles, each cell naming one
// supershape instance, read from three files of one base name (".env" grid,
// ".asc" tags, ".lst" supershape names per tag). Level loading loads the
// terrain (world 0) and each cloud layer; the terrain queries work on the
// current world (UseWorld). Also walks the square window of tiles around the
// camera for drawing. Game thread only.
#pragma once

#include <cstdint>

#include "core/memory.h"

constexpr int MAX_WORLDS = 4;
// Tile edge of an "ENV1" world in 8-foot units, and its base-2 logarithm.
constexpr std::int32_t ENV1_TILE_SIZE = 2048;
constexpr std::int32_t ENV1_TILE_SHIFT = 11;
// Largest grid side and tile size the reader accepts: a grid fits one
// allocation, and a tile stays well inside 16-bit supershape coordinates.
constexpr std::int32_t MAX_WORLD_SIDE = 4096;
constexpr std::int32_t MAX_TILE_SIZE = 1 << 15;
// Longest tag directory name, and the largest name block of a ".lst" file.
constexpr int TAG_NAME_MAX = 60;
constexpr std::int32_t MAX_LST_NAME_BLOCK = 400000;
constexpr int DEFAULT_TERRAIN_WINDOW = 20;

struct World {
    std::int32_t width;      // rows: tiles along x
    std::int32_t height;     // columns: tiles along z
    std::int16_t** rows;     // width pointers into one cell block of width x height cells
    std::int32_t tileSize;   // 8-foot units
    std::int32_t tileShift;  // log2(tileSize)
    EmmHandle rowBlock;      // the blocks behind rows and cells
    EmmHandle cellBlock;
    // The highest point (least y, 8-foot units) of all its tiles' surfaces,
    // worked out by the first sight test (sim/terrain) once the tiles are in.
    std::int16_t surfaceTop = 0;
    std::uint8_t surfaceTopKnown = 0;
};

// The loaded worlds in load order (the index is the world id), null before
// the first load, and their number.
extern World* Worlds;
extern int WorldCount;
// The world UseWorld selected last, copied for the grid queries.
extern int CurrentWorldId;
extern std::int16_t** CurrentWorldRows;
extern std::int32_t CurrentWorldWidth;
extern std::int32_t CurrentWorldHeight;
extern std::int32_t CurrentTileSize;
extern std::int32_t CurrentTileShift;
// Tiles per side of the square drawn around the camera, and the level's saved copy.
extern int TerrainWindow;
extern int SavedTerrainWindow;
// The terrain's world id (level loading keeps it; -1 before).
extern int TerrainWorld;

// One tag of the ".asc" file (lives while a world loads).
struct TileTag {
    char name[TAG_NAME_MAX + 1];
    std::uint16_t flags;  // flags >> 14: the instance rotation
};
extern TileTag* AscTags;
extern int AscTagCount;

// The ".lst" file (lives while a world loads): per tag {count, first} into
// the index table of name offsets into the name block.
struct ShapeList {
    std::int32_t* counts;
    std::int32_t* firsts;
    std::int32_t nameCount;
    std::int32_t* offsets;
    std::int32_t blockLength;
    char* names;
};
extern ShapeList WorldShapeList;

using WorldProgress = void (*)(int percent, int remainder);

// Loads name + ".env", ".asc", ".lst" (name without extension) and instances
// every cell; returns the world id. progress (may be null) hears each row.
int LoadWorldFiles(const char* name, WorldProgress progress);
int LoadWorld(const char* name);
void UseWorld(int id);
void LoadASC(const char* name);
void LoadShapeList(const char* name);
void MakeTileInstances();
void FreeShapeList();
void FreeAscTags();
// Empties the world table, freeing each world's rows and cells.
void ReleaseWorlds();
void* world_malloc(std::size_t size);

// The byte parsers behind the readers (the bytes are untrusted): each gives
// its file's fatal message on a fault.
int ParseWorldEnv(const std::uint8_t* data, std::size_t size, const char* name);
void ParseShapeList(const std::uint8_t* data, std::size_t size, const char* name);

// Cell of the current world at (row, column), or -1 outside the grid.
std::int16_t GetGridCell(std::int32_t row, std::int32_t column);

// The terrain window walk: calls visit(cell, x, y, z) for each cell of the
// n x n window (x, y, z in 16.16 fixed point of 8-foot units, computed
// modulo 2^32: only differences from the camera count), cells of -1 skipped.
// dx, dz are the drift of a cloud layer (0 for the terrain).
using TileVisitor = void (*)(std::int16_t cell, std::uint32_t x, std::uint32_t y, std::uint32_t z, void* context);
void WalkTerrainWindow(int world, std::int32_t x, std::int32_t z, std::int32_t y, std::int32_t dx, std::int32_t dz,
                       TileVisitor visit, void* context);
void DrawTerrainAround(int world, std::int32_t x, std::int32_t z, std::int32_t y);
void DrawCloudLayer(int world, std::int32_t x, std::int32_t z, std::int32_t y, std::int32_t dx, std::int32_t dz);
void ApplyTerrainWindow();
