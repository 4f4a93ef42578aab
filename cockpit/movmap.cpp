#include "cockpit/movmap.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "cockpit/mfdview.h"
#include "core/bytes.h"
#include "core/datapath.h"
#include "core/dosfile.h"
#include "core/fatal.h"
#include "core/parser.h"
#include "render/blit.h"
#include "render/font.h"
#include "render/logbase.h"
#include "render/picture.h"
#include "render/textwin.h"
#include "render/tmd.h"
#include "render/viewclip.h"
#include "sim/cg_targ.h"
#include "sim/world.h"

MapTarget MapTargets[MAP_TARGETS] = {};
int MapTargetCount = 0;
MovingMapState MovingMap = {INT_MAX, INT_MAX, 0, 0, 0, 0, 0, 0, 0};
std::uint8_t* MapTileStore = nullptr;
std::uint8_t* MapScrollBuffer = nullptr;
std::uint16_t MapTileIndex[MAP_WORLD_MAX * MAP_WORLD_MAX] = {};
int MapTileCount = 0;
MapTransform MapPageTransform = {0, 0, 0, 0, 1, 1};

namespace {

// The size of the world the index was read for (cells beyond it draw tile 0).
std::int32_t indexWidth = 0;
std::int32_t indexHeight = 0;

int scrollSlot = -1;
int tileSlot = -1;

// Whether the texture store still gives the slot to the map (its run-time
// slots start again at each engine start).
bool slotHeld(int slot, const std::uint8_t* pixels) {
    return slot >= TMD_RUNTIME_FIRST && slot < TMD_RUNTIME_FIRST + tmdRuntimeCount() && pixels &&
           tmdSlot(slot).pixels == pixels;
}

// The scroll buffer's and the tile store's texture slots; a second load in
// the same engine run (the avionics start-up, then the mission load) keeps
// them rather than taking two more of the limited run-time slots.
void allocMapBuffers() {
    if (slotHeld(scrollSlot, MapScrollBuffer) && slotHeld(tileSlot, MapTileStore)) return;
    scrollSlot = tmdAllocSlot(1);
    MapScrollBuffer = tmdGetSlot(scrollSlot);
    tileSlot = tmdAllocSlotSized(MAP_TILE_STORE_BYTES);
    MapTileStore = tmdGetSlot(tileSlot);
}

// "lev\<theatre minus its last character>_<extension>" under the base directory.
void mapPath(char (&out)[DataPathMax], const char* theatre, const char* extension) {
    char stem[64];
    std::snprintf(stem, sizeof stem, "%s", theatre ? theatre : "");
    const std::size_t length = std::strlen(stem);
    if (length > 0) stem[length - 1] = '_';
    char relative[DataPathMax];
    std::snprintf(relative, sizeof relative, "lev\\%s%s", stem, extension);
    MakeBasePath(out, relative);
}

const std::uint8_t* tileAt(int tile) {
    return MapTileStore + static_cast<std::size_t>(tile / 16) * MAP_TILE_PIXELS * MAP_ATLAS_WIDTH +
           static_cast<std::size_t>(tile % 16) * MAP_TILE_PIXELS;
}

// The tile of a cell of the 400 x 400 index (north row first); tile 0 for a
// cell beyond the loaded world, as the 400 wrap reaches on a smaller world.
int tileOfCell(std::int32_t column, std::int32_t row) {
    if (column >= indexWidth || row >= indexHeight) return 0;
    return MapTileIndex[static_cast<std::size_t>(row) * indexWidth + column];
}

std::int32_t wrap(std::int64_t value, std::int32_t modulus) {
    const std::int64_t r = value % modulus;
    return static_cast<std::int32_t>(r < 0 ? r + modulus : r);
}

// Draws the tile of window cell (column, row) (which may lie outside
// 0..399: the index wraps at 400) at its place in the buffer.
void drawCell(std::int64_t column, std::int64_t row, int pixels) {
    const int tile = tileOfCell(wrap(column, MAP_WORLD_MAX), wrap(row, MAP_WORLD_MAX));
    const std::int32_t bx = wrap(column * pixels, MAP_BUFFER_SIZE);
    const std::int32_t by = wrap(row * pixels, MAP_BUFFER_SIZE);
    const std::uint8_t* source = tileAt(tile);
    if (pixels == 16) BlitTile16(source, bx, by);
    else if (pixels == 8) BlitTile16Half(source, bx, by);
    else BlitTile16Quarter(source, bx, by);
    ++MovingMap.tilesDrawn;
}

bool isRem(const char* token) {
    return std::strlen(token) == 3 && std::toupper(static_cast<unsigned char>(token[0])) == 'R' &&
           std::toupper(static_cast<unsigned char>(token[1])) == 'E' &&
           std::toupper(static_cast<unsigned char>(token[2])) == 'M';
}

bool isDecimal(const char* token) {
    const char* p = token;
    if (*p == '-' || *p == '+') ++p;
    if (!*p) return false;
    for (; *p; ++p)
        if (*p < '0' || *p > '9') return false;
    return true;
}

}  // namespace

