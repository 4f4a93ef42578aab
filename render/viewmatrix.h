// The view-style rotation from three binary angles: the camera's view matrix
// and the fixed rotations of shape opcodes 119 and 120 are built with it.
#pragma once

#include <cstdint>

#include "core/fixmath.h"

// The view-style rotation of (a, b, c) as a 1.24 row-major matrix, from the
// 32-bit sine table at the angles' sums and differences (see the .cpp).
void ViewRotationMatrix(Angle a, Angle b, Angle c, std::int32_t out[9]);

// The camera's 1.15 copy of the last matrix BuildViewMatrix built: each
// element shifted right by 9.
extern FixedMatrix ViewFixedMatrix;

// Builds the view-style rotation into the shape interpreter's object matrix
// and its 1.15 copy ViewFixedMatrix.
void BuildViewMatrix(Angle a, Angle b, Angle c);

// The camera's three angles as last set (first, second, third): the
// viewer-facing shape opcodes read the first and the third.
extern Angle ViewAngles[3];
// Keeps the three angles and builds the view matrix from them into the
// shape interpreter's view matrix (and its 1.15 copy).
void SetViewAngles(Angle pitch, Angle heading, Angle roll);
