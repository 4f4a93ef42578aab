/*
 * Runs the supershape effect opcodes: emitters that fire through a weapon hook, trails of shapes
 * drifting behind a part, a shared debris pool, and parts moved along scripted paths.
 * ssEffectOpcode wraps the running instance in Effects, which checks every locals, part, point and
 * image access and reports the template corrupt on a bad one. It then dispatches by opcode.
 * Emitter, trail and path state lives in the instance's locals. Debris lives in the global
 * DebrisPool, linked from DebrisLiveHead; ssUpdateDebris advances it on slow ticks and
 * ssReleaseDebris drops an instance's records. Parts and shapes reach the draw list through
 * ssQueuePartAtPoint and ssQueueShapeAtPoint.
 */
#include "render/sseffects.h"

#include <cstdlib>

#include "core/bytes.h"
#include "core/fatal.h"
#include "core/fixmath.h"
#include "render/globshape.h"
#include "render/ss.h"
#include "render/ssdraw.h"
#include "sim/mainloop.h"

// 0 gives every emitter one shot; otherwise it scales an emitter's shot allowance.
std::int16_t SsShotsPercent = 0;
// Scales each emitter's reload interval; ssResetEffects restores 100.
std::int16_t SsReloadPercent = 100;

DebrisRecord DebrisPool[SS_DEBRIS_RECORDS];
// -1 ends the live list; a record's life of -1 marks it free.
std::int16_t DebrisLiveHead = -1;
std::int32_t DebrisSpawnAcceleration[3];
// Set by opcode 128 as a negative fraction of velocity per time step.
float DebrisDrag = 0.0f;
// Collects time steps toward the whole-unit tick that ages debris.
float DebrisAccumulator = 0.0f;

namespace {

// Keeps the low 16 bits, so 40000 becomes -25536.
std::int16_t wrap16(std::int32_t value) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(value)); }

// The checked view of the running instance.
struct Effects {
    const SsEffectRun& run;

    [[noreturn]] void corrupt() const {
        FatalError("ss: '%s' is corrupt", run.templateName);
        std::abort();  // the reporter does not return
    }
    // The bytes of locals n ... n + count - 1, all inside the locals area.
    std::uint8_t* locals(int n, int count) const {
        // Sizes are in words against localsSize in bytes. With localsSize 20, n = 7 and count = 3
        // fits (2 * 10 = 20), but n = 8 does not. Locals start after the part records.
        if (n < 0 || count < 1 || 2 * (n + count) > run.localsSize) corrupt();
        return run.instance + SS_INSTANCE_HEADER + SS_PART_BYTES * run.partCount + 2 * n;
    }
    std::uint8_t* part(int p) const {
        if (p < 0 || p >= run.partCount) corrupt();
        return run.instance + SS_INSTANCE_HEADER + SS_PART_BYTES * p;
    }
    void point(int q, std::int16_t out[3]) const {
        if (q < 0 || q >= run.pointCount) corrupt();
        const std::uint8_t* at = run.image + SSD_POINTS + 6 * q;
        for (int i = 0; i < 3; ++i) out[i] = static_cast<std::int16_t>(readLe16(at + 2 * i));
    }
    // at is a byte offset into the image.
    std::int16_t word(std::int32_t at) const {
        if (at < 0 || at + 2 > run.size) corrupt();
        return static_cast<std::int16_t>(readLe16(run.image + at));
    }
    // Shares the interpreter's step count for this instance, so path command loops hit the same
    // cap.
    void countStep() const {
        if (++*run.steps > SS_MAX_STEPS) corrupt();
    }
    std::int16_t instanceAngle(int i) const {
        return static_cast<std::int16_t>(readLe16(run.instance + SSI_PITCH + 2 * i));
    }
    std::int16_t radius() const { return static_cast<std::int16_t>(readLe16(run.image + SSD_RADIUS)); }
    // Position words + point q, whole units.
    void placed(int q, std::int32_t out[3]) const {
        std::int16_t p[3];
        point(q, p);
        // Whole-unit instance position plus the point, wrapped to 16 bits.
        for (int i = 0; i < 3; ++i) out[i] = wrap16(SsContext.position[i] + p[i]);
    }
};

