/*
 * Weak default texmgrReset: only counts calls; a strong definition replaces it.
 */
#include "hwacl/input_pending.h"

int TextureResets = 0;

__attribute__((weak)) void texmgrReset() { ++TextureResets; }
