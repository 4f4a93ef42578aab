// The sample player: instance and channel choice, volumes, rates, pans,
// channel checks, the player limit and a missing output device.
#include <gtest/gtest.h>

#include "sound/speechcvt.h"
#include "tests/sound/sound_fixture.h"

namespace {

// Each test opens a player on the scratch set "t", whose cfg gives 4 channels; the helpers below
// rely on that set.
class SamplePlayerTest : public SoundTest {
protected:
    // Set "t": sample 0 "QUIET" (priority 1, four instances), 1 "LOUD"
    // (priority 9), 2 "ONE" (single), 3 "OFF" (load 0).
    void SetUp() override {
        SoundTest::SetUp();
        writeSet("t", 4,
                 "SampleType 1\nMaxSamples 4\n"
                 "Sample quiet 1 1 0 0 0 0 4\n"
                 "Sample loud 1 9 0 0 0 0 2\n"
                 "Sample one 1 5 1 0 0 0 2\n"
                 "Sample off 0 1 0 0 0 0 1\n");
        // "off" gets no WAV because its entry loads nothing; the others are 2000 frames at level
        // 1000, so at full volume a rendered sample reads 1000 and the tone ends after 2000
        // frames.
        for (const char* n : {"quiet", "loud", "one"}) writeWav("t", n, makeWav(constant(2000, 1000)));
    }
    // Full player volume, 127, has attenuation 0, so a channel's volume reads exactly as the test
    // sets it.
    void open() {
        player.volume = 127;
        ASSERT_EQ(smpOpenPlayer(&player, "t"), 1);
    }
    // On success the channel is set to volume 0 and started, and its number is returned; otherwise
    // the allocation result comes back negated. For example, 2 (a single sample already playing)
    // gives -2 and 0 gives 0, so only a value above 0 is a started channel.
    int play(int n) {
        int channel = -1;
        const int r = smpAllocChannel(&player, n, &channel);
        if (r == 1) {
            smpSetChannelVolume(&player, channel, 0);
            smpStartChannel(&player, channel);
        }
        return r == 1 ? channel : -r;
    }
    SamplePlayer player;
};

// Entry i reads as about 1000·log2(i/127) hundredths of a decibel, floored at -10000 for 0. For
// example, 64 gives 1000·log2(0.504) ≈ -988, 1 gives ≈ -6988 and 126 gives ≈ -11.
TEST_F(SamplePlayerTest, AttenuationTableHalvesCostTenDecibels) {
    open();
    EXPECT_EQ(smpAttenuation[0], -10000);
    EXPECT_EQ(smpAttenuation[1], -6988);
    EXPECT_EQ(smpAttenuation[64], -988);
    EXPECT_EQ(smpAttenuation[126], -11);
    EXPECT_EQ(smpAttenuation[127], 0);
}

TEST_F(SamplePlayerTest, SingleSampleAlreadyPlayingGivesTwo) {
    open();
    EXPECT_GT(play(2), 0);
    int channel = 0;
    // Sample 2 is single and already playing from the line above, so a second request is refused
    // with 2 rather than taking a channel.
    EXPECT_EQ(smpAllocChannel(&player, 2, &channel), 2);
    EXPECT_EQ(smpAllocChannel(&player, 3, &channel), 0) << "a load-0 entry plays nothing";
}

TEST_F(SamplePlayerTest, FifthRequestRestartsQuietestElseOldestInstance) {
    // These are set before open so they stand instead of the cfg's 4 channels, which leaves room
    // for more than four instances at once.
    player.fixedChannelCount = 1;
    player.channelCount = 8;
    open();
    Sample* s = player.bank->samples[0];
    int channels[4];
    for (int i = 0; i < 4; ++i) {
        // Start times 1000, 1010, 1020 and 1030 make instance 0 the oldest, which the fifth
        // request below must pick when all are equally loud.
        testNow = 1000 + static_cast<std::uint32_t>(i) * 10;
        channels[i] = play(0);
        ASSERT_GT(channels[i], 0);
    }
    EXPECT_EQ(s->activeCount, 4);
    // All equally loud: the one started longest ago (instance 0) restarts on its channel.
    int channel = 0;
    ASSERT_EQ(smpAllocChannel(&player, 0, &channel), 1);
    EXPECT_EQ(channel, channels[0]);
    EXPECT_EQ(player.channels[channel].instance, 0);
    smpStartChannel(&player, channel);
    // The reused instance restarts in place, so the active count stays at the four-instance limit.
    EXPECT_EQ(s->activeCount, 4);
    // Instance 2 quieter than the rest: it is taken.
    smpSetChannelVolume(&player, channels[2], -3000);
    ASSERT_EQ(smpAllocChannel(&player, 0, &channel), 1);
    EXPECT_EQ(player.channels[channel].instance, 2);
    EXPECT_EQ(channel, channels[2]);
}

TEST_F(SamplePlayerTest, HigherPriorityStealsElseQuietestChannel) {
    open();  // channels 1-3 usable
    int c1 = play(0), c2 = play(0), c3 = play(0);
    ASSERT_EQ(c1, 1);
    ASSERT_EQ(c3, 3);
    // At -500, channel 2 is the quietest of the three; this matters only once no channel holds a
    // lower priority.
    smpSetChannelVolume(&player, c2, -500);
    // Loud (priority 9) takes the first channel of lower priority.
    EXPECT_EQ(play(1), 1);
    // Another quiet one (priority 1, not lower than any): the quietest channel, 2.
    Sample* quiet = player.bank->samples[0];
    // With loud on channel 1, no channel has a priority below quiet's 1, so the quietest one, c2,
    // is reused.
    EXPECT_EQ(play(0), c2);
    EXPECT_LE(quiet->activeCount, 3);
}

TEST_F(SamplePlayerTest, ChannelVolumeAddsThePlayersSetting) {
    struct Case {
        int volume, boost, channelVolume, expected;
    } cases[] = {
        {127, 0, 0, 0}, {100, 100, 0, 0}, {127, 0, -2000, -2000}, {0, 0, 0, -10000}, {0, 0, -5000, -10000},
        {64, 0, 0, -988}, {64, 0, -9500, -10000},
    };
    open();
    const int channel = play(0);
    // The cases run in order on one channel. The expected volume is the table entry for volume
    // plus boost (capped at 127) plus the channel volume, floored at -10000. So 64 with -9500
    // gives -988 - 9500 = -10488, which reads as -10000, and 100 + 100 caps at 127, which gives 0.
    for (const Case& c : cases) {
        smpSetPlayerVolume(&player, c.volume);
        smpSetBoost(&player, c.boost);
        smpSetChannelVolume(&player, channel, c.channelVolume);
        EXPECT_EQ(player.channels[channel].volume, c.expected) << c.volume << "+" << c.boost;
        EXPECT_EQ(smpGetInstanceVol(player.channels[channel].sample, player.channels[channel].instance), c.expected);
    }
    // Out-of-range settings are clamped rather than refused: 500 reads back as 127, and a boost of
    // -3 reads back as 0.
    smpSetPlayerVolume(&player, 500);
    EXPECT_EQ(player.volume, 127);
    smpSetBoost(&player, -3);
    EXPECT_EQ(player.volumeBoost, 0);
}

TEST_F(SamplePlayerTest, RatesOutsideTheRangeAreIgnored) {
    open();
    const int channel = play(0);
    std::uint32_t rate = 0;
    struct Case {
        std::uint32_t asked, read;
    } cases[] = {{99, 22050}, {100, 100}, {100001, 100}, {100000, 100000}, {44100, 44100}};
    // Accepted rates run from 100 to 100000 inclusive. An out-of-range request keeps the previous
    // rate, so 99 keeps the native 22050 and 100001 keeps the 100 set just before it.
    for (const Case& c : cases) {
        ChangeSampleRate(&player, channel, c.asked);
        ASSERT_EQ(getSampleRate(&player, channel, &rate), 1);
        EXPECT_EQ(rate, c.read) << c.asked;
    }
    smpStopChannel(&player, channel);
    // A stopped channel reports failure and writes 0 to the rate.
    EXPECT_EQ(getSampleRate(&player, channel, &rate), 0);
    EXPECT_EQ(rate, 0u);
}

TEST_F(SamplePlayerTest, PanFromDirection) {
    open();
    EXPECT_EQ(smpPanFromDirection(1, 0), 10000);
    EXPECT_EQ(smpPanFromDirection(-1, 0), -6988);
    EXPECT_EQ(smpPanFromDirection(0, 1), 0);
    EXPECT_EQ(smpPanFromDirection(0, -1), 0);
    // For (1,1) the index is 255 - (63 + 128) = 64, so the expected pan is -(-988) = 988.
    EXPECT_EQ(smpPanFromDirection(1, 1), -smpAttenuation[255 - (static_cast<int>(0.25 * 255) + 128)]);
}

TEST_F(SamplePlayerTest, PlayedSampleIsHeardAtItsPan) {
    open();
    const int channel = play(0);
    // 20 dB down scales 1000 by 10^(-20/20), so the left sample of a frame, out[2], reads about
    // 100 while the right one, out[3], keeps 1000.
    SetPan(&player, channel, 2000);  // left 20 dB down
    auto out = render(4);
    EXPECT_EQ(out[3], 1000);
    EXPECT_NEAR(out[2], 100, 1);
    EXPECT_EQ(smpChannelIsPlaying(&player, channel), 1);
    smpEndChannel(&player, channel);
    // An ended channel keeps state 1 and mixes nothing, so the next frame is 0.
    EXPECT_EQ(player.channels[channel].state, 1);
    EXPECT_EQ(smpChannelIsPlaying(&player, channel), 0);
    EXPECT_EQ(render(2)[0], 0);
}

TEST_F(SamplePlayerTest, OneShotThatEndsStaysStarted) {
    open();
    const int channel = play(0);
    // 3000 frames run past the tone's 2000, so the one-shot has ended; it reports not playing but
    // keeps state 2 instead of returning to 1.
    render(3000);
    EXPECT_EQ(smpChannelIsPlaying(&player, channel), 0);
    EXPECT_EQ(player.channels[channel].state, 2);
}

TEST_F(SamplePlayerTest, BadChannelIsFatalWithTheOperationsTag) {
    open();
    std::uint32_t rate;
    struct Case {
        const char* tag;
        std::function<void(int)> call;
    } cases[] = {
        {"setup", [&](int c) { smpSetupChannel(&player, c, 0, nullptr, 0); }},
        {"start", [&](int c) { smpStartChannel(&player, c); }},
        {"stop", [&](int c) { smpStopChannel(&player, c); }},
        {"end", [&](int c) { smpEndChannel(&player, c); }},
        {"pause", [&](int c) { smpPauseChannel(&player, c); }},
        {"resume", [&](int c) { smpResumeChannel(&player, c); }},
        {"svolume", [&](int c) { smpSetChannelVolume(&player, c, 0); }},
        {"srate", [&](int c) { ChangeSampleRate(&player, c, 22050); }},
        {"rate", [&](int c) { getSampleRate(&player, c, &rate); }},
        {"span", [&](int c) { SetPan(&player, c, 0); }},
        {"isplay", [&](int c) { smpChannelIsPlaying(&player, c); }},
    };
    for (const Case& c : cases) {
        // With 4 channels the valid numbers are 0 to 3, so -1 and 4 sit just outside each end;
        // every operation must name itself in the fatal text.
        for (int channel : {-1, 4}) {
            EXPECT_EQ(fatalMessageOf([&] { c.call(channel); }), std::string(c.tag) + ":Bad channel num");
        }
    }
}

TEST_F(SamplePlayerTest, EleventhPlayerIsFatal) {
    // The array is static so the ten opened players stay alive after the test body; the player
    // table holds them until the reset in TearDown.
    static SamplePlayer many[11];
    for (int i = 0; i < 10; ++i) {
        many[i] = SamplePlayer{};
        ASSERT_EQ(smpOpenPlayer(&many[i], "t"), 1);
    }
    EXPECT_EQ(many[9].bank, many[0].bank) << "the set's bank is shared";
    EXPECT_EQ(many[0].bank->refCount, 10);
    // The eleventh open fails fatally, so ten players is the limit.
    EXPECT_EQ(fatalMessageOf([&] { smpOpenPlayer(&many[10], "t"); }), "MAX_PLAYERS reached");
}

TEST_F(SamplePlayerTest, NoDeviceShowsOneBoxAndLaterOpensFailSilently) {
    // With no device, the first open raises one alert, turns sound off and marks it unavailable;
    // the second open returns 0 without another alert.
    plat::audioFakeNoDevice(true);
    EXPECT_EQ(smpOpenPlayer(&player, "t"), 0);
    SamplePlayer other;
    EXPECT_EQ(smpOpenPlayer(&other, "t"), 0);
    plat::audioFakeNoDevice(false);
    EXPECT_EQ(alerts, 1);
    EXPECT_EQ(enabled, 0);
    EXPECT_EQ(unavailable, 1);
}

TEST_F(SamplePlayerTest, SoundOffPlaysNothing) {
    open();
    // With sound off, both allocation and start return 0, even for a valid sample and channel.
    enabled = 0;
    int channel = 7;
    EXPECT_EQ(smpAllocChannel(&player, 0, &channel), 0);
    EXPECT_EQ(smpStartChannel(&player, 1), 0);
}

TEST_F(SamplePlayerTest, BadSampleNumberAndMissingBankAreFatal) {
    open();
    int channel;
    // Sample 4 is one past the set's four entries, and the message ends with the set's name.
    EXPECT_EQ(fatalMessageOf([&] { smpAllocChannel(&player, 4, &channel); }), "sfxnum o-o range 4 bank t");
    SamplePlayer none;
    // This player has no bank, so the bank part of the message is empty.
    EXPECT_EQ(fatalMessageOf([&] { smpAllocChannel(&none, 0, &channel); }), "Error:bank ");
    EXPECT_EQ(fatalMessageOf([] { smpSetPlayerVolume(nullptr, 1); }), "Bad SamplePlayer");
    EXPECT_EQ(fatalMessageOf([] { smpSetBoost(nullptr, 1); }), "NULL sp");
}

TEST_F(SamplePlayerTest, ErrorReportNamesTheResult) {
    open();
    EXPECT_EQ(fatalMessageOf([] { smpReportError(plat::AUDIOERR_BADFORMAT, "ReadSample", 20); }),
              "ReadSample line 20 : BADFORMAT");
    EXPECT_EQ(fatalMessageOf([] { smpReportError(999, "x", 1); }), "x line 1 : UNDEFINED ERROR");
    // A missing driver is reported without raising a fatal error.
    EXPECT_NO_THROW(smpReportError(plat::AUDIOERR_NODRIVER, "x", 1));
}

TEST_F(SamplePlayerTest, LostBufferIsRefilledOnStart) {
    open();
    int channel = 0;
    ASSERT_EQ(smpAllocChannel(&player, 1, &channel), 1);
    smpSetChannelVolume(&player, channel, 0);
    // The channel's buffer is dropped after allocation; start must restore it, because the loud
    // sample then mixes at its full level of 1000.
    plat::audioFakeLoseBuffer(player.channels[channel].buffer);
    EXPECT_EQ(smpStartChannel(&player, channel), 1);
    EXPECT_EQ(render(2)[0], 1000);
}

TEST_F(SamplePlayerTest, PauseKeepsBindingAndResumeRestartsOnlyLoops) {
    // Set "l" has a looping entry at level 700 and a one-shot at level 300, so the mix shows what
    // plays: both together give 1000, the loop alone gives 700.
    writeSet("l", 3, "SampleType 1\nMaxSamples 2\nSample loop 1 1 0 0 0 1 1\nSample once 1 1 0 0 0 0 1\n");
    writeWav("l", "loop", makeWav(constant(100, 700)));
    writeWav("l", "once", makeWav(constant(100, 300)));
    ASSERT_EQ(smpOpenPlayer(&player, "l"), 1);
    int a = 0, b = 0;
    smpAllocChannel(&player, 0, &a);
    player.channels[a].playFlags = 1;
    smpSetChannelVolume(&player, a, 0);
    smpStartChannel(&player, a);
    smpAllocChannel(&player, 1, &b);
    smpSetChannelVolume(&player, b, 0);
    smpStartChannel(&player, b);
    EXPECT_EQ(render(1)[0], 1000);
    smpPauseAll(&player);
    EXPECT_EQ(render(1)[0], 0);
    // While paused, the channel keeps its binding and state 2 but mixes nothing.
    EXPECT_EQ(player.channels[a].state, 2);
    smpResumeAll(&player);
    // Only the loop comes back, so the frame reads 700 instead of 1000.
    EXPECT_EQ(render(1)[0], 700);
}

TEST_F(SamplePlayerTest, ConversionTakesOnlyCompressedSpeechSets) {
    Sample first;
    Sample* table[1] = {&first};
    SampleBank bank;
    bank.samples = table;
    bank.sampleCount = 1;
    SamplePlayer player;
    player.bank = &bank;
    const std::int32_t numbers[1] = {0};
    std::uint8_t* at = nullptr;
    const struct {
        std::uint8_t type;
        const char* fatal;
    } cases[] = {{1, "List of raw samples tbi"}, {255, "Unknown sample type"}, {0, "Unknown sample type"}, {3, "(none)"}};
    for (const auto& c : cases) {
        first.type = c.type;
        EXPECT_EQ(fatalMessageOf([&] { EXPECT_EQ(smpConvertSample(&player, numbers, 1, &at), 1); }), c.fatal)
            << int(c.type);
    }
    // With an empty table, sample 0 finds no entry, and that also ends in the unknown-type
    // message.
    bank.sampleCount = 0;
    EXPECT_EQ(fatalMessageOf([&] { smpConvertSample(&player, numbers, 1, &at); }), "Unknown sample type");
    // The converter may hold this test's table: it ends with the converter idle.
    EXPECT_TRUE(waitSpeechConverterIdle(20000));
}

}  // namespace
