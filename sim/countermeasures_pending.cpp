/*
 * Weak, empty ConsiderCountermeasures: calling it drops nothing, and a strong definition elsewhere
 * takes precedence at link time.
 */
#include "sim/countermeasures_pending.h"

__attribute__((weak)) void ConsiderCountermeasures(ObjectId) {}
