/*
 * Reads turrets.txt through the keyword parser into one record per turret kind, then answers
 * lookups of those records and of weapon-to-kind mapping. DEFTURRET selects a record by kind name,
 * the value lines that follow write into that record, and END lines are only counted. The selected
 * record and the END count are file-level state that ReadTurretTypes and ResetTurretTypes clear.
 * GetTurretType finds records by their stored kind, which only DEFTURRET sets, so a kind the file
 * never defined is fatal to look up.
 */
#include "ai/turrets.h"

#include <cstring>

#include "core/dosfile.h"
#include "core/fatal.h"
#include "core/memory.h"
#include "core/parser.h"
#include "sim/weapontypes.h"
#include "sim/wpgbased.h"

// The index of a name is the kind onDefTurret stores, so this order must match the kind enum.
const char* const TurretKindNames[NUM_TURRET_KINDS] = {
    "TURRET_CANNON", "TURRET_SHELL", "TURRET_UNGUIDED_ROCKET", "TURRET_GUIDED_ROCKET",
    "TURRET_SAM",    "TURRET_SA6",   "TURRET_SA11",            "TURRET_SA17",
};

TurretType TurretTypes[NUM_TURRET_KINDS];

namespace {

// Nine definitions are read; the tenth END is refused.
constexpr int MAX_TURRET_ENDS = 9;

// The record chosen by the latest DEFTURRET; END does not clear it, so later value lines keep
// writing to that record until the next DEFTURRET.
TurretType* current = nullptr;
// The count of END lines in this read.
int endCount = 0;

// The record the value lines fill; a value line before any DEFTURRET has none.
TurretType* currentRecord(Parser* parser, const char* keyword) {
    if (!current)
        FatalError("%s before DEFTURRET in turrets.txt at line %d", keyword, static_cast<int>(parser->lineNumber));
    return current;
}

void onDefTurret(Parser* parser) {
    ParseNextToken(parser);
    // A kind named twice selects the same record again, so the later values overwrite the earlier
    // ones field by field.
    for (int kind = 0; kind < NUM_TURRET_KINDS; ++kind) {
        if (std::strcmp(parser->token, TurretKindNames[kind]) == 0) {
            current = &TurretTypes[kind];
            // Storing the kind is what lets GetTurretType find the record; records the file never
            // names keep kind 0.
            current->kind = static_cast<std::uint8_t>(kind);
            return;
        }
    }
    FatalError("Unable to match turret type %s", parser->token);
}

void onAltitude(Parser* parser) {
    TurretType* type = currentRecord(parser, "ALTITUDE_MIN_MAX");
    type->altitudeMin = ParseInt(parser);
    type->altitudeMax = ParseInt(parser);
}
void onElevation(Parser* parser) {
    TurretType* type = currentRecord(parser, "AX_MIN_MAX");
    // Values are truncated to 16 bits, so a number outside the int16 range wraps.
    type->elevationMin = static_cast<std::int16_t>(ParseInt(parser));
    type->elevationMax = static_cast<std::int16_t>(ParseInt(parser));
}
void onFreeTraverse(Parser* parser) {
    currentRecord(parser, "AY_FREE")->freeTraverse = static_cast<std::uint8_t>(ParseInt(parser));
}
void onTraverse(Parser* parser) { currentRecord(parser, "AY")->traverse = static_cast<std::int16_t>(ParseInt(parser)); }
void onTurnRate(Parser* parser) {
    TurretType* type = currentRecord(parser, "AY");
    type->turnRate = static_cast<std::int16_t>(ParseInt(parser));
    // A missing or zero TURNRATE value ends up as 200 either way, since the record starts at 0.
    if (type->turnRate == 0) type->turnRate = 200;
}
void onRounds(Parser* parser) { currentRecord(parser, "INIT_ROUNDS")->initRounds = static_cast<std::int16_t>(ParseInt(parser)); }
void onReload(Parser* parser) { currentRecord(parser, "INIT_ROUNDS")->reloadTime = static_cast<std::int16_t>(ParseInt(parser)); }
void onSearch(Parser* parser) { currentRecord(parser, "INIT_ROUNDS")->searchDelay = static_cast<std::int16_t>(ParseInt(parser)); }
void onSightDelay(Parser* parser) {
    currentRecord(parser, "INIT_ROUNDS")->sightToFiringDelay = static_cast<std::int16_t>(ParseInt(parser));
}
void onEnd(Parser*) {
    // Pre-increment: the ninth END makes the count 9 and passes, while the tenth makes it 10,
    // which is over the limit.
    if (++endCount > MAX_TURRET_ENDS) FatalError("Turret type count exceed in turrets.txt");
}

void onParseError(Parser* parser) {
    FatalError("Error in turrets.txt error %s at line %hd", parser->token, static_cast<short>(parser->lineNumber));
}

// The null pair ends the table. Each keyword maps to the handler that reads that line's values.
ParseKeyword TurretKeywords[] = {
    {"DEFTURRET", onDefTurret},
    {"ALTITUDE_MIN_MAX", onAltitude},
    {"AX_MIN_MAX", onElevation},
    {"AY_FREE", onFreeTraverse},
    {"AY", onTraverse},
    {"TURNRATE", onTurnRate},
    {"INIT_ROUNDS", onRounds},
    {"RELOAD_TIME", onReload},
    {"SEARCH_DELAY", onSearch},
    {"SIGHT_TO_FIRING_DELAY", onSightDelay},
    {"END", onEnd},
    {nullptr, nullptr},
};

}  // namespace

