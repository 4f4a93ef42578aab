/*
 * Runs particle smoke. ReadSmoke loads smoke definitions and pool sizes from a keyword file, and
 * InitParticles threads each pool onto its free list; it must follow every read, since fresh pools
 * are zeroed and have no free list. Each frame UpdateSmoke lets every live emitter (Smoker) spend
 * its rate timer on new particles, then ages, re-phases and moves every live particle, and
 * DrawParticles draws them. A smoker follows a plane, ground unit or weapon by id, or stays at a
 * fixed point, and its particles form a chain by pool index from newest to oldest. Smoke objects
 * give an object up to SMOKE_SLOTS smokers, switched by values in its shape.
 */
#include "sim/smoke.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "avionics/views.h"
#include "core/bytes.h"
#include "core/crand.h"
#include "core/dosfile.h"
#include "core/fatal.h"
#include "core/fixmath.h"
#include "core/gametime.h"
#include "core/parser.h"
#include "core/vecmath.h"
#include "render/ss.h"
#include "render/ssdraw.h"
#include "sim/weapons.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"

// Four pools, each sized by its MAX keyword or a default, with free list heads into them;
// particles and smokers name each other by pool index.
SmokeDef* SmokeDefs = nullptr;
int SmokeDefCount = 0;
int MaxSmokeDefs = 0;
Particle* Particles = nullptr;
int MaxParticles = 0;
Smoker* Smokers = nullptr;
int MaxSmokers = 0;
SmokeObject* SmokeObjects = nullptr;
int MaxSmokeObjects = 0;
Particle* FreeParticles = nullptr;
Smoker* FreeSmokers = nullptr;
SmokeObject* FreeSmokeObjects = nullptr;
// Shapes drawn this frame, reset by DrawParticles and checked against PARTICLE_SHAPE_LIMIT.
int ParticleShapesDrawn = 0;

