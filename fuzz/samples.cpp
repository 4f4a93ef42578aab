// Fuzzes the sample readers on untrusted bytes: the WAV reader on the input
// itself, then the bank-file reader on the same bytes as a bank text. A fatal
// error ends the input, not the process.
#include <cstdint>
#include <string>

#include "core/fatal.h"
#include "fuzz/support/fuzzinput.h"
#include "fuzz/support/memfiles.h"
#include "sound/smp.h"
#include "tests/support/fatal_throw.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FatalError = ThrowingFatalError;
    Sample wave;
    try {
        wavParse("fuzz.wav", data, static_cast<std::uint32_t>(size), &wave);
    } catch (const FatalErrorRaised&) {
    }
    std::free(wave.fileImage);

    // Packed files are unpacked by the data-file layer, whose decoders have
    // fuzz targets of their own.
    if (size >= 2 && ((data[0] == 'J' && data[1] == 'R') || (data[0] == 'R' && data[1] == 'A'))) return 0;
    const std::string& path = fuzzInputPath("fuzz.bnk");
    memfiles::install({{path, data, size}});
    SampleBank bank;
    try {
        smpReadBankFile(path.c_str(), "fuzz", &bank);
    } catch (const FatalErrorRaised&) {
    }
    for (std::uint32_t i = 0; bank.samples && i < bank.sampleCount; ++i) smpFreeSample(bank.samples[i]);
    std::free(bank.samples);
    return 0;
}
