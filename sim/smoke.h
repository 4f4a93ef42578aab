// Smoke and particles: the smoke definitions read from "smoke.dat", the
// emitters (smokers) that sit at a fixed point or ride on a plane, ground unit
// or weapon in flight, the particles they release, and the smoke objects that
// hold an object's ten smoke slots. Four fixed pools, sized by the smoke file
// and allocated while it is read (LoadWorldData), linked again at every
// flight start (GameMain), stepped by the world update and drawn by the scene
// pass. Running out of particles, smokers or smoke objects is silent. Game
// thread only.
#pragma once

#include <cstdint>

#include "sim/objects.h"

constexpr int SMOKE_NAME_CHARS = 19;
constexpr int SMOKE_PHASES = 32;
constexpr int SMOKE_PHASE_SHAPES = 32;
constexpr int SMOKE_SLOTS = 10;
// Pool sizes when the smoke file gives no MAX line.
constexpr int DEFAULT_SMOKE_DEFS = 10;
constexpr int DEFAULT_PARTICLES = 50;
constexpr int DEFAULT_SMOKERS = 10;
constexpr int DEFAULT_SMOKE_OBJECTS = 100;
// Largest pool a MAX line may ask for: particles and smokers are linked by
// 16-bit indices (-1 none).
constexpr int SMOKE_POOL_LIMIT = 32767;
// Ticks of smoke filled in at once when an emitter comes into view.
constexpr int SMOKE_CATCH_UP_TICKS = 250;
// A frame draws at most this many particle shapes plus one.
constexpr int PARTICLE_SHAPE_LIMIT = 1000;
// Below this speed (knots) an attached emitter neither emits nor ages.
constexpr std::int32_t SMOKE_MIN_SPEED = 2;

struct SmokePhase {
    std::int32_t until;       // ticks of life left below which the next phase starts
    std::int32_t shapeCount;  // 0-32
    std::int16_t shapes[SMOKE_PHASE_SHAPES];  // supershape instances
};

struct SmokeDef {
    char name[SMOKE_NAME_CHARS + 1];
    std::int32_t velocity[3];  // world units per tick
    std::int32_t sputter[3];   // random spread of each velocity component
    std::int32_t life, lifeRand;  // ticks
    std::int32_t rate, rateRand;  // ticks between particles
    std::int32_t betweens;        // shapes drawn between a particle and the older one
    std::int32_t rotate;          // particles take the emitting object's orientation
    std::int32_t variableRate;
    std::int32_t variableBetweens;
    std::int32_t visibility;      // range in units of 256 world units
    SmokePhase phases[SMOKE_PHASES];
    std::int32_t phaseCount;
};

struct Smoker {
    ObjectId object;          // 0-6499 attached to that object; otherwise a fixed emitter
    std::int32_t x, y, z;     // fixed point, or offset in the object's frame (world units)
    std::int32_t timer;       // emission timer, ticks
    std::int32_t def;         // definition index
    std::int32_t life;        // ticks; 0 or less: endless
    std::int32_t visible;     // visible last frame
    std::uint8_t free;
    std::uint8_t detached;    // its object went: no more emission, freed with its last particle
    std::int16_t index;
    std::int16_t newest;      // newest particle, -1 none
    Smoker* nextFree;
};

struct Particle {
    std::int32_t x, y, z;
    std::int16_t pitch, heading, roll;
    std::int32_t vx, vy, vz;  // world units per tick
    std::int32_t life;        // ticks left
    std::int32_t phase;
    std::int32_t shape;       // index within the phase
    std::int16_t emitter;
    std::uint8_t free;
    std::int16_t betweens;
    std::int16_t index;
    std::int16_t older;       // next older particle of the same emitter, -1 none
    Particle* nextFree;
};

struct SmokeObject {
    std::int32_t count;       // slots in use
    SmokeObject* nextFree;
    Smoker* slots[SMOKE_SLOTS];
};

// The pools and their sizes (the smoke file's MAX lines).
extern SmokeDef* SmokeDefs;
extern int SmokeDefCount;   // definitions read
extern int MaxSmokeDefs;
extern Particle* Particles;
extern int MaxParticles;
extern Smoker* Smokers;
extern int MaxSmokers;
extern SmokeObject* SmokeObjects;
extern int MaxSmokeObjects;
extern Particle* FreeParticles;
extern Smoker* FreeSmokers;
extern SmokeObject* FreeSmokeObjects;
// Shapes DrawParticles drew this frame.
extern int ParticleShapesDrawn;

// Level-data load: empties the definitions, forgets the cached smoke-value
// block ids, reads "smoke.dat" and links the pools.
void InitSmoke();
// Reads name + ".dat" (found in the data tree); every fault is fatal with
// its line. Pools without a MAX line get their default size.
void ReadSmoke(const char* name);
// Every flight start: every particle, smoker and smoke object free.
void InitParticles();
// Releases the four pools (the program's end).
void FreeSmoke();
// Each world update: every smoker in use, then every particle in use.
void UpdateSmoke();
// Each scene: the particles near the camera (CameraEye) as supershape draws.
void DrawParticles();

// A free smoker filled for the object (or fixed point), definition and life
// (ticks, 0 endless); null when none is free. A definition outside those read
// is fatal "Invalid type".
Smoker* StartSmoker(ObjectId object, std::int32_t x, std::int32_t y, std::int32_t z, int def, std::int32_t life);
// The index of the definition read under the name (DEFSMOKE's word); -1
// when none is.
int FindSmokeDef(const char* name);
// Frees every particle of the smoker and returns it to the free list.
void StopSmoker(Smoker* smoker);
// Stops every smoker attached to the object.
void StopObjectSmokers(ObjectId object);
// Slot 0-9 of a plane, ground unit or weapon in flight: start the smoke of
// SMOKE_INFO entry info (definition 0 at offset 0 when the shape has no such
// entry), or stop it. Other objects and slots do nothing.
void StartObjectSmoke(ObjectId object, int info, int slot);
void StopObjectSmoke(ObjectId object, int slot);
// The object's smoke object goes back to the pool: its smokers lose their
// object, emit no more and are freed with their last particle (the object is
// deleted, released or destroyed). Planes, ground units and weapons.
void DetachObjectSmoke(ObjectId object);
// Entry index of the shape's SMOKE_INFO block: definition and the x, y, z
// offset (each value x 256 / 3). false when the shape has no such entry.
bool GetSmokeInfo(std::int16_t shape, int index, int* def, std::int32_t offset[3]);
// Each frame for planes, ground units and weapons: the shape's SMOKEn_VAL
// locals start (value = info index) or stop (negative) slot n.
void UpdateObjectSmoke(ObjectId object);