void ReadMovingMapIndex(const std::uint8_t* data, std::size_t size, std::int32_t worldWidth,
                        std::int32_t worldHeight, const char* file) {
    worldWidth = std::clamp(worldWidth, 0, MAP_WORLD_MAX);
    worldHeight = std::clamp(worldHeight, 0, MAP_WORLD_MAX);
    ByteReader reader(data, size);
    reader.skip(8);  // the file's own grid size: the loaded world's is used
    const int count = reader.u16le();
    if (reader.failed()) FatalError("Moving map %s is too short for its header", file);
    if (count > MAP_TILE_CAPACITY) FatalError("Moving map %s has %d tiles, more than %d", file, count, MAP_TILE_CAPACITY);
    const std::size_t cells = static_cast<std::size_t>(worldWidth) * static_cast<std::size_t>(worldHeight);
    if (reader.remaining() < cells * 2)
        FatalError("Moving map %s is shorter than the world's %dx%d grid", file, worldWidth, worldHeight);
    for (std::size_t i = 0; i < cells; ++i) {
        const int tile = reader.u16le();
        if (tile >= count)
            FatalError("Moving map %s: cell %d names tile %d of %d", file, static_cast<int>(i), tile, count);
        MapTileIndex[i] = static_cast<std::uint16_t>(tile);
    }
    MapTileCount = count;
    indexWidth = worldWidth;
    indexHeight = worldHeight;
}

void ReadMapTiles(const std::uint8_t* picture, std::int32_t width, std::int32_t height, int tileCount,
                  const char* file) {
    const int rows = (tileCount + 15) / 16;
    if (width < MAP_PICTURE_WIDTH)
        FatalError("Moving map tiles %s are %d pixels wide, less than %d", file, width, MAP_PICTURE_WIDTH);
    if (height < rows * MAP_TILE_PITCH)
        FatalError("Moving map tiles %s have %d lines, %d tile rows need %d", file, height, rows,
                   rows * MAP_TILE_PITCH);
    if (!MapTileStore || !picture) return;
    for (int tile = 0; tile < tileCount && tile < MAP_TILE_CAPACITY; ++tile) {
        const std::uint8_t* source = picture + static_cast<std::size_t>(tile / 16) * MAP_TILE_PITCH * width +
                                     static_cast<std::size_t>(tile % 16) * MAP_TILE_PITCH;
        std::uint8_t* target = const_cast<std::uint8_t*>(tileAt(tile));
        for (int line = 0; line < MAP_TILE_PIXELS; ++line)
            std::memcpy(target + static_cast<std::size_t>(line) * MAP_ATLAS_WIDTH,
                        source + static_cast<std::size_t>(line) * width, MAP_TILE_PIXELS);
    }
}

