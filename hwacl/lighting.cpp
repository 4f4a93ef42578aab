/*
 * Loads two 72-slot light tables from keyword files, checks each `light` line, and serves the
 * entry for the current time slot from whichever table is selected. LoadLighting must run before
 * the getters: it zeroes both tables, parses both files and requires every slot of both to be
 * filled. UpdateTimeSlot asks a registered function for the slot, and the getters range-check that
 * answer when they read it. The file also holds the light-shading switch, the alpha curve of lit
 * translucent polygons, the shadow builder's vertex buffers and its box test.
 */
#include "hwacl/lighting.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/datapath.h"
#include "core/dosfile.h"
#include "core/fatal.h"
#include "core/parser.h"
#include "render/drawlist.h"

LightSlot MoonLighting[LIGHT_SLOTS];
LightSlot NoMoonLighting[LIGHT_SLOTS];
std::int32_t CurrentTimeSlot = 0;
float ShadeCurveT[SHADE_CURVE_ENTRIES];
std::uint8_t ShadeCurveB[SHADE_CURVE_ENTRIES];
ShadowPolygonRecord ShadowPolygons[SHADOW_POLYGONS];
std::int32_t ShadowCasterCount = 0, ShadowPolygonCount = 0, ShadowVertexCount = 0;
const ShadowTestVertex* ShadowTestVertices = nullptr;
std::int32_t ShadowTestVertexCount = 0;

namespace {

// The table the getters read; the Use functions only repoint it, so no file is reloaded.
LightSlot* currentTable = MoonLighting;
TimeSlotFn timeSlotFunction = DefaultTimeSlot;
// shadingOption is the setting; shadingActive is what UpdateLightShading derived from it for the
// current draw.
std::uint8_t shadingOption = 1;
std::uint8_t shadingActive = 1;
// Backing store for ShadowPolygons: InitShadowBuffers makes row k polygon k's vertex buffer.
std::uint8_t shadowVertexBuffers[SHADOW_POLYGONS][SHADOW_VERTEX_BUFFER_BYTES];

constexpr double DEGREES_TO_RADIANS = 0.0174532925199433;

// One `light` line into the table.
void readLight(Parser* parser, LightSlot* table) {
    // All four values are parsed before any check, so a rejected line has still consumed its
    // fields.
    const std::int32_t slot = ParseInt(parser);
    const float angle = ParseFloat(parser);
    const float ambient = ParseFloat(parser);
    const float source = ParseFloat(parser);

    // An angle that is not finite (a float that rounded to infinity) has no
    // direction: it fails the length check below.
    std::int32_t x = 0, y = 0;
    if (std::isfinite(angle)) {
        // The angle is in degrees, offset by 270 and scaled to 1.15. Angle 0 gives a = 270
        // degrees, x = -32767, y = 0. Angle 90 gives x = 0, y = 32767.
        const double a = (static_cast<double>(angle) + 270.0) * DEGREES_TO_RADIANS;
        x = static_cast<std::int32_t>(std::trunc(std::sin(a) * 32767.0));
        y = static_cast<std::int32_t>(std::trunc(std::cos(a) * 32767.0));
    }
    // The slot is checked before it is used as an index. The return covers a FatalError that comes
    // back.
    if (slot < 0 || slot >= LIGHT_SLOTS) {
        FatalError("ERROR : Time slot %d is not permitted.", slot);
        return;
    }
    LightSlot& entry = table[slot];
    if (entry.initialised) {
        FatalError("ERROR : Time slot %d is already initialised.", slot);
        return;
    }
    // Truncating each component shortens the vector a little, which is why the range starts at
    // 32760. Angle 45 gives x = -23169 and y = 23169, a length of 32766, which passes. A
    // non-finite angle leaves both components at 0 and fails.
    const auto length = static_cast<std::int32_t>(std::sqrt(static_cast<double>(x) * x + static_cast<double>(y) * y));
    if (length < 32760 || length > 32767) {
        FatalError("ERROR : Light vector for time slot %d is out of valid length range.", slot);
        return;
    }
    // Written as "within" so that a value that is not a number fails too.
    if (!(source >= 0.0f && source <= 1.0f)) {
        FatalError("ERROR : Source light component for time slot %d is invalid.", slot);
        return;
    }
    if (!(ambient >= 0.0f && ambient <= 1.0f)) {
        FatalError("ERROR : Ambient light component for time slot %d is invalid.", slot);
        return;
    }
    entry.x = static_cast<std::int16_t>(x);
    entry.y = static_cast<std::int16_t>(y);
    entry.z = 0;
    entry.ambient = ambient;
    entry.source = source;
    // The flag is set last, so a line that fails any check leaves the slot free. LoadLighting then
    // reports that slot as uninitialised.
    entry.initialised = 1;
}

void ReadMoonLight(Parser* parser) { readLight(parser, MoonLighting); }
void ReadNoMoonLight(Parser* parser) { readLight(parser, NoMoonLighting); }

ParseKeyword moonKeywords[] = {{"light", ReadMoonLight}, {nullptr, nullptr}};
ParseKeyword noMoonKeywords[] = {{"light", ReadNoMoonLight}, {nullptr, nullptr}};

// Builds hwacl\name under the data base path. A size of 0 counts as a missing file and is checked
// before opening.
void readLightingFile(const char* name, ParseKeyword* keywords) {
    char relative[DataPathMax];
    std::snprintf(relative, sizeof relative, "hwacl\\%s", name);
    char path[DataPathMax];
    MakeBasePath(path, relative);
    if (dosFileSize(path) == 0) {
        FatalError("ERROR : Unable to find lighting control file.");
        return;
    }
    const DosHandle handle = dosOpen(path);
    if (handle == -1) {
        FatalError("ERROR : Unable to open lighting control file.");
        return;
    }
    // The keyword list hands each `light` line to its table's reader; each list ends with a null
    // entry.
    ParseKeywordFile(handle, keywords, nullptr);
}

const LightSlot& currentSlot() {
    if (CurrentTimeSlot < 0 || CurrentTimeSlot >= LIGHT_SLOTS) {
        FatalError("ERROR : Time slot %d is not permitted.", CurrentTimeSlot);
        // A reporter that returns (a nested fatal) gets slot 0.
        return currentTable[0];
    }
    return currentTable[CurrentTimeSlot];
}

}  // namespace

