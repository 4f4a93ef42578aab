// The speech converter: jobs of encoded samples decoded on its thread into a
// speech buffer, at 8000 Hz or resampled to 22050 Hz and low-passed.
#include "sound/speechcvt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/codec.h"
#include "sound/smp.h"
#include "tests/support/fatal_throw.h"

namespace {

// Rounds amplitude × sin(2π·hz·i/rate) per sample; the default 12000 keeps every value well inside
// the 16-bit range. At 300 Hz and 8000 Hz one period is about 26.7 samples.
std::vector<std::int16_t> sineAt(double hz, double rate, std::size_t n, double amplitude = 12000) {
    std::vector<std::int16_t> out(n);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = static_cast<std::int16_t>(std::lround(amplitude * std::sin(2 * M_PI * hz * i / rate)));
    return out;
}

// A stored speech sample of `blocks` blocks of a 300 Hz tone.
struct StoredSample {
    std::vector<std::uint8_t> bytes;
    Sample sample;
    explicit StoredSample(int blocks) {
        // Each codec block holds 240 samples at 8000 Hz, which decode to 480 bytes of 16-bit PCM.
        const std::vector<std::int16_t> pcm = sineAt(300, 8000, static_cast<std::size_t>(blocks) * 240);
        bytes = plat::codecEncodeSpeech(pcm.data(), pcm.size());
        // Type 3 is the encoded speech kind. sample.data points into this object's own vector, so
        // the Sample is only usable while this object lives where it was built.
        sample.type = 3;
        sample.data = bytes.data();
        sample.dataSize = static_cast<std::int32_t>(bytes.size());
    }
};

class SpeechConverterTest : public ::testing::Test {
protected:
    void SetUp() override { resetSpeechConverterForTests(); }
    void TearDown() override { resetSpeechConverterForTests(); }
    // Runs one job over the table and gives the bytes the write position moved.
    std::ptrdiff_t convert(std::vector<Sample*> table, std::vector<std::int32_t> numbers) {
        // The converter advances this pointer through the buffer as it writes. The pointer is read
        // only after the wait, because the converter's thread moves it.
        std::uint8_t* at = buffer.data();
        SubmitSpeechConversion(table.data(), static_cast<std::uint32_t>(table.size()), numbers.data(),
                               static_cast<int>(numbers.size()), &at);
        EXPECT_TRUE(waitSpeechConverterIdle(20000));
        EXPECT_EQ(IsSpeechConverterIdle(), 1);
        return at - buffer.data();
    }
    // Sized to SPEECH_CAPACITY, which is the capacity most tests hand to InitDSPConverter.
    std::vector<std::uint8_t> buffer = std::vector<std::uint8_t>(SPEECH_CAPACITY);
    ThrowingFatalScope fatal;
};

TEST_F(SpeechConverterTest, BlocksDecodeTo480BytesEachAtLowQuality) {
    ASSERT_EQ(InitDSPConverter(SPEECH_CAPACITY, 0), 1);
    EXPECT_EQ(speechPlaybackRate(), 8000u);
    StoredSample one(33), two(40);
    // Number 0 plays the 33-block sample once and number 1 plays the 40-block sample twice. That
    // is 113 blocks × 480 = 54240 bytes.
    EXPECT_EQ(convert({&one.sample, &two.sample}, {0, 1, 1}), (33 + 40 + 40) * 480);
    // The decoded tone is there, near its source.
    const auto* pcm = reinterpret_cast<const std::int16_t*>(buffer.data());
    const std::vector<std::int16_t> source = sineAt(300, 8000, 33 * 240);
    double error = 0, power = 0;
    for (std::size_t i = 0; i < source.size(); ++i) {
        error += std::pow(pcm[i] - source[i], 2);
        power += std::pow(source[i], 2);
    }
    // An error power under 1% of the signal power is the same as an SNR above 20 dB.
    EXPECT_LT(error / power, 0.01) << "the codec keeps the tone (SNR above 20 dB)";
}

TEST_F(SpeechConverterTest, NumbersOutsideTheTableAndEmptySamplesAreSkipped) {
    ASSERT_EQ(InitDSPConverter(SPEECH_CAPACITY, 0), 1);
    StoredSample one(2);
    Sample empty;
    // The numbers -1 and 2 fall outside the two-entry table, and entry 1 has no data. Only the two
    // uses of sample 0 are written: 2 × 2 blocks × 480 = 1920 bytes.
    EXPECT_EQ(convert({&one.sample, &empty}, {-1, 0, 2, 1, 0}), 2 * 2 * 480);
}

TEST_F(SpeechConverterTest, EmptyListOnlyMarksIdle) {
    ASSERT_EQ(InitDSPConverter(SPEECH_CAPACITY, 0), 1);
    StoredSample one(2);
    EXPECT_EQ(convert({&one.sample}, {}), 0);
    // No write position: no job either, and the converter is idle at once.
    std::uint8_t* nowhere = nullptr;
    Sample* table[1] = {&one.sample};
    const std::int32_t first[1] = {0};
    SubmitSpeechConversion(table, 1, first, 1, &nowhere);
    EXPECT_EQ(IsSpeechConverterIdle(), 1);
    EXPECT_EQ(nowhere, nullptr);
}

TEST_F(SpeechConverterTest, JobThatWouldFillTheCapacityIsAbandonedWhole) {
    // 20000 bytes: one chunk (33 blocks, 15840 bytes) fits, a second would not.
    ASSERT_EQ(InitDSPConverter(20000, 0), 1);
    StoredSample small(33), large(66);
    EXPECT_EQ(convert({&small.sample}, {0}), 33 * 480);
    // Each convert starts again at the front of the buffer, so the 66-block job is judged alone.
    // At 31680 bytes it is over the 20000 capacity, and none of it is written.
    EXPECT_EQ(convert({&large.sample}, {0}), 0) << "the write position stays";
}

TEST_F(SpeechConverterTest, HighQualityResamplesAndTheResamplerStartsOnce) {
    ASSERT_EQ(InitDSPConverter(SPEECH_CAPACITY, 1), 1);
    EXPECT_EQ(speechPlaybackRate(), 22050u);
    StoredSample one(33);
    const std::ptrdiff_t bytes = convert({&one.sample}, {0});
    // 7920 samples × 22050/8000 is about 21829 samples, or about 43658 bytes. The 8-byte tolerance
    // covers rounding at the ends of the resampled run.
    const double expected = 33 * 240 * 22050.0 / 8000.0 * 2;
    EXPECT_NEAR(static_cast<double>(bytes), expected, 8.0);
    // Init with quality 1 already started the resampler. Later switches, high ones included, do
    // not start it again, and the quality last asked for (2) is the one kept.
    for (int q : {0, 1, 0, 2}) EXPECT_EQ(SetSpeechOutputFormat(SPEECH_CAPACITY, q), 1);
    EXPECT_EQ(speechResamplerStarts(), 1);
    EXPECT_EQ(speechQuality(), 2);
}

TEST_F(SpeechConverterTest, ResamplerThatCannotStartKeepsTheQuality) {
    ASSERT_EQ(InitDSPConverter(SPEECH_CAPACITY, 0), 1);
    plat::codecFakeOpenResult(plat::CODEC_ERR_NOTPOSSIBLE, 1);
    EXPECT_EQ(SetSpeechOutputFormat(SPEECH_CAPACITY, 1), 0);
    EXPECT_EQ(speechQuality(), 0);
    EXPECT_EQ(speechPlaybackRate(), 8000u);
    // The faked open failure applied only to the earlier switch, so this retry opens the resampler
    // and succeeds.
    EXPECT_EQ(SetSpeechOutputFormat(SPEECH_CAPACITY, 1), 1);
}

// The level of a tone after the filter, against its level before (the
// first 127 outputs, while the delay line fills, are left out).
double filterGain(double hz) {
    // The delay line is cleared so that an earlier call's samples do not leak into this tone.
    resetSpeechFilterState();
    std::vector<std::int16_t> tone = sineAt(hz, 22050, 8000);
    const std::vector<std::int16_t> input = tone;
    SpeechLowPassFilter(tone.data(), static_cast<std::uint32_t>(tone.size()));
    double in = 0, out = 0;
    // Starting at 200 skips the 127-output fill with some margin, so only steady-state output is
    // compared.
    for (std::size_t i = 200; i < tone.size(); ++i) {
        in += std::pow(input[i], 2);
        out += std::pow(tone[i], 2);
    }
    return std::sqrt(out / in);
}

TEST_F(SpeechConverterTest, LowPassPassesSpeechAndCutsSixKilohertz) {
    EXPECT_NEAR(filterGain(1000), 1.0, 0.05);
    // A gain below -40 dB means the 6 kHz tone keeps under 1% of its amplitude.
    EXPECT_LT(20 * std::log10(filterGain(6000)), -40.0);
    const float* taps = speechFilterTaps();
    EXPECT_FLOAT_EQ(taps[63], 0.3f) << "the centre tap (Hamming weight 1)";
    // The taps are symmetric about index 63.
    EXPECT_FLOAT_EQ(taps[0], taps[126]);
}

TEST_F(SpeechConverterTest, FilterSaturatesAndCarriesItsDelayLine) {
    // Inputs of full scale signed as the taps: the sum passes 16 bits.
    const float* taps = speechFilterTaps();
    for (int sign : {1, -1}) {
        resetSpeechFilterState();
        std::vector<std::int16_t> x(SPEECH_FILTER_TAPS);
        for (int j = 0; j < SPEECH_FILTER_TAPS; ++j)
            x[j] = static_cast<std::int16_t>(sign * (taps[SPEECH_FILTER_TAPS - 1 - j] >= 0 ? 32767 : -32767));
        SpeechLowPassFilter(x.data(), SPEECH_FILTER_TAPS);
        EXPECT_EQ(x.back(), sign > 0 ? 32767 : -32768);
    }
    // A second call goes on from the first's inputs: no fade-in at its start.
    resetSpeechFilterState();
    // 400 equal samples fill the delay line with 10000. The second call's first output stays near
    // 10000 only if that history is carried over.
    std::vector<std::int16_t> level(400, 10000);
    SpeechLowPassFilter(level.data(), 400);
    std::vector<std::int16_t> more(10, 10000);
    SpeechLowPassFilter(more.data(), 10);
    EXPECT_NEAR(more.front(), 10000, 100);
}

TEST_F(SpeechConverterTest, DataSizeOfASpeechSampleIsItsDecodedSizeAtThePlayingRate) {
    StoredSample ten(10);
    Sample pcm;
    pcm.type = 1;
    pcm.dataSize = 1234;
    Sample other;
    other.type = 255;
    other.dataSize = 99;
    Sample* table[3] = {&ten.sample, &pcm, &other};
    SampleBank bank;
    bank.samples = table;
    bank.sampleCount = 3;
    SamplePlayer player;
    player.bank = &bank;
    ASSERT_EQ(InitDSPConverter(SPEECH_CAPACITY, 0), 1);
    // At 8000 Hz, 10 blocks decode to 4800 bytes.
    EXPECT_EQ(smpGetSampleDataSize(&player, 0), 10 * 480);
    ASSERT_EQ(SetSpeechOutputFormat(SPEECH_CAPACITY, 1), 1);
    EXPECT_EQ(smpGetSampleDataSize(&player, 0), 6613 * 2) << "2400 samples at 22050 Hz: 1 + 2399 x 2.75625";
    EXPECT_EQ(convert({&ten.sample}, {0}), 6613 * 2) << "what the converter writes";
    // A type 1 sample reports its stored size. The type 255 entry and index 3, which is past the
    // three-entry table, report 0.
    EXPECT_EQ(smpGetSampleDataSize(&player, 1), 1234);
    EXPECT_EQ(smpGetSampleDataSize(&player, 2), 0);
    EXPECT_EQ(smpGetSampleDataSize(&player, 3), 0);
}

}  // namespace
