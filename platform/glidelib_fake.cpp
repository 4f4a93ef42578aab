/*
 * A recording fake of the 3D-card library. Each entry point appends one text line to a call log,
 * naming the call and its arguments, and answers from the test's chosen settings. Install copies
 * those settings, clears both logs and rebuilds the entry table from the full list minus any name
 * in settings.missing. It returns a library whose lookup hook logs every name asked for. All state
 * lives in file-level globals, so only one fake exists at a time and each Install resets it.
 */
#include "platform/glidelib_fake.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>

namespace plat::fakeglide {

namespace {

// Copied by Install. Current hands out a reference, so a test can change an answer partway through
// without clearing the logs.
Settings settings;
// One line per entry-point call, in call order. Install and ClearCalls empty it.
std::vector<std::string> calls;
std::vector<std::string> lookups;
// Storage behind library.entries. It is refilled by each Install, so an older library's pointer
// should not be kept.
std::vector<GlideEntry> entries;
GlideLibrary library{nullptr, 0, nullptr};
// What a successful lock hands out: 800 x 600 16-bit pixels, hence the 1600-byte stride (800
// pixels x 2 bytes).
std::uint16_t lockedPixels[800 * 600];

// Builds "name a b ..." with a fold over the arguments, each through std::to_string. So
// record("grSstSelect", 0) logs "grSstSelect 0", and colours passed here appear in decimal.
template <typename... Args>
void record(const char* name, Args... args) {
    std::string line = name;
    ((line += ' ', line += std::to_string(args)), ...);
    calls.push_back(line);
}

// Eight upper-case hex digits with a 0x prefix, e.g. 255 becomes "0x000000FF". Colour-valued calls
// use this instead of record.
std::string hexWord(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

void init() { record("grGlideInit"); }
// When queryAnswers is false, it returns 0 and leaves config as passed. Otherwise it resets config
// and reports exactly one board, a copy of settings.board.
std::int32_t queryHardware(GlideHardwareConfig* config) {
    record("grSstQueryHardware");
    if (!settings.queryAnswers) return 0;
    *config = GlideHardwareConfig{};
    config->boardCount = 1;
    config->boards[0] = settings.board;
    return 1;
}
void select(std::int32_t board) { record("grSstSelect", board); }
// All seven arguments are logged even when the open is made to fail through windowOpens.
std::int32_t winOpen(std::uint32_t window, std::int32_t resolution, std::int32_t refresh, std::int32_t format,
                     std::int32_t origin, std::int32_t buffers, std::int32_t aux) {
    record("grSstWinOpen", window, resolution, refresh, format, origin, buffers, aux);
    return settings.windowOpens ? 1 : 0;
}
void winClose() { record("grSstWinClose"); }
void shutdown() { record("grGlideShutdown"); }
void clipWindow(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    record("grClipWindow", a, b, c, d);
}
// Reads exactly 64 entries, so the caller's table must hold at least 64 bytes.
void fogTable(const std::uint8_t* table) {
    std::string line = "grFogTable";
    for (int i = 0; i < 64; ++i) line += ' ' + std::to_string(table[i]);
    calls.push_back(line);
}
void fogMode(std::int32_t mode) { record("grFogMode", mode); }
void chromakeyMode(std::int32_t mode) { record("grChromakeyMode", mode); }
void chromakeyValue(std::uint32_t colour) { calls.push_back("grChromakeyValue " + hexWord(colour)); }
void bufferClear(std::uint32_t colour, std::uint32_t alpha, std::uint32_t depth) {
    record("grBufferClear", colour, alpha, depth);
}
void bufferSwap(std::int32_t interval) { record("grBufferSwap", interval); }
// Two decimals, e.g. 1.3f logs "grGammaCorrectionValue 1.30".
void gamma(float value) {
    char text[48];
    std::snprintf(text, sizeof text, "grGammaCorrectionValue %.2f", static_cast<double>(value));
    calls.push_back(text);
}
void colorCombine(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, std::int32_t e) {
    record("grColorCombine", a, b, c, d, e);
}
void alphaCombine(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, std::int32_t e) {
    record("grAlphaCombine", a, b, c, d, e);
}
void texCombine(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, std::int32_t e, std::int32_t f,
                std::int32_t g) {
    record("grTexCombine", a, b, c, d, e, f, g);
}
void blend(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) { record("grAlphaBlendFunction", a, b, c, d); }
void constantColour(std::uint32_t colour) { calls.push_back("grConstantColorValue " + hexWord(colour)); }
void clampMode(std::int32_t unit, std::int32_t s, std::int32_t t) { record("grTexClampMode", unit, s, t); }
void filterMode(std::int32_t unit, std::int32_t a, std::int32_t b) { record("grTexFilterMode", unit, a, b); }
// info->size is logged first, as the caller set it. On success only pointer and stride are filled,
// so writeMode and origin stay as passed. On failure info is untouched.
std::int32_t lfbLock(std::int32_t type, std::int32_t buffer, std::int32_t mode, std::int32_t origin,
                     std::int32_t pipeline, GlideLfbInfo* info) {
    record("grLfbLock", type, buffer, mode, origin, pipeline, info->size);
    if (!settings.lockSucceeds) return 0;
    info->pointer = lockedPixels;
    info->strideBytes = 1600;
    return 1;
}
// Always reports success, whether or not a lock is held.
std::int32_t lfbUnlock(std::int32_t type, std::int32_t buffer) {
    record("grLfbUnlock", type, buffer);
    return 1;
}
void idle() { record("grSstIdle"); }
// Logs only words 0, 1 and 255, so the table must span 256 words.
void downloadTable(std::int32_t unit, std::int32_t type, const void* table) {
    const auto* words = static_cast<const std::uint32_t*>(table);
    calls.push_back("grTexDownloadTable " + std::to_string(unit) + " " + std::to_string(type) + " " +
                    hexWord(words[0]) + " " + hexWord(words[1]) + " " + hexWord(words[255]));
}
void fogColour(std::uint32_t colour) { calls.push_back("grFogColorValue " + hexWord(colour)); }
// The destination is never written, and writeRegion never reads its source; only the arguments and
// the settings' answer matter.
std::int32_t readRegion(std::int32_t buffer, std::uint32_t x, std::uint32_t y, std::uint32_t width,
                        std::uint32_t height, std::uint32_t stride, void*) {
    record("grLfbReadRegion", buffer, x, y, width, height, stride);
    return settings.regionsSucceed ? 1 : 0;
}
std::int32_t writeRegion(std::int32_t buffer, std::uint32_t x, std::uint32_t y, std::int32_t format,
                         std::uint32_t width, std::uint32_t height, std::uint32_t stride, const void*) {
    record("grLfbWriteRegion", buffer, x, y, format, width, height, stride);
    return settings.regionsSucceed ? 1 : 0;
}
std::uint32_t texMin(std::int32_t unit) {
    record("grTexMinAddress", unit);
    return settings.textureMin;
}
std::uint32_t texMax(std::int32_t unit) {
    record("grTexMaxAddress", unit);
    return settings.textureMax;
}

void mipMapMode(std::int32_t unit, std::int32_t mode, std::int32_t blend) { record("grTexMipMapMode", unit, mode, blend); }
// Counts only the large level and rounds it up to a multiple of 8. For example, largeLevel 8 with
// square aspect is 1 x 1 texels; in format 10 at 2 bytes that gives 2, rounded to 8. An unknown
// format has 0 bytes per texel and gives 0.
std::uint32_t memRequired(std::int32_t evenOdd, GlideTexInfo* info) {
    record("grTexTextureMemRequired", evenOdd, info->smallLevel, info->largeLevel, info->aspect, info->format);
    std::int32_t width = 0, height = 0;
    GlideLevelSize(info->largeLevel, info->aspect, &width, &height);
    return (static_cast<std::uint32_t>(width * height * GlideTexelBytes(info->format)) + 7u) & ~7u;
}
// The line names the arguments and the first (up to 8) bytes of the data.
void downloadPartial(std::int32_t unit, std::uint32_t start, std::int32_t level, std::int32_t largeLevel,
                     std::int32_t aspect, std::int32_t format, std::int32_t evenOdd, const void* data,
                     std::int32_t firstRow, std::int32_t lastRow) {
    // record must run first, because the data bytes are appended to the line it just pushed.
    record("grTexDownloadMipMapLevelPartial", unit, start, level, largeLevel, aspect, format, evenOdd, firstRow,
           lastRow);
    std::int32_t width = 0, height = 0;
    GlideLevelSize(level, aspect, &width, &height);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::string& line = calls.back();
    line += " :";
    // Shows bytes, not texels: up to the level's width, capped at 8. A 1-texel-wide level
    // therefore shows a single byte.
    for (int i = 0; i < std::min(width, 8); ++i) line += ' ' + std::to_string(bytes[i]);
}
void texSource(std::int32_t unit, std::uint32_t start, std::int32_t evenOdd, GlideTexInfo* info) {
    record("grTexSource", unit, start, evenOdd, info->smallLevel, info->largeLevel, info->aspect, info->format);
}

// A vertex as the drawing lines show it: "(x,y w=oow c=r,g,b,a st=s/w,t/w)",
// each value with up to six significant digits.
std::string vertexText(const GlideVertex* v) {
    char text[160];
    // Each vertex text starts with a space, so drawing lines read "name (..) (..)".
    std::snprintf(text, sizeof text, " (%g,%g w=%g c=%g,%g,%g,%g st=%g,%g)", static_cast<double>(v->x),
                  static_cast<double>(v->y), static_cast<double>(v->oow), static_cast<double>(v->r),
                  static_cast<double>(v->g), static_cast<double>(v->b), static_cast<double>(v->a),
                  static_cast<double>(v->sow0), static_cast<double>(v->tow0));
    return text;
}

// One line per call, however many vertices the call takes.
void drawVertices(const char* name, std::initializer_list<const GlideVertex*> vertices) {
    std::string line = name;
    for (const GlideVertex* v : vertices) line += vertexText(v);
    calls.push_back(line);
}

// The count is logged before the vertices. A count of 0 or less logs just the name and the number.
void drawList(const char* name, std::int32_t count, const GlideVertex* vertices) {
    std::string line = name;
    line += ' ' + std::to_string(count);
    for (std::int32_t i = 0; i < count; ++i) line += vertexText(vertices + i);
    calls.push_back(line);
}

void drawTriangle(const GlideVertex* a, const GlideVertex* b, const GlideVertex* c) {
    drawVertices("grDrawTriangle", {a, b, c});
}
void drawLine(const GlideVertex* a, const GlideVertex* b) { drawVertices("grDrawLine", {a, b}); }
void drawAALine(const GlideVertex* a, const GlideVertex* b) { drawVertices("grAADrawLine", {a, b}); }
void drawPoint(const GlideVertex* a) { drawVertices("grDrawPoint", {a}); }
void drawPolygon(std::int32_t count, const GlideVertex* vertices) {
    drawList("grDrawPolygonVertexList", count, vertices);
}
void drawPlanarPolygon(std::int32_t count, const GlideVertex* vertices) {
    drawList("grDrawPlanarPolygonVertexList", count, vertices);
}

// Stores a function pointer as void*. A caller must cast it back to the glidefn type for that
// name, so each fake's signature has to match its decorated name. The @N suffix is the argument
// bytes, e.g. seven 4-byte arguments for @28.
template <typename Fn>
GlideEntry entry(const char* name, Fn fn) {
    return {name, reinterpret_cast<void*>(fn)};
}

void noteLookup(const char* name) { lookups.emplace_back(name); }

}  // namespace

// Reinstalling resets the settings, both logs and the table, but not lockedPixels.
const GlideLibrary* Install(const Settings& chosen) {
    settings = chosen;
    calls.clear();
    lookups.clear();
    // The full set the fake can offer. A name in settings.missing is left out below, so a lookup
    // of it finds nothing.
    const GlideEntry all[] = {
        entry("_grAlphaBlendFunction@16", &blend),       entry("_grAlphaCombine@20", &alphaCombine),
        entry("_grBufferClear@12", &bufferClear),        entry("_grBufferSwap@4", &bufferSwap),
        entry("_grChromakeyMode@4", &chromakeyMode),     entry("_grChromakeyValue@4", &chromakeyValue),
        entry("_grClipWindow@16", &clipWindow),          entry("_grColorCombine@20", &colorCombine),
        entry("_grConstantColorValue@4", &constantColour), entry("_grFogMode@4", &fogMode),
        entry("_grFogTable@4", &fogTable),               entry("_grGammaCorrectionValue@4", &gamma),
        entry("_grGlideInit@0", &init),                  entry("_grGlideShutdown@0", &shutdown),
        entry("_grLfbLock@24", &lfbLock),                entry("_grLfbUnlock@8", &lfbUnlock),
        entry("_grSstQueryHardware@4", &queryHardware),  entry("_grSstSelect@4", &select),
        entry("_grSstWinClose@0", &winClose),            entry("_grSstWinOpen@28", &winOpen),
        entry("_grTexClampMode@12", &clampMode),         entry("_grTexCombine@28", &texCombine),
        entry("_grTexFilterMode@12", &filterMode),       entry("_grTexMaxAddress@4", &texMax),
        entry("_grTexMinAddress@4", &texMin),           entry("_grTexMipMapMode@12", &mipMapMode),
        entry("_grTexTextureMemRequired@8", &memRequired), entry("_grTexSource@16", &texSource),
        entry("_grTexDownloadMipMapLevelPartial@40", &downloadPartial),
        entry("_grTexDownloadTable@12", &downloadTable), entry("_grFogColorValue@4", &fogColour),
        entry("_grSstIdle@0", &idle),                    entry("_grLfbReadRegion@28", &readRegion),
        entry("_grLfbWriteRegion@32", &writeRegion),
        entry("_grDrawTriangle@12", &drawTriangle),      entry("_grDrawLine@8", &drawLine),
        entry("_grDrawPoint@4", &drawPoint),             entry("_grAADrawLine@8", &drawAALine),
        entry("_grDrawPolygonVertexList@8", &drawPolygon),
        entry("_grDrawPlanarPolygonVertexList@8", &drawPlanarPolygon),
    };
    // The library is rebuilt after the vector is refilled, so its pointer and count match the
    // vector's current storage.
    entries.clear();
    for (const auto& e : all)
        if (!settings.missing.count(e.name)) entries.push_back(e);
    library = {entries.data(), entries.size(), noteLookup};
    return &library;
}

Settings& Current() { return settings; }
std::uint16_t* LockedPixels() { return lockedPixels; }
const std::vector<std::string>& Calls() { return calls; }
const std::vector<std::string>& Lookups() { return lookups; }
// Empties only the call log; the lookup log keeps its names.
void ClearCalls() { calls.clear(); }

}  // namespace plat::fakeglide
