// A session of up to eight machines over UDP: the session layer that the comms
// transport of subsystem 15 moves its packets through. One machine hosts (binds
// an address and port, admits members, gives each a player id and announces
// players created and destroyed); the others join it by address. Every member
// sends to every other member directly.
//
// Trust: a datagram's sender is the member whose address it came from, never a
// value in its bytes; datagrams from addresses outside the session are dropped,
// except a join request to the host. Guaranteed sends are acknowledged, resent
// until acknowledged and delivered once, in order per sender; the others at most
// once, in arrival order. The session is lost on a socket error, when the host
// falls silent (keep-alive time-out), ends the session or destroys our player.
//
// SessionEngine is the protocol without sockets (tests and fuzzing drive it with
// datagrams and a clock); UdpSession puts it on a socket. Single-threaded: the
// owner calls pump() (or wait()) and reads the events between frames.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace plat {

// An IPv4 address and port, both in host order.
struct PeerAddress {
    std::uint32_t ip = 0;
    std::uint16_t port = 0;
    bool operator==(const PeerAddress&) const = default;
};
// "a.b.c.d" to an address; false for anything else (no name look-ups).
bool parseIpv4(const char* text, std::uint32_t* ip);
constexpr std::uint32_t LOOPBACK_IP = 0x7F000001;

struct SessionSettings {
    std::uint32_t keepAliveMs = 500;        // a member says something at least this often
    std::uint32_t timeoutMs = 10000;        // silence after which a member (or the host) is gone
    std::uint32_t resendMs = 100;           // an unacknowledged guaranteed datagram goes again
    std::uint32_t joinResendMs = 200;       // a join request goes again
    std::uint32_t joinTimeoutMs = 5000;     // UdpSession::join gives up
    std::size_t queueCapacity = 256;        // events waiting to be read
};

constexpr int SESSION_MAX_MEMBERS = 8;             // the host included
constexpr std::size_t SESSION_MAX_PAYLOAD = 1024;  // bytes of one send
constexpr std::size_t SESSION_HEADER_BYTES = 16;
constexpr std::size_t SESSION_MAX_DATAGRAM = SESSION_HEADER_BYTES + SESSION_MAX_PAYLOAD;
constexpr std::size_t SESSION_REORDER_WINDOW = 64;  // guaranteed datagrams kept ahead of a gap, per sender
constexpr std::size_t SESSION_MAX_UNACKED = 512;    // guaranteed datagrams in flight to one member

// Datagram kinds (byte 1 of the 16-byte header). Test relays read them.
enum SessionKind : std::uint8_t {
    SK_JOIN = 1,       // client to host: admit me
    SK_ACCEPT = 2,     // host to client: aux = your id; payload: the host's id
    SK_REFUSE = 3,     // host to client: the session is full
    SK_DATA = 4,       // seq, flags bit 0 guaranteed, channel: 0 user, 1 created, 2 destroyed
    SK_ACK = 5,        // seq of a guaranteed datagram received
    SK_KEEPALIVE = 6,
    SK_LEAVE = 7,      // a client leaves
    SK_END = 8,        // the host ends the session
};
constexpr std::uint8_t SESSION_MAGIC = 0x51;
// Header: 0 magic, 1 kind, 2 flags, 3 channel, 4 token (u32 LE), 8 seq (u32 LE),
// 12 aux (u32 LE), then the payload.

enum class SessionEventKind : std::uint8_t { Data, PlayerCreated, PlayerDestroyed, SessionLost };

struct SessionEvent {
    SessionEventKind kind = SessionEventKind::Data;
    std::int32_t player = 0;   // the sender (Data) or the player created or destroyed
    bool guaranteed = false;   // Data: sent guaranteed
    std::uint16_t size = 0;    // Data: payload bytes
    std::array<std::uint8_t, SESSION_MAX_PAYLOAD> data{};
};

enum class SessionState : std::uint8_t { Idle, Joining, Member, Refused, Lost, Closed };

class SessionEngine {
public:
    // Hands one datagram to the network.
    using SendFn = void (*)(void* context, const PeerAddress& to, const std::uint8_t* bytes, std::size_t size);

    SessionEngine(SendFn send, void* context, const SessionSettings& settings);

    // Hosts a new session as player 1; token tells this session's datagrams apart
    // from those of an earlier one on the same port.
    void startHost(std::uint32_t token, std::uint32_t now);
    // Sends a join request to the host (and again every joinResendMs from tick).
    void startJoin(const PeerAddress& host, std::uint32_t now);

    // One datagram as it arrived from an address. Anything malformed, from
    // outside the session or out of place is dropped.
    void receive(const std::uint8_t* bytes, std::size_t size, const PeerAddress& from, std::uint32_t now);
    // Resends, keep-alives, time-outs and join retries due at now.
    void tick(std::uint32_t now);
    // Sends to every other member; false (nothing sent) when not a member, the
    // payload is too large, or a member has too many unacknowledged datagrams
    // (that member is then dropped: on a client, the host, so the session is lost).
    bool sendToAll(const std::uint8_t* bytes, std::size_t size, bool guaranteed, std::uint32_t now);
    // Sends to the one member with the id (an answer meant for its asker
    // alone); false when it is no member or as sendToAll.
    bool sendTo(std::int32_t id, const std::uint8_t* bytes, std::size_t size, bool guaranteed, std::uint32_t now);
    // The oldest waiting event; false when none.
    bool popEvent(SessionEvent& out);
    // A client says it leaves, the host ends the session; then Closed.
    void leave();
    // The socket failed: the session is lost.
    void fail();

