/*
 * Runs the link layer of network play over a pluggable transport. commsSelectDriver fills
 * CommsRoutines with routines that are fatal until a transport installs its own, commsOpen
 * initialises it and seeds the player table, and commsEstablishLink is then polled until the host
 * links at once or a client sees its Join in. Received packets sit in PacketSlots, reached through
 * the SystemList and GameList index lists, and receiveStep dispatches them by kind to host or
 * client handlers. Host and client exchange clock samples so the host can nudge or reset each
 * client's comms_time, and outgoing game data can be batched with commsAddBlock and flushed with
 * commsSendBlock.
 */
#include "net/commain.h"

#include <algorithm>
#include <cstring>

#include "core/fatal.h"
#include "core/gametime.h"
#include "core/windebug.h"
#include "kbtlib/comms/win/dplay.h"

CommsInfoRecord CommsInfo;
CommsPlayer CommsPlayers[COMMS_PLAYERS];
CommsPlayer LocalCommsPlayer;
TimeSample TimeSamples[COMMS_PLAYERS];
// Slot descriptors whose pointers commsSetupSlots aims into the caller's buffer.
PacketSlot PacketSlots[PACKET_SLOTS];
// Slot numbers waiting to be read: system traffic here, game data in GameList, both read by
// receiveStep.
ReceiveList SystemList;
ReceiveList GameList;
CommsDriver CommsRoutines;