namespace {

// The file the definitions were read from, for the fault of a smoker asking
// for one the file lacks (a file cut short reads fewer).
char SmokeDefFile[64] = "";

// ---- objects -----------------------------------------------------------------------

bool isAttached(ObjectId object) { return object >= 0 && object <= LAST_WEAPON_ID; }

// The header of a live plane, ground unit or weapon in flight, or null.
ObjectHeader* headerOf(ObjectId id) {
    // Ranges in id order: planes below MAX_PLANES, then ground units up to LAST_GBASED_ID, then
    // weapons up to LAST_WEAPON_ID.
    if (id < 0) return nullptr;
    if (id < MAX_PLANES) return GetPlane(id);
    if (id <= LAST_GBASED_ID) return GetGBased(id);
    if (id <= LAST_WEAPON_ID) return GetWeapon(id);
    return nullptr;
}

// The record field that holds the object's smoke object, or null for an
// object that cannot carry smoke (or is not in use).
SmokeObject** smokeLinkOf(ObjectId id) {
    // Each kind keeps its smoke object in a differently named field; negative ids and ids past the
    // weapons have none.
    if (id < 0) return nullptr;
    if (id < MAX_PLANES) {
        Plane* plane = GetPlane(id);
        return plane ? &plane->smokeLink : nullptr;
    }
    if (id <= LAST_GBASED_ID) {
        GBased* unit = GetGBased(id);
        return unit ? &unit->smokeNode : nullptr;
    }
    if (id <= LAST_WEAPON_ID) {
        Weapon* weapon = GetWeaponSlot(id);
        return weapon ? &weapon->smokeTrail : nullptr;
    }
    return nullptr;
}

// ---- random spreads ---------------------------------------------------------------

std::int32_t jitter(std::int32_t spread) {
    // Zero spread gives zero without calling crtRand; otherwise, for a nonnegative crtRand, spread
    // 10 gives -5 to 4.
    if (spread == 0) return 0;
    return crtRand() % spread - spread / 2;
}

std::int32_t add32(std::int32_t a, std::int64_t b) {
    // Adds in unsigned 32-bit arithmetic so positions wrap rather than overflow; b's high bits are
    // dropped.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// A sum kept within 32 bits (the file's values may be anything).
std::int32_t clamp32(std::int64_t v) {
    return static_cast<std::int32_t>(v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : v));
}

// Within range (units of 256 world units) of the camera on all three axes.
bool nearCamera(std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t range) {
    // Range is in units of 256, widened by 255: range 500 allows 128255 on each axis, a box rather
    // than a sphere.
    const std::int64_t limit = static_cast<std::int64_t>(range) * 256 + 255;
    auto within = [limit](std::int32_t a, std::int32_t b) {
        return std::llabs(static_cast<std::int64_t>(a) - b) <= limit;
    };
    return within(x, CameraEye.x) && within(y, CameraEye.y) && within(z, CameraEye.z);
}

// ---- pools -------------------------------------------------------------------------

void releaseSmokerRecord(Smoker* smoker) {
    // Clearing detached lets the record be started afresh; newest -1 marks an empty chain.
    smoker->free = 1;
    smoker->detached = 0;
    smoker->newest = -1;
    smoker->nextFree = FreeSmokers;
    FreeSmokers = smoker;
}

void freeParticle(Particle* particle) {
    // The free flag keeps a particle from being pushed onto the free list twice.
    if (particle->free) return;
    Smoker& smoker = Smokers[particle->emitter];
    // The chain runs newest to oldest through older, so removing a middle particle means walking
    // from newest to find the neighbour that names it.
    if (smoker.newest == particle->index) {
        smoker.newest = particle->older;
    } else {
        // Unlink it from the newer particle that names it.
        for (std::int16_t n = smoker.newest; n >= 0; n = Particles[n].older) {
            if (Particles[n].older == particle->index) {
                Particles[n].older = particle->older;
                break;
            }
        }
    }
    particle->free = 1;
    particle->older = -1;
    particle->nextFree = FreeParticles;
    FreeParticles = particle;
    // A detached smoker whose last particle just died goes back to the pool here.
    if (smoker.detached && smoker.newest < 0) releaseSmokerRecord(&smoker);
}

void returnSmokeObject(SmokeObject* object) {
    // Only clears and pools the record; callers stop or detach the smokers its slots named first.
    object->count = 0;
    for (Smoker*& slot : object->slots) slot = nullptr;
    object->nextFree = FreeSmokeObjects;
    FreeSmokeObjects = object;
}

// The current point of an emitter: its fixed point, or its offset turned by
// the object's angles and added to the object's position.
IntVector emitterPoint(const Smoker& smoker, const ObjectHeader* header) {
    if (!header) return {smoker.x, smoker.y, smoker.z};
    IntVector turned{};
    // Overwrites the shared current matrix, then turns the smoker's offset by it.
    SetCurrentMatrix(1, header->pitch, header->heading, header->roll);
    TransformByCurrentMatrix64(turned, smoker.x, smoker.y, smoker.z);
    return {add32(header->pos.x, turned.x), add32(header->pos.y, turned.y), add32(header->pos.z, turned.z)};
}

bool updateParticle(Particle* particle, std::int32_t ticks);

// Starts a particle at the emitter; null when none is free. In the catch-up
// the particle is placed back along the object's travel by speed x left ticks.
Particle* emitParticle(Smoker& smoker, const ObjectHeader* header, bool catchUp, std::int32_t left) {
    Particle* particle = FreeParticles;
    if (!particle) return nullptr;
    FreeParticles = particle->nextFree;
    const SmokeDef& def = SmokeDefs[smoker.def];
    // Taken before the new particle is linked, so it is the one emitted before.
    const Particle* previous = smoker.newest >= 0 ? &Particles[smoker.newest] : nullptr;

    const IntVector at = emitterPoint(smoker, header);
    particle->x = at.x;
    particle->y = at.y;
    particle->z = at.z;
    particle->pitch = particle->heading = particle->roll = 0;
    // With a previous particle outside catch-up, the particle is turned along the line to it so
    // the shape lies along the trail; otherwise it takes the object's pitch and heading.
    // Fixed-point emitters never rotate.
    if (def.rotate && header) {
        if (previous && !catchUp) {
            Angle angles[2];
            GetDirectionAngles(angles, at, IntVector{previous->x, previous->y, previous->z});
            particle->pitch = static_cast<std::int16_t>(angles[0]);
            particle->heading = static_cast<std::int16_t>(angles[1]);
        } else {
            particle->pitch = static_cast<std::int16_t>(header->pitch);
            particle->heading = static_cast<std::int16_t>(header->heading);
        }
        particle->roll = static_cast<std::int16_t>(header->roll);
    }
    // Each axis gets the definition's velocity plus its own jitter, clamped to 32 bits.
    particle->vx = clamp32(static_cast<std::int64_t>(def.velocity[0]) + jitter(def.sputter[0]));
    particle->vy = clamp32(static_cast<std::int64_t>(def.velocity[1]) + jitter(def.sputter[1]));
    particle->vz = clamp32(static_cast<std::int64_t>(def.velocity[2]) + jitter(def.sputter[2]));
    particle->life = clamp32(static_cast<std::int64_t>(def.life) + jitter(def.lifeRand));
    particle->phase = 0;

    particle->shape = 0;
    // The shape index continues the cycle the previous segment drew: previous shape 2 with 3
    // betweens over 4 shapes gives 1. An index outside phase 0's shapes restarts at 0.
    if (previous && previous->phase >= 0 && previous->phase < SMOKE_PHASES) {
        const std::int32_t count = SmokeDefs[smoker.def].phases[previous->phase].shapeCount;
        if (count > 0) {
            std::int32_t next = (static_cast<std::int32_t>(previous->betweens) + previous->shape) % count;
            if (next < 0 || next >= def.phases[0].shapeCount) next = 0;
            particle->shape = next;
        }
    }
    // With variable betweens the count scales with speed over 500: speed 1000 and betweens 2 give
    // 4.
    if (def.variableBetweens && header && header->speed > 0)
        particle->betweens = static_cast<std::int16_t>(static_cast<std::int64_t>(header->speed) * def.betweens / 500);
    else
        particle->betweens = static_cast<std::int16_t>(def.betweens);

    particle->free = 0;
    particle->emitter = smoker.index;
    // Linked as the new head of the emitter's chain.
    particle->older = smoker.newest;
    smoker.newest = particle->index;

    // In catch-up the particle is moved back along the object's pitch and heading by speed times
    // its left ticks, to where the object would have emitted it.
    if (catchUp && header) {
        const Angle angles[2] = {header->pitch, header->heading};
        IntVector position{particle->x, particle->y, particle->z};
        MoveAlongAnglesFine(position, angles,
                            static_cast<std::int32_t>(-static_cast<std::int64_t>(header->speed) * left));
        particle->x = position.x;
        particle->y = position.y;
        particle->z = position.z;
    }
    return particle;
}

// Emission rounds over the catch-up budget, so the last seconds of smoke
// appear at once when an emitter comes into view. false when the emitter's
// life ended (it is stopped).
bool catchUpSmoker(Smoker& smoker, const ObjectHeader* header) {
    const std::int32_t ticks = FrameTicks;
    // Zero ticks would never use up the budget, so nothing is caught up.
    if (ticks <= 0) return true;
    const SmokeDef& def = SmokeDefs[smoker.def];
    // Each round spends one frame of ticks: with a budget of 100 and 20 ticks, rounds have 80, 60,
    // 40, 20 and 0 ticks left.
    for (std::int32_t budget = SMOKE_CATCH_UP_TICKS; budget > 0;) {
        budget -= ticks;
        const std::int32_t left = budget > 0 ? budget : 0;
        smoker.timer = clamp32(static_cast<std::int64_t>(smoker.timer) - ticks);
        if (smoker.timer <= 0) {
            // Catch-up uses the plain rate and its jitter, without updateSmoker's speed scaling.
            smoker.timer = clamp32(static_cast<std::int64_t>(def.rate) + jitter(def.rateRand));
            if (Particle* particle = emitParticle(smoker, header, true, left)) {
                // The particle is aged over its left ticks in frame-sized steps, so one with 80
                // left takes four updates of 20; one that dies is freed and ends the loop.
                for (std::int32_t age = left; age > 0; age -= ticks)
                    if (!updateParticle(particle, ticks)) break;
            }
        }
        // Life counts down only when positive; reaching zero stops the smoker, and the caller then
        // returns.
        if (smoker.life > 0) {
            smoker.life -= ticks;
            if (smoker.life <= 0) {
                StopSmoker(&smoker);
                return false;
            }
        }
    }
    return true;
}

void updateSmoker(Smoker& smoker, std::int32_t ticks) {
    // A detached smoker emits nothing; its particles still age in UpdateSmoke, and freeParticle
    // frees its record with the last one. This frees one that has no particles left.
    if (smoker.detached) {
        if (smoker.newest < 0) releaseSmokerRecord(&smoker);
        return;
    }
    const SmokeDef& def = SmokeDefs[smoker.def];
    const ObjectHeader* header = nullptr;
    IntVector point{smoker.x, smoker.y, smoker.z};
    if (isAttached(smoker.object)) {
        header = headerOf(smoker.object);
        // Below SMOKE_MIN_SPEED, or with no live object, the smoker is frozen for the frame:
        // neither timer nor life runs.
        if (!header || header->speed < SMOKE_MIN_SPEED) return;
        point = header->pos;
    }
    const bool visible = nearCamera(point.x, point.y, point.z, def.visibility);
    // Coming into view from out of view runs the catch-up first; StartSmoker marks a new smoker
    // visible, so it gets none.
    if (visible && !smoker.visible && !catchUpSmoker(smoker, header)) return;

    smoker.timer = clamp32(static_cast<std::int64_t>(smoker.timer) - ticks);
    if (smoker.timer <= 0) {
        std::int64_t interval = def.rate;
        if (def.variableRate && header && header->speed > 0) {
            // Variable rate shortens the interval with speed, capped at 40 ticks: rate 10 at speed
            // 250 gives 20, at speed 100 gives 40, not 50.
            interval = static_cast<std::int64_t>(def.rate) * 500 / header->speed;
            if (interval > 40) interval = 40;
        }
        if (def.rateRand != 0) interval += jitter(def.rateRand);
        const std::int64_t timer = smoker.timer + interval;
        // The overshoot is kept by adding the interval to the negative timer, floored at 0 so the
        // next update emits again.
        smoker.timer = timer < 0 ? 0 : clamp32(timer);
        // Out of view the timer still runs, but no particle is made.
        if (visible) emitParticle(smoker, header, false, 0);
    } else if (visible && header && smoker.newest >= 0) {
        // Keeps the trail joined to the object between emissions.
        const IntVector at = emitterPoint(smoker, header);
        Particle& newest = Particles[smoker.newest];
        newest.x = at.x;
        newest.y = at.y;
        newest.z = at.z;
    }
    smoker.visible = visible;
    // A life of 0 or below means the smoker runs until stopped.
    if (smoker.life > 0) {
        smoker.life -= ticks;
        if (smoker.life <= 0) StopSmoker(&smoker);
    }
}

bool updateParticle(Particle* particle, std::int32_t ticks) {
    // A particle whose life would reach zero this update is freed instead, and false tells
    // catch-up to stop ageing it.
    if (particle->life <= ticks) {
        freeParticle(particle);
        return false;
    }
    particle->life -= ticks;
    const Smoker& smoker = Smokers[particle->emitter];
    const SmokeDef& def = SmokeDefs[smoker.def];
    // Phase p ends when remaining life drops below phase p's UNTIL ticks, one step per update, and
    // the last phase is kept: with UNTIL 2.0 (100 ticks) the particle leaves phase 0 once life
    // falls under 100.
    if (particle->phase < def.phaseCount - 1) {
        std::int64_t threshold = def.phases[particle->phase].until;
        if (def.variableRate && !smoker.detached && isAttached(smoker.object)) {
            const ObjectHeader* header = headerOf(smoker.object);
            // Variable rate scales the threshold by 500 over speed: 100 ticks at speed 1000
            // becomes 50.
            if (header && header->speed > 0) threshold = threshold * 500 / header->speed;
        }
        if (particle->life < threshold) ++particle->phase;
    }
    // Moves by velocity times ticks, wrapping like add32.
    particle->x = add32(particle->x, static_cast<std::int64_t>(particle->vx) * ticks);
    particle->y = add32(particle->y, static_cast<std::int64_t>(particle->vy) * ticks);
    particle->z = add32(particle->z, static_cast<std::int64_t>(particle->vz) * ticks);
    return true;
}

// ---- drawing -----------------------------------------------------------------------

std::int32_t engineUnits(std::int32_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) << 8); }

