// The cockpit warning voice: queueing, time-outs, priorities, the camera
// rule, the vocal-warnings switch and the timeout file.
#include <gtest/gtest.h>

#include "avionics/views.h"
#include "cockpit/pq.h"
#include "core/gametime.h"
#include "sim/gamestate.h"
#include "sound/betty.h"
#include "sound/speech_pending.h"
#include "tests/sound/sound_fixture.h"

namespace {

// Each test gets a fresh voice, empty priority queues, speech on, player plane 0, the camera in
// the cockpit, no time warp and one tick per frame.
class BettyTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        resetBettyForTests();
        InitQueues();
        ResetQueues();
        speechOn = 1;
        PlayerPlaneId = 0;
        ViewSuspended = AwacsMapShown = 0;
        CurrentCameraRecord().Location = 0;
        TimeWarp = 0;
        FrameTicks = 1;
        // Phrases 0-4: phrase n is a constant level (n + 1) * 1000, 200 frames.
        std::string bank = "SampleType 1\nMaxSamples 5\n";
        for (int n = 0; n < 5; ++n) {
            bank += "Sample w" + std::to_string(n) + " 1 1 0 0 0 0 1\n";
            // Phrase n sounds at (n + 1) * 1000, so warning 2 reads 3000 and warning 4 reads 5000.
            writeWav("betty", "w" + std::to_string(n), makeWav(constant(200, static_cast<std::int16_t>((n + 1) * 1000))));
        }
        writeSet("betty", 2, bank);
        // The file has one timeout line per warning: warning 1 gets 5 and every other warning gets
        // 0.
        std::string timeouts = "Timeout 0\nTimeout 5\n";
        for (int n = 2; n < BETTY_WARNINGS; ++n) timeouts += "Timeout 0\n";
        write("q71data/bbtimout.cfg", timeouts);
        // The timeout file is looked for in "q71data" below the current
        // directory first: the fixture's, not the build's.
        previousDir = std::filesystem::current_path();
        std::filesystem::current_path(dir);
    }
    void TearDown() override {
        FreeQueueStores();
        // The working directory is restored before SoundTest::TearDown. The voice reset comes
        // last, after the channels are freed.
        std::filesystem::current_path(previousDir);
        SoundTest::TearDown();  // frees the player's channels first
        resetBettyForTests();
    }
    // InitBetty reads the phrase bank and the timeout file from the fixture directory. voiceLoaded
    // at 1 shows both succeeded.
    void init() {
        InitBetty();
        ASSERT_EQ(voiceLoaded, 1);
    }
    // The level heard now (one frame), after one UpdateBetty.
    int step() {
        UpdateBetty();
        return render(1)[0];
    }
    // 300 frames outlast a 200-frame phrase, so the voice channel is free again afterwards.
    void finishPhrase() { render(300); }
    std::filesystem::path previousDir;
};

TEST_F(BettyTest, SameWarningTwiceInAFrameQueuesOnce) {
    init();
    // The second call in the same frame finds warning 2 already queued and adds nothing.
    SayBettyWarning(2, 10);
    SayBettyWarning(2, 10);
    EXPECT_EQ(pqCount(bettyQueue), 1);
    EXPECT_EQ(step(), 3000);
}

TEST_F(BettyTest, TimeoutLimitsRepeats) {
    init();
    struct Case {
        std::uint8_t warp;
        std::int16_t frameTicks;
        int ticksBetween;  // frames between sayings: 5 s = 250 ticks, a third counted under warp
    } cases[] = {{0, 1, 250}, {0, 5, 50}, {1, 3, 250}, {1, 6, 125}};
    for (const Case& c : cases) {
        // ResetBettyWarnings clears the timeouts left running by the previous case.
        ResetBettyWarnings();
        TimeWarp = c.warp;
        FrameTicks = c.frameTicks;
        int heard = 0, lastHeard = -100000;
        for (int frame = 0; frame < 2000; ++frame) {
            // The warning is asked for on every frame, so only its timeout limits how often it is
            // heard.
            SayBettyWarning(1, 5);
            UpdateBetty();
            // A channel whose start time equals this frame's testNow was started by this
            // UpdateBetty, not carried over from an earlier frame.
            if (smpChannelIsPlaying(&bettyPlayer, 1) && bettyPlayer.channels[1].startTime == testNow) {
                EXPECT_GE(frame - lastHeard, c.ticksBetween) << "warp " << int(c.warp);
                lastHeard = frame;
                ++heard;
            }
            ++testNow;
            // Rendering 10 frames per loop lets the 200-frame phrase finish within 20 loops, well
            // inside any timeout here.
            render(10);
        }
        // The first saying comes at frame 0, so the count is 2000 divided by the gap, rounded up:
        // 8, 40, 8 and 16.
        EXPECT_EQ(heard, (2000 + c.ticksBetween - 1) / c.ticksBetween) << "warp " << int(c.warp);
    }
}

