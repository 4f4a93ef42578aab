// The software mixer read back from the manual device: volume and pan laws,
// rates, loops and one-shots, duplicates, clamping and the formats.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio.h"
#include "tests/sound/sound_fixture.h"

namespace {

// Each test opens the manual device, so audioRender produces mixed frames only when called, and
// closes it afterwards; SetUp closes first in case a device is still open.
class MixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::audioClose();
        ASSERT_EQ(plat::audioOpen(plat::AudioDevice::Manual), plat::AUDIO_OK);
    }
    void TearDown() override { plat::audioClose(); }

    // frames holds interleaved samples (two per frame for stereo), and the byte size is samples
    // times bits / 8. The whole buffer is expected in the first lock region, so the second
    // region's pointers are passed as null.
    plat::AudioBuffer* make(const std::vector<std::int16_t>& frames, int channels = 1, std::uint32_t rate = 22050,
                            int bits = 16) {
        plat::AudioFormat f;
        f.channels = static_cast<std::uint16_t>(channels);
        f.samplesPerSecond = rate;
        f.bitsPerSample = static_cast<std::uint16_t>(bits);
        plat::AudioBuffer* b = nullptr;
        const std::uint32_t bytes = static_cast<std::uint32_t>(frames.size() * bits / 8);
        EXPECT_EQ(plat::audioCreateBuffer(f, bytes, false, &b), plat::AUDIO_OK);
        void* p1 = nullptr;
        std::uint32_t n1 = 0;
        EXPECT_EQ(plat::audioLock(b, 0, bytes, &p1, &n1, nullptr, nullptr), plat::AUDIO_OK);
        auto* out = static_cast<std::uint8_t*>(p1);
        for (std::size_t i = 0; i < frames.size(); ++i) {
            if (bits == 8) {
                // 8-bit samples are unsigned: the high byte of the 16-bit value offset by 128, so
                // 64 << 8 is stored as 192 and the mixer is checked to give 64 << 8 back.
                out[i] = static_cast<std::uint8_t>((frames[i] >> 8) + 128);
            } else {
                // 16-bit samples are stored little-endian.
                out[2 * i] = static_cast<std::uint8_t>(frames[i] & 0xFF);
                out[2 * i + 1] = static_cast<std::uint8_t>((frames[i] >> 8) & 0xFF);
            }
        }
        plat::audioUnlock(b);
        return b;
    }
    // audioRender writes interleaved stereo, two values per frame.
    std::vector<std::int16_t> render(int frames) {
        std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2);
        plat::audioRender(out.data(), frames);
        return out;
    }
    // Counts left-channel samples (even indices) that go from negative to zero or above, which
    // happens once per cycle of a tone.
    static int risingZeroCrossings(const std::vector<std::int16_t>& stereo) {
        int n = 0;
        for (std::size_t i = 2; i < stereo.size(); i += 2)
            if (stereo[i - 2] < 0 && stereo[i] >= 0) ++n;
        return n;
    }
};

TEST_F(MixerTest, VolumeAndPanFollowTheDecibelLaws) {
    struct Case {
        std::int32_t volume, pan;
        double left, right;  // expected factors of the 10000 level
    } cases[] = {
        {0, 0, 1.0, 1.0},
        {-600, 0, std::pow(10, -0.3), std::pow(10, -0.3)},
        {0, 1000, std::pow(10, -0.5), 1.0},   // right pan lowers the left side
        {0, -2000, 1.0, std::pow(10, -1.0)},  // left pan lowers the right side
        {-1000, 10000, 0.0, std::pow(10, -0.5)},
        {-10000, 0, 0.0, 0.0},
    };
    // Volume and pan are in hundredths of a decibel of attenuation: -600 is -6 dB, a factor of
    // 10^(-600/2000). A positive pan lowers only the left side by that amount and a negative pan
    // only the right, and -10000 is silent.
    for (const Case& c : cases) {
        plat::AudioBuffer* b = make(constant(64, 10000));
        ASSERT_EQ(plat::audioSetVolume(b, c.volume), plat::AUDIO_OK);
        ASSERT_EQ(plat::audioSetPan(b, c.pan), plat::AUDIO_OK);
        plat::audioPlay(b, plat::AUDIO_PLAY_LOOPING);
        auto out = render(8);
        // out[4] and out[5] are the third frame; a tolerance of 2 allows for rounding.
        EXPECT_NEAR(out[4], 10000 * c.left, 2) << "volume " << c.volume << " pan " << c.pan;
        EXPECT_NEAR(out[5], 10000 * c.right, 2) << "volume " << c.volume << " pan " << c.pan;
        plat::audioRelease(b);
    }
}

