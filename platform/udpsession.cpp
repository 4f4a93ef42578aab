/*
 * Runs a small session protocol over IPv4 UDP, where one host admits joiners and gives each an id,
 * and members exchange plain and guaranteed data. SessionEngine holds the protocol with no socket:
 * it sends through a callback, and the caller feeds it with receive() and tick() and drains what
 * happened with popEvent(). Guaranteed messages carry per-member sequence numbers and are
 * acknowledged, resent, reordered and delivered once. The host announces joins and departures on
 * two control channels. UdpSession owns the nonblocking socket: pump() reads datagrams into the
 * engine and then ticks it, and wait() polls until the engine's next deadline.
 */
#include "platform/udpsession.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/system.h"

namespace plat {

namespace {

// The platform layer cannot reach the game's byte helpers; the session's
// fields are few, and every read below is of a range checked just before it.
std::uint32_t le32(const std::uint8_t* p) {
    // Little-endian read: the bytes 01 02 00 00 give 0x201, that is 513.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
// Little-endian write, the inverse of le32, as every header field is stored.
void put32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}
void put16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

// Channel 0 carries the caller's data; channels 1 and 2 carry the host's announcements and are
// only accepted guaranteed, from the host, at a client (see handleData).
constexpr std::uint8_t CHANNEL_USER = 0;
constexpr std::uint8_t CHANNEL_CREATED = 1;
constexpr std::uint8_t CHANNEL_DESTROYED = 2;
// A bit in the header's flags byte; a data datagram without it is plain.
constexpr std::uint8_t FLAG_GUARANTEED = 1;

// Control events (players created and destroyed, the session lost) may pass the
// queue's capacity by this much: a flood of data must not hide them, and they
// are bounded by the session's joins.
constexpr std::size_t CONTROL_HEADROOM = 64;

// Whether a sequence number lies after another, allowing for wrap-around.
bool after(std::uint32_t a, std::uint32_t b) { return static_cast<std::int32_t>(a - b) > 0; }

}  // namespace

bool parseIpv4(const char* text, std::uint32_t* ip) {
    if (!text) return false;
    in_addr address{};
    if (inet_pton(AF_INET, text, &address) != 1) return false;
    *ip = ntohl(address.s_addr);
    return true;
}

// ---- the engine -------------------------------------------------------------------

SessionEngine::SessionEngine(SendFn send, void* context, const SessionSettings& settings)
    : send_(send), context_(context), settings_(settings) {}

// The host is always id 1 and clients are numbered from 2. No datagram is sent: the host is a
// member at once and waits for SK_JOIN.
void SessionEngine::startHost(std::uint32_t token, std::uint32_t) {
    host_ = true;
    token_ = token;
    localId_ = 1;
    hostId_ = 1;
    nextId_ = 2;
    state_ = SessionState::Member;
}

// A header-only join with every field but magic and kind zeroed. tick() repeats it until an accept
// or a refusal arrives.
void SessionEngine::startJoin(const PeerAddress& host, std::uint32_t now) {
    host_ = false;
    joinAddress_ = host;
    state_ = SessionState::Joining;
    std::uint8_t datagram[SESSION_HEADER_BYTES] = {SESSION_MAGIC, SK_JOIN};
    send_(context_, joinAddress_, datagram, sizeof datagram);
    lastJoinSent_ = now;
}

SessionEngine::Member* SessionEngine::findByAddress(const PeerAddress& address) {
    for (Member& member : members_)
        if (member.used && member.address == address) return &member;
    return nullptr;
}

SessionEngine::Member* SessionEngine::findById(std::int32_t id) {
    for (Member& member : members_)
        if (member.used && member.id == id) return &member;
    return nullptr;
}

// Takes the first free slot and resets all its per-member state, sequence counters and windows
// included. Gives nullptr when every slot is used.
SessionEngine::Member* SessionEngine::addMember(std::int32_t id, const PeerAddress& address, std::uint32_t now) {
    for (Member& member : members_) {
        if (member.used) continue;
        member = Member{};
        member.used = true;
        member.id = id;
        member.address = address;
        member.lastHeard = now;
        member.lastSent = now;
        return &member;
    }
    return nullptr;
}

// Only remote members are listed; the local player holds no slot.
std::vector<std::int32_t> SessionEngine::memberIds() const {
    std::vector<std::int32_t> ids;
    for (const Member& member : members_)
        if (member.used) ids.push_back(member.id);
    return ids;
}

// Data stops at queueCapacity, and created and destroyed events at 64 more; with a capacity of
// 256, data is refused at 256 queued and control at 320. SessionLost is never refused. Payloads
// longer than SESSION_MAX_PAYLOAD are cut.
bool SessionEngine::pushEvent(SessionEventKind kind, std::int32_t player, const std::uint8_t* data, std::size_t size,
                              bool guaranteed) {
    std::size_t limit = settings_.queueCapacity + (kind == SessionEventKind::Data ? 0 : CONTROL_HEADROOM);
    if (kind != SessionEventKind::SessionLost && events_.size() >= limit) return false;
    SessionEvent& event = events_.emplace_back();
    event.kind = kind;
    event.player = player;
    event.guaranteed = guaranteed;
    event.size = static_cast<std::uint16_t>(std::min(size, SESSION_MAX_PAYLOAD));
    if (data && event.size) std::memcpy(event.data.data(), data, event.size);
    return true;
}

bool SessionEngine::popEvent(SessionEvent& out) {
    if (events_.empty()) return false;
    out = events_.front();
    events_.pop_front();
    return true;
}

// Repeated calls do nothing. Every slot is cleared without a datagram being sent, and one
// SessionLost event, under the local id, tells the caller.
void SessionEngine::lose() {
    if (state_ == SessionState::Lost) return;
    state_ = SessionState::Lost;
    for (Member& member : members_) member = Member{};
    pushEvent(SessionEventKind::SessionLost, localId_, nullptr, 0, false);
}

// A Closed or Refused engine keeps its state; only a live or joining session turns Lost.
void SessionEngine::fail() {
    if (state_ == SessionState::Member || state_ == SessionState::Joining) lose();
}

// Header fields sit at offsets 0 to 15, and the payload follows at SESSION_HEADER_BYTES. The stamp
// on lastSent is what postpones the next keep-alive.
void SessionEngine::sendRaw(Member& member, std::uint8_t kind, std::uint8_t flags, std::uint8_t channel,
                            std::uint32_t seq, std::uint32_t aux, const std::uint8_t* payload, std::size_t size,
                            std::uint32_t now) {
    std::uint8_t datagram[SESSION_MAX_DATAGRAM];
    datagram[0] = SESSION_MAGIC;
    datagram[1] = kind;
    datagram[2] = flags;
    datagram[3] = channel;
    put32(datagram + 4, token_);
    put32(datagram + 8, seq);
    put32(datagram + 12, aux);
    if (size) std::memcpy(datagram + SESSION_HEADER_BYTES, payload, size);
    member.lastSent = now;
    send_(context_, member.address, datagram, SESSION_HEADER_BYTES + size);
}

// The whole datagram is kept in unacked so that tick() can resend it unchanged until an SK_ACK
// with the same seq removes it. Returns false, sending nothing, once SESSION_MAX_UNACKED are
// outstanding.
bool SessionEngine::sendGuaranteed(Member& member, std::uint8_t channel, const std::uint8_t* payload,
                                   std::size_t size, std::uint32_t now) {
    if (member.unacked.size() >= SESSION_MAX_UNACKED) return false;
    Outgoing& out = member.unacked.emplace_back();
    out.seq = member.nextGuaranteed++;
    out.lastSent = now;
    out.datagram.resize(SESSION_HEADER_BYTES + size);
    std::uint8_t* d = out.datagram.data();
    d[0] = SESSION_MAGIC;
    d[1] = SK_DATA;
    d[2] = FLAG_GUARANTEED;
    d[3] = channel;
    put32(d + 4, token_);
    put32(d + 8, out.seq);
    put32(d + 12, 0);
    if (size) std::memcpy(d + SESSION_HEADER_BYTES, payload, size);
    member.lastSent = now;
    send_(context_, member.address, d, out.datagram.size());
    return true;
}

// The slot is freed before the announcement loop, so the removed member gets no guaranteed notice
// about itself, only the raw SK_END sent from a copy of its address.
void SessionEngine::removeMember(Member& member, bool announce, std::uint32_t now) {
    std::int32_t id = member.id;
    Member gone;
    gone.address = member.address;
    member = Member{};
    if (announce) {
        // The member itself is told too, in case it still hears us.
        sendRaw(gone, SK_END, 0, 0, 0, 0, nullptr, 0, now);
        std::uint8_t payload[4];
        put32(payload, static_cast<std::uint32_t>(id));
        for (Member& other : members_)
            if (other.used) sendGuaranteed(other, CHANNEL_DESTROYED, payload, sizeof payload, now);
    }
    pushEvent(SessionEventKind::PlayerDestroyed, id, nullptr, 0, false);
}

// Handles a join at the host. A repeated join from a known address gets the same id again, so a
// lost accept costs nothing.
void SessionEngine::admit(const PeerAddress& from, std::uint32_t now) {
    if (Member* known = findByAddress(from)) {
        // The accept was lost: say it again.
        std::uint8_t payload[4];
        put32(payload, static_cast<std::uint32_t>(localId_));
        sendRaw(*known, SK_ACCEPT, 0, 0, 0, static_cast<std::uint32_t>(known->id), payload, sizeof payload, now);
        return;
    }
    // The count includes the host. nextId_ turning non-positive after signed overflow also closes
    // the session to new players, because ids are never reused.
    int used = 1;  // the host
    for (const Member& member : members_) used += member.used ? 1 : 0;
    if (used >= SESSION_MAX_MEMBERS || nextId_ <= 0) {
        Member stranger;
        stranger.address = from;
        sendRaw(stranger, SK_REFUSE, 0, 0, 0, 0, nullptr, 0, now);
        return;
    }
    Member* fresh = addMember(nextId_++, from, now);
    std::uint8_t accept[4];
    put32(accept, static_cast<std::uint32_t>(localId_));
    sendRaw(*fresh, SK_ACCEPT, 0, 0, 0, static_cast<std::uint32_t>(fresh->id), accept, sizeof accept, now);
    // Everyone learns of everyone: the newcomer of each member, each member of the newcomer.
    for (Member& other : members_) {
        if (!other.used || &other == fresh) continue;
        std::uint8_t created[10];
        put32(created, static_cast<std::uint32_t>(fresh->id));
        put32(created + 4, fresh->address.ip);
        put16(created + 8, fresh->address.port);
        sendGuaranteed(other, CHANNEL_CREATED, created, sizeof created, now);
        put32(created, static_cast<std::uint32_t>(other.id));
        put32(created + 4, other.address.ip);
        put16(created + 8, other.address.port);
        sendGuaranteed(*fresh, CHANNEL_CREATED, created, sizeof created, now);
    }
    pushEvent(SessionEventKind::PlayerCreated, fresh->id, nullptr, 0, false);
}

// Datagrams too short, too long or without the magic byte are dropped before any field is read.
void SessionEngine::receive(const std::uint8_t* bytes, std::size_t size, const PeerAddress& from, std::uint32_t now) {
    if (!bytes || size < SESSION_HEADER_BYTES || size > SESSION_MAX_DATAGRAM || bytes[0] != SESSION_MAGIC) return;
    std::uint8_t kind = bytes[1];
    std::uint8_t flags = bytes[2];
    std::uint8_t channel = bytes[3];
    std::uint32_t token = le32(bytes + 4);
    std::uint32_t seq = le32(bytes + 8);
    std::uint32_t aux = le32(bytes + 12);
    const std::uint8_t* payload = bytes + SESSION_HEADER_BYTES;
    std::size_t payloadSize = size - SESSION_HEADER_BYTES;

    // While joining, only the join address counts. An accept carries our id in aux and the host's
    // id in the payload. Zero, negative or equal ids are ignored, and the host's token is adopted
    // from the accept.
    if (state_ == SessionState::Joining) {
        if (!(from == joinAddress_)) return;
        if (kind == SK_REFUSE) {
            state_ = SessionState::Refused;
        } else if (kind == SK_ACCEPT && payloadSize >= 4) {
            auto id = static_cast<std::int32_t>(aux);
            auto host = static_cast<std::int32_t>(le32(payload));
            if (id <= 0 || host <= 0 || id == host) return;
            token_ = token;
            localId_ = id;
            hostId_ = host;
            addMember(host, from, now);
            state_ = SessionState::Member;
        }
        return;
    }
    if (state_ != SessionState::Member) return;
    // Joins are served before the token test because a joiner does not yet know the token.
    if (host_ && kind == SK_JOIN) {
        admit(from, now);
        return;
    }
    // A wrong token drops datagrams from another or an earlier session, and an unknown address
    // drops strangers.
    if (token != token_) return;
    Member* member = findByAddress(from);
    if (!member) return;
    member->lastHeard = now;
    switch (kind) {
    case SK_DATA:
        handleData(*member, flags, channel, seq, payload, payloadSize, now);
        break;
    // Only the acknowledged datagram is dropped from the resend list; a repeated ack finds
    // nothing.
    case SK_ACK: {
        auto& unacked = member->unacked;
        auto it = std::find_if(unacked.begin(), unacked.end(), [seq](const Outgoing& out) { return out.seq == seq; });
        if (it != unacked.end()) unacked.erase(it);
        break;
    }
    case SK_LEAVE:
        if (host_) removeMember(*member, true, now);
        break;
    case SK_END:
        if (!host_ && member->id == hostId_) lose();
        break;
    default:
        break;  // keep-alives only refresh lastHeard; the rest is out of place
    }
}

// Sequence 0 is rejected. Control channels count only when guaranteed, received by a client, and
// sent by the host.
void SessionEngine::handleData(Member& member, std::uint8_t flags, std::uint8_t channel, std::uint32_t seq,
                               const std::uint8_t* payload, std::size_t size, std::uint32_t now) {
    if (seq == 0) return;
    bool guaranteed = (flags & FLAG_GUARANTEED) != 0;
    if (channel != CHANNEL_USER && (!guaranteed || host_ || member.id != hostId_)) return;
    // plainSeen is a 64-bit window in which bit k marks highestPlain - k. With highest 10 and bits
    // 0b1, seq 12 shifts to 0b100 and sets bit 0, giving 0b101; then 11 sets bit 1 and is
    // delivered, and a second 11 is dropped. Anything 64 or more behind is dropped. Plain data
    // lost to a full queue is not retried.
    if (!guaranteed) {
        if (after(seq, member.highestPlain)) {
            std::uint32_t shift = seq - member.highestPlain;
            member.plainSeen = shift >= 64 ? 0 : member.plainSeen << shift;
            member.plainSeen |= 1;
            member.highestPlain = seq;
        } else {
            std::uint32_t back = member.highestPlain - seq;
            if (back >= 64 || (member.plainSeen >> back) & 1) return;
            member.plainSeen |= std::uint64_t{1} << back;
        }
        pushEvent(SessionEventKind::Data, member.id, payload, size, false);
        return;
    }
    auto ack = [&] { sendRaw(member, SK_ACK, 0, 0, seq, 0, nullptr, 0, now); };
    // A seq before expected was delivered already; acking it again stops the sender's resends.
    if (after(member.expected, seq)) {  // delivered before: the ack was lost
        ack();
        return;
    }
    std::uint32_t ahead = seq - member.expected;
    if (ahead == 0) {
        if (!deliverGuaranteed(member, channel, payload, size, now)) return;  // no room: the sender resends
        // Delivery can lose the session or remove this very member, which resets the slot; acking
        // or advancing expected then would touch a cleared slot.
        if (!findById(member.id) || state_ != SessionState::Member) return;   // it removed the member or us
        ack();
        ++member.expected;
        drainAhead(member, now);
        return;
    }
    // Past the window the datagram is neither held nor acked, so the sender resends it later.
    if (ahead >= SESSION_REORDER_WINDOW) return;
    // Held out-of-order messages sit in a ring indexed by seq; a duplicate keeps the first copy,
    // but it is acked either way.
    Member::Held& held = member.ahead[seq % SESSION_REORDER_WINDOW];
    if (!held.used) {
        held.used = true;
        held.channel = channel;
        held.payload.assign(payload, payload + size);
    }
    ack();
}

// Returns false only when the queue has no room, which makes the caller keep the message for
// later. A CREATED message about ourselves, a known id or a known address is accepted without
// effect. DESTROYED naming us ends the session, and DESTROYED naming the host is ignored.
bool SessionEngine::deliverGuaranteed(Member& member, std::uint8_t channel, const std::uint8_t* payload,
                                      std::size_t size, std::uint32_t now) {
    if (channel == CHANNEL_USER) return pushEvent(SessionEventKind::Data, member.id, payload, size, true);
    if (events_.size() >= settings_.queueCapacity + CONTROL_HEADROOM) return false;
    if (channel == CHANNEL_CREATED && size >= 10) {
        auto id = static_cast<std::int32_t>(le32(payload));
        PeerAddress address{le32(payload + 4), le16(payload + 8)};
        if (id <= 0 || id == localId_ || findById(id) || findByAddress(address)) return true;
        if (addMember(id, address, now)) pushEvent(SessionEventKind::PlayerCreated, id, nullptr, 0, false);
    } else if (channel == CHANNEL_DESTROYED && size >= 4) {
        auto id = static_cast<std::int32_t>(le32(payload));
        if (id == localId_) {
            lose();
        } else if (Member* gone = findById(id); gone && id != hostId_) {
            removeMember(*gone, false, now);
        }
    }
    return true;
}

// Delivers held messages from expected onward and stops at the first gap, at a full queue, or when
// delivery removed the member or lost the session. The id is copied first because the slot may be
// reset.
void SessionEngine::drainAhead(Member& member, std::uint32_t now) {
    for (;;) {
        Member::Held& held = member.ahead[member.expected % SESSION_REORDER_WINDOW];
        if (!held.used) return;
        std::int32_t id = member.id;
        if (!deliverGuaranteed(member, held.channel, held.payload.data(), held.payload.size(), now)) return;
        if (!findById(id) || state_ != SessionState::Member) return;
        held = Member::Held{};
        ++member.expected;
    }
}

// Times are compared by unsigned subtraction, so the 2^32 wrap of msClock is harmless.
void SessionEngine::tick(std::uint32_t now) {
    if (state_ == SessionState::Joining) {
        if (now - lastJoinSent_ >= settings_.joinResendMs) {
            std::uint8_t datagram[SESSION_HEADER_BYTES] = {SESSION_MAGIC, SK_JOIN};
            send_(context_, joinAddress_, datagram, sizeof datagram);
            lastJoinSent_ = now;
        }
        return;
    }
    if (state_ != SessionState::Member) return;
    for (Member& member : members_) {
        if (!member.used) continue;
        // A client never times out another client; it only hears from them and needs nothing back.
        bool judged = host_ || member.id == hostId_;  // the host judges clients, a client only the host
        if (judged && now - member.lastHeard > settings_.timeoutMs) {
            if (host_) {
                removeMember(member, true, now);
                continue;
            }
            lose();
            return;
        }
        for (Outgoing& out : member.unacked) {
            if (now - out.lastSent < settings_.resendMs) continue;
            out.lastSent = now;
            member.lastSent = now;
            send_(context_, member.address, out.datagram.data(), out.datagram.size());
        }
        if (judged && now - member.lastSent >= settings_.keepAliveMs)
            sendRaw(member, SK_KEEPALIVE, 0, 0, 0, 0, nullptr, 0, now);
        // Retries held messages that a full queue stopped earlier, now that the caller may have
        // drained events.
        drainAhead(member, now);
        if (state_ != SessionState::Member) return;
    }
}

// A guaranteed send fails only when SESSION_MAX_UNACKED are still outstanding, which is taken as
// the peer being gone.
bool SessionEngine::sendUser(Member& member, const std::uint8_t* bytes, std::size_t size, bool guaranteed,
                             std::uint32_t now) {
    if (!guaranteed) {
        sendRaw(member, SK_DATA, 0, CHANNEL_USER, member.nextPlain++, 0, bytes, size, now);
        return true;
    }
    if (sendGuaranteed(member, CHANNEL_USER, bytes, size, now)) return true;
    // A member that acknowledges nothing for this long is gone.
    if (host_) {
        removeMember(member, true, now);
    } else if (member.id == hostId_) {
        lose();
    }
    return false;
}

// False when any member could not be sent to. The loop stops when a failure lost the whole
// session, since the slots are then empty.
bool SessionEngine::sendToAll(const std::uint8_t* bytes, std::size_t size, bool guaranteed, std::uint32_t now) {
    if (state_ != SessionState::Member || size > SESSION_MAX_PAYLOAD) return false;
    bool all = true;
    for (Member& member : members_) {
        if (!member.used || sendUser(member, bytes, size, guaranteed, now)) continue;
        all = false;
        if (state_ != SessionState::Member) return false;
    }
    return all;
}

bool SessionEngine::sendTo(std::int32_t id, const std::uint8_t* bytes, std::size_t size, bool guaranteed,
                           std::uint32_t now) {
    if (state_ != SessionState::Member || size > SESSION_MAX_PAYLOAD) return false;
    Member* member = findById(id);
    return member && sendUser(*member, bytes, size, guaranteed, now);
}

// Farewells are raw and sent once: the host tells each member SK_END, and a client tells only the
// host SK_LEAVE. The state ends Closed whatever it was.
void SessionEngine::leave() {
    if (state_ == SessionState::Member) {
        for (Member& member : members_) {
            if (!member.used) continue;
            if (host_) {
                sendRaw(member, SK_END, 0, 0, 0, 0, nullptr, 0, 0);
            } else if (member.id == hostId_) {
                sendRaw(member, SK_LEAVE, 0, 0, 0, 0, nullptr, 0, 0);
            }
        }
    }
    for (Member& member : members_) member = Member{};
    state_ = SessionState::Closed;
}

// The smallest time until any resend, keep-alive or timeout, capped at limit. With resendMs 200
// and a send 150 ms ago it gives 50. Timeouts use timeoutMs + 1 because tick() acts only when the
// silence is strictly longer.
std::uint32_t SessionEngine::msUntilTick(std::uint32_t now, std::uint32_t limit) const {
    std::uint32_t wait = limit;
    auto due = [&](std::uint32_t since, std::uint32_t period) {
        std::uint32_t passed = now - since;
        wait = std::min(wait, passed >= period ? 0u : period - passed);
    };
    if (state_ == SessionState::Joining) due(lastJoinSent_, settings_.joinResendMs);
    if (state_ != SessionState::Member) return wait;
    for (const Member& member : members_) {
        if (!member.used) continue;
        for (const Outgoing& out : member.unacked) due(out.lastSent, settings_.resendMs);
        if (host_ || member.id == hostId_) {
            due(member.lastSent, settings_.keepAliveMs);
            due(member.lastHeard, settings_.timeoutMs + 1);
        }
    }
    return wait;
}

// ---- on a socket ----------------------------------------------------------------------

namespace {

// Port 0 lets the system choose; getsockname reports the port actually bound through *bound.
int openSocket(std::uint32_t ip, std::uint16_t port, std::uint16_t* bound, std::string* error) {
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        if (error) *error = std::string("socket: ") + std::strerror(errno);
        return -1;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(ip);
    address.sin_port = htons(port);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (error) *error = std::string("bind: ") + std::strerror(errno);
        ::close(fd);
        return -1;
    }
    *bound = ntohs(address.sin_port);
    return fd;
}

}  // namespace