// Word-index accessors with no bounds check, used on pointers the Effects checks have already
// covered.
std::int16_t get(const std::uint8_t* at, int word) { return static_cast<std::int16_t>(readLe16(at + 2 * word)); }
void set(std::uint8_t* at, int word, std::int32_t value) { writeLe16(at + 2 * word, static_cast<std::uint16_t>(value)); }

// ---- emitters --------------------------------------------------------------------------

std::uint8_t* checkedEmitter(const Effects& fx, int local) {
    std::uint8_t* e = fx.locals(local, SS_EMITTER_LOCALS);
    // The tag in the first word means an emitter opcode only runs on locals set up by opcode 109.
    if ((readLe16(e) & SS_EMITTER_TAG_MASK) != SS_EMITTER_TAG) {
        FatalError("ss: internal check failed");
        std::abort();
    }
    return e;
}

// Emitter bytes: 0-1 hold tag, kind and stopped flag; 2 the shot allowance; 4 shots fired; 6 the
// reload interval; 7 the signed countdown. The emitter is ready once the countdown drops below 1.
// For example, a countdown of 3 becomes 2 (not ready), and one of 1 becomes 0 (ready).
bool emitterReady(const Effects& fx, int local) {
    std::uint8_t* e = checkedEmitter(fx, local);
    if (readLe16(e) & SS_EMITTER_STOPPED) return false;
    if (e[4] >= e[2]) return false;
    e[7] = static_cast<std::uint8_t>(static_cast<std::int8_t>(e[7]) - 1);
    return static_cast<std::int8_t>(e[7]) < 1;
}

void setUpEmitter(const Effects& fx, const std::int16_t* w) {
    std::uint8_t* e = fx.locals(w[0], SS_EMITTER_LOCALS);
    std::int32_t shots = 1;
    if (SsShotsPercent != 0) {
        // For example, w1 = 10 at 50 percent gives 5 shots, clamped to 1 to 255 to fit byte 2.
        shots = static_cast<std::int32_t>(static_cast<std::int64_t>(w[1]) * SsShotsPercent / 100);
        if (shots < 1) shots = 1;
        if (shots > 255) shots = 255;
    }
    // Writing the whole first word clears the stopped flag.
    writeLe16(e, static_cast<std::uint16_t>(SS_EMITTER_TAG | (w[2] & SS_EMITTER_KIND)));
    e[2] = static_cast<std::uint8_t>(shots);
    e[3] = 0;
    e[4] = 0;
    e[5] = 0;
    e[6] = static_cast<std::uint8_t>(w[3]);
    e[7] = 0;
}

// Opcodes 92 and 110: one shot from point w0 of the emitter at local w1.
void fire(const Effects& fx, const std::int16_t* w, std::int16_t spread) {
    std::uint8_t* e = fx.locals(w[1], SS_EMITTER_LOCALS);
    if ((readLe16(e) & SS_EMITTER_STOPPED) || e[4] >= e[2]) return;
    // The countdown is a signed byte: a long interval at a high reload
    // percentage wraps, as the emitters were tuned with.
    e[7] = static_cast<std::uint8_t>(static_cast<std::int32_t>(e[6]) * SsReloadPercent / 100);
    std::int32_t r1 = 0;
    std::int32_t r2 = 0;
    if (spread != 0) {
        // With spread 10, a remainder of 7 gives +2.
        r1 = NextRandom() % spread - spread / 2;
        r2 = NextRandom() % spread - spread / 2;
    }
    std::int16_t point[3];
    fx.point(w[0], point);
    std::int16_t launch[9];
    // Launch words: 0-2 are the firing point relative to the eye, 3-4 are w2 and w3 with jitter, 5
    // is w4, 6 the kind, 7 the handle, and 8 the emitter's local.
    launch[0] = wrap16(point[0] + SsContext.position[0] - EyePosition.wholeX);
    launch[1] = wrap16(point[1] + SsContext.position[1] - EyePosition.wholeY);
    launch[2] = wrap16(point[2] + SsContext.position[2] - EyePosition.wholeZ);
    launch[3] = wrap16(w[2] + r1);
    launch[4] = wrap16(w[3] + r2);
    launch[5] = w[4];
    launch[6] = static_cast<std::int16_t>(readLe16(e) & SS_EMITTER_KIND);
    launch[7] = fx.run.handle;
    launch[8] = w[1];
    // A shot is counted only when the hook reports a launch.
    if (SuperShapeHooks.fireWeapon != nullptr && SuperShapeHooks.fireWeapon(launch) != 0) ++e[4];
}

