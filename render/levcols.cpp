/*
 * Reads a level's "\lev\<name>.txt" keyword file and keeps what it names in the globals here and
 * in the renderer and simulation modules. Each keyword handler reads its own arguments through the
 * parser, checks them against fixed limits (a breach is fatal) and writes its target. readLevel
 * resets the whole level state, points "loadpal" at palette table A with fade tables, dispatches
 * the file through the chosen keyword table, then publishes the collected hit types.
 * ReadLevPalette skips the reset, clears table B, reads only "loadpal" lines into it without fade
 * tables and switches back to A when it returns. Keywords depend on order: set_nb_craters before
 * load_craters, set_nb_flak before load_flak, and sun_texture before any tmsun_flare that uses it.
 */
#include "render/levcols.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/datapath.h"
#include "core/dosfile.h"
#include "core/fatal.h"
#include "core/fixmath.h"
#include "core/memory.h"
#include "core/parser.h"
#include "render/coltab.h"
#include "render/fadetab.h"
#include "render/framepal.h"
#include "render/heavenly.h"
#include "render/horizon.h"
#include "render/init3d.h"
#include "render/palette.h"
#include "render/shapetab.h"
#include "render/ss.h"
#include "render/tmd.h"
#include "sim/clouds.h"
#include "sim/craters.h"
#include "sim/flak.h"
#include "sim/smoke.h"
#include "sim/world.h"

// Filled in file order by "load_pal", with the file's number for each in NumberedPaletteNumbers at
// the same index; the count returns to 0 at every level reset.
Palette NumberedPalettes[NUMBERED_PALETTES] = {};
std::int32_t NumberedPaletteNumbers[NUMBERED_PALETTES] = {};
int NumberedPaletteCount = 0;
Palette ReferencePalette = {};
std::int32_t ReferenceNumber = 0;
Palette MissilePalette = {};
Palette TvPalette = {};
// 255 until a "load_tv_pal" line loads TvPalette and sets it to 0.
std::uint8_t TvPaletteMarker = 255;
Palette HeadingPalettes[2] = {};
std::uint8_t EastWestPalettes = 0;
// While nonzero, fade_n_range and depth_fade read their arguments but change nothing, and a reset
// leaves the terrain window as it is.
std::uint8_t FadeSettingsHeld = 0;
std::int32_t WorldVisibility = 0;
CloudFadeRecord CloudFades[CLOUD_FADES] = {};
int CloudFadeCount = 0;
std::uint8_t FixHorizonState = 0;
char LevelMapName[LEVEL_NAME_FIELD] = "";
char LevelXMapNames[XMAP_NAMES][LEVEL_NAME_FIELD] = {};
char LevelMovingMapName[LEVEL_NAME_FIELD] = "";
char MiniMapName[LEVEL_NAME_FIELD] = "";
char LevelWorldName[LEVEL_WORLD_NAME_MAX + 1] = "";
char LevelInit3dName[LEVEL_INIT3D_NAME_MAX + 1] = "init3d.txt";
std::uint8_t NvgOnly = 0;
// -1 means no set_nb_craters line yet, which makes load_craters fatal; each reset returns both
// counts to -1.
std::int32_t CraterTypeCount = -1;
std::int32_t FlakTypeCount = -1;

