// The UDP session layer: the protocol engine on an in-memory wire that loses,
// repeats and reorders chosen datagrams under a test clock, and the socket
// session on 127.0.0.1.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/system.h"
#include "platform/udpsession.h"

using namespace plat;

namespace {

struct Datagram {
    PeerAddress from;
    PeerAddress to;
    std::vector<std::uint8_t> bytes;
};

struct Node;

// Datagrams wait on the wire until the test delivers them; a filter may drop,
// repeat or keep back each one as it is sent.
struct Wire {
    // Pass sends a datagram once, Drop discards it, Twice queues two copies, and Hold parks it in
    // held until release.
    enum class Fate { Pass, Drop, Twice, Hold };
    // Datagrams waiting for deliverAll, sent in order from the front; sends made while receiving
    // are appended and go out in the same pass.
    std::deque<Datagram> flying;
    std::vector<Datagram> held;
    std::vector<Node*> nodes;
    std::function<Fate(const Datagram&)> filter;
    // The test clock in milliseconds, passed to every receive and moved forward only by the tests.
    std::uint32_t now = 1000;

    void deliverAll();
    // Held datagrams join the back of the queue, so they reach their node after anything sent
    // before the release, which is how the tests reorder traffic.
    void release() {
        for (auto& d : held) flying.push_back(d);
        held.clear();
    }
};

struct Node {
    Wire* wire;
    PeerAddress address;
    SessionEngine engine;

    // Send callback given to the engine with the owning Node as context; the filter sees each
    // datagram once, at send time, so resends meet the filter again.
    static void send(void* context, const PeerAddress& to, const std::uint8_t* bytes, std::size_t size) {
        auto* self = static_cast<Node*>(context);
        Datagram d{self->address, to, std::vector<std::uint8_t>(bytes, bytes + size)};
        Wire::Fate fate = self->wire->filter ? self->wire->filter(d) : Wire::Fate::Pass;
        if (fate == Wire::Fate::Drop) return;
        if (fate == Wire::Fate::Hold) {
            self->wire->held.push_back(d);
            return;
        }
        self->wire->flying.push_back(d);
        if (fate == Wire::Fate::Twice) self->wire->flying.push_back(d);
    }
    // The engine keeps this pointer as its context and the wire keeps it in nodes, so a Node must
    // stay at one address while it lives; the fixture holds clients through unique_ptr for that
    // reason.
    Node(Wire* w, std::uint16_t port, const SessionSettings& settings)
        : wire(w), address{LOOPBACK_IP, port}, engine(&Node::send, this, settings) {
        wire->nodes.push_back(this);
    }

    // Drains the engine's queue, so each call returns only the events raised since the previous
    // one; tests call it to discard events they have already checked.
    std::vector<SessionEvent> events() {
        std::vector<SessionEvent> out;
        SessionEvent e;
        while (engine.popEvent(e)) out.push_back(e);
        return out;
    }
    // The first payload byte of each data event, in order.
    std::vector<int> dataMarks() {
        // Non-data events are drained too and thrown away.
        std::vector<int> marks;
        for (const SessionEvent& e : events())
            if (e.kind == SessionEventKind::Data) marks.push_back(e.data[0]);
        return marks;
    }
};

// Each receive may send replies, which are appended and delivered in this same loop; the guard
// caps the pass at 100000 datagrams so that traffic which keeps producing more cannot hang the
// test. A datagram whose target matches no node is discarded.
void Wire::deliverAll() {
    for (int guard = 0; guard < 100000 && !flying.empty(); ++guard) {
        Datagram d = flying.front();
        flying.pop_front();
        for (Node* node : nodes)
            if (node->address == d.to) node->engine.receive(d.bytes.data(), d.bytes.size(), d.from, now);
    }
}

// True for a data datagram with a payload past the header and zero in byte 3; the low bit of byte
// 2 must match guaranteed, so the filters can tell the two kinds of user data apart.
bool isUserData(const Datagram& d, bool guaranteed) {
    return d.bytes.size() > SESSION_HEADER_BYTES && d.bytes[1] == SK_DATA && d.bytes[3] == 0 &&
           ((d.bytes[2] & 1) != 0) == guaranteed;
}

// Short timers make a test need only a few clock steps: eight keep-alive steps of 50 ms cover 400
// ms, past the 300 ms time-out, and a queue of 16 is easy to overflow.
SessionSettings quickSettings() {
    SessionSettings s;
    s.keepAliveMs = 50;
    s.timeoutMs = 300;
    s.resendMs = 20;
    s.queueCapacity = 16;
    return s;
}

// Members are built in declaration order, so settings is ready before host is constructed from it.
class SessionEngineTest : public ::testing::Test {
protected:
    Wire wire;
    SessionSettings settings = quickSettings();
    Node host{&wire, 5000, settings};
    std::vector<std::unique_ptr<Node>> clients;