// Opcodes 93 and 105.
int fireGate(const Effects& fx, const std::int16_t* w, bool near) {
    // Gates stay shut off the slow tick and for finished instances, so their GOTO is taken.
    if (!SlowTickFlag) return 0;
    if (fx.run.instance[SSI_FLAGS] & SS_FINISHED) return 0;
    std::int32_t at[3];
    fx.placed(w[1], at);
    // The measured range is left in SsContext.range for later code.
    SsContext.range = wrap16(VectorLength3DShort(wrap16(at[0] - EyePosition.wholeX), wrap16(at[1] - EyePosition.wholeY),
                                                 wrap16(at[2] - EyePosition.wholeZ)));
    // The near gate needs range < w0 and the far gate range > w0; an equal range closes both. The
    // emitter countdown then decides.
    if (near ? !(SsContext.range < w[0]) : !(SsContext.range > w[0])) return 0;
    return emitterReady(fx, w[2]) ? 1 : 0;
}

// ---- trails ---------------------------------------------------------------------------

// The trail's locals with their element area, checked against its maximum.
std::uint8_t* checkedTrail(const Effects& fx, int local) {
    // Trail words: 0 active, 1-2 sway bounds, 3 sway step, 4 current sway, 5 pitch, 6 element
    // shape, 7 maximum, 8 element life, 9 drift, and 10 count. Elements follow as life, heading,
    // then x, y, z.
    std::uint8_t* t = fx.locals(local, SS_TRAIL_LOCALS);
    const std::int16_t maximum = get(t, 7);
    if (maximum < 0) fx.corrupt();
    // The element area for maximum elements must also fit in the locals.
    if (maximum > 0) fx.locals(local, SS_TRAIL_LOCALS + SS_TRAIL_ELEMENT * maximum);
    const std::int16_t count = get(t, 10);
    if (count < 0 || count > maximum) fx.corrupt();
    return t;
}

void setUpTrail(const Effects& fx, const std::int16_t* w) {
    std::uint8_t* t = fx.locals(w[0], SS_TRAIL_LOCALS);
    std::int16_t shape = 0;
    ssLoadPartShape(&shape, w[5]);
    // The sway starts at bound w1 and count at 0. The shape comes from w5 through ssLoadPartShape.
    const std::int16_t values[SS_TRAIL_LOCALS] = {1, w[1], w[2], w[3], w[1], w[4], shape, w[6], w[7], w[8], 0};
    for (int i = 0; i < SS_TRAIL_LOCALS; ++i) set(t, i, values[i]);
    // Checked after writing, so a maximum that overruns the locals fails at setup.
    checkedTrail(fx, w[0]);
}