namespace {

// Shared by the band limit, the palette store limit and the numbered palette limit; the first %d
// is the index that was refused.
constexpr const char* TOO_MANY_PALETTES =
    "FATAL ERROR!\nPalette number %d, attempted to be loaded.  Only %d palettes available";
// The terrain window after a reset, unless the fade settings are held.
constexpr int RESET_FADE_RANGE = 16;
constexpr int MAX_FLAK_TYPES = 20;
// A .col file must be exactly this size; it is loaded straight into the palette's bytes.
constexpr int PALETTE_FILE_BYTES = 768;
// The longest coltab name; "dat\" and ".dat" are added around it.
constexpr int COLTAB_NAME_CHARS = 8;

// The band table "loadpal" fills: A for the file in force, B for the next hour's.
PaletteBandTable* bandTarget = &PaletteTableA;
// Fade tables are loaded with store A only (table B's palettes are never shown).
bool loadFadeTables = true;

// Kept from set_nb_craters so that load_craters can rebuild the rings with the same two counts.
std::int32_t largeCraters = 0;
std::int32_t cannonCraters = 0;
// Hit keywords fill this copy; CraterHits takes it only after the whole file has been read, and
// each reset sets it back to NO_CRATER_HITS.
CraterHitTypes levelHits{};

// The next token; empty at the end of the line.
const char* token(Parser* p) {
    ParseNextToken(p);
    return p->token;
}

std::int32_t number(Parser* p) { return ParseInt(p); }

// Copies a name into its field; a name that does not fit is fatal, never cut.
void copyName(char* field, std::size_t size, const char* name, const char* what) {
    // The terminator needs one byte, so a field of 16 takes names of at most 15 characters.
    if (std::strlen(name) >= size) FatalError("READCOLS ERROR: %s name '%s' too long.", what, name);
    std::snprintf(field, size, "%s", name);
}

// Reads "\colours\<name>.col" whole; a missing file or one of another size is fatal.
void readPaletteFile(Palette& palette, const char* name, const char* missing) {
    char path[DataPathMax];
    MakeDataPath("\\colours\\", name, "col", path);
    // A size of 0 counts as a missing file; the caller's own message, when given, replaces the
    // generic one.
    const std::uint32_t size = dosFileSize(path);
    if (size == 0) {
        if (missing) FatalError("%s", missing);
        FatalError("READCOLS ERROR: Unable to open '%s'", path);
    }
    if (size != PALETTE_FILE_BYTES) FatalError("READCOLS ERROR: '%s' is not a palette of 768 bytes", path);
    if (!dosLoadFile(path, &palette.rgb[0][0], PALETTE_FILE_BYTES)) FatalError("READCOLS ERROR: Unable to open '%s'", path);
}

// The store index of the named palette, loaded into the store when absent.
int storePalette(PaletteBandTable& table, const char* name, bool* added) {
    *added = false;
    // The search runs from the newest entry, and a name already stored returns its index, so a
    // palette shared by several bands is loaded once.
    for (int i = table.storeCount - 1; i >= 0; --i)
        if (std::strcmp(table.store[i].name, name) == 0) return i;
    const int index = table.storeCount;
    if (index >= PALETTE_STORE_SIZE) FatalError(TOO_MANY_PALETTES, index, PALETTE_STORE_SIZE);
    NamedPalette& entry = table.store[index];
    copyName(entry.name, sizeof entry.name, name, "Palette");
    // Table A loads the palette with its fade table into the fade slot of the same index; table B
    // only reads the palette file.
    if (loadFadeTables) LoadLevelPalette(entry.palette, name, index);
    else readPaletteFile(entry.palette, name, nullptr);
    // The count grows only after the load has returned, so a fatal load leaves the store as it
    // was.
    table.storeCount = index + 1;
    *added = true;
    return index;
}

// ---- keyword handlers --------------------------------------------------------------------

void kwFadeRange(Parser* p) {
    // The arguments are read before the held check, so a held setting still consumes them.
    number(p);  // the level is read and has no effect
    const std::int32_t range = number(p);
    if (FadeSettingsHeld) return;
    // Both the live and the saved terrain window take the range.
    TerrainWindow = SavedTerrainWindow = range;
}

void kwDepthFade(Parser* p) {
    const std::int32_t a = number(p);
    const std::int32_t b = number(p);
    const std::int32_t range = number(p);
    if (FadeSettingsHeld) return;
    // SetDepthFade rejects depths outside 0 to 255, and that is fatal here before the range is
    // applied.
    if (!SetDepthFade(a, b)) FatalError("READCOLS ERROR: Invalid fade depth specified - must be 0 to 255!");
    TerrainWindow = SavedTerrainWindow = range;
}

// The file gives feet; shifting by 3 gives 8-foot units, e.g. 8000 becomes 1000.
void kwWorldVisible(Parser* p) { WorldVisibility = number(p) >> 3; }

void kwClouds(Parser* p) {
    // The limit is checked before any argument is read.
    if (CloudLevelCount >= MAX_CLOUD_LEVELS) FatalError("ReadCols() - Too many cloud levels");
    const char* altitudeText = token(p);
    if (!altitudeText[0]) FatalError("ReadLev() - No altitude specifified\tfor cloud layer");
    // atoi makes a non-numeric altitude 0.
    const std::int32_t altitude = std::atoi(altitudeText);
    char name[PMAX_TOKEN_LENGTH + 1];
    std::snprintf(name, sizeof name, "%s", token(p));
    if (!name[0]) FatalError("ReadLev() - No level name specifified\tfor cloud layer");
    CloudLevel& level = CloudLevels[CloudLevelCount];
    level = CloudLevel{};
    copyName(level.name, sizeof level.name, name, "Cloud world");
    level.world = -1;
    level.drawWorld = -1;
    // Negated and divided by 8, e.g. an altitude of 4000 becomes -500; the division truncates
    // toward zero.
    level.altitude = -altitude / 8;
    // These defaults stay unless the optional tokens follow; each later token is read only when
    // the one before it was present.
    level.drawLow = 0;
    level.drawHigh = 32000;
    level.thickness = 100;
    const char* low = token(p);
    if (low[0]) {
        level.drawLow = std::atoi(low) / 8;
        const char* high = token(p);
        if (high[0]) {
            level.drawHigh = std::atoi(high) / 8;
            const char* fade = token(p);
            if (fade[0]) level.thickness = std::atoi(fade) / 8;
        }
    }
    // The layer counts only once it is complete.
    ++CloudLevelCount;
}

void kwCloudFade(Parser* p) {
    // A third cloud_fade line is fatal, since CLOUD_FADES is 2.
    if (CloudFadeCount >= CLOUD_FADES)
        FatalError("READCOLS ERROR: Only %d cloud levels are available (Set_Cloud_Vals)", CLOUD_FADES);
    CloudFadeRecord& record = CloudFades[CloudFadeCount++];
    for (std::int32_t& value : record.values) value = number(p);
    // The two bytes keep only the low 8 bits of each number, e.g. 300 becomes 44.
    for (std::uint8_t& byte : record.bytes) byte = static_cast<std::uint8_t>(number(p));
}

void kwLoadPal(Parser* p) {
    // Table A for level reads, table B while ReadLevPalette runs.
    PaletteBandTable& table = *bandTarget;
    char name[PMAX_TOKEN_LENGTH + 1];
    std::snprintf(name, sizeof name, "%s", token(p));
    // Both altitudes are divided by 8, like the cloud altitudes.
    const std::int32_t low = number(p) / 8;
    const std::int32_t high = number(p) / 8;
    char second[PMAX_TOKEN_LENGTH + 1];
    std::snprintf(second, sizeof second, "%s", token(p));
    const int band = table.bandCount;
    // Checked before any palette is stored, so a refused band adds nothing to the store.
    if (band > PALETTE_BANDS - 1) FatalError(TOO_MANY_PALETTES, band, PALETTE_BANDS);
    // Taken before storePalette can raise the store count, so this is true only for the first
    // loadpal of table A.
    const bool firstOfA = &table == &PaletteTableA && table.storeCount == 0;
    bool added = false;
    PaletteBand& record = table.bands[band];
    record = PaletteBand{};
    record.palette = storePalette(table, name, &added);
    // When that first palette is newly stored, the reference palette is copied from numbered
    // palette 0 and the reference number becomes this band's high altitude.
    if (firstOfA && added) {
        ReferencePalette = NumberedPalettes[0];
        ReferenceNumber = high;
    }
    // Without a second name the band uses its one palette twice and hasSecondPalette stays 0.
    record.secondPalette = record.palette;
    if (second[0]) {
        record.secondPalette = storePalette(table, second, &added);
        record.hasSecondPalette = 1;
    }
    record.lowAltitude = low;
    record.highAltitude = high;
    table.bandCount = band + 1;
    // Marks the palettes for a rebuild.
    PaletteDirty = 1;
}

void kwLoadNumberedPal(Parser* p) {
    char name[PMAX_TOKEN_LENGTH + 1];
    std::snprintf(name, sizeof name, "%s", token(p));
    const std::int32_t value = number(p);
    const int n = NumberedPaletteCount;
    // With NUMBERED_PALETTES at 12, a thirteenth load_pal line is fatal.
    if (n > NUMBERED_PALETTES - 1) {
        FatalError(TOO_MANY_PALETTES, n, NUMBERED_PALETTES);
        return;
    }
    readPaletteFile(NumberedPalettes[n], name, nullptr);
    NumberedPaletteNumbers[n] = value;
    // The first numbered palette of a read also becomes the reference palette and number.
    if (n == 0) {
        ReferencePalette = NumberedPalettes[0];
        ReferenceNumber = value;
    }
    NumberedPaletteCount = n + 1;
}

void kwMissilePal(Parser* p) { readPaletteFile(MissilePalette, token(p), "READCOLS ERROR: Couldn't find missile palette file."); }

void kwTvPal(Parser* p) {
    readPaletteFile(TvPalette, token(p), "READCOLS ERROR: Couldn't find tv palette file.");
    // Marks the TV palette as loaded.
    TvPaletteMarker = 0;
}

void kwEastWest(Parser* p) {
    char first[PMAX_TOKEN_LENGTH + 1];
    // token() returns the parser's token field, which the next read replaces, so the first name is
    // copied before the second is read.
    std::snprintf(first, sizeof first, "%s", token(p));
    readPaletteFile(HeadingPalettes[0], first, nullptr);
    readPaletteFile(HeadingPalettes[1], token(p), nullptr);
    // Set only once both heading palettes have loaded.
    EastWestPalettes = 1;
}

// "<name>.lbm" into a map name field.
void mapName(char* field, const char* name, const char* empty) {
    if (!name[0]) FatalError("%s", empty);
    // E.g. "desert" becomes "desert.lbm"; with a 16-byte field, names over 11 characters are fatal
    // in copyName.
    std::string withExtension = std::string(name) + ".lbm";
    copyName(field, LEVEL_NAME_FIELD, withExtension.c_str(), "Map");
}

void kwMapName(Parser* p) { mapName(LevelMapName, token(p), " READCOLS ERROR: No valid map name specified."); }

void kwXMapName(Parser* p) {
    const std::int32_t n = number(p);
    const char* name = token(p);
    if (!name[0]) FatalError(" READCOLS ERROR: set_xmap_name - No valid map name specified.");
    // Only slots 0 to 4 exist.
    if (n < 0 || n >= XMAP_NAMES)
        FatalError(" READCOLS ERROR: set_xmap_name - invalid xmap number specified %hd", static_cast<short>(n));
    // The empty message is never used, since an empty name has already been rejected.
    mapName(LevelXMapNames[n], name, "");
}

void kwMovingMapName(Parser* p) {
    mapName(LevelMovingMapName, token(p), " READCOLS ERROR: No valid moving map name specified.");
}

// Unlike the map names, the mini-map name is kept without an extension.
void kwMiniMapName(Parser* p) { copyName(MiniMapName, sizeof MiniMapName, token(p), "Mini-map"); }

void kwNbCraters(Parser* p) {
    largeCraters = number(p);
    const std::int32_t types = number(p);
    cannonCraters = number(p);
    // The limits are checked before the negative counts are raised to 0.
    if (types > MAX_CRATER_TYPES) FatalError("READCOLS ERROR: Nb Crater types > limit set in code.");
    if (largeCraters > MAX_CRATER_RECORDS || cannonCraters > MAX_CRATER_RECORDS)
        FatalError("READCOLS ERROR: Nb Craters > limit set in code.");
    // Counts below zero make empty rings.
    if (largeCraters < 0) largeCraters = 0;
    if (cannonCraters < 0) cannonCraters = 0;
    CraterTypeCount = types < 0 ? 0 : types;
    // The rings are built with no types here; load_craters rebuilds them with the type names.
    CreateCraterRings(largeCraters, cannonCraters, 0, nullptr);
}

void kwLoadCraters(Parser* p) {
    if (CraterTypeCount < 0) FatalError("READCOLS ERROR: Nb Craters not specified before loading.");
    // Static, so the name strings outlive this call.
    static char names[MAX_CRATER_TYPES][PMAX_TOKEN_LENGTH + 1];
    const char* typeNames[MAX_CRATER_TYPES] = {};
    // The type lines follow the keyword's line, one per type, as many as set_nb_craters gave.
    for (int line = 0; line < CraterTypeCount; ++line) {
        ParseReadLine(p);
        char name[PMAX_TOKEN_LENGTH + 1];
        std::snprintf(name, sizeof name, "%s", token(p));
        const std::int32_t type = number(p);
        // E.g. with 3 types, only 0 to 2 are accepted.
        if (type < 0 || type >= CraterTypeCount)
            FatalError("READCOLS ERROR: Crater type %d of '%s' outside 0-%d.", type, name, CraterTypeCount - 1);
        std::snprintf(names[type], sizeof names[type], "%s", name);
        // A type named twice keeps its later name; a type named on no line stays null.
        typeNames[type] = names[type];
    }
    CreateCraterRings(largeCraters, cannonCraters, CraterTypeCount, typeNames);
    // Every record starts with no crater shown (the rings are built that way).
}

void kwLoadSmoke(Parser* p) { ReadSmoke(token(p)); }

void kwNbFlak(Parser* p) {
    const std::int32_t n = number(p);
    if (n > MAX_FLAK_TYPES) FatalError("READCOLS ERROR: Nb flak types > limit set in code.");
    FlakTypeCount = n < 0 ? 0 : n;
    // Empties the flak lists before any load_flak.
    ResetFlakLists();
}

void kwLoadFlak(Parser* p) {
    if (FlakTypeCount < 0) FatalError("READCOLS ERROR: Nb Flak types not specified before loading.");
    // Reads exactly FlakTypeCount lines after the keyword's, each a name and a slot.
    for (int line = 0; line < FlakTypeCount; ++line) {
        ParseReadLine(p);
        char name[PMAX_TOKEN_LENGTH + 1];
        std::snprintf(name, sizeof name, "%s", token(p));
        LoadFlakType(name, number(p));  // a slot outside the records' is fatal there
    }
}

// Horizon bands loaded after this line are fixed, until unfix_horizon.
void kwFixHorizon(Parser*) { FixHorizonState = 1; }
void kwUnfixHorizon(Parser*) { FixHorizonState = 0; }

void kwLoadHorizon(Parser* p) {
    const std::int32_t index = number(p);
    const std::int32_t altitude = number(p);
    const char* name = token(p);
    // An index outside the bands is ignored, not fatal.
    if (index < 0 || index >= HORIZON_BANDS) return;
    // The altitude is negated but not divided by 8; the fix state in force at this line goes with
    // the band.
    HorizonBand[index] = {-altitude, FixHorizonState, ssLoad(name)};
}

std::int16_t squared(std::int32_t radius) {
    if (radius < 0) radius = -radius;
    // 181 squared is 32761 and fits in 16 bits; 182 squared, 33124, would not.
    if (radius > 181) FatalError("READCOLS ERROR: Glare radius %d above 181.", radius);
    return static_cast<std::int16_t>(radius * radius);
}

void kwHeavenlyBody(Parser* p) {
    // Two more bytes for ".3" beyond the token and its terminator; snprintf cuts a longer result.
    char name[PMAX_TOKEN_LENGTH + 3];  // the token and its ".3"
    std::snprintf(name, sizeof name, "%s.3", token(p));
    const std::int32_t y = number(p);
    const std::int32_t z = number(p);
    const std::int32_t radius = number(p);
    const std::int32_t spare = number(p);
    HeavenlyBody.handle = LoadShape(name);
    // Marked as no instance, so the next reset does not ssUnload this shape.
    HeavenlyBody.isInstance = 0;
    HeavenlyBody.offset[2] = 0;
    HeavenlyBody.offset[1] = static_cast<std::int16_t>(y);
    HeavenlyBody.offset[2] = static_cast<std::int16_t>(z);
    HeavenlyBody.glareRadiusSquared = squared(radius);
    HeavenlyBody.spare = static_cast<std::int16_t>(spare);
}

// Degrees to a binary angle.
Angle degrees(std::int32_t value) {
    // A full circle of 360 degrees is 0x10000, e.g. 90 gives 16384; the 64-bit product keeps large
    // inputs from overflowing.
    return static_cast<Angle>(static_cast<std::int64_t>(value) * 0x10000 / 360);
}

void kwSetSun(Parser* p) {
    token(p);  // the name is not used
    const std::int32_t distance = number(p);
    const Angle azimuth = degrees(number(p));
    const Angle elevation = degrees(number(p));
    const std::int32_t radius = number(p);
    // The sun is an instance of "heavenly.sss", which the next reset unloads while it is still
    // live.
    HeavenlyBody.handle = ssLoad("heavenly.sss");
    HeavenlyBody.isInstance = 1;
    // The >>15 treats sineOf and cosineOf as fixed point with 15 fraction bits: h is the
    // horizontal distance, y the height.
    const std::int32_t h = (distance * cosineOf(elevation)) >> 15;
    const std::int32_t y = (distance * sineOf(elevation)) >> 15;
    // x = -h·sin(azimuth) and z = h·cos(azimuth), so azimuth 0 lies along +z and 90 degrees along
    // -x.
    HeavenlyBody.offset[0] = static_cast<std::int16_t>(-((h * sineOf(azimuth)) >> 15));
    HeavenlyBody.offset[1] = static_cast<std::int16_t>(y);
    HeavenlyBody.offset[2] = static_cast<std::int16_t>((h * cosineOf(azimuth)) >> 15);
    HeavenlyBody.glareRadiusSquared = squared(radius);
}

FlareElement* newElement() {
    auto* element = static_cast<FlareElement*>(AllocMem(sizeof(FlareElement)));
    // The element is zeroed before use, so fields no keyword sets start at 0.
    if (!element) FatalError("READCOLS ERROR: Out of memory for a flare element.");
    *element = FlareElement{};
    return element;
}

void kwSunFlare(Parser* p) {
    const std::int32_t size = number(p);
    const std::int32_t position = number(p);
    const std::int32_t colour = number(p);
    const std::int32_t minimum = number(p);
    const std::int32_t maximum = number(p);
    std::int32_t vertices = number(p);
    // Larger vertex counts are cut to the array's size.
    if (vertices > FLARE_MAX_VERTICES) vertices = FLARE_MAX_VERTICES;
    // A flare of size 0 or without vertices draws nothing: it is skipped.
    if ((size & 0xFF) == 0 || vertices < 3) return;
    FlareElement* element = newElement();
    // A negative colour is used as its magnitude, others are moved up by 32, e.g. -5 gives 5 and 5
    // gives 37.
    element->colour = static_cast<std::uint8_t>(colour < 0 ? -colour : colour + 32);
    element->vertexCount = static_cast<std::int8_t>(vertices);
    element->position = static_cast<std::uint8_t>(position);
    element->size = static_cast<std::uint8_t>(size);
    element->minDistance = static_cast<std::int16_t>(minimum);
    element->maxDistance = static_cast<std::int16_t>(maximum);
    element->kind = FLARE_POLYGON;
    for (int i = 0; i < vertices; ++i) {
        // Even steps of 0xFFFF/vertices round the circle, e.g. 4 vertices at 0, 16383, 32767 and
        // 49150.
        const Angle a = static_cast<Angle>(static_cast<std::uint32_t>(i) * 0xFFFFu / static_cast<std::uint32_t>(vertices));
        // Vertex 0 sits at (0, -size), the others going round at the same distance.
        element->vertices[i][0] = static_cast<std::int8_t>((element->size * sineOf(a)) >> 15);
        element->vertices[i][1] = static_cast<std::int8_t>(-((element->size * cosineOf(a)) >> 15));
    }
    // Pushed on the front, so the list runs in reverse file order.
    element->next = FlareList;
    FlareList = element;
}

void kwTmSunFlare(Parser* p) {
    const std::int32_t size = number(p);
    const std::int32_t position = number(p);
    const std::int32_t texture = number(p);
    const std::int32_t minimum = number(p);
    const std::int32_t maximum = number(p);
    // The texture must already be declared by an earlier sun_texture line.
    if (texture < 0 || texture >= SunTextureCount)
        FatalError("Unknown flare texture id %hd", static_cast<short>(texture));
    // The size is tested after the texture, so an unknown texture is fatal even for a flare of
    // size 0.
    if ((size & 0xFF) == 0) return;
    FlareElement* element = newElement();
    element->position = static_cast<std::uint8_t>(position);
    element->size = static_cast<std::uint8_t>(size);
    element->minDistance = static_cast<std::int16_t>(minimum);
    element->maxDistance = static_cast<std::int16_t>(maximum);
    element->kind = FLARE_TEXTURED;
    element->textureIndex = static_cast<std::int16_t>(texture);
    element->next = FlareList;
    FlareList = element;
}

void kwSunTexture(Parser* p) {
    const std::int32_t slot = number(p);
    SunTexture entry{};
    entry.left = static_cast<std::int16_t>(number(p));
    entry.top = static_cast<std::int16_t>(number(p));
    entry.right = static_cast<std::int16_t>(number(p));
    entry.bottom = static_cast<std::int16_t>(number(p));
    // The count limit is checked only after all five numbers have been read.
    if (SunTextureCount >= SUN_TEXTURES) FatalError("Too many sun_textures");
    // Slots count from 1 in the file; 0 would name no texture.
    if (slot < 1 || slot > 959 + 1) FatalError("READCOLS ERROR: Invalid sun_texture slot %d.", slot);
    // File slots 1 to 960 are stored as 0 to 959.
    entry.slot = static_cast<std::int16_t>(slot - 1);
    SunTextures[SunTextureCount++] = entry;
}

void kwDisableSunFade(Parser*) { HeavenlyBody.glareAllowed = 0; }

// One instance per hit keyword, each writing its own field of the level's hit types.
template <std::int16_t CraterHitTypes::*Field>
void kwHit(Parser* p) {
    levelHits.*Field = static_cast<std::int16_t>(number(p));
}

// For the hit types that take two numbers.
template <std::int16_t (CraterHitTypes::*Field)[2]>
void kwHitPair(Parser* p) {
    (levelHits.*Field)[0] = static_cast<std::int16_t>(number(p));
    (levelHits.*Field)[1] = static_cast<std::int16_t>(number(p));
}

void kwMissileHit(Parser* p) {
    levelHits.missileHit = static_cast<std::int16_t>(number(p));
    levelHits.missileHitSecond = static_cast<std::int16_t>(number(p));
}

void kwColtab(Parser* p) {
    const char* name = token(p);
    const std::size_t length = std::strlen(name);
    // The name needs 1 to 8 characters; the colour table is loaded at once.
    if (length < 1 || length > COLTAB_NAME_CHARS) FatalError(" READCOLS ERROR: Invalid coltab name specified.");
    std::snprintf(ColourTableFileName, sizeof ColourTableFileName, "dat\\%s.dat", name);
    LoadColourTable();
}

void kwInit3dFile(Parser* p) {
    const char* name = token(p);
    const std::size_t length = std::strlen(name);
    // The name is kept and its engine set-up file is read at once.
    if (length < 1 || length > LEVEL_INIT3D_NAME_MAX) FatalError(" READCOLS ERROR: Invalid init3d name specified.");
    std::snprintf(LevelInit3dName, sizeof LevelInit3dName, "%s", name);
    ReadInit3dFile(LevelInit3dName);
}

void kwNvgOnly(Parser*) { NvgOnly = 1; }

void kwLoadWorld(Parser* p) {
    const char* name = token(p);
    const std::size_t length = std::strlen(name);
    // Only the name is kept; the world is not loaded here.
    if (length < 1 || length > LEVEL_WORLD_NAME_MAX) FatalError(" READCOLS ERROR: Invalid world name specified.");
    std::snprintf(LevelWorldName, sizeof LevelWorldName, "%s", name);
}

// The keywords of both tables; the full table adds the last seven.
#define Q71_LEVCOLS_SHARED                                                                                   \
    {"fade_n_range", kwFadeRange}, {"depth_fade", kwDepthFade}, {"world_visible", kwWorldVisible},           \
        {"clouds", kwClouds}, {"cloud_fade", kwCloudFade}, {"loadpal", kwLoadPal},                           \
        {"load_pal", kwLoadNumberedPal}, {"load_missile_pal", kwMissilePal},                                 \
        {"east_west_palettes", kwEastWest}, {"set_map_name", kwMapName}, {"set_xmap_name", kwXMapName},      \
        {"set_mmap_name", kwMovingMapName}, {"fix_horizon", kwFixHorizon}, {"unfix_horizon", kwUnfixHorizon}, \
        {"load_horizon", kwLoadHorizon}, {"heavenly_body", kwHeavenlyBody}, {"setsun", kwSetSun},            \
        {"sun_flare", kwSunFlare}, {"tmsun_flare", kwTmSunFlare}, {"sun_texture", kwSunTexture},             \
        {"disable_sunfade", kwDisableSunFade},                                                               \
        {"craft_hit_ground", kwHit<&CraterHitTypes::craftHitGround>},                                        \
        {"craft_hit_building", kwHit<&CraterHitTypes::craftHitBuilding>},                                    \
        {"craft_hit_water", kwHit<&CraterHitTypes::craftHitWater>},                                          \
        {"cannon_hit", kwHit<&CraterHitTypes::cannonHit>},                                                   \
        {"cannon_hit_ground", kwHit<&CraterHitTypes::cannonHitGround>},                                      \
        {"cannon_hit_concrete", kwHit<&CraterHitTypes::cannonHitConcrete>},                                  \
        {"cannon_hit_water", kwHit<&CraterHitTypes::cannonHitWater>}, {"missile_hit", kwMissileHit},        \
        {"missile_hit_ground", kwHitPair<&CraterHitTypes::missileHitGround>},                                \
        {"missile_hit_concrete", kwHitPair<&CraterHitTypes::missileHitConcrete>},                            \
        {"missile_hit_water", kwHitPair<&CraterHitTypes::missileHitWater>},                                  \
        {"bomb_hit", kwHit<&CraterHitTypes::bombHit>}, {"bomb_hit_ground", kwHit<&CraterHitTypes::bombHitGround>}, \
        {"bomb_hit_concrete", kwHit<&CraterHitTypes::bombHitConcrete>},                                      \
        {"bomb_hit_water", kwHit<&CraterHitTypes::bombHitWater>}, {"coltab", kwColtab},                      \
        {"init3d_file", kwInit3dFile}, {"nvgonly", kwNvgOnly}, {"load_world", kwLoadWorld}

// The dispatch moves matched entries towards the front: the tables are
// rebuilt for every read so that each read starts in the same order.
constexpr ParseKeyword FULL_TABLE[] = {Q71_LEVCOLS_SHARED,
                                       {"load_tv_pal", kwTvPal},
                                       {"set_nb_craters", kwNbCraters},
                                       {"load_craters", kwLoadCraters},
                                       {"load_smoke", kwLoadSmoke},
                                       {"set_nb_flak", kwNbFlak},
                                       {"load_flak", kwLoadFlak},
                                       {"minimapname", kwMiniMapName},
                                       {nullptr, nullptr}};
// The shared keywords only, for ReadLevColours.
constexpr ParseKeyword COLOURS_TABLE[] = {Q71_LEVCOLS_SHARED, {nullptr, nullptr}};
// The single keyword that ReadLevPalette obeys.
constexpr ParseKeyword PALETTE_TABLE[] = {{"loadpal", kwLoadPal}, {nullptr, nullptr}};
#undef Q71_LEVCOLS_SHARED

// The counts include the null entries that end each table.
static_assert(sizeof FULL_TABLE / sizeof FULL_TABLE[0] == 48, "47 keywords");
static_assert(sizeof COLOURS_TABLE / sizeof COLOURS_TABLE[0] == 41, "40 keywords");

// Returns every setting a level file can give to its default before the file is read.
void resetLevelState() {
    tmdClearLoaded();
    // Held fade settings keep the terrain window through the reset.
    if (!FadeSettingsHeld) TerrainWindow = SavedTerrainWindow = RESET_FADE_RANGE;
    ClearPaletteTable(PaletteTableA);
    ClearPaletteTable(PaletteTableB);
    // Both palette tables have been emptied, so the palettes are rebuilt.
    PaletteDirty = 1;
    CraterTypeCount = -1;
    FlakTypeCount = -1;
    NumberedPaletteCount = 0;
    // The body of the file read before is given back (each hour's file loads
    // its own); one from before an engine restart is no longer live.
    if (HeavenlyBody.handle > 0 && HeavenlyBody.isInstance && ssIsLiveInstance(HeavenlyBody.handle, "heavenly"))
        ssUnload(HeavenlyBody.handle);
    // The handle is cleared even when the shape was not unloaded.
    HeavenlyBody.handle = 0;
    HeavenlyBody.isInstance = 0;
    // Flares are freed here, since each sun_flare line adds to the list.
    FreeFlareElements();
    HeavenlyBody.glareAllowed = 1;
    HeavenlyBody.glareRadiusSquared = 10000;
    NvgOnly = 0;
    HeavenlyBody.spare = 16;
    FixHorizonState = 0;
    MiniMapName[0] = '\0';
    SunTextureCount = 0;
    CloudLevelCount = 0;
    CloudFadeCount = 0;
    // Only the file name returns to the default; no table is loaded until a coltab line.
    std::snprintf(ColourTableFileName, sizeof ColourTableFileName, "%s", "coltab.dat");
    std::snprintf(LevelInit3dName, sizeof LevelInit3dName, "%s", "init3d.txt");
    EastWestPalettes = 0;
    for (char* name : LevelXMapNames) name[0] = '\0';
    LevelMovingMapName[0] = '\0';
    TvPaletteMarker = 255;
    // The hits the last file set do not carry over to the next one.
    levelHits = NO_CRATER_HITS;
}

// Fatal when the file is empty or missing, or when it cannot be opened.
void readFile(const char* name, const ParseKeyword* keywords, int count) {
    char path[DataPathMax];
    MakeDataPath("\\lev\\", name, "txt", path);
    if (dosFileSize(path) == 0) FatalError("READCOLS ERROR: Unable to load '%s'", path);
    DosHandle file = dosOpen(path);
    if (file < 0) FatalError("ReadLev - unable to read file %s", path);
    // The dispatch reorders its table, so it works on a local copy; 64 entries hold the 48 of the
    // largest table.
    ParseKeyword table[64];
    for (int i = 0; i < count; ++i) table[i] = keywords[i];
    ParseKeywordFile(file, table, nullptr);
}

void readLevel(const char* name, const ParseKeyword* keywords, int count) {
    // The reset comes first, then table A with fade tables is chosen, since a failed
    // ReadLevPalette may have left B chosen.
    resetLevelState();
    bandTarget = &PaletteTableA;
    loadFadeTables = true;
    readFile(name, keywords, count);
    // The hit types are published only after the whole file has been read.
    CraterHits = levelHits;
}

}  // namespace

