/*
 * Loads terrain and cloud worlds from three files sharing one base name, and walks the tiles
 * around the camera. LoadWorldFiles runs the steps in order: the ".env" grid is parsed into a new
 * Worlds entry and made current, the ".asc" tag table and ".lst" name list are read into temporary
 * globals, each cell's tag is replaced by an oriented supershape handle, and the temporaries are
 * freed. The Current* globals copy the world UseWorld chose last, and the grid query and window
 * walk read only those copies.
 */
#include "sim/world.h"

#include <cstring>
#include <string>

#include "core/bytes.h"
#include "core/dosfile.h"
#include "core/fatal.h"
#include "core/fixmath.h"
#include "core/parser.h"
#include "render/ss.h"
#include "render/ssdraw.h"

// Allocated by the first LoadWorld with MAX_WORLDS zeroed entries; ReleaseWorlds frees it and sets
// it back to null.
World* Worlds = nullptr;
int WorldCount = 0;
int CurrentWorldId = 0;
std::int16_t** CurrentWorldRows = nullptr;
std::int32_t CurrentWorldWidth = 0;
std::int32_t CurrentWorldHeight = 0;
std::int32_t CurrentTileSize = ENV1_TILE_SIZE;
std::int32_t CurrentTileShift = ENV1_TILE_SHIFT;
int TerrainWindow = DEFAULT_TERRAIN_WINDOW;
// ApplyTerrainWindow copies this saved size into TerrainWindow, the n of the n x n walk.
int SavedTerrainWindow = DEFAULT_TERRAIN_WINDOW;
int TerrainWorld = -1;
TileTag* AscTags = nullptr;
int AscTagCount = 0;
ShapeList WorldShapeList = {};

namespace {

// Set by LoadWorldFiles for the MakeTileInstances that follows; it stays set afterwards, so a
// later direct MakeTileInstances reports to the same callback.
WorldProgress currentProgress = nullptr;

// A whole file through the data-file layer into a temporary block; null when
// it cannot be found or read.
std::uint8_t* loadWhole(const std::string& path, std::uint32_t* size) {
    *size = dosFileSize(path.c_str());
    // A size of zero is taken as a missing file, so an empty file is refused too.
    if (*size == 0) return nullptr;
    // The block comes from the temporary allocator; LoadWorld and LoadShapeList release it with
    // freetemp through their Temp guards.
    auto* data = static_cast<std::uint8_t*>(alloctemp(*size));
    if (!dosLoadFile(path.c_str(), data, *size)) {
        freetemp(data);
        return nullptr;
    }
    return data;
}

// The last four bytes of an 8-byte header field, big-endian.
std::int32_t headerField(ByteReader& in) {
    // The first four bytes of each field are skipped unread, so they never affect the header.
    in.skip(4);
    return in.s32be();
}

}  // namespace

// Takes one emm block and returns its address; a failed allocation or address lookup goes to the
// fatal error with the requested size.
void* world_malloc(std::size_t size) {
    void* block = nullptr;
    const EmmHandle handle = emmAlloc(size);
    if (handle) block = emmGetAdr(handle);
    if (!block) FatalError("world_malloc() - unable to allocate %d bytes", static_cast<int>(size));
    return block;
}

