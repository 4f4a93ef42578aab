/*
 * Runs a fixed table of parachute records through level set-up, spawning, a per-update move and a
 * per-scene draw. A record is free, falling or landed, and both free and landed records count as
 * available to the two add functions: crews take only the first CREW_PARACHUTES, while the
 * player's figure may take any record. UpdateParachutes moves only records owned by this machine
 * and skips the player's record, which its caller moves. DrawParachutes skips only free records,
 * so a landed parachute stays drawn until a later add takes its record.
 */
#include "sim/parachute.h"

#include <cstdlib>

#include "avionics/views.h"
#include "core/gametime.h"
#include "net/commain.h"
#include "render/ss.h"
#include "render/ssdraw.h"
#include "sim/gamestate.h"
#include "sim/sides.h"
#include "sim/terrain.h"

Parachute Parachutes[PARACHUTES];
std::int16_t FigureShape = -1;

namespace {

// Each record's own "chute" instance (a record that held the player's
// figure gets its canopy back when a crew takes it).
std::int16_t ChuteShapes[PARACHUTES];
// False until the first InitParachutes loads the instances; later calls then only check that they
// are still live.
bool ShapesLoaded = false;

// A landed record counts as available, so an add may take it while it is still drawn.
bool available(const Parachute& parachute) { return (parachute.flags & (PARACHUTE_LANDED | PARACHUTE_FREE)) != 0; }

// A drift speed from -200 to 199 world units per second, for example 450 % 400 = 50, minus 200,
// gives -150.
std::int32_t driftDraw() { return static_cast<std::int32_t>(Random15() % 400) - 200; }

std::int32_t add32(std::int32_t a, std::int64_t b) {
    // The sum is done in unsigned 32 bits, so a position wraps instead of overflowing signed
    // arithmetic.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// The swing toward +1900 while falling and toward -1900 once down to no fall
// speed (32-bit sums, narrowed to the 16-bit angle).
Angle swing(Angle bank, std::int32_t fallSpeed, std::int32_t ticks) {
    // Reads the angle as signed. While falling, the step is (2300 - b) x ticks / 100 and shrinks
    // near the target. For example, b = 0 at 10 ticks gives 230, and b = 1800 gives 1850.
    const std::int32_t b = static_cast<std::int16_t>(bank);
    std::int32_t next;
    if (fallSpeed != 0) {
        if (b < 0)
            next = b + (b + 2300) * ticks / 100;
        else if (b < PARACHUTE_SWING)
            next = b + (2300 - b) * ticks / 100;
        else
            next = PARACHUTE_SWING;
    } else {
        if (b > 0)
            next = b - (2300 - b) * ticks / 100;
        else if (b > -PARACHUTE_SWING)
            next = b - (b + 2300) * ticks / 100;
        else
            next = -PARACHUTE_SWING;
    }
    return static_cast<Angle>(static_cast<std::uint32_t>(next));
}

// World units x 256, shifted as unsigned so the result wraps in 32 bits.
std::int32_t engineUnits(std::int32_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) << 8); }

}  // namespace

void InitParachutes() {
    // The instances are kept from level to level, unless a new engine start
    // has forgotten them since.
    bool live = ShapesLoaded && ssIsLiveInstance(FigureShape, "figure");
    // One instance the engine no longer knows reloads the whole set.
    for (std::int16_t shape : ChuteShapes) live = live && ssIsLiveInstance(shape, "chute");
    if (!live) {
        for (std::int16_t& shape : ChuteShapes) shape = ssLoad("chute");
        FigureShape = ssLoad("figure");
        ShapesLoaded = true;
    }
    for (int n = 0; n < PARACHUTES; ++n) {
        Parachute& parachute = Parachutes[n];
        // Zeroes every field before the record is marked free. Restoring ChuteShapes[n] undoes a
        // figure left in the record.
        parachute = Parachute{};
        parachute.flags = PARACHUTE_FREE;
        parachute.index = static_cast<std::int16_t>(n);
        parachute.shape = ChuteShapes[n];
        parachute.plane = -1;
        ssReset(parachute.shape);
    }
}

void AddParachute(ObjectId plane, std::int32_t x, std::int32_t y, std::int32_t z, int delay, int sequence) {
    if (NetGameActive) return;
    // The search stops at CREW_PARACHUTES, which keeps the last 8 for the player. With none of
    // these available, nothing is added.
    for (int n = 0; n < CREW_PARACHUTES; ++n) {
        Parachute& parachute = Parachutes[n];
        if (!available(parachute)) continue;
        parachute.x = x;
        parachute.y = y;
        parachute.z = z;
        parachute.pitch = parachute.heading = parachute.bank = 0;
        parachute.flags = 0;
        parachute.fallSpeed = 0;
        parachute.driftX = driftDraw();
        parachute.driftZ = driftDraw();
        parachute.index = static_cast<std::int16_t>(n);
        parachute.owner = CommsInfo.localId;
        parachute.delay = static_cast<std::int16_t>(delay);
        parachute.plane = plane;
        parachute.shape = ChuteShapes[n];
        // The instance goes to sequence 0 and is reset before the caller's sequence starts, in
        // that order.
        ssRunSequence(parachute.shape, 0);
        ssReset(parachute.shape);
        ssRunSequence(parachute.shape, sequence);
        return;
    }
}

