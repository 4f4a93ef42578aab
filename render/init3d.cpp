/*
 * Starts the 3D engine for a level, reads the level's init3d text into the surface,
 * direction-colour, directory and texture tables, and keeps three stores that shape loading
 * shares: deduplicated matrices, a sprite-texture cache and the current global-shape table. Init3D
 * resets the 320 x 200 view, the level allocator, shape table, supershapes and texture slots,
 * clears the global shapes and surfaces, then reads the named file. ReadInit3dFile loads the text,
 * or the built-in text when the file is empty or absent, and iniParse hands each line to its
 * section's handler. Cache nodes come from the level allocator, so the cache is forgotten whenever
 * that allocator is reset.
 */
#include "render/init3d.h"

#include <cctype>
#include <cstring>

#include "core/datapath.h"
#include "core/dosfile.h"
#include "core/fatal.h"
#include "core/memory.h"
#include "core/sectparse.h"
#include "render/drawlist.h"
#include "render/engine_pending.h"
#include "render/globshape.h"
#include "render/services.h"
#include "render/shapeint.h"
#include "render/shapetab.h"
#include "render/ss.h"
#include "render/tmd.h"
#include "render/viewclip.h"

// Init3D compares against the never-opened value so that Close3D is registered at exit only on the
// first start.
std::uint8_t EngineState = ENGINE_NEVER_OPENED;
SurfaceRecord SurfaceTable[SURFACE_COUNT];
std::uint8_t DirectionColourTable[DIRECTION_COLOURS];
char TextureMapDirectory[INIT3D_DIR_MAX + 1] = "\\spr\\";
char SpriteDirectory[INIT3D_DIR_MAX + 1] = "\\spr\\";
std::int32_t ShapeMatrices[SHAPE_MATRIX_CAPACITY][9];
// Only the first ShapeMatrixCount rows of ShapeMatrices hold matrices; the rest are unused.
std::int32_t ShapeMatrixCount = 0;
std::int16_t DefaultGlobalShapes[DEFAULT_GLOBAL_SHAPES];
// Points at the default array until UseInstanceGlobalShapes picks an instance's locals.
std::int16_t* CurrentGlobalShapes = DefaultGlobalShapes;
std::int32_t CurrentGlobalShapeCount = DEFAULT_GLOBAL_SHAPES;

