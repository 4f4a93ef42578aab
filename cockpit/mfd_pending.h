// PENDING: the MFD displays are not built; see mfd_pending.cpp.
#pragma once

#include <cstdint>

// The MFD rotation matrix: three rows of three 8-byte cells, 1.15 fixed point
// (0x7FFF is 1.0). The 3D engine's shape-point transform reads the upper-left
// two by two.
extern std::int64_t MfdMatrix[3][3];
