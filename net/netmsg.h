// The game message protocol: the catalogue of the 77 message types (type byte,
// fixed length, receiver), the receive pump that reads every game packet the
// comms core received and hands each message to its receiver, the block send,
// and the one helper every SendNet* sender fills and queues its message with.
// The main loop runs ProcessNetMessages after input polling and SendNetBlock(1)
// after the world update; every loop that waits for the network pumps too.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/bytes.h"

constexpr std::uint8_t NET_MESSAGE_TYPES = 77;  // types 1-77
constexpr std::uint16_t NET_MESSAGE_MAX_BYTES = 466;

// A receiver gets the message from its type byte on, exactly the catalogue
// length long, and the packet slot it came in (types 1, 4 and 50 read the
// sender's clock from the slot's header). The sender is NetSender.
using NetReceiver = void (*)(ByteReader message, int slot);

struct NetMessageType {
    std::uint8_t type;
    std::uint16_t length;       // bytes, the type byte included; 0 for the types without a message
    NetReceiver receiver;       // null: the type abandons the packet (55, 69, 70)
    bool traces;                // the receiver writes its name on debug channel 8
    const char* receiverName;
    bool senderTestsNetGame;    // the sender does nothing outside a network game
    bool senderFlushes;         // the sender ends with SendNetBlock(0)
};
// Indexed by type; entry 0 is empty. Tests and tools may swap receivers.
extern NetMessageType NetMessageCatalogue[NET_MESSAGE_TYPES + 1];

// The comms id of the sender of the packet being read (valid inside receivers).
extern std::int32_t NetSender;

// The receive pump: nothing unless the comms core is open; a lost link resets
// the core, clears NetGameActive, sets LevelEnd and is fatal ("Modem Connection
// Lost"); removes the players who left, polls, then reads each game packet of
// a session member. A zero type ends a packet; an unknown type, a type without
// a receiver or a message longer than the bytes left ends it too, unapplied;
// the messages before stay applied.
void ProcessNetMessages();
// Sends the queued block now; mode 0 guaranteed, 1 not.
void SendNetBlock(std::uint8_t mode);

// One outgoing message: zeroed, the type byte set, filled field by field at the
// offsets its Part gives, then queued by send().
class NetMessageOut {
public:
    explicit NetMessageOut(std::uint8_t type);
    void u8(std::uint16_t offset, std::uint8_t value) { put(offset, &value, 1); }
    void u16(std::uint16_t offset, std::uint16_t value) {
        std::uint8_t b[2];
        writeLe16(b, value);
        put(offset, b, 2);
    }
    void u32(std::uint16_t offset, std::uint32_t value) {
        std::uint8_t b[4];
        writeLe32(b, value);
        put(offset, b, 4);
    }
    void bytes(std::uint16_t offset, const void* data, std::uint16_t size) { put(offset, data, size); }
    // Outside a network game the senders that test it send nothing (false).
    // Otherwise: commsAddBlock, the sender's name on debug channel 8 and, for
    // the types that flush, SendNetBlock(0).
    bool send(const char* senderName) const;
    std::uint16_t length() const { return length_; }
    const std::uint8_t* data() const { return bytes_; }

private:
    // A field past the type's length is a fault of the sender's code.
    void put(std::uint16_t offset, const void* data, std::uint16_t size);
    std::uint8_t bytes_[NET_MESSAGE_MAX_BYTES] = {};
    std::uint16_t length_ = 0;
};