namespace {

// A node of the sprite-texture cache: allocated with room for its name.
struct SpriteNode {
    SpriteNode* next;
    std::uint16_t handle;
    // The node is allocated as sizeof(SpriteNode) + name length, so this one-character array plus
    // the extra bytes hold the name and its terminator.
    char name[1];
};
// Nodes are appended at the tail, so lookups walk them in load order.
SpriteNode* spriteHead = nullptr;
SpriteNode* spriteTail = nullptr;

// The built-in text read when the level's init3d file is missing.
constexpr char BUILT_IN_INIT3D[] =
    "[globaltextures]\n1=global_1\n2=global_2\n3=global_3\n4=global_4\n5=global_5\n6=global_6\n7=global_7\n8="
    "global_8\n";

// Index i of the direction colour table is named by entry i of either list.
constexpr const char* DIRECTION_NAMES_A[DIRECTION_COLOURS] = {
    "OFF", "NORTH", "NORTHEAST", "EAST", "SOUTHEAST", "SOUTH", "SOUTHWEST", "WEST", "RAILWAYS", "ROADS", "TAXIWAYS"};
// Indices 0-7 have the same names in both lists; 8-10 can be named either way, e.g. ROADS or TOP
// both give index 9.
constexpr const char* DIRECTION_NAMES_B[DIRECTION_COLOURS] = {
    "OFF", "NORTH", "NORTHEAST", "EAST", "SOUTHEAST", "SOUTH", "SOUTHWEST", "WEST", "NORTHWEST", "TOP", "BOTTOM"};

// The name buffer is one character longer than this plus a terminator, so the length check can see
// an over-long name.
constexpr int DIRCLUT_NAME_MAX = 31;

void upperCase(char* text) {
    for (; *text; ++text) *text = static_cast<char>(std::toupper(static_cast<unsigned char>(*text)));
}

void lowerCase(char* text) {
    for (; *text; ++text) *text = static_cast<char>(std::tolower(static_cast<unsigned char>(*text)));
}

void clearLevelStores() {
    // Filling with 0xFF bytes makes every 16-bit entry -1.
    std::memset(DefaultGlobalShapes, 0xFF, sizeof DefaultGlobalShapes);
    ResetShapeTable();
    ShapeMatrixCount = 0;
}

// ---- section handlers ----------------------------------------------------------

int globalTexturesLine(char* line) {
    const char* cursor = line;
    unsigned number = iniReadInt(cursor);
    iniExpect(cursor, '=');
    // The value is unsigned, so this rejects only 0; "3=global_3" names slot 2.
    if (number < 1) {
        FatalError("init3d: global texture number (%u) too small", number);
        return 0;
    }
    while (*cursor == ' ' || *cursor == '\t') ++cursor;
    // Numbers beyond the int range are clamped instead of reduced by one, so the slot passed stays
    // positive.
    tmdNameSlot(static_cast<int>(number > 0x7FFFFFFFu ? 0x7FFFFFFF : number - 1), cursor);
    return 0;
}

int supershapeLine(char* line) {
    const char* cursor = line;
    iniSkipBlanks(cursor);
    ssLoad(cursor);
    return 0;
}

// The [bands] section is accepted and every line is ignored.
int bandsLine(char*) { return 0; }

int dirLine(char* line) {
    const char* cursor = line;
    // One character beyond the limit plus the terminator, so the check below can catch a
    // 16-character key.
    char key[INIT3D_DIR_MAX + 2];
    iniReadWord(key, sizeof key, cursor);
    if (std::strlen(key) > INIT3D_DIR_MAX) {
        FatalError("init3d: [dir] key too long (%s)", line);
        return 0;
    }
    upperCase(key);
    iniExpect(cursor, '=');
    char* target = nullptr;
    if (std::strcmp(key, "TM") == 0) target = TextureMapDirectory;
    if (std::strcmp(key, "SPR") == 0) target = SpriteDirectory;
    // Keys other than TM and SPR are ignored without error.
    if (target == nullptr) return 0;
    std::size_t length = std::strlen(cursor);
    // Backslashes are added where missing: "tex" becomes "\tex\", "\tex\" is kept, and an empty
    // value becomes a single "\".
    bool lead = length == 0 || cursor[0] != '\\';
    bool trail = length == 0 || cursor[length - 1] != '\\';
    if (length == 0) trail = false;  // the one backslash put in front ends it too
    // For example a 14-character value without backslashes needs 16 characters and is fatal.
    if (length + lead + trail > INIT3D_DIR_MAX) {
        FatalError("init3d: [dir] path too long (%s)", cursor);
        return 0;
    }
    char path[INIT3D_DIR_MAX + 1];
    std::size_t at = 0;
    if (lead) path[at++] = '\\';
    std::memcpy(path + at, cursor, length);
    at += length;
    if (trail) path[at++] = '\\';
    path[at] = '\0';
    // The copy includes the terminator.
    std::memcpy(target, path, at + 1);
    return 0;
}

int dircultsLine(char* line) {
    const char* cursor = line;
    char name[DIRCLUT_NAME_MAX + 2];
    iniReadWord(name, sizeof name, cursor);
    if (std::strlen(name) > DIRCLUT_NAME_MAX) {
        FatalError("init3d: dirclut name too long (%s)", line);
        return 0;
    }
    upperCase(name);
    int index = -1;
    for (int i = 0; i < DIRECTION_COLOURS && index < 0; ++i)
        if (std::strcmp(name, DIRECTION_NAMES_A[i]) == 0 || std::strcmp(name, DIRECTION_NAMES_B[i]) == 0) index = i;
    if (index < 0) {
        FatalError("init3d: invalid dirclut table (%s)", name);
        return 0;
    }
    iniExpect(cursor, '=');
    // The value is truncated to 8 bits.
    DirectionColourTable[index] = static_cast<std::uint8_t>(iniReadInt(cursor));
    return 0;
}

int surfaceLine(char* line) {
    // The whole line is lowercased, so the type keywords match in any case and the rest of the
    // line is lowercased as well.
    lowerCase(line);
    const char* cursor = line;
    unsigned number = iniReadInt(cursor);
    if (number >= SURFACE_COUNT) {
        FatalError("init3d: invalid surface number (%d) must be 0-%d", static_cast<int>(number), SURFACE_COUNT - 1);
        return 0;
    }
    iniExpect(cursor, '=');
    iniSkipBlanks(cursor);
    static const char* const types[] = {"txtr", "colr", "gour", "flat", nullptr};
    int type = iniMatchKeyword(types, cursor);
    if (type < 0) {
        FatalError("init3d: invalid surface type '%s'", cursor);
        return 0;
    }
    SurfaceRecord& surface = SurfaceTable[number];
    surface.type = static_cast<std::uint8_t>(type);
    // Resetting count lets a later line for the same surface number replace its data.
    surface.count = 0;
    const char* rest = cursor;
    switch (type) {
    case 0: {
        unsigned texture = iniReadInt(cursor);
        if (texture < 1) {
            FatalError("init3d: invalid txtr num (%d) in surface '%s'", static_cast<int>(texture), rest);
            return 0;
        }
        // Texture numbers in the file start at 1; the record keeps them from 0.
        surface.data[0] = static_cast<std::int16_t>(texture - 1);
        do {
            iniExpect(cursor, ',');
            iniExpect(cursor, '(');
            unsigned u = iniReadInt(cursor);
            iniExpect(cursor, ',');
            unsigned v = iniReadInt(cursor);
            iniExpect(cursor, ')');
            // The record holds 15 data words: the texture and 7 (u, v) groups.
            if (surface.count + 2 >= SURFACE_DATA_WORDS) {
                FatalError("init3d: too much data for surface");
                return 0;
            }
            // Pairs fill data from index 1 upward: at count 12 the check passes (14 < 15) and the
            // seventh pair takes data 13-14; an eighth pair sees count 14 and is fatal.
            surface.data[1 + surface.count] = static_cast<std::int16_t>(u);
            surface.data[2 + surface.count] = static_cast<std::int16_t>(v);
            surface.count = static_cast<std::uint8_t>(surface.count + 2);
        } while (*cursor == ',');
        break;
    }
    case 1:
    case 2:
        // colr and gour store comma-separated values from data[0]; the check allows at most 14
        // values.
        for (;;) {
            unsigned value = iniReadInt(cursor);
            if (surface.count + 1 >= SURFACE_DATA_WORDS) {
                FatalError("init3d: too much data for surface");
                return 0;
            }
            surface.data[surface.count++] = static_cast<std::int16_t>(value);
            if (*cursor != ',') break;
            ++cursor;
        }
        break;
    default:
        // Every other type, that is flat, keeps a single value.
        surface.data[0] = static_cast<std::int16_t>(iniReadInt(cursor));
        surface.count = 1;
        break;
    }
    return 0;
}

int transtxtrLine(char* line) {
    // The first character is a letter that picks the point: "b=(10,20)" sets point 1 to u 10, v
    // 20.
    int index = std::toupper(static_cast<unsigned char>(line[0])) - 'A';
    const char* cursor = line + 1;
    iniSkipBlanks(cursor);
    iniExpect(cursor, '=');
    iniSkipBlanks(cursor);
    iniExpect(cursor, '(');
    unsigned u = iniReadInt(cursor);
    iniExpect(cursor, ',');
    unsigned v = iniReadInt(cursor);
    SetTranslationPoint(index, static_cast<std::int32_t>(u), static_cast<std::int32_t>(v));
    return 0;
}

}  // namespace