namespace {

constexpr int DEBUG_CHANNEL = 8;
// When set by commsSetDriverOverride, commsSelectDriver hands CommsRoutines to it instead of
// choosing a transport; commsResetState clears it.
void (*driverOverride)(CommsDriver&) = nullptr;

std::uint32_t timerNow() { return MsClock(); }
// Whether a timer stamp has been reached, allowing for the timer's wrap.
bool timerPassed(std::uint32_t stamp) { return static_cast<std::int32_t>(timerNow() - stamp) >= 0; }

// ---- default routines: a transport that was never installed ----

std::uint8_t unsetInitialise() {
    // These defaults fill CommsRoutines before a driver is installed, so a routine the driver
    // leaves unset fails fatally instead of calling through null.
    FatalError("commsInitialise routine pointer not set");
    return 1;
}
std::uint8_t unsetReset() {
    FatalError("commsReset routine pointer not set");
    return 0;
}
void unsetStartListening() { FatalError("commsStartListening routine pointer not set"); }
void unsetStopListening() { FatalError("commsStopListening routine pointer not set"); }
std::uint8_t unsetBroadcast(const std::uint8_t*, std::uint16_t, std::uint8_t, std::uint8_t) {
    FatalError("commsBroadcast routine pointer not set");
    return 0;
}
void unsetGetNewData() { FatalError("commsGetNewData routine pointer not set"); }
void unsetCloseSession() { FatalError("commsCloseSession routine pointer not set"); }
// Chosen for an unknown transport: it returns 1, so commsOpen returns code 1 without initialising.
std::uint8_t noTransportInitialise() { return 1; }

void clearPlayer(int index) {
    // The entry keeps its own position as index, so the index byte matches where it sits in the
    // table.
    CommsPlayers[index] = CommsPlayer{};
    CommsPlayers[index].index = static_cast<std::uint8_t>(index);
}

void clearPlayers() {
    for (int i = 0; i < COMMS_PLAYERS; ++i) clearPlayer(i);
}

// Free here means commsId is -1, while firstInactivePlayer tests the ACTIVE flag; addLocalPlayer
// uses this one, Hello and player-info records the other.
int firstFreePlayer() {
    for (int i = 0; i < COMMS_PLAYERS; ++i)
        if (CommsPlayers[i].commsId == -1) return i;
    return -1;
}

int firstInactivePlayer() {
    for (int i = 0; i < COMMS_PLAYERS; ++i)
        if (!(CommsPlayers[i].flags & COMMS_PLAYER_ACTIVE)) return i;
    return -1;
}

// Only active entries count; commsFindPlayer, by contrast, matches an id whatever the flags.
int activePlayer(std::int32_t id) {
    for (int i = 0; i < COMMS_PLAYERS; ++i)
        if ((CommsPlayers[i].flags & COMMS_PLAYER_ACTIVE) && CommsPlayers[i].commsId == id) return i;
    return -1;
}

// Copies a record into the table, all but its index byte, as active and joined.
void storePlayer(int index, const CommsPlayer& record) {
    // An incoming record carries the sender's own index byte, so the entry's position is kept, and
    // the record's flags are replaced so every stored player counts as active and joined.
    std::uint8_t keep = CommsPlayers[index].index;
    CommsPlayers[index] = record;
    CommsPlayers[index].index = keep;
    CommsPlayers[index].flags = COMMS_PLAYER_ACTIVE | COMMS_PLAYER_JOINED;
}

void addLocalPlayer() {
    int index = firstFreePlayer();
    // With no entry whose commsId is -1, the local player is not added and no error is raised.
    if (index < 0) return;
    storePlayer(index, LocalCommsPlayer);
}

// When the transport exposes a player count, machineCount follows it here, on each receive step
// and on each unknown Hello.
void syncMachineCount() {
    if (CommsInfo.transportPlayerCount && CommsInfo.machineCount != *CommsInfo.transportPlayerCount)
        CommsInfo.machineCount = *CommsInfo.transportPlayerCount;
}

void sendId(std::uint8_t kind, std::int32_t id) {
    std::uint8_t data[4];
    // The payload is just the target's id, little-endian; the packet itself is broadcast, so each
    // receiver checks the id against its own.
    writeLe32(data, static_cast<std::uint32_t>(id));
    commsSendSys(data, sizeof data, kind);
}

// ---- time synchronisation ----

void addSample(int index, std::int32_t headerTime) {
    // One sample is local comms_time minus the sender's header time, clamped to plus or minus
    // TIME_SAMPLE_LIMIT so one late packet cannot swamp the mean; local 5000 against a header of
    // 4980 adds +20.
    TimeSample& sample = TimeSamples[index];
    if (sample.count == 0xFFFF) return;  // full: the average stands
    std::int64_t difference = static_cast<std::int64_t>(CommsInfo.comms_time) - headerTime;
    difference = std::clamp<std::int64_t>(difference, -TIME_SAMPLE_LIMIT, TIME_SAMPLE_LIMIT);
    ++sample.count;
    sample.sum += static_cast<std::int32_t>(difference);
}

void hostSample(const ReceivedPacket& packet) {
    // Host side: every game packet from a known player is sampled, and once more than 10 s plus 20
    // ms per table index have passed since that player's last report, a PKT_TIME_REPORT with its
    // id, count and sum is broadcast and the window restarts; index 3 waits over 10060 ms, so
    // reports are staggered.
    int index = commsFindPlayer(packet.sender);
    if (index < 0) return;
    addSample(index, packet.header.time);
    TimeSample& sample = TimeSamples[index];
    std::int64_t since = static_cast<std::int64_t>(CommsInfo.comms_time) -
                         static_cast<std::int32_t>(sample.lastReport);
    if (since <= static_cast<std::int64_t>(index) * 20 + 10000) return;
    // Layout: id at 0, count at 4, sum at 6; the rest stays zero, and the client's reply fills
    // offsets 10 and 12 with its own figures.
    std::uint8_t data[TIME_PACKET_BYTES] = {};
    writeLe32(data, static_cast<std::uint32_t>(packet.sender));
    writeLe16(data + 4, sample.count);
    writeLe32(data + 6, static_cast<std::uint32_t>(sample.sum));
    commsSendSys(data, sizeof data, PKT_TIME_REPORT);
    sample.count = 0;
    sample.sum = 0;
    sample.lastReport = static_cast<std::uint32_t>(CommsInfo.comms_time);
}

void clientTimeReport(const ReceivedPacket& packet) {
    // Client side: a report naming this machine is answered only once enough samples of the host's
    // packets exist; the reply echoes the host's count and sum beside the client's, and the
    // client's window restarts. An early report is dropped and the host's next one tries again.
    ByteReader in(packet.data, packet.length);
    std::int32_t client = in.s32le();
    std::uint16_t hostCount = in.u16le();
    std::int32_t hostSum = in.s32le();
    if (in.failed() || client != CommsInfo.localId) return;
    int index = commsFindPlayer(CommsInfo.serverId);
    if (index < 0 || TimeSamples[index].count < TIME_REPLY_MIN_SAMPLES) return;
    std::uint8_t data[TIME_PACKET_BYTES];
    writeLe32(data, static_cast<std::uint32_t>(CommsInfo.localId));
    writeLe16(data + 4, hostCount);
    writeLe32(data + 6, static_cast<std::uint32_t>(hostSum));
    writeLe16(data + 10, TimeSamples[index].count);
    writeLe32(data + 12, static_cast<std::uint32_t>(TimeSamples[index].sum));
    commsSendSys(data, sizeof data, PKT_TIME_REPLY);
    TimeSamples[index].count = 0;
    TimeSamples[index].sum = 0;
}

void hostTimeReply(const ReceivedPacket& packet) {
    ByteReader in(packet.data, packet.length);
    std::int32_t client = in.s32le();
    std::uint16_t hostCount = in.u16le();
    std::int32_t hostSum = in.s32le();
    std::uint16_t clientCount = in.u16le();
    std::int32_t clientSum = in.s32le();
    // A reply speaks only for its own sender, and an average needs samples.
    if (in.failed() || client != packet.sender || hostCount == 0 || clientCount == 0) return;
    // Host mean of (host time minus client stamp) less client mean of (client time minus host
    // stamp); host 600 over 10 (60) and client -200 over 10 (-20) give 80. Beyond
    // CLOCK_DRIFT_RESET the client's clock is reset, beyond CLOCK_DRIFT_STEP it is nudged one
    // step, otherwise nothing is sent.
    double drift = static_cast<double>(hostSum) / hostCount - static_cast<double>(clientSum) / clientCount;
    if (drift > CLOCK_DRIFT_RESET || drift < -CLOCK_DRIFT_RESET) {
        WinDebugPrintf(DEBUG_CHANNEL, "RESET player clock at %ld", static_cast<long>(CommsInfo.comms_time));
        sendId(PKT_CLOCK_RESET, client);
    } else if (drift > CLOCK_DRIFT_STEP) {
        sendId(PKT_CLOCK_ADVANCE, client);
    } else if (drift < -CLOCK_DRIFT_STEP) {
        sendId(PKT_CLOCK_RETARD, client);
    }
}

void setClockFrom(std::int32_t time) {
    CommsInfo.comms_time = time;
    // Chosen so that commsUpdateTime, timer minus offset, yields time right now; unsigned
    // subtraction keeps this right across a timer wrap.
    CommsInfo.time_offset = static_cast<std::int32_t>(timerNow() - static_cast<std::uint32_t>(time));
}

void clientClockCommand(const ReceivedPacket& packet) {
    ByteReader in(packet.data, packet.length);
    std::int32_t target = in.s32le();
    if (in.failed() || target != CommsInfo.localId) return;
    // comms_time is timer minus offset, so lowering the offset by CLOCK_NUDGE_MS advances the
    // clock by that much and raising it retards it; unsigned arithmetic wraps instead of
    // overflowing. The other kind reaching here, PKT_CLOCK_RESET, takes the host's header time
    // outright.
    auto offset = static_cast<std::uint32_t>(CommsInfo.time_offset);
    switch (packet.header.kind) {
    case PKT_CLOCK_ADVANCE: offset -= CLOCK_NUDGE_MS; break;
    case PKT_CLOCK_RETARD: offset += CLOCK_NUDGE_MS; break;
    default: setClockFrom(packet.header.time); return;
    }
    CommsInfo.time_offset = static_cast<std::int32_t>(offset);
}

// ---- the handshake ----

void hostHello(const ReceivedPacket& packet) {
    // Host side of the handshake. A Hello from an already active player gets a one-byte
    // PKT_JOIN_REPLY and a broadcast Join in with its id, then the joined hook fires; a Hello from
    // an unknown player only stores its record, so the Join in follows on that player's next
    // Hello.
    ByteReader in(packet.data, packet.length);
    CommsPlayer record;
    in.skip(6);  // "Hello" and its NUL
    if (!readCommsPlayer(in, &record)) return;
    std::int32_t id = record.commsId;
    // The carried id must be the sender's own: a Hello admits only its sender.
    if (id == -1 || id != packet.sender) return;
    int known = activePlayer(id);
    if (known >= 0) {
        CommsPlayers[known].flags |= COMMS_PLAYER_ACTIVE | COMMS_PLAYER_JOINED;
        std::uint8_t reply[1] = {0};
        commsSendSys(reply, sizeof reply, PKT_JOIN_REPLY);
        commsUpdateTime();
        WinDebugPrintf(DEBUG_CHANNEL, "SERVER player join time: %ld", static_cast<long>(CommsInfo.comms_time));
        // The text and its NUL fill bytes 0 to 7 and the id follows at 8; every client receives it
        // and keeps only the one naming itself.
        std::uint8_t joinIn[JOIN_IN_BYTES] = {'J', 'o', 'i', 'n', ' ', 'i', 'n', 0};
        writeLe32(joinIn + 8, static_cast<std::uint32_t>(id));
        commsSendSys(joinIn, sizeof joinIn, PKT_JOIN_IN);
        if (CommsInfo.playerJoinedHook) CommsInfo.playerJoinedHook(CommsPlayers[known].name, id);
        return;
    }
    // When no entry is inactive the Hello is dropped, and no Join in will follow for that player.
    syncMachineCount();
    int index = firstInactivePlayer();
    if (index >= 0) storePlayer(index, record);
}

void hostInfoRequest(const ReceivedPacket& packet) {
    ByteReader in(packet.data, packet.length);
    // Answers with the asked-for id then that player's record; an id not active here gets no
    // answer, so the asker's commsCheckPlayerList asks again on later checks.
    std::int32_t id = in.s32le();
    if (in.failed()) return;
    int index = activePlayer(id);
    if (index < 0) return;
    std::uint8_t data[PLAYER_INFO_BYTES];
    writeLe32(data, static_cast<std::uint32_t>(id));
    writeCommsPlayer(data + 4, CommsPlayers[index]);
    // The answer goes to the asker alone: a request must not make the host
    // send to every member.
    commsSendSysTo(packet.sender, data, sizeof data, PKT_PLAYER_INFO);
}

void playerInfo(const ReceivedPacket& packet) {
    // Client side: the host's description is stored only when its leading id and the record's own
    // id agree, neither is -1 and the player is not already active; a full table drops it.
    ByteReader in(packet.data, packet.length);
    std::int32_t id = in.s32le();
    CommsPlayer record;
    if (!readCommsPlayer(in, &record) || id == -1 || record.commsId != id) return;
    if (activePlayer(id) >= 0) return;
    int index = firstInactivePlayer();
    if (index < 0) return;
    storePlayer(index, record);
    if (CommsInfo.playerJoinedHook) CommsInfo.playerJoinedHook(CommsPlayers[index].name, id);
}

// The client's half of the link: watches for its Join in and says Hello until then.
bool joinStep() {
    // Until joined, scans system packets for a Join in naming this machine, from the session host
    // or from anyone while sessionHostId is -1; the first match sets the clock from its header
    // time, takes its sender as serverId, adds the local player if missing and copies the machine
    // count.
    if (!CommsInfo.joined) {
        for (int i = 0; i < SystemList.count; ++i) {
            ReceivedPacket packet;
            if (!readSlot(SystemList.slots[i], &packet) || packet.header.kind != PKT_JOIN_IN) continue;
            if (CommsInfo.sessionHostId != -1 && packet.sender != CommsInfo.sessionHostId) continue;
            ByteReader in(packet.data, packet.length);
            in.skip(8);  // "Join in"
            std::int32_t id = in.s32le();
            if (in.failed() || id != CommsInfo.localId) continue;
            setClockFrom(packet.header.time);
            WinDebugPrintf(DEBUG_CHANNEL, "CLIENT join time_offset=%ld, comms_time=%ld",
                           static_cast<long>(CommsInfo.time_offset), static_cast<long>(CommsInfo.comms_time));
            CommsInfo.serverId = packet.sender;
            if (activePlayer(CommsInfo.localId) < 0) addLocalPlayer();
            CommsInfo.joined = 1;
            if (CommsInfo.transportPlayerCount) CommsInfo.machineCount = *CommsInfo.transportPlayerCount;
            break;
        }
    }
    // Sends only once per HELLO_INTERVAL_MS: before joining it broadcasts Hello with the local
    // record as index 0 and returns false; once joined it returns true only when
    // commsCheckPlayerList finds every transport player known.
    if (!timerPassed(CommsInfo.helloTimer)) return false;
    CommsInfo.helloTimer = timerNow() + HELLO_INTERVAL_MS;
    if (CommsInfo.joined) return commsCheckPlayerList();
    // hostHello rejects a Hello whose id is -1, so one could never be answered.
    if (CommsInfo.localId == -1) FatalError("api ID = zero!");
    std::uint8_t hello[HELLO_BYTES] = {'H', 'e', 'l', 'l', 'o', 0};
    CommsPlayer local = LocalCommsPlayer;
    local.index = 0;
    writeCommsPlayer(hello + 6, local);
    commsSendSys(hello, sizeof hello, PKT_HELLO);
    return false;
}

void receiveStep() {
    // Asks the driver for new data before reading the lists. The host answers handshake and clock
    // packets and samples every game packet; a client samples only game packets from serverId.
    CommsRoutines.commsGetNewData();
    ReceivedPacket packet;
    if (CommsInfo.comms_server_flag) {
        for (int i = 0; i < SystemList.count; ++i) {
            if (!readSlot(SystemList.slots[i], &packet)) continue;
            switch (packet.header.kind) {
            case PKT_HELLO: hostHello(packet); break;
            case PKT_INFO_REQUEST: hostInfoRequest(packet); break;
            case PKT_TIME_REPLY: hostTimeReply(packet); break;
            default: break;
            }
        }
        for (int i = 0; i < GameList.count; ++i)
            if (readSlot(GameList.slots[i], &packet)) hostSample(packet);
    } else {
        for (int i = 0; i < GameList.count; ++i) {
            if (!readSlot(GameList.slots[i], &packet) || packet.sender != CommsInfo.serverId) continue;
            int index = commsFindPlayer(packet.sender);
            if (index >= 0) addSample(index, packet.header.time);
        }
    }
    for (int i = 0; i < SystemList.count; ++i) {
        if (!readSlot(SystemList.slots[i], &packet)) continue;
        std::uint8_t kind = packet.header.kind;
        bool known = kind == PKT_PLAYER_INFO || kind == PKT_TIME_REPORT || kind == PKT_CLOCK_ADVANCE ||
                     kind == PKT_CLOCK_RETARD || kind == PKT_CLOCK_RESET;
        // These speak for the host: from anyone else they are ignored.
        if (!known || packet.sender != CommsInfo.serverId || packet.sender == CommsInfo.localId) continue;
        if (kind == PKT_PLAYER_INFO) {
            playerInfo(packet);
        } else if (kind == PKT_TIME_REPORT) {
            clientTimeReport(packet);
        } else {
            clientClockCommand(packet);
        }
    }
    syncMachineCount();
    // While info requests are outstanding, commsCheckPlayerList runs again at most once per
    // PLAYER_CHECK_INTERVAL_MS, sending one request each time.
    if (CommsInfo.infoPending && CommsInfo.linked && timerPassed(CommsInfo.checkTimer)) {
        CommsInfo.checkTimer = timerNow() + PLAYER_CHECK_INTERVAL_MS;
        commsCheckPlayerList();
    }
}

}  // namespace

