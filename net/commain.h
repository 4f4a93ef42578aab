// The comms core: what networking needs whatever the transport. One table of
// transport routines (CommsRoutines, filled by commsSelectDriver), 128 packet
// slots with the 8-byte packet header, the outgoing message block, the receive
// lists the message pump reads, the transport-level player records, the join
// handshake between host and clients and the synchronised millisecond clock.
// Link-up opens it; the main loop refreshes the clock once a frame; the message
// pump (netmsg) polls it and reads the game packets. Game thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/bytes.h"

// ---- sizes and kinds -----------------------------------------------------------------

constexpr int COMMS_PLAYERS = 8;
constexpr int PACKET_SLOTS = 128;
constexpr int PACKET_HEADER_BYTES = 8;
constexpr std::uint16_t COMMS_MAX_DATA = 508;  // largest packet payload; a transport may lower maxData
constexpr int COMMS_PLAYER_BYTES = 36;         // a CommsPlayer on the wire
constexpr int COMMS_NAME_BYTES = 19;
constexpr int COMMS_NAME_CHARS = 17;

// A slot's buffer: state, index, the packet (header, then data), the sender's
// comms id (little-endian); 528 bytes with the rounding.
constexpr int SLOT_STATE_OFFSET = 0;
constexpr int SLOT_INDEX_OFFSET = 1;
constexpr int SLOT_PACKET_OFFSET = 2;
constexpr int SLOT_SENDER_OFFSET = SLOT_PACKET_OFFSET + PACKET_HEADER_BYTES + COMMS_MAX_DATA;
constexpr int SLOT_BYTES = 528;
constexpr int SLOT_PACKET_BYTES = PACKET_HEADER_BYTES + COMMS_MAX_DATA;

// Slot states.
constexpr std::uint8_t SLOT_FREE = 0;
constexpr std::uint8_t SLOT_SENDING = 1;
constexpr std::uint8_t SLOT_POSTED = 2;
constexpr std::uint8_t SLOT_FULL = 4;

// Packet kinds: system kinds are 20 or less, game data above.
constexpr std::uint8_t PKT_HELLO = 2;
constexpr std::uint8_t PKT_JOIN_IN = 4;
constexpr std::uint8_t PKT_INFO_REQUEST = 5;
constexpr std::uint8_t PKT_PLAYER_INFO = 6;
constexpr std::uint8_t PKT_TIME_REPORT = 8;
constexpr std::uint8_t PKT_TIME_REPLY = 9;
constexpr std::uint8_t PKT_CLOCK_ADVANCE = 10;
constexpr std::uint8_t PKT_CLOCK_RETARD = 11;
constexpr std::uint8_t PKT_CLOCK_RESET = 12;
constexpr std::uint8_t PKT_JOIN_REPLY = 13;
constexpr std::uint8_t PKT_GAME_DATA = 21;
constexpr std::uint8_t PKT_LAST_SYSTEM = 20;

// Data lengths of the system packets.
constexpr std::uint16_t HELLO_BYTES = 42;
constexpr std::uint16_t JOIN_IN_BYTES = 31;
constexpr std::uint16_t PLAYER_INFO_BYTES = 40;
constexpr std::uint16_t TIME_PACKET_BYTES = 16;

// Timers, milliseconds.
constexpr std::uint32_t HELLO_INTERVAL_MS = 200;
constexpr std::uint32_t PLAYER_CHECK_INTERVAL_MS = 500;
// Clock synchronisation.
constexpr std::int32_t TIME_SAMPLE_LIMIT = 2000;  // a sample is clamped to +-this
constexpr double CLOCK_DRIFT_STEP = 40;           // drift beyond which the client's clock is nudged
constexpr double CLOCK_DRIFT_RESET = 2000;        // drift beyond which it is reset
constexpr std::int32_t CLOCK_NUDGE_MS = 20;
constexpr std::uint16_t TIME_REPLY_MIN_SAMPLES = 8;

// ---- the packet header -------------------------------------------------------------------

