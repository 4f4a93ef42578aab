// The shape interpreter's shared records: the shape vertex of its vertex
// array and the draw-list item that its object opcodes, the shape callbacks
// and the scene code fill. The interpreter itself (dispatch, opcodes, draw
// entries) is another module's; these records are read across the engine.
#pragma once

#include <cstdint>

// One record of the shape vertex array.
struct ShapeVertex {
    std::int32_t x, y, z;                 // camera space, 17.15 (z is the depth)
    std::int32_t localX, localY, localZ;  // rotated local offset, before the origin is added
    std::int32_t screenX, screenY;        // 16.16; the upper halves are the pixel column and row
    std::uint32_t flags;                  // SV_* bits
    std::int32_t u, v;                    // texture coordinates of the polygon drawn, 16.16 texels
    std::int32_t shade;                   // shade of the polygon drawn, 16.16
};
constexpr std::uint32_t SV_PROJECTED = 0x1;  // screen position valid
constexpr std::uint32_t SV_TEXTURE = 0x2;    // u and v present
constexpr std::uint32_t SV_SHADE = 0x4;      // shade present

// One item of the 3D draw list. The fields keep the item's order; kinds other
// than the callback kind (17) use them as their draw entries define, the
// callback kind as its callback's arguments (first, second, third, the
// fourth's two halves, fifth).
struct DrawItem {
    std::int32_t x;              // first argument: view position x, 16.16
    std::int32_t y;              // second argument: view position y
    std::int32_t z;              // depth, 16.16; its upper half (whole units) sorts the list
    std::intptr_t variables;     // third argument: address of the shape's variable bytes
    std::uint16_t shape;         // shape number (its memory handle); 0 none
    std::int16_t pitch;          // fourth argument, high half
    std::int16_t heading;        // fourth argument, low half
    std::int16_t roll;
    std::int16_t instance;       // fifth argument: supershape instance handle
    std::int16_t depthWord;      // absolute view depth in whole units
    std::uint8_t kind;           // kind k stored as 4k
    std::uint8_t firstVariable;
    std::int8_t scale;           // scale code; the callback number for kind 17
    std::uint8_t colour;
};

// The shadow entry's plane routine, called with the object's x and z before
// the shadow matrix is built; SetShapePointTransform replaces it.
using ShadowPlaneFn = void (*)(std::int32_t x, std::int32_t z);
extern ShadowPlaneFn ShadowPlaneRoutine;
