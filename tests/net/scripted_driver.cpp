/*
 * Implements the scripted transport: installScriptedDriver fills a CommsDriver with routines that
 * each act on the global Scripted, so the fixture must set Scripted before the comms core calls
 * any of them. Call names go to calls, every broadcast or directed send is copied into sent, and
 * scriptedGetNewData moves the packets queued with deliver into the comms packet slots and receive
 * lists. The byte builders at the end produce the bodies of system packets a test delivers.
 */
#include "tests/net/scripted_driver.h"

#include <cstring>

ScriptedDriver* Scripted = nullptr;
std::uint32_t FakeNow = 100000;
std::uint32_t fakeClock() { return FakeNow; }

namespace {

// Points the core's slot buffers and player table at the driver's arrays, takes the ids the test
// set, and makes a local player named LOCAL, active and joined; returns the initCode the test set.
std::uint8_t scriptedInitialise() {
    Scripted->calls.push_back("initialise");
    commsSetupSlots(Scripted->buffers);
    CommsInfo.transportPlayerCount = &Scripted->playerCount;
    CommsInfo.transportPlayers = Scripted->players;
    CommsInfo.localId = Scripted->localId;
    CommsInfo.sessionHostId = Scripted->sessionHost;
    LocalCommsPlayer = CommsPlayer{};
    std::strcpy(LocalCommsPlayer.name, "LOCAL");
    LocalCommsPlayer.commsId = Scripted->localId;
    LocalCommsPlayer.flags = COMMS_PLAYER_ACTIVE | COMMS_PLAYER_JOINED;
    return Scripted->initCode;
}

std::uint8_t scriptedReset() {
    Scripted->calls.push_back("reset");
    return Scripted->resetResult;
}

void scriptedStartListening() { Scripted->calls.push_back("start listening"); }
void scriptedStopListening() { Scripted->calls.push_back("stop listening"); }

// Copies the data; to stays -1, marking a send to every member. Reports success every time.
std::uint8_t scriptedBroadcast(const std::uint8_t* data, std::uint16_t length, std::uint8_t kind, std::uint8_t flag) {
    Scripted->sent.push_back({kind, flag, std::vector<std::uint8_t>(data, data + length)});
    return 1;
}

std::uint8_t scriptedSendTo(std::int32_t id, const std::uint8_t* data, std::uint16_t length, std::uint8_t kind,
                           std::uint8_t flag) {
    Scripted->sent.push_back({kind, flag, std::vector<std::uint8_t>(data, data + length), id});
    return 1;
}

// Frees each slot the previous call handed out and empties both lists, so a packet lasts only
// until the next call. Queued packets then fill free slots from the lowest, in queue order, each
// with a header of kind, time and length ahead of its bytes; kinds up to PKT_LAST_SYSTEM go to the
// system list, the rest to the game list.
void scriptedGetNewData() {
    for (ReceiveList* list : {&SystemList, &GameList}) {
        for (int i = 0; i < list->count; ++i) *PacketSlots[list->slots[i]].state = SLOT_FREE;
        list->count = 0;
    }
    int slot = 0;
    while (!Scripted->waiting.empty()) {
        ScriptedDriver::Incoming in = std::move(Scripted->waiting.front());
        Scripted->waiting.pop_front();
        while (*PacketSlots[slot].state != SLOT_FREE) ++slot;
        PacketHeader header;
        header.kind = in.kind;
        header.time = in.time;
        header.length = static_cast<std::uint16_t>(in.data.size());
        writePacketHeader(PacketSlots[slot].packet, header);
        std::memcpy(PacketSlots[slot].packet + PACKET_HEADER_BYTES, in.data.data(), in.data.size());
        setSlotSender(slot, in.sender);
        *PacketSlots[slot].state = in.state;
        ReceiveList& list = in.kind <= PKT_LAST_SYSTEM ? SystemList : GameList;
        list.slots[list.count++] = static_cast<std::uint8_t>(slot);
    }
}

void scriptedCloseSession() { Scripted->calls.push_back("close session"); }

// Entries of -1 are empty places and match no id.
bool scriptedIsPlayer(std::int32_t id) {
    for (std::int32_t p : Scripted->players)
        if (p != -1 && p == id) return true;
    return false;
}

}  // namespace

// Empties every place, then fills from the front; playerCount ends as the number of ids given.
void ScriptedDriver::setPlayers(std::initializer_list<std::int32_t> ids) {
    for (std::int32_t& p : players) p = -1;
    playerCount = 0;
    for (std::int32_t id : ids) players[playerCount++] = id;
}

std::vector<SentPacket> ScriptedDriver::sentOf(std::uint8_t kind) const {
    std::vector<SentPacket> out;
    for (const SentPacket& p : sent)
        if (p.kind == kind) out.push_back(p);
    return out;
}

void installScriptedDriver(CommsDriver& routines) {
    routines = CommsDriver{scriptedInitialise, scriptedReset,      scriptedStartListening, scriptedStopListening,
                           scriptedBroadcast,  scriptedGetNewData, scriptedCloseSession,   scriptedIsPlayer,
                           scriptedSendTo};
}

std::vector<std::uint8_t> commsPlayerBytes(std::int32_t id, const char* name, std::uint8_t index) {
    CommsPlayer p;
    p.index = index;
    // The name is copied to at most COMMS_NAME_BYTES - 1 bytes; the record is then written in its
    // wire form of COMMS_PLAYER_BYTES.
    std::strncpy(p.name, name, COMMS_NAME_BYTES - 1);
    p.commsId = id;
    p.flags = COMMS_PLAYER_ACTIVE | COMMS_PLAYER_JOINED;
    std::vector<std::uint8_t> out(COMMS_PLAYER_BYTES);
    writeCommsPlayer(out.data(), p);
    return out;
}

std::vector<std::uint8_t> helloBytes(std::int32_t id, const char* name) {
    // The word Hello and its terminating zero, six bytes, come before the player record.
    std::vector<std::uint8_t> out = {'H', 'e', 'l', 'l', 'o', 0};
    auto record = commsPlayerBytes(id, name);
    out.insert(out.end(), record.begin(), record.end());
    return out;
}

std::vector<std::uint8_t> idBytes(std::int32_t id) {
    std::vector<std::uint8_t> out(4);
    writeLe32(out.data(), static_cast<std::uint32_t>(id));
    return out;
}

std::vector<std::uint8_t> playerInfoBytes(std::int32_t id, const char* name) {
    std::vector<std::uint8_t> out = idBytes(id);
    auto record = commsPlayerBytes(id, name);
    out.insert(out.end(), record.begin(), record.end());
    return out;
}

std::vector<std::uint8_t> joinInBytes(std::int32_t id) {
    // "Join in" fills bytes 0 to 6, byte 7 stays 0 and the id sits little-endian at byte 8; the
    // rest is zero.
    std::vector<std::uint8_t> out(JOIN_IN_BYTES, 0);
    std::memcpy(out.data(), "Join in", 7);
    writeLe32(out.data() + 8, static_cast<std::uint32_t>(id));
    return out;
}