// Reads the 4-byte magic, then for "ENV2" an 8-byte tile-size field, then 8-byte width and height
// fields, then width x height little-endian 16-bit cells; "ENV1" has no tile-size field and keeps
// 2048 with shift 11. It writes Worlds[WorldCount], so the table must exist with a free entry, as
// LoadWorld ensures.
int ParseWorldEnv(const std::uint8_t* data, std::size_t size, const char* name) {
    ByteReader in(data, size);
    const std::uint8_t* magic = in.bytes(4);
    std::int32_t tileSize = ENV1_TILE_SIZE, tileShift = ENV1_TILE_SHIFT;
    if (magic && std::memcmp(magic, "ENV2", 4) == 0) {
        tileSize = headerField(in);
        // A power of two from 1 up to MAX_TILE_SIZE; 0 would halve forever.
        if (tileSize <= 0 || tileSize > MAX_TILE_SIZE || (tileSize & (tileSize - 1)) != 0) {
            FatalError("LoadWorld() - %s.env is not a valid world file", name);
            return -1;
        }
        tileShift = 0;
        // Counts halvings down to 1: a tile size of 2048 gives shift 11, and 1 gives 0.
        for (std::int32_t s = tileSize; s > 1; s >>= 1) ++tileShift;
    } else if (!magic || std::memcmp(magic, "ENV1", 4) != 0) {
        FatalError("LoadWorld() - %s.env is not a valid world file", name);
        return -1;
    }
    const std::int32_t width = headerField(in);
    const std::int32_t height = headerField(in);
    // Width and height are bounded before the byte test and the product is taken in size_t, so
    // 4096 x 4096 x 2 cannot overflow; once enough bytes are present, no cell read below can run
    // short.
    if (in.failed() || width <= 0 || height <= 0 || width > MAX_WORLD_SIDE || height > MAX_WORLD_SIDE ||
        in.remaining() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 2) {
        FatalError("LoadWorld() - %s.env is not a valid world file", name);
        return -1;
    }
    const std::size_t cellCount = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    World world{};
    world.width = width;
    world.height = height;
    world.tileSize = tileSize;
    world.tileShift = tileShift;
    // Two blocks: one of width row pointers, and one holding every cell contiguously.
    world.rowBlock = emmAlloc(sizeof(std::int16_t*) * static_cast<std::size_t>(width));
    world.cellBlock = emmAlloc(cellCount * 2);
    world.rows = static_cast<std::int16_t**>(emmGetAdr(world.rowBlock));
    auto* cells = static_cast<std::int16_t*>(emmGetAdr(world.cellBlock));
    if (!world.rows || !cells) {
        FatalError("world_malloc() - unable to allocate %d bytes", static_cast<int>(cellCount * 2));
        return -1;
    }
    // Row i starts i * height cells into the block: with height 64, row 2 starts at cell 128, so
    // rows[row][column] indexes x first, then z.
    for (std::int32_t i = 0; i < width; ++i) world.rows[i] = cells + static_cast<std::size_t>(i) * height;
    for (std::size_t i = 0; i < cellCount; ++i) cells[i] = in.s16le();
    // Only the size is made current here; the rows and tile size wait for UseWorld.
    CurrentWorldWidth = width;
    CurrentWorldHeight = height;
    // The world is stored only after every check passes, and the returned id is its index before
    // the count goes up.
    Worlds[WorldCount] = world;
    return WorldCount++;
}

int LoadWorld(const char* name) {
    // The table is made on first use only; later calls append to it until MAX_WORLDS.
    if (!Worlds) {
        Worlds = static_cast<World*>(AllocMem(sizeof(World) * MAX_WORLDS));
        std::memset(static_cast<void*>(Worlds), 0, sizeof(World) * MAX_WORLDS);
        WorldCount = 0;
    }
    if (WorldCount >= MAX_WORLDS) {
        FatalError("LoadWorld() - Maximum number of worlds exceeded loading %s", name);
        return -1;
    }
    std::uint32_t size = 0;
    std::uint8_t* data = loadWhole(std::string(name) + ".env", &size);
    if (!data) {
        FatalError("LoadWorld() - Unable to open world file %s.env", name);
        return -1;
    }
    // Frees the file block on every return path, after ParseWorldEnv has copied the cells into the
    // world's own emm block.
    struct Temp {
        std::uint8_t* data;
        ~Temp() { freetemp(data); }
    } temp{data};
    return ParseWorldEnv(data, size, name);
}

// Copies one world's grid and tile size into the Current* globals; GetGridCell, MakeTileInstances
// and the window walk all read the world chosen here.
void UseWorld(int id) {
    if (id < 0 || id >= WorldCount || !Worlds) {
        FatalError("UseWorld() - invalid world id %d", id);
        return;
    }
    const World& world = Worlds[id];
    CurrentWorldId = id;
    CurrentWorldRows = world.rows;
    CurrentWorldWidth = world.width;
    CurrentWorldHeight = world.height;
    CurrentTileSize = world.tileSize;
    CurrentTileShift = world.tileShift;
}