// ---- wire records ----------------------------------------------------------------------

void writePacketHeader(std::uint8_t* out, const PacketHeader& header) {
    // Eight bytes: kind, time as LE32, length masked to 10 bits, then a flag byte with bit 1 for
    // fromHost and bit 2 for linked; length 1030 is written as 6.
    out[0] = header.kind;
    writeLe32(out + 1, static_cast<std::uint32_t>(header.time));
    writeLe16(out + 5, static_cast<std::uint16_t>(header.length & 0x3FF));
    out[7] = static_cast<std::uint8_t>((header.fromHost ? 0x02 : 0) | (header.linked ? 0x04 : 0));
}

bool readPacketHeader(ByteReader& in, PacketHeader* header) {
    // Reads into a local so *header stays untouched when the bytes run out; length is masked as
    // when written.
    PacketHeader h;
    h.kind = in.u8();
    h.time = in.s32le();
    h.length = static_cast<std::uint16_t>(in.u16le() & 0x3FF);
    std::uint8_t bits = in.u8();
    h.fromHost = (bits & 0x02) != 0;
    h.linked = (bits & 0x04) != 0;
    if (in.failed()) return false;
    *header = h;
    return true;
}

void writeCommsPlayer(std::uint8_t* out, const CommsPlayer& player) {
    // A 36-byte record: index, name from offset 1, netNumber at 20, six node bytes at 24,
    // transportFlag at 30, only the ACTIVE and JOINED bits at 31, commsId at 32.
    out[0] = player.index;
    std::memcpy(out + 1, player.name, COMMS_NAME_BYTES);
    writeLe32(out + 20, player.netNumber);
    std::memcpy(out + 24, player.node, 6);
    out[30] = player.transportFlag;
    out[31] = static_cast<std::uint8_t>(player.flags & (COMMS_PLAYER_ACTIVE | COMMS_PLAYER_JOINED));
    writeLe32(out + 32, static_cast<std::uint32_t>(player.commsId));
}

