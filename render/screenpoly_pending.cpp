// PENDING: the screen points' vertices and the polygon pipeline they are
// drawn through are not built; the polygon is not drawn.
#include "render/screenpoly_pending.h"

void Draw2DPointPolygon(const std::int16_t (*)[2], int) {}