// ---- level life cycle ---------------------------------------------------------------

void ResetSpriteCache() { spriteHead = spriteTail = nullptr; }

void Init3D(const char* name) {
    const bool firstStart = EngineState == ENGINE_NEVER_OPENED;
    // Centre, clip, view and text windows are set to the 320 x 200 design.
    SetProjectionCentre(159, 99);
    SetClipWindow(0, 319, 0, 199);
    SetViewRect(0, 319, 0, 199, 99);
    SetTextWindow(0, 319, 0, 199);
    ResetProjectionScale();
    ShadowPlaneRoutine = DefaultShadowPlane;
    // The level allocator's reset frees the cache's nodes: forget them with it.
    ResetSpriteCache();
    allocInit();
    ResetShapeTable();
    ssInitialise();
    ShapeMatrixCount = 0;
    tmdStart();
    // Registered after the texture slots' first start reserved the virtual
    // blocks: exit functions run last first, so Close3D gives the run-time
    // slots back before the blocks themselves are released.
    if (firstStart) AddExitFunction(Close3D);
    std::memset(DefaultGlobalShapes, 0xFF, sizeof DefaultGlobalShapes);
    std::memset(SurfaceTable, 0, sizeof SurfaceTable);
    UseDefaultGlobalShapes();
    EngineState = ENGINE_OPEN;
    // A null or empty name starts the level without reading any init3d file.
    if (name != nullptr && name[0] != '\0') ReadInit3dFile(name);
    fogShapeInitialise();
}

