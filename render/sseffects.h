// Supershape effects: the opcodes whose state outlives one draw. Emitters
// fire weapons through the fireWeapon hook; trails leave drifting element
// shapes behind a swinging part; debris is a pool of ten thrown parts that
// fly, spin and fall; motion paths move a part along scripted segments with
// one of five easing laws. Emitters, trails and paths keep their state in the
// instance's locals, debris in the pool below. Everything advances only on a
// frame with the animation tick (SlowTickFlag).
// Callers: the supershape interpreter (render/ssinterp), the main loop
// (ssUpdateDebris) and instance release (ssReleaseDebris). Game thread only.
#pragma once

#include <cstdint>

// What an effect opcode may touch of the instance being run: its template
// image, its instance block with the part and local areas, and the run's
// instruction count, which path commands count against SS_MAX_STEPS.
struct SsEffectRun {
    std::int16_t handle;
    const char* templateName;
    std::uint8_t* image;
    std::int32_t size;
    std::uint8_t* instance;
    int partCount;
    int pointCount;
    int localsSize;
    std::int32_t* steps;
};

// An effect opcode (55-57, 71, 92, 93, 102, 103, 105, 109, 110, 126-128) with
// its operand words, already checked by the interpreter's operand layout.
// `gotoTarget` is the byte offset that a GOTO operand of the opcode names
// (opcode 102's path start). For the fire gates (93, 105) the result is 1
// when the gate is open, 0 when it takes its GOTO; other opcodes give 1.
int ssEffectOpcode(const SsEffectRun& run, int opcode, const std::int16_t* operands, std::int32_t gotoTarget);

// Emitter settings, signed percentages: the shots and the reload time an
// emitter gets of its template's figures. 0 % shots gives one shot.
extern std::int16_t SsShotsPercent;   // 0 at start
extern std::int16_t SsReloadPercent;  // 100 at start

// Emitter layout in its four locals (bytes of the locals area).
constexpr std::uint16_t SS_EMITTER_TAG = 0x2C00;    // bits 10-14 of word 0
constexpr std::uint16_t SS_EMITTER_TAG_MASK = 0x7C00;
constexpr std::uint16_t SS_EMITTER_STOPPED = 0x8000;
constexpr std::uint16_t SS_EMITTER_KIND = 0x03FF;

// Locals a trail, a path and an emitter occupy.
constexpr int SS_TRAIL_LOCALS = 11;   // plus 5 per element
constexpr int SS_TRAIL_ELEMENT = 5;
constexpr int SS_PATH_LOCALS = 15;
constexpr int SS_EMITTER_LOCALS = 4;

// partMode bits of a part moved by a path.
constexpr std::uint8_t SS_PATH_ENDED = 0x40;
constexpr std::uint8_t SS_PATH_HALTED = 0x80;

// ---- debris -----------------------------------------------------------------------

constexpr int SS_DEBRIS_RECORDS = 10;

struct DebrisRecord {
    std::int16_t handle;
    std::int16_t part;
    std::int16_t next;       // next live record, -1 at the end
    std::int16_t life;       // -1 free
    std::int32_t position[3];  // 1/256 whole units from the point it is drawn at
    std::int32_t velocity[3];
    std::int32_t rotation[3];  // low 16 bits are added to the part's angles
    std::int32_t rate[3];
    std::int32_t acceleration[3];
    // Where opcode 126 last drew it (16.16 world units), for the ground test.
    std::int32_t drawn[3];
    bool wasDrawn;
};
extern DebrisRecord DebrisPool[SS_DEBRIS_RECORDS];
extern std::int16_t DebrisLiveHead;          // -1 when empty
extern std::int32_t DebrisSpawnAcceleration[3];
extern float DebrisDrag;
extern float DebrisAccumulator;
constexpr float SS_DEBRIS_TIME_STEP = 0.125f;

// Empties the pool (every life 0, list empty), the spawn settings and the
// emitter percentages (supershape start-up).
void ssResetEffects();
// One debris step (once a frame from the main loop): moves every live
// record on a frame with the animation tick and ages them once a second of
// game ticks; a record whose life ends, or that last drew below the ground,
// leaves the live list.
void ssUpdateDebris();
// Drops every live debris record of an instance that is being released.
void ssReleaseDebris(std::int16_t handle);

// The point of a motion path at progress t (0 ... 0x4000) between `from` and
// `to` with easing law 0-4 (one component at a time, except law 4).
void ssPathPoint(int law, const std::int16_t from[3], const std::int16_t to[3], std::uint16_t t, std::int16_t out[3]);
