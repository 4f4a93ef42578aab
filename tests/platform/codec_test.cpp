// The codec manager: our speech codec and the 8000 -> 22050 Hz stream.
#include "platform/codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Each of the n samples is 9000 * sin(2π·hz·i/rate), rounded, so the peak stays well inside the
// int16 range; 440 Hz at 8000 Hz gives about 18.2 samples per cycle.
std::vector<std::int16_t> tone(double hz, double rate, std::size_t n) {
    std::vector<std::int16_t> out(n);
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::int16_t>(std::lround(9000 * std::sin(2 * M_PI * hz * i / rate)));
    return out;
}

std::vector<std::uint8_t> bytesOf(const std::vector<std::int16_t>& pcm) {
    std::vector<std::uint8_t> out;
    for (std::int16_t v : pcm) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8));
    }
    return out;
}

// Converts the source in one header; the produced bytes.
std::vector<std::uint8_t> convert(plat::CodecStream* s, const std::uint8_t* src, std::uint32_t n, std::uint32_t flags,
                                  std::uint32_t* used = nullptr) {
    // codecStreamSize puts into `most` the number of destination bytes that n source bytes can
    // produce, and the output buffer is sized from it.
    std::uint32_t most = 0;
    EXPECT_EQ(plat::codecStreamSize(s, n, &most), plat::CODEC_OK);
    std::vector<std::uint8_t> out(most);
    plat::CodecHeader h;
    h.source = src;
    h.sourceLength = n;
    h.destination = out.data();
    h.destinationLength = most;
    // The stream needs the steps in this order: prepare, convert, unprepare. The misuse test shows
    // that convert and unprepare answer CODEC_ERR_UNPREPARED for a header that was never prepared.
    EXPECT_EQ(plat::codecStreamPrepareHeader(s, &h), plat::CODEC_OK);
    EXPECT_EQ(plat::codecStreamConvert(s, &h, flags), plat::CODEC_OK);
    EXPECT_TRUE(h.done);
    EXPECT_EQ(plat::codecStreamUnprepareHeader(s, &h), plat::CODEC_OK);
    if (used) *used = h.sourceUsed;
    // The output is cut to destinationUsed, so callers see only the bytes that were produced.
    // sourceUsed can be below n when only whole blocks are taken.
    out.resize(h.destinationUsed);
    return out;
}

// The source is 240 * 5 + 17 = 1217 samples of a 440 Hz tone: five whole blocks of 240 samples and
// 17 samples that start a sixth.
TEST(Codec, SpeechBlocksRoundTripAndOnlyWholeBlocksAreTaken) {
    const std::vector<std::int16_t> pcm = tone(440, 8000, 240 * 5 + 17);
    const std::vector<std::uint8_t> stored = plat::codecEncodeSpeech(pcm.data(), pcm.size());
    // The 17 leftover samples still make a whole sixth block, so the stored size is 6 blocks and
    // not 5.
    ASSERT_EQ(stored.size(), 6u * plat::CODEC_BLOCK_BYTES) << "the last block is padded";
    // Only the two low bits of the tag are checked: 3 masks them, and binary 10 is 2.
    EXPECT_EQ(plat::CODEC_SPEECH_TAG & 3, 2) << "bit 0 clear, bit 1 set";
    plat::CodecStream* s = nullptr;
    ASSERT_EQ(plat::codecStreamOpen(&s, plat::codecSpeechFormat(), plat::codecPcmFormat(8000)), plat::CODEC_OK);
    std::uint32_t used = 0;
    // Five blocks and a part of the sixth: the part is left.
    const auto out = convert(s, stored.data(), 5 * plat::CODEC_BLOCK_BYTES + 60, plat::CODEC_CONVERT_BLOCKALIGN, &used);
    EXPECT_EQ(used, 5 * plat::CODEC_BLOCK_BYTES);
    // Each block decodes to 240 samples of 16 bits, which is 480 bytes at 8000 Hz.
    ASSERT_EQ(out.size(), 5u * 480);
    double error = 0, power = 0;
    for (std::size_t i = 0; i < 5 * 240; ++i) {
        const std::int16_t v = static_cast<std::int16_t>(out[2 * i] | out[2 * i + 1] << 8);
        error += std::pow(v - pcm[i], 2);
        power += std::pow(pcm[i], 2);
    }
    // The error energy over the signal energy must stay below 0.01. That is a signal-to-error
    // ratio better than 20 dB across the five decoded blocks.
    EXPECT_LT(error / power, 0.01);
    EXPECT_EQ(plat::codecStreamClose(s), plat::CODEC_OK);
}