void drawShape(std::int16_t handle, std::int32_t x, std::int32_t y, std::int32_t z) {
    // Checked per shape as well as per particle, so a particle's betweens cannot run far past the
    // limit.
    if (ParticleShapesDrawn > PARTICLE_SHAPE_LIMIT) return;
    ++ParticleShapesDrawn;
    ssDraw(handle, engineUnits(x), engineUnits(y), engineUnits(z));
}

void drawParticle(const Particle& particle) {
    const Smoker& smoker = Smokers[particle.emitter];
    const SmokeDef& def = SmokeDefs[smoker.def];
    if (particle.phase < 0 || particle.phase >= SMOKE_PHASES) return;
    const SmokePhase& phase = def.phases[particle.phase];
    const std::int32_t count = phase.shapeCount;
    // Betweens of 0 or less draws one shape at the particle, an index out of range falling back to
    // 0; handle 0 draws nothing.
    if (particle.betweens <= 0) {
        if (count <= 0) return;
        const std::int32_t index = particle.shape >= 0 && particle.shape < count ? particle.shape : 0;
        const std::int16_t handle = phase.shapes[index];
        if (handle == 0) return;
        // Angles are set on the shape before each draw, but not while SsCallRedirect is set.
        if (def.rotate && !SsCallRedirect) ssSetAngles(handle, particle.pitch, particle.heading, particle.roll);
        drawShape(handle, particle.x, particle.y, particle.z);
        return;
    }
    // With betweens, shapes are spread from this particle toward the older one, so the oldest
    // particle draws none.
    if (particle.older < 0 || count <= 0) return;
    const Particle& older = Particles[particle.older];
    std::int64_t n = particle.betweens;
    // When the older one is the last of the chain, n is scaled by the emitter's timer over its
    // rate: 4 betweens, timer 5 and rate 10 give 2.
    if (older.older < 0 && def.rate > 0) n = n * smoker.timer / def.rate;
    if (n <= 0) return;
    const std::int64_t dx = static_cast<std::int64_t>(older.x) - particle.x;
    const std::int64_t dy = static_cast<std::int64_t>(older.y) - particle.y;
    const std::int64_t dz = static_cast<std::int64_t>(older.z) - particle.z;
    const std::int64_t start = particle.shape >= 0 ? particle.shape : 0;
    // Shape k sits k/n of the way to the older particle and cycles the phase's shapes from the
    // particle's own index: x from 0 to 300 with n 3 draws at 0, 100 and 200.
    for (std::int64_t k = 0; k < n; ++k) {
        if (ParticleShapesDrawn > PARTICLE_SHAPE_LIMIT) return;
        const std::int16_t handle = phase.shapes[(k + start) % count];
        if (handle == 0) continue;
        if (def.rotate && !SsCallRedirect) ssSetAngles(handle, particle.pitch, particle.heading, particle.roll);
        drawShape(handle, add32(particle.x, dx * k / n), add32(particle.y, dy * k / n), add32(particle.z, dz * k / n));
    }
}

