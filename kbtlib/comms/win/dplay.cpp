/*
 * Carries comms-core packets over the platform UDP session. dpInitialise hosts or joins according
 * to comms_server_flag, records the local and host ids and fills the player list from the
 * session's members. Outgoing data gets a packet header and goes to one member or to all.
 * dpGetNewData first frees the slots handed out by the previous poll, then pumps the session,
 * passes non-data events to dpSystemMessage and copies accepted packets into free slots on the
 * system or game receive list. DpPlayers and DpPlayerCount are given to the core through
 * CommsInfo, so each membership change is visible there at once.
 */
#include "kbtlib/comms/win/dplay.h"

#include <cstring>
#include <memory>
#include <string>

#include "core/fatal.h"
#include "core/windebug.h"

DpSessionSettings DpSettings;
// -1 marks an empty entry; addPlayer fills the first empty one and PlayerDestroyed clears matching
// ids, so members may sit with gaps between them.
std::int32_t DpPlayers[COMMS_PLAYERS] = {-1, -1, -1, -1, -1, -1, -1, -1};
std::int16_t DpPlayerCount = 0;

namespace {

constexpr int DEBUG_CHANNEL = 8;

// Null while no session is open; the senders and dpGetNewData test it before use, and
// dpCloseSession resets it.
std::unique_ptr<plat::UdpSession> Session;
std::int32_t dpOurPlayer = 0;
// Backing store for the packet slots, handed to commsSetupSlots by dpSetupSlots.
alignas(16) std::uint8_t SlotBuffers[PACKET_SLOTS * SLOT_BYTES];

void clearPlayerList() {
    for (std::int32_t& id : DpPlayers) id = -1;
    DpPlayerCount = 0;
}

void dpSetupSlots() {
    // Slot 0's state already pointing into SlotBuffers means setup was done, so a second
    // initialisation leaves the slots as they are.
    if (PacketSlots[0].state == SlotBuffers + SLOT_STATE_OFFSET) return;
    commsSetupSlots(SlotBuffers);
}

// When every entry is taken the id is silently dropped; duplicates are not checked here.
void addPlayer(std::int32_t id) {
    for (std::int32_t& entry : DpPlayers) {
        if (entry != -1) continue;
        entry = id;
        ++DpPlayerCount;
        return;
    }
}

void releaseHandedOut(const ReceiveList& list) {
    // The lists' counts are left as they are; dpGetNewData zeroes them after releasing.
    for (int i = 0; i < list.count; ++i) *PacketSlots[list.slots[i]].state = SLOT_FREE;
}

int takeFreeSlot() {
    for (int i = 0; i < PACKET_SLOTS; ++i)
        if (*PacketSlots[i].state == SLOT_FREE) return i;
    // Running out of slots stops the program instead of dropping the packet.
    FatalError("dp: out of buffers");
    return -1;
}

// The edge checks of a packet as it arrives.
bool acceptablePacket(const plat::SessionEvent& event) {
    if (event.size < PACKET_HEADER_BYTES) return false;
    ByteReader in(event.data.data(), event.size);
    // The kind byte and the 32-bit time are read only to step past them to the length word.
    in.u8();
    in.s32le();
    std::uint16_t lengthWord = in.u16le();
    // Only the low 10 bits are the data length: a word of 0x8014 gives 20, so exactly 20 bytes
    // must follow the header.
    std::uint16_t length = lengthWord & 0x3FF;
    // failed() catches reads past the end; the length must equal the bytes received and stay
    // within maxData.
    return !in.failed() && length == event.size - PACKET_HEADER_BYTES && length <= CommsInfo.maxData;
}

void storePacket(const plat::SessionEvent& event) {
    int slot = takeFreeSlot();
    PacketSlot& s = PacketSlots[slot];
    *s.state = SLOT_POSTED;
    std::memcpy(s.packet, event.data.data(), event.size);
    setSlotSender(slot, event.player);
    *s.state = SLOT_FULL;
    // The first byte is the kind: kinds up to PKT_LAST_SYSTEM go to the system list, all others to
    // the game list.
    ReceiveList& list = event.data[0] <= PKT_LAST_SYSTEM ? SystemList : GameList;
    // A poll stores at most DP_PACKETS_PER_POLL packets, which bounds count.
    list.slots[list.count++] = static_cast<std::uint8_t>(slot);
}

// Listening starts afresh: what waited is handed out and released again.
void dpStartListeningRoutine() {
    dpGetNewData();
    dpGetNewData();
}
void dpStopListening() {}

}  // namespace

