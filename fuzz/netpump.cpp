// Fuzzes the game message pump: game packets from the input go through
// ProcessNetMessages with the receivers the catalogue holds, so every receiver
// is fuzzed as it lands. No message may reach the fatal path, read outside its
// packet or stop the pump. Seeds are in fuzz/seeds/netpump (one game packet
// from a session player carrying a weapon's launch, removal and hit).
#include <cstddef>
#include <cstdint>

#include "fuzz/support/fuzzdriver.h"
#include "net/commain.h"
#include "net/netmsg.h"
#include "sim/gamestate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    ByteReader input(data + 1, size - 1);
    fuzzcomms::Input = nullptr;
    fuzzcomms::Now = 1000;
    fuzzcomms::open(data[0] & 1);
    CommsInfo.linked = 1;
    NetGameActive = 1;
    fuzzcomms::Input = &input;
    for (int step = 0; step < 32 && input.remaining() > 0; ++step) {
        fuzzcomms::Now += 20;
        commsUpdateTime();
        ProcessNetMessages();
        SendNetBlock(1);
    }
    fuzzcomms::Input = nullptr;
    NetGameActive = 0;
    commsResetState();
    return 0;
}
