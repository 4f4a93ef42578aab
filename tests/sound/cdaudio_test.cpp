// CD audio: the disc folder and its track table, the mixer's CD line and its
// fader, the CD thread's schedule (played from a wait of the test's own),
// the retries after a disc arrives, pausing and resuming a running thread,
// and the track heard in the mix.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "gui/msgbox.h"
#include "platform/audio.h"
#include "platform/cdaudio.h"
#include "platform/system.h"
#include "platform/window.h"
#include "sound/cdaudio.h"
#include "sound/music.h"
#include "tests/sound/sound_fixture.h"

namespace {

namespace fs = std::filesystem;

// A raw track of the seconds: silence (a sparse file), or a square wave.
void writeTrack(const fs::path& base, int n, double seconds, bool tone = false) {
    // Files are named by two-digit track number; track 2, for example, is "track02.raw".
    char name[32];
    std::snprintf(name, sizeof name, "track%02d.raw", n);
    fs::create_directories(base / "cd");
    const fs::path path = base / "cd" / name;
    // Each frame is two 16-bit channels, 4 bytes, so 5 s is 5 * CD_RATE * 4 bytes.
    const auto bytes = static_cast<std::uintmax_t>(seconds * plat::CD_RATE) * 4;
    if (!tone) {
        std::ofstream(path, std::ios::binary).close();
        fs::resize_file(path, bytes);
        return;
    }
    std::string data;
    for (std::uintmax_t frame = 0; frame < bytes / 4; ++frame) {
        // The level flips between +8000 and -8000 every 50 frames, so the unscaled RMS is 8000.
        const std::int16_t v = (frame / 50) % 2 ? 8000 : -8000;
        // Both channels get the same sample, written little-endian.
        for (int c = 0; c < 2; ++c) putLe16(data, static_cast<std::uint16_t>(v));
    }
    std::ofstream(path, std::ios::binary) << data;
}

std::vector<std::string> alertTexts;
// This replaces AlertBox during the tests: it records each text and returns IDOK without showing
// anything.
int recordAlert(const char* text, const char*) {
    alertTexts.emplace_back(text);
    return plat::IDOK;
}

class CdTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        resetCdForTests();
        plat::cdFakeOpenFails(false);
        savedAlert = AlertBox;
        AlertBox = recordAlert;
        alertTexts.clear();
        // The CD line is mixed through the platform audio, opened in Manual mode so the tests
        // render it themselves with audioRender.
        if (!plat::audioIsOpen()) plat::audioOpen(plat::AudioDevice::Manual);
    }
    void TearDown() override {
        resetCdForTests();
        plat::cdFakeOpenFails(false);
        MusicPlayer.stopRequested = 0;
        AlertBox = savedAlert;
        plat::audioClose();
        SoundTest::TearDown();
    }
    // Holds the previous AlertBox, which TearDown puts back.
    int (*savedAlert)(const char*, const char*) = nullptr;
};

// ---- the device and the track table ----