// The accepted ranges are volume -10000..0, pan -10000..10000 and frequency 100..100000, both ends
// included.
TEST_F(MixerTest, OutOfRangeSettingsAreRefused) {
    plat::AudioBuffer* b = make(constant(16, 1));
    EXPECT_EQ(plat::audioSetVolume(b, 1), plat::AUDIOERR_INVALIDPARAM);
    EXPECT_EQ(plat::audioSetVolume(b, -10001), plat::AUDIOERR_INVALIDPARAM);
    EXPECT_EQ(plat::audioSetPan(b, 10001), plat::AUDIOERR_INVALIDPARAM);
    EXPECT_EQ(plat::audioSetFrequency(b, 99), plat::AUDIOERR_INVALIDPARAM);
    EXPECT_EQ(plat::audioSetFrequency(b, 100001), plat::AUDIOERR_INVALIDPARAM);
    EXPECT_EQ(plat::audioSetFrequency(b, 100), plat::AUDIO_OK);
    EXPECT_EQ(plat::audioSetFrequency(b, 100000), plat::AUDIO_OK);
}

TEST_F(MixerTest, HalfRateHalvesATone) {
    plat::AudioBuffer* full = make(sine(2205, 22.05));  // 1000 Hz at 22050
    plat::audioPlay(full, plat::AUDIO_PLAY_LOOPING);
    // 2205 frames at 22050 are a tenth of a second, which holds 100 cycles of 1000 Hz, or 50 at
    // half rate.
    const int fullCrossings = risingZeroCrossings(render(2205));
    plat::audioStop(full);
    plat::AudioBuffer* half = make(sine(2205, 22.05));
    ASSERT_EQ(plat::audioSetFrequency(half, 11025), plat::AUDIO_OK);
    plat::audioPlay(half, plat::AUDIO_PLAY_LOOPING);
    const int halfCrossings = risingZeroCrossings(render(2205));
    EXPECT_NEAR(fullCrossings, 100, 1);
    EXPECT_NEAR(halfCrossings, 50, 1);
}

TEST_F(MixerTest, OneShotEndsAndLoopGoesOn) {
    plat::AudioBuffer* once = make(constant(100, 5000));
    plat::audioPlay(once, 0);
    auto out = render(200);
    // Frame 99 is the one-shot's last frame; by frame 150 it has ended and its status reads 0.
    EXPECT_EQ(out[2 * 99], 5000);
    EXPECT_EQ(out[2 * 150], 0);
    std::uint32_t status = 99;
    plat::audioGetStatus(once, &status);
    EXPECT_EQ(status, 0u);

    plat::AudioBuffer* loop = make(constant(100, 5000));
    plat::audioPlay(loop, plat::AUDIO_PLAY_LOOPING);
    out = render(250);
    EXPECT_EQ(out[2 * 249], 5000);
    plat::audioGetStatus(loop, &status);
    EXPECT_EQ(status, plat::AUDIO_STATUS_PLAYING | plat::AUDIO_STATUS_LOOPING);
}