void drawTrail(const Effects& fx, const std::int16_t* w) {
    std::uint8_t* t = checkedTrail(fx, w[2]);
    std::uint8_t* part = fx.part(w[0]);
    const bool withTriple = part[SSP_PART_MODE] != 0;
    std::int16_t triple[3] = {};
    if (withTriple) ssPartAngleTriple(w[0], triple);
    std::int32_t at[3];
    fx.placed(w[1], at);
    // Element k's words start SS_TRAIL_LOCALS + SS_TRAIL_ELEMENT * k words in.
    auto element = [t](int k) { return t + 2 * (SS_TRAIL_LOCALS + SS_TRAIL_ELEMENT * k); };
    if (SlowTickFlag) {
        if (get(t, 0) != 0) {
            set(t, 4, get(t, 4) + get(t, 3));
            // The sway reverses only on exact equality with a bound.
            if (get(t, 4) == get(t, 1) || get(t, 4) == get(t, 2)) set(t, 3, -get(t, 3));
            std::int16_t count = get(t, 10);
            // When full, no element is added. Elements are born in order with the same life, so
            // expiring ones sit at the end, and lowering the count drops them.
            if (count < get(t, 7)) {
                for (int k = count; k > 0; --k)
                    for (int i = 0; i < SS_TRAIL_ELEMENT; ++i) set(element(k), i, get(element(k - 1), i));
                std::uint8_t* e = element(0);
                set(e, 0, get(t, 8));
                set(e, 1, fx.instanceAngle(1) + get(t, 4) + triple[1]);
                for (int i = 0; i < 3; ++i) set(e, 2 + i, at[i]);
                set(t, 10, count + 1);
            }
        }
        const std::int16_t count = get(t, 10);
        const Angle pitch = static_cast<Angle>(get(t, 5));
        const std::int32_t drift = get(t, 9);
        // For example, drift 100 at pitch 0 and heading 0 moves an element about 100 units along z
        // per tick.
        const std::int64_t level = static_cast<std::int64_t>(drift) * cosineOf(pitch);  // x 32768
        std::int16_t remaining = count;
        for (int k = 0; k < count; ++k) {
            std::uint8_t* e = element(k);
            set(e, 0, get(e, 0) - 1);
            if (get(e, 0) <= 0) --remaining;
            const Angle heading = static_cast<Angle>(get(e, 1));
            // Up is -y: a raised pitch climbs.
            set(e, 2, get(e, 2) + static_cast<std::int32_t>(level * sineOf(heading) / (32768 * 32768)));
            set(e, 3, get(e, 3) - drift * sineOf(pitch) / 32768);
            set(e, 4, get(e, 4) + static_cast<std::int32_t>(level * cosineOf(heading) / (32768 * 32768)));
        }
        set(t, 10, remaining);
    }
    std::int16_t angles[3];
    for (int i = 0; i < 3; ++i) angles[i] = wrap16(fx.instanceAngle(i) + triple[i]);
    // The part's heading also carries the current sway.
    angles[1] = wrap16(angles[1] + get(t, 4));
    const std::int8_t mode = static_cast<std::int8_t>(part[SSP_PART_MODE]);
    // A culled part skips its trail elements too.
    if (!ssQueuePartAtPoint(w[0], at, angles, mode != 0 ? mode : 1, fx.radius())) return;
    const std::int16_t partShape = static_cast<std::int16_t>(readLe16(part + SSP_SHAPE));
    const std::int32_t bias = ssPartSortBias(ShapeInfoGet(static_cast<std::uint16_t>(partShape)),
                                             (fx.run.instance[SSI_FLAGS] & SS_TALL) != 0);
    for (int k = 0; k < get(t, 10); ++k) {
        const std::uint8_t* e = element(k);
        const std::int32_t where[3] = {get(e, 2), get(e, 3), get(e, 4)};
        const std::int16_t elementAngles[3] = {get(t, 5), get(e, 1), 0};
        // Elements use the part's sort bias, radius 200, the trail pitch, their own heading and no
        // roll.
        ssQueueShapeAtPoint(get(t, 6), where, elementAngles, bias, 200);
    }
}

