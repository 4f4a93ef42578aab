/*
 * A weak, empty ToggleACMIView that any strong definition replaces.
 */
#include "acmi/level_pending.h"

__attribute__((weak)) void ToggleACMIView() {}
