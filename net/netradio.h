// Radio messages between the machines of a network game: game message 12
// (95 bytes) carries one radio message whose receiver another machine
// simulates; its receiver posts it here through ReceiveRadioMessage.
//   +0 type 12; +1 kind; +3 sender class; +5 sender id; +7 receiver class;
//   +9 receiver id (signed 16-bit each); +11 the nine message-data words;
//   +47 the twelve av words (signed 32-bit each, little-endian).
#pragma once

#include <cstdint>

#include "core/bytes.h"

constexpr std::uint8_t NET_RADIO_MESSAGE_TYPE = 12;

// Queues message 12 for the next network send; nothing outside a network game.
void SendNetMessage(int kind, int senderClass, int senderId, int receiverClass, int receiverId,
                    const std::int32_t* messageData, const std::int32_t* avData);
// The type-12 receiver: while the local player is in the game (status 3 or
// more), copies both blocks and delivers them with ReceiveRadioMessage. A
// message whose PLANE sender the packet's sender does not simulate is dropped.
void ReceiveNetMessage(ByteReader message, int slot);