// ---- the smoke file ------------------------------------------------------------------

Parser* Reading = nullptr;
int OpenDef = -1;  // the definition being read, -1 none

// Reading is set only while ReadSmoke runs, so any message using this must come from inside a
// read.
short lineOf() { return static_cast<short>(Reading->lineNumber); }

const char* const SmokeValueNames[SMOKE_SLOTS] = {"SMOKE0_VAL", "SMOKE1_VAL", "SMOKE2_VAL", "SMOKE3_VAL",
                                                  "SMOKE4_VAL", "SMOKE5_VAL", "SMOKE6_VAL", "SMOKE7_VAL",
                                                  "SMOKE8_VAL", "SMOKE9_VAL"};
// Block ids of the names above, 0 until ssGetBlockId finds one; InitSmoke clears them.
std::int16_t SmokeValueIds[SMOKE_SLOTS] = {};

// Allocates a cleared pool of n records in place of the one before; a count
// below 0 or past the 16-bit links is fatal with the given message.
template <typename T>
void allocPool(T*& array, int& size, std::int32_t n, const char* message) {
    // The old pool is freed before the check, so a bad count leaves the pool null and its size 0.
    std::free(array);
    array = nullptr;
    size = 0;
    if (n < 0 || n > SMOKE_POOL_LIMIT) {
        FatalError(message, n, lineOf());
        return;
    }
    // A count of 0 still allocates one zeroed record, so the pool is non-null and ReadSmoke's
    // default does not replace it, while its size stays 0.
    array = static_cast<T*>(std::calloc(n > 0 ? static_cast<std::size_t>(n) : 1, sizeof(T)));
    if (!array) {
        FatalError(message, n, lineOf());
        return;
    }
    size = n;
}