bool readCommsPlayer(ByteReader& in, CommsPlayer* player) {
    // Mirrors writeCommsPlayer and leaves *player unchanged on short input; name bytes from
    // COMMS_NAME_CHARS on are zeroed, cutting the name there whatever the sender wrote.
    CommsPlayer p;
    p.index = in.u8();
    in.copy(p.name, COMMS_NAME_BYTES);
    p.netNumber = in.u32le();
    in.copy(p.node, 6);
    p.transportFlag = in.u8();
    p.flags = static_cast<std::uint8_t>(in.u8() & (COMMS_PLAYER_ACTIVE | COMMS_PLAYER_JOINED));
    p.commsId = in.s32le();
    if (in.failed()) return false;
    std::memset(p.name + COMMS_NAME_CHARS, 0, COMMS_NAME_BYTES - COMMS_NAME_CHARS);
    *player = p;
    return true;
}

// ---- slots -------------------------------------------------------------------------------

void commsSetupSlots(std::uint8_t* buffers) {
    // Carves the caller's buffer into PACKET_SLOTS consecutive slots of SLOT_BYTES each, so it
    // must hold their product and outlive the slots, whose fields point into it; each slot starts
    // zeroed, numbered and free, and both receive lists are emptied.
    for (int i = 0; i < PACKET_SLOTS; ++i) {
        std::uint8_t* base = buffers + static_cast<std::size_t>(i) * SLOT_BYTES;
        std::memset(base, 0, SLOT_BYTES);
        PacketSlots[i] = PacketSlot{base + SLOT_STATE_OFFSET, base + SLOT_INDEX_OFFSET, base + SLOT_PACKET_OFFSET,
                                    base + SLOT_SENDER_OFFSET};
        *PacketSlots[i].index = static_cast<std::uint8_t>(i);
        *PacketSlots[i].state = SLOT_FREE;
    }
    SystemList.count = 0;
    GameList.count = 0;
}

