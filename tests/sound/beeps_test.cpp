// Beeps, noise, interface effects and the all-sound operations.
#include <gtest/gtest.h>

#include "avionics/views.h"
#include "core/startup.h"
#include "gui/frontloop.h"
#include "sim/gamestate.h"
#include "sound/beeps.h"
#include "sound/vocal_pending.h"
#include "tests/sound/sound_fixture.h"

namespace {

// Each test starts with effects and vocal warnings on, the camera in the cockpit (Location 0), no
// pause, fresh players and no noise channel, so a test only has to change what it checks.
class BeepsTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        EffectsOn = 1;
        vocalWarnings = 1;
        ViewSuspended = 0;
        AwacsMapShown = 0;
        Paused = 0;
        CurrentCameraRecord().Location = 0;
        beepsPlayer = noisePlayer = guiPlayer = SamplePlayer{};
        beepsMuted = 0;
        noiseChannel = 0;
        pausedByFocus = 0;
        guiLoaded = 0;
        // closeBeeps is called here as well as in TearDown, so every test begins from closed beeps
        // whatever the previous test left behind.
        closeBeeps();
    }
    void TearDown() override {
        closeBeeps();
        EffectsOn = 0;
        SoundTest::TearDown();
    }
    // "beeps" with the given channel count: beep 0 loops (level 1000), beep 1 once (level 2000).
    void loadBeeps(int channels) {
        writeSet("beeps", channels, "SampleType 1\nMaxSamples 2\nSample b0 1 1 0 0 0 1 1\nSample b1 1 1 0 0 0 0 1\n");
        writeWav("beeps", "b0", makeWav(constant(100, 1000)));
        writeWav("beeps", "b1", makeWav(constant(100, 2000)));
        // The noise set "hiss" at level 300 is written too. Mixed levels add, so beep 0 together
        // with the noise reads 1000 + 300 = 1300.
        writeSet("noise", 2, "SampleType 1\nMaxSamples 1\nSample hiss 1 1 1 0 0 1 1\n");
        writeWav("noise", "hiss", makeWav(constant(50, 300)));
        LoadBeepSounds();
        ASSERT_NE(beepSlots, nullptr);
    }
};

TEST_F(BeepsTest, VocalWarningsOffSilencesBeeps) {
    loadBeeps(4);
    vocalWarnings = 0;
    PlayBeep(0);
    // With vocal warnings off, the beep is not even bound to a slot, unlike in the outside-view
    // case below.
    EXPECT_EQ(beepSlots[0], 0);
    EXPECT_EQ(render(1)[0], 0);
}

TEST_F(BeepsTest, OutsideViewBindsSilentlyAndReturnResumesLoops) {
    loadBeeps(4);
    // A nonzero camera Location counts as outside the cockpit. Both beeps still take their slots
    // but make no sound.
    CurrentCameraRecord().Location = 1;
    PlayBeep(0);
    PlayBeep(1);
    EXPECT_EQ(beepSlots[0], 1);
    EXPECT_EQ(render(1)[0], 0);
    // UpdateSound sees the outside view and sets beepsMuted. Back inside, the next update clears
    // it and restarts only the looping beep 0.
    UpdateSound();
    EXPECT_EQ(beepsMuted, 1);
    CurrentCameraRecord().Location = 0;
    UpdateSound();
    EXPECT_EQ(beepsMuted, 0);
    EXPECT_EQ(render(1)[0], 1000) << "the looping beep resumes, the one-shot stays silent";
}

TEST_F(BeepsTest, PlayingBeepIsNotRestartedButFinishedOneIs) {
    loadBeeps(4);
    PlayBeep(1);
    // Beep 1 has used 50 of its 100 frames, so the next PlayBeep finds it still playing. Index 2 *
    // 55 is frame 55 of the next render, 105 frames after the start, so silence there shows it was
    // not restarted.
    render(50);
    PlayBeep(1);  // still playing: nothing
    EXPECT_EQ(render(60)[2 * 55], 0) << "the first start ran out after 100 frames";
    PlayBeep(1);
    EXPECT_EQ(render(1)[0], 2000);
    StopBeep(1);
    EXPECT_EQ(beepSlots[1], 0);
    // Beep numbers outside the loaded set, 3 here and -1, are fatal with the same message.
    EXPECT_EQ(fatalMessageOf([] { PlayBeep(3); }), "bad beep effect num");
    EXPECT_EQ(fatalMessageOf([] { StopBeep(-1); }), "bad beep effect num");
}