void LoadASC(const char* name) {
    const std::string path = std::string(name) + ".asc";
    // Any earlier tag table is dropped before the read, so a failed load leaves no stale tags
    // behind.
    FreeAscTags();
    if (dosFileSize(path.c_str()) == 0) {
        FatalError("LoadASC() - Unable to load %s.asc", name);
        return;
    }
    const DosHandle handle = dosOpen(path.c_str());
    if (handle == -1) {
        FatalError("LoadASC() - Unable to load %s.asc", name);
        return;
    }
    ParserFile open{handle, ParseNew(handle)};
    if (!open.parser) {
        FatalError("LoadASC() - unable to open parser");
        return;
    }
    Parser* parser = open.parser;
    // The first line holds the tag count; each tag then takes two lines, its name and then its
    // flags number.
    ParseReadLine(parser);
    const std::int32_t count = ParseInt(parser);
    // The tag numbers of the cells are 16-bit; a count beyond that or below
    // one is no tag table.
    if (ParseNotNumber() || count <= 0 || count > 32767) {
        FatalError("LoadASC() - Unable to load %s.asc", name);
        return;
    }
    // The table is zeroed first, so each name keeps a terminator and unread entries stay empty.
    AscTags = static_cast<TileTag*>(alloctemp(sizeof(TileTag) * static_cast<std::size_t>(count)));
    std::memset(static_cast<void*>(AscTags), 0, sizeof(TileTag) * static_cast<std::size_t>(count));
    AscTagCount = count;
    for (int i = 0; i < count; ++i) {
        ParseReadLine(parser);
        // An empty line or a name longer than TAG_NAME_MAX is refused, which keeps the strcpy
        // within name[TAG_NAME_MAX + 1].
        if (parser->line[0] == '\0' || std::strlen(parser->line) > TAG_NAME_MAX) {
            FatalError("LoadASC() - Unable to load %s.asc", name);
            return;
        }
        std::strcpy(AscTags[i].name, parser->line);
        ParseReadLine(parser);
        const std::int32_t flags = ParseInt(parser);
        if (ParseNotNumber()) {
            FatalError("LoadASC() - Unable to load %s.asc", name);
            return;
        }
        // Only the low 16 bits are kept; bits 14 and 15 later choose the instance rotation.
        AscTags[i].flags = static_cast<std::uint16_t>(flags);
    }
}

// Layout: magic "LST1", a little-endian {count, first} pair per tag, the index count and that many
// name offsets, then the block length and the name block. The tag count comes from AscTagCount, so
// LoadASC must run first; counts and firsts get one spare entry beyond the tags.
void ParseShapeList(const std::uint8_t* data, std::size_t size, const char* name) {
    ByteReader in(data, size);
    const std::uint8_t* magic = in.bytes(4);
    if (!magic || std::memcmp(magic, "LST1", 4) != 0) {
        FatalError("LoadShapeList() - %s.lst is not of correct type", name);
        return;
    }
    ShapeList& list = WorldShapeList;
    const int tags = AscTagCount;
    list.counts = static_cast<std::int32_t*>(alloctemp(sizeof(std::int32_t) * static_cast<std::size_t>(tags + 1)));
    list.firsts = static_cast<std::int32_t*>(alloctemp(sizeof(std::int32_t) * static_cast<std::size_t>(tags + 1)));
    for (int t = 0; t < tags; ++t) {
        list.counts[t] = in.s32le();
        list.firsts[t] = in.s32le();
    }
    list.nameCount = in.s32le();
    // Each offset takes four bytes, so a count above a quarter of the remaining bytes could not be
    // read and is refused before the allocation.
    if (in.failed() || list.nameCount < 0 || static_cast<std::size_t>(list.nameCount) > in.remaining() / 4) {
        FatalError("LoadShapeList() - %s.lst is not of correct type", name);
        return;
    }
    list.offsets = static_cast<std::int32_t*>(alloctemp(sizeof(std::int32_t) * static_cast<std::size_t>(list.nameCount + 1)));
    for (int i = 0; i < list.nameCount; ++i) list.offsets[i] = in.s32le();
    list.blockLength = in.s32le();
    if (in.failed() || list.blockLength <= 0 || list.blockLength > MAX_LST_NAME_BLOCK ||
        static_cast<std::size_t>(list.blockLength) > in.remaining()) {
        FatalError("LoadShapeList() - %s.lst is not of correct type", name);
        return;
    }
    list.names = static_cast<char*>(alloctemp(static_cast<std::size_t>(list.blockLength)));
    in.copy(list.names, static_cast<std::size_t>(list.blockLength));
    // Every name must end inside the block, and every tag must name at least
    // one entry of the index table.
    bool sound = list.names[list.blockLength - 1] == '\0';
    // With the last byte a terminator and every offset below blockLength, each name read from an
    // offset ends inside the block.
    for (int i = 0; sound && i < list.nameCount; ++i)
        sound = list.offsets[i] >= 0 && list.offsets[i] < list.blockLength;
    // A tag with first f and count c uses indices f to f + c - 1: with nameCount 10, f 8 and c 2
    // pass, while c 3 fails.
    for (int t = 0; sound && t < tags; ++t)
        sound = list.counts[t] > 0 && list.firsts[t] >= 0 && list.firsts[t] <= list.nameCount &&
                list.counts[t] <= list.nameCount - list.firsts[t];
    // On a fault the arrays already allocated stay in WorldShapeList until FreeShapeList releases
    // them.
    if (!sound) FatalError("LoadShapeList() - %s.lst is not of correct type", name);
}

