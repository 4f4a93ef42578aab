/*
 * Spawns explosion debris. SpawnPlaneDebris takes an explosion type, either the object's own from
 * ChooseExplosionType or an explicit one, and lifts the origin to a clearance above the ground. It
 * then creates one debris weapon for each projectile of that type, aimed by planeThrow or
 * objectThrow, and finally plays the sound, shakes the camera and applies blast damage from the
 * lifted centre. Every random choice goes through drawModulo, so the Random15 sequence advances in
 * a fixed order. The LastExplosion globals record the latest explosion that created a weapon.
 */
#include "sim/explosion.h"

#include <cstdlib>

#include "ai/flightquery.h"
#include "avionics/director.h"
#include "avionics/views.h"
#include "core/gametime.h"
#include "flight/damage.h"
#include "missions/gameopts.h"
#include "sim/cg_targ.h"
#include "sim/colldata.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/planestate.h"
#include "sim/sides.h"
#include "sim/terrain.h"
#include "sim/weapons.h"
#include "sim/world.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"
#include "sound/effects.h"

int LastExplosionType = -1;
ObjectClass LastExplosionClass = OBJECT_INVALID;
ObjectId LastExplosionObject = -1;
// SpawnPlaneDebris checks this before anything else, so a set hook also skips the range check, the
// sound, the shake and the blast.
void (*SpawnPlaneDebrisHook)(const IntVector&, ObjectId, std::uint8_t, ObjectId, int, int) = nullptr;

namespace {

// The largest of the three axis distances, in 64 bits (a point may lie anywhere).
std::int64_t largestAxis(const IntVector& a, const IntVector& b) {
    // Widening before subtracting keeps extreme points exact: a.x = 2147483647 and b.x =
    // -2147483648 give 4294967295 rather than an overflow.
    const std::int64_t dx = std::llabs(std::int64_t{a.x} - b.x);
    const std::int64_t dy = std::llabs(std::int64_t{a.y} - b.y);
    const std::int64_t dz = std::llabs(std::int64_t{a.z} - b.z);
    const std::int64_t m = dx > dy ? dx : dy;
    return m > dz ? m : dz;
}

// Random15 modulo m; the draw is taken even for m = 0, which gives 0 (a
// remainder by zero would fault), so the sequence stays in step.
std::int32_t drawModulo(std::int32_t m) {
    const std::int32_t r = Random15();
    if (m == 0) return 0;
    return static_cast<std::int32_t>(std::int64_t{r} % m);
}

// 32-bit sums that wrap as the game's registers did, narrowed explicitly.
std::int32_t add32(std::int32_t a, std::int32_t b) {
    // Unsigned addition wraps with defined behaviour: 2147483647 + 1 gives -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
Angle toAngle(std::int32_t v) { return static_cast<Angle>(static_cast<std::uint32_t>(v)); }
// Whole degrees to 16-bit angle units (65536 a turn), truncated toward zero.
Angle degreesToAngle(std::int32_t degrees) { return toAngle(static_cast<std::int32_t>(std::int64_t{degrees} * 65536 / 360)); }

// A negative TerrainWorld falls back to world 0 for ground height lookups.
int groundWorld() { return TerrainWorld >= 0 ? TerrainWorld : 0; }

bool isSmallDamageType(int type) {
    return type == EXPLO_SMALL_DAMAGE_STATIC || type == EXPLO_SMALL_DAMAGE_PLANE || type == EXPLO_SMALL_DAMAGE_GBASED;
}

// The sounds take the point in the engine's units (world units x 256,
// wrapping in 32 bits).
std::int32_t engineUnits(std::int32_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) << 8); }

void playExplosionSound(int type, const IntVector& at) {
    const std::int32_t point[3] = {engineUnits(at.x), engineUnits(at.y), engineUnits(at.z)};
    if (isSmallDamageType(type)) PlayDebrisSound(SMALL_EXPLOSION_SOUND, point);
    else PlayExplosionSound(point);
}

void shakeCamera(const IntVector& at) {
    // The distance is divided by 256 before the test. At d = 0, j = 4100, which gives a duration
    // of 112 and a strength of 5.125. At d = 3999, j = 101, which gives 12 and about 0.126.
    const std::int64_t d = largestAxis(at, CameraEye) / 256;
    if (d >= 4000) return;
    const std::int32_t j = 4100 - static_cast<std::int32_t>(d);
    StartCameraShake(static_cast<std::uint16_t>(j / 40 + 10), static_cast<float>(j) * 0.00125f, 2.0f);
}