void readMaxDefs(Parser* parser) {
    allocPool(SmokeDefs, MaxSmokeDefs, ParseInt(parser), "Unable to allocate %d smokedefs at line %hd");
    // The definitions read so far went with the old array.
    SmokeDefCount = 0;
    // A MAXDEFS inside an open definition closes it.
    OpenDef = -1;
}
void readMaxParticles(Parser* parser) {
    allocPool(Particles, MaxParticles, ParseInt(parser), "Unable to allocate %d particles at line %hd");
}
void readMaxSmokers(Parser* parser) {
    allocPool(Smokers, MaxSmokers, ParseInt(parser), "Unable to allocate %d smokers at line %hd");
}
void readMaxSmokeObjects(Parser* parser) {
    allocPool(SmokeObjects, MaxSmokeObjects, ParseInt(parser), "Unable to allocate %d smoke objects at line %hd");
}

void setDefaults(SmokeDef& def) {
    def = SmokeDef{};
    // Defaults are already in ticks and world units per tick: life 150 ticks is 3 seconds at the
    // 50 ticks per second of ticksOf.
    def.velocity[1] = 5;
    def.life = 150;
    def.lifeRand = 50;
    def.rate = 10;
    def.betweens = 1;
    def.visibility = 500;
}

void readDefSmoke(Parser* parser) {
    if (OpenDef >= 0) {
        FatalError("Recursive DEFSMOKE at line %hd", lineOf());
        return;
    }
    // A DEFSMOKE before any MAXDEFS gets the default number of definitions.
    if (!SmokeDefs) allocPool(SmokeDefs, MaxSmokeDefs, DEFAULT_SMOKE_DEFS, "Unable to allocate %d smokedefs at line %hd");
    if (SmokeDefCount >= MaxSmokeDefs) {
        FatalError("Too many DEFSMOKES at line %hd, incread MAXDEF", lineOf());
        return;
    }
    SmokeDef& def = SmokeDefs[SmokeDefCount];
    setDefaults(def);
    ParseNextToken(parser);
    // The name is cut at SMOKE_NAME_CHARS and terminated.
    const std::size_t length = strnlen(parser->token, SMOKE_NAME_CHARS);
    std::memcpy(def.name, parser->token, length);
    def.name[length] = '\0';
    // The definition counts at once, so SmokeDefCount includes it before its ENDSMOKE.
    OpenDef = SmokeDefCount++;
}

// The open definition, or the fatal "<keyword> outside DEFSMOKE statement".
SmokeDef* openDef(const char* keyword) {
    if (OpenDef < 0) {
        FatalError("%s outside DEFSMOKE statement at line %hd", keyword, lineOf());
        return nullptr;
    }
    return &SmokeDefs[OpenDef];
}

// Seconds to ticks, in single precision as the values are read.
std::int32_t ticksOf(float seconds) { return truncToInt32(static_cast<float>(seconds * 50.0f)); }
// A velocity value to world units per tick.
std::int32_t speedOf(float value) {
    // Value times 100, then times 0.02, each step kept in float before truncToInt32: 2.5 gives 250
    // and then 5.
    const float hundred = value * 100.0f;
    return truncToInt32(static_cast<float>(hundred * 0.02f));
}

void readTriple(Parser* parser, const char* keyword, std::int32_t (SmokeDef::*field)[3]) {
    SmokeDef* def = openDef(keyword);
    if (!def) return;
    // Three floats in x, y, z order.
    for (int i = 0; i < 3; ++i) (def->*field)[i] = speedOf(ParseFloat(parser));
}
void readVel(Parser* parser) { readTriple(parser, "VEL", &SmokeDef::velocity); }
void readSputter(Parser* parser) { readTriple(parser, "SPUTTER", &SmokeDef::sputter); }

template <std::int32_t SmokeDef::*Field>
void readSeconds(Parser* parser, const char* keyword) {
    // Seconds times 50: LIFE 0.5 stores 25 ticks.
    if (SmokeDef* def = openDef(keyword)) def->*Field = ticksOf(ParseFloat(parser));
}
template <std::int32_t SmokeDef::*Field>
void readNumber(Parser* parser, const char* keyword) {
    if (SmokeDef* def = openDef(keyword)) def->*Field = ParseInt(parser);
}
void readLife(Parser* parser) { readSeconds<&SmokeDef::life>(parser, "LIFE"); }
void readLifeRand(Parser* parser) { readSeconds<&SmokeDef::lifeRand>(parser, "LIFERAND"); }
void readRate(Parser* parser) { readSeconds<&SmokeDef::rate>(parser, "RATE"); }
void readRateRand(Parser* parser) { readSeconds<&SmokeDef::rateRand>(parser, "RATERAND"); }
void readBetweens(Parser* parser) { readNumber<&SmokeDef::betweens>(parser, "BETWEENS"); }
void readRotate(Parser* parser) { readNumber<&SmokeDef::rotate>(parser, "ROTATE"); }
void readVariableRate(Parser* parser) { readNumber<&SmokeDef::variableRate>(parser, "VARIABLERATE"); }
void readVariableBetweens(Parser* parser) { readNumber<&SmokeDef::variableBetweens>(parser, "VARIABLEBETWEENS"); }
void readVis(Parser* parser) { readNumber<&SmokeDef::visibility>(parser, "VIS"); }