// The player list is emptied before opening, so a failed open leaves it empty; on success the
// local id is entered first, then each id memberIds reports.
std::uint8_t dpInitialise() {
    CommsInfo.transportPlayerCount = &DpPlayerCount;
    CommsInfo.transportPlayers = DpPlayers;
    clearPlayerList();
    dpSetupSlots();
    // PENDING: the lobby connection comes first when a lobby launched the game.
    std::string error;
    if (CommsInfo.comms_server_flag) {
        Session = plat::UdpSession::host(DpSettings.hostAddress, DpSettings.port, DpSettings.session, &error);
        if (!Session) {
            WinDebugPrintf(DEBUG_CHANNEL, "dpInitialise: %s", error.c_str());
            return 22;
        }
    } else {
        bool refused = false;
        Session =
            plat::UdpSession::join(DpSettings.hostAddress, DpSettings.port, DpSettings.session, &error, &refused);
        if (!Session) {
            WinDebugPrintf(DEBUG_CHANNEL, "dpInitialise: %s", error.c_str());
            return refused ? 28 : 22;
        }
    }
    dpOurPlayer = Session->engine().localId();
    WinDebugPrintf(DEBUG_CHANNEL, "dpCreatePlayer: dpOurPlayer=%d", dpOurPlayer);
    CommsInfo.localId = dpOurPlayer;
    CommsInfo.sessionHostId = Session->engine().hostId();
    addPlayer(dpOurPlayer);
    for (std::int32_t id : Session->engine().memberIds()) addPlayer(id);
    LocalCommsPlayer = CommsPlayer{};
    // Copies up to COMMS_NAME_CHARS characters, stopping at the first NUL; the rest of name keeps
    // the zeroes from the reset above.
    for (int i = 0; i < COMMS_NAME_CHARS && DpSettings.playerName[i]; ++i) LocalCommsPlayer.name[i] = DpSettings.playerName[i];
    LocalCommsPlayer.commsId = dpOurPlayer;
    LocalCommsPlayer.flags = COMMS_PLAYER_ACTIVE | COMMS_PLAYER_JOINED;
    return 0;
}

namespace {

// The packet header and data as they go out; the packet's length.
std::size_t buildPacket(std::uint8_t* packet, const std::uint8_t* data, std::uint16_t length, std::uint8_t kind) {
    PacketHeader header;
    header.kind = kind;
    header.time = CommsInfo.comms_time;
    header.length = length;
    header.fromHost = CommsInfo.comms_server_flag != 0;
    header.linked = CommsInfo.linked != 0;
    writePacketHeader(packet, header);
    // With a zero length only the header is written and data is not read.
    if (length) std::memcpy(packet + PACKET_HEADER_BYTES, data, length);
    return PACKET_HEADER_BYTES + length;
}

}  // namespace

std::uint8_t dpBroadcast(const std::uint8_t* data, std::uint16_t length, std::uint8_t kind, std::uint8_t flag) {
    // Returns 1 even without a session or with oversized data, so a broadcast never reports
    // failure.
    if (!Session || length > COMMS_MAX_DATA) return 1;
    std::uint8_t packet[PACKET_HEADER_BYTES + COMMS_MAX_DATA];
    Session->sendToAll(packet, buildPacket(packet, data, length, kind), flag != 0);
    return 1;
}