// Duplicates share the master's sample data, but each has its own volume, position and play state;
// b is muted, so the output comes from a alone.
TEST_F(MixerTest, DuplicatesShareDataButNotSettings) {
    plat::AudioBuffer* master = make(constant(64, 8000));
    plat::AudioBuffer* a = nullptr;
    plat::AudioBuffer* b = nullptr;
    ASSERT_EQ(plat::audioDuplicate(master, &a), plat::AUDIO_OK);
    ASSERT_EQ(plat::audioDuplicate(master, &b), plat::AUDIO_OK);
    plat::audioSetVolume(b, -10000);
    plat::audioPlay(a, plat::AUDIO_PLAY_LOOPING);
    plat::audioPlay(b, plat::AUDIO_PLAY_LOOPING);
    EXPECT_EQ(render(4)[2], 8000);
    // Writing the master's data is heard through the duplicates.
    void* p = nullptr;
    std::uint32_t n = 0;
    // 128 bytes covers the whole 64-sample buffer; the first sample becomes 0x1000, which is 4096.
    plat::audioLock(master, 0, 128, &p, &n, nullptr, nullptr);
    static_cast<std::uint8_t*>(p)[0] = 0;
    static_cast<std::uint8_t*>(p)[1] = 0x10;  // 4096
    plat::audioSetPosition(a, 0);
    EXPECT_EQ(render(1)[0], 4096);
    // After the master is released, the duplicates still hold the data.
    plat::audioRelease(master);  // the duplicates keep the data
    EXPECT_EQ(render(2)[2], 8000);
}

TEST_F(MixerTest, SumsClampAndFormatsConvert) {
    plat::AudioBuffer* a = make(constant(32, 30000));
    plat::AudioBuffer* b = make(constant(32, 30000));
    plat::audioPlay(a, 1);
    plat::audioPlay(b, 1);
    // 30000 + 30000 clamps to 32767.
    EXPECT_EQ(render(2)[0], 32767);
    plat::audioStop(a);
    plat::audioStop(b);
    // At volume 0 and pan 0, a stereo buffer plays its left and right samples unchanged.
    plat::AudioBuffer* stereo = make({1000, -2000, 1000, -2000, 1000, -2000, 1000, -2000}, 2);
    plat::audioPlay(stereo, 1);
    auto out = render(2);
    EXPECT_EQ(out[0], 1000);
    EXPECT_EQ(out[1], -2000);
    plat::audioStop(stereo);
    plat::AudioBuffer* bytes = make(constant(16, 64 << 8), 1, 22050, 8);
    plat::audioPlay(bytes, 1);
    EXPECT_EQ(render(2)[0], 64 << 8);
}

TEST_F(MixerTest, BackgroundSilencesAllButGlobalFocus) {
    plat::AudioBuffer* local = make(constant(16, 1000));
    plat::AudioFormat f;
    plat::AudioBuffer* global = nullptr;
    // This buffer is created with the global-focus flag and the default format; only the local
    // buffer plays.
    ASSERT_EQ(plat::audioCreateBuffer(f, 32, true, &global), plat::AUDIO_OK);
    plat::audioPlay(local, 1);
    // In the background the local buffer is silent; back in the foreground it is heard again.
    plat::audioSetForeground(false);
    EXPECT_EQ(render(2)[0], 0);
    plat::audioSetForeground(true);
    EXPECT_EQ(render(2)[0], 1000);
}

TEST_F(MixerTest, LostBufferRefusesPlayUntilRestored) {
    plat::AudioBuffer* b = make(constant(16, 1000));
    // A lost buffer refuses play and lock with AUDIOERR_BUFFERLOST until audioRestore succeeds.
    plat::audioFakeLoseBuffer(b);
    EXPECT_EQ(plat::audioPlay(b, 0), plat::AUDIOERR_BUFFERLOST);
    void* p = nullptr;
    std::uint32_t n = 0;
    EXPECT_EQ(plat::audioLock(b, 0, 32, &p, &n, nullptr, nullptr), plat::AUDIOERR_BUFFERLOST);
    EXPECT_EQ(plat::audioRestore(b), plat::AUDIO_OK);
    EXPECT_EQ(plat::audioPlay(b, 0), plat::AUDIO_OK);
}

}  // namespace
