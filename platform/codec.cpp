// The codec manager: our speech codec and the 8000 -> 22050 Hz resampler.
#include "platform/codec.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <new>

namespace plat {

namespace {

// The step sizes and index changes of 4-bit ADPCM.
constexpr std::int16_t kSteps[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// Index change for each 4-bit code: the low three bits carry the magnitude and bit 3 only the
// sign, so both halves of the table are the same; codes 0-3 shrink the step and codes 4-7 grow it.
constexpr int kIndexChange[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

// The running state, kept identical in encoder and decoder: predictor is the last rebuilt sample
// and index picks the current step in kSteps.
struct AdpcmState {
    int predictor = 0;
    int index = 0;
};

// One code applied to the state; the new sample.
int decodeNibble(AdpcmState& s, int code) {
    // The difference is rebuilt from the magnitude bits as step/8, plus step, step/2 and step/4
    // for bits 2, 1 and 0; at index 0 (step 7), code 7 gives 0 + 7 + 3 + 1 = 11.
    const int step = kSteps[s.index];
    int diff = step >> 3;
    if (code & 4) diff += step;
    if (code & 2) diff += step >> 1;
    if (code & 1) diff += step >> 2;
    // Bit 3 subtracts the difference. This clamp keeps the predictor a signed 16-bit sample, and
    // the index clamp below keeps every kSteps read inside its 89 entries.
    s.predictor = std::clamp(code & 8 ? s.predictor - diff : s.predictor + diff, -32768, 32767);
    s.index = std::clamp(s.index + kIndexChange[code & 15], 0, 88);
    return s.predictor;
}

// Quantises the gap between the sample and the prediction greedily against step, step/2 and
// step/4. From predictor 0 and index 0, sample 20 gives 20 ≥ 7 (code 4, rest 13), then 13 ≥ 3
// (code 6, rest 10), then 10 ≥ 1 (code 7). Decoding that gives 11 and moves the index to 8.
int encodeNibble(AdpcmState& s, int sample) {
    const int step = kSteps[s.index];
    int diff = sample - s.predictor;
    int code = 0;
    if (diff < 0) {
        code = 8;
        diff = -diff;
    }
    if (diff >= step) code |= 4, diff -= step;
    if (diff >= step >> 1) code |= 2, diff -= step >> 1;
    if (diff >= step >> 2) code |= 1;
    decodeNibble(s, code);  // keep the encoder's state as the decoder's
    return code;
}

// Which of the two conversions a stream performs, chosen once at open from the pair of formats.
enum class Kind { Speech, Resample };

// Test seam: fakeOpenCount opens remain to be answered with fakeOpenResult; both are read and
// written without a lock.
std::atomic<int> fakeOpenCount{0};
std::atomic<std::int32_t> fakeOpenResult{0};

// True only for 16-bit mono PCM at exactly this rate; avgBytesPerSecond and blockAlign are not
// checked.
bool samePcm(const CodecFormat& f, std::uint32_t rate) {
    return f.tag == CODEC_PCM_TAG && f.channels == 1 && f.bitsPerSample == 16 && f.samplesPerSecond == rate;
}

}  // namespace

struct CodecStream {
    Kind kind;
    // Headers prepared on this stream and not yet unprepared; codecStreamClose refuses while this
    // is above 0.
    int prepared = 0;
    // Resampler state: the position of the next output in 1/22050 of an
    // input sample (exact), relative to the next chunk; from -22050 on it
    // lies after the last sample of the previous chunk.
    std::int64_t position = 0;
    // The final input sample of the previous chunk, read as sample -1 when an output falls between
    // chunks. haveLast says whether such a chunk has been converted since the open or the last
    // CODEC_CONVERT_START.
    std::int16_t last = 0;
    bool haveLast = false;
};

CodecFormat codecSpeechFormat() {
    CodecFormat f;
    f.tag = CODEC_SPEECH_TAG;
    f.channels = 1;
    f.samplesPerSecond = CODEC_SPEECH_RATE;
    f.avgBytesPerSecond = CODEC_SPEECH_BYTES_PER_SECOND;
    f.blockAlign = CODEC_BLOCK_BYTES;
    f.bitsPerSample = 4;
    return f;
}

CodecFormat codecPcmFormat(std::uint32_t rate) {
    CodecFormat f;
    f.tag = CODEC_PCM_TAG;
    f.channels = 1;
    f.samplesPerSecond = rate;
    f.avgBytesPerSecond = rate * 2;
    f.blockAlign = 2;
    f.bitsPerSample = 16;
    return f;
}

std::uint32_t codecMaxFormatSize() { return 50; }

void codecFakeOpenResult(CodecResult result, int count) {
    fakeOpenResult = result;
    fakeOpenCount = count;
}

// Any other pair of formats, including PCM at other rates or stereo, gives CODEC_ERR_NOTPOSSIBLE
// and leaves *out null.
CodecResult codecStreamOpen(CodecStream** out, const CodecFormat& from, const CodecFormat& to) {
    if (!out) return CODEC_ERR_INVALPARAM;
    *out = nullptr;
    // A pending fake uses up one open even when its result is CODEC_OK; in that case the open goes
    // ahead normally.
    if (fakeOpenCount > 0) {
        --fakeOpenCount;
        if (fakeOpenResult != CODEC_OK) return static_cast<CodecResult>(fakeOpenResult.load());
    }
    Kind kind;
    if (from.tag == CODEC_SPEECH_TAG && from.channels == 1 && from.samplesPerSecond == CODEC_SPEECH_RATE &&
        samePcm(to, CODEC_SPEECH_RATE))
        kind = Kind::Speech;
    else if (samePcm(from, CODEC_SPEECH_RATE) && samePcm(to, 22050))
        kind = Kind::Resample;
    else
        return CODEC_ERR_NOTPOSSIBLE;
    *out = new (std::nothrow) CodecStream{kind};
    return *out ? CODEC_OK : CODEC_ERR_INVALPARAM;
}

// Speech gives 480 bytes for each whole 124-byte block. Resampling bounds the outputs generously:
// 480 bytes (240 samples) give (5292000 + 7999) / 8000 = 662, plus 2, that is 664 samples or 1328
// bytes. A result of 0, such as a speech source under 124 bytes, is reported as an error.
CodecResult codecStreamSize(CodecStream* stream, std::uint32_t sourceBytes, std::uint32_t* destinationBytes) {
    if (!stream || !destinationBytes) return CODEC_ERR_INVALPARAM;
    if (stream->kind == Kind::Speech) {
        *destinationBytes = sourceBytes / CODEC_BLOCK_BYTES * CODEC_BLOCK_SAMPLES * 2;
    } else {
        const std::uint64_t samples = sourceBytes / 2;
        *destinationBytes = static_cast<std::uint32_t>((samples * 22050 + 7999) / 8000 + 2) * 2;
    }
    return *destinationBytes ? CODEC_OK : CODEC_ERR_INVALPARAM;
}

// Both buffers must be set; the header is marked prepared, its done flag is cleared and it is
// counted on the stream.
CodecResult codecStreamPrepareHeader(CodecStream* stream, CodecHeader* header) {
    if (!stream || !header || !header->source || !header->destination) return CODEC_ERR_INVALPARAM;
    header->prepared = true;
    header->done = false;
    ++stream->prepared;
    return CODEC_OK;
}

CodecResult codecStreamUnprepareHeader(CodecStream* stream, CodecHeader* header) {
    if (!stream || !header) return CODEC_ERR_INVALPARAM;
    if (!header->prepared) return CODEC_ERR_UNPREPARED;
    header->prepared = false;
    --stream->prepared;
    return CODEC_OK;
}

CodecResult codecStreamConvert(CodecStream* stream, CodecHeader* header, std::uint32_t flags) {
    if (!stream || !header) return CODEC_ERR_INVALPARAM;
    if (!header->prepared) return CODEC_ERR_UNPREPARED;
    header->sourceUsed = header->destinationUsed = 0;
    if (stream->kind == Kind::Speech) {
        // Only whole blocks that fit both buffers are converted. A trailing partial block stays
        // unconsumed, as sourceUsed shows, for the caller to pass again.
        const std::uint32_t blocks = std::min(header->sourceLength / CODEC_BLOCK_BYTES,
                                              header->destinationLength / (CODEC_BLOCK_SAMPLES * 2));
        std::vector<std::int16_t> pcm(CODEC_BLOCK_SAMPLES);
        for (std::uint32_t b = 0; b < blocks; ++b) {
            codecDecodeSpeech(header->source + b * CODEC_BLOCK_BYTES, CODEC_BLOCK_BYTES, pcm.data(), pcm.size());
            std::uint8_t* to = header->destination + b * CODEC_BLOCK_SAMPLES * 2;
            for (std::uint32_t i = 0; i < CODEC_BLOCK_SAMPLES; ++i) {
                // Samples are written little-endian, low byte first.
                to[2 * i] = static_cast<std::uint8_t>(pcm[i]);
                to[2 * i + 1] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(pcm[i]) >> 8);
            }
        }
        header->sourceUsed = blocks * CODEC_BLOCK_BYTES;
        header->destinationUsed = blocks * CODEC_BLOCK_SAMPLES * 2;
    } else {
        // Start forgets earlier chunks: the first output lands exactly on this chunk's first
        // sample and nothing from before is interpolated.
        if (flags & CODEC_CONVERT_START) {
            stream->position = 0;
            stream->haveLast = false;
        }
        const std::uint32_t n = header->sourceLength / 2;
        // Input sample i of this chunk, read little-endian; index -1 stands for the previous
        // chunk's last sample.
        auto in = [&](long i) -> double {
            if (i < 0) return stream->last;
            const std::uint8_t* p = header->source + 2 * i;
            return static_cast<std::int16_t>(p[0] | p[1] << 8);
        };
        // Positions count in units of 1/22050 of an input sample and each output advances 8000
        // units, so 8000 inputs give exactly 22050 outputs with no rounding drift.
        constexpr std::int64_t unit = 22050, step = 8000;
        std::uint32_t produced = 0;
        const std::uint32_t room = header->destinationLength / 2;
        // Without a previous chunk there is no sample -1, so a negative carried position is raised
        // to 0.
        std::int64_t pos = stream->haveLast ? stream->position : std::max<std::int64_t>(0, stream->position);
        // Outputs continue while their position lies at or before the chunk's last sample; later
        // positions need the next chunk's first sample and carry over. A fresh 240-sample chunk
        // has positions 0, 8000, … up to 5264000 ≤ 239 × 22050 = 5269950, which gives 659 outputs.
        while (n > 0 && produced < room && pos <= (static_cast<std::int64_t>(n) - 1) * unit) {
            // i is the input sample at or before the position (-1 between chunks), and frac is how
            // far past it the position lies, from 0 to under 1.
            const long i = static_cast<long>(pos >= 0 ? pos / unit : -1);
            const double frac = static_cast<double>(pos - static_cast<std::int64_t>(i) * unit) / unit;
            // At the chunk's last sample the fraction is 0: no next sample is read.
            const double a = in(i), b = i + 1 < static_cast<long>(n) ? in(i + 1) : a;
            const long v = std::lround(a + (b - a) * frac);
            const std::int16_t s = static_cast<std::int16_t>(std::clamp<long>(v, -32768, 32767));
            header->destination[2 * produced] = static_cast<std::uint8_t>(s);
            header->destination[2 * produced + 1] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(s) >> 8);
            ++produced;
            pos += step;
        }
        if (n > 0) {
            // The position is carried relative to the next chunk. Continuing the example, 659 ×
            // 8000 − 240 × 22050 = −20000, so the next chunk's first output blends this chunk's
            // last sample with its own first sample at 2050/22050.
            stream->position = pos - static_cast<std::int64_t>(n) * unit;
            stream->last = static_cast<std::int16_t>(in(static_cast<long>(n) - 1));
            stream->haveLast = true;
        }
        header->sourceUsed = n * 2;
        header->destinationUsed = produced * 2;
    }
    // done is set on every successful conversion of either kind.
    header->done = true;
    return CODEC_OK;
}

CodecResult codecStreamClose(CodecStream* stream) {
    if (!stream) return CODEC_ERR_INVALPARAM;
    // A stream with headers still prepared stays open; the caller must unprepare them first.
    if (stream->prepared > 0) return CODEC_ERR_BUSY;
    delete stream;
    return CODEC_OK;
}

// Each block restarts from its own header, so blocks decode independently. Decoding stops before
// any block that would overrun capacity.
std::size_t codecDecodeSpeech(const std::uint8_t* blocks, std::size_t bytes, std::int16_t* out, std::size_t capacity) {
    std::size_t written = 0;
    for (std::size_t at = 0; at + CODEC_BLOCK_BYTES <= bytes; at += CODEC_BLOCK_BYTES) {
        if (written + CODEC_BLOCK_SAMPLES > capacity) break;
        const std::uint8_t* b = blocks + at;
        AdpcmState s;
        // The predictor is a signed little-endian 16-bit value; the fourth header byte is not
        // read.
        s.predictor = static_cast<std::int16_t>(b[0] | b[1] << 8);
        s.index = std::min<int>(b[2], 88);  // a bad index in stored data is taken as the largest
        for (std::uint32_t k = 0; k < CODEC_BLOCK_SAMPLES / 2; ++k) {
            // Each code byte gives two samples, low nibble first.
            const std::uint8_t code = b[4 + k];
            out[written++] = static_cast<std::int16_t>(decodeNibble(s, code & 15));
            out[written++] = static_cast<std::int16_t>(decodeNibble(s, code >> 4));
        }
    }
    return written;
}

// Empty input gives an empty vector; otherwise the output has one 124-byte block for each 240
// samples, rounded up.
std::vector<std::uint8_t> codecEncodeSpeech(const std::int16_t* samples, std::size_t count) {
    std::vector<std::uint8_t> out;
    // One state runs through all blocks. Each block header stores the state at that block's start,
    // so the decoder, which restarts from headers, follows the encoder exactly.
    AdpcmState s;
    for (std::size_t at = 0; at < count; at += CODEC_BLOCK_SAMPLES) {
        out.push_back(static_cast<std::uint8_t>(s.predictor));
        out.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(s.predictor) >> 8));
        out.push_back(static_cast<std::uint8_t>(s.index));
        out.push_back(0);
        for (std::uint32_t k = 0; k < CODEC_BLOCK_SAMPLES; k += 2) {
            // Past count the block is padded with zero samples.
            const int a = at + k < count ? samples[at + k] : 0;
            const int b = at + k + 1 < count ? samples[at + k + 1] : 0;
            const int lo = encodeNibble(s, a);
            const int hi = encodeNibble(s, b);
            out.push_back(static_cast<std::uint8_t>(lo | hi << 4));
        }
    }
    return out;
}

}  // namespace plat
