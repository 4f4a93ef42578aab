// The speech converter and its low-pass filter.
#include "sound/speechcvt.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/bytes.h"
#include "core/fatal.h"
#include "platform/codec.h"
#include "platform/system.h"
#include "sound/smp.h"

namespace {

using plat::CodecHeader;
using plat::CodecStream;

CodecStream* decodeStream = nullptr;
std::uint32_t decodeChunk = 0;   // source bytes of one decoding step
std::uint32_t decodeMaxOut = 0;  // the most one step produces
CodecStream* resampleStream = nullptr;
std::uint32_t resampleChunk = 0;
std::uint32_t resampleMaxOut = 0;
std::uint8_t* intermediate = nullptr;  // 2 x capacity bytes (the filter works in place)
std::uint32_t capacity = 0;
std::uint32_t playbackRate = 8000;
int quality = 0;
int resamplerStarts = 0;
std::atomic<int> postProcess{SPEECH_POST_LOWPASS};

// The job, written by the game thread while the converter is idle.
Sample** jobSamples = nullptr;
std::uint32_t jobTableSize = 0;
std::int32_t jobNumbers[SPEECH_JOB_SAMPLES];
int jobCount = 0;
std::uint8_t** jobWrite = nullptr;

std::atomic<std::uint8_t> idle{1};
plat::Event* wake = nullptr;      // manual reset ("dspg_convert_event")
plat::Event* finished = nullptr;  // set whenever the converter goes idle
bool threadStarted = false;
bool exitRegistered = false;

// The filter.
float taps[SPEECH_FILTER_TAPS];
bool tapsReady = false;
float delay[SPEECH_FILTER_TAPS - 1];  // the last inputs, oldest first

void markIdle() {
    idle = 1;
    if (finished) finished->set();
}

void designSpeechFilter() {
    constexpr int m = SPEECH_FILTER_TAPS / 2;
    constexpr double cut = 0.3;
    taps[m] = static_cast<float>(cut);
    for (int i = 1; i <= m; ++i) {
        const double v = std::sin(M_PI * cut * i) / (M_PI * i);
        taps[m + i] = taps[m - i] = static_cast<float>(v);
    }
    for (int n = 0; n < SPEECH_FILTER_TAPS; ++n)
        taps[n] *= static_cast<float>(0.54 - 0.46 * std::cos(2 * M_PI * n / (SPEECH_FILTER_TAPS - 1)));
    tapsReady = true;
}

bool startResampler(bool buffers) {
    if (!resampleStream) {
        if (plat::codecStreamOpen(&resampleStream, plat::codecPcmFormat(8000), plat::codecPcmFormat(22050)) !=
            plat::CODEC_OK) {
            resampleStream = nullptr;
            markIdle();
            return false;
        }
        resampleChunk = 16000;
        if (plat::codecStreamSize(resampleStream, resampleChunk, &resampleMaxOut) != plat::CODEC_OK) return false;
        ++resamplerStarts;
    }
    if (buffers && !intermediate) {
        intermediate = static_cast<std::uint8_t*>(std::malloc(2u * capacity));
        if (!intermediate) FatalError("No mem for speech buffers");
    }
    return true;
}

// Converts `length` bytes of source in chunks into `out`; false when the job
// is abandoned. `produced` receives the bytes written.
bool convertChunks(CodecStream* stream, std::uint32_t chunk, std::uint32_t maxOut, const std::uint8_t* source,
                   std::uint32_t length, std::uint8_t* out, std::uint32_t limit, std::uint32_t& produced,
                   std::uint32_t flags) {
    std::uint32_t used = 0;
    while (used < length) {
        if (produced + maxOut >= limit) return false;
        CodecHeader h;
        h.source = source + used;
        h.sourceLength = std::min(chunk, length - used);
        h.destination = out + produced;
        h.destinationLength = maxOut;
        if (plat::codecStreamPrepareHeader(stream, &h) != plat::CODEC_OK) return false;
        if (plat::codecStreamConvert(stream, &h, flags) != plat::CODEC_OK) {
            plat::codecStreamUnprepareHeader(stream, &h);
            return false;  // the job ends here; the thread marks it idle
        }
        flags &= ~plat::CODEC_CONVERT_START;
        used += h.sourceUsed;
        produced += h.destinationUsed;
        const bool empty = h.destinationUsed == 0;
        if (plat::codecStreamUnprepareHeader(stream, &h) != plat::CODEC_OK) return false;
        if (empty) return true;  // nothing more comes of this source
        if (produced >= limit) return false;
    }
    return true;
}

void resampleSpeech(std::uint32_t decoded) {
    std::uint8_t* at = *jobWrite;
    std::uint32_t produced = 0;
    if (!convertChunks(resampleStream, resampleChunk, resampleMaxOut, at, decoded, intermediate, capacity, produced,
                       plat::CODEC_CONVERT_START))
        return;
    if (postProcess == SPEECH_POST_LOWPASS) {
        const std::uint32_t n = produced / 2;
        std::int16_t* samples = reinterpret_cast<std::int16_t*>(intermediate);
        SpeechLowPassFilter(samples, n);
    }
    std::memcpy(at, intermediate, produced);
    *jobWrite = at + produced;
}

void runJob() {
    std::uint8_t* p = *jobWrite;
    std::uint32_t total = 0;
    for (int k = 0; k < jobCount; ++k) {
        const std::int32_t number = jobNumbers[k];
        if (number < 0 || static_cast<std::uint32_t>(number) >= jobTableSize) continue;
        const Sample* s = jobSamples[number];
        if (!s || !s->data || s->dataSize <= 0) continue;
        std::uint32_t produced = 0;
        if (!convertChunks(decodeStream, decodeChunk, decodeMaxOut, s->data, static_cast<std::uint32_t>(s->dataSize),
                           p, capacity - total, produced, plat::CODEC_CONVERT_BLOCKALIGN))
            return;  // abandoned: the write position stays
        p += produced;
        total += produced;
    }
    if (quality && resampleStream && intermediate) resampleSpeech(total);
    else *jobWrite = p;
}

// The converter goes idle only after the job it was woken for: the game
// thread marks it busy before the wake, so a waiter never sees the idle mark
// of the thread's start or of the job before, and the job's table stays in use
// until the mark.
void converterThread(void*) {
    for (;;) {
        wake->wait();
        wake->reset();
        runJob();
        markIdle();
    }
}

}  // namespace

