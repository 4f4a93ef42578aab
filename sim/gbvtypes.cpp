/*
 * Reads the vehicle type table from a keyword file into a heap array of GBVType rows, each owning
 * its own array of turret templates. NUM_GBV_TYPES must come first because it allocates the rows.
 * Each GBV line fills the next row and makes it current, and the NUM_TURRETS and TURRET lines
 * after it fill that row's templates. File-scope counters carry this state between the handlers,
 * and ReadGBVTypes resets them before parsing.
 */
#include "sim/gbvtypes.h"

#include <cstring>

#include "ai/turrets.h"
#include "core/dosfile.h"
#include "core/fatal.h"
#include "core/memory.h"
#include "core/parser.h"
#include "core/vecmath.h"
#include "sim/weapontypes.h"
#include "sim/wpgbased.h"

GBVType* GBVTypes = nullptr;
int NumGBVTypes = 0;

namespace {

// Order matches the GBV_* role values, so the index found is the role.
const char* const RoleNames[] = {"UNARMED", "SURFACE_TO_AIR", "SURFACE_TO_SURFACE", "ALL_ROLES"};

const char* readingPath = "";
int rowCount = 0;          // GBV lines read
GBVType* currentRow = nullptr;
int turretCounter = 0;     // TURRET lines of the current row

int lineOf(const Parser* parser) { return static_cast<int>(parser->lineNumber); }

// Frees each row's templates before freeing the array that holds their pointers.
void freeRows() {
    if (!GBVTypes) return;
    for (int i = 0; i < NumGBVTypes; ++i) FreeMem(GBVTypes[i].turretTemplates);
    FreeMem(GBVTypes);
    GBVTypes = nullptr;
    NumGBVTypes = 0;
}

// Replaces any earlier table with zeroed rows and restarts at row 0, so a second NUM_GBV_TYPES
// discards the rows read before it.
void onNumTypes(Parser* parser) {
    AllocGBVTypes(ParseInt(parser));
    rowCount = 0;
    currentRow = nullptr;
}

void onGBV(Parser* parser) {
    if (!GBVTypes) {
        FatalError("GBV before NUM_GBV_TYPES in %s at line %d", readingPath, lineOf(parser));
        return;
    }
    if (rowCount >= NumGBVTypes) {
        FatalError("GBV beyond NUM_GBV_TYPES in %s at line %d", readingPath, lineOf(parser));
        return;
    }
    GBVType& row = GBVTypes[rowCount];
    ParseNextToken(parser);
    // Names longer than 254 characters are cut, and the terminator is always set.
    std::strncpy(row.name, parser->token, GBV_NAME_SIZE - 1);
    row.name[GBV_NAME_SIZE - 1] = '\0';
    ParseNextToken(parser);
    int role = -1;
    // An exact string match; role stays -1 when no name matches.
    for (int i = 0; i < 4; ++i)
        if (std::strcmp(parser->token, RoleNames[i]) == 0) role = i;
    if (role < 0) {
        FatalError("Unable to match gbv role %s", parser->token);
        return;
    }
    row.role = static_cast<std::uint8_t>(role);
    row.handling = static_cast<std::int16_t>(ParseInt(parser));
    row.maxSpeed = GBVSpeedFromKmh(ParseInt(parser));
    row.typeValue = ParseInt(parser);
    row.detectRange = static_cast<std::int16_t>(ParseInt(parser));
    // Later NUM_TURRETS and TURRET lines attach to this row.
    currentRow = &row;
    turretCounter = 0;
    ++rowCount;
}

void onNumTurrets(Parser* parser) {
    if (!currentRow) {
        FatalError("%s before GBV in %s at line %d", "NUM_TURRETS", readingPath, lineOf(parser));
        return;
    }
    const std::int32_t n = ParseInt(parser);
    // turretCount is a byte, so only 0..255 fit.
    if (n < 0 || n > 255) {
        FatalError("unable to alloc turret list [%d]", static_cast<int>(n));
        return;
    }
    // A repeated NUM_TURRETS replaces the row's earlier templates; with 0, the pointer stays null.
    FreeMem(currentRow->turretTemplates);
    currentRow->turretTemplates = nullptr;
    currentRow->turretCount = static_cast<std::uint8_t>(n);
    if (n > 0) currentRow->turretTemplates = AllocTurrets(n);
    turretCounter = 0;
}

void onTurret(Parser* parser) {
    if (!currentRow) {
        FatalError("%s before GBV in %s at line %d", "TURRET", readingPath, lineOf(parser));
        return;
    }
    if (turretCounter >= currentRow->turretCount) {
        FatalError("TURRET beyond NUM_TURRETS in %s at line %d", readingPath, lineOf(parser));
        return;
    }
    ParseNextToken(parser);
    const int weapon = MatchWeaponKeyword(parser->token);
    if (weapon < 0) {
        FatalError("Unable to match weapon %s", parser->token);
        return;
    }
    Turret& turret = currentRow->turretTemplates[turretCounter];
    turret.weaponType = static_cast<std::uint8_t>(weapon);
    // Only the weapon and the turret kind are set in each template.
    turret.turretKind = GetTurretTypeFromWeaponType(weapon);
    ++turretCounter;
}

ParseKeyword GBVKeywords[] = {
    {"NUM_GBV_TYPES", onNumTypes}, {"GBV", onGBV}, {"NUM_TURRETS", onNumTurrets}, {"TURRET", onTurret},
    {nullptr, nullptr}};

}  // namespace

