/*
 * Weak default of the local player's status; any strong definition replaces it at link time.
 */
#include "net/netstatus_pending.h"

#include "sim/gamestate.h"

// PS_READY (4) passes the receivers' PS_LOADING (3) test; PS_NONE (0) fails it.
__attribute__((weak)) std::uint8_t GetLocalNetPlayerStatus() { return NetGameActive ? PS_READY : PS_NONE; }