void readUntil(Parser* parser) {
    SmokeDef* def = openDef("UNTIL");
    if (!def) return;
    // At most SMOKE_PHASES UNTIL lines per definition.
    if (def->phaseCount >= SMOKE_PHASES) {
        FatalError("Too many UNTIL statements at line %hd", lineOf());
        return;
    }
    SmokePhase& phase = def->phases[def->phaseCount];
    phase = SmokePhase{};
    // The value is remaining life in ticks, and a particle leaves a phase only when its life falls
    // below that phase's value.
    phase.until = ticksOf(ParseFloat(parser));
    for (;;) {
        ParseNextToken(parser);
        // Shape names run to the end of the line, marked by an empty token.
        if (parser->token[0] == '\0') break;
        // Names past the phase's room are passed over.
        if (phase.shapeCount >= SMOKE_PHASE_SHAPES) continue;
        const std::int16_t handle = ssLoad(parser->token);
        // An unknown shape is fatal, and the phase is not counted.
        if (handle < 0) {
            FatalError("Unknown shape '%s' at line %hd", parser->token, lineOf());
            return;
        }
        phase.shapes[phase.shapeCount++] = handle;
    }
    ++def->phaseCount;
}

void readEndSmoke(Parser*) {
    if (OpenDef < 0) {
        FatalError("ENDSMOKE without DEFSMOKE at line %hd", lineOf());
        return;
    }
    // A definition needs at least one UNTIL, so every particle has a phase 0 to draw.
    if (SmokeDefs[OpenDef].phaseCount == 0) {
        FatalError("No shapes specified at line %hd", lineOf());
        return;
    }
    OpenDef = -1;
}

ParseKeyword SmokeKeywords[] = {
    {"MAXDEFS", readMaxDefs},
    {"MAXPARTICLES", readMaxParticles},
    {"MAXSMOKERS", readMaxSmokers},
    {"MAXSMOKEOBJECTS", readMaxSmokeObjects},
    {"DEFSMOKE", readDefSmoke},
    {"VEL", readVel},
    {"SPUTTER", readSputter},
    {"LIFE", readLife},
    {"LIFERAND", readLifeRand},
    {"RATE", readRate},
    {"RATERAND", readRateRand},
    {"BETWEENS", readBetweens},
    {"ROTATE", readRotate},
    {"VARIABLERATE", readVariableRate},
    {"VARIABLEBETWEENS", readVariableBetweens},
    {"VIS", readVis},
    {"UNTIL", readUntil},
    {"ENDSMOKE", readEndSmoke},
    {nullptr, nullptr},
};

void freePools() {
    std::free(SmokeDefs);
    std::free(Particles);
    std::free(Smokers);
    std::free(SmokeObjects);
    SmokeDefs = nullptr;
    Particles = nullptr;
    Smokers = nullptr;
    SmokeObjects = nullptr;
    MaxSmokeDefs = MaxParticles = MaxSmokers = MaxSmokeObjects = 0;
    SmokeDefCount = 0;
    // The free list heads pointed into the freed pools, so they are cleared too.
    FreeParticles = nullptr;
    FreeSmokers = nullptr;
    FreeSmokeObjects = nullptr;
}

}  // namespace

// ---- the store -----------------------------------------------------------------------

void ReadSmoke(const char* name) {
    // Every pool is freed and rebuilt, so no smoker, particle or smoke object survives a read;
    // InitParticles must run before any is started.
    freePools();
    OpenDef = -1;
    char file[64];
    // The file is the name plus ".dat", looked up through FindDataFile.
    std::snprintf(file, sizeof file, "%s.dat", name ? name : "");
    // Kept for StartSmoker's message about an undefined type.
    std::snprintf(SmokeDefFile, sizeof SmokeDefFile, "%s", file);
    const char* path = FindDataFile(file);
    const DosHandle handle = dosOpen(path);
    if (handle == -1) {
        FatalError("ReadSmoke - unable to read file %s", file);
        return;
    }
    ParserFile open{handle, ParseNew(handle)};
    if (!open.parser) {
        FatalError("ReadSmoke - unable to open parser library");
        return;
    }
    Reading = open.parser;
    open.parser->keywords = SmokeKeywords;
    // Clears Reading on every return, fatal ones included, and only after the default pools below,
    // whose messages still need it.
    struct Done {
        ~Done() { Reading = nullptr; }
    } done;
    for (;;) {
        ParseReadLine(open.parser);
        if (open.parser->line[0] == '\0') break;
        ParseNextToken(open.parser);
        // Each line's first token picks its keyword handler.
        ParseDispatch(open.parser);
    }
    // A file that ends inside a definition was cut short.
    if (OpenDef >= 0) {
        FatalError("DEFSMOKE without ENDSMOKE at the end of %s, line %hd", file, lineOf());
        return;
    }
    // Objects whose shapes name no definition smoke with the first one, so a
    // file without any (cut before its first block) cannot serve the game.
    // A file cut just after some ENDSMOKE cannot be told from a shorter one:
    // MAXDEFS is room, not a count, and the file has no end mark.
    if (SmokeDefCount == 0) {
        FatalError("No DEFSMOKE in %s", file);
        return;
    }
    // A file without some MAX line still gets every pool, at its default size.
    if (!SmokeDefs) allocPool(SmokeDefs, MaxSmokeDefs, DEFAULT_SMOKE_DEFS, "Unable to allocate %d smokedefs at line %hd");
    if (!Particles) allocPool(Particles, MaxParticles, DEFAULT_PARTICLES, "Unable to allocate %d particles at line %hd");
    if (!Smokers) allocPool(Smokers, MaxSmokers, DEFAULT_SMOKERS, "Unable to allocate %d smokers at line %hd");
    if (!SmokeObjects)
        allocPool(SmokeObjects, MaxSmokeObjects, DEFAULT_SMOKE_OBJECTS, "Unable to allocate %d smoke objects at line %hd");
}