// The engine sends through sendDatagram with this session as context.
UdpSession::UdpSession(int socket, std::uint16_t port, const SessionSettings& settings)
    : socket_(socket), port_(port), engine_(&UdpSession::sendDatagram, this, settings) {}

UdpSession::~UdpSession() {
    if (socket_ >= 0) ::close(socket_);
}

std::unique_ptr<UdpSession> UdpSession::host(const char* address, std::uint16_t port, const SessionSettings& settings,
                                             std::string* error) {
    std::uint32_t ip = 0;
    if (!parseIpv4(address, &ip)) {
        if (error) *error = "not an IPv4 address";
        return nullptr;
    }
    std::uint16_t bound = 0;
    int fd = openSocket(ip, port, &bound, error);
    if (fd < 0) return nullptr;
    std::unique_ptr<UdpSession> session(new UdpSession(fd, bound, settings));
    std::random_device random;
    std::uint32_t token = random();
    // A token of 0 is replaced by 1, so the host's token is never 0.
    session->engine_.startHost(token ? token : 1, msClock());
    return session;
}

// Blocks until the host accepts or refuses or joinTimeoutMs passes. Each wait() pumps the socket
// and ticks the engine, which repeats the join.
std::unique_ptr<UdpSession> UdpSession::join(const char* address, std::uint16_t port, const SessionSettings& settings,
                                             std::string* error, bool* refused) {
    if (refused) *refused = false;
    std::uint32_t ip = 0;
    if (!parseIpv4(address, &ip) || port == 0) {
        if (error) *error = "not an IPv4 address and port";
        return nullptr;
    }
    // A host on the loopback is joined from the loopback; nothing else can reach us then.
    std::uint32_t localIp = (ip >> 24) == 127 ? LOOPBACK_IP : INADDR_ANY;
    std::uint16_t bound = 0;
    int fd = openSocket(localIp, 0, &bound, error);
    if (fd < 0) return nullptr;
    std::unique_ptr<UdpSession> session(new UdpSession(fd, bound, settings));
    std::uint32_t start = msClock();
    session->engine_.startJoin(PeerAddress{ip, port}, start);
    // The loop condition keeps the remaining time positive, so the unsigned subtraction inside
    // cannot wrap.
    while (session->engine_.state() == SessionState::Joining && msClock() - start < settings.joinTimeoutMs)
        session->wait(settings.joinTimeoutMs - (msClock() - start));
    switch (session->engine_.state()) {
    case SessionState::Member:
        return session;
    case SessionState::Refused:
        if (refused) *refused = true;
        if (error) *error = "the session takes no new players";
        return nullptr;
    default:
        if (error) *error = "no answer from the host";
        return nullptr;
    }
}