void Close3D() {
    // Calling Close3D before Init3D or a second time does nothing.
    if (EngineState != ENGINE_OPEN) return;
    ResetSpriteCache();
    ssClose();
    allocFreeAll();
    emmFreeAll();
    tmdReleaseRuntime();
    clearLevelStores();
    EngineState = ENGINE_CLOSED;
}

void ReadInit3dFile(const char* name) {
    char path[DataPathMax];
    MakeBasePath(path, "3\\");
    std::size_t used = std::strlen(path);
    // The base path, "3\" and the name must fit together with the terminator.
    if (used + std::strlen(name) >= sizeof path) {
        FatalError("init3d: name too long (%s)", name);
        return;
    }
    std::strcat(path, name);
    std::uint32_t size = dosFileSize(path);
    char* text;
    // A size of 0 counts as a missing file and the built-in text is used.
    if (size != 0) {
        text = static_cast<char*>(alloctemp(static_cast<std::size_t>(size) + 1));
        // When the load fails, the text is cut to an empty string, so no section is applied.
        if (!dosLoadFile(path, text, size)) size = 0;
        text[size] = '\0';
    } else {
        text = static_cast<char*>(alloctemp(sizeof BUILT_IN_INIT3D));
        std::memcpy(text, BUILT_IN_INIT3D, sizeof BUILT_IN_INIT3D);
    }
    IniSection sections[] = {
        {"[globaltextures]", globalTexturesLine},
        {"[loadsetupsupershape]", supershapeLine},
        {"[preloadsupershapes]", supershapeLine},
        {"[dir]", dirLine},
        {"[bands]", bandsLine},
        {"[dircluts]", dircultsLine},
        {"[surface]", surfaceLine},
        {"[transtxtr]", transtxtrLine},
        {nullptr, nullptr},  // the parser's spare entry
    };
    // Freed on every way out, a fatal line included.
    struct TempText {
        char* text;
        ~TempText() { freetemp(text); }
    } guard{text};
    // The count includes the spare null entry.
    iniParse(text, sections, static_cast<int>(sizeof sections / sizeof sections[0]));
}

// ---- matrix store -----------------------------------------------------------------------

std::int32_t AllocShapeMatrix(const std::int32_t m[9]) {
    // Linear search by byte comparison: an equal matrix returns its old index and adds nothing.
    for (std::int32_t i = 0; i < ShapeMatrixCount; ++i)
        if (std::memcmp(ShapeMatrices[i], m, sizeof ShapeMatrices[i]) == 0) return i;
    std::int32_t index = ShapeMatrixCount;
    std::memcpy(ShapeMatrices[index], m, sizeof ShapeMatrices[index]);
    // The count is raised before the check, so the 1000th distinct matrix is stored at index 999
    // and then reported as fatal.
    if (++ShapeMatrixCount >= SHAPE_MATRIX_CAPACITY) FatalError("init3d:too many matrix allocations");
    return index;
}

