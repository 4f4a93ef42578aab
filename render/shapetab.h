// The shape table: loaded shapes named by their shape number, the handle of
// the memory block that holds the prepared shape.
#pragma once

#include <cstdint>

// Size of a shape for the draw list's keys: the absolute value of its first
// header word (the near limit). Shape number 0 is no shape, size 0; an
// unknown number is fatal in emmGetAdr.
std::int32_t ShapeSize(std::uint16_t shape);
