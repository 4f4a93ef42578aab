// The 3D engine's level state: Init3D starts the engine for a level and
// Close3D releases what the level loaded; the init3d file fills the level's
// tables (global textures, preloaded supershapes, directories, direction
// colours, surfaces, translation points). Also the three stores that shape
// loading and drawing share: the matrix store, the sprite-texture cache and
// the global-shape tables. Game thread only.
#pragma once

#include <cstdint>

// ---- engine state ----------------------------------------------------------------

constexpr std::uint8_t ENGINE_NEVER_OPENED = 0;
constexpr std::uint8_t ENGINE_OPEN = 1;
constexpr std::uint8_t ENGINE_CLOSED = 2;
extern std::uint8_t EngineState;

// Starts the engine for a level (see init3d.cpp); a non-empty name reads that
// init3d file at once. The first call registers Close3D at exit.
void Init3D(const char* name);
// Releases the level's 3D data; nothing unless the engine is open.
void Close3D();
// Reads the init3d file "3\<name>" under the base directory (the built-in
// global textures when it is missing) and applies every section.
void ReadInit3dFile(const char* name);

// ---- tables the init3d file fills --------------------------------------------------

constexpr int SURFACE_COUNT = 1000;
constexpr int SURFACE_DATA_WORDS = 15;
struct SurfaceRecord {
    std::uint8_t type;    // 0 txtr, 1 colr, 2 gour, 3 flat
    std::uint8_t count;   // data words in use (txtr: after the first)
    std::int16_t data[SURFACE_DATA_WORDS];
};
static_assert(sizeof(SurfaceRecord) == 32);
extern SurfaceRecord SurfaceTable[SURFACE_COUNT];

// Opcode 154's fixed colours by direction index 0-10 (0 at start).
constexpr int DIRECTION_COLOURS = 11;
extern std::uint8_t DirectionColourTable[DIRECTION_COLOURS];

// "\spr\" at start; at most 15 characters, a backslash at both ends.
constexpr int INIT3D_DIR_MAX = 15;
extern char TextureMapDirectory[INIT3D_DIR_MAX + 1];
extern char SpriteDirectory[INIT3D_DIR_MAX + 1];

// ---- matrix store ----------------------------------------------------------------

// At most 999 distinct matrices; the 1000th is fatal "init3d:too many matrix allocations".
constexpr int SHAPE_MATRIX_CAPACITY = 1000;
extern std::int32_t ShapeMatrices[SHAPE_MATRIX_CAPACITY][9];
extern std::int32_t ShapeMatrixCount;
// The index of a stored matrix equal byte for byte to m, appended when none
// is. Prepared shapes keep this index in the slot the matrix pointer had.
std::int32_t AllocShapeMatrix(const std::int32_t m[9]);

// ---- sprite textures -----------------------------------------------------------

constexpr std::uint8_t SPRITE_LOADED = 1;
constexpr std::uint8_t SPRITE_FROM_CACHE = 2;
// Resolves the sprite-texture reference at `reference` (the 8-byte link,
// handle and state block, then the name) that lies within the shape's
// bytes; handle and state are written as native words (loaded form). Fatal "init3d: couldn't find '%s'"
// for a sprite file that does not exist.
void LoadShapeSprite(std::uint8_t* reference);
// Forgets every cached sprite: their nodes and memory go with the level
// allocator and the memory blocks (Init3D, Close3D; tests that reset those).
void ResetSpriteCache();
// Entries of the cache (tests).
int SpriteCacheCount();

// ---- global-shape tables ---------------------------------------------------------

constexpr int DEFAULT_GLOBAL_SHAPES = 100;
extern std::int16_t DefaultGlobalShapes[DEFAULT_GLOBAL_SHAPES];
// The table opcode 81 reads: the default array or an instance's locals.
extern std::int16_t* CurrentGlobalShapes;
// Entries of the current table: 100 for the default one, the instance's
// LOCAL_GLOBALS locals for an instance's.
extern std::int32_t CurrentGlobalShapeCount;
void UseDefaultGlobalShapes();
// Makes the instance's LOCAL_GLOBALS locals current when it has them.
void UseInstanceGlobalShapes(std::int16_t instance);