    SessionState state() const { return state_; }
    bool isHost() const { return host_; }
    std::int32_t localId() const { return localId_; }
    std::int32_t hostId() const { return hostId_; }
    // Ids of the other members, in the order they became known.
    std::vector<std::int32_t> memberIds() const;
    std::size_t pendingEvents() const { return events_.size(); }
    // Milliseconds until tick has work, at most limit.
    std::uint32_t msUntilTick(std::uint32_t now, std::uint32_t limit) const;

private:
    struct Outgoing {
        std::uint32_t seq;
        std::uint32_t lastSent;
        std::vector<std::uint8_t> datagram;
    };
    struct Member {
        bool used = false;
        std::int32_t id = 0;
        PeerAddress address;
        std::uint32_t lastHeard = 0;
        std::uint32_t lastSent = 0;
        std::uint32_t nextGuaranteed = 1;
        std::uint32_t nextPlain = 1;
        std::deque<Outgoing> unacked;
        std::uint32_t expected = 1;      // next guaranteed seq to deliver
        struct Held {
            bool used = false;
            std::uint8_t channel = 0;
            std::vector<std::uint8_t> payload;
        };
        std::array<Held, SESSION_REORDER_WINDOW> ahead{};  // seq expected+1+i at (seq % window)
        std::uint32_t highestPlain = 0;  // highest unguaranteed seq seen
        std::uint64_t plainSeen = 0;     // bit i: highestPlain - i seen
    };

    Member* findByAddress(const PeerAddress& address);
    Member* findById(std::int32_t id);
    Member* addMember(std::int32_t id, const PeerAddress& address, std::uint32_t now);
    void removeMember(Member& member, bool announce, std::uint32_t now);
    // One user datagram to a member; false when it could not go (the member
    // acknowledges nothing and is dropped, or the session is lost).
    bool sendUser(Member& member, const std::uint8_t* bytes, std::size_t size, bool guaranteed, std::uint32_t now);
    void lose();
    bool pushEvent(SessionEventKind kind, std::int32_t player, const std::uint8_t* data, std::size_t size,
                   bool guaranteed);
    void sendRaw(Member& member, std::uint8_t kind, std::uint8_t flags, std::uint8_t channel, std::uint32_t seq,
                 std::uint32_t aux, const std::uint8_t* payload, std::size_t size, std::uint32_t now);
    bool sendGuaranteed(Member& member, std::uint8_t channel, const std::uint8_t* payload, std::size_t size,
                        std::uint32_t now);
    void handleData(Member& member, std::uint8_t flags, std::uint8_t channel, std::uint32_t seq,
                    const std::uint8_t* payload, std::size_t size, std::uint32_t now);
    // Applies one in-order guaranteed datagram; false when the queue has no room.
    bool deliverGuaranteed(Member& member, std::uint8_t channel, const std::uint8_t* payload, std::size_t size,
                           std::uint32_t now);
    void drainAhead(Member& member, std::uint32_t now);
    void admit(const PeerAddress& from, std::uint32_t now);

    SendFn send_;
    void* context_;
    SessionSettings settings_;
    SessionState state_ = SessionState::Idle;
    bool host_ = false;
    std::uint32_t token_ = 0;
    std::int32_t localId_ = -1;
    std::int32_t hostId_ = -1;
    std::int32_t nextId_ = 2;
    PeerAddress joinAddress_;
    std::uint32_t lastJoinSent_ = 0;
    std::array<Member, SESSION_MAX_MEMBERS> members_{};
    std::deque<SessionEvent> events_;
};

// The engine on a UDP socket bound to an IPv4 address.
class UdpSession {
public:
    ~UdpSession();
    UdpSession(const UdpSession&) = delete;
    UdpSession& operator=(const UdpSession&) = delete;

    // Hosts a session on address:port (port 0: the system picks). Null on a
    // socket error, with the reason in *error.
    static std::unique_ptr<UdpSession> host(const char* address, std::uint16_t port, const SessionSettings& settings,
                                            std::string* error);
    // Joins the session hosted at address:port, waiting at most joinTimeoutMs.
    // Null when refused (*refused set), timed out or on a socket error.
    static std::unique_ptr<UdpSession> join(const char* address, std::uint16_t port, const SessionSettings& settings,
                                            std::string* error, bool* refused);

    // Reads every datagram waiting on the socket, then runs the timers.
    void pump();
    // Waits until a datagram arrives or a timer is due, at most ms; then pumps.
    void wait(std::uint32_t ms);
    bool sendToAll(const void* bytes, std::size_t size, bool guaranteed);
    bool sendTo(std::int32_t id, const void* bytes, std::size_t size, bool guaranteed);
    bool popEvent(SessionEvent& out) { return engine_.popEvent(out); }
    // Leaves (client) or ends (host) the session; the socket stays until destruction.
    void leave();

    SessionEngine& engine() { return engine_; }
    const SessionEngine& engine() const { return engine_; }
    std::uint16_t boundPort() const { return port_; }

private:
    UdpSession(int socket, std::uint16_t port, const SessionSettings& settings);
    static void sendDatagram(void* context, const PeerAddress& to, const std::uint8_t* bytes, std::size_t size);

    int socket_;
    std::uint16_t port_;
    SessionEngine engine_;
};

}  // namespace plat