void ResetTurretTypes() {
    // Value-initialisation zeroes every field, including kind.
    for (TurretType& type : TurretTypes) type = TurretType{};
    current = nullptr;
    endCount = 0;
}

void ReadTurretTypes(const char* path) {
    // Only the cursor and count are reset here, not the records. A second read without
    // ResetTurretTypes keeps any field the new file leaves unset.
    endCount = 0;
    current = nullptr;
    // A zero size counts as a missing file. The returns are reached only if FatalError returns.
    if (dosFileSize(path) == 0) {
        FatalError("ERROR: Unable to find %s", path);
        return;
    }
    const DosHandle handle = dosOpen(path);
    if (handle == -1) {
        FatalError("ERROR: Unable to open %s", path);
        return;
    }
    ParseKeywordFile(handle, TurretKeywords, onParseError);
}

// Returns the first record whose kind matches. Example: if the file defines only TURRET_CANNON and
// TURRET_SAM, kind 4 is found at index 4, kind 0 at index 0, and kind 5 is fatal because record 5
// still holds kind 0.
TurretType* GetTurretType(int kind) {
    for (TurretType& type : TurretTypes)
        if (type.kind == kind) return &type;
    FatalError("Unable to match turret type %d", kind);
    return nullptr;
}

// Example: weapon 54 maps to TURRET_SAM and weapon 62 to TURRET_SA11. Any number not listed gives
// -1.
int TurretKindOfWeapon(int weaponType) {
    switch (weaponType) {
    case 1: case 2: case 3: return TURRET_CANNON;
    case 77: case 78: return TURRET_SHELL;
    case 50: case 51: case 52: case 53: case 55: case 56: case 57: return TURRET_UNGUIDED_ROCKET;
    case 58: case 59: case 60: return TURRET_GUIDED_ROCKET;
    case 54: case 61: case 63: case 64: case 65: return TURRET_SAM;
    case 66: return TURRET_SA6;
    case 62: case 67: return TURRET_SA11;
    case 68: return TURRET_SA17;
    default: return -1;
    }
}

std::uint8_t GetTurretTypeFromWeaponType(int weaponType) {
    const int kind = TurretKindOfWeapon(weaponType);
    if (kind < 0) {
        // The weapon name is looked up only inside the keyword table, so a bad number prints "?"
        // rather than reading out of range.
        const char* name = weaponType >= 0 && weaponType < WEAPON_KEYWORD_COUNT ? WeaponKeywords[weaponType] : "?";
        FatalError("%s failed in GetTurretTypeFromWeaponType", name);
        return 0;
    }
    return static_cast<std::uint8_t>(kind);
}

Turret* AllocTurrets(int count) {
    auto* turrets = static_cast<Turret*>(AllocMem(sizeof(Turret) * static_cast<std::size_t>(count)));
    // Zeroing means every turret starts with zero rounds, timers and target until the caller fills
    // it in.
    std::memset(static_cast<void*>(turrets), 0, sizeof(Turret) * static_cast<std::size_t>(count));
    return turrets;
}
