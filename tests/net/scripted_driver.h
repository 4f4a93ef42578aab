// Test support: a transport for the comms core that the test scripts. Packets
// queued with deliver() are handed out by the next commsGetNewData; every
// send (to all or to one member) is recorded; the clock is a number the test moves.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "net/commain.h"

struct SentPacket {
    std::uint8_t kind;
    std::uint8_t flag;
    std::vector<std::uint8_t> data;
    std::int32_t to = -1;  // the one member it went to; -1 every member
};

struct ScriptedDriver {
    // Set by the test before commsOpen.
    std::int32_t localId = 2;
    std::int32_t sessionHost = -1;
    std::uint8_t initCode = 0;
    std::uint8_t resetResult = 1;
    std::int16_t playerCount = 0;
    std::int32_t players[COMMS_PLAYERS] = {-1, -1, -1, -1, -1, -1, -1, -1};

    struct Incoming {
        std::uint8_t kind;
        std::int32_t sender;
        std::int32_t time;
        std::vector<std::uint8_t> data;
        std::uint8_t state = SLOT_FULL;
    };
    std::deque<Incoming> waiting;
    std::vector<SentPacket> sent;
    std::vector<std::string> calls;
    alignas(16) std::uint8_t buffers[PACKET_SLOTS * SLOT_BYTES] = {};

    void setPlayers(std::initializer_list<std::int32_t> ids);
    void deliver(std::uint8_t kind, std::int32_t sender, std::vector<std::uint8_t> data, std::int32_t time = 0) {
        if (data.size() > COMMS_MAX_DATA) throw std::length_error("a scripted packet longer than a slot");
        waiting.push_back({kind, sender, time, std::move(data)});
    }
    // Sent packets of one kind.
    std::vector<SentPacket> sentOf(std::uint8_t kind) const;
};

// The driver the installed routines use; the fixture owns it.
extern ScriptedDriver* Scripted;
void installScriptedDriver(CommsDriver& routines);

// The test clock behind MsClock.
extern std::uint32_t FakeNow;
std::uint32_t fakeClock();

// Field builders for system packets.
std::vector<std::uint8_t> commsPlayerBytes(std::int32_t id, const char* name, std::uint8_t index = 0);
std::vector<std::uint8_t> helloBytes(std::int32_t id, const char* name = "PILOT");
std::vector<std::uint8_t> idBytes(std::int32_t id);
std::vector<std::uint8_t> playerInfoBytes(std::int32_t id, const char* name = "HOST");
std::vector<std::uint8_t> joinInBytes(std::int32_t id);
