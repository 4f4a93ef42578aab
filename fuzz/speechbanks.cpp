// libFuzzer target for the speech banks: the input's first two bytes give the
// length of an ".idx" image, the rest after it is the ".bin" image; every one
// of the 22 banks gets a copy, and each message record of the first kinds is
// compiled for every voice with parameter words taken from the input. A fatal
// report ends the input cleanly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "cockpit/avm.h"
#include "core/fatal.h"
#include "sound/speech.h"
#include "tests/support/fatal_throw.h"

namespace {
std::uint8_t* copyOf(const std::uint8_t* data, std::size_t size) {
    auto* out = static_cast<std::uint8_t*>(std::malloc(size ? size : 1));
    if (size) std::memcpy(out, data, size);
    return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FatalError = ThrowingFatalError;
    if (size < 2) return 0;
    std::size_t idxSize = static_cast<std::size_t>(data[0] | data[1] << 8);
    if (idxSize > size - 2) idxSize = size - 2;
    const std::uint8_t* idx = data + 2;
    const std::uint8_t* bin = idx + idxSize;
    const std::size_t binSize = size - 2 - idxSize;
    for (SpeechBank& bank : SpeechBanks) {
        bank.index = copyOf(idx, idxSize);
        bank.count = static_cast<std::uint32_t>(idxSize / 4);
        bank.data = copyOf(bin, binSize);
        bank.size = static_cast<std::uint32_t>(binSize);
    }
    std::int32_t words[12] = {};
    for (std::size_t i = 0; i < 12 && i * 4 + 3 < binSize; ++i) std::memcpy(&words[i], bin + i * 4, 4);
    for (int kind = 0; kind < 4; ++kind)
        for (int voice = 0; voice < 8; ++voice) {
            AVM record{};
            try {
                CompileSpeechPhrases(kind, voice, words, &record);
            } catch (const FatalErrorRaised&) {
            }
        }
    FreeSpeechData();
    return 0;
}
