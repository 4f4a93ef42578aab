// Fuzzes the UDP session layer's protocol: datagrams from the input reach a
// host with two members and one of those members, from the members' addresses
// or a stranger's, with the clock moving; what they send goes nowhere. Events
// are read as the transport reads them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/bytes.h"
#include "platform/udpsession.h"

namespace {

std::vector<std::vector<std::uint8_t>> outbox;
void keep(void*, const plat::PeerAddress&, const std::uint8_t* bytes, std::size_t size) {
    if (outbox.size() < 64) outbox.emplace_back(bytes, bytes + size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    plat::SessionSettings settings;
    settings.queueCapacity = 32;
    const plat::PeerAddress hostAddress{plat::LOOPBACK_IP, 5000};
    const plat::PeerAddress addresses[] = {
        {plat::LOOPBACK_IP, 6000}, {plat::LOOPBACK_IP, 6001}, hostAddress, {plat::LOOPBACK_IP, 7777}};
    std::uint32_t now = 1000;
    plat::SessionEngine host(keep, nullptr, settings);
    host.startHost(0x1234, now);
    // Two members join the host by the protocol's own datagrams.
    std::uint8_t join[plat::SESSION_HEADER_BYTES] = {plat::SESSION_MAGIC, plat::SK_JOIN};
    host.receive(join, sizeof join, addresses[0], now);
    host.receive(join, sizeof join, addresses[1], now);
    plat::SessionEngine client(keep, nullptr, settings);
    client.startJoin(hostAddress, now);
    std::uint8_t accept[plat::SESSION_HEADER_BYTES + 4] = {plat::SESSION_MAGIC, plat::SK_ACCEPT};
    writeLe32(accept + 4, 0x1234);
    writeLe32(accept + 12, 2);
    writeLe32(accept + 16, 1);
    client.receive(accept, sizeof accept, hostAddress, now);

    ByteReader input(data, size);
    for (int step = 0; step < 256 && input.remaining() > 0; ++step) {
        std::uint8_t selector = input.u8();
        std::size_t length = input.u16le() % (plat::SESSION_MAX_DATAGRAM + 8);
        if (length > input.remaining()) length = input.remaining();
        const std::uint8_t* bytes = input.bytes(length);
        now += selector >> 5;
        plat::SessionEngine& target = (selector & 4) ? client : host;
        target.receive(bytes, length, addresses[selector & 3], now);
        if (selector & 8) target.tick(now);
        if (selector & 16) {
            std::uint8_t payload[3] = {selector, 0, 0};
            target.sendToAll(payload, sizeof payload, selector & 1, now);
        }
        plat::SessionEvent event;
        while (target.popEvent(event)) {
        }
        outbox.clear();
    }
    outbox.clear();
    return 0;
}