// ---- debris --------------------------------------------------------------------------

void unlinkDebris(int index) {
    // Walks the live list by link pointer; an index not in the list changes nothing.
    std::int16_t* link = &DebrisLiveHead;
    while (*link != -1) {
        if (*link == index) {
            *link = DebrisPool[index].next;
            DebrisPool[index].next = -1;
            return;
        }
        link = &DebrisPool[*link].next;
    }
}

void spawnDebris(const Effects& fx, const std::int16_t* w) {
    fx.part(w[0]);
    std::int16_t velocity[3];
    std::int16_t rate[3];
    fx.point(w[1], velocity);
    fx.point(w[2], rate);
    int taken = -1;
    // A free record is taken first. Otherwise the one with the least life below 10 is taken, the
    // earliest on ties, and record 0 as a last resort.
    for (int i = 0; i < SS_DEBRIS_RECORDS && taken < 0; ++i)
        if (DebrisPool[i].life == -1) taken = i;
    if (taken < 0) {
        std::int16_t least = 10;
        for (int i = 0; i < SS_DEBRIS_RECORDS; ++i)
            if (DebrisPool[i].life < least) {
                least = DebrisPool[i].life;
                taken = i;
            }
    }
    if (taken < 0) taken = 0;
    unlinkDebris(taken);
    DebrisRecord& d = DebrisPool[taken];
    d = DebrisRecord{};
    d.handle = fx.run.handle;
    d.part = w[0];
    d.life = 10;
    for (int i = 0; i < 3; ++i) {
        d.acceleration[i] = DebrisSpawnAcceleration[i];
        // Points scale into record units: velocity x 100, rotation rate x 1000.
        d.velocity[i] = velocity[i] * 100;
        d.rate[i] = rate[i] * 1000;
    }
    // New records go to the head of the live list.
    d.next = DebrisLiveHead;
    DebrisLiveHead = static_cast<std::int16_t>(taken);
}

void drawDebris(const Effects& fx, const std::int16_t* w) {
    std::uint8_t* part = fx.part(w[0]);
    std::int32_t at[3];
    fx.placed(w[1], at);
    // Only the first matching record in list order, the most recently spawned, is drawn per call.
    for (std::int16_t i = DebrisLiveHead; i != -1; i = DebrisPool[i].next) {
        DebrisRecord& d = DebrisPool[i];
        if (d.handle != fx.run.handle || d.part != w[0]) continue;
        std::int32_t where[3];
        // Debris positions are in 1/256 units.
        for (int k = 0; k < 3; ++k) where[k] = at[k] + (d.position[k] >> 8);
        std::int16_t triple[3] = {};
        const std::int8_t mode = static_cast<std::int8_t>(part[SSP_PART_MODE]);
        if (mode != 0) ssPartAngleTriple(w[0], triple);
        std::int16_t angles[3];
        for (int k = 0; k < 3; ++k) angles[k] = wrap16(fx.instanceAngle(k) + d.rotation[k] + triple[k]);
        if (ssQueuePartAtPoint(w[0], where, angles, mode != 0 ? mode : 1, fx.radius())) {
            for (int k = 0; k < 3; ++k)
                d.drawn[k] = static_cast<std::int32_t>(static_cast<std::uint32_t>(where[k]) << 16);
            d.wasDrawn = true;
        }
        return;
    }
}

// ---- motion paths ------------------------------------------------------------------------

// Path locals: 0-1 the next command (image byte offset, low word first),
// 2 progress, 3 step, 4-6 current point, 7-9 from, 10-12 to, 13 the law.
std::int32_t pathCommand(const std::uint8_t* p) {
    // The 32-bit image byte offset of the next command, low word first.
    return static_cast<std::int32_t>(readLe16(p) | (static_cast<std::uint32_t>(readLe16(p + 2)) << 16));
}
void setPathCommand(std::uint8_t* p, std::int32_t at) {
    writeLe16(p, static_cast<std::uint16_t>(at));
    writeLe16(p + 2, static_cast<std::uint16_t>(static_cast<std::uint32_t>(at) >> 16));
}