// The sender id lives little-endian in the slot's own bytes, not in PacketSlot.
std::int32_t slotSender(int slot) { return static_cast<std::int32_t>(readLe32(PacketSlots[slot].sender)); }
void setSlotSender(int slot, std::int32_t id) { writeLe32(PacketSlots[slot].sender, static_cast<std::uint32_t>(id)); }

bool readSlot(int slot, ReceivedPacket* packet) {
    // Rejects an out-of-range slot or one never set up; data points into the slot itself and
    // length is capped at COMMS_MAX_DATA, so a packet is good only until its slot is reused.
    if (slot < 0 || slot >= PACKET_SLOTS || !PacketSlots[slot].packet) return false;
    ByteReader in(PacketSlots[slot].packet, SLOT_PACKET_BYTES);
    if (!readPacketHeader(in, &packet->header)) return false;
    packet->length = std::min<std::uint16_t>(packet->header.length, COMMS_MAX_DATA);
    packet->data = PacketSlots[slot].packet + PACKET_HEADER_BYTES;
    packet->sender = slotSender(slot);
    return true;
}

// ---- the driver ---------------------------------------------------------------------------

void commsSetDriverOverride(void (*install)(CommsDriver& routines)) { driverOverride = install; }

void commsSelectDriver() {
    // Starts from the fatal defaults with the last two entries null, then lets an override, or
    // transport 3 through dpInstallRoutines, fill in its own; any other transport gets only an
    // initialise returning 1.
    CommsRoutines = CommsDriver{unsetInitialise, unsetReset,      unsetStartListening, unsetStopListening,
                                unsetBroadcast,  unsetGetNewData, unsetCloseSession,   nullptr, nullptr};
    if (driverOverride) {
        driverOverride(CommsRoutines);
    } else if (CommsInfo.transport == 3) {
        dpInstallRoutines(CommsRoutines);
    } else {
        // PENDING: transport 5 (the TEN service) installs its routines here.
        CommsRoutines.commsInitialise = noTransportInitialise;
    }
}

