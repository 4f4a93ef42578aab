/*
 * Fills the collision tables from coll.dat in one fixed pass. The pass reads a default explosion
 * line, forty debris lines, one skipped line, a run of explosion-type blocks, then the static,
 * plane and ground-unit look-ups. Every read starts from ClearCollisionData, so an explosion type
 * without a block throws nothing and a look-up entry not listed keeps its medium default. The
 * debris lines also write weapon types 81-120 in WeaponTypeTable and their damage rows. Each
 * format error calls FatalError and returns, which leaves the rest of the file unread if
 * FatalError comes back. The Get functions read the look-ups with a range check.
 */
#include "sim/colldata.h"

#include <cctype>
#include <cstring>
#include <string>

#include "campaign/weapondamage.h"
#include "core/datapath.h"
#include "core/dosfile.h"
#include "core/fatal.h"
#include "core/parser.h"
#include "missions/mdlwords.h"
#include "sim/cg_targ.h"
#include "sim/weapontypes.h"

// The index is the explosion type number, so the order must match the EXPLO_ constants: "AC_M" is
// 3, "GB_M" 11, "BL_M" 15, "SMALL_DAMAGE_STATIC" 19.
const char* const ExplosionTypeNames[EXPLOSION_TYPES] = {
    "NO_SH_COLL_TYPE", "Q71",     "AC_H",    "AC_M",    "AC_S",    "AC_V",    "SH_H",
    "SH_M",            "SH_S",    "SH_V",    "GB_H",    "GB_M",    "GB_S",    "GB_V",
    "BL_H",            "BL_M",    "BL_S",    "BL_V",    "RRRW",    "SMALL_DAMAGE_STATIC",
    "SMALL_DAMAGE_PLANE", "SMALL_DAMAGE_GBASED", "EXPLO_1", "EXPLO_2", "EXPLO_3", "EXPLO_4",
    "EXPLO_5",         "EXPLO_6", "EXPLO_7", "EXPLO_8", "EXPLO_9", "EXPLO_10",
};

ExplosionType ExplosionTypes[EXPLOSION_TYPES];
std::uint8_t DebrisImpactBytes[DEBRIS_TYPES][3];
std::uint8_t StaticExplosionType[STATIC_KIND_LOOKUPS];
std::uint8_t PlaneExplosionType[PLANE_TYPE_LOOKUPS];
std::uint8_t GBasedExplosionType[GBASED_TYPE_LOOKUPS];
std::uint8_t DefaultExplosionType = 0;

namespace {

int lineOf(const Parser* parser) { return static_cast<int>(parser->lineNumber); }

// Case-insensitive, and true only when both strings end together, so "ac_m" matches "AC_M" but
// "AC" does not.
bool same(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b))) return false;
    return *a == *b;
}

// The name a static element kind goes by in the file: "NO_TARG" for 0, else
// its display name upper-cased with blanks as "_".
std::string kindName(int kind) {
    if (kind == 0) return "NO_TARG";
    std::string name = GetElementKindName(kind);
    for (char& c : name) c = c == ' ' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

// Returns the first index whose non-null name matches, or -1 when none does; null entries are
// skipped.
int find(const char* word, const char* const* names, int count) {
    for (int n = 0; n < count; ++n)
        if (names[n] && same(word, names[n])) return n;
    return -1;
}

int explosionOf(const char* word) { return find(word, ExplosionTypeNames, EXPLOSION_TYPES); }

// The next line's first token.
const char* nextLine(Parser* parser) {
    ParseReadLine(parser);
    ParseNextToken(parser);
    return parser->token;
}

// Exact and case-sensitive, unlike same.
bool begins(const Parser* parser, const char* word) { return std::strcmp(parser->token, word) == 0; }

[[noreturn]] void missing(Parser* parser, const char* word) {
    FatalError("Cannot find '%s' line:%d", word, lineOf(parser));
    std::abort();
}

std::int32_t number(Parser* parser) { return ParseInt(parser); }

// Keeps the low 8 bits: 300 becomes 44 and -1 becomes 255.
std::uint8_t byteOf(std::int32_t v) { return static_cast<std::uint8_t>(static_cast<std::uint32_t>(v)); }
// Keeps the low 16 bits: 70000 becomes 4464 and 40000 becomes -25536.
std::int16_t wordOf(std::int32_t v) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(v))); }

