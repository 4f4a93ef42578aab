/*
 * A weak, empty fogShapeInitialise; a strong definition elsewhere replaces it at link.
 */
#include "render/engine_pending.h"

__attribute__((weak)) void fogShapeInitialise() {}