// ---- sprite textures ------------------------------------------------------------------

void LoadShapeSprite(std::uint8_t* reference) {
    // Layout of the reference: handle at byte 4, state at byte 6, name from byte 8; memcpy writes
    // the words without needing alignment.
    const char* name = reinterpret_cast<const char*>(reference + 8);
    auto store = [&](std::uint16_t handle, std::uint16_t state) {
        std::memcpy(reference + 4, &handle, 2);
        std::memcpy(reference + 6, &state, 2);
    };
    // A name already cached reuses its handle, and its state is marked as coming from the cache.
    for (const SpriteNode* node = spriteHead; node != nullptr; node = node->next) {
        if (std::strcmp(node->name, name) == 0) {
            store(node->handle, SPRITE_FROM_CACHE);
            return;
        }
    }
    // Cleared first, so a fatal path below leaves handle and state at 0.
    store(0, 0);
    std::uint16_t handle;
    // A leading '!' names a texture slot by the rest of the name, and no file is loaded.
    if (name[0] == '!') {
        handle = static_cast<std::uint16_t>(tmdAllocNamedSlot(name + 1));
    } else {
        char base[DataPathMax];
        GetBaseDir(base);
        char relative[DataPathMax];
        // Five extra characters cover ".spr" and the terminator.
        if (std::strlen(SpriteDirectory) + std::strlen(name) + 5 > sizeof relative) {
            FatalError("init3d: couldn't find '%s'", name);
            return;
        }
        std::strcpy(relative, SpriteDirectory);
        std::strcat(relative, name);
        std::strcat(relative, ".spr");
        char path[DataPathMax];
        // With no base directory the file is looked up as "<name>.spr" alone, without the sprite
        // directory.
        if (base[0] == '\0') {
            std::strcpy(path, name);
            std::strcat(path, ".spr");
        } else {
            MakeBasePath(path, relative);
        }
        std::uint32_t size = dosFileSize(path);
        if (size == 0) {
            FatalError("init3d: couldn't find '%s'", path);
            return;
        }
        // Texture addressing reaches a whole 256 x 256 page: a smaller sprite
        // file is padded to 64 KB.
        handle = emmAlloc(size < TMD_PAGE_BYTES ? TMD_PAGE_BYTES : size);
        // Only the file's bytes are loaded; the padding to a full page is left as allocated.
        dosLoadFile(path, emmGetAdr(handle), size);
    }
    store(handle, SPRITE_LOADED);
    std::size_t length = std::strlen(name);
    auto* node = static_cast<SpriteNode*>(alloc(sizeof(SpriteNode) + length));
    node->next = nullptr;
    node->handle = handle;
    std::memcpy(node->name, name, length + 1);
    // An empty list takes the node as its head.
    if (spriteTail != nullptr) {
        spriteTail->next = node;
    } else {
        spriteHead = node;
    }
    spriteTail = node;
}

int SpriteCacheCount() {
    int count = 0;
    for (const SpriteNode* node = spriteHead; node != nullptr; node = node->next) ++count;
    return count;
}

// ---- global-shape tables ---------------------------------------------------------------

void UseDefaultGlobalShapes() {
    CurrentGlobalShapes = DefaultGlobalShapes;
    CurrentGlobalShapeCount = DEFAULT_GLOBAL_SHAPES;
}

void UseInstanceGlobalShapes(std::int16_t instance) {
    // -1 means no instance, and the current table stays; it also stays when ssLocalGlobals returns
    // no array.
    if (instance == -1) return;
    int count = 0;
    if (std::int16_t* array = ssLocalGlobals(instance, &count)) {
        CurrentGlobalShapes = array;
        CurrentGlobalShapeCount = count;
    }
}