void LoadShapeList(const char* name) {
    // Clears any earlier list first, so its blocks are freed before new pointers replace them.
    FreeShapeList();
    std::uint32_t size = 0;
    std::uint8_t* data = loadWhole(std::string(name) + ".lst", &size);
    if (!data) {
        FatalError("LoadShapeList() - Unable to open %s.lst", name);
        return;
    }
    struct Temp {
        std::uint8_t* data;
        ~Temp() { freetemp(data); }
    } temp{data};
    ParseShapeList(data, size, name);
}

// Replaces each cell's tag number with a loaded supershape handle, overwriting the current world's
// grid in place; it must follow UseWorld, LoadASC and LoadShapeList, and run only once per world.
void MakeTileInstances() {
    ResetRandomSeed();
    const std::int32_t width = CurrentWorldWidth, height = CurrentWorldHeight;
    for (std::int32_t row = 0; row < width; ++row) {
        std::int16_t* cells = CurrentWorldRows[row];
        for (std::int32_t column = 0; column < height; ++column) {
            const std::int16_t tag = cells[column];
            // A tag outside the table becomes -1, which the window walk skips and which
            // GetGridCell also reports for cells off the grid.
            if (tag < 0 || tag >= AscTagCount) {
                cells[column] = -1;
                continue;
            }
            const std::uint16_t r = NextRandom();
            // Picks one of the tag's names at random: first 10, count 3 and r 7 give index 10 + 7
            // % 3 = 11; the ParseShapeList checks keep it inside the offset table.
            const std::int32_t index = WorldShapeList.firsts[tag] + r % WorldShapeList.counts[tag];
            // The top two flag bits, 0 to 3, choose the orientation of the loaded instance.
            cells[column] = ssLoadOriented(WorldShapeList.names + WorldShapeList.offsets[index], AscTags[tag].flags >> 14);
        }
        // Percent is 100 * row / (width - 1) and the remainder is (100 * row) mod (width - 1):
        // width 4 and row 1 give 33 and 1, and the last row gives 100 and 0.
        if (currentProgress) {
            // A world of one row is loaded whole after that row.
            if (width <= 1)
                currentProgress(100, 0);
            else
                currentProgress(100 * row / (width - 1), 100 * row % (width - 1));
        }
    }
}

// Frees each non-null block and then zeroes the list, so a repeat call, or one after a failed
// parse, frees nothing twice.
void FreeShapeList() {
    ShapeList& list = WorldShapeList;
    for (void* block : {static_cast<void*>(list.counts), static_cast<void*>(list.firsts),
                        static_cast<void*>(list.offsets), static_cast<void*>(list.names)})
        if (block) freetemp(block);
    list = {};
}

// Leaves a null table and zero count, so a repeat call frees nothing.
void FreeAscTags() {
    if (AscTags) freetemp(AscTags);
    AscTags = nullptr;
    AscTagCount = 0;
}

// Order matters: UseWorld makes the new grid current for MakeTileInstances, LoadASC sets the tag
// count that ParseShapeList sizes its arrays by, and the temporaries are freed only after every
// cell is instanced. The new world stays current on return.
int LoadWorldFiles(const char* name, WorldProgress progress) {
    currentProgress = progress;
    const int id = LoadWorld(name);
    UseWorld(id);
    LoadASC(name);
    LoadShapeList(name);
    MakeTileInstances();
    FreeShapeList();
    FreeAscTags();
    return id;
}

// Frees both emm blocks of each loaded world, then the table; the current grid becomes null, so
// GetGridCell returns -1 until another world is selected.
void ReleaseWorlds() {
    if (Worlds) {
        for (int i = 0; i < WorldCount; ++i) {
            if (Worlds[i].rowBlock) emmFree(Worlds[i].rowBlock);
            if (Worlds[i].cellBlock) emmFree(Worlds[i].cellBlock);
        }
        FreeMem(Worlds);
    }
    Worlds = nullptr;
    WorldCount = 0;
    CurrentWorldRows = nullptr;
    CurrentWorldWidth = CurrentWorldHeight = 0;
    TerrainWorld = -1;
}