// The player's plane takes blast damage from the explosion types of aircraft
// and ships (2-9) within 30 eight-foot units, and of ground units and
// buildings (10-17) within 50.
void blastPlayer(int type, const IntVector& at) {
    if (GameOptions[OPTION_INVULNERABLE] != 0) return;
    const Plane* player = GetPlane(PlayerPlaneId);
    if (!player) return;
    // For example, type 5 at d = 10 deals 20 damage, and type 12 at d = 10 deals (50-10)/2 = 20.
    // Types outside 2-17 deal none.
    const std::int64_t d = largestAxis(at, player->pos) / 256;
    if (type >= 2 && type <= 9) {
        if (d < 30) DamagePlane(PlayerPlaneId, static_cast<int>(30 - d), 1);
    } else if (type >= 10 && type <= 17) {
        if (d < 50) DamagePlane(PlayerPlaneId, static_cast<int>((50 - d) / 2), 1);
    }
}

struct Throw {
    Angle pitch, heading;
    std::int32_t speed;
};

// A plane's debris follows its flight: over low ground it scatters upward
// about its heading, over high ground it keeps near its pitch and speed.
Throw planeThrow(const Plane& plane, const DebrisProjectile& projectile, bool lowGround) {
    // The plane's speed is the first flight-model value, truncated to an integer.
    const std::int32_t planeSpeed = truncToInt32(plane.fmValues[0]);
    Throw t{};
    if (lowGround) {
        // Negative pitch points above the horizon, as objectThrow's negation shows. So 512 minus a
        // draw below 6144 throws mostly upward, with only draws under 512 pointing down.
        t.pitch = toAngle(512 - drawModulo(6144));
        t.speed = drawModulo(add32(planeSpeed, projectile.speedSpread));
    } else {
        // The draw gives -4096..4095, about 22.5 degrees either side of the plane's pitch.
        t.pitch = toAngle(add32(plane.pitch, drawModulo(8192) - 4096));
        t.speed = add32(planeSpeed, drawModulo(add32(planeSpeed / 2, projectile.speedSpread)));
    }
    // The heading is drawn last in both branches, which keeps the order of draws fixed.
    t.heading = toAngle(add32(plane.heading, drawModulo(8192) - 4096));
    return t;
}

// Other objects throw by the explosion type's pitch band (degrees above the
// horizon) in any direction.
Throw objectThrow(const ExplosionType& explosion, const DebrisProjectile& projectile) {
    Throw t{};
    // The absolute value keeps the modulus non-negative. For example, a base of 30 with a spread
    // of 20 gives pitches of -30 to -49 degrees, so -30 degrees is -5461 units.
    const std::int32_t spread = std::abs(std::int32_t{explosion.pitchSpread});
    t.pitch = degreesToAngle(-add32(explosion.pitchBase, drawModulo(spread)));
    t.heading = degreesToAngle(drawModulo(360) - 180);
    t.speed = add32(projectile.baseSpeed, drawModulo(projectile.speedSpread));
    return t;
}

}  // namespace

int ChooseExplosionType(ObjectId exploding, int damage) {
    // The small-damage type is returned before the object is looked up, so it does not depend on
    // the object still existing.
    const bool small = damage < SMALL_DAMAGE_FIGURE;
    switch (GetObjectClass(exploding)) {
    case OBJECT_PLANE: {
        if (small) return EXPLO_SMALL_DAMAGE_PLANE;
        const Plane* plane = GetPlane(exploding);
        if (!plane) return 0;
        const Flight* flight = GetFlight(plane->flight);
        // The flight's plane type is preferred, and the plane's own type is used only when its
        // flight is missing.
        return GetPlaneExplosionType(flight ? flight->planeType : plane->type);
    }
    case OBJECT_GBASED: {
        if (small) return EXPLO_SMALL_DAMAGE_GBASED;
        const GBased* unit = GetGBased(exploding);
        return unit ? GetGBasedExplosionType(unit->unitType) : 0;
    }
    case OBJECT_STATIC: {
        if (small) return EXPLO_SMALL_DAMAGE_STATIC;
        const Static* element = GetStatic(exploding);
        return element ? GetStaticExplosionType(element->kind) : 0;
    }
    default:
        return 0;
    }
}