bool commsIsSessionPlayer(std::int32_t commsId) {
    // False when the driver supplies no session-player check.
    return CommsRoutines.isSessionPlayer && CommsRoutines.isSessionPlayer(commsId);
}

int commsFindPlayer(std::int32_t commsId) {
    // -1 never matches, since firstFreePlayer treats it as an empty entry; the ACTIVE flag is not
    // checked.
    if (commsId == -1) return -1;
    for (int i = 0; i < COMMS_PLAYERS; ++i)
        if (CommsPlayers[i].commsId == commsId) return i;
    return -1;
}

// ---- life cycle ----------------------------------------------------------------------------

std::uint8_t commsOpen() {
    // Returns 12 when already open, else the driver's initialise code, 0 meaning success; only
    // then is the table cleared, and the host adds itself, counts one machine and is its own
    // serverId, while a client learns both from its Join in.
    if (CommsInfo.initialised) return 12;
    CommsInfo.linkLost = 0;
    CommsInfo.sessionHostId = -1;
    if (!CommsInfo.comms_server_flag) CommsInfo.serverId = -1;  // a client learns it from its Join in
    commsSelectDriver();
    std::uint8_t code = CommsRoutines.commsInitialise();
    if (code != 0) return code;
    clearPlayers();
    CommsInfo.machineCount = 0;
    if (CommsInfo.comms_server_flag) {
        addLocalPlayer();
        CommsInfo.machineCount = 1;
        CommsInfo.serverId = CommsInfo.localId;
    }
    CommsInfo.initialised = 1;
    CommsInfo.blockLength = 0;
    CommsInfo.linked = 0;
    CommsInfo.joined = 0;
    CommsInfo.infoPending = 0;
    // With the offset at the current timer, commsUpdateTime counts milliseconds from this moment.
    CommsInfo.time_offset = static_cast<std::int32_t>(timerNow());
    CommsInfo.comms_time = 0;
    WinDebugPrintf(DEBUG_CHANNEL, " SERVER time_offset=%ld", static_cast<long>(CommsInfo.time_offset));
    for (TimeSample& sample : TimeSamples) sample = TimeSample{};
    return 0;
}

