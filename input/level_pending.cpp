/*
 * Weak empty SetFrontEndKeyCapture; a strong definition linked elsewhere takes its place.
 */
#include "input/level_pending.h"

__attribute__((weak)) void SetFrontEndKeyCapture() {}
