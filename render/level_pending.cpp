/*
 * Weak defaults for the vector font: allocation does nothing, reading zeroes the count and returns
 * 1.
 */
#include "render/level_pending.h"

__attribute__((weak)) void AllocVFont() {}
__attribute__((weak)) int ReadVFontFile(const char*, int* count) {
    if (count) *count = 0;
    return 1;
}