bool commsEstablishLink() {
    // Polled until it returns true: the first call starts listening and arms the Hello timer, each
    // call runs one receive step, the host links at once and a client links when joinStep
    // succeeds, which stops listening until commsResumeListening.
    if (!CommsInfo.initialised) FatalError("commsEstablishLink: commsInitialise must be called first.");
    if (CommsInfo.linked) return true;
    if (!CommsInfo.listening) {
        CommsRoutines.commsStartListening();
        CommsInfo.listening = 1;
        CommsInfo.helloTimer = timerNow() + HELLO_INTERVAL_MS;
    }
    receiveStep();
    if (CommsInfo.comms_server_flag) {
        CommsInfo.linked = 1;
        return true;
    }
    if (!joinStep()) return false;
    CommsRoutines.commsStopListening();
    CommsInfo.listening = 0;
    CommsInfo.linked = 1;
    return true;
}

bool commsCheckPlayerList() {
    // Checks the transport's first COMMS_PLAYERS ids against the table and asks about the first
    // unknown one that is not -1, returning false with infoPending set; with no transport list or
    // every id known it clears infoPending and returns true.
    if (CommsInfo.transportPlayers && CommsInfo.transportPlayerCount) {
        for (int i = 0; i < COMMS_PLAYERS; ++i) {
            std::int32_t id = CommsInfo.transportPlayers[i];
            if (id == -1 || commsFindPlayer(id) >= 0) continue;
            sendId(PKT_INFO_REQUEST, id);
            CommsInfo.infoPending = 1;
            return false;
        }
    }
    CommsInfo.infoPending = 0;
    return true;
}

void commsResumeListening() {
    if (!CommsInfo.linked) return;
    CommsRoutines.commsStartListening();
    CommsInfo.listening = 1;
}

void commsPoll() {
    // Does nothing before the link is made or after linkLost is set.
    if (!CommsInfo.linked || CommsInfo.linkLost) return;
    receiveStep();
}

void commsUpdateTime() {
    // Timer minus time_offset, taken unsigned so a timer wrap does not break it.
    CommsInfo.comms_time = static_cast<std::int32_t>(timerNow() - static_cast<std::uint32_t>(CommsInfo.time_offset));
}

void commsSendSys(const std::uint8_t* data, std::uint16_t length, std::uint8_t kind) {
    // Broadcast with flag 0 and dropped silently after linkLost; a payload over maxData is fatal.
    if (CommsInfo.linkLost) return;
    if (length > CommsInfo.maxData)
        FatalError("comms: Sys Data packet too long (%d). Max = %d\n", length, CommsInfo.maxData);
    CommsRoutines.commsBroadcast(data, length, kind, 0);
}

void commsSendSysTo(std::int32_t id, const std::uint8_t* data, std::uint16_t length, std::uint8_t kind) {
    // Without a driver send-to routine nothing is sent, so a player-info answer is then lost.
    if (CommsInfo.linkLost || !CommsRoutines.commsSendTo) return;
    if (length > CommsInfo.maxData)
        FatalError("comms: Sys Data packet too long (%d). Max = %d\n", length, CommsInfo.maxData);
    CommsRoutines.commsSendTo(id, data, length, kind, 0);
}