TEST(Codec, StreamsRefuseOtherFormatsAndMisuse) {
    plat::CodecStream* s = nullptr;
    EXPECT_EQ(plat::codecStreamOpen(&s, plat::codecPcmFormat(22050), plat::codecPcmFormat(8000)), plat::CODEC_ERR_NOTPOSSIBLE);
    EXPECT_EQ(s, nullptr);
    plat::CodecFormat stereo = plat::codecPcmFormat(8000);
    stereo.channels = 2;
    EXPECT_EQ(plat::codecStreamOpen(&s, stereo, plat::codecPcmFormat(22050)), plat::CODEC_ERR_NOTPOSSIBLE);
    ASSERT_EQ(plat::codecStreamOpen(&s, plat::codecPcmFormat(8000), plat::codecPcmFormat(22050)), plat::CODEC_OK);
    std::uint8_t src[8] = {}, dst[64] = {};
    plat::CodecHeader h;
    h.source = src;
    h.sourceLength = 8;
    h.destination = dst;
    h.destinationLength = 64;
    EXPECT_EQ(plat::codecStreamConvert(s, &h, 0), plat::CODEC_ERR_UNPREPARED);
    EXPECT_EQ(plat::codecStreamUnprepareHeader(s, &h), plat::CODEC_ERR_UNPREPARED);
    ASSERT_EQ(plat::codecStreamPrepareHeader(s, &h), plat::CODEC_OK);
    EXPECT_EQ(plat::codecStreamClose(s), plat::CODEC_ERR_BUSY) << "a prepared header keeps the stream";
    EXPECT_EQ(plat::codecStreamUnprepareHeader(s, &h), plat::CODEC_OK);
    EXPECT_EQ(plat::codecStreamClose(s), plat::CODEC_OK);
    // With a count of 1, the next open returns the injected CODEC_ERR_NOTPOSSIBLE, and the open
    // right after it succeeds.
    plat::codecFakeOpenResult(plat::CODEC_ERR_NOTPOSSIBLE, 1);
    EXPECT_EQ(plat::codecStreamOpen(&s, plat::codecSpeechFormat(), plat::codecPcmFormat(8000)), plat::CODEC_ERR_NOTPOSSIBLE);
    ASSERT_EQ(plat::codecStreamOpen(&s, plat::codecSpeechFormat(), plat::codecPcmFormat(8000)), plat::CODEC_OK);
    EXPECT_EQ(plat::codecStreamClose(s), plat::CODEC_OK);
}

TEST(Codec, ResamplerCarriesItsPlaceAcrossChunks) {
    // 4000 samples at 8000 Hz are half a second of audio, or 8000 bytes.
    const std::vector<std::uint8_t> src = bytesOf(tone(300, 8000, 4000));
    plat::CodecStream* whole = nullptr;
    plat::CodecStream* parts = nullptr;
    ASSERT_EQ(plat::codecStreamOpen(&whole, plat::codecPcmFormat(8000), plat::codecPcmFormat(22050)), plat::CODEC_OK);
    ASSERT_EQ(plat::codecStreamOpen(&parts, plat::codecPcmFormat(8000), plat::codecPcmFormat(22050)), plat::CODEC_OK);
    const auto one = convert(whole, src.data(), static_cast<std::uint32_t>(src.size()), plat::CODEC_CONVERT_START);
    // The 8000 bytes are split at byte 3002 (sample 1501). The second call passes flags 0, so it
    // goes on from where the call marked CODEC_CONVERT_START left off.
    auto two = convert(parts, src.data(), 3002, plat::CODEC_CONVERT_START);
    const auto rest = convert(parts, src.data() + 3002, static_cast<std::uint32_t>(src.size()) - 3002, 0);
    two.insert(two.end(), rest.begin(), rest.end());
    // The expected output is 4000 * 22050 / 8000 = 11025 samples, with 3 samples of slack.
    EXPECT_NEAR(static_cast<double>(one.size()) / 2, 4000 * 22050.0 / 8000, 3.0);
    EXPECT_EQ(two, one) << "splitting the source changes nothing";
    EXPECT_EQ(plat::codecStreamClose(whole), plat::CODEC_OK);
    EXPECT_EQ(plat::codecStreamClose(parts), plat::CODEC_OK);
}

TEST(Codec, BadStepIndexInStoredDataIsTakenAsTheLargest) {
    std::vector<std::uint8_t> block(plat::CODEC_BLOCK_BYTES, 0x77);
    // Byte 2 holds the step index. 200 lies past 88, and 88 is the value the second decode
    // compares against.
    block[2] = 200;
    std::vector<std::int16_t> a(240), b(240);
    ASSERT_EQ(plat::codecDecodeSpeech(block.data(), block.size(), a.data(), a.size()), 240u);
    block[2] = 88;
    plat::codecDecodeSpeech(block.data(), block.size(), b.data(), b.size());
    // Both decodes give the same samples, so an index of 200 decodes exactly like 88.
    EXPECT_EQ(a, b);
}

}  // namespace