// The palette is read first, since the fade table is built from it when no .fad file exists.
void LoadLevelPalette(Palette& palette, const char* name, int index) {
    readPaletteFile(palette, name, nullptr);
    char path[DataPathMax];
    MakeDataPath("\\dat\\", name, "fad", path);
    // Only a .fad file of size above 0 is loaded.
    if (dosFileSize(path) > 0) fadetabLoad(path, index);
    else fadetabBuild(&palette.rgb[0][0], index);
}

// The counts include each table's ending entry.
void ReadLev(const char* name) { readLevel(name, FULL_TABLE, static_cast<int>(sizeof FULL_TABLE / sizeof FULL_TABLE[0])); }

void ReadLevColours(const char* name) {
    readLevel(name, COLOURS_TABLE, static_cast<int>(sizeof COLOURS_TABLE / sizeof COLOURS_TABLE[0]));
}

void ReadLevPalette(const char* name) {
    // Table B is chosen and fade tables are off while this read runs.
    bandTarget = &PaletteTableB;
    loadFadeTables = false;
    // The destructor returns "loadpal" to table A with fade tables whenever this function returns.
    struct Restore {
        ~Restore() {
            bandTarget = &PaletteTableA;
            loadFadeTables = true;
        }
    } restore;
    // Each read replaces the next hour's bands: repeated reads never pile up
    // past the table's twelve.
    ClearPaletteTable(PaletteTableB);
    // 2 is the one keyword and the table's ending entry.
    readFile(name, PALETTE_TABLE, 2);
}
