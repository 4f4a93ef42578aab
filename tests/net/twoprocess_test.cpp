// Two machines on 127.0.0.1: this test program starts itself twice as a peer
// (the comms core, the message pump and the session transport, with receivers
// that print what they get), as host and as client, and drives them through
// their standard input. A relay between them can lose, repeat or hold back
// chosen datagrams. Every wait is bounded; the peers end by themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/fatal.h"
#include "kbtlib/comms/win/dplay.h"
#include "net/commain.h"
#include "net/linkup.h"
#include "net/netmsg.h"
#include "platform/system.h"
#include "platform/udpsession.h"
#include "sim/gamestate.h"

// The parent's environment, passed on to each child together with the extra entries.
extern char** environ;

namespace {

// ---- the peer (runs in the child processes) ----------------------------------------------------

void peerLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Every line for the test starts with "@@ ", so readMore can skip other output such as the test
// framework's, and each is flushed at once since the parent reads it through a pipe. Text past 511
// characters is cut.
void peerLine(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::printf("@@ %s\n", text);
    std::fflush(stdout);
}

// Installed as FatalError: the reason goes out as a FATAL line and the process exits with 3, which
// the host-loss tests expect.
void peerFatal(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    peerLine("FATAL %s", text);
    plat::exitProcess(3);
}

// Takes the place of every catalogue receiver: reads the type byte and the first data byte, the
// mark a msg command sets, and prints them after the sender.
void printingReceiver(ByteReader message, int) {
    std::uint8_t type = message.u8();
    std::uint8_t mark = message.u8();
    peerLine("MSG %d %d %d", NetSender, type, mark);
}

void peerLeft(std::int32_t id) {
    // Prints the departure, then still passes it to QueueLeftPlayer.
    peerLine("LEFT %d", id);
    QueueLeftPlayer(id);
}
void peerJoined(const char* name, std::int32_t id) { peerLine("JOINED %s %d", name, id); }

// Commands from the test, one per line: msg type mark mode, table, leave, quit; anything else, or
// a msg with a field missing, is ignored.
void peerCommand(const std::string& line) {
    char word[16] = {};
    int type = 0, mark = 0, mode = 0;
    int fields = std::sscanf(line.c_str(), "%15s %d %d %d", word, &type, &mark, &mode);
    std::string command = fields >= 1 ? word : "";
    if (command == "msg" && fields == 4) {
        // One message in a block of its own, sent at once in the mode given.
        NetMessageOut out(static_cast<std::uint8_t>(type));
        out.u8(1, static_cast<std::uint8_t>(mark));
        out.send("PeerSend");
        // The relay tests pair mode 0 with guaranteed datagrams and mode 1 with plain ones.
        SendNetBlock(static_cast<std::uint8_t>(mode));
    } else if (command == "table") {
        // Only rows whose commsId is not -1 are printed; TABLE_END tells the test the table is
        // complete.
        for (const CommsPlayer& p : CommsPlayers)
            if (p.commsId != -1) peerLine("PLAYER %d %d %d %s", p.index, p.commsId, p.flags, p.name);
        peerLine("TABLE_END");
    } else if (command == "leave") {
        // Ends the session and closes comms before exiting 0; quit below exits 0 without either.
        commsEndSession();
        commsClose();
        peerLine("LEFT_SESSION");
        plat::exitProcess(0);
    } else if (command == "quit") {
        plat::exitProcess(0);
    }
}

// Exit codes: 2 when commsOpen fails, 3 on a fatal error, 4 after 30 seconds, 0 on leave, quit or
// closed standard input.
void runPeer(const std::string& role) {
    FatalError = peerFatal;
    commsResetState();
    // Q71_NET_TIMEOUT sets the session timeout in milliseconds, 5000 when unset; keep-alives go
    // every 100 ms.
    const char* timeout = std::getenv("Q71_NET_TIMEOUT");
    DpSettings.session.timeoutMs = timeout ? static_cast<std::uint32_t>(std::atoi(timeout)) : 5000;
    DpSettings.session.keepAliveMs = 100;
    bool host = role == "host";
    CommsInfo.transport = 3;
    CommsInfo.comms_server_flag = host ? 1 : 0;
    // The client joins the port in Q71_NET_PORT, which Machines::link sets from the host's PORT
    // line or the relay.
    if (!host) DpSettings.port = static_cast<std::uint16_t>(std::atoi(std::getenv("Q71_NET_PORT")));
    std::snprintf(DpSettings.playerName, sizeof DpSettings.playerName, "%s", host ? "HOSTPILOT" : "CLIENTPILOT");
    for (NetMessageType& entry : NetMessageCatalogue)
        if (entry.receiver) entry.receiver = printingReceiver;
    commsSetPlayerLeftHook(peerLeft);
    commsSetPlayerJoinedHook(peerJoined);
    NetGameActive = 1;
    std::uint8_t code = commsOpen();
    peerLine("OPEN %d", code);
    if (code != 0) plat::exitProcess(2);
    // The parent waits for this line before it starts the client.
    if (host) peerLine("PORT %d", dpBoundPort());

    std::string pending;
    std::uint32_t start = plat::msClock();
    while (plat::msClock() - start < 30000) {
        // One frame: wait a little for commands, run the link step, then the
        // commands, so that what a command shows includes this frame's poll.
        pollfd in{0, POLLIN, 0};
        // Waits at most 5 ms for input, so a frame runs about every 5 ms even without commands.
        if (::poll(&in, 1, 5) > 0) {
            char buffer[256];
            ssize_t got = ::read(0, buffer, sizeof buffer);
            if (got <= 0) plat::exitProcess(0);  // the test is gone
            pending.append(buffer, static_cast<std::size_t>(got));
        }
        commsUpdateTime();
        // Until linked, each frame advances the link handshake; once it completes, listening
        // resumes and LINKED shows the local and server ids. After that each frame processes
        // received messages and flushes a block in mode 1.
        if (!CommsInfo.linked) {
            if (commsEstablishLink()) {
                commsResumeListening();
                peerLine("LINKED %d %d", CommsInfo.localId, CommsInfo.serverId);
            }
        } else {
            ProcessNetMessages();
            SendNetBlock(1);
        }
        // Only whole lines run; a partial command waits in pending for the rest.
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            peerCommand(line);
        }
    }
    peerLine("TIMEOUT");
    plat::exitProcess(4);
}

