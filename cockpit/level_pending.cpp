/*
 * Empty weak LoadMovingMap; a strong definition of it takes precedence when linking.
 */
#include "cockpit/level_pending.h"

__attribute__((weak)) void LoadMovingMap(const char*) {}