// In front of every packet: kind, the sender's comms_time when it was built,
// the data length (10 bits) and the sender's host and linked bits. Reserved
// bits are sent 0 and ignored.
struct PacketHeader {
    std::uint8_t kind = 0;
    std::int32_t time = 0;
    std::uint16_t length = 0;
    bool fromHost = false;
    bool linked = false;
};
void writePacketHeader(std::uint8_t* out, const PacketHeader& header);
// Reads the 8 header bytes; false when fewer are left.
bool readPacketHeader(ByteReader& in, PacketHeader* header);

// ---- players --------------------------------------------------------------------------

constexpr std::uint8_t COMMS_PLAYER_ACTIVE = 0x01;
constexpr std::uint8_t COMMS_PLAYER_JOINED = 0x02;

// The transport-level player, 36 bytes on the wire.
struct CommsPlayer {
    std::uint8_t index = 0;                 // position 0-7 in this machine's table
    char name[COMMS_NAME_BYTES] = {};       // NUL-terminated, at most 17 characters
    std::uint32_t netNumber = 0;            // 0 under the session transports
    std::uint8_t node[6] = {};
    std::uint8_t transportFlag = 0;
    std::uint8_t flags = 0;                 // COMMS_PLAYER_ACTIVE, COMMS_PLAYER_JOINED
    std::int32_t commsId = -1;              // -1 when the record is free
};
void writeCommsPlayer(std::uint8_t* out, const CommsPlayer& player);
// Reads 36 bytes; the name is ended within its field (17 characters at most).
bool readCommsPlayer(ByteReader& in, CommsPlayer* player);

// One per CommsPlayer index: the clock differences gathered for that player.
struct TimeSample {
    std::uint16_t count = 0;
    std::int32_t sum = 0;          // ms
    std::uint32_t lastReport = 0;  // comms_time of the last report
};

extern CommsPlayer CommsPlayers[COMMS_PLAYERS];
// This machine's own record, filled by the transport once it knows localId.
extern CommsPlayer LocalCommsPlayer;
extern TimeSample TimeSamples[COMMS_PLAYERS];

// ---- packet slots and receive lists ---------------------------------------------------------

struct PacketSlot {
    std::uint8_t* state = nullptr;
    std::uint8_t* index = nullptr;
    std::uint8_t* packet = nullptr;  // header and data, SLOT_PACKET_BYTES
    std::uint8_t* sender = nullptr;  // 4 bytes, little-endian
};
extern PacketSlot PacketSlots[PACKET_SLOTS];

// Points the descriptors into the transport's PACKET_SLOTS x SLOT_BYTES buffers,
// sets each slot's index and frees it; empties the receive lists.
void commsSetupSlots(std::uint8_t* buffers);
std::int32_t slotSender(int slot);
void setSlotSender(int slot, std::int32_t id);

// Slot indices in arrival order: the system kinds and the game kinds.
struct ReceiveList {
    std::uint8_t count = 0;
    std::uint8_t slots[PACKET_SLOTS] = {};
};
extern ReceiveList SystemList;
extern ReceiveList GameList;

// What the core and the pump read of a received packet.
struct ReceivedPacket {
    PacketHeader header;
    std::int32_t sender = -1;
    const std::uint8_t* data = nullptr;  // header.length bytes (bounded by the slot)
    std::uint16_t length = 0;
};
// The packet in a slot; false for a slot index out of range or without descriptors.
bool readSlot(int slot, ReceivedPacket* packet);

// ---- the transport's routines ------------------------------------------------------------

struct CommsDriver {
    // Opens or joins the session; 0 on success, else the transport's failure code.
    std::uint8_t (*commsInitialise)();
    // Shuts the transport's session down; 0 is failure.
    std::uint8_t (*commsReset)();
    void (*commsStartListening)();
    void (*commsStopListening)();
    // One packet of the kind to every member; flag 1 asks for guaranteed delivery.
    std::uint8_t (*commsBroadcast)(const std::uint8_t* data, std::uint16_t length, std::uint8_t kind, std::uint8_t flag);
    // Releases every slot handed out by the previous call, then fills the receive
    // lists with what has arrived since.
    void (*commsGetNewData)();
    void (*commsCloseSession)();
    // True when the id is a current member of the session (null: none is).
    bool (*isSessionPlayer)(std::int32_t id);
    // One packet of the kind to the member with the id alone (an answer to
    // its request); 0 when it is no member. Null: such answers are not sent.
    std::uint8_t (*commsSendTo)(std::int32_t id, const std::uint8_t* data, std::uint16_t length, std::uint8_t kind,
                                std::uint8_t flag);
};
extern CommsDriver CommsRoutines;