TEST_F(BeepsTest, StopAllBeepsWithFewChannelsStopsWhatThereIs) {
    // StopAllBeeps must not throw with only two beeps loaded, and it must leave both slots at 0.
    loadBeeps(3);  // beeps 0 and 1
    PlayBeep(0);
    PlayBeep(1);
    EXPECT_NO_THROW(StopAllBeeps());
    EXPECT_EQ(beepSlots[0], 0);
    EXPECT_EQ(beepSlots[1], 0);
    EXPECT_EQ(render(1)[0], 0);
}

TEST_F(BeepsTest, NoiseRunsOnce) {
    loadBeeps(3);
    StartNoise();
    const int first = noiseChannel;
    // A second StartNoise while the noise runs keeps the same channel, so the level stays 300
    // rather than 600.
    StartNoise();
    EXPECT_EQ(noiseChannel, first);
    EXPECT_EQ(render(1)[0], 300);
    StopNoise();
    EXPECT_EQ(render(1)[0], 0);
    // After StopNoise, the noise can be started again.
    StartNoise();
    EXPECT_EQ(render(1)[0], 300);
}

TEST_F(BeepsTest, SoundFxOffDuringFlightSilencesAll) {
    loadBeeps(4);
    PlayBeep(0);
    StartNoise();
    EXPECT_EQ(render(1)[0], 1300);
    // StopEffectSounds silences beeps and noise together and clears noiseChannel.
    StopEffectSounds();
    EXPECT_EQ(render(1)[0], 0);
    EXPECT_EQ(noiseChannel, 0);
}

TEST_F(BeepsTest, LosingFocusPausesAndPausedGameStaysPaused) {
    loadBeeps(4);
    PlayBeep(0);
    StartNoise();
    // SoundActivationCallback(1) is the focus loss that pauses all sound. Argument 0 is the return
    // of focus.
    SoundActivationCallback(1);
    EXPECT_EQ(render(1)[0], 0);
    Paused = 1;
    // While Paused is set, regaining focus leaves the sound off and pausedByFocus at 0.
    SoundActivationCallback(0);
    EXPECT_EQ(pausedByFocus, 0);
    EXPECT_EQ(render(1)[0], 0);
    Paused = 0;
    SoundActivationCallback(1);
    SoundActivationCallback(0);
    EXPECT_EQ(render(1)[0], 1300);
}

TEST_F(BeepsTest, FocusIsIgnoredWindowedAndWhileTheFrontEndEnds) {
    struct Case {
        const char* what;
        std::uint8_t normalMode, normalModeSound, quitting;
    };
    const Case cases[] = {
        {"\"normal_mode\" cleared the full-screen flag", 0, 1, 0},
        {"\"normal_mode\" cleared the sound's flag", 1, 0, 0},
        {"the front end is ending", 1, 1, 1},
    };
    loadBeeps(4);
    PlayBeep(0);
    StartNoise();
    // In every case the focus loss is ignored: pausedByFocus stays 0 and the mix keeps its 1300.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NormalModeFlag = c.normalMode;
        NormalModeSoundFlag = c.normalModeSound;
        FrontEndQuit = c.quitting;
        SoundActivationCallback(1);
        EXPECT_EQ(pausedByFocus, 0);
        EXPECT_EQ(render(1)[0], 1300) << "the beep plays on";
    }
    // Only with both flags set and no quit does focus loss pause the sound. The last callback
    // gives focus back.
    NormalModeFlag = NormalModeSoundFlag = 1;
    FrontEndQuit = 0;
    SoundActivationCallback(1);
    EXPECT_EQ(render(1)[0], 0) << "full screen: losing focus pauses";
    SoundActivationCallback(0);
}

TEST_F(BeepsTest, InterfaceEffectsPlayAndCheckTheirNumber) {
    // The gui set has 3 channels and two one-shot effects, click at 900 and cue at 400, 40 frames
    // each.
    writeSet("gui", 3, "SampleType 1\nMaxSamples 2\nSample click 1 1 0 0 0 0 2\nSample cue 1 1 0 0 0 0 2\n");
    writeWav("gui", "click", makeWav(constant(40, 900)));
    writeWav("gui", "cue", makeWav(constant(40, 400)));
    LoadGuiSounds();
    ASSERT_EQ(guiLoaded, 1);
    PlayGuiEffect(1);
    EXPECT_EQ(render(1)[0], 400);
    // Only effects 0 and 1 exist, so effect 2 is fatal.
    EXPECT_EQ(fatalMessageOf([] { PlayGuiEffect(2); }), "bad gui effect num");
    EffectsOn = 0;
    // With EffectsOn cleared, the click is not started: the mix still holds only the cue's 400,
    // not 1300.
    PlayGuiEffect(0);
    EXPECT_EQ(render(1)[0], 400);
}

}  // namespace