std::uint8_t dpSendTo(std::int32_t id, const std::uint8_t* data, std::uint16_t length, std::uint8_t kind,
                      std::uint8_t flag) {
    if (!Session || length > COMMS_MAX_DATA) return 0;
    std::uint8_t packet[PACKET_HEADER_BYTES + COMMS_MAX_DATA];
    // The result is the session layer's own answer for the send.
    return Session->sendTo(id, packet, buildPacket(packet, data, length, kind), flag != 0) ? 1 : 0;
}

void dpGetNewData() {
    // Nothing to release or fill until dpInitialise has set up the slots.
    if (PacketSlots[0].state == nullptr) return;
    releaseHandedOut(SystemList);
    releaseHandedOut(GameList);
    SystemList.count = 0;
    GameList.count = 0;
    // The lists are emptied even without a session, so released slots are never handed out again.
    if (!Session) return;
    Session->pump();
    int handed = 0;
    plat::SessionEvent event;
    // Session is tested each turn; non-data events and rejected packets do not count toward the
    // limit.
    while (handed < DP_PACKETS_PER_POLL && Session && Session->popEvent(event)) {
        if (event.kind != plat::SessionEventKind::Data) {
            dpSystemMessage(event);
            continue;
        }
        if (!acceptablePacket(event)) continue;
        storePacket(event);
        ++handed;
    }
}

bool dpIsPlayer(std::int32_t id) {
    // Empty entries hold -1, so -1 must never count as a member.
    if (id == -1) return false;
    for (std::int32_t entry : DpPlayers)
        if (entry == id) return true;
    return false;
}

void dpSystemMessage(const plat::SessionEvent& event) {
    switch (event.kind) {
    case plat::SessionEventKind::PlayerCreated:
        // Members already listed, such as those entered by dpInitialise, are not added twice.
        if (dpIsPlayer(event.player)) return;
        addPlayer(event.player);
        WinDebugPrintf(DEBUG_CHANNEL, "dp_total_players=%d", DpPlayerCount);
        // A client whose core does not yet know this member sets infoPending.
        if (!CommsInfo.comms_server_flag && commsFindPlayer(event.player) < 0) CommsInfo.infoPending = 1;
        break;
    case plat::SessionEventKind::PlayerDestroyed:
        if (event.player == CommsInfo.localId) {
            CommsInfo.linkLost = 1;  // our own player gone: the session is lost to us
            return;
        }
        // Clears every entry holding the id, lowering the count once for each.
        for (std::int32_t& entry : DpPlayers) {
            if (entry != event.player) continue;
            entry = -1;
            --DpPlayerCount;
        }
        if (commsFindPlayer(event.player) >= 0) commsPlayerLeft(event.player);
        break;
    case plat::SessionEventKind::SessionLost:
        CommsInfo.linkLost = 1;
        break;
    case plat::SessionEventKind::Data:
        break;
    }
}

void dpCloseSession() {
    if (!Session) return;
    Session->leave();
    Session.reset();
    dpOurPlayer = 0;
    clearPlayerList();
}

std::uint8_t dpShutdown() {
    if (!Session) return 0;
    WinDebugPrintf(DEBUG_CHANNEL, "dpRemovePlayer: dpOurPlayer=%d", dpOurPlayer);
    dpCloseSession();
    return 1;
}

std::uint16_t dpBoundPort() { return Session ? Session->boundPort() : 0; }

void dpInstallRoutines(CommsDriver& routines) {
    // PENDING: RequestDpInitialise, RequestDpShutdown and RequestDpCloseSession
    // run these on the window thread.
    routines.commsInitialise = dpInitialise;
    routines.commsReset = dpShutdown;
    routines.commsStartListening = dpStartListeningRoutine;
    routines.commsStopListening = dpStopListening;
    routines.commsBroadcast = dpBroadcast;
    routines.commsGetNewData = dpGetNewData;
    routines.commsCloseSession = dpCloseSession;
    routines.isSessionPlayer = dpIsPlayer;
    routines.commsSendTo = dpSendTo;
}
