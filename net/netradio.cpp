/*
 * Carries one radio message between machines as game message 12. The sender writes five 16-bit
 * header words and two blocks of 32-bit words at fixed offsets. The receiver reads back the kind
 * and both blocks and drops a plane's message unless the packet came from the machine that owns
 * that plane. Every other message goes to ReceiveRadioMessage.
 */
#include "net/netradio.h"

#include "ai/radio.h"
#include "core/windebug.h"
#include "net/netmsg.h"
#include "net/netrecv.h"
#include "net/netstatus_pending.h"
#include "sim/wpalien.h"

namespace {

constexpr std::uint16_t KIND_OFFSET = 1;
constexpr std::uint16_t SENDER_CLASS_OFFSET = 3;
constexpr std::uint16_t SENDER_ID_OFFSET = 5;
constexpr std::uint16_t RECEIVER_CLASS_OFFSET = 7;
constexpr std::uint16_t RECEIVER_ID_OFFSET = 9;
constexpr std::uint16_t MESSAGE_DATA_OFFSET = 11;
// Starts right after the message-data words, at 4 bytes per word.
constexpr std::uint16_t AV_DATA_OFFSET = MESSAGE_DATA_OFFSET + MESSAGE_DATA_WORDS * 4;

// Keeps the low 16 bits: 0x12345 is written as 0x2345, and -1 goes as 0xFFFF.
std::uint16_t word16(int value) { return static_cast<std::uint16_t>(value & 0xFFFF); }

}  // namespace

void SendNetMessage(int kind, int senderClass, int senderId, int receiverClass, int receiverId,
                    const std::int32_t* messageData, const std::int32_t* avData) {
    NetMessageOut out(NET_RADIO_MESSAGE_TYPE);
    out.u16(KIND_OFFSET, word16(kind));
    out.u16(SENDER_CLASS_OFFSET, word16(senderClass));
    out.u16(SENDER_ID_OFFSET, word16(senderId));
    out.u16(RECEIVER_CLASS_OFFSET, word16(receiverClass));
    out.u16(RECEIVER_ID_OFFSET, word16(receiverId));
    // A null block is sent as zero words; otherwise the caller's array must hold the full word
    // count.
    for (int i = 0; i < MESSAGE_DATA_WORDS; ++i)
        out.u32(static_cast<std::uint16_t>(MESSAGE_DATA_OFFSET + i * 4),
                static_cast<std::uint32_t>(messageData ? messageData[i] : 0));
    for (int i = 0; i < AV_DATA_WORDS; ++i)
        out.u32(static_cast<std::uint16_t>(AV_DATA_OFFSET + i * 4), static_cast<std::uint32_t>(avData ? avData[i] : 0));
    out.send("SendNetMessage");
}

void ReceiveNetMessage(ByteReader message, int) {
    WinDebugPrintf(8, "%s", "ReceiveNetMessage");
    // Messages that arrive before the local player reaches the loading status are ignored.
    if (GetLocalNetPlayerStatus() < PS_LOADING) return;
    message.skip(1);
    const int kind = message.s16le();
    message.skip(8);  // the four participant words repeat the block's first four
    std::int32_t messageData[MESSAGE_DATA_WORDS];
    std::int32_t avData[AV_DATA_WORDS];
    for (std::int32_t& word : messageData) word = message.s32le();
    for (std::int32_t& word : avData) word = message.s32le();
    // A read past the 95 bytes marks the reader failed, and nothing is delivered.
    if (message.failed()) return;
    // Only the machine that simulates a plane speaks for it.
    if ((messageData[0] & 0xFF) == OBJECT_PLANE) {
        const Plane* sender = GetPlane(static_cast<ObjectId>(messageData[1] & 0xFFFF));
        if (!sender || sender->owner != NetSender) return;
    }
    ReceiveRadioMessage(kind, messageData, avData);
}