// Reads exactly DEBRIS_TYPES lines with no end word. Each line holds a label, three impact bytes,
// an integer mass, a float drag area, then one byte for each damage row value.
void readDebris(Parser* parser) {
    for (int d = 0; d < DEBRIS_TYPES; ++d) {
        ParseReadLine(parser);
        ParseNextToken(parser);  // label
        for (std::uint8_t& b : DebrisImpactBytes[d]) b = byteOf(number(parser));
        // d 0 is weapon type 81 and d 39 is weapon type 120.
        WeaponType& row = WeaponTypeTable[DEBRIS_FIRST_TYPE + d];
        row.mass = static_cast<float>(number(parser));
        row.dragArea = ParseFloat(parser);
        WeaponDamageRow damage{};
        for (std::uint8_t& v : damage) v = byteOf(number(parser));
        SetDebrisDamageRow(DEBRIS_FIRST_TYPE + d, damage);
    }
}

// Called with the "target_type" line current, whose next token names the type. The block is
// num_projectiles, that many projectile lines, three labelled value lines, then end_type.
void readExplosionType(Parser* parser) {
    ParseNextToken(parser);
    const int type = explosionOf(parser->token);
    if (type < 0) {
        FatalError("Cannot find explo '%s' in coll.dat", parser->token);
        return;
    }
    ExplosionType& explosion = ExplosionTypes[type];
    if (std::strcmp(nextLine(parser), "num_projectiles") != 0) missing(parser, "num_projectiles");
    const std::int32_t count = number(parser);
    // The count is checked before the reset below, so a rejected count leaves the type's earlier
    // contents in place.
    if (count < 0 || count > EXPLOSION_PROJECTILES) {
        FatalError("Bad projectile count %d in coll.dat line:%d", static_cast<int>(count), lineOf(parser));
        return;
    }
    // The reset makes a second block for the same type replace the first; projectile slots past
    // the count stay zero.
    explosion = ExplosionType{};
    explosion.projectileCount = static_cast<std::uint8_t>(count);
    for (int p = 0; p < count; ++p) {
        ParseReadLine(parser);
        ParseNextToken(parser);  // label
        ParseNextToken(parser);
        // The projectile's weapon word must be in WeaponKeywords, and its index is stored as the
        // weapon type.
        const int weapon = find(parser->token, WeaponKeywords, WEAPON_KEYWORD_COUNT);
        if (weapon < 0) {
            FatalError("Cannot find debris type:%s in coll.dat line:%d", parser->token, lineOf(parser));
            return;
        }
        DebrisProjectile& projectile = explosion.projectiles[p];
        projectile.weaponType = static_cast<std::uint8_t>(weapon);
        for (std::int16_t& v : projectile.values) v = wordOf(number(parser));
        projectile.baseSpeed = number(parser);
        const std::int32_t spread = number(parser);
        // A spread of 0 or -5 is kept as 1.
        projectile.speedSpread = spread < 1 ? 1 : spread;
    }
    std::int32_t values[3];
    for (std::int32_t& v : values) {
        ParseReadLine(parser);
        ParseNextToken(parser);  // label
        v = number(parser);
    }
    explosion.pitchBase = wordOf(values[0]);
    // Stored negated: a spread of 30 is kept as -30, and 0 is kept as -1, so the stored value is
    // never 0.
    explosion.pitchSpread = values[1] == 0 ? std::int16_t{-1} : wordOf(-static_cast<std::int64_t>(values[1]));
    explosion.generationLimit = byteOf(values[2]);
    if (std::strcmp(nextLine(parser), "end_type") != 0) missing(parser, "end_type");
}

// Look-up lines of "name explosion" until the end word.
template <typename NameOf>
void readLookup(Parser* parser, const char* start, const char* end, std::uint8_t* table, int count, NameOf nameOf,
                const char* what) {
    // The start word must be on the very next line. After it, each line names an entry and an
    // explosion type until the end word. Entries never named keep ClearCollisionData's default,
    // and a name given twice keeps the last one.
    if (std::strcmp(nextLine(parser), start) != 0) missing(parser, start);
    for (;;) {
        if (std::strcmp(nextLine(parser), end) == 0) return;
        int entry = -1;
        // The first n whose name matches wins.
        for (int n = 0; n < count && entry < 0; ++n)
            if (same(parser->token, nameOf(n).c_str())) entry = n;
        if (entry < 0) {
            FatalError("Cannot find %s '%s' in coll.dat at line %d", what, parser->token, lineOf(parser));
            return;
        }
        ParseNextToken(parser);
        const int type = explosionOf(parser->token);
        if (type < 0) {
            FatalError("Cannot find explo '%s' in coll.dat at line %d", parser->token, lineOf(parser));
            return;
        }
        table[entry] = static_cast<std::uint8_t>(type);
    }
}

}  // namespace