void UdpSession::sendDatagram(void* context, const PeerAddress& to, const std::uint8_t* bytes, std::size_t size) {
    auto* self = static_cast<UdpSession*>(context);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(to.ip);
    address.sin_port = htons(to.port);
    // A full buffer or an unreachable port is a lost datagram, which the
    // protocol survives; the socket's own failure surfaces at the next read.
    (void)::sendto(self->socket_, bytes, size, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&address), sizeof address);
}

void UdpSession::pump() {
    // One byte over the maximum together with MSG_TRUNC makes an oversized datagram report its
    // full length, so it is dropped rather than parsed cut short.
    std::uint8_t buffer[SESSION_MAX_DATAGRAM + 1];
    // Bounded so a flood cannot hold the game thread; what is left waits in the socket.
    for (int i = 0; i < 4096; ++i) {
        sockaddr_in address{};
        socklen_t length = sizeof address;
        ssize_t got = ::recvfrom(socket_, buffer, sizeof buffer, MSG_TRUNC, reinterpret_cast<sockaddr*>(&address),
                                 &length);
        if (got < 0) {
            // ECONNREFUSED reports an earlier datagram sent to a closed port, not a fault of this
            // socket.
            if (errno == EINTR || errno == ECONNREFUSED) continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) engine_.fail();
            break;
        }
        if (address.sin_family != AF_INET || static_cast<std::size_t>(got) > SESSION_MAX_DATAGRAM) continue;
        engine_.receive(buffer, static_cast<std::size_t>(got),
                        PeerAddress{ntohl(address.sin_addr.s_addr), ntohs(address.sin_port)}, msClock());
    }
    // Ticks even when nothing arrived, so resends, keep-alives and timeouts still happen.
    engine_.tick(msClock());
}

// Sleeps until data arrives or the engine's next deadline, at most 60 s, and then always pumps.
void UdpSession::wait(std::uint32_t ms) {
    std::uint32_t limit = engine_.msUntilTick(msClock(), ms);
    pollfd entry{socket_, POLLIN, 0};
    ::poll(&entry, 1, static_cast<int>(std::min<std::uint32_t>(limit, 60000)));
    pump();
}

// These wrappers stamp the call with the current msClock time.
bool UdpSession::sendToAll(const void* bytes, std::size_t size, bool guaranteed) {
    return engine_.sendToAll(static_cast<const std::uint8_t*>(bytes), size, guaranteed, msClock());
}

bool UdpSession::sendTo(std::int32_t id, const void* bytes, std::size_t size, bool guaranteed) {
    return engine_.sendTo(id, static_cast<const std::uint8_t*>(bytes), size, guaranteed, msClock());
}

void UdpSession::leave() { engine_.leave(); }

}  // namespace plat