void LoadMapTargets() {
    MapTargetCount = 0;
    char path[DataPathMax];
    MakeBasePath(path, "lev\\campaign.trg");
    ParserFile source{dosOpen(path), nullptr};
    if (source.file == -1) return;
    source.parser = ParseNew(source.file);
    Parser* parser = source.parser;
    for (;;) {
        ParseReadLine(parser);
        if (!parser->line[0]) return;  // the end of the text
        // Lines count from 0, comments and blank lines included.
        const int lineIndex = parser->lineNumber - 1;
        ParseNextToken(parser);
        if (isRem(parser->token)) continue;
        if (MapTargetCount >= MAP_TARGETS) FatalError("Target file is too long");
        ParseNextToken(parser);
        if (!isDecimal(parser->token)) FatalError("Load Targets - Invalid x coord");
        ParseNextToken(parser);
        if (!isDecimal(parser->token)) FatalError("Load Targets - Invalid y coord");
        ParseNextToken(parser);
        ParseNextToken(parser);
        if (!parser->token[0]) continue;
        char name[MAP_TARGET_NAME];
        std::snprintf(name, sizeof name, "%s", parser->token);
        for (char* p = name; *p; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
        bool known = false;
        for (int i = 0; i < MapTargetCount && !known; ++i) known = std::strcmp(MapTargets[i].name, name) == 0;
        if (known) continue;
        MapTarget& target = MapTargets[MapTargetCount++];
        std::memcpy(target.name, name, sizeof name);
        target.targetIndex = static_cast<std::int16_t>(std::min(lineIndex, 32767));
    }
}

void LoadMovingMap(const char* theatre) {
    allocMapBuffers();
    LoadMapTargets();
    char path[DataPathMax];
    mapPath(path, theatre, ".map");
    const std::uint32_t size = dosFileSize(path);
    std::vector<std::uint8_t> bytes(size);
    if (size == 0 || !dosLoadFile(path, bytes.data(), size)) FatalError("Unable to open file %s for reading", path);
    // The loaded world's size holds; the avionics start-up reads the map
    // before the level file loads the world, and then the file's own grid
    // (at most 400 x 400) stands in for it.
    std::int32_t width = CurrentWorldWidth, height = CurrentWorldHeight;
    if (width <= 0 || height <= 0) {
        ByteReader grid(bytes.data(), bytes.size());
        width = static_cast<std::int32_t>(std::min<std::uint32_t>(grid.u32le(), MAP_WORLD_MAX));
        height = static_cast<std::int32_t>(std::min<std::uint32_t>(grid.u32le(), MAP_WORLD_MAX));
    }
    ReadMovingMapIndex(bytes.data(), bytes.size(), width, height, path);

    char picture[DataPathMax];
    mapPath(picture, theatre, ".lbm");
    std::int16_t pictureWidth = 0, pictureHeight = 0;
    GetPictureSize(picture, &pictureWidth, &pictureHeight);
    // The size is checked before the buffer is had, so a bad picture never
    // asks for memory it would not fill.
    ReadMapTiles(nullptr, pictureWidth, pictureHeight, MapTileCount, picture);
    std::vector<std::uint8_t> pixels;
    try {
        pixels.resize(static_cast<std::size_t>(pictureWidth) * static_cast<std::size_t>(pictureHeight));
    } catch (const std::bad_alloc&) {
        FatalError("LoadTiles() - unable to allocate temp buffer");
    }
    LoadPictureRegion(picture, 0, 0, pictureWidth, pictureHeight, pixels.data());
    ReadMapTiles(pixels.data(), pictureWidth, pictureHeight, MapTileCount, picture);
    MovingMap.lastX = MovingMap.lastZ = INT_MAX;
}

void UpdateMovingMap(std::int32_t x, std::int32_t z, int zoom, int force) {
    MovingMap.tilesDrawn = 0;
    if (x < 0 || x > MAP_EDGE || z < 0 || z > MAP_EDGE || !MapScrollBuffer || !MapTileStore) return;
    std::uint8_t mode;
    std::int32_t half;
    if (zoom < 128) {
        mode = 2;
        half = 2 * zoom;
    } else if (zoom < 255) {
        mode = 1;
        half = zoom;
    } else {
        mode = 0;
        half = zoom / 2;
    }
    const std::int32_t x8 = x >> 8, z8 = z >> 8;
    const bool full = force || mode != MovingMap.mode ||
                      std::llabs(static_cast<std::int64_t>(x8) - MovingMap.lastX) > 2048 ||
                      std::llabs(static_cast<std::int64_t>(z8) - MovingMap.lastZ) > 2048;
    MovingMap.lastX = x8;
    MovingMap.lastZ = z8;
    MovingMap.mode = mode;
    MovingMap.halfSize = half;
    // Rows count from the far (north) edge.
    const std::int32_t m = CurrentWorldHeight * 2048 - z8;
    const int pixelShift = 17 - mode;  // world units a buffer pixel, as a shift
    MovingMap.bufferX = (x >> pixelShift) & (MAP_BUFFER_SIZE - 1);
    MovingMap.bufferY = wrap(static_cast<std::int64_t>(m) >> (pixelShift - 8), MAP_BUFFER_SIZE);
    MovingMap.tileColumn = (x >> 19) % MAP_WORLD_MAX;
    MovingMap.tileRow = wrap(static_cast<std::int64_t>(m) >> 11, MAP_WORLD_MAX);

    const int pixels = 4 << mode;
    const int span = MAP_BUFFER_SIZE / pixels;  // 128, 64 or 32 tiles
    // The window's cells in unwrapped numbers, so the buffer positions stay
    // continuous across the index's 400 wrap.
    const std::int64_t column0 = (x >> 19) - span / 2;
    const std::int64_t row0 = (static_cast<std::int64_t>(m) >> 11) - span / 2;
    PushLogbase();
    SetLogbase(MapScrollBuffer, MAP_BUFFER_SIZE, MAP_BUFFER_SIZE);
    for (int r = 0; r < span; ++r) {
        const bool edgeRow = r == 0 || r == span - 1;
        if (full || edgeRow) {
            for (int c = 0; c < span; ++c) drawCell(column0 + c, row0 + r, pixels);
        } else {
            drawCell(column0, row0 + r, pixels);
            drawCell(column0 + span - 1, row0 + r, pixels);
        }
    }
    PopLogbase();
}

void DrawMovingMap(Angle rotation) {
    if (!MapScrollBuffer || !Logbase.buffer) return;
    mfdSetViewport(-500, 499, -500, 499);
    // The textured square: corners (+-707, +-707) turned by -rotation, so the
    // turned map still covers the page; the texture window is 2 x half-size
    // buffer pixels from the position minus the half-size, wrapping at 512.
    // Each page pixel samples the buffer through the inverse turn, the torus
    // wrap included.
    const double angle = rotation * (2.0 * 3.14159265358979323846 / 65536.0);
    const double s = std::sin(angle), c = std::cos(angle);
    // Texels per MFD unit, in 16.16 fixed point from here on: the buffer
    // point of a page pixel is linear in its MFD x and y, so a column's part
    // and a row's part are summed per pixel (the shift floors negatives too).
    const double scale = 2.0 * MovingMap.halfSize / 1414.0 * 65536.0;
    const std::int64_t u0 = static_cast<std::int64_t>(MovingMap.bufferX - MovingMap.halfSize) << 16;
    const std::int64_t v0 = static_cast<std::int64_t>(MovingMap.bufferY - MovingMap.halfSize) << 16;
    const std::int32_t left = std::max(ClipWindow.left, 0), right = std::min(ClipWindow.right, Logbase.width - 1);
    const std::int32_t top = std::max(ClipWindow.top, 0), bottom = std::min(ClipWindow.bottom, Logbase.height - 1);
    if (left > right || top > bottom) return;
    std::vector<std::int64_t> columnU(static_cast<std::size_t>(right - left + 1));
    std::vector<std::int64_t> columnV(columnU.size());
    for (std::int32_t px = left; px <= right; ++px) {
        // The point of the unturned square that lands here: turned back by +rotation.
        const double mx = mfdFromPixelX(px);
        columnU[static_cast<std::size_t>(px - left)] = std::llround(mx * c * scale);
        columnV[static_cast<std::size_t>(px - left)] = std::llround(mx * s * scale);
    }
    constexpr std::int64_t mask = MAP_BUFFER_SIZE - 1;
    for (std::int32_t py = top; py <= bottom; ++py) {
        std::uint8_t* row = Logbase.buffer + Logbase.rowTable[py];
        const double my = mfdFromPixelY(py);
        const std::int64_t rowU = u0 + std::llround((707.0 - my * s) * scale);
        const std::int64_t rowV = v0 + std::llround((707.0 + my * c) * scale);
        for (std::int32_t px = left; px <= right; ++px) {
            const std::size_t k = static_cast<std::size_t>(px - left);
            const std::int64_t u = (rowU + columnU[k]) >> 16;
            const std::int64_t v = (rowV + columnV[k]) >> 16;
            row[px] = MapScrollBuffer[static_cast<std::size_t>(v & mask) * MAP_BUFFER_SIZE +
                                      static_cast<std::size_t>(u & mask)];
        }
    }
}

void DrawMapTargets(std::int32_t x, std::int32_t z, int zoom, int scale, Angle rotation) {
    if (scale == 0 || !TargetAreas) return;
    mfdSetViewport(-500, 499, -500, 499);
    mfdSetClip(-500, 499, -500, 499);
    SetTextColour(254);
    SetRotation2D(static_cast<Angle>(-rotation));
    const std::int64_t range = static_cast<std::int64_t>(zoom) * 1447936 / 3 / scale;
    const std::int64_t unit = static_cast<std::int64_t>(zoom) * 2048 / 3;
    if (unit == 0) return;
    for (int i = MapTargetCount - 1; i >= 0; --i) {
        const int index = MapTargets[i].targetIndex;
        // A line of the file without a target area of that number is left out.
        if (index < 0 || index >= TargetAreaCount) continue;
        const SSTarget& area = TargetAreas[index];
        const unsigned category = area.filterFlags;
        unsigned shown = 1 | 128;
        if (zoom == 50 || zoom == 100) shown |= 256 | 4;
        if (zoom == 40) shown |= 256 | 1024 | 4;
        if (zoom == 11) shown = ~0u;
        if (!(category & shown)) continue;
        const std::int64_t dx = static_cast<std::int64_t>(area.tileX) * 2048 + 1024 - x;
        const std::int64_t dy = z - (static_cast<std::int64_t>(area.tileZ) * 2048 + 1024);
        if (std::llabs(dx) >= range || std::llabs(dy) >= range) continue;
        std::int16_t point[2];
        Rotate2D(point, static_cast<std::int16_t>(std::clamp<std::int64_t>(scale * dx / unit, -32768, 32767)),
                 static_cast<std::int16_t>(std::clamp<std::int64_t>(scale * dy / unit, -32768, 32767)));
        mfdSetTextPos(point[0], point[1]);
        if (CurrentFont()) Print(area.name);
    }
}

void SetMapTransform(std::int32_t centreX, std::int32_t centreZ, Angle rotation, std::int32_t yOffset,
                     std::int32_t scaleNum, std::int32_t scaleDen) {
    MapPageTransform = {centreX, centreZ, rotation, yOffset, scaleNum, scaleDen};
}

namespace {
// Turns (x, y) by the angle (16-bit) in doubles.
void turn(double& x, double& y, Angle angle) {
    const double a = angle * (2.0 * 3.14159265358979323846 / 65536.0);
    const double s = std::sin(a), c = std::cos(a);
    const double rx = x * c + y * s, ry = -x * s + y * c;
    x = rx;
    y = ry;
}
}  // namespace

void WorldToMapPage(std::int32_t out[2], std::int32_t x, std::int32_t z) {
    const MapTransform& t = MapPageTransform;
    if (t.scaleDen == 0) {
        out[0] = out[1] = 0;
        return;
    }
    double px = static_cast<double>(x - static_cast<std::int64_t>(t.centreX)) * t.scaleNum / t.scaleDen;
    double py = static_cast<double>(t.scaleNum) * (static_cast<std::int64_t>(t.centreZ) - z) / t.scaleDen;
    turn(px, py, static_cast<Angle>(-t.rotation));
    out[0] = static_cast<std::int32_t>(std::lround(px));
    out[1] = static_cast<std::int32_t>(std::lround(py)) + t.yOffset;
}

void MapPageToWorld(std::int32_t out[2], std::int32_t pageX, std::int32_t pageY) {
    const MapTransform& t = MapPageTransform;
    if (t.scaleNum == 0) {
        out[0] = t.centreX;
        out[1] = t.centreZ;
        return;
    }
    double rx = pageX, ry = static_cast<double>(pageY) - t.yOffset;
    turn(rx, ry, t.rotation);
    out[0] = static_cast<std::int32_t>(std::lround(t.centreX + static_cast<double>(t.scaleDen) * rx / t.scaleNum));
    out[1] = static_cast<std::int32_t>(std::lround(t.centreZ - static_cast<double>(t.scaleDen) * ry / t.scaleNum));
}
