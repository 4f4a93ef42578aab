/*
 * A weak, empty DrawNetworkInfo; any strong definition linked in takes precedence.
 */
#include "net/netinfo_pending.h"

__attribute__((weak)) void DrawNetworkInfo() {}
