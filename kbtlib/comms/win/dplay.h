// Transport 3 of the comms core: packets between the machines of one session,
// carried by the UDP session layer of the platform. The comms core calls the
// routines that dpInstallRoutines puts in its table; the session's members are
// the transport's player list, which the core reads as its member list.
// PENDING: the window requests that run session management on the window
// thread (RequestDpInitialise, RequestDpShutdown, RequestDpCloseSession and
// those of the multiplayer screens), the transmit and receive threads with the
// receive ring, the lobby start, the service providers and the session list.
// Here the routines run directly on the game thread, and the session layer
// keeps the packets that wait between polls.
#pragma once

#include <cstdint>

#include "net/commain.h"
#include "platform/udpsession.h"

// Where and how to open or join. PENDING: the multiplayer screens fill the host
// address, the port and the player's name; until then the host listens on the
// loopback only.
struct DpSessionSettings {
    char hostAddress[64] = "127.0.0.1";
    std::uint16_t port = 0;                 // host: 0 lets the system pick; client: the host's port
    char playerName[COMMS_NAME_CHARS + 1] = "PLAYER";
    plat::SessionSettings session;
};
extern DpSessionSettings DpSettings;

// A poll hands out at most this many packets; the rest wait in the session.
constexpr int DP_PACKETS_PER_POLL = 63;

// The session's members, -1 for an empty entry, and their count (the comms
// core's transport player list and count).
extern std::int32_t DpPlayers[COMMS_PLAYERS];
extern std::int16_t DpPlayerCount;

// Opens (host) or joins (client) the session: 0 success, 22 failure, 28 the
// session takes no new players. Sets localId and the local CommsPlayer.
std::uint8_t dpInitialise();
// One packet with its header to every member; flag 1 guaranteed. True always.
std::uint8_t dpBroadcast(const std::uint8_t* data, std::uint16_t length, std::uint8_t kind, std::uint8_t flag);
// One packet of the kind to the member with the id alone; 0 when it is no member.
std::uint8_t dpSendTo(std::int32_t id, const std::uint8_t* data, std::uint16_t length, std::uint8_t kind,
                      std::uint8_t flag);
// Releases the slots handed out last time, then moves what has arrived into
// slots and the receive lists (at most DP_PACKETS_PER_POLL packets). A packet
// shorter than its header, whose header length differs from the bytes behind
// it, or longer than maxData is dropped.
void dpGetNewData();
bool dpIsPlayer(std::int32_t id);
// Players created and destroyed, the session lost.
void dpSystemMessage(const plat::SessionEvent& event);
// Leaves the session; the member list empties.
void dpCloseSession();
// commsReset: false without a session, else leaves it and returns true.
std::uint8_t dpShutdown();
void dpInstallRoutines(CommsDriver& routines);
// The host's port (0 without a session).
std::uint16_t dpBoundPort();