    // Client ports count up from 6000 so that each joiner has its own address; with nothing
    // dropped, one delivery pass finishes the join exchange.
    Node& join() {
        auto node = std::make_unique<Node>(&wire, static_cast<std::uint16_t>(6000 + clients.size()), settings);
        node->engine.startJoin(host.address, wire.now);
        wire.deliverAll();
        clients.push_back(std::move(node));
        return *clients.back();
    }
    void SetUp() override { host.engine.startHost(0xC0FFEE, wire.now); }
    // Moves the clock and runs every engine's timers, delivering what they send.
    void advance(std::uint32_t ms) {
        wire.now += ms;
        host.engine.tick(wire.now);
        for (auto& c : clients) c->engine.tick(wire.now);
        wire.deliverAll();
    }
    // Sends a three-byte payload whose first byte is the mark that dataMarks reports.
    void send(Node& from, std::uint8_t mark, bool guaranteed) {
        std::uint8_t payload[3] = {mark, 0xAA, 0x55};
        ASSERT_TRUE(from.engine.sendToAll(payload, sizeof payload, guaranteed, wire.now));
    }
};

TEST_F(SessionEngineTest, JoinGivesIdsAndEveryMemberLearnsOfTheOthers) {
    Node& a = join();
    Node& b = join();
    ASSERT_EQ(a.engine.state(), SessionState::Member);
    ASSERT_EQ(b.engine.state(), SessionState::Member);
    // The host holds id 1 and joiners receive ids in join order.
    EXPECT_EQ(a.engine.localId(), 2);
    EXPECT_EQ(b.engine.localId(), 3);
    EXPECT_EQ(a.engine.hostId(), 1);
    EXPECT_EQ(host.engine.memberIds(), (std::vector<std::int32_t>{2, 3}));
    EXPECT_EQ(a.engine.memberIds(), (std::vector<std::int32_t>{1, 3}));
    EXPECT_EQ(b.engine.memberIds(), (std::vector<std::int32_t>{1, 2}));
    // The host reports both joiners; a reports only b, which joined after it.
    auto hostEvents = host.events();
    ASSERT_EQ(hostEvents.size(), 2u);
    EXPECT_EQ(hostEvents[0].kind, SessionEventKind::PlayerCreated);
    EXPECT_EQ(hostEvents[1].player, 3);
    auto aEvents = a.events();
    ASSERT_EQ(aEvents.size(), 1u);
    EXPECT_EQ(aEvents[0].kind, SessionEventKind::PlayerCreated);
    EXPECT_EQ(aEvents[0].player, 3);

    // Every member reaches every other directly, and each knows the sender.
    send(b, 7, true);
    wire.deliverAll();
    for (Node* n : {&host, &a}) {
        auto events = n->events();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].player, 3);
        EXPECT_TRUE(events[0].guaranteed);
        EXPECT_EQ(events[0].size, 3);
    }
}

