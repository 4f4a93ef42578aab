// Explosions and the debris they throw. An exploding plane, ground unit or
// static target element (or a heavy weapon's hit) launches short-lived
// shrapnel weapons of the debris types 81-120 through the weapon store, as
// the collision data ("\lev\coll.dat", sim/colldata) sets them for the
// explosion type of the object; it also plays the explosion sound, shakes
// the camera and can damage the player's plane by blast. Callers: the plane
// kill and hit paths (sim/planestate, sim/planetarget), the ground units'
// blast damage (sim/wpgbased), the weapon impacts. Game thread only.
#pragma once

#include <cstdint>

#include "core/fixmath.h"
#include "sim/objects.h"

// Beyond this largest axis distance (world units) from the camera an
// explosion does nothing at all.
constexpr std::int32_t EXPLOSION_CAMERA_RANGE = 3200000;
// Debris starts at least this far (world units) above the ground.
constexpr std::int32_t DEBRIS_GROUND_CLEARANCE = 640;
// Damage figures below this give the small-damage explosion types.
constexpr int SMALL_DAMAGE_FIGURE = 20;
// Live shrapnel above which statics throw a quarter of their debris and
// leave out the heaviest types.
constexpr std::int32_t SHRAPNEL_CROWD = 50;
// The heavy debris types statics leave out when busy; type 91 also lives
// only up to 200 ticks.
constexpr std::uint8_t DEBRIS_HEAVY_A = 91;
constexpr std::uint8_t DEBRIS_HEAVY_B = 92;
// The small-damage types' sound; the others play one of the explosion sounds.
constexpr int SMALL_EXPLOSION_SOUND = 99;

// The last explosion that created debris, for the shrapnel debug page:
// explosion type (-1 none yet), the exploding object's class and its id.
extern int LastExplosionType;
extern ObjectClass LastExplosionClass;
extern ObjectId LastExplosionObject;

// Debris from an exploding object. position: world units; launcher: the id
// the debris carries as its launcher; generation: the exploding object's
// (0 a first explosion, a hitting weapon's release kind for debris);
// exploding: the object's id; damage: a figure (below 20 gives the
// small-damage types); explosionType: an explicit type 0-31, or -1 for the
// object's own. An explicit type outside 0-31 does nothing.
void SpawnPlaneDebris(const IntVector& position, ObjectId launcher, std::uint8_t generation, ObjectId exploding,
                      int damage, int explosionType);
// The explosion type an object produces (the spawner's choice before an
// explicit type replaces it): by plane type of the plane's flight, unit type
// or element kind, the small-damage types below a damage of 20; 0 for other
// classes and for an object that no longer exists.
int ChooseExplosionType(ObjectId exploding, int damage);

// When set, takes every SpawnPlaneDebris call in place of the spawner (tests
// of the callers that count explosions without a world). Null in the game.
extern void (*SpawnPlaneDebrisHook)(const IntVector& position, ObjectId launcher, std::uint8_t generation,
                                    ObjectId exploding, int damage, int explosionType);
