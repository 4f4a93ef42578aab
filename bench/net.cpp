// The network's hot paths: the message pump over full slots of mixed game
// messages (counting receivers), and packets from a host through the session
// transport to a client on 127.0.0.1, beside a bare send/receive loop of the
// same datagram sizes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "kbtlib/comms/win/dplay.h"
#include "net/commain.h"
#include "net/netmsg.h"
#include "platform/system.h"
#include "platform/udpsession.h"
#include "sim/gamestate.h"

namespace {

// ---- the pump ----

alignas(16) std::uint8_t PumpBuffers[PACKET_SLOTS * SLOT_BYTES];
// Two transport players, ids 1 and 2, with the other entries -1; pumpInitialise hands this list
// and count to the comms core, and pumpIsPlayer accepts the same two ids.
std::int16_t PumpCount = 2;
std::int32_t PumpPlayers[COMMS_PLAYERS] = {1, 2, -1, -1, -1, -1, -1, -1};
// Raised once for each message handed to a receiver; checked after the timed loop against the
// messages packed per poll times the iterations.
std::uint64_t Counted = 0;

// Replaces every receiver in the catalogue, so the pump's dispatch is measured and no message acts
// on the game state.
void countingReceiver(ByteReader, int) { ++Counted; }

// Points the comms core at the static slot buffers and the two-player list, with this side as
// player 1.
std::uint8_t pumpInitialise() {
    commsSetupSlots(PumpBuffers);
    CommsInfo.transportPlayerCount = &PumpCount;
    CommsInfo.transportPlayers = PumpPlayers;
    CommsInfo.localId = 1;
    return 0;
}
std::uint8_t pumpReset() { return 1; }
void pumpNothing() {}
// Reports success without sending anything.
std::uint8_t pumpBroadcast(const std::uint8_t*, std::uint16_t, std::uint8_t, std::uint8_t) { return 1; }
// Every poll hands out the same 63 full packets again.
void pumpGetNewData() {
    // Lists slots 0 to DP_PACKETS_PER_POLL - 1 as the new game data and marks each one full, so
    // the packets built in BM_ProcessNetMessages are read again on each poll.
    GameList.count = DP_PACKETS_PER_POLL;
    for (int i = 0; i < DP_PACKETS_PER_POLL; ++i) {
        GameList.slots[i] = static_cast<std::uint8_t>(i);
        *PacketSlots[i].state = SLOT_FULL;
    }
    // No system messages, so each poll is game data only.
    SystemList.count = 0;
}
bool pumpIsPlayer(std::int32_t id) { return id == 1 || id == 2; }
// Fills the driver record in field order with the stubs above.
void pumpInstall(CommsDriver& r) {
    r = CommsDriver{pumpInitialise, pumpReset, pumpNothing, pumpNothing, pumpBroadcast, pumpGetNewData, pumpNothing,
                    pumpIsPlayer, nullptr};
}

void BM_ProcessNetMessages(benchmark::State& state) {
    NetMessageType saved[NET_MESSAGE_TYPES + 1];
    std::copy(std::begin(NetMessageCatalogue), std::end(NetMessageCatalogue), saved);
    // Entries without a receiver stay null, so only messages that have a receiver are counted.
    for (NetMessageType& e : NetMessageCatalogue)
        if (e.receiver) e.receiver = countingReceiver;
    commsResetState();
    // Installed before commsOpen, so the opening uses the pump driver rather than a network
    // transport.
    commsSetDriverOverride(pumpInstall);
    CommsInfo.comms_server_flag = 1;
    commsOpen();
    CommsInfo.linked = 1;
    // Mixed messages of the frame traffic, packed to a full block.
    const std::uint8_t mix[] = {1, 4, 18, 10, 38, 6, 19, 23, 7, 50, 27, 21};
    // Total messages packed over all slots, which is the number one call of ProcessNetMessages
    // should dispatch.
    std::uint64_t perPoll = 0;
    for (int slot = 0; slot < DP_PACKETS_PER_POLL; ++slot) {
        std::uint8_t data[COMMS_MAX_DATA] = {};
        std::uint16_t used = 0;
        // Starting at the slot's own index rotates the mix, so each slot opens with a different
        // message type.
        for (int i = slot;; ++i) {
            std::uint8_t type = mix[i % sizeof mix];
            std::uint16_t length = NetMessageCatalogue[type].length;
            // Stops one byte short of COMMS_MAX_DATA; that last byte stays zero from the
            // initialiser and is counted in the used + 1 length below.
            if (used + length > COMMS_MAX_DATA - 1) break;
            // Only the type byte of each message is written; its body stays zero.
            data[used] = type;
            used = static_cast<std::uint16_t>(used + length);
            ++perPoll;
        }
        PacketHeader header{PKT_GAME_DATA, 0, static_cast<std::uint16_t>(used + 1), false, true};
        writePacketHeader(PacketSlots[slot].packet, header);
        std::memcpy(PacketSlots[slot].packet + PACKET_HEADER_BYTES, data, used + 1u);
        // Sender 2 is one of the two ids pumpIsPlayer accepts.
        setSlotSender(slot, 2);
    }
    Counted = 0;
    for (auto _ : state) ProcessNetMessages();
    // A shortfall means some packed message never reached a receiver, which would make the timing
    // look better than it is.
    if (Counted != perPoll * state.iterations()) state.SkipWithError("messages were not all applied");
    state.SetItemsProcessed(static_cast<std::int64_t>(Counted));
    std::copy(std::begin(saved), std::end(saved), NetMessageCatalogue);
    commsResetState();
}
BENCHMARK(BM_ProcessNetMessages);

// ---- packets host to client ----

constexpr int BATCH = 32;  // packets in flight before the client drains them
constexpr std::uint16_t BLOCK_BYTES = COMMS_MAX_DATA;

// A host through the comms core and the session transport; the client a session of its own.
void BM_TransportHostToClient(benchmark::State& state) {
    commsResetState();
    // The host binds port 0, so the join below reads back the port it was given through
    // dpBoundPort.
    CommsInfo.transport = 3;
    CommsInfo.comms_server_flag = 1;
    DpSettings.port = 0;
    if (commsOpen() != 0 || !commsEstablishLink()) {
        state.SkipWithError("the host did not open");
        return;
    }
    plat::SessionSettings settings;
    settings.queueCapacity = 1024;
    std::unique_ptr<plat::UdpSession> client;
    std::string error;
    bool refused = false;
    // The join runs on its own thread because the host has to keep pumping dpGetNewData to answer
    // it; the loop below does this until two players exist or 3 s pass.
    std::thread joiner([&] { client = plat::UdpSession::join("127.0.0.1", dpBoundPort(), settings, &error, &refused); });
    std::uint32_t start = plat::msClock();
    while (DpPlayerCount < 2 && plat::msClock() - start < 3000) dpGetNewData();
    joiner.join();
    // A failed join leaves client null; error and refused are filled in but not reported.
    if (!client) {
        state.SkipWithError("the client did not join");
        return;
    }
    std::vector<std::uint8_t> block(BLOCK_BYTES, 0x5A);
    std::int64_t received = 0, lost = 0;
    for (auto _ : state) {
        for (int i = 0; i < BATCH; ++i) commsSendData(block.data(), BLOCK_BYTES, 0);
        int got = 0;
        std::uint32_t waitStart = plat::msClock();
        // Each batch gets at most 200 ms, waited out in 20 ms slices; whatever has not arrived by
        // then is counted as lost.
        while (got < BATCH && plat::msClock() - waitStart < 200) {
            client->wait(20);
            plat::SessionEvent event;
            while (client->popEvent(event)) {
                ByteReader in(event.data.data(), event.size);
                PacketHeader header;
                // Counts only data events whose packet header length agrees with the bytes that
                // follow it.
                if (event.kind == plat::SessionEventKind::Data && readPacketHeader(in, &header) &&
                    header.length == event.size - PACKET_HEADER_BYTES)
                    ++got;
            }
        }
        received += got;
        lost += BATCH - got;
        dpGetNewData();  // the host's side of the session: acknowledgements and keep-alives
    }
    state.SetItemsProcessed(received);
    // The total lost over all iterations, not a per-iteration rate.
    state.counters["lost"] = static_cast<double>(lost);
    // The client leaves and is destroyed before the host's comms are reset.
    client->leave();
    client.reset();
    ResetComms();
    commsResetState();
}
BENCHMARK(BM_TransportHostToClient)->UseRealTime();

int loopbackSocket(std::uint16_t* port) {
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
    *port = ntohs(a.sin_port);
    return fd;
}

// The same datagrams (session header, packet header and block) with nothing around them.
void BM_BareLoopbackSendReceive(benchmark::State& state) {
    std::uint16_t senderPort, receiverPort;
    int sender = loopbackSocket(&senderPort);
    int receiver = loopbackSocket(&receiverPort);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(receiverPort);
    // The same size as a transport datagram: session header, packet header and one full block.
    std::vector<std::uint8_t> datagram(plat::SESSION_HEADER_BYTES + PACKET_HEADER_BYTES + BLOCK_BYTES, 0x5A);
    std::uint8_t buffer[2048];
    std::int64_t received = 0;
    for (auto _ : state) {
        for (int i = 0; i < BATCH; ++i)
            ::sendto(sender, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
        int got = 0;
        std::uint32_t waitStart = plat::msClock();
        while (got < BATCH && plat::msClock() - waitStart < 200) {
            pollfd entry{receiver, POLLIN, 0};
            ::poll(&entry, 1, 20);
            while (::recv(receiver, buffer, sizeof buffer, 0) > 0) ++got;
        }
        received += got;
    }
    state.SetItemsProcessed(received);
    ::close(sender);
    ::close(receiver);
}
BENCHMARK(BM_BareLoopbackSendReceive)->UseRealTime();

}  // namespace