void InitSmoke() {
    SmokeDefCount = 0;
    // Cached block ids are cleared so UpdateObjectSmoke looks them up again.
    for (std::int16_t& id : SmokeValueIds) id = 0;
    ReadSmoke("smoke");
    InitParticles();
}

void InitParticles() {
    FreeParticles = nullptr;
    // Built from the end so the free list hands out index 0 first; each record stores its own
    // index for the chains.
    for (int n = MaxParticles - 1; n >= 0; --n) {
        Particle& particle = Particles[n];
        particle = Particle{};
        particle.free = 1;
        particle.index = static_cast<std::int16_t>(n);
        particle.older = -1;
        particle.nextFree = FreeParticles;
        FreeParticles = &particle;
    }
    FreeSmokers = nullptr;
    for (int n = MaxSmokers - 1; n >= 0; --n) {
        Smoker& smoker = Smokers[n];
        smoker = Smoker{};
        smoker.free = 1;
        smoker.index = static_cast<std::int16_t>(n);
        smoker.newest = -1;
        smoker.nextFree = FreeSmokers;
        FreeSmokers = &smoker;
    }
    FreeSmokeObjects = nullptr;
    for (int n = MaxSmokeObjects - 1; n >= 0; --n) returnSmokeObject(&SmokeObjects[n]);
}

void FreeSmoke() { freePools(); }

void UpdateSmoke() {
    const std::int32_t ticks = FrameTicks;
    // Smokers run first, so a particle emitted this frame is also aged and moved in the particle
    // pass.
    for (int n = 0; n < MaxSmokers; ++n)
        if (!Smokers[n].free) updateSmoker(Smokers[n], ticks);
    for (int n = 0; n < MaxParticles; ++n)
        if (!Particles[n].free) updateParticle(&Particles[n], ticks);
}

void DrawParticles() {
    ParticleShapesDrawn = 0;
    for (int n = 0; n < MaxParticles; ++n) {
        const Particle& particle = Particles[n];
        if (particle.free) continue;
        // Stops once the limit is reached; drawShape also checks inside a particle's betweens.
        if (ParticleShapesDrawn >= PARTICLE_SHAPE_LIMIT) return;
        const SmokeDef& def = SmokeDefs[Smokers[particle.emitter].def];
        // Particles outside their definition's visibility box are not drawn.
        if (!nearCamera(particle.x, particle.y, particle.z, def.visibility)) continue;
        drawParticle(particle);
    }
}

Smoker* StartSmoker(ObjectId object, std::int32_t x, std::int32_t y, std::int32_t z, int def, std::int32_t life) {
    Smoker* smoker = FreeSmokers;
    // Having no free smoker is not fatal: callers get null.
    if (!smoker) return nullptr;
    // A definition index the file did not define is fatal, naming the file and how many it
    // defined.
    if (def < 0 || def >= SmokeDefCount) {
        FatalError("Invalid type %d: %s defines %d", def, SmokeDefFile[0] ? SmokeDefFile : "no file", SmokeDefCount);
        return nullptr;
    }
    FreeSmokers = smoker->nextFree;
    smoker->free = 0;
    smoker->detached = 0;
    // Timer 0 makes the first update emit; visible 1 skips the catch-up on that update.
    smoker->timer = 0;
    smoker->visible = 1;
    smoker->object = object;
    smoker->x = x;
    smoker->y = y;
    smoker->z = z;
    smoker->def = def;
    // Life in ticks; 0 runs until stopped.
    smoker->life = life;
    smoker->newest = -1;
    smoker->nextFree = nullptr;
    return smoker;
}

int FindSmokeDef(const char* name) {
    for (int def = 0; def < SmokeDefCount; ++def)
        if (std::strcmp(SmokeDefs[def].name, name) == 0) return def;
    return -1;
}

void StopSmoker(Smoker* smoker) {
    if (!smoker || smoker->free) return;
    // The chain is freed directly rather than through freeParticle, reading each next index before
    // its link is cleared.
    for (std::int16_t n = smoker->newest; n >= 0;) {
        Particle& particle = Particles[n];
        n = particle.older;
        particle.free = 1;
        particle.older = -1;
        particle.nextFree = FreeParticles;
        FreeParticles = &particle;
    }
    releaseSmokerRecord(smoker);
}