void SpeechLowPassFilter(std::int16_t* samples, std::uint32_t n) {
    if (!tapsReady) designSpeechFilter();
    constexpr int history = SPEECH_FILTER_TAPS - 1;
    for (std::uint32_t i = 0; i < n; ++i) {
        const float x = samples[i];
        // y = sum taps[k] x[i - k]: the delay line holds x[i-126] .. x[i-1].
        double y = taps[0] * x;
        for (int k = 1; k < SPEECH_FILTER_TAPS; ++k) y += taps[k] * delay[history - k];
        std::memmove(delay, delay + 1, sizeof(float) * (history - 1));
        delay[history - 1] = x;
        samples[i] = static_cast<std::int16_t>(std::clamp<long>(std::lround(y), -32768, 32767));
    }
}

const float* speechFilterTaps() {
    if (!tapsReady) designSpeechFilter();
    return taps;
}

void resetSpeechFilterState() { std::fill(std::begin(delay), std::end(delay), 0.0f); }

int InitDSPConverter(std::uint32_t bytes, int q) {
    if (plat::codecMaxFormatSize() == 0) return 0;
    if (!decodeStream) {
        if (plat::codecStreamOpen(&decodeStream, plat::codecSpeechFormat(), plat::codecPcmFormat(8000)) !=
            plat::CODEC_OK) {
            decodeStream = nullptr;
            markIdle();
            return 0;
        }
        // One second of stored speech, rounded down to whole blocks.
        decodeChunk = plat::CODEC_SPEECH_BYTES_PER_SECOND / plat::CODEC_BLOCK_BYTES * plat::CODEC_BLOCK_BYTES;
        if (plat::codecStreamSize(decodeStream, decodeChunk, &decodeMaxOut) != plat::CODEC_OK) return 0;
    }
    if (capacity != bytes) {  // the intermediate buffer follows the capacity
        std::free(intermediate);
        intermediate = nullptr;
    }
    capacity = bytes;
    if (!exitRegistered) exitRegistered = AddExitFunction(FreeSpeechConverter) == 0;
    if (q) {
        if (!startResampler(true)) return 0;
        playbackRate = 22050;
    } else {
        playbackRate = 8000;
    }
    quality = q;
    if (!threadStarted) {
        wake = new plat::Event(true, false);
        finished = new plat::Event(true, true);
        if (!plat::startThread(converterThread, nullptr, 32 * 1024)) FatalError("Can't create speech converter thread");
        threadStarted = true;
    }
    return 1;
}