// Every load starts from no explosion types (a type without a block throws
// nothing) and the default look-ups.
void ClearCollisionData() {
    // Sets projectileCount to zero for every type.
    std::memset(ExplosionTypes, 0, sizeof ExplosionTypes);
    // Medium defaults: BL_M (15) for static kinds, AC_M (3) for planes, GB_M (11) for ground
    // units.
    std::memset(StaticExplosionType, EXPLO_BL_M, sizeof StaticExplosionType);
    std::memset(PlaneExplosionType, EXPLO_AC_M, sizeof PlaneExplosionType);
    std::memset(GBasedExplosionType, EXPLO_GB_M, sizeof GBasedExplosionType);
}

void ReadCollisionData(Parser* parser) {
    // Cleared here as well, so a direct call from an open parser starts from the same defaults.
    ClearCollisionData();
    ParseReadLine(parser);
    ParseNextToken(parser);  // label
    ParseNextToken(parser);
    const int fallback = explosionOf(parser->token);
    if (fallback < 0) {
        FatalError("Cannot find explo '%s' in coll.dat", parser->token);
        return;
    }
    DefaultExplosionType = static_cast<std::uint8_t>(fallback);
    if (std::strcmp(nextLine(parser), "start_debris") != 0) missing(parser, "start_debris");
    readDebris(parser);
    // The line after the debris block is read and ignored.
    ParseReadLine(parser);  // skipped
    if (std::strcmp(nextLine(parser), "start_targets") != 0) missing(parser, "start_targets");
    for (;;) {
        nextLine(parser);
        // Each line is either end_targets or the start of a target_type block; any other word is
        // fatal.
        if (begins(parser, "end_targets")) break;
        if (!begins(parser, "target_type")) missing(parser, "target_type");
        readExplosionType(parser);
    }
    // Static kinds are matched by kindName: kind 0 is "NO_TARG", and a display name "Big Hut"
    // becomes "BIG_HUT".
    readLookup(parser, "start_static_target_lookup", "end_static_target_lookup", StaticExplosionType,
               STATIC_KIND_LOOKUPS, [](int n) { return kindName(n); }, "shape");
    readLookup(parser, "start_plane_target_lookup", "end_plane_target_lookup", PlaneExplosionType, PLANE_TYPE_LOOKUPS,
               [](int n) { return std::string(PlaneTypeNames[n]); }, "plane");
    readLookup(parser, "start_gbased_target_lookup", "end_gbased_target_lookup", GBasedExplosionType,
               GBASED_TYPE_LOOKUPS, [](int n) { return std::string(UnitTypeNames[n]); }, "gbased");
}

void LoadCollisionData() {
    // Cleared before the open so the defaults hold even when the file cannot be opened.
    ClearCollisionData();
    char path[DataPathMax];
    MakeBasePath(path, "\\lev\\coll.dat");
    ParserFile file{dosOpen(path), nullptr};
    if (file.file == -1) {
        FatalError("Cannot open %s", path);
        return;
    }
    file.parser = ParseNew(file.file);
    ReadCollisionData(file.parser);
}

// A kind outside 0-81 gets the same BL_M default that ClearCollisionData sets; for example, -1
// gives 15.
int GetStaticExplosionType(int kind) {
    return kind >= 0 && kind < STATIC_KIND_LOOKUPS ? StaticExplosionType[kind] : EXPLO_BL_M;
}
int GetPlaneExplosionType(int type) {
    return type >= 0 && type < PLANE_TYPE_LOOKUPS ? PlaneExplosionType[type] : EXPLO_AC_M;
}
int GetGBasedExplosionType(int type) {
    return type >= 0 && type < GBASED_TYPE_LOOKUPS ? GBasedExplosionType[type] : EXPLO_GB_M;
}