void advancePath(const Effects& fx, std::uint8_t* p, std::uint8_t* part) {
    // Progress runs from 0 to 0x4000. For example, step 0x800 gives points at 0 to 0x3800 over
    // eight calls before the next command is read.
    if (static_cast<std::uint16_t>(get(p, 2)) >= 0x4000) {
        set(p, 3, 0);
        std::int32_t at = pathCommand(p);
        // Commands run until one sets a nonzero step. Command 5 skips w words counted from after
        // the command word. Command 6 ends the path and keeps the offset on itself. Unknown
        // commands are skipped as one word.
        while (get(p, 3) == 0) {
            fx.countStep();
            const std::int16_t command = fx.word(at);
            at += 2;
            switch (command) {
            case 0: for (int i = 0; i < 3; ++i) set(p, 7 + i, fx.word(at + 2 * i)); at += 6; break;
            case 1: for (int i = 0; i < 3; ++i) set(p, 7 + i, get(p, 10 + i)); break;
            case 2: for (int i = 0; i < 3; ++i) set(p, 10 + i, fx.word(at + 2 * i)); at += 6; break;
            case 3: {
                const std::int16_t law = fx.word(at);
                // Setting the law also clears word 14.
                if (law < 0 || law > 4) fx.corrupt();
                set(p, 13, law);
                set(p, 14, 0);
                at += 2;
                break;
            }
            case 4: set(p, 2, 0); set(p, 3, fx.word(at)); at += 2; break;
            case 5: at += fx.word(at) * 2; break;
            case 6:
                part[SSP_PART_MODE] = static_cast<std::uint8_t>(part[SSP_PART_MODE] | SS_PATH_ENDED);
                setPathCommand(p, at - 2);
                return;
            default: break;
            }
        }
        setPathCommand(p, at);
    }
    const std::int16_t from[3] = {get(p, 7), get(p, 8), get(p, 9)};
    const std::int16_t to[3] = {get(p, 10), get(p, 11), get(p, 12)};
    std::int16_t now[3];
    const std::int16_t law = get(p, 13);
    if (law < 0 || law > 4) fx.corrupt();
    // The point is computed at the progress before this call's step is added, so right after
    // command 4 it is from.
    ssPathPoint(law, from, to, static_cast<std::uint16_t>(get(p, 2)), now);
    for (int i = 0; i < 3; ++i) set(p, 4 + i, now[i]);
    set(p, 2, static_cast<std::uint16_t>(get(p, 2)) + get(p, 3));
}

void startPath(const Effects& fx, const std::int16_t* w, std::int32_t target) {
    std::uint8_t* part = fx.part(w[0]);
    std::uint8_t* p = fx.locals(w[1], SS_PATH_LOCALS);
    // Clears the end and halt bits and keeps the scale bits.
    part[SSP_PART_MODE] = static_cast<std::uint8_t>(part[SSP_PART_MODE] & ~(SS_PATH_ENDED | SS_PATH_HALTED));
    set(p, 2, 0x4000);
    setPathCommand(p, target);
    advancePath(fx, p, part);
}

void drawPath(const Effects& fx, const std::int16_t* w) {
    std::uint8_t* part = fx.part(w[0]);
    std::uint8_t* p = fx.locals(w[1], SS_PATH_LOCALS);
    // A halted part neither draws nor advances.
    if (part[SSP_PART_MODE] & SS_PATH_HALTED) return;
    std::int16_t triple[3];
    ssPartAngleTriple(w[0], triple);
    std::int16_t angles[3];
    for (int i = 0; i < 3; ++i) angles[i] = wrap16(fx.instanceAngle(i) + triple[i]);
    const std::int32_t at[3] = {wrap16(SsContext.position[0] + get(p, 4)), wrap16(SsContext.position[1] + get(p, 5)),
                                wrap16(SsContext.position[2] + get(p, 6))};
    // The path bits share the byte with the scale code: only the low six are the scale.
    const int scale = part[SSP_PART_MODE] & 0x3F;
    ssQueuePartAtPoint(w[0], at, angles, scale != 0 ? scale : 1, fx.radius());
    // Advances only on slow ticks and until command 6 ends the path.
    if (!(part[SSP_PART_MODE] & SS_PATH_ENDED) && SlowTickFlag) advancePath(fx, p, part);
}

}  // namespace