void ReadMoonLighting() { readLightingFile("lighting.txt", moonKeywords); }
void ReadNoMoonLighting() { readLightingFile("nomonlig.txt", noMoonKeywords); }

void LoadLighting() {
    // Zeroing clears every initialised flag, so a reload does not report slots from the previous
    // load as already initialised.
    std::memset(MoonLighting, 0, sizeof MoonLighting);
    std::memset(NoMoonLighting, 0, sizeof NoMoonLighting);
    ReadMoonLighting();
    ReadNoMoonLighting();
    // Each slot is checked in the moon table first, then in the no-moon table. The first gap found
    // is fatal and ends the check.
    for (int slot = 0; slot < LIGHT_SLOTS; ++slot) {
        if (!MoonLighting[slot].initialised) {
            FatalError("ERROR : Light1 information for time slot %d has not been initialised.", slot);
            return;
        }
        if (!NoMoonLighting[slot].initialised) {
            FatalError("ERROR : Light2 information for time slot %d has not been initialised.", slot);
            return;
        }
    }
}

void UseMoonLighting() { currentTable = MoonLighting; }
void UseNoMoonLighting() { currentTable = NoMoonLighting; }

std::uint8_t LightingDaylight = 1;
void SetDayLighting() { LightingDaylight = 1; }
void SetNightLighting() { LightingDaylight = 0; }

// A null function restores DefaultTimeSlot, so UpdateTimeSlot always has a function to call.
void SetTimeSlotFunction(TimeSlotFn function) { timeSlotFunction = function ? function : DefaultTimeSlot; }
int DefaultTimeSlot() { return 9; }
// The answer is stored unchecked; currentSlot range-checks it on every read.
void UpdateTimeSlot() { CurrentTimeSlot = timeSlotFunction(); }

const LightSlot* GetTimeSlot() { return &currentSlot(); }
double GetSourceLight() { return currentSlot().source; }
double GetAmbientLight() { return currentSlot().ambient; }

void SetLightShadingOn() { shadingOption = 1; }
void SetLightShadingOff() { shadingOption = 0; }

void UpdateLightShading() {
    // If either draw-list value is nonzero, shading is off for this draw whatever the option says;
    // otherwise the option is copied.
    shadingActive = (DrawingLitKind != 0 || DrawListFirstItem != 0) ? 0 : shadingOption;
}

bool IsLightShadingActive() { return shadingActive == 1; }

// Fills the curve downward from entry 256. Each entry moves away from k by 0.65 of the gap between
// the entry above and k, then is clamped to 0-255. k=255 gives 420.75, clamped to 255. k=254 gives
// 253.35. k=253 gives 252.7725, stored as byte 252. The negated test also turns NaN into 0.
void BuildShadeCurve() {
    ShadeCurveB[256] = 255;
    ShadeCurveT[256] = 0.0f;
    for (int k = 255; k >= 0; --k) {
        double c = k - 0.65 * (static_cast<double>(ShadeCurveT[k + 1]) - k);
        if (c > 255.0) c = 255.0;
        if (!(c > 0.0)) c = 0.0;
        ShadeCurveT[k] = static_cast<float>(c);
        ShadeCurveB[k] = static_cast<std::uint8_t>(static_cast<int>(c));
    }
}

void InitShadowBuffers() {
    // Must run before the shadow builder writes vertices; each record gets its own 132-byte row.
    for (int k = 0; k < SHADOW_POLYGONS; ++k) ShadowPolygons[k].vertices = shadowVertexBuffers[k];
}

void ResetShadowCounts() {
    ShadowCasterCount = 0;
    ShadowPolygonCount = 0;
    ShadowVertexCount = 0;
}

bool ShadowBoxTest(const ShadowCasterBox* box) {
    // Outcodes: each vertex sets one bit per box face it lies beyond, and the AND keeps only faces
    // that every vertex is beyond. Any bit left means the whole polygon is outside that face, so
    // the result is false. With no vertices the starting mask survives, so the result is also
    // false.
    std::uint32_t all = 0x111111;
    for (int i = 0; i < ShadowTestVertexCount; ++i) {
        const ShadowTestVertex& p = ShadowTestVertices[i];
        std::uint32_t code = 0;
        if (p.x > box->maxX) code |= 0x1;
        if (p.x < box->minX) code |= 0x10;
        if (p.y > box->maxY) code |= 0x100;
        if (p.y < box->minY) code |= 0x1000;
        if (p.z > box->maxZ) code |= 0x10000;
        if (p.z < box->minZ) code |= 0x100000;
        all &= code;
    }
    return all == 0;
}

// Restores the load-time values; the shade curve and the shadow buffer pointers are left as they
// are.
void ResetLightingState() {
    std::memset(MoonLighting, 0, sizeof MoonLighting);
    std::memset(NoMoonLighting, 0, sizeof NoMoonLighting);
    currentTable = MoonLighting;
    LightingDaylight = 1;
    timeSlotFunction = DefaultTimeSlot;
    CurrentTimeSlot = 0;
    shadingOption = 1;
    shadingActive = 1;
    ResetShadowCounts();
}
