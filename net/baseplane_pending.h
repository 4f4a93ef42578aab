// PENDING: stand-in for the message that tells the other players which plane
// took or left an airbase parking node (SendNetUpdateBasePlaneOnNode) until
// the game messages are built: nothing is sent.
#pragma once

#include <cstdint>

// plane -1: the node is free.
void SendNetUpdateBasePlaneOnNode(std::uint8_t airbase, int node, std::int16_t plane);
