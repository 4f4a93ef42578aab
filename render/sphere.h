// The shaded sphere of the shape interpreter (opcode 151): a textured ball
// drawn pixel by pixel into the 8-bit target, its texture wrapped by
// longitude and latitude in the shape's own axes (so the pattern turns with
// the object), written plainly, with texel 0 transparent, or blended through
// a fade table. No clipping inside the loops: a sphere is drawn only when its
// whole square lies inside the clip window and the target. Game thread only.
#pragma once

#include <cstdint>

#include "render/shapeint.h"

struct SphereState {
    std::int32_t centreX, centreY, radius;
    const std::uint8_t* textureBase;  // rows 256 bytes apart
    std::int32_t textureWidth, textureHeight;
    void (*colour)(std::uint8_t* target, const std::int32_t point[3]);
    const std::uint8_t* blendTable;
    std::int32_t stepX[3], stepMinusX[3], stepZ[3], stepMinusZ[3];
};
extern SphereState Sphere;

// The sphere at the projected vertex (its screen x, y the centre) with the
// screen radius the opcode computed and its mode (the low byte of the third
// operand, signed): drawn with radius r - 1 when that is 4 or more, the
// square lies inside the clip window and the target, and the texture
// rectangle of the first two coordinate pairs is at least 1 x 1 inside its
// 256 x 256 page.
void DrawSphere(ShapeVertex& vertex, std::int32_t screenRadius, std::int32_t mode);
void SphereSetTexture(const std::uint8_t* base, std::int32_t width, std::int32_t height);
// Mode > 0: blend through fade table mode - 1 (modes above 12 write plainly);
// 0: plain; < 0: texel 0 transparent.
void SphereSetMode(std::int32_t mode);
void SphereRasterise(std::int32_t cx, std::int32_t cy, std::int32_t r);
// arcsin of a 1.15 sine plus one full turn (0xC000 ... 0x14000), to the
// nearest step of the 16-bit sine table.
std::int32_t ArcsinFromTable(std::int16_t s);