std::int16_t GetGridCell(std::int32_t row, std::int32_t column) {
    // The unsigned casts fold the negative test into the upper bound: row -1 becomes 0xFFFFFFFF,
    // which is above any width.
    if (!CurrentWorldRows || static_cast<std::uint32_t>(row) >= static_cast<std::uint32_t>(CurrentWorldWidth) ||
        static_cast<std::uint32_t>(column) >= static_cast<std::uint32_t>(CurrentWorldHeight))
        return -1;
    return CurrentWorldRows[row][column];
}

namespace {
// The C++ % keeps the dividend's sign, so a negative remainder is moved up by one size: index -3
// in a size of 10 gives 7.
std::int32_t wrapIndex(std::int64_t index, std::int32_t size) {
    std::int64_t r = index % size;
    if (r < 0) r += size;
    return static_cast<std::int32_t>(r);
}
}  // namespace

// Selects the given world with UseWorld, and it stays current afterwards. The window is n tiles
// square around the camera tile, starting h = n / 2 tiles back along x and ahead along z; both
// indices wrap at the grid edges, so a world repeats without end.
void WalkTerrainWindow(int world, std::int32_t x, std::int32_t z, std::int32_t y, std::int32_t dx, std::int32_t dz,
                       TileVisitor visit, void* context) {
    UseWorld(world);
    const int n = TerrainWindow;
    const std::int32_t h = n / 2, s = CurrentTileShift, T = CurrentTileSize;
    const std::int32_t width = CurrentWorldWidth, height = CurrentWorldHeight;
    std::int32_t row = wrapIndex(static_cast<std::int64_t>(x >> s) - h + (dx >> s), width);
    // The column counts z down from the grid's far edge: height 64, a camera z tile of 10 and h 10
    // give column 63 - 10 - 10 = 43.
    std::int32_t column = wrapIndex(static_cast<std::int64_t>(height - 1) - (z >> s) - h + (dz >> s), height);
    // 16.16 positions pass 2^31 past 16 tiles of 2048: kept modulo 2^32.
    const std::int64_t firstX = (static_cast<std::int64_t>(x >> s) - h) * T + T / 2;
    // Both are tile centres: firstX for the first tile along x, and firstZ for the tile h ahead
    // along z, because the walk steps z down as the column goes up.
    const std::int64_t firstZ = (static_cast<std::int64_t>(z >> s) + h) * T + T / 2;
    // Whole tiles of drift move the row and column; the sub-tile rest (dx & (T - 1)) shifts the
    // positions back, so with T 2048 a drift of 5000 moves the row by 2 and the positions by 904
    // units.
    const std::uint32_t x0 = (static_cast<std::uint32_t>(firstX) << 16) - (static_cast<std::uint32_t>(dx & (T - 1)) << 16);
    std::uint32_t zPos = (static_cast<std::uint32_t>(firstZ) << 16) - (static_cast<std::uint32_t>(dz & (T - 1)) << 16);
    const std::uint32_t yPos = static_cast<std::uint32_t>(y) << 16;
    const std::uint32_t step = static_cast<std::uint32_t>(T) << 16;
    // The outer loop walks columns (z) and the inner loop walks rows (x); each index wraps to 0 at
    // its grid edge.
    for (int c = 0; c < n; ++c) {
        std::uint32_t xPos = x0;
        std::int32_t r = row;
        for (int i = 0; i < n; ++i) {
            const std::int16_t cell = CurrentWorldRows[r][column];
            if (cell != -1) visit(cell, xPos, yPos, zPos, context);
            xPos += step;
            if (++r >= width) r = 0;
        }
        zPos -= step;
        if (++column >= height) column = 0;
    }
}

namespace {
// Passes the cell's supershape to the draw call, with the wrapped 16.16 positions read as signed.
void drawTile(std::int16_t cell, std::uint32_t x, std::uint32_t y, std::uint32_t z, void*) {
    ssDrawKind60(cell, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), static_cast<std::int32_t>(z));
}
}  // namespace

// The terrain has no drift, so its window follows the camera tile only.
void DrawTerrainAround(int world, std::int32_t x, std::int32_t z, std::int32_t y) {
    WalkTerrainWindow(world, x, z, y, 0, 0, drawTile, nullptr);
}

void DrawCloudLayer(int world, std::int32_t x, std::int32_t z, std::int32_t y, std::int32_t dx, std::int32_t dz) {
    WalkTerrainWindow(world, x, z, y, dx, dz, drawTile, nullptr);
}

// Restores the window size from the level's saved copy; the walk reads TerrainWindow on each call.
void ApplyTerrainWindow() { TerrainWindow = SavedTerrainWindow; }