int SetSpeechOutputFormat(std::uint32_t bytes, int q) {
    if (capacity != bytes) {
        std::free(intermediate);
        intermediate = nullptr;
    }
    capacity = bytes;
    if (q) {
        if (!startResampler(true)) return 0;
        playbackRate = 22050;
    } else {
        playbackRate = 8000;
    }
    quality = q;
    return 1;
}

void SetSpeechPostProcess(int step) { postProcess = step; }

void SubmitSpeechConversion(Sample** samples, std::uint32_t tableSize, const std::int32_t* numbers, int count,
                            std::uint8_t** writePosition) {
    // Without a place to write (or anything to convert) there is no job.
    if (count <= 0 || !threadStarted || !writePosition || !*writePosition || !samples) {
        markIdle();
        return;
    }
    jobSamples = samples;
    jobTableSize = tableSize;
    jobCount = std::min(count, SPEECH_JOB_SAMPLES);
    std::copy(numbers, numbers + jobCount, jobNumbers);
    jobWrite = writePosition;
    idle = 0;
    finished->reset();
    wake->set();
}

int IsSpeechConverterIdle() { return idle.load(); }

bool waitSpeechConverterIdle(std::uint32_t milliseconds) {
    if (!finished) return true;
    return finished->waitFor(milliseconds);
}

void FreeSpeechConverter() {
    // The thread may be converting: leave what it uses when it is not idle.
    if (!idle) return;
    if (decodeStream && plat::codecStreamClose(decodeStream) != plat::CODEC_OK) markIdle();
    if (resampleStream && plat::codecStreamClose(resampleStream) != plat::CODEC_OK) markIdle();
    decodeStream = resampleStream = nullptr;
    std::free(intermediate);
    intermediate = nullptr;
}

void resetSpeechConverterForTests() {
    waitSpeechConverterIdle(10000);
    FreeSpeechConverter();
    capacity = 0;
    quality = 0;
    playbackRate = 8000;
    resamplerStarts = 0;
    postProcess = SPEECH_POST_LOWPASS;
    resetSpeechFilterState();
}

std::uint32_t speechPlaybackRate() { return playbackRate; }
int speechQuality() { return quality; }
int speechResamplerStarts() { return resamplerStarts; }

std::string MakeSpeechWav(const std::int16_t* samples, std::size_t count) {
    const std::vector<std::uint8_t> data = plat::codecEncodeSpeech(samples, count);
    std::string out;
    auto le16 = [&out](std::uint32_t v) {
        std::uint8_t b[2];
        writeLe16(b, static_cast<std::uint16_t>(v));
        out.append(reinterpret_cast<const char*>(b), 2);
    };
    auto le32 = [&out](std::uint32_t v) {
        std::uint8_t b[4];
        writeLe32(b, v);
        out.append(reinterpret_cast<const char*>(b), 4);
    };
    out = "RIFF";
    le32(static_cast<std::uint32_t>(4 + 8 + 18 + 8 + data.size()));
    out += "WAVEfmt ";
    le32(18);  // a compressed format: its extra-byte count follows
    le16(plat::CODEC_SPEECH_TAG);
    le16(1);
    le32(plat::CODEC_SPEECH_RATE);
    le32(plat::CODEC_SPEECH_BYTES_PER_SECOND);
    le16(plat::CODEC_BLOCK_BYTES);
    le16(4);
    le16(0);
    out += "data";
    le32(static_cast<std::uint32_t>(data.size()));
    out.append(data.begin(), data.end());
    return out;
}
