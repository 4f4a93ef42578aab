// The MFDs' moving map: a picture of the theatre built from 16 x 16 tiles,
// scrolled under the aircraft in a 512 x 512 buffer used as a torus (only
// the border of tiles is redrawn as the aircraft moves) and turned with its
// heading, with the target names written over it; and the route pages'
// transform between the world and the page. The avionics start-up and the
// mission load read the map (LoadMovingMap); the instrument layout scrolls it
// (UpdateMovingMap); the map page draws it (DrawMovingMap, DrawMapTargets).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/fixmath.h"

constexpr int MAP_TILE_PIXELS = 16;
constexpr std::size_t MAP_TILE_STORE_BYTES = 0xC0000;  // 256-wide atlas of 3072 tiles
constexpr int MAP_TILE_CAPACITY = 3072;
constexpr int MAP_ATLAS_WIDTH = 256;
constexpr int MAP_TILE_PITCH = 17;       // the tile picture: a tile and one spare pixel
constexpr int MAP_PICTURE_WIDTH = 320;   // the least width of the tile picture
constexpr int MAP_BUFFER_SIZE = 512;     // the scroll buffer's side (a torus)
constexpr int MAP_WORLD_MAX = 400;       // tiles on a side of the largest world
// The last position a map can show: the start of tile 399, in world units.
constexpr std::int32_t MAP_EDGE = 399 * 524288;
constexpr int MAP_TARGETS = 2500;
constexpr int MAP_TARGET_NAME = 20;      // 19 characters and the end

// A target name on the map: upper case, and the line of the target file
// that is the campaign target area's number.
struct MapTarget {
    char name[MAP_TARGET_NAME];
    std::int16_t targetIndex;
};
extern MapTarget MapTargets[MAP_TARGETS];
extern int MapTargetCount;

// The scroll state. lastX and lastZ (8-foot units) start at the largest
// 32-bit value so the first update redraws everything.
struct MovingMapState {
    std::int32_t lastX, lastZ;
    std::uint8_t mode;               // 0: 4 pixels a tile, 1: 8, 2: 16
    std::int32_t bufferX, bufferY;   // the position in buffer pixels, 0-511
    std::int32_t tileColumn, tileRow;
    std::int32_t halfSize;           // half the visible window, buffer pixels
    std::int32_t tilesDrawn;         // tiles blitted by the last update
};
extern MovingMapState MovingMap;
// The stores (null before the first load): the tile atlas, the 512 x 512
// buffer, the tile number of each world cell (north row first) and the
// picture's tile count.
extern std::uint8_t* MapTileStore;
extern std::uint8_t* MapScrollBuffer;
extern std::uint16_t MapTileIndex[MAP_WORLD_MAX * MAP_WORLD_MAX];
extern int MapTileCount;

// Reads the theatre's map: its target names ("campaign.trg"), then
// "lev\<stem>_.map" and "lev\<stem>_.lbm" under the base directory (the stem
// is the theatre name without its last character), for the loaded world's
// size (the file's own grid when no world is loaded yet). Fatal "Unable to open
// file %s for reading" when the ".map" cannot be opened; a ".map" with more
// than 3072 tiles, a tile number not below the count or fewer cells than the
// loaded world, and a picture narrower than 320 or too short for its tile
// rows, are fatal naming the file.
void LoadMovingMap(const char* theatre);
// The ".map" already in memory: the tile count and the world's cells into
// MapTileIndex; fatal as LoadMovingMap says (file names the source).
void ReadMovingMapIndex(const std::uint8_t* data, std::size_t size, std::int32_t worldWidth,
                        std::int32_t worldHeight, const char* file);
// The tile picture already in memory (width x height bytes): each 16 x 16
// tile at (17i, 17r) into its place in the atlas.
void ReadMapTiles(const std::uint8_t* picture, std::int32_t width, std::int32_t height, int tileCount,
                  const char* file);
// The target names of "lev\campaign.trg" under the base directory: a missing
// file leaves the list empty. Lines: "REM" comments, or an ignored token, x,
// y (decimal, else fatal "Load Targets - Invalid x coord" / "... y coord"),
// an ignored token and the name (cut to 19, upper-cased; empty or repeated
// names skipped). Fatal "Target file is too long" when lines are left with
// the list full.
void LoadMapTargets();

// Scrolls the buffer to the world position (world units) for the zoom value
// (below 128 16 pixels a tile, below 255 8, else 4; the window spans
// zoom / 4 tiles): the border of tiles, or everything when forced, when the
// mode changed or when the position moved more than a tile. Positions
// outside the map change nothing.
void UpdateMovingMap(std::int32_t x, std::int32_t z, int zoom, int force);
// The visible window of the buffer over the whole page (-500..499 of the
// current MFD viewport), turned by -rotation so it covers the page at any
// heading.
void DrawMovingMap(Angle rotation);
// The names of the listed target areas within range of (x, z) (8-foot
// units) at the page's scale, turned by -rotation; which categories show
// depends on the zoom value.
void DrawMapTargets(std::int32_t x, std::int32_t z, int zoom, int scale, Angle rotation);

// The route pages' transform: centre (8-foot units), rotation, the page's y
// offset and the scale num / den.
struct MapTransform {
    std::int32_t centreX, centreZ;
    Angle rotation;
    std::int32_t yOffset;
    std::int32_t scaleNum, scaleDen;
};
extern MapTransform MapPageTransform;
void SetMapTransform(std::int32_t centreX, std::int32_t centreZ, Angle rotation, std::int32_t yOffset,
                     std::int32_t scaleNum, std::int32_t scaleDen);
// World (x, z) to the page point out[0], out[1], and back.
void WorldToMapPage(std::int32_t out[2], std::int32_t x, std::int32_t z);
void MapPageToWorld(std::int32_t out[2], std::int32_t pageX, std::int32_t pageY);