// The filter drops the first two join-or-accept datagrams in whatever order they are sent, which
// here is the first join and then the accept that answers the second join.
TEST_F(SessionEngineTest, LostJoinAndLostAcceptAreRepeatedWithTheSameId) {
    int dropped = 0;
    wire.filter = [&](const Datagram& d) {
        bool first = (d.bytes[1] == SK_JOIN || d.bytes[1] == SK_ACCEPT) && dropped < 2;
        if (first) ++dropped;
        return first ? Wire::Fate::Drop : Wire::Fate::Pass;
    };
    Node& a = join();  // the first join is lost
    EXPECT_EQ(a.engine.state(), SessionState::Joining);
    advance(settings.joinResendMs);  // the second arrives; its accept is lost
    EXPECT_EQ(a.engine.state(), SessionState::Joining);
    advance(settings.joinResendMs);
    EXPECT_EQ(a.engine.state(), SessionState::Member);
    EXPECT_EQ(a.engine.localId(), 2);
    // The host answered two joins from the same address, yet only one seat is taken.
    EXPECT_EQ(host.engine.memberIds(), (std::vector<std::int32_t>{2}));
}

// Guaranteed data reaches the application once and in order whatever the wire
// does to it; the resend timer repairs losses.
TEST_F(SessionEngineTest, GuaranteedDataArrivesOnceInOrder) {
    struct Case {
        const char* name;
        Wire::Fate fate;  // applied to the first send of mark 2
    };
    for (const Case& c : {Case{"lost", Wire::Fate::Drop}, Case{"repeated", Wire::Fate::Twice},
                          Case{"held back", Wire::Fate::Hold}}) {
        // Each case builds its own wire and nodes so that no state carries over from the previous
        // case.
        SCOPED_TRACE(c.name);
        Wire w;
        Node h(&w, 5000, settings), a(&w, 6000, settings);
        h.engine.startHost(9, w.now);
        a.engine.startJoin(h.address, w.now);
        w.deliverAll();
        // Discards the host's join event so that only data events remain afterwards.
        h.events();
        bool applied = false;
        w.filter = [&](const Datagram& d) {
            if (!applied && isUserData(d, true) && d.bytes[SESSION_HEADER_BYTES] == 2) {
                applied = true;
                return c.fate;
            }
            return Wire::Fate::Pass;
        };
        for (std::uint8_t mark = 1; mark <= 4; ++mark) {
            std::uint8_t payload[1] = {mark};
            ASSERT_TRUE(h.engine.sendToAll(payload, 1, true, w.now));
        }
        // First pass delivers what passed the filter; the release then sends any held copy of mark
        // 2 after marks 3 and 4.
        w.deliverAll();
        w.release();
        w.deliverAll();
        // Five resend periods give the host time to resend a lost mark 2 and the client time to
        // acknowledge.
        for (int i = 0; i < 5; ++i) {
            w.now += settings.resendMs;
            h.engine.tick(w.now);
            a.engine.tick(w.now);
            w.deliverAll();
        }
        EXPECT_EQ(a.dataMarks(), (std::vector<int>{1, 2, 3, 4}));
    }
}

TEST_F(SessionEngineTest, PlainDataIsAtMostOnceInArrivalOrder) {
    Node& a = join();
    std::vector<int> sent;
    wire.filter = [&](const Datagram& d) {
        if (!isUserData(d, false)) return Wire::Fate::Pass;
        switch (d.bytes[SESSION_HEADER_BYTES]) {
        case 2: return Wire::Fate::Drop;
        case 3: return Wire::Fate::Twice;
        case 4: return Wire::Fate::Hold;
        default: return Wire::Fate::Pass;
        }
    };
    // Marks: 1 passes, 2 is lost, 3 goes out twice, 4 is held back, 5 passes.
    for (std::uint8_t mark = 1; mark <= 5; ++mark) send(host, mark, false);
    wire.deliverAll();
    wire.release();
    wire.deliverAll();
    // Waiting past several resend periods shows that a lost plain datagram is never sent again.
    advance(settings.resendMs * 3);
    // Traced: 1, 3 and 5 arrive first, the second copy of 3 is discarded, and 4 arrives last after
    // the release, so plain data keeps arrival order rather than send order.
    EXPECT_EQ(a.dataMarks(), (std::vector<int>{1, 3, 5, 4}));
}

