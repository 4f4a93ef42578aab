/*
 * Gives the ground-kill announcement a weak empty body that any strong definition of it replaces.
 */
#include "sim/ground_pending.h"

#include "sim/wpgbased.h"

__attribute__((weak)) void AnnounceGroundKill(ObjectId, ObjectId) {}
