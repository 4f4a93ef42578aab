// The music direction without a world: the start of the music with and
// without the CD, the flight-task themes, the volume, the restart that waits
// for fade-outs, the suspension, the MUSIC option's pause, the stop and the
// debrief's theme selection. The situation themes of a flight are tested
// with the sensor world (tests/avionics/musicdir_test.cpp).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ai/aimode.h"
#include "gui/msgbox.h"
#include "missions/gameopts.h"
#include "platform/audio.h"
#include "platform/cdaudio.h"
#include "platform/midistream.h"
#include "platform/window.h"
#include "sound/cdaudio.h"
#include "sound/music.h"
#include "sound/musicdir.h"
#include "sound/soundfont.h"
#include "tests/sound/sound_fixture.h"
#include "tests/support/musictree.h"

namespace {

namespace fs = std::filesystem;

// Fixture shared by every test here; each test starts with the music, CD and direction state
// reset, the MUSIC and CD options off, and a fresh music tree in the test directory.
class MusicDirTest : public SoundTest {
protected:
    // The resets run after SoundTest::SetUp so the music tree is written into the directory it
    // prepares; AlertBox is swapped for a function that answers IDOK at once, so no message box
    // waits for input.
    void SetUp() override {
        SoundTest::SetUp();
        resetMusicForTests();
        resetCdForTests();
        resetMusicDirectionForTests();
        SoundFontLoaded = 0;
        plat::midiFakeLogOnly(true);
        plat::midiFakeClearLog();
        if (!plat::audioIsOpen()) plat::audioOpen(plat::AudioDevice::Manual);
        GameOptions[OPTION_INSTALL] = 0;
        GameOptions[OPTION_CD_AUDIO] = 0;
        musictree::writeTree(dir);
        savedAlert = AlertBox;
        AlertBox = [](const char*, const char*) { return static_cast<int>(plat::IDOK); };
    }
    // Undoes SetUp in the same order, restoring AlertBox only after the resets, so any alert
    // raised while shutting down still gets the stub answer.
    void TearDown() override {
        resetMusicForTests();
        resetCdForTests();
        resetMusicDirectionForTests();
        plat::midiFakeLogOnly(false);
        plat::audioClose();
        GameOptions[OPTION_INSTALL] = 0;
        GameOptions[OPTION_CD_AUDIO] = 0;
        AlertBox = savedAlert;
        SoundTest::TearDown();
    }
    // The AlertBox in place before SetUp, put back in TearDown.
    int (*savedAlert)(const char*, const char*) = nullptr;
    // An ambience disc of two tracks; the second (20 s) is played.
    void writeDisc() {
        // Each track is a file of zero bytes sized seconds × CD_RATE × 4, so the 20 s second track
        // is five times the 5 s first.
        fs::create_directories(dir / "cd");
        for (const auto& [name, seconds] : {std::pair{"track01.raw", 5}, std::pair{"track02.raw", 20}}) {
            std::ofstream(dir / "cd" / name, std::ios::binary).close();
            fs::resize_file(dir / "cd" / name, static_cast<std::uintmax_t>(seconds) * plat::CD_RATE * 4);
        }
    }
};

// The CD thread starts only when a disc exists and both INSTALL and CD_AUDIO are on; CdMusicOn is
// 1 in every case, disc or not.
TEST_F(MusicDirTest, TheStartPlaysSongZeroWithItsThemesOffAndTheCdWhenInstalled) {
    const struct Case {
        const char* what;
        bool disc;
        std::uint8_t install, cdAudio;
        int cdThread;
    } cases[] = {
        {"no disc: MIDI only", false, 1, 1, 0},
        {"a disc, INSTALL and CD_AUDIO on", true, 1, 1, 1},
        {"a disc, CD_AUDIO off", true, 1, 0, 0},
        {"a disc, INSTALL off", true, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetMusicForTests();
        resetCdForTests();
        resetMusicDirectionForTests();
        // Removes any disc written by an earlier case, so the no-disc case really finds none.
        fs::remove_all(dir / "cd");
        if (c.disc) writeDisc();
        GameOptions[OPTION_INSTALL] = c.install;
        GameOptions[OPTION_CD_AUDIO] = c.cdAudio;
        ASSERT_EQ(InitMusic(), 1);
        EXPECT_EQ(CdMusicOn, 1);
        EXPECT_EQ(CurrentMusicSong(), 0);
        EXPECT_EQ(MusicPlayer.activeMask.load(), 0u) << "every theme off";
        EXPECT_EQ(CdMusicPossible, c.disc ? 1 : 0);
        EXPECT_EQ(CdThreadExists.load(), c.cdThread);
        if (c.disc) {
            // The ambient level of 15 on the fader scale of 320 per step gives 4800.
            EXPECT_EQ(plat::mixerGetVolume(CdMixerControl), 15u * 320u) << "the ambient volume";
        }
        EXPECT_EQ(plat::midiOutGetVolume(MusicPlayer.stream), 0u) << "MIDI starts silent";
    }
}

// The failure switch is cleared again at the end so later tests can open the device.
TEST_F(MusicDirTest, ACdDeviceThatCannotOpenTurnsAllMusicOff) {
    plat::cdFakeOpenFails(true);
    EXPECT_EQ(InitMusic(), 0);
    EXPECT_EQ(CdMusicOn, 0);
    plat::cdFakeOpenFails(false);
}

TEST_F(MusicDirTest, EachFlightTaskHasItsTheme) {
    // -1 marks a flight task with no theme; the largest theme is 12. Modes outside 0..31, such as
    // -1 and 200, also give -1.
    const int expected[32] = {-1, 12, 12, 12, 12, 12, 12, 12, 12, 1,  12, 5,  4,  7,  9,  7,
                              -1, -1, -1, 8,  -1, 1,  6,  -1, -1, -1, 0,  2,  12, -1, -1, -1};
    for (int mode = 0; mode < 32; ++mode) EXPECT_EQ(FlightModeTheme(mode), expected[mode]) << mode;
    EXPECT_EQ(FlightModeTheme(-1), -1);
    EXPECT_EQ(FlightModeTheme(200), -1);
}

// The expected values fit a volume clamped to 0..127, then times 516 for MIDI and 320 for the
// fader: 64 gives 33024 and 20480, 200 acts as 127 giving 65532 and 40640, and -20 gives 0.
// GetMusicVolume still returns the unclamped value.
TEST_F(MusicDirTest, TheVolumeIsRecordedAsGivenAndClampedForTheDevices) {
    writeDisc();
    ASSERT_EQ(InitMusic(), 1);
    const struct Case {
        int volume;
        std::uint32_t midiHalf, fader;
    } cases[] = {{200, 65532, 40640}, {64, 33024, 20480}, {-20, 0, 0}};
    for (const Case& c : cases) {
        SetMusicVolume(c.volume);
        EXPECT_EQ(GetMusicVolume(), c.volume);
        // The same level sits in both 16-bit halves of the MIDI volume.
        EXPECT_EQ(plat::midiOutGetVolume(MusicPlayer.stream), c.midiHalf | c.midiHalf << 16) << c.volume;
        EXPECT_EQ(plat::mixerGetVolume(CdMixerControl), c.fader) << c.volume;
    }
}

TEST_F(MusicDirTest, ARestartWaitsForTheFadeOutsThenAsksForSongZeroWithTheWantedThemes) {
    ASSERT_EQ(InitMusic(), 1);
    // Theme 3 is set on at full volume, so the restart has a theme to fade out.
    SetThemes(themeBit(3), 0);
    RequestMusicRestart(1);
    SetThemes(0, 1);  // the level start: every theme fades out first
    int frames = 0;
    // Each frame advances the clock by 100 ms; the loop ends as soon as the restart request
    // clears, with 100 frames as a bound.
    for (; frames < 100 && MusicRestartRequested; ++frames) {
        // WantedThemes is set anew each frame, as the contact scan would set it.
        WantedThemes = themeBit(4) | themeBit(7);  // the contacts' themes of this frame
        testNow += 100;
        UpdateMusicThemes();
        if (MusicRestartRequested) {
            // No song switch may be asked for while the fade-out is still running.
            EXPECT_EQ(MusicPlayer.switchRequested.load(), 0);
        }
    }
    // Theme 3 fades from 100 in steps of 10, one each 500 ms from the first
    // frame: the tenth step comes in frame 46, and the request with it.
    EXPECT_EQ(frames, 46);
    EXPECT_EQ(MusicPlayer.switchRequested.load(), 1);
    EXPECT_EQ(MusicPlayer.pendingSong.load(), 0);
    // Song 0 starts with the themes wanted in the last frame, at no fade.
    EXPECT_EQ(MusicPlayer.songs[0].startMask.load(), themeBit(4) | themeBit(7));
    EXPECT_EQ(MusicPlayer.songs[0].fade.load(), 0u);
}

TEST_F(MusicDirTest, WhileSuspendedThemesAndFadesStandStillAndContactsKeepCollecting) {
    ASSERT_EQ(InitMusic(), 1);
    SetThemes(0, 0);
    FadeThemeIn(2);
    // Suspends after the fade-in of theme 2 has begun but before any fade step has run.
    SuspendFlightMusic();
    WantedThemes = themeBit(5);
    for (int i = 0; i < 5; ++i) {
        testNow += 600;
        UpdateMusicThemes();
    }
    EXPECT_EQ(IsThemeSilent(2), 1) << "no fade step while the map is open";
    // Contacts are still collected during the suspension.
    EXPECT_EQ(WantedThemes, themeBit(5));
    ResumeFlightMusic();
    testNow += 600;
    // One 600 ms frame after resuming is enough for a fade step, so theme 2 is no longer silent.
    UpdateMusicThemes();
    EXPECT_EQ(IsThemeSilent(2), 0);
}

TEST_F(MusicDirTest, TheMusicOptionPausesAndResumesMidiAndTheCd) {
    writeDisc();
    GameOptions[OPTION_INSTALL] = GameOptions[OPTION_CD_AUDIO] = 1;
    ASSERT_EQ(InitMusic(), 1);
    ASSERT_EQ(CdThreadExists.load(), 1);
    // An argument of 0 pauses the MIDI stream and the CD thread; 1 resumes both.
    PauseMusic(0);
    EXPECT_TRUE(plat::midiStreamPaused(MusicPlayer.stream));
    EXPECT_EQ(CdThreadSuspended.load(), 1);
    EXPECT_EQ(CdPlaying, 0) << "the track stops with the pause";
    PauseMusic(1);
    EXPECT_FALSE(plat::midiStreamPaused(MusicPlayer.stream));
    EXPECT_EQ(CdThreadSuspended.load(), 0);
}

TEST_F(MusicDirTest, StopCdEndsTheThreadAndAsksTheSongForItsEnding) {
    // Before InitMusic the stop asks nothing of the song.
    StopCD();
    EXPECT_EQ(MusicPlayer.stopRequested.load(), 0) << "music off: nothing";
    writeDisc();
    GameOptions[OPTION_INSTALL] = GameOptions[OPTION_CD_AUDIO] = 1;
    ASSERT_EQ(InitMusic(), 1);
    StopCD();
    EXPECT_EQ(MusicPlayer.stopRequested.load(), 1);
    // After the song's ending is asked for, the CD thread has to end within the wait limit of
    // 10000.
    EXPECT_EQ(WaitForCdThreadEnd(10000), 1);
}

TEST_F(MusicDirTest, TheDebriefSelectsEverySongTheme) {
    ASSERT_EQ(InitMusic(), 1);
    PlaySong(1);
    // Argument 1 selects themes 0 and 1 (mask 3); argument 0 selects all thirteen themes 0..12
    // (mask 0x1FFF).
    SelectAllThemes(1);
    EXPECT_EQ(MusicPlayer.activeMask.load(), 3u);
    SelectAllThemes(0);
    EXPECT_EQ(MusicPlayer.activeMask.load(), 0x1FFFu);
}

}  // namespace