TEST_F(SessionEngineTest, DatagramsFromOutsideOrMalformedAreDropped) {
    Node& a = join();
    a.events();
    host.events();
    // A well-formed data datagram, copied from the wire.
    std::vector<std::uint8_t> good;
    wire.filter = [&](const Datagram& d) {
        if (isUserData(d, false) && good.empty()) good = d.bytes;
        return Wire::Fate::Pass;
    };
    send(a, 9, false);
    wire.deliverAll();
    ASSERT_EQ(host.dataMarks(), (std::vector<int>{9}));
    ASSERT_FALSE(good.empty());

    // Returns a copy of the captured datagram with one change applied.
    auto variant = [&](auto change) {
        std::vector<std::uint8_t> d = good;
        change(d);
        return d;
    };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        PeerAddress from;
    };
    PeerAddress stranger{LOOPBACK_IP, 7777};
    std::vector<Case> cases = {
        {"from a stranger", variant([](auto& d) { d[8] = 50; }), stranger},
        {"short", std::vector<std::uint8_t>(good.begin(), good.begin() + 15), a.address},
        {"bad magic", variant([](auto& d) { d[0] = 0; }), a.address},
        {"other session's token", variant([](auto& d) { d[4] ^= 1; d[8] = 51; }), a.address},
        {"oversize", variant([](auto& d) { d.resize(SESSION_MAX_DATAGRAM + 1); d[8] = 52; }), a.address},
        {"control from a client", variant([](auto& d) { d[2] = 1; d[3] = 2; d[8] = 1; }), a.address},
        {"sequence zero", variant([](auto& d) { d[8] = 0; }), a.address},
    };
    // Each malformed datagram is fed straight to the host, bypassing the wire; none may raise an
    // event.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.engine.receive(c.bytes.data(), c.bytes.size(), c.from, wire.now);
        EXPECT_EQ(host.engine.pendingEvents(), 0u);
    }
    // The stranger's datagram did not add a member.
    EXPECT_EQ(host.engine.memberIds(), (std::vector<std::int32_t>{2}));
}

TEST_F(SessionEngineTest, AFloodDropsPlainDataButNoGuaranteedData) {
    Node& a = join();
    a.events();
    for (int i = 0; i < 40; ++i) send(host, static_cast<std::uint8_t>(i), false);
    wire.deliverAll();
    // Plain data beyond the queue capacity is discarded while a does not drain its queue: of 40
    // sends only 16 are waiting.
    EXPECT_EQ(a.engine.pendingEvents(), settings.queueCapacity);
    a.events();

    for (int i = 0; i < 40; ++i) send(host, static_cast<std::uint8_t>(i), true);
    wire.deliverAll();
    std::vector<int> got;
    // Each round drains a's queue and moves the clock by one resend period so that the host
    // resends what did not fit; 40 marks at up to 16 per round need at least three rounds, and the
    // cap of 20 rounds ends a stalled test.
    for (int round = 0; round < 20 && got.size() < 40; ++round) {
        EXPECT_LE(a.engine.pendingEvents(), settings.queueCapacity);
        for (int m : a.dataMarks()) got.push_back(m);
        advance(settings.resendMs);
    }
    std::vector<int> expected;
    for (int i = 0; i < 40; ++i) expected.push_back(i);
    EXPECT_EQ(got, expected);
}

