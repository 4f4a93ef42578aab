// The collision data "\lev\coll.dat": the debris weapon types' impact bytes,
// mass, drag area and damage values; the 32 explosion types with their
// projectiles, pitch and generation limit; and which explosion type each
// static element kind, plane type and ground-unit type produces. Read once at
// start-up (LoadGameSettings); the debris spawner reads it. Every format
// error is fatal with the file's line.
#pragma once

#include <cstdint>

struct Parser;

constexpr int EXPLOSION_TYPES = 32;
constexpr int EXPLOSION_PROJECTILES = 20;
constexpr int DEBRIS_FIRST_TYPE = 81;
constexpr int DEBRIS_TYPES = 40;  // weapon types 81-120
constexpr int STATIC_KIND_LOOKUPS = 82;
constexpr int PLANE_TYPE_LOOKUPS = 66;
constexpr int GBASED_TYPE_LOOKUPS = 68;

// Explosion types the spawner names.
constexpr int EXPLO_AC_M = 3;
constexpr int EXPLO_GB_M = 11;
constexpr int EXPLO_BL_M = 15;
constexpr int EXPLO_SMALL_DAMAGE_STATIC = 19;
constexpr int EXPLO_SMALL_DAMAGE_PLANE = 20;
constexpr int EXPLO_SMALL_DAMAGE_GBASED = 21;

extern const char* const ExplosionTypeNames[EXPLOSION_TYPES];

struct DebrisProjectile {
    std::uint8_t weaponType;
    std::int16_t values[3];   // read and kept
    std::int32_t baseSpeed;
    std::int32_t speedSpread; // at least 1
};
struct ExplosionType {
    std::uint8_t projectileCount;
    DebrisProjectile projectiles[EXPLOSION_PROJECTILES];
    std::int16_t pitchBase;       // degrees
    std::int16_t pitchSpread;     // stored negated; 0 is stored as -1
    std::uint8_t generationLimit;
};
extern ExplosionType ExplosionTypes[EXPLOSION_TYPES];
// The three bytes of each debris type that the display-angle update reads.
extern std::uint8_t DebrisImpactBytes[DEBRIS_TYPES][3];
extern std::uint8_t StaticExplosionType[STATIC_KIND_LOOKUPS];
extern std::uint8_t PlaneExplosionType[PLANE_TYPE_LOOKUPS];
extern std::uint8_t GBasedExplosionType[GBASED_TYPE_LOOKUPS];
// The default explosion type the file's first line names (nothing reads it).
extern std::uint8_t DefaultExplosionType;

// Sets the look-up defaults and reads "\lev\coll.dat" under the base
// directory; "Cannot open %s" with the path when it is missing.
void LoadCollisionData();
// The reading itself, from an open parser (tests and fuzzing).
void ReadCollisionData(Parser* parser);
// No explosion types (a plane's kill throws no debris) and the default
// look-ups: where every read starts.
void ClearCollisionData();
// The explosion type of a static element kind, plane type or unit type; the
// default for one outside its look-up (unknown kinds included).
int GetStaticExplosionType(int kind);
int GetPlaneExplosionType(int type);
int GetGBasedExplosionType(int type);
