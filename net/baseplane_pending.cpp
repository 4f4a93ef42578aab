/*
 * Sends nothing: the parking-node update returns at once, whatever its arguments.
 */
#include "net/baseplane_pending.h"

void SendNetUpdateBasePlaneOnNode(std::uint8_t, int, std::int16_t) {}
