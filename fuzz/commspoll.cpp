// Fuzzes the comms core's system packets: the input is a run of polls of a
// transport whose packets come from the input, into a host or a client, with
// the clock moving between polls. No packet may reach the fatal path or read
// outside its slot.
#include <cstddef>
#include <cstdint>

#include "fuzz/support/fuzzdriver.h"
#include "net/commain.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    ByteReader input(data + 1, size - 1);
    bool host = data[0] & 1;
    fuzzcomms::Input = nullptr;
    fuzzcomms::Now = 1000;
    fuzzcomms::open(host);
    fuzzcomms::Input = &input;
    for (int step = 0; step < 64 && input.remaining() > 0; ++step) {
        fuzzcomms::Now += static_cast<std::uint32_t>(input.u8()) * 10;
        commsUpdateTime();
        if (!CommsInfo.linked) {
            commsEstablishLink();
        } else {
            commsPoll();
        }
    }
    fuzzcomms::Input = nullptr;
    commsResetState();
    return 0;
}