TEST_F(SessionEngineTest, LeavingAndEndingAreAnnounced) {
    Node& a = join();
    Node& b = join();
    a.events();
    b.events();
    host.events();
    a.engine.leave();
    // A leave is announced by the leaver itself; both other members see player 2 destroyed.
    wire.deliverAll();
    auto hostEvents = host.events();
    ASSERT_EQ(hostEvents.size(), 1u);
    EXPECT_EQ(hostEvents[0].kind, SessionEventKind::PlayerDestroyed);
    EXPECT_EQ(hostEvents[0].player, 2);
    auto bEvents = b.events();
    ASSERT_EQ(bEvents.size(), 1u);
    EXPECT_EQ(bEvents[0].kind, SessionEventKind::PlayerDestroyed);
    EXPECT_EQ(b.engine.memberIds(), (std::vector<std::int32_t>{1}));

    // When the host leaves, the remaining member's session ends rather than passing to another
    // member.
    host.engine.leave();
    wire.deliverAll();
    EXPECT_EQ(b.engine.state(), SessionState::Lost);
    auto lost = b.events();
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost[0].kind, SessionEventKind::SessionLost);
}

TEST_F(SessionEngineTest, SilenceEndsMembership) {
    Node& a = join();
    Node& b = join();
    a.events();
    host.events();
    // b falls silent: the host drops it after the time-out and tells a.
    wire.filter = [&](const Datagram& d) { return d.from == b.address ? Wire::Fate::Drop : Wire::Fate::Pass; };
    // Eight keep-alive steps are 400 ms, longer than the 300 ms time-out.
    for (int i = 0; i < 8; ++i) advance(settings.keepAliveMs);
    auto hostEvents = host.events();
    ASSERT_EQ(hostEvents.size(), 1u);
    EXPECT_EQ(hostEvents[0].kind, SessionEventKind::PlayerDestroyed);
    EXPECT_EQ(hostEvents[0].player, 3);
    EXPECT_EQ(a.engine.state(), SessionState::Member);
    // b, which hears the host, learns that it was destroyed: its session is lost.
    EXPECT_EQ(b.engine.state(), SessionState::Lost);

    // Now the host falls silent: a loses the session.
    wire.filter = [&](const Datagram& d) { return d.from == host.address ? Wire::Fate::Drop : Wire::Fate::Pass; };
    for (int i = 0; i < 8; ++i) advance(settings.keepAliveMs);
    EXPECT_EQ(a.engine.state(), SessionState::Lost);
}

TEST_F(SessionEngineTest, TheEighthJoinerIsRefused) {
    // The host fills one seat, so one fewer than the maximum can join before the next is refused.
    for (int i = 0; i < SESSION_MAX_MEMBERS - 1; ++i) ASSERT_EQ(join().engine.state(), SessionState::Member);
    EXPECT_EQ(join().engine.state(), SessionState::Refused);
}

TEST_F(SessionEngineTest, OneAddressAndPortTakesOneSeatHoweverOftenItJoins) {
    Node& a = join();
    ASSERT_EQ(a.engine.state(), SessionState::Member);
    // A bare header holding only the magic and the join kind, sent again and again from a's
    // address.
    const std::uint8_t joinRequest[SESSION_HEADER_BYTES] = {SESSION_MAGIC, SK_JOIN};
    for (int again = 0; again < SESSION_MAX_MEMBERS; ++again) {
        // Clears the queue so that each round sees only the host's reply to that round's join, and
        // so that replies never reach a.
        wire.flying.clear();
        host.engine.receive(joinRequest, sizeof joinRequest, a.address, wire.now);
        ASSERT_EQ(wire.flying.size(), 1u);
        EXPECT_EQ(wire.flying.front().bytes[1], SK_ACCEPT);
        // Byte 12 of the accept carries the id granted.
        EXPECT_EQ(wire.flying.front().bytes[12], 2) << "the seat it holds, given again";
    }
    wire.flying.clear();
    EXPECT_EQ(host.engine.memberIds(), (std::vector<std::int32_t>{2}));
    EXPECT_EQ(join().engine.state(), SessionState::Member) << "the other six seats stay free";
}