// Not a test: the entry of the peer processes, run with the filter below.
TEST(DISABLED_NetPeer, Run) {
    // Runs the peer only when Q71_NET_PEER names a role, otherwise returns at once; runPeer exits
    // the process, so in a peer this body never returns.
    const char* role = std::getenv("Q71_NET_PEER");
    if (role) runPeer(role);
}

// ---- the test's side ---------------------------------------------------------------------------

class Peer {
public:
    // Kills and reaps a child still running, so no peer outlives the test, then closes both pipe
    // ends.
    ~Peer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            int status;
            ::waitpid(pid_, &status, 0);
        }
        if (toChild_ >= 0) ::close(toChild_);
        if (fromChild_ >= 0) ::close(fromChild_);
    }

    // The child's standard input is the read end of one pipe and its standard output the write end
    // of the other; dup2 leaves the copies on 0 and 1 open across exec though the pipes are
    // close-on-exec. The child runs this same program filtered to the disabled peer test, with the
    // parent's environment plus the extras. The parent closes the child's ends, so reading sees
    // end of file once the child exits.
    bool start(const std::vector<std::string>& extraEnv) {
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) env.push_back(*e);
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string exe = "/proc/self/exe";
        std::string filter = "--gtest_filter=DISABLED_NetPeer.Run";
        std::string disabled = "--gtest_also_run_disabled_tests";
        char* argv[] = {exe.data(), filter.data(), disabled.data(), nullptr};
        int failed = posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        toChild_ = in[1];
        fromChild_ = out[0];
        // A failed spawn leaves no process to kill or reap.
        if (failed) pid_ = -1;
        return !failed;
    }

    void send(const std::string& line) {
        std::string text = line + "\n";
        ASSERT_EQ(::write(toChild_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

    // The next line (after the last one expected) that starts with the prefix,
    // without the "@@ " mark; empty when none comes within the time.
    std::string expect(const std::string& prefix, std::uint32_t limitMs = 8000) {
        // Lines are searched from cursor_, and the cursor moves past the match and every line
        // before it, so a later expect sees only newer lines. An empty prefix matches any line.
        // Returns empty early once the child's output closes.
        std::uint32_t start = plat::msClock();
        for (;;) {
            for (; cursor_ < lines_.size(); ++cursor_) {
                if (lines_[cursor_].rfind(prefix, 0) == 0) return lines_[cursor_++];
            }
            std::uint32_t passed = plat::msClock() - start;
            if (passed >= limitMs || !readMore(limitMs - passed)) return "";
        }
    }
    // Every line with the prefix that has come so far, reading for ms more.
    std::vector<std::string> collect(const std::string& prefix, std::uint32_t ms) {
        // Reads for the whole time unless the output closes, then scans every line read so far
        // from the first, ignoring cursor_ and leaving it, so earlier matches are included.
        std::uint32_t start = plat::msClock();
        while (plat::msClock() - start < ms && readMore(ms - (plat::msClock() - start))) {
        }
        std::vector<std::string> out;
        for (const std::string& line : lines_)
            if (line.rfind(prefix, 0) == 0) out.push_back(line);
        return out;
    }
    // Exit status once the process ends within the time; -1 otherwise.
    int exitStatus(std::uint32_t limitMs = 8000) {
        // Polls without blocking and drains output between polls, so a child blocked writing to a
        // full pipe can still finish. A death by signal shows as 128 plus the signal; pid_ is
        // cleared so the destructor does not kill it again.
        std::uint32_t start = plat::msClock();
        while (plat::msClock() - start < limitMs) {
            int status = 0;
            pid_t done = ::waitpid(pid_, &status, WNOHANG);
            if (done == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            readMore(20);  // drains the pipe while waiting
        }
        return -1;
    }
    void kill() {
        // Sends SIGKILL without waiting; the destructor or exitStatus reaps the child.
        if (pid_ > 0) ::kill(pid_, SIGKILL);
    }
    const std::vector<std::string>& lines() const { return lines_; }

private:
    // Waits at most 100 ms per call. A timeout or poll failure returns true so callers keep
    // waiting; only end of file or a read error return false. Complete lines with the "@@ " mark
    // are kept without it; other lines are dropped and an unfinished line stays in partial_.
    bool readMore(std::uint32_t ms) {
        pollfd entry{fromChild_, POLLIN, 0};
        if (::poll(&entry, 1, static_cast<int>(std::min<std::uint32_t>(ms, 100))) <= 0) return true;
        char buffer[4096];
        ssize_t got = ::read(fromChild_, buffer, sizeof buffer);
        if (got <= 0) return false;
        partial_.append(buffer, static_cast<std::size_t>(got));
        for (std::size_t end; (end = partial_.find('\n')) != std::string::npos;) {
            std::string line = partial_.substr(0, end);
            partial_.erase(0, end + 1);
            if (line.rfind("@@ ", 0) == 0) lines_.push_back(line.substr(3));
        }
        return true;
    }

    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
    // Bytes after the last newline, awaiting the rest of their line.
    std::string partial_;
    std::vector<std::string> lines_;
    // Index of the first line expect has not yet passed.
    std::size_t cursor_ = 0;
};

// What a relay may do with one datagram.
enum class Fate { Pass, Drop, Twice, Hold };
// Direction of a datagram through the relay; its value indexes held_.
enum class Way { ToHost, ToClient };

// What a datagram carries, as far as the rules look.
struct Carried {
    // Byte 1 of the session header.
    std::uint8_t sessionKind = 0;
    int commsKind = -1;   // the comms packet kind inside user data
    int firstType = -1;   // game data: the first message's type and mark
    int firstMark = -1;
    // Bit 0 of the session header's byte 2.
    bool guaranteed = false;
};

// Datagrams shorter than a session header keep every default. The comms kind is read only from
// data datagrams whose byte 3 is 0 and that carry at least 8 bytes past the header; the first
// message's type and mark are bytes 8 and 9 of a game-data packet.
Carried inspect(const std::vector<std::uint8_t>& d) {
    Carried c;
    if (d.size() < plat::SESSION_HEADER_BYTES) return c;
    c.sessionKind = d[1];
    c.guaranteed = (d[2] & 1) != 0;
    if (c.sessionKind != plat::SK_DATA || d[3] != 0 || d.size() < plat::SESSION_HEADER_BYTES + 8) return c;
    const std::uint8_t* packet = d.data() + plat::SESSION_HEADER_BYTES;
    c.commsKind = packet[0];
    if (c.commsKind == PKT_GAME_DATA && d.size() >= plat::SESSION_HEADER_BYTES + 10) {
        c.firstType = packet[8];
        c.firstMark = packet[9];
    }
    return c;
}

// A UDP relay on 127.0.0.1: the client joins its front port, it speaks to the
// host from its back socket. Runs on a thread of its own until destroyed.
class Relay {
public:
    using Rule = std::function<Fate(Way, const Carried&)>;

    // Both sockets are bound before the thread starts, so run never sees them unset; the back
    // socket's own port goes unused here.
    Relay(std::uint16_t hostPort, Rule rule) : hostPort_(hostPort), rule_(std::move(rule)) {
        front_ = openSocket(&frontPort_);
        std::uint16_t ignored;
        back_ = openSocket(&ignored);
        thread_ = std::thread([this] { run(); });
    }
    ~Relay() {
        // run checks stop_ between polls of at most 20 ms, so the join waits about that long.
        stop_ = true;
        thread_.join();
        ::close(front_);
        ::close(back_);
    }
    std::uint16_t port() const { return frontPort_; }

private:
    // Binds to loopback with port 0 so the system picks a free port, then reads it back with
    // getsockname.
    static int openSocket(std::uint16_t* port) {
        int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof a;
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
        *port = ntohs(a.sin_port);
        return fd;
    }
    void forward(Way way, const std::vector<std::uint8_t>& d) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(way == Way::ToHost ? hostPort_ : clientPort_);
        // Datagrams for the host leave from the back socket, those for the client from the front
        // one, the socket the client sends to.
        int fd = way == Way::ToHost ? back_ : front_;
        ::sendto(fd, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    // Drop discards; Hold keeps the datagram for its direction; Pass and Twice send it once or
    // twice and then release everything held in that direction behind it, so a held datagram
    // arrives after the next one. With no further datagram in that direction, held ones are never
    // sent.
    void pass(Way way, const std::vector<std::uint8_t>& d) {
        Fate fate = rule_(way, inspect(d));
        auto& held = held_[static_cast<int>(way)];
        if (fate == Fate::Drop) return;
        if (fate == Fate::Hold) {
            held.push_back(d);
            return;
        }
        forward(way, d);
        if (fate == Fate::Twice) forward(way, d);
        for (const auto& h : held) forward(way, h);  // what was held goes behind the next one
        held.clear();
    }
    // The client's port is learned from the source of each datagram at the front socket; datagrams
    // from the host are dropped until it is known.
    void run() {
        while (!stop_) {
            pollfd fds[2] = {{front_, POLLIN, 0}, {back_, POLLIN, 0}};
            if (::poll(fds, 2, 20) <= 0) continue;
            std::uint8_t buffer[2048];
            if (fds[0].revents & POLLIN) {
                sockaddr_in from{};
                socklen_t length = sizeof from;
                ssize_t got = ::recvfrom(front_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
                if (got > 0) {
                    clientPort_ = ntohs(from.sin_port);
                    pass(Way::ToHost, std::vector<std::uint8_t>(buffer, buffer + got));
                }
            }
            if (fds[1].revents & POLLIN) {
                ssize_t got = ::recv(back_, buffer, sizeof buffer, 0);
                if (got > 0 && clientPort_) pass(Way::ToClient, std::vector<std::uint8_t>(buffer, buffer + got));
            }
        }
    }

    std::uint16_t hostPort_;
    std::uint16_t frontPort_ = 0;
    std::uint16_t clientPort_ = 0;
    int front_ = -1;
    int back_ = -1;
    Rule rule_;
    // Held datagrams per direction, indexed by Way.
    std::vector<std::vector<std::uint8_t>> held_[2];
    // Set by the test's thread, read by the relay's.
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// ---- scenarios ---------------------------------------------------------------------------------

struct Machines {
    // Members are destroyed in reverse order: the relay stops first, then the client and the host
    // are killed.
    Peer host;
    Peer client;
    std::unique_ptr<Relay> relay;
    std::uint16_t hostPort = 0;

    // Starts the host, optionally a relay, then the client; true once both are linked.
    bool link(Relay::Rule rule = nullptr, std::vector<std::string> clientEnv = {}) {
        // The host's PORT line gives its port; with a rule, a relay sits in front of the host and
        // the client joins the relay instead. Success needs the host to report local and server id
        // 1, and the client local id 2 with server 1.
        if (!host.start({"Q71_NET_PEER=host"})) return false;
        std::string port = host.expect("PORT ");
        if (port.empty()) return false;
        hostPort = static_cast<std::uint16_t>(std::atoi(port.c_str() + 5));
        std::uint16_t joinPort = hostPort;
        if (rule) {
            relay = std::make_unique<Relay>(hostPort, std::move(rule));
            joinPort = relay->port();
        }
        clientEnv.push_back("Q71_NET_PEER=client");
        clientEnv.push_back("Q71_NET_PORT=" + std::to_string(joinPort));
        if (!client.start(clientEnv)) return false;
        return host.expect("LINKED") == "LINKED 1 1" && client.expect("LINKED") == "LINKED 2 1";
    }
    // Takes lines of any kind in turn, keeping PLAYER rows, until TABLE_END or a wait runs out.
    static std::vector<std::string> table(Peer& peer) {
        peer.send("table");
        std::vector<std::string> rows;
        for (std::string row; !(row = peer.expect("")).empty() && row != "TABLE_END";)
            if (row.rfind("PLAYER ", 0) == 0) rows.push_back(row);
        return rows;
    }
};

// Rows read index, comms id, flags and name; each side lists itself at index 0.
const std::vector<std::string> HostTable = {"PLAYER 0 1 3 HOSTPILOT", "PLAYER 1 2 3 CLIENTPILOT"};
const std::vector<std::string> ClientTable = {"PLAYER 0 2 3 CLIENTPILOT", "PLAYER 1 1 3 HOSTPILOT"};

// The marks of the messages a peer printed, in order.
std::vector<int> marks(Peer& peer, int type, int lastMark) {
    // Waits for the line with the last mark, then gathers every line of the type from sender 1
    // read so far or within 200 ms more and takes the number after its last space, so a repeat
    // arriving late shows as an extra mark. Empty when the last mark never comes.
    std::vector<int> out;
    std::string last = "MSG 1 " + std::to_string(type) + " " + std::to_string(lastMark);
    std::string line = peer.expect(last);
    if (line.empty()) return out;
    for (const std::string& l : peer.collect("MSG 1 " + std::to_string(type) + " ", 200))
        out.push_back(std::atoi(l.c_str() + l.rfind(' ') + 1));
    return out;
}

// Three mode-0 blocks from the host must arrive in order; the client then sends one block in each
// mode. After leave, the host sees id 2 go and keeps only its own row; quit exits with 0.
TEST(TwoMachines, JoinExchangeBlocksAndLeave) {
    Machines m;
    ASSERT_TRUE(m.link());
    EXPECT_EQ(m.host.expect("JOINED"), "JOINED CLIENTPILOT 2");
    EXPECT_EQ(Machines::table(m.host), HostTable);
    EXPECT_EQ(Machines::table(m.client), ClientTable);

    for (int mark = 1; mark <= 3; ++mark) {
        m.host.send("msg 7 " + std::to_string(mark) + " 0");
    }
    EXPECT_EQ(marks(m.client, 7, 3), (std::vector<int>{1, 2, 3}));
    m.client.send("msg 8 41 0");
    m.client.send("msg 8 42 1");
    EXPECT_EQ(m.host.expect("MSG 2 8 41"), "MSG 2 8 41");
    EXPECT_EQ(m.host.expect("MSG 2 8 42"), "MSG 2 8 42");

    m.client.send("leave");
    EXPECT_EQ(m.client.expect("LEFT_SESSION"), "LEFT_SESSION");
    EXPECT_EQ(m.host.expect("LEFT"), "LEFT 2");
    EXPECT_EQ(Machines::table(m.host), std::vector<std::string>{HostTable[0]});
    m.host.send("quit");
    EXPECT_EQ(m.host.exitStatus(), 0);
}

TEST(TwoMachines, ClientEndsWhenTheHostEnds) {
    Machines m;
    ASSERT_TRUE(m.link());
    // The host ends its session properly; the client must stop with the link-loss fatal error and
    // exit code 3.
    m.host.send("leave");
    EXPECT_EQ(m.client.expect("FATAL"), "FATAL Modem Connection Lost");
    EXPECT_EQ(m.client.exitStatus(), 3);
}

TEST(TwoMachines, ClientEndsWhenTheHostFallsSilent) {
    Machines m;
    // The client's timeout is cut to 800 ms and the host is killed, so nothing says it left; the
    // client must notice the silence within expect's 8 seconds.
    ASSERT_TRUE(m.link(nullptr, {"Q71_NET_TIMEOUT=800"}));
    m.host.kill();
    EXPECT_EQ(m.client.expect("FATAL"), "FATAL Modem Connection Lost");
    EXPECT_EQ(m.client.exitStatus(), 3);
}

// How many times a scenario's rules acted (the relay thread counts, the test reads).
using Fired = std::shared_ptr<std::atomic<int>>;

// Occurrence n (from 1) of datagrams matching a test gets the fate.
Relay::Rule onOccurrence(Way way, std::function<bool(const Carried&)> match, int n, Fate fate, Fired fired) {
    // The match count is shared by every copy of the returned rule, so the relay's copy keeps it;
    // only matches in the given direction count, and every later match passes. fired is atomic
    // because the test reads it while the relay's thread changes it.
    auto seen = std::make_shared<int>(0);
    return [=](Way w, const Carried& c) {
        if (w != way || !match(c) || ++*seen != n) return Fate::Pass;
        ++*fired;
        return fate;
    };
}
// a decides first; b is asked only when a passes, so a datagram a acts on is not counted by b.
Relay::Rule both(Relay::Rule a, Relay::Rule b) {
    return [=](Way w, const Carried& c) {
        Fate f = a(w, c);
        return f != Fate::Pass ? f : b(w, c);
    };
}
auto kindIs(int kind) {
    return [kind](const Carried& c) { return c.commsKind == kind; };
}

// Each case links fresh processes through its own relay; fired must equal the number of rules,
// showing each loss or repeat really happened.
TEST(TwoMachinesThroughARelay, HandshakeSurvivesLossAndRepeats) {
    struct Case {
        const char* name;
        std::function<Relay::Rule(Fired)> rule;
        int rules;
    };
    const Case cases[] = {
        {"first Hello lost", [](Fired f) { return onOccurrence(Way::ToHost, kindIs(PKT_HELLO), 1, Fate::Drop, f); }, 1},
        {"Join in lost", [](Fired f) { return onOccurrence(Way::ToClient, kindIs(PKT_JOIN_IN), 1, Fate::Drop, f); }, 1},
        {"Hello, Join in and player info repeated",
         [](Fired f) {
             return both(onOccurrence(Way::ToHost, kindIs(PKT_HELLO), 1, Fate::Twice, f),
                         both(onOccurrence(Way::ToClient, kindIs(PKT_JOIN_IN), 1, Fate::Twice, f),
                              onOccurrence(Way::ToClient, kindIs(PKT_PLAYER_INFO), 1, Fate::Twice, f)));
         },
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fired fired = std::make_shared<std::atomic<int>>(0);
        Machines m;
        ASSERT_TRUE(m.link(c.rule(fired)));
        EXPECT_EQ(Machines::table(m.host), HostTable);
        EXPECT_EQ(Machines::table(m.client), ClientTable);
        EXPECT_EQ(*fired, c.rules);
    }
}

// The first guaranteed datagram to the client that starts with type 7 mark 2 is dropped, doubled
// or held behind the next one; in each case the client must print marks 1 to 4 once each, in
// order.
TEST(TwoMachinesThroughARelay, GuaranteedBlocksArriveOnceInOrder) {
    auto markTwo = [](const Carried& c) { return c.firstType == 7 && c.firstMark == 2 && c.guaranteed; };
    for (Fate fate : {Fate::Drop, Fate::Twice, Fate::Hold}) {
        SCOPED_TRACE(static_cast<int>(fate));
        Fired fired = std::make_shared<std::atomic<int>>(0);
        Machines m;
        ASSERT_TRUE(m.link(onOccurrence(Way::ToClient, markTwo, 1, fate, fired)));
        for (int mark = 1; mark <= 4; ++mark) m.host.send("msg 7 " + std::to_string(mark) + " 0");
        EXPECT_EQ(marks(m.client, 7, 4), (std::vector<int>{1, 2, 3, 4}));
        EXPECT_EQ(*fired, 1);
    }
}

// With mode 1 the block carrying mark 2 is dropped and not sent again, while marks 1 and 3 still
// arrive.
TEST(TwoMachinesThroughARelay, ALostPlainBlockLosesOnlyItsMessages) {
    auto markTwo = [](const Carried& c) { return c.firstType == 7 && c.firstMark == 2 && !c.guaranteed; };
    Fired fired = std::make_shared<std::atomic<int>>(0);
    Machines m;
    ASSERT_TRUE(m.link(onOccurrence(Way::ToClient, markTwo, 1, Fate::Drop, fired)));
    for (int mark = 1; mark <= 3; ++mark) m.host.send("msg 7 " + std::to_string(mark) + " 1");
    EXPECT_EQ(marks(m.client, 7, 3), (std::vector<int>{1, 3}));
    EXPECT_EQ(*fired, 1);
}

}  // namespace