// t is a fraction out of 0x4000, and sine values are out of 0x8000. Law 0 is linear: from 0 to 100
// at t = 0x2000 gives 50. Law 1 follows sin(t) and law 2 follows cos(t). Law 3 weights by squares
// out of 512 * 512, so from 0 to 100 at half gives 25. Any other law circles the midpoint in x and
// z with radius half the segment, starting at the midpoint plus r along z.
void ssPathPoint(int law, const std::int16_t from[3], const std::int16_t to[3], std::uint16_t t, std::int16_t out[3]) {
    const std::int64_t T = t;
    switch (law) {
    case 0:
        for (int i = 0; i < 3; ++i) out[i] = wrap16(static_cast<std::int32_t>(from[i] * (0x4000 - T) / 0x4000 + to[i] * T / 0x4000));
        return;
    case 1: {
        const std::int64_t s = static_cast<std::int64_t>(sineOf(static_cast<Angle>(t))) * 0x4000 / 0x8000;
        for (int i = 0; i < 3; ++i) out[i] = wrap16(static_cast<std::int32_t>(from[i] * (0x4000 - s) / 0x4000 + to[i] * s / 0x4000));
        return;
    }
    case 2: {
        const std::int64_t c = static_cast<std::int64_t>(sineOf(static_cast<Angle>(0x4000 - T))) * 0x4000 / 0x8000;
        for (int i = 0; i < 3; ++i) out[i] = wrap16(static_cast<std::int32_t>(from[i] * c / 0x4000 + to[i] * (0x4000 - c) / 0x4000));
        return;
    }
    case 3: {
        const std::int64_t b = T / 32;
        for (int i = 0; i < 3; ++i)
            out[i] = wrap16(static_cast<std::int32_t>(from[i] * (512 - b) * (512 - b) / 0x40000 + to[i] * b * b / 0x40000));
        return;
    }
    default: {
        std::int16_t m[3];
        for (int i = 0; i < 3; ++i) m[i] = wrap16((from[i] + to[i]) / 2);
        const std::int64_t r = VectorLength3DShort(wrap16(m[0] - from[0]), wrap16(m[1] - from[1]), wrap16(m[2] - from[2]));
        // One turn about the midpoint over the segment: angle 4t.
        const auto a = static_cast<Angle>(4u * t);
        out[0] = wrap16(static_cast<std::int32_t>(m[0] + r * sineOf(a) / 0x8000));
        out[1] = m[1];
        out[2] = wrap16(static_cast<std::int32_t>(m[2] + r * cosineOf(a) / 0x8000));
        return;
    }
    }
}

