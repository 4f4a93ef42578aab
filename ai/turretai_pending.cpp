/*
 * Weak, empty definitions; any strong definition of either function replaces them when linking.
 */
#include "ai/turretai_pending.h"

__attribute__((weak)) void UpdateTurret(ObjectId, int) {}
__attribute__((weak)) void SetTurretShapeSequence(ObjectId, int) {}
