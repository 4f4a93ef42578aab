// Shared by the comms fuzz targets: a transport for the comms core whose
// received packets come from the fuzz input, a reporter that aborts (no byte
// from a peer may reach the fatal path), and a test clock.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "core/bytes.h"
#include "core/fatal.h"
#include "core/gametime.h"
#include "net/commain.h"

namespace fuzzcomms {

inline ByteReader* Input = nullptr;
inline std::uint32_t Now = 1000;
alignas(16) inline std::uint8_t Buffers[PACKET_SLOTS * SLOT_BYTES];
inline std::int16_t PlayerCount = 3;
inline std::int32_t Players[COMMS_PLAYERS] = {1, 2, 3, -1, -1, -1, -1, -1};
inline std::int32_t LocalId = 1;

inline void abortingFatal(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
    std::abort();
}

inline std::uint32_t clock() { return Now; }

inline std::uint8_t initialise() {
    commsSetupSlots(Buffers);
    CommsInfo.transportPlayerCount = &PlayerCount;
    CommsInfo.transportPlayers = Players;
    CommsInfo.localId = LocalId;
    CommsInfo.sessionHostId = 1;
    LocalCommsPlayer = CommsPlayer{};
    std::strcpy(LocalCommsPlayer.name, "FUZZ");
    LocalCommsPlayer.commsId = LocalId;
    LocalCommsPlayer.flags = COMMS_PLAYER_ACTIVE | COMMS_PLAYER_JOINED;
    return 0;
}
inline std::uint8_t reset() { return 1; }
inline void nothing() {}
inline std::uint8_t broadcast(const std::uint8_t*, std::uint16_t, std::uint8_t, std::uint8_t) { return 1; }
inline bool isPlayer(std::int32_t id) {
    for (std::int32_t p : Players)
        if (p != -1 && p == id) return true;
    return false;
}

// Hands out up to (first byte % 8) packets, each: kind, sender selector, header
// time, length (at most the slot's data), data. Kinds below 21 are system packets.
inline void getNewData() {
    for (ReceiveList* list : {&SystemList, &GameList}) {
        for (int i = 0; i < list->count; ++i) *PacketSlots[list->slots[i]].state = SLOT_FREE;
        list->count = 0;
    }
    if (!Input) return;
    int packets = Input->u8() % 8;
    for (int n = 0; n < packets && Input->remaining() >= 8; ++n) {
        PacketHeader header;
        header.kind = Input->u8();
        static const std::int32_t senders[] = {1, 2, 3, 7, -1, 0, 0x7FFFFFFF, static_cast<std::int32_t>(0x80000000)};
        std::int32_t sender = senders[Input->u8() % 8];
        header.time = Input->s32le();
        std::uint16_t length = static_cast<std::uint16_t>(Input->u16le() % (COMMS_MAX_DATA + 1));
        if (length > Input->remaining()) length = static_cast<std::uint16_t>(Input->remaining());
        header.length = length;
        int slot = n;
        writePacketHeader(PacketSlots[slot].packet, header);
        Input->copy(PacketSlots[slot].packet + PACKET_HEADER_BYTES, length);
        setSlotSender(slot, sender);
        *PacketSlots[slot].state = SLOT_FULL;
        ReceiveList& list = header.kind <= PKT_LAST_SYSTEM ? SystemList : GameList;
        list.slots[list.count++] = static_cast<std::uint8_t>(slot);
    }
}

inline void install(CommsDriver& routines) {
    routines = CommsDriver{initialise, reset, nothing, nothing, broadcast, getNewData, nothing, isPlayer, nullptr};
}

// Opens the core as host (local id 1) or client (local id 2) on the fuzz transport.
inline void open(bool host) {
    FatalError = abortingFatal;
    MsClock = clock;
    commsResetState();
    commsSetDriverOverride(install);
    LocalId = host ? 1 : 2;
    CommsInfo.comms_server_flag = host ? 1 : 0;
    CommsInfo.transport = 3;
    if (commsOpen() != 0) std::abort();
}

}  // namespace fuzzcomms