// Gate opcodes return 0 or 1, every other known opcode returns 1, and an unknown opcode is
// corrupt. gotoTarget is used only by opcode 102.
int ssEffectOpcode(const SsEffectRun& run, int opcode, const std::int16_t* w, std::int32_t gotoTarget) {
    const Effects fx{run};
    switch (opcode) {
    case 109: setUpEmitter(fx, w); break;
    case 71: {
        std::uint8_t* e = fx.locals(w[0], SS_EMITTER_LOCALS);
        writeLe16(e, static_cast<std::uint16_t>(readLe16(e) | SS_EMITTER_STOPPED));
        break;
    }
    case 93: return fireGate(fx, w, true);
    case 105: return fireGate(fx, w, false);
    case 92: fire(fx, w, 0); break;
    case 110: fire(fx, w, w[5]); break;
    case 55: setUpTrail(fx, w); break;
    // Clearing the active word stops new elements; existing ones keep ageing and drifting.
    case 56: set(fx.locals(w[0], SS_TRAIL_LOCALS), 0, 0); break;
    case 57: drawTrail(fx, w); break;
    case 128: {
        std::int16_t p[3];
        fx.point(w[0], p);
        for (int i = 0; i < 3; ++i) DebrisSpawnAcceleration[i] = p[i];
        // For example, w1 = 5 gives a drag of -0.05.
        DebrisDrag = static_cast<float>(w[1]) * -0.01f;
        break;
    }
    case 127: spawnDebris(fx, w); break;
    case 126: drawDebris(fx, w); break;
    case 102: startPath(fx, w, gotoTarget); break;
    case 103: drawPath(fx, w); break;
    default: fx.corrupt();
    }
    return 1;
}

void ssResetEffects() {
    for (DebrisRecord& d : DebrisPool) {
        d = DebrisRecord{};
        d.next = -1;
    }
    DebrisLiveHead = -1;
    for (std::int32_t& a : DebrisSpawnAcceleration) a = 0;
    DebrisDrag = 0.0f;
    DebrisAccumulator = 0.0f;
    SsShotsPercent = 0;
    SsReloadPercent = 100;
}

// Each slow tick moves position by the old velocity, then updates velocity with drag and
// acceleration.
void ssUpdateDebris() {
    if (!SlowTickFlag) return;
    const float step = SS_DEBRIS_TIME_STEP;
    for (std::int16_t i = DebrisLiveHead; i != -1; i = DebrisPool[i].next) {
        DebrisRecord& d = DebrisPool[i];
        for (int k = 0; k < 3; ++k) {
            d.rotation[k] += static_cast<std::int32_t>(static_cast<float>(d.rate[k]) * step);
            d.position[k] += static_cast<std::int32_t>(static_cast<float>(d.velocity[k]) * step);
            const std::int32_t pull = static_cast<std::int32_t>(static_cast<float>(d.velocity[k]) * DebrisDrag);
            d.velocity[k] += static_cast<std::int32_t>(static_cast<float>(pull + d.acceleration[k]) * step);
        }
    }
    DebrisAccumulator += step;
    // Debris ages once the accumulator passes 1.0. With a step of 0.25, the first ageing comes on
    // the fifth tick and then every fourth tick.
    if (DebrisAccumulator <= 1.0f) return;
    DebrisAccumulator -= 1.0f;
    std::int16_t* link = &DebrisLiveHead;
    while (*link != -1) {
        DebrisRecord& d = DebrisPool[*link];
        --d.life;
        bool leaves = d.life <= 0;
        if (!leaves && d.wasDrawn) {
            // The ground below where opcode 126 last drew it, against the
            // record's height there (y grows downwards).
            std::int32_t ground[3];
            SuperShapeHooks.groundBelow(ground, d.drawn);
            // With y down, ground above the last drawn point means the record has sunk, so it
            // leaves.
            leaves = ground[1] < d.drawn[1];
        }
        if (leaves) {
            // A record that ran out reaches -1, the free mark spawnDebris takes first. One that
            // sank keeps a positive life and is reused only through the least-life search.
            --d.life;
            *link = d.next;
            d.next = -1;
        } else {
            link = &d.next;
        }
    }
}

// Unlinks every record of the handle and marks each free.
void ssReleaseDebris(std::int16_t handle) {
    std::int16_t* link = &DebrisLiveHead;
    while (*link != -1) {
        DebrisRecord& d = DebrisPool[*link];
        if (d.handle == handle) {
            d.life = -1;
            *link = d.next;
            d.next = -1;
        } else {
            link = &d.next;
        }
    }
}
