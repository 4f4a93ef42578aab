// PENDING: the shape interpreter (its state, dispatch, opcodes, draw entries
// and the horizontal ground-plane routine that is the plane routine's default)
// is not built; the plane routine is null until SetShapePointTransform sets it.
#include "render/shapeint.h"

ShadowPlaneFn ShadowPlaneRoutine = nullptr;