void SpawnPlaneDebris(const IntVector& position, ObjectId launcher, std::uint8_t generation, ObjectId exploding,
                      int damage, int explosionType) {
    if (SpawnPlaneDebrisHook) {
        SpawnPlaneDebrisHook(position, launcher, generation, exploding, damage, explosionType);
        return;
    }
    // Out-of-range explosions return before WatchSubjectHit and before any random draw.
    if (largestAxis(position, CameraEye) > EXPLOSION_CAMERA_RANGE) return;
    WatchSubjectHit(exploding);

    const ObjectClass objectClass = GetObjectClass(exploding);
    int type = ChooseExplosionType(exploding, damage);
    if (explosionType != -1) {
        // Only -1 selects the object's own type. Any other value outside 0..EXPLOSION_TYPES-1
        // returns without creating anything.
        if (explosionType < 0 || explosionType >= EXPLOSION_TYPES) return;
        type = explosionType;
    }
    const ExplosionType& explosion = ExplosionTypes[type];
    // Debris raises the generation by one each time, so chains of debris hitting debris stop once
    // the generation reaches the type's limit.
    if (generation >= explosion.generationLimit) return;

    const bool isStatic = objectClass == OBJECT_STATIC;
    const bool crowded = ShrapnelCount > SHRAPNEL_CROWD;
    int count = explosion.projectileCount;
    // The division is an integer division: 10 projectiles become 2.
    if (isStatic && (NetGameActive || crowded)) count /= 4;

    IntVector origin = position;
    const std::int32_t ground = GetGroundHeight(groundWorld(), origin.x >> 8, origin.z >> 8);
    // Y grows downward, so a higher point has a smaller y. For example, ground 100 gives highest =
    // -25600 - 640 = -26240, and an origin at y = -20000 is lifted to -26240.
    const std::int64_t highest = -std::int64_t{ground} * 256 - DEBRIS_GROUND_CLEARANCE;
    if (origin.y > highest) origin.y = static_cast<std::int32_t>(highest);
    // Sound, shake and blast come from the raised centre; statics scatter
    // their pieces' origin away from it.
    const IntVector centre = origin;
    // The cast to uint8 wraps a generation of 255 around to 0.
    const std::uint8_t debrisGeneration = static_cast<std::uint8_t>(generation + 1);

    const Plane* plane = objectClass == OBJECT_PLANE ? GetPlane(exploding) : nullptr;
    // The ground height here is in terrain units, not world units.
    const bool lowGround = ground < 150;
    const bool leaveOutHeavy = NetGameActive || FrameTicks >= 10 || crowded;

    for (int i = 0; i < count; ++i) {
        const DebrisProjectile& projectile = explosion.projectiles[i];
        if (isStatic) {
            // The offsets accumulate, so each static piece starts from the previous piece's
            // origin. The draws are taken before the heavy-type skip so the sequence stays in
            // step.
            origin.x = add32(origin.x, drawModulo(4000) - 2000);
            origin.z = add32(origin.z, drawModulo(4000) - 2000);
            if (leaveOutHeavy && (projectile.weaponType == DEBRIS_HEAVY_A || projectile.weaponType == DEBRIS_HEAVY_B))
                continue;
        }
        // A missing plane, or any other object class, falls back to objectThrow.
        const Throw t = plane ? planeThrow(*plane, projectile, lowGround) : objectThrow(explosion, projectile);
        Weapon* weapon = CreateWeapon(origin.x, origin.y, origin.z, t.pitch, t.heading, 0, t.speed,
                                      projectile.weaponType, -1, launcher, debrisGeneration);
        if (!weapon) continue;
        // Bits 0-1 hold the low two bits of the generation, and bits 2 up hold the type. Type 31
        // gives 124, which still fits in 8 bits.
        weapon->releaseFlags = static_cast<std::uint8_t>((debrisGeneration & 3u) | (static_cast<unsigned>(type) << 2));
        // The top two mode bits are kept, and the projectile index is stored modulo 64 in the low
        // six.
        weapon->modeFlags = static_cast<std::uint8_t>((weapon->modeFlags & 0xC0u) | (static_cast<unsigned>(i) & 0x3Fu));
        weapon->displayPitch = toAngle(Random15() << 1);
        weapon->displayHeading = toAngle(Random15() << 1);
        weapon->displayRoll = toAngle(Random15() << 1);
        weapon->source = exploding;
        if (projectile.weaponType == DEBRIS_HEAVY_A) {
            // Type 91 starts with a phase of 0-199 ticks, while the other types jitter their
            // created phase by -100 to +99.
            weapon->phaseTicks = static_cast<std::int16_t>(drawModulo(200));
        } else {
            weapon->phaseTicks = static_cast<std::int16_t>(weapon->phaseTicks + drawModulo(200) - 100);
        }
        // These are recorded only when a weapon was actually created.
        LastExplosionType = type;
        LastExplosionClass = objectClass;
        LastExplosionObject = exploding;
    }

    // The sound and shake run even when no weapon was created.
    playExplosionSound(type, centre);
    if (!isSmallDamageType(type)) shakeCamera(centre);
    // An explicit explosion type never damages the player's plane.
    if (explosionType == -1) blastPlayer(type, centre);
}