std::int16_t AddPlayerParachute(ObjectId plane) {
    // Position, angles and speeds are left as the record held them; the caller sets them.
    for (int n = 0; n < PARACHUTES; ++n) {
        Parachute& parachute = Parachutes[n];
        if (!available(parachute)) continue;
        parachute.delay = 0;
        parachute.flags = 0;
        parachute.shape = FigureShape;
        parachute.owner = CommsInfo.localId;
        parachute.index = static_cast<std::int16_t>(n);
        parachute.plane = plane;
        ssRunSequence(FigureShape, PARACHUTE_SEQ_FREE_FALL);
        ssReset(FigureShape);
        return static_cast<std::int16_t>(n);
    }
    return -1;
}

// PlayerState.parachute holds the player's record index, or a negative value for none.
int PlayerHasParachute() { return PlayerState.parachute >= 0 ? 1 : 0; }

void FallParachute(Parachute& parachute) {
    if (parachute.fallSpeed >= PARACHUTE_TERMINAL_SPEED) return;
    // Summed in 64 bits so a large FrameTicks cannot overflow before the cap. For example, 5100 +
    // 20 x 3 = 5160, capped to 5120.
    const std::int64_t speed = static_cast<std::int64_t>(parachute.fallSpeed) + 20 * FrameTicks;
    parachute.fallSpeed = static_cast<std::int32_t>(speed > PARACHUTE_TERMINAL_SPEED ? PARACHUTE_TERMINAL_SPEED : speed);
}

void UpdateParachutes() {
    const std::int32_t t = FrameTicks;
    for (int n = 0; n < PARACHUTES; ++n) {
        Parachute& parachute = Parachutes[n];
        // Skipped: free or landed records, other machines' records, and the player's record.
        if (available(parachute) || parachute.owner != CommsInfo.localId || n == PlayerState.parachute) continue;
        // Speeds are per second and a tick is 1/50 s. For example, driftX 150 over 2 ticks moves 6
        // units.
        parachute.x = add32(parachute.x, static_cast<std::int64_t>(t) * parachute.driftX / 50);
        parachute.y = add32(parachute.y, static_cast<std::int64_t>(t) * parachute.fallSpeed / 50);
        parachute.z = add32(parachute.z, static_cast<std::int64_t>(t) * parachute.driftZ / 50);
        // The spin follows the drift. For example, driftX -200 turns -20 per tick.
        parachute.heading = static_cast<Angle>(parachute.heading + static_cast<std::uint32_t>(t * parachute.driftX / 10));
        parachute.bank = swing(parachute.bank, parachute.fallSpeed, t);
        // Free fall speeds up only while the delay counts down. The tick it reaches 0, the speed
        // drops to 630 and the canopy opens; after that the speed is left unchanged.
        if (parachute.delay > 0) {
            parachute.delay = static_cast<std::int16_t>(parachute.delay > t ? parachute.delay - t : 0);
            if (parachute.delay == 0) {
                parachute.fallSpeed = PARACHUTE_OPEN_SPEED;
                ssRunSequence(parachute.shape, PARACHUTE_SEQ_CANOPY);
            } else {
                // Taken before the fall, so the free-fall sequence starts only on the update that
                // crosses 500.
                const bool fast = parachute.fallSpeed > 500;
                FallParachute(parachute);
                if (!fast && parachute.fallSpeed > 500) ssRunSequence(parachute.shape, PARACHUTE_SEQ_FREE_FALL);
            }
        }
        // Y grows downward. Passing -1 minus the ground height clamps the record, runs the landed
        // sequence and marks it landed.
        const std::int32_t ground = -1 - GetGroundHeightFine(0, parachute.x, parachute.z);
        if (parachute.y > ground) {
            parachute.y = ground;
            ssRunSequence(parachute.shape, PARACHUTE_SEQ_LANDED);
            parachute.flags |= PARACHUTE_LANDED;
        }
    }
}

int ParachutesDrawn = 0;

void DrawParachutes() {
    ParachutesDrawn = 0;
    for (const Parachute& parachute : Parachutes) {
        if (parachute.flags & PARACHUTE_FREE) continue;
        // 4096 x 256 = 1,048,576 world units, tested as a box per axis with 64-bit differences.
        const std::int64_t limit = static_cast<std::int64_t>(PARACHUTE_DRAW_RANGE) * 256;
        if (std::llabs(static_cast<std::int64_t>(parachute.x) - CameraEye.x) > limit ||
            std::llabs(static_cast<std::int64_t>(parachute.y) - CameraEye.y) > limit ||
            std::llabs(static_cast<std::int64_t>(parachute.z) - CameraEye.z) > limit)
            continue;
        // The sight test works in units of 256 world units.
        SetCurrentSegment(CameraEye.x >> 8, CameraEye.y >> 8, CameraEye.z >> 8, parachute.x >> 8, parachute.y >> 8,
                          parachute.z >> 8);
        if (IsLineOfSightBlocked()) continue;
        // Counted before the redirect check, so a redirected draw still counts.
        ++ParachutesDrawn;
        // The stores' tests stand a recording fake in for the instances.
        if (SsCallRedirect) continue;
        ssSetAngles(parachute.shape, static_cast<std::int16_t>(parachute.pitch),
                    static_cast<std::int16_t>(parachute.heading), static_cast<std::int16_t>(parachute.bank));
        ssDraw(parachute.shape, engineUnits(parachute.x), engineUnits(parachute.y), engineUnits(parachute.z));
    }
}
