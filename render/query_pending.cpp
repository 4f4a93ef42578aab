#include "render/query_pending.h"

ShapeVertex* AddPointQuery(ShapeVertex* vertex) { return vertex; }
ShapeVertex* AddBlockQuery(ShapeVertex* vertex) { return vertex; }
void DrawSphere(ShapeVertex&, std::int32_t, std::int32_t) {}

int VisibilityQueryInits = 0;
void InitVisibilityQueries() { ++VisibilityQueryInits; }