// ---- the comms record --------------------------------------------------------------------

using PlayerLeftHook = void (*)(std::int32_t commsId);
using PlayerJoinedHook = void (*)(const char* name, std::int32_t commsId);

struct CommsInfoRecord {
    std::uint8_t initialised = 0;      // commsOpen sets it; ResetComms and commsClose clear it
    std::uint8_t linked = 0;           // the link to the session is established
    std::uint8_t blockTerminator = 0;  // ends every outgoing block
    std::uint16_t maxData = COMMS_MAX_DATA;
    std::int16_t machineCount = 0;     // machines in the session, from the transport's count
    std::uint8_t comms_server_flag = 0;  // this machine hosts (set by link-up before commsOpen)
    std::int32_t serverId = -1;        // comms id of the host
    std::uint8_t linkLost = 0;         // set by the transport when the session is lost
    std::uint8_t transport = 0;        // 3 the session transport, 5 TEN
    std::int32_t localId = -1;         // this machine's comms id (set by the transport)
    std::int32_t comms_time = 0;       // synchronised clock, ms
    std::int32_t time_offset = 0;      // timer minus comms_time
    std::uint8_t joined = 0;           // client: admitted by the host
    std::uint8_t listening = 0;
    std::uint8_t infoPending = 0;      // client: a member has no CommsPlayer yet
    std::uint16_t blockLength = 0;     // the outgoing MessageBlock
    std::uint8_t block[COMMS_MAX_DATA] = {};
    std::int16_t* transportPlayerCount = nullptr;  // the transport's member count and ids (-1 empty)
    std::int32_t* transportPlayers = nullptr;
    PlayerLeftHook playerLeftHook = nullptr;
    PlayerJoinedHook playerJoinedHook = nullptr;
    std::uint32_t helloTimer = 0;      // next Hello is due (timer ms)
    std::uint32_t checkTimer = 0;      // next player-list check (timer ms)
    // The member that hosts the session as the transport knows it (-1: the
    // transport does not say); a client takes a Join in only from it.
    std::int32_t sessionHostId = -1;
};
extern CommsInfoRecord CommsInfo;

// ---- operations ------------------------------------------------------------------------------

// Installs the default routines, then those of transport CommsInfo.transport:
// 3 the session transport; any other number only a commsInitialise returning 1.
void commsSelectDriver();
// Tests and fuzzing: installs this transport whatever the number (null: none).
void commsSetDriverOverride(void (*install)(CommsDriver& routines));

// 0 success, 12 already open, else the transport's code.
std::uint8_t commsOpen();
// True once the link is up; called every frame of the link-up until then.
bool commsEstablishLink();
void commsResumeListening();
// The receive step; nothing unless linked and the link is not lost.
void commsPoll();
// comms_time = timer - time_offset.
void commsUpdateTime();
void commsAddBlock(const std::uint8_t* data, std::uint16_t length);
// Mode 0 guaranteed, 1 not; an empty block sends nothing.
void commsSendBlock(std::uint8_t mode);
void commsSendSys(const std::uint8_t* data, std::uint16_t length, std::uint8_t kind);
// A system packet to one member alone (the host's answer to a request).
void commsSendSysTo(std::int32_t id, const std::uint8_t* data, std::uint16_t length, std::uint8_t kind);
void commsSendData(const std::uint8_t* data, std::uint16_t length, std::uint8_t flag);
void ResetComms();
void commsClose();
void commsEndSession();
void commsForgetPlayer(std::int32_t commsId);
// A transport reports a member gone.
void commsPlayerLeft(std::int32_t commsId);
void commsSetPlayerLeftHook(PlayerLeftHook hook);
void commsSetPlayerJoinedHook(PlayerJoinedHook hook);
bool commsIsSessionPlayer(std::int32_t commsId);
// Success when every member of the transport's list has a CommsPlayer.
bool commsCheckPlayerList();
// The CommsPlayer index holding the id, or -1.
int commsFindPlayer(std::int32_t commsId);

// Returns the core to its state before the first open (tests and fuzzing).
void commsResetState();