void commsSendData(const std::uint8_t* data, std::uint16_t length, std::uint8_t flag) {
    // Game data goes only over an established link, as kind PKT_GAME_DATA with the caller's flag.
    if (CommsInfo.linkLost || !CommsInfo.linked) return;
    if (length > CommsInfo.maxData)
        FatalError("comms: Sys Data packet too long (%d). Max = %d\n", length, CommsInfo.maxData);
    CommsRoutines.commsBroadcast(data, length, PKT_GAME_DATA, flag);
}

void commsAddBlock(const std::uint8_t* data, std::uint16_t length) {
    // One byte of maxData is kept for the terminator commsSendBlock adds, and blocks are never
    // split; with maxData 100 the room is 99, so 90 pending bytes plus a 20-byte block send the 90
    // first with mode 1.
    std::uint16_t room = static_cast<std::uint16_t>(CommsInfo.maxData - 1);
    if (length > room)
        FatalError("commsAddBlock: (indivisible) block size too big, = %04x. Max = %04x", length, room);
    if (CommsInfo.blockLength + length > room) commsSendBlock(1);
    std::memcpy(CommsInfo.block + CommsInfo.blockLength, data, length);
    CommsInfo.blockLength = static_cast<std::uint16_t>(CommsInfo.blockLength + length);
}

void commsSendBlock(std::uint8_t mode) {
    // An empty batch sends nothing; mode 0 becomes send flag 1, any other mode flag 0.
    if (CommsInfo.blockLength == 0) return;
    CommsInfo.block[CommsInfo.blockLength] = CommsInfo.blockTerminator;
    std::uint16_t length = static_cast<std::uint16_t>(CommsInfo.blockLength + 1);
    CommsInfo.blockLength = 0;
    commsSendData(CommsInfo.block, length, mode == 0 ? 1 : 0);
}

namespace {

void closeCore(bool reset) {
    // Stopping, the optional transport reset, two requests for new data and clearing the table
    // happen only when initialised; the counters and link flags are cleared either way.
    if (CommsInfo.initialised) {
        if (CommsInfo.listening) {
            CommsRoutines.commsStopListening();
            CommsInfo.listening = 0;
        }
        // A failed transport reset is fatal.
        if (reset && !CommsRoutines.commsReset()) FatalError("commsReset Failed");
        CommsRoutines.commsGetNewData();
        CommsRoutines.commsGetNewData();
        clearPlayers();
    }
    CommsInfo.machineCount = 0;
    CommsInfo.linked = 0;
    CommsInfo.initialised = 0;
}

}  // namespace

// ResetComms also resets the transport; commsClose does not.
void ResetComms() { closeCore(true); }
void commsClose() { closeCore(false); }
// Calls the driver's close-session routine directly, whether or not comms are open.
void commsEndSession() { CommsRoutines.commsCloseSession(); }

void commsForgetPlayer(std::int32_t commsId) {
    // Ignored unless comms are open with machines counted; removing the local player is fatal and
    // an unknown id is ignored.
    if (!CommsInfo.initialised || CommsInfo.machineCount == 0) return;
    if (commsId == CommsInfo.localId) FatalError("COMMAIN: Attempt to remove our player!");
    int index = commsFindPlayer(commsId);
    if (index >= 0) clearPlayer(index);
}

void commsPlayerLeft(std::int32_t commsId) {
    // Only reports the departure to the left hook; the entry stays until commsForgetPlayer clears
    // it.
    if (commsId == CommsInfo.localId) FatalError("Attempt to remove our player!");
    if (CommsInfo.playerLeftHook) CommsInfo.playerLeftHook(commsId);
}

void commsSetPlayerLeftHook(PlayerLeftHook hook) { CommsInfo.playerLeftHook = hook; }
void commsSetPlayerJoinedHook(PlayerJoinedHook hook) { CommsInfo.playerJoinedHook = hook; }

void commsResetState() {
    // Returns every global here to its default, driver table and override included, so
    // commsSelectDriver, which commsOpen runs, must come before any routine is called.
    CommsInfo = CommsInfoRecord{};
    clearPlayers();
    LocalCommsPlayer = CommsPlayer{};
    for (TimeSample& sample : TimeSamples) sample = TimeSample{};
    for (PacketSlot& slot : PacketSlots) slot = PacketSlot{};
    SystemList = ReceiveList{};
    GameList = ReceiveList{};
    CommsRoutines = CommsDriver{};
    driverOverride = nullptr;
}
