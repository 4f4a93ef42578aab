// PENDING: the shape callbacks' access to a loaded shape's info word
// (header word 8), which the supershapes read and write as the shape's sort
// bias, until the global-shape and callback services of the shape table are
// built; here they read and write the prepared header directly.
#pragma once

#include <cstdint>

// Header word 8 of a loaded shape (its info word, which the supershapes use
// as the sort bias); 0 for shape number 0.
std::int16_t ShapeInfoGet(std::uint16_t shape);
// Writes header word 8 of a loaded shape; nothing for shape number 0.
void ShapeInfoSet(std::uint16_t shape, std::int16_t value);
