// Global shapes, shape callbacks and the part operations: shapes drawn inside
// another shape at one of its vertices (opcode 81) from a table chosen per
// object (the default table or the instance's LOCAL_GLOBALS locals, opcode
// 135), the game's routines called at a vertex (opcode 134, the 64 slots of
// ShapeCallbacks in render/shaperend.h), and what the supershape part draws
// hand to the renderer (visibility, drawing at once, queueing). Callers: the
// shape interpreter, the supershape part draws, the plane stores (LOCAL_GLOBALS
// entries and the plane-part callbacks). Game thread only.
#pragma once

#include <cstdint>

// Draws the shape of entry n of the current global-shape table at the current
// origin with the current object matrix; nothing for 0xFFFF or an entry past
// the table. A shape without the global flag is fatal "%s is not global shape".
void DrawGlobalShape(int n);
// The object matrix M = M x R, R the rotation of the three angles in order
// (the callbacks turn a moving part with it before drawing a global shape).
void RotateShapeMatrix(const std::int16_t angles[3]);

// Entry n of the instance's global-shape array (its LOCAL_GLOBALS locals) =
// value; nothing without the block or for n outside the locals.
void ssSetLocalGlobal(std::int16_t instance, std::int32_t value, int n);
// Entry n, 0 without the block or for n outside the locals.
std::int32_t ssGetLocalGlobal(std::int16_t instance, int n);

// Header word 8 of a loaded shape (the info word, the supershapes' sort
// bias); 0 for shape 0.
std::int16_t ShapeInfoGet(std::uint16_t shape);
void ShapeInfoSet(std::uint16_t shape, std::int16_t value);

// out = the camera-space point (17.15) of a world point; -1 when a sphere of
// radius r there is not wholly outside the view volume, 0 when it is.
// SphereInViewInt takes whole units (8 feet), SphereInView 16.16 units.
int SphereInViewInt(std::int32_t out[3], std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t r);
int SphereInView(std::int32_t out[3], std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t r);

// What a part draw hands the renderer, set before DrawPartNow, QueuePart or
// QueuePartKind14.
struct ShapePartState {
    std::uint16_t shape;
    const std::uint8_t* variables;   // the part's 20 channel values
    const std::int32_t* position;    // camera space, 17.15
    const std::int16_t* angles;      // pitch, heading, roll
    std::int8_t scale;               // scale code
    std::int16_t instance;
    std::int32_t bias;               // added to the depth key
    std::uint8_t kind;               // draw-list kind code
};
extern ShapePartState PartState;
// Draws the part at once (the scaled entry, or the rotated scaled entry when
// an angle is not 0).
void DrawPartNow();
// Queues the part in the draw list with its kind, key (depth >> 16) + bias
// and the clip flag of the last sphere test.
void QueuePart();
// Queues the part as a shadow (kind code 56), key (depth >> 16) + bias + |bias| / 4.
void QueuePartKind14();

// The instance's global-shape array (its LOCAL_GLOBALS locals) and its entry
// count (the locals from the block's first one to the end); null without the
// block or with a first local outside the locals.
std::int16_t* ssLocalGlobals(std::int16_t instance, int* count);

// Puts the handlers of opcodes 81, 134 and 135 into the interpreter's table.
void InstallGlobalShapeOpcodes();