TEST_F(CdTest, TheDiscFolderGivesTheTrackTable) {
    const struct Case {
        const char* what;
        std::vector<double> tracks;  // seconds of each track; none: no folder
        bool refuse;
        int result;
        int ready;
    } cases[] = {
        {"no folder: no disc, MIDI goes on", {}, false, 255, 0},
        {"one track", {20}, false, 255, 1},
        {"two tracks", {5, 62.5}, false, 2, 1},
        {"a busy device", {5, 20}, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetCdForTests();
        fs::remove_all(dir / "cd");
        for (std::size_t i = 0; i < c.tracks.size(); ++i) writeTrack(dir, static_cast<int>(i) + 1, c.tracks[i]);
        plat::cdFakeOpenFails(c.refuse);
        alertTexts.clear();
        // 255 means no usable disc and MIDI goes on. A single track is ready yet still gives 255,
        // so only a result of 2 marks the disc present. A busy device gives 0 and one alert.
        EXPECT_EQ(InitCD(), c.result);
        EXPECT_EQ(IsCdReady(), c.ready);
        EXPECT_EQ(CdPresent, c.result == 2 ? 1 : 0);
        EXPECT_EQ(alertTexts.size(), c.refuse ? 1u : 0u);
        if (c.refuse && !alertTexts.empty()) {
            EXPECT_NE(alertTexts[0].find("The CD device is in use by another application. Disabling CD music."),
                      std::string::npos);
        }
        plat::cdFakeOpenFails(false);
    }
    // The two-track disc's table: whole seconds, and MSF packed minutes,
    // seconds, frames (62.5 s: 1 min 2 s 37 frames).
    resetCdForTests();
    fs::remove_all(dir / "cd");
    writeTrack(dir, 1, 5);
    writeTrack(dir, 2, 62.5);
    ASSERT_EQ(InitCD(), 2);
    EXPECT_EQ(CdTracks[0].seconds, 5u);
    EXPECT_EQ(CdTracks[1].seconds, 62u);
    // 0.5 s is 37.5 of the 75 CD frames per second, cut down to 37.
    EXPECT_EQ(CdTracks[1].length, 1u | 2u << 8 | 37u << 16);
    // Track 2 starts where the 5 s of track 1 end: 0 min, 5 s, 0 frames.
    EXPECT_EQ(CdTracks[1].start, 0u | 5u << 8);
}

TEST_F(CdTest, TheVolumeGoesToTheMixersCdFader) {
    writeTrack(dir, 1, 5);
    writeTrack(dir, 2, 20);
    ASSERT_EQ(InitCD(), 2);
    ASSERT_GE(CdMixerControl, 0);
    EXPECT_EQ(InitMixer(plat::MIXER_COMPONENT_AUXILIARY), -1) << "only the CD line exists";
    const struct Case {
        int volume;
        std::uint32_t fader;
    } cases[] = {{64, 20480}, {127, 40640}, {0, 0}, {200, 40640}, {-3, 0}};
    for (const Case& c : cases) {
        cdSetVolume(c.volume);
        EXPECT_EQ(plat::mixerGetVolume(CdMixerControl), c.fader) << c.volume;
    }
    // CloseCdAudio gives up the mixer control, marking it -1, and closes the device.
    CloseCdAudio();
    EXPECT_EQ(CdMixerControl, -1);
    EXPECT_FALSE(plat::cdIsOpen());
}

// ---- the thread's schedule ----

std::vector<std::uint32_t> waits;
int waitsBeforeKill = 2;
bool stopTrackInWait = false;
// Replaces the thread's wait: it logs each requested delay, may stop the drive, and sets
// CdThreadKilled once waitsBeforeKill delays are logged. It always reports a time-out at once, so
// the schedule runs without real delays.
CdWaitResult scriptedWait(std::uint32_t ms) {
    waits.push_back(ms);
    if (stopTrackInWait) plat::cdStop();  // the drive gives up: it reports stopped again
    if (static_cast<int>(waits.size()) >= waitsBeforeKill) CdThreadKilled = 1;
    return CdWaitResult::TimedOut;
}

TEST_F(CdTest, TheThreadRestartsItsTrackTwoSecondsBeforeItsEnd) {
    const struct Case {
        const char* what;
        double seconds;
        // The expected waits are 3000 ms after the play, then the track length less those 3 s and
        // 2 s more: 180 - 3 - 2 = 175 s and 16 - 3 - 2 = 11 s. The 15 s track gets no wait and is
        // never played.
        std::vector<std::uint32_t> waits;
    } cases[] = {
        {"3:00: again 178 s after each start", 180, {3000, 175000}},
        {"16 s: again every 14 s", 16, {3000, 11000}},
        {"15 s: never played", 15, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetCdForTests();
        fs::remove_all(dir / "cd");
        writeTrack(dir, 1, 5);
        writeTrack(dir, 2, c.seconds);
        ASSERT_EQ(InitCD(), 2);
        waits.clear();
        waitsBeforeKill = 2;
        stopTrackInWait = false;
        CdThreadWait = scriptedWait;
        // The argument 1 picks CdTracks[1], the second file, whose length the cases vary.
        StartCdThread(1);  // runs on its own thread; the wait kills it after the sleep
        // A result of 1 means the thread ended within 10000 ms.
        ASSERT_EQ(WaitForCdThreadEnd(10000), 1);
        EXPECT_EQ(waits, c.waits);
        // CdPlaying stays 1 after a track was played and is 0 when none was started.
        EXPECT_EQ(CdPlaying, c.waits.empty() ? 0 : 1);
        if (!c.waits.empty()) {
            EXPECT_EQ(plat::cdMode(), plat::CdMode::Playing);
        }
    }
}

TEST_F(CdTest, AfterADiscArrivesThePlayIsTriedUpToFourTimes) {
    writeTrack(dir, 1, 5);
    writeTrack(dir, 2, 20);
    ASSERT_EQ(InitCD(), 2);
    const struct Case {
        const char* what;
        int retries;
        bool driveStaysStopped;
        int plays;
    } cases[] = {
        {"a disc came and the drive stays stopped", 3, true, 4},
        {"a disc came and the drive plays", 3, false, 1},
        {"no disc change", 0, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        waits.clear();
        // Each play is followed by a 3000 ms wait, and the long sleep after them ends the thread,
        // hence plays + 1.
        waitsBeforeKill = c.plays + 1;  // the plays' 3000 ms, then the long sleep
        stopTrackInWait = c.driveStaysStopped;
        // CdState holds the retries left after a disc arrived. With the drive forced back to
        // stopped in each wait, 3 retries give 1 + 3 = 4 plays.
        CdState = c.retries;
        CdThreadKilled = 0;
        CdThreadWait = scriptedWait;
        // CdThread runs directly here, so all its waits are logged by the time it returns.
        CdThread(1);  // on the test's thread
        EXPECT_EQ(std::count(waits.begin(), waits.end(), 3000u), c.plays);
        EXPECT_EQ(waits.back(), 15000u) << "then the sleep of (20 - 5) s";
        EXPECT_EQ(CdState, 0) << "the retry count returns to 0";
    }
}

// ---- pausing and resuming the running thread ----

plat::Event* waitEntered = nullptr;
CdWaitResult signallingWait(std::uint32_t ms) {
    // Signals that the thread has reached a wait, then waits for real, so a pause or stop has to
    // wake it.
    waitEntered->set();
    return cdWaitReal(ms);
}

TEST_F(CdTest, FocusLossStopsTheTrackAndRegainingItStartsItFromItsBeginning) {
    writeTrack(dir, 1, 5);
    writeTrack(dir, 2, 20, true);
    ASSERT_EQ(InitCD(), 2);
    plat::Event entered(false, false);
    waitEntered = &entered;
    CdThreadWait = signallingWait;
    StartCdThread(1);
    ASSERT_TRUE(entered.waitFor(5000));  // the track plays; the thread waits its 3000 ms
    EXPECT_EQ(plat::cdMode(), plat::CdMode::Playing);
    std::vector<std::int16_t> out(2 * 2205);
    // Rendering moves the play position past 90 ms, so the 0 after resuming shows the track
    // restarted rather than continued.
    plat::audioRender(out.data(), 2205);
    EXPECT_GT(plat::cdPlayPositionMs(), 90u);
    PauseCdThread(1);  // does not wait for the 3000 ms
    EXPECT_EQ(plat::cdMode(), plat::CdMode::Stopped);
    EXPECT_EQ(CdThreadSuspended.load(), 1);
    ResumeCdThread();
    // The event fires again only when the resumed thread has played and reached its next wait.
    ASSERT_TRUE(entered.waitFor(5000));  // played again
    EXPECT_EQ(plat::cdMode(), plat::CdMode::Playing);
    EXPECT_EQ(plat::cdPlayPositionMs(), 0u) << "from the beginning";
    StopCdThread();
    EXPECT_EQ(WaitForCdThreadEnd(10000), 1) << "a stop wakes the thread and ends it";
    // Cleared so the global no longer points at this test's local event.
    waitEntered = nullptr;
}

TEST_F(CdTest, WithoutADiscTheThreadCallsDoNothing) {
    // With no cd folder there is no disc. Every thread call then returns without creating or
    // suspending a thread, and PlayCdTrack reports -1.
    EXPECT_EQ(InitCD(), 255);
    StartCdThread(1);
    EXPECT_EQ(CdThreadExists.load(), 0);
    PauseCdThread(1);
    ResumeCdThread();
    StopCdThread();
    EXPECT_EQ(CdThreadSuspended.load(), 0);
    EXPECT_EQ(PlayCdTrack(1), -1);
}

// ---- the line in the mix ----

TEST_F(CdTest, ThePlayingTrackIsHeardThroughItsFader) {
    writeTrack(dir, 1, 1, true);
    writeTrack(dir, 2, 1, true);
    ASSERT_EQ(InitCD(), 2);
    // Returns the RMS of one render of 2205 stereo frames, taken over both channels.
    auto rms = [] {
        std::vector<std::int16_t> out(2 * 2205);
        plat::audioRender(out.data(), 2205);
        double sum = 0;
        for (std::int16_t v : out) sum += static_cast<double>(v) * v;
        return std::sqrt(sum / static_cast<double>(out.size()));
    };
    EXPECT_EQ(rms(), 0.0) << "nothing plays yet";
    cdSetVolume(127);
    ASSERT_EQ(PlayCdTrack(0), 0);
    const double full = rms();
    // The square wave's RMS of 8000 is scaled by the fader's 40640 out of 65535, which is about
    // 4961.
    EXPECT_NEAR(full, 8000.0 * 40640 / 65535, 100.0);
    cdSetVolume(0);
    EXPECT_EQ(rms(), 0.0);
    cdSetVolume(127);
    for (int i = 0; i < 10; ++i) rms();  // past the 1 s track
    // Once the 1 s track runs out, the drive reports Stopped and the last notification is a
    // success.
    EXPECT_EQ(plat::cdMode(), plat::CdMode::Stopped);
    EXPECT_EQ(LastCdNotify.load(), plat::CD_NOTIFY_SUCCESSFUL);
    // StopCdTrack clears CdPlaying even though the drive had already stopped.
    StopCdTrack();
    EXPECT_EQ(CdPlaying, 0);
}

}  // namespace
