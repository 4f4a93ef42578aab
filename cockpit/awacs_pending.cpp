/*
 * Weak, empty flush functions; any strong definition that is linked in replaces them.
 */
#include "cockpit/awacs_pending.h"

__attribute__((weak)) void FlushAVMQueue() {}
__attribute__((weak)) void FlushAVMHistory() {}
