// The store-removal message (type 26, 4 bytes): a machine that releases or
// jettisons a store of a plane it simulates tells the others, which take one
// store off that station. Fields: +1 plane id (16-bit), +3 station (byte 0-19).
#pragma once

#include <cstdint>

#include "core/bytes.h"
#include "sim/objects.h"

constexpr std::uint8_t NET_REMOVE_STORE_TYPE = 26;

// Queues the message (nothing outside a network game).
void SendNetRemoveStore(ObjectId plane, int station);
// Takes one store off the station of a plane the sender simulates; a missing
// plane, another machine's plane, a station outside 0-19 or an empty one
// drops the message.
void ReceiveNetRemoveStore(ByteReader message, int slot);