TEST_F(SessionEngineTest, SendToReachesTheOneMemberOnly) {
    Node& a = join();
    Node& b = join();
    a.events();
    b.events();
    std::uint8_t payload[2] = {7, 9};
    EXPECT_TRUE(host.engine.sendTo(3, payload, sizeof payload, true, wire.now));
    // An id that is not a member makes sendTo return false.
    EXPECT_FALSE(host.engine.sendTo(5, payload, sizeof payload, true, wire.now)) << "no such member";
    wire.deliverAll();
    EXPECT_TRUE(a.dataMarks().empty());
    EXPECT_EQ(b.dataMarks(), std::vector<int>{7});
}

// ---- on sockets -----------------------------------------------------------------------

bool waitForEvent(UdpSession& session, SessionEvent& out, std::uint32_t limitMs = 3000) {
    // Polls for an event, pumping the session with 50 ms waits, and gives up with false once
    // limitMs has passed; the unsigned subtraction keeps the elapsed time right across a clock
    // wrap.
    std::uint32_t start = msClock();
    while (!session.popEvent(out)) {
        if (msClock() - start > limitMs) return false;
        session.wait(50);
    }
    return true;
}

TEST(UdpSessionTest, HostAndClientOnLoopback) {
    SessionSettings settings;
    settings.timeoutMs = 2000;
    std::string error;
    // Binding to port 0 lets the system choose the port, which boundPort then reports.
    auto host = UdpSession::host("127.0.0.1", 0, settings, &error);
    ASSERT_TRUE(host) << error;
    ASSERT_NE(host->boundPort(), 0);
    // The host answers only while it is pumped: a helper thread would be a
    // second reader, so the join runs against a host that the test pumps by
    // waiting on its socket before the client waits on its own.
    std::unique_ptr<UdpSession> client;
    bool refused = false;
    // join blocks until it is accepted, so it runs on its own thread while this thread pumps the
    // host.
    std::thread joiner([&] { client = UdpSession::join("127.0.0.1", host->boundPort(), settings, &error, &refused); });
    SessionEvent event;
    ASSERT_TRUE(waitForEvent(*host, event)) << "no join reached the host";
    EXPECT_EQ(event.kind, SessionEventKind::PlayerCreated);
    EXPECT_EQ(event.player, 2);
    // The thread must finish before client and error are read.
    joiner.join();
    ASSERT_TRUE(client) << error;
    EXPECT_EQ(client->engine().localId(), 2);

    const char text[] = "over the loopback";
    // sizeof text includes the terminating zero, so the received bytes can be read back as a C
    // string.
    ASSERT_TRUE(client->sendToAll(text, sizeof text, true));
    ASSERT_TRUE(waitForEvent(*host, event));
    EXPECT_EQ(event.kind, SessionEventKind::Data);
    EXPECT_EQ(event.player, 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(event.data.data())), text);
    // Sends only the first four bytes, plain rather than guaranteed.
    ASSERT_TRUE(host->sendToAll(text, 4, false));
    ASSERT_TRUE(waitForEvent(*client, event));
    EXPECT_EQ(event.player, 1);
    EXPECT_EQ(event.size, 4);

    host->leave();
    ASSERT_TRUE(waitForEvent(*client, event));
    EXPECT_EQ(event.kind, SessionEventKind::SessionLost);
}

TEST(UdpSessionTest, JoiningNobodyTimesOut) {
    SessionSettings settings;
    settings.joinTimeoutMs = 300;
    std::string error;
    // A bound socket that never answers stands for a host that is not there.
    auto silent = UdpSession::host("127.0.0.1", 0, settings, &error);
    ASSERT_TRUE(silent);
    // Starts as true so that the check below shows join wrote false for a time-out.
    bool refused = true;
    EXPECT_FALSE(UdpSession::join("127.0.0.1", silent->boundPort(), settings, &error, &refused));
    EXPECT_FALSE(refused);
    EXPECT_FALSE(UdpSession::join("localhost", 1234, settings, &error, &refused)) << "names are not looked up";
}

}  // namespace
