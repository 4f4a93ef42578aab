/*
 * The definition is weak, so a strong DecPlaneStock linked in replaces this empty one.
 */
#include "campaign/awacs_pending.h"

__attribute__((weak)) void DecPlaneStock(int, std::uint8_t) {}
