// libFuzzer target for the sample sets' configuration files: the input up to
// its first zero byte is served from memory as "samples\banks.cfg" and read
// as the bank set, the rest as the set's own "samples\fuzz\fuzz.cfg" and read
// as a player's configuration. A set read holds 1 to 32 banks, a player read
// at least one channel. A fatal report ends that file's read cleanly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/datapath.h"
#include "core/fatal.h"
#include "fuzz/support/fuzzinput.h"
#include "fuzz/support/memfiles.h"
#include "sound/smp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FatalError = ThrowingFatalError;
    static char banks[DataPathMax], set[DataPathMax];
    static const bool ready = [] {
        unsetenv("KBT");
        unsetenv("DEBUG_SFXBANK");
        resetBaseDir();
        MakeBasePath(banks, "samples\\banks.cfg");
        MakeBasePath(set, "samples\\fuzz\\fuzz.cfg");
        return true;
    }();
    (void)ready;
    const auto* zero = static_cast<const std::uint8_t*>(std::memchr(data, 0, size));
    const std::size_t first = zero ? static_cast<std::size_t>(zero - data) : size;
    const std::uint8_t* rest = zero ? zero + 1 : data + size;
    memfiles::install({{banks, data, first}, {set, rest, static_cast<std::size_t>(data + size - rest)}});
    try {
        smpLoadBankSet();
        if (!smpBankSet || smpBankSet->MaxBanks < 1 || smpBankSet->MaxBanks > SMP_MAX_BANKS) std::abort();
    } catch (const FatalErrorRaised&) {
    }
    smpCloseAllBanks();
    SamplePlayer player;
    try {
        smpReadPlayerCfg("fuzz", &player);
        if (player.channelCount < 1) std::abort();
    } catch (const FatalErrorRaised&) {
    }
    return 0;
}