TEST_F(BettyTest, UrgentWarningWaitsForTheChannelAndGoesFirst) {
    init();
    SayBettyWarning(0, 5);
    EXPECT_EQ(step(), 1000);
    SayBettyWarning(3, 1);
    // The second argument orders the queue. Once phrase 0 ends, warning 4 with 150 plays before
    // warning 3 with 1, though it was asked for later.
    SayBettyWarning(4, 150);
    EXPECT_EQ(step(), 1000) << "the voice is still speaking";
    finishPhrase();
    EXPECT_EQ(step(), 5000);
    finishPhrase();
    EXPECT_EQ(step(), 4000);
}

TEST_F(BettyTest, OutsideTheCockpitWarningsAreDroppedOnePerFrame) {
    init();
    SayBettyWarning(2, 1);
    SayBettyWarning(3, 1);
    // Out of the cockpit, each UpdateBetty drops one queued warning without playing it, so two
    // warnings take two steps to clear.
    CurrentCameraRecord().Location = 1;
    EXPECT_EQ(step(), 0);
    EXPECT_EQ(pqCount(bettyQueue), 1);
    EXPECT_EQ(step(), 0);
    EXPECT_EQ(pqCount(bettyQueue), 0);
    CurrentCameraRecord().Location = 0;
    SayBettyWarning(2, 1);
    EXPECT_EQ(step(), 3000) << "a dropped warning may be asked for again";
}

TEST_F(BettyTest, VocalWarningsOffQueuesNothingAndFreesPoppedWarnings) {
    init();
    SayBettyWarning(2, 1);
    vocalWarnings = 0;
    // While vocal warnings are off, the new request is not queued. The next step pops warning 2
    // without playing it.
    SayBettyWarning(3, 1);
    EXPECT_EQ(pqCount(bettyQueue), 1);
    EXPECT_EQ(step(), 0);
    vocalWarnings = 1;
    SayBettyWarning(2, 1);
    EXPECT_EQ(step(), 3000) << "the warning popped while off was not left marked";
}

TEST_F(BettyTest, BadWarningNumbersAndTimeoutFile) {
    init();
    // Numbers outside 0-4 are fatal both when queued and when played directly.
    EXPECT_EQ(fatalMessageOf([] { SayBettyWarning(5, 1); }), "VevezarIzuza can't say 5");
    EXPECT_EQ(fatalMessageOf([] { SayBettyWarning(-1, 1); }), "VevezarIzuza can't say -1");
    EXPECT_EQ(fatalMessageOf([] { PlayBettySample(9); }), "VevezarIzuza can't say 9");
    std::string many;
    // 69 timeout lines are more than the reader accepts.
    for (int i = 0; i < 69; ++i) many += "Timeout 1\n";
    write("q71data/bbtimout.cfg", many);
    EXPECT_EQ(fatalMessageOf([] { readBettyTimeouts(); }), "Too many timeout values in bbtimout.cfg");
    // Emptied of its values, or cut short: one line per warning is needed.
    for (const char* text : {"; no values\n", "Timeout 5\nTimeout 5\nTime"}) {
        write("q71data/bbtimout.cfg", text);
        EXPECT_EQ(fatalMessageOf([] { readBettyTimeouts(); }), "Too few timeout values in bbtimout.cfg") << text;
    }
}

TEST_F(BettyTest, NoPlayerPlaneOrSpeechOffSaysNothing) {
    init();
    // No player plane (-1) or speech off each make SayBettyWarning queue nothing.
    PlayerPlaneId = -1;
    SayBettyWarning(2, 1);
    PlayerPlaneId = 0;
    speechOn = 0;
    SayBettyWarning(2, 1);
    EXPECT_EQ(pqCount(bettyQueue), 0);
}

}  // namespace
