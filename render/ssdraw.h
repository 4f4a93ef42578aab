// Drawing supershape instances: the three object draws (ssDraw and its two
// twins) that test an instance against the view, run its draw sequence and
// step its animation channels; the part-draw opcodes of the sequence code,
// which hand each part to the shape renderer at once, into the depth-sorted
// draw list or as a ground shadow; and the channel programs (ssAnimate).
// Callers: the world's terrain, the stores' units, planes, weapons and
// craters, the views' sky bands; the supershape interpreter (render/ssinterp).
// Game thread only.
#pragma once

#include <cstdint>

// Draw-list kind codes (4 x the kind) of the object draws and the shadows.
constexpr std::uint8_t SS_KIND_PART = 44;    // ssDraw: rotated, scaled, with variables
constexpr std::uint8_t SS_KIND_SHADOW = 56;  // opcode 60's ground shadows
constexpr std::uint8_t SS_KIND_TILE = 60;    // ssDrawKind60: terrain tiles and the heavenly body
constexpr std::uint8_t SS_KIND_OWN = 64;     // ssDrawKind64: raises the object-start hook request

// Draws the instance at x, y, z (16.16 supershape units: a world coordinate
// in 8-foot units shifted left by 16, i.e. world units x 256). Result 1 when
// its sphere is in view (its draw sequence ran), 0 when culled. The channels
// step on a frame with the animation tick, visible or not.
int ssDraw(std::int16_t handle, std::int32_t x, std::int32_t y, std::int32_t z);
// The same with kind 60 (terrain tiles, the heavenly body).
int ssDrawKind60(std::int16_t handle, std::int32_t x, std::int32_t y, std::int32_t z);
// The same with kind 64 (the player's own plane).
int ssDrawKind64(std::int16_t handle, std::int32_t x, std::int32_t y, std::int32_t z);

// Enables (nonzero) or disables opcode 60's ground shadows; enabled at start.
void ssSetShadowsEnabled(int flag);
extern int ShapeShadowsEnabled;

// A part-draw opcode (4, 6, 7, 8, 46, 54, 60, 74, 107) with its operand
// words, already checked against the instance's parts and points.
void ssPartDraw(int opcode, const std::int16_t* operands);
// Queues part p of the current instance, sorted, at the whole-unit world
// point (x, y, z) with the given angles and scale code, after the visibility
// test with radius r; false when the point is culled (nothing drawn).
bool ssQueuePartAtPoint(int p, const std::int32_t point[3], const std::int16_t angles[3], int scale, std::int32_t r);
// Queues a shape of the current instance (a trail element: zero variables,
// scale code 1) sorted at a whole-unit world point with the given sort bias,
// after the visibility test with radius r; false when culled.
bool ssQueueShapeAtPoint(std::int16_t shape, const std::int32_t point[3], const std::int16_t angles[3],
                         std::int32_t bias, std::int32_t r);
// The part's angle triple (its angle-offset words in the image).
void ssPartAngleTriple(int p, std::int16_t out[3]);
// Opcode 90: texture slot and colour of every later shadow draw.
void ssSetShadowStyle(std::int16_t textureSlot, std::int16_t colour);

// Steps every active animation channel of the current instance once (the
// part's channels up to its template's lastChannel byte, never past 19, when
// the format has per-part channels; channel 0 only otherwise). Each step
// counts against the interpreter's step cap of the instance.
void ssAnimate();

// The draw-list sort bias of a part shape from its bias word: |word| >= 8000
// is kept (8123 gives 2000); otherwise word / 3 unless tall, clamped to +-1100.
std::int32_t ssPartSortBias(std::int16_t biasWord, bool tall);

// The draw-list kind and handle of the object being drawn (for part draws).
extern std::uint8_t ssDrawKind;
