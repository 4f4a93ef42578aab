// The speech converter's work for a 10-second message at high quality:
// decoding our speech codec, resampling to 22050 Hz and the 127-tap low-pass,
// on the converter's thread (submitted and waited for), reported as the
// message's playing time per second of work (x_realtime; the aim is 100).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/codec.h"
#include "sound/smp.h"
#include "sound/speechcvt.h"

namespace {

void BM_SpeechMessageHighQuality(benchmark::State& state) {
    InitDSPConverter(SPEECH_CAPACITY, 1);
    // Ten one-second phrases of a gliding tone.
    std::vector<std::vector<std::uint8_t>> stored;
    std::vector<Sample> samples(10);
    std::vector<Sample*> table;
    for (int n = 0; n < 10; ++n) {
        std::vector<std::int16_t> pcm(8000);
        for (std::size_t i = 0; i < pcm.size(); ++i)
            pcm[i] = static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * (200.0 + 20 * n + i * 0.01) * i / 8000));
        stored.push_back(plat::codecEncodeSpeech(pcm.data(), pcm.size()));
    }
    for (int n = 0; n < 10; ++n) {
        samples[n].type = 3;
        samples[n].data = stored[n].data();
        samples[n].dataSize = static_cast<std::int32_t>(stored[n].size());
        table.push_back(&samples[n]);
    }
    const std::int32_t numbers[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::vector<std::uint8_t> buffer(SPEECH_CAPACITY);
    std::int64_t messages = 0;
    for (auto _ : state) {
        std::uint8_t* at = buffer.data();
        SubmitSpeechConversion(table.data(), 10, numbers, 10, &at);
        waitSpeechConverterIdle(60000);
        if (at == buffer.data()) state.SkipWithError("the message was abandoned");
        ++messages;
    }
    state.counters["x_realtime"] = benchmark::Counter(10.0 * static_cast<double>(messages), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SpeechMessageHighQuality)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
