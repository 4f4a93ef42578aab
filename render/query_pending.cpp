/*
 * Gives DrawSphere a body that ignores its arguments and draws nothing.
 */
#include "render/query_pending.h"

void DrawSphere(ShapeVertex&, std::int32_t, std::int32_t) {}