std::int16_t GBVSpeedFromKmh(double kmh) {
    // The factors in this order: 36 km/h is 20.505 and gives 20.
    const std::int32_t speed = truncToInt32(kmh * 1000.0 * METRES_TO_EIGHT_FEET * 0.0002777777777777778 * 5.0);
    // Speeds outside the 16-bit range are clamped to its ends.
    if (speed > INT16_MAX) return INT16_MAX;
    if (speed < INT16_MIN) return INT16_MIN;
    return static_cast<std::int16_t>(speed);
}

void AllocGBVTypes(int n) {
    freeRows();
    // A unit's type is a byte: rows past 256 could never be used, and the
    // count must not let the file ask for any amount of memory.
    if (n < 0 || n > MAX_GBV_TYPES) {
        FatalError("unable to alloc gbv list [%d]", n);
        return;
    }
    // At least one row is allocated, so with n 0 the table is still non-null, and a later GBV line
    // fails the count check rather than the missing-table check.
    const std::size_t bytes = sizeof(GBVType) * static_cast<std::size_t>(n > 0 ? n : 1);
    GBVTypes = static_cast<GBVType*>(AllocMem(bytes));
    // Zeroing leaves turretTemplates null and turretCount 0 in every row.
    std::memset(static_cast<void*>(GBVTypes), 0, bytes);
    NumGBVTypes = n;
}

void FreeGBVTypes() { freeRows(); }

int ReadGBVTypes(const char* path, int* count) {
    rowCount = 0;
    currentRow = nullptr;
    turretCounter = 0;
    readingPath = path;
    if (dosFileSize(path) == 0) {
        FatalError("ERROR: Unable to find flat shape desc file - %s", path);
        return 0;
    }
    const DosHandle handle = dosOpen(path);
    if (handle == -1) {
        FatalError("ERROR: Unable to open flat shape desc file - %s", path);
        return 0;
    }
    ParseKeywordFile(handle, GBVKeywords, nullptr);
    // Can be fewer than NumGBVTypes; the rows not read stay zeroed.
    if (count) *count = rowCount;
    return 1;
}

const GBVType* GetGBVType(int unitType) {
    // Null before any table exists and for types outside 0..NumGBVTypes-1.
    if (!GBVTypes || unitType < 0 || unitType >= NumGBVTypes) return nullptr;
    return &GBVTypes[unitType];
}

std::uint8_t GetGBVTypeRole(std::uint8_t unitType) {
    const GBVType* row = GetGBVType(unitType);
    if (!row) return GBV_UNARMED;
    return row->role;
}