void StopObjectSmokers(ObjectId object) {
    for (int n = 0; n < MaxSmokers; ++n) {
        Smoker& smoker = Smokers[n];
        // Detached smokers no longer name the object and keep their trails.
        if (!smoker.free && !smoker.detached && smoker.object == object) StopSmoker(&smoker);
    }
    // Its slots named the smokers just stopped: the smoke object goes back too.
    SmokeObject** link = smokeLinkOf(object);
    if (link && *link) {
        returnSmokeObject(*link);
        *link = nullptr;
    }
}

bool GetSmokeInfo(std::int16_t shape, int index, int* def, std::int32_t offset[3]) {
    // No info for a negative shape or index, or while SsCallRedirect is set.
    if (shape < 0 || index < 0 || SsCallRedirect) return false;
    std::size_t size = 0;
    const std::uint8_t* block = ssFindNamedBlock("SMOKE_INFO", shape, &size);
    // SMOKE_INFO holds 8-byte entries; an index past the last whole entry has no info.
    if (!block || static_cast<std::size_t>(index) >= size / 8) return false;
    const std::uint8_t* entry = block + 8 * index;
    *def = static_cast<std::int16_t>(readLe16(entry));
    for (int i = 0; i < 3; ++i)
        offset[i] = static_cast<std::int16_t>(readLe16(entry + 2 + 2 * i)) * 256 / 3;
    return true;
}

void StartObjectSmoke(ObjectId object, int info, int slot) {
    if (slot < 0 || slot >= SMOKE_SLOTS) return;
    SmokeObject** link = smokeLinkOf(object);
    const ObjectHeader* header = headerOf(object);
    if (!link || !header) return;
    // The object takes a smoke object from the pool with its first smoker; when none is free it
    // gets no smoke.
    if (!*link) {
        SmokeObject* taken = FreeSmokeObjects;
        if (!taken) return;
        FreeSmokeObjects = taken->nextFree;
        taken->nextFree = nullptr;
        taken->count = 0;
        for (Smoker*& s : taken->slots) s = nullptr;
        *link = taken;
    }
    SmokeObject* smoke = *link;
    // A taken slot is left alone, so repeated calls keep one smoker per slot and a changed info
    // index is ignored until the slot is stopped.
    if (smoke->slots[slot]) return;
    int def = 0;
    std::int32_t offset[3] = {0, 0, 0};
    // Without smoke info the slot uses definition 0 at the object's origin.
    if (!GetSmokeInfo(header->shape, info, &def, offset)) {
        def = 0;
        offset[0] = offset[1] = offset[2] = 0;
    }
    // Life 0, so it smokes until stopped.
    Smoker* smoker = StartSmoker(object, offset[0], offset[1], offset[2], def, 0);
    if (!smoker) {
        // No smoker free: an empty smoke object is not kept.
        if (smoke->count == 0) {
            returnSmokeObject(smoke);
            *link = nullptr;
        }
        return;
    }
    smoke->slots[slot] = smoker;
    ++smoke->count;
}

void StopObjectSmoke(ObjectId object, int slot) {
    if (slot < 0 || slot >= SMOKE_SLOTS) return;
    SmokeObject** link = smokeLinkOf(object);
    if (!link || !*link) return;
    SmokeObject* smoke = *link;
    if (!smoke->slots[slot]) return;
    StopSmoker(smoke->slots[slot]);
    smoke->slots[slot] = nullptr;
    // The smoke object goes back with its last smoker.
    if (--smoke->count <= 0) {
        returnSmokeObject(smoke);
        *link = nullptr;
    }
}

void DetachObjectSmoke(ObjectId object) {
    SmokeObject** link = smokeLinkOf(object);
    if (!link || !*link) return;
    SmokeObject* smoke = *link;
    for (Smoker* smoker : smoke->slots) {
        if (!smoker || smoker->free) continue;
        // A smoker with no particles is stopped at once; one with particles keeps them as a
        // detached trail with object -1 and is freed when the last dies.
        if (smoker->newest < 0) {
            StopSmoker(smoker);
        } else {
            smoker->detached = 1;
            smoker->object = -1;
        }
    }
    returnSmokeObject(smoke);
    *link = nullptr;
}

void UpdateObjectSmoke(ObjectId object) {
    if (!isAttached(object) || SsCallRedirect) return;
    const ObjectHeader* header = headerOf(object);
    if (!header || header->shape < 0) return;
    for (int n = 0; n < SMOKE_SLOTS; ++n) {
        // Block ids are looked up once and cached; a name not found stays 0 and is asked for again
        // on the next call.
        if (SmokeValueIds[n] == 0) SmokeValueIds[n] = ssGetBlockId(SmokeValueNames[n]);
        if (SmokeValueIds[n] == 0) continue;
        std::size_t size = 0;
        const std::uint8_t* block = ssFindBlock(header->shape, SmokeValueIds[n], &size);
        if (!block || size < 2) continue;
        // The block's first 16 bits index a local value of the shape, and that value picks the
        // slot's action.
        const std::int16_t* value = ssGetLocalPtr(header->shape, readLe16(block));
        if (!value) continue;
        // A negative value stops slot n; any other starts it, with the value as the SMOKE_INFO
        // index.
        if (*value < 0)
            StopObjectSmoke(object, n);
        else
            StartObjectSmoke(object, *value, n);
    }
}
