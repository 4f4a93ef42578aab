// The music player: music.cfg and the stream files with their fatals, the
// loop of streams and the ending, song switches, theme levels, fades, the
// allegiance map, the intro, the sound-font selector, shut-down, and a note
// read back from the mix through the General MIDI synth.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "gui/msgbox.h"
#include "platform/audio.h"
#include "platform/window.h"
#include "platform/midistream.h"
#include "sound/cdaudio.h"
#include "sound/music.h"
#include "sound/musicdir.h"
#include "sound/soundfont.h"
#include "tests/sound/sound_fixture.h"
#include "tests/support/musictree.h"

namespace {

using musictree::Block;

// Each test writes a music tree through musictree, opens the player and drives time by rendering
// mixer blocks. The fake MIDI device logs every message so that keys(), volumes() and
// controllerCount() can read them; only the synth tests turn log-only mode off to hear the mix.
class MusicTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        resetMusicForTests();
        resetMusicDirectionForTests();
        SoundFontLoaded = 0;
        plat::midiFakeLogOnly(true);
        plat::midiFakeOpenFails(false);
        plat::midiFakeClearLog();
        // The manual device is opened only if it is not already open, since the streams advance
        // through its renders.
        if (!plat::audioIsOpen()) plat::audioOpen(plat::AudioDevice::Manual);
    }
    void TearDown() override {
        // Music, CD and direction state are reset before audio closes, and the base TearDown runs
        // last.
        resetMusicForTests();
        resetCdForTests();
        resetMusicDirectionForTests();
        SoundFontLoaded = 0;
        plat::midiFakeLogOnly(false);
        plat::audioClose();
        SoundTest::TearDown();
    }
    // OpenMidiMusic returns 1 once music.cfg and its streams have been read; musictree::BasicCfg
    // is the default tree.
    void open(const std::string& cfg = musictree::BasicCfg) {
        musictree::writeTree(dir, cfg);
        ASSERT_EQ(OpenMidiMusic(), 1);
    }
    // Renders frames in mixer blocks, letting the stream's callbacks queue
    // the next buffers between blocks.
    static void play(int frames) {
        std::vector<std::int16_t> out(1024);
        for (int done = 0; done < frames; done += 512) {
            plat::audioRender(out.data(), 512);
            plat::midiStreamSync(MusicPlayer.stream);
        }
    }
    // Keys of the note-ons logged so far.
    static std::vector<int> keys() {
        std::vector<int> out;
        for (const plat::MidiLogEntry& e : plat::midiFakeLog())
            if ((e.message & 0xF0) == 0x90 && (e.message >> 16 & 0x7F) != 0) out.push_back(static_cast<int>(e.message >> 8 & 0x7F));
        return out;
    }
    // Channel volumes (controller 7) logged for a channel (0-based), in order.
    static std::vector<int> volumes(int channel) {
        std::vector<int> out;
        for (const plat::MidiLogEntry& e : plat::midiFakeLog())
            if ((e.message & 0xFF) == (0xB0u | static_cast<unsigned>(channel)) && (e.message >> 8 & 0x7F) == 7)
                out.push_back(static_cast<int>(e.message >> 16 & 0x7F));
        return out;
    }
    // Counts messages of one controller number across all sixteen channels.
    static int controllerCount(int number) {
        int n = 0;
        for (const plat::MidiLogEntry& e : plat::midiFakeLog())
            if ((e.message & 0xF0) == 0xB0 && static_cast<int>(e.message >> 8 & 0x7F) == number) ++n;
        return n;
    }
};

// The tempo test measures a quarter note at 11025 frames, half of this.
constexpr int STREAM_FRAMES = 22050;  // two blocks of a quarter note at 120 a minute

// ---- music.cfg and stream files ----

TEST_F(MusicTest, MusicCfgErrorsAreFatalWithTheirTexts) {
    // Each case pairs one broken music.cfg with the fatal text OpenMidiMusic raises for it; `song`
    // is a prefix that opens a song block.
    const std::string song = "MaxSongs 1\n[BeginSong]\n";
    const struct Case {
        const char* what;
        std::string cfg;
        std::string fatal;
    } cases[] = {
        {"no songs", "MaxSongs 0\n", "No songs defined"},
        {"a song within a song", "MaxSongs 2\n[BeginSong]\n[BeginSong]\n", "can't define a song within a song"},
        {"one song too many", "MaxSongs 1\n[BeginSong]\n[EndSong]\n[BeginSong]\n", "Too many songs"},
        {"more songs than the player holds", "MaxSongs 2147483647\n", "Too many songs"},
        {"more streams than a song holds", song + "MaxStreams 2147483647\n", "Too many streams"},
        // Emptied, or cut short inside a song or before the last.
        {"a file of comments", "; nothing else\n", "No songs defined"},
        {"a file cut inside a song", song + "MaxStreams 1\nStream 0 a.mds\nMaxTh", "Song 1 : no [EndSong]"},
        {"a file cut before its last song", "MaxSongs 2\n[BeginSong]\nMaxStreams 1\nStream 0 a.mds\n[EndSong]\n",
         "Too few songs"},
        {"streams outside a song", "MaxSongs 1\nMaxStreams 2\n", "not in song"},
        {"no streams", song + "MaxStreams 0\n", "MaxStreams 0"},
        {"a stream after the ending", song + "MaxStreams 3\nEndStream 0 e.mds\nStream 0 a.mds\n",
         "Song 1 : more than one endstream"},
        {"one stream too many", song + "MaxStreams 1\nStream 0 a.mds\nStream 0 b.mds\n", "Too many streams"},
        {"a stream that does not open", song + "MaxStreams 1\nStream 0 none.mds\n", "Failed to open file : none.mds"},
        {"a stream that is no stream file", song + "MaxStreams 1\nStream 0 music.cfg\n",
         "music.cfg : This is not a midi stream file"},
        {"themes outside a song", "MaxSongs 1\nMaxThemes 2\n", "Not in a song"},
        {"a theme outside a song", "MaxSongs 1\nTheme 1 100\n", "Not in a song"},
        {"one theme too many", song + "MaxThemes 1\nTheme 1 100\nTheme 2 100\n", "Too many themes"},
        {"more themes than a mask holds", song + "MaxThemes 33\n", "Too many themes"},
        {"channel 17", song + "MaxThemes 1\nTheme 1 100\nChannel 17 100\n", "Bad channel id"},
        {"channel 0", song + "MaxThemes 1\nTheme 1 100\nChannel 0 100\n", "Bad channel id"},
        {"a channel before any theme", song + "MaxThemes 1\nChannel 1 100\n", "Invalid theme id"},
        {"a channel after the themes were counted again",
         song + "MaxThemes 2\nTheme 1 100\nTheme 2 100\nMaxThemes 1\nChannel 1 100\n", "Invalid theme id"},
        {"one mapping too many", "NumThemeMaps 1\nMap 0 1\nMap 1 1\n", "Too many mappings"},
        {"an intro inside a song", song + "[BeginIntro]\n", "Bad mapping syntax"},
        {"an intro inside an intro", "[BeginIntro]\n[BeginIntro]\n", "Bad mapping syntax"},
        {"an intro song outside the intro", "MaxSongs 1\nIntroSong 0\n", "Bad mapping syntax"},
        {"an intro song beyond MaxSongs", "MaxSongs 1\n[BeginIntro]\nIntroSong 1\n", "Bad song in intro"},
        {"more intro commands than themes",
         song + "MaxStreams 1\nStream 0 a.mds\nMaxThemes 1\nTheme 1 100\n[EndSong]\n[BeginIntro]\nIntroSong 0\n"
                "StartTheme 1 0 10\nStartTheme 1 0 10\n",
         "Too many intro commands"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset per case, so each cfg is read by an empty player.
        resetMusicForTests();
        musictree::writeTree(dir, c.cfg);
        EXPECT_EQ(fatalMessageOf([] { OpenMidiMusic(); }), c.fatal);
    }
}

TEST_F(MusicTest, AMissingMusicCfgIsFatal) {
    // No tree was written, so music.cfg is absent; the message starts with the fixed prefix and
    // names the file, whatever path it includes.
    const std::string message = fatalMessageOf([] { OpenMidiMusic(); });
    EXPECT_EQ(message.rfind("ERROR: Unable to find ", 0), 0u) << message;
    EXPECT_NE(message.find("music.cfg"), std::string::npos) << message;
}

TEST_F(MusicTest, StreamFileLayoutErrors) {
    const std::string good = musictree::noteStream(2, 60);
    // Byte offsets in the good image: "fmt " at 12, "data" at 32, its size at 36,
    // the block count at 40, block 0's byte count at 48.
    auto with = [&](std::size_t at, const std::string& bytes) {
        // Copies the good image with bytes overwritten at the given offset.
        std::string s = good;
        s.replace(at, bytes.size(), bytes);
        return s;
    };
    auto word = [&](std::uint32_t v) {
        // A 32-bit value in the layout musictree::put32 writes.
        std::string s;
        musictree::put32(s, v);
        return s;
    };
    const struct Case {
        const char* what;
        std::string image;
        std::string error;
    } cases[] = {
        {"a good file", good, ""},
        {"not RIFF", with(0, "RIFX"), "This is not a midi stream file"},
        {"another form", with(8, "WAVE"), "This is not a midi stream file"},
        {"too short for the header", good.substr(0, 10), "This is not a midi stream file"},
        {"no format chunk", with(12, "junk"), "Midi stream file has no \"FMT\" chunk"},
        {"a short format chunk", with(16, word(8)), "Failed to read format chunk."},
        {"no data chunk", with(32, "dat4"), "midi stream file has no data chunk"},
        {"an empty data chunk", with(36, word(0)), "The data chunk contains no data."},
        {"a data chunk past the file", with(36, word(100000)), "Failed to read data chunk."},
        {"more blocks than the chunk holds", with(40, word(1000)), "Failed to read data chunk."},
        {"a block past the data chunk", with(48, word(4096)), "Failed to read data chunk."},
        {"long data past the block", with(52 + 8, word(0x80000100u)), "Failed to read data chunk."},
        {"a block of a partial event", with(48, word(20)), "Failed to read data chunk."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MidiStream stream;
        // ParseMidiStreamImage returns an empty string on success and the error text otherwise.
        EXPECT_EQ(ParseMidiStreamImage(reinterpret_cast<const std::uint8_t*>(c.image.data()), c.image.size(), &stream),
                  c.error);
        if (c.error.empty()) {
            EXPECT_EQ(stream.bufferCount, 2);
            EXPECT_EQ(stream.timeDivision, 96u);
            // The high byte 1 sits over 500000, the MIDI tempo in microseconds per quarter note
            // (120 a minute); two one-quarter-note blocks at that tempo give the 1000 ms length.
            EXPECT_EQ(stream.tempoWord, 0x01000000u | 500000u) << "block 0's first event word";
            EXPECT_EQ(stream.lengthMs, 1000u);
        }
    }
}

// ---- the loop, the ending and song switches ----

TEST_F(MusicTest, StreamsLoopABCAndTheEndingPlaysOnceAfterAStop) {
    // BasicCfg song 0 plays streams A, B and C with keys 60, 61 and 62, two notes each, and an
    // ending with key 63.
    open();
    StartSong(0);
    // Four streams plus 5000 frames reach into the second pass of stream A.
    play(4 * STREAM_FRAMES + 5000);
    const std::vector<int> loop = {60, 60, 61, 61, 62, 62, 60, 60};
    EXPECT_EQ(keys(), loop) << "A, B, C, then A again";
    MusicPlayer.stopRequested = 1;
    // At most 20 half-streams are rendered while waiting for the ending phase to reach 2, which
    // bounds the wait.
    for (int i = 0; i < 20 && MusicPlayer.endingPhase.load() < 2; ++i) play(STREAM_FRAMES / 2);
    EXPECT_EQ(MusicPlayer.endingPhase.load(), 2);
    const std::vector<int> all = keys();
    ASSERT_GE(all.size(), 10u);
    EXPECT_EQ(std::vector<int>(all.end() - 2, all.end()), (std::vector<int>{63, 63})) << "the ending closes the music";
    EXPECT_EQ(std::count(all.begin(), all.end(), 63), 2) << "the ending plays once";
    // Before the ending, key pairs cycle through 60, 61, 62: index i maps to 60 + (i / 2) % 3.
    for (std::size_t i = 0; i + 2 < all.size(); ++i) EXPECT_EQ(all[i], 60 + static_cast<int>(i / 2 % 3)) << i;
    const std::size_t before = all.size();
    play(2 * STREAM_FRAMES);
    EXPECT_EQ(keys().size(), before) << "nothing is queued after the ending";
}

TEST_F(MusicTest, ASongOfOneStreamAndAnEndingLoopsItsStreamAlone) {
    // One loop stream and an ending: three streams plus 5000 frames give three passes of a, six
    // notes of 60, and no ending.
    open("MaxSongs 1\n[BeginSong]\nMaxStreams 2\nStream 0 a.mds\nEndStream 0 e.mds\nMaxThemes 1\n"
         "Theme 1 100\nChannel 1 127\n[EndSong]\n");
    StartSong(0);
    play(3 * STREAM_FRAMES + 5000);
    EXPECT_EQ(keys(), (std::vector<int>{60, 60, 60, 60, 60, 60}));
}

TEST_F(MusicTest, ASongSwitchWaitsForTheEndOfTheStreamThatPlays) {
    open();
    StartSong(0);
    // PlaySong of the song already playing sets no switch.
    PlaySong(0);
    EXPECT_EQ(MusicPlayer.switchRequested.load(), 0) << "the current song is not asked for again";
    play(STREAM_FRAMES / 4);
    // Song 1 is requested a quarter of the way into stream A.
    PlaySong(1);
    EXPECT_EQ(CurrentMusicSong(), 0) << "the switch happens at the stream's end";
    play(STREAM_FRAMES / 2);
    EXPECT_EQ(CurrentMusicSong(), 0);
    play(STREAM_FRAMES);
    // At 1.75 streams in, the switch has taken effect at the end of A.
    EXPECT_EQ(CurrentMusicSong(), 1);
    EXPECT_EQ(MusicPlayer.activeMask.load(), 3u) << "every theme of the new song";
    const std::vector<int> k = keys();
    ASSERT_GE(k.size(), 3u);
    EXPECT_EQ(k[0], 60);
    EXPECT_EQ(k[1], 60);
    EXPECT_EQ(k[2], 64) << "song 1's stream follows song 0's first stream";
    // BasicCfg has songs 0 and 1, so 2 is out of range; StartSong and GetThemeCount both report
    // "bad stream num".
    EXPECT_EQ(fatalMessageOf([] { PlaySong(2); }), "Bad song 2");
    EXPECT_EQ(fatalMessageOf([] { RequestSong(-1, 0, 0); }), "Bad song -1");
    EXPECT_EQ(fatalMessageOf([] { StartSong(2); }), "bad stream num");
    EXPECT_EQ(fatalMessageOf([] { GetThemeCount(5); }), "bad stream num");
    EXPECT_EQ(fatalMessageOf([] { ThemeOn(2); }), "Invalid theme id");
}

TEST_F(MusicTest, ABlockStartingWithATempoEventPlaysAtTheStreamsFirstTempo) {
    // Block 1 asks for twice the tempo; the block is given the first one.
    musictree::writeFile(dir / "music" / "t.mds",
                         musictree::mids({{{0, 0x01000000u | 500000u}, {96, 0x90u | 60u << 8 | 100u << 16}},
                                          {{0, 0x01000000u | 250000u}, {96, 0x90u | 61u << 8 | 100u << 16}}}));
    open("MaxSongs 1\n[BeginSong]\nMaxStreams 2\nStream 0 t.mds\nEndStream 0 e.mds\n[EndSong]\n");
    StartSong(0);
    play(STREAM_FRAMES + 2000);
    std::vector<std::uint64_t> times;
    for (const plat::MidiLogEntry& e : plat::midiFakeLog())
        if ((e.message & 0xF0) == 0x90) times.push_back(e.time);
    ASSERT_GE(times.size(), 2u);
    // At 500000 the gap between the notes is 11025 frames, while block 1's own 250000 would make
    // it about half that; the 512 allows for one mixer block of delivery.
    EXPECT_GE(times[1] - times[0], 11025u - 512u) << "the second quarter note lasts as long as the first";
}

// ---- themes ----

TEST_F(MusicTest, ThemeLevelsScaleEachChannelsVolume) {
    // One theme with channel volumes 127 and 64.
    open("MaxSongs 1\n[BeginSong]\nMaxStreams 1\nStream 0 a.mds\nMaxThemes 1\nTheme 1 100\n"
         "Channel 1 127\nChannel 2 64\n[EndSong]\n");
    StartSong(0);
    plat::midiFakeClearLog();
    // The scaled volume is channel × level / 127: 127 × 60 / 127 = 60 and 64 × 60 / 127 = 30,
    // rounded down.
    SetThemeLevel(0, 60);
    EXPECT_EQ(volumes(0), std::vector<int>{60});
    EXPECT_EQ(volumes(1), std::vector<int>{30});
    // ThemeOff sends volume 0 to each channel, and ThemeOn sends the channel volumes unscaled.
    ThemeOff(0);
    ThemeOn(0);
    EXPECT_EQ(volumes(0), (std::vector<int>{60, 0, 127})) << "on: the channel volumes unscaled";
    EXPECT_EQ(volumes(1), (std::vector<int>{30, 0, 64}));
    EXPECT_EQ(IsThemeFull(0), 1);
    ThemeOn(0);
    EXPECT_EQ(volumes(0).size(), 3u) << "an active theme is not switched on again";
}

TEST_F(MusicTest, FadesTakeThirteenStepsOfHalfASecond) {
    open("MaxSongs 1\n[BeginSong]\nMaxStreams 1\nStream 0 a.mds\nMaxThemes 1\nTheme 1 127\nChannel 1 127\n[EndSong]\n");
    StartSong(0);
    ThemeOff(0);
    FadeThemeIn(0);
    int steps = 0;
    for (; steps < 20 && !IsThemeFull(0); ++steps) {
        // Each pass advances the clock by 500 ms and steps; a second step 499 ms later changes
        // nothing, and the clock is wound back so the steps stay 500 ms apart.
        testNow += 500;
        MusicFadeStep();
        testNow += 499;  // too soon: nothing changes
        MusicFadeStep();
        testNow -= 499;
    }
    // Thirteen steps of 500 ms make the fade last 6.5 seconds.
    EXPECT_EQ(steps, 13);
    EXPECT_EQ(MusicPlayer.fadingInMask.load(), 0u);
    EXPECT_EQ(volumes(0).back(), 127);
    FadeThemeOut(0);
    for (steps = 0; steps < 20 && !IsThemeSilent(0); ++steps) {
        testNow += 500;
        MusicFadeStep();
    }
    EXPECT_EQ(steps, 13);
    EXPECT_EQ(MusicPlayer.activeMask.load() & 1u, 0u) << "a theme faded out is no longer active";
    EXPECT_EQ(MusicPlayer.fadingOutMask.load(), 0u);
}

TEST_F(MusicTest, SetThemesSwitchesOrFadesTheSongsThemes) {
    // BasicCfg song 0 has 13 themes, mask 0x1FFF.
    open();
    StartSong(0);
    // Mask 0 with no fade switches every theme off at once.
    SetThemes(0, 0);
    // A fade flag of 1 fades in the masked themes and fades out every other theme of the song.
    SetThemes(themeBit(1) | themeBit(12), 1);
    EXPECT_EQ(MusicPlayer.fadingInMask.load(), themeBit(1) | themeBit(12));
    EXPECT_EQ(MusicPlayer.fadingOutMask.load(), 0x1FFFu & ~(themeBit(1) | themeBit(12)));
    SetThemes(themeBit(1) | themeBit(12), 0);
    EXPECT_EQ(MusicPlayer.fadingInMask.load(), themeBit(1) | themeBit(12)) << "the same mask again changes nothing";
    // With fade flag 0 the change is immediate: theme 3 is full and theme 1 silent.
    SetThemes(themeBit(3), 0);
    EXPECT_EQ(IsThemeFull(3), 1);
    EXPECT_EQ(IsThemeSilent(1), 1);
}

TEST_F(MusicTest, AllegiancesMapToThemesAndUnmappedOnesToThemeZero) {
    EXPECT_EQ(GetThemeMapping(0), MUSIC_NO_THEME) << "music off";
    open();
    const struct Case {
        int allegiance;
        int theme;
        std::uint32_t bit;
    } cases[] = {
        {0, 1, 1u << 1},
        {1, 2, 1u << 2},
        {2, -1, 1u << 31},          // Map with theme 0: no theme of a 13-theme song
        {3, MUSIC_NO_THEME, 1u},    // beyond NumThemeMaps: theme 0
        {-1, MUSIC_NO_THEME, 1u},
        {255, MUSIC_NO_THEME, 1u},
    };
    // themeBit maps MUSIC_NO_THEME to bit 0 and -1 to bit 31, as the expected bits show.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.allegiance);
        EXPECT_EQ(GetThemeMapping(c.allegiance), c.theme);
        EXPECT_EQ(themeBit(GetThemeMapping(c.allegiance)), c.bit);
    }
}

// ---- intro ----

std::vector<std::uint32_t> introSleeps;
// Sleep hook for RunIntroCommands: records each wait in milliseconds, and returning true lets the
// intro go on.
bool recordSleep(std::uint32_t ms) {
    introSleeps.push_back(ms);
    return true;
}

TEST_F(MusicTest, IntroCommandsWaitForTheirTimesLessTheStartOffset) {
    const std::string songs =
        "MaxSongs 2\n[BeginSong]\nMaxStreams 1\nStream 0 a.mds\nMaxThemes 3\n"
        "Theme 1 100\nChannel 1 127\nTheme 2 100\nChannel 2 127\nTheme 3 100\nChannel 3 127\n[EndSong]\n"
        "[BeginIntro]\nIntroSong 0\nStartTheme 0 0 10\nStartTheme 2 0 50\nStartTheme 3 3000 100\n[EndIntro]\n"
        "[BeginSong]\nMaxStreams 1\nStream 0 m.mds\nMaxThemes 3\nTheme 1 90\nTheme 2 90\nTheme 3 90\n[EndSong]\n";
    // Worked waits: with no offset, 500 ms after the first commands, then 3000 - 500 = 2500 until
    // the 3000 ms command. StartOffset 2000 leaves 3000 - 2000 - 500 = 500, and StartOffset 5000
    // leaves a negative wait, so none is made.
    const struct Case {
        const char* offset;
        std::vector<std::uint32_t> sleeps;
    } cases[] = {
        {"", {500, 2500}},  // theme 1 in two steps of 50, then theme 2 at 3000 ms
        {"StartOffset 2000\n", {500, 500}},
        {"StartOffset 5000\n", {500}},  // a negative wait is none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        // Each case starts from a fresh player because the offset changes music.cfg.
        resetMusicForTests();
        open(c.offset + songs);
        StartSong(0);
        introSleeps.clear();
        ASSERT_TRUE(RunIntroCommands(recordSleep));
        EXPECT_EQ(introSleeps, c.sleeps);
        // StartTheme numbers are 1-based: 2 and 3 set themes[1] and themes[2], while 0 names no
        // theme and is ignored.
        EXPECT_EQ(MusicPlayer.songs[0].themes[1].level.load(), 100);
        EXPECT_EQ(MusicPlayer.songs[0].themes[2].level.load(), 100);
        EXPECT_EQ(MusicPlayer.songs[0].themes[0].level.load(), 0) << "StartTheme 0 is ignored";
        // Themes read after the intro start at full when the intro brings them in.
        EXPECT_EQ(MusicPlayer.songs[1].themes[0].level.load(), 0);
        EXPECT_EQ(MusicPlayer.songs[1].themes[1].level.load(), 90);
        EXPECT_EQ(MusicPlayer.songs[1].themes[2].level.load(), 90);
    }
}

// A sleep hook that reports a stop, so RunIntroCommands returns false at the first wait.
bool stoppedSleep(std::uint32_t) { return false; }

TEST_F(MusicTest, AStoppedIntroLeavesItsLaterCommandsAndShutDownWakesItsThread) {
    open("MaxSongs 1\n[BeginSong]\nMaxStreams 1\nStream 0 a.mds\nMaxThemes 2\nTheme 1 100\nTheme 2 100\n[EndSong]\n"
         "[BeginIntro]\nIntroSong 0\nStartTheme 1 0 100\nStartTheme 2 600000 10\n[EndIntro]\n");
    StartSong(0);
    // StartTheme 1 at time 0 runs at once; theme 2 is due after 600000 ms, ten minutes, and the
    // stop comes during that wait.
    EXPECT_FALSE(RunIntroCommands(stoppedSleep));
    EXPECT_EQ(MusicPlayer.songs[0].themes[0].level.load(), 100) << "the command due at once ran";
    EXPECT_EQ(MusicPlayer.songs[0].themes[1].level.load(), 0) << "the stop came during its wait";
    // The thread's ten-minute wait ends at the shut-down (a hang fails by the test's time-out).
    StartIntroMusic();
    // ShutdownMusic has to wake the intro thread out of that wait; the device is closed
    // afterwards.
    ShutdownMusic();
    EXPECT_EQ(MusicPlayer.deviceOpen, 0);
}

// ---- the sound-font selector and pausing ----

TEST_F(MusicTest, TheSoundFontBankSelectsStreamsMarkedOneAndKeepsNotesOnPause) {
    // Per case: the sound-font bank loaded, the first key heard, the number of all-notes-off
    // messages on pause, and the duck amount.
    const struct Case {
        std::uint8_t bank;
        int key;
        int allNotesOff;  // controller 123 messages on pause
        int duck;
    } cases[] = {{0, 60, 16, 100}, {1, 61, 0, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.bank));
        resetMusicForTests();
        plat::midiFakeClearLog();
        // Bank 0 takes stream 0 (a.mds, key 60) and bank 1 takes stream 1 (b.mds, key 61); either
        // way the song keeps one of its two streams.
        SoundFontLoaded = c.bank;
        open("MaxSongs 1\n[BeginSong]\nMaxStreams 2\nStream 0 a.mds\nStream 1 b.mds\nMaxThemes 1\nTheme 1 100\n"
             "Channel 1 127\n[EndSong]\n");
        EXPECT_EQ(MusicPlayer.songs[0].position, 1) << "one stream taken";
        StartSong(0);
        play(STREAM_FRAMES / 2 + 2000);
        ASSERT_FALSE(keys().empty());
        EXPECT_EQ(keys().front(), c.key);
        PauseMidiMusic();
        // At pause, bank 0 sends controller 123 on all sixteen channels, while bank 1 sends none
        // and keeps its notes.
        EXPECT_EQ(controllerCount(123), c.allNotesOff);
        EXPECT_TRUE(plat::midiStreamPaused(MusicPlayer.stream));
        const std::size_t heard = keys().size();
        // Two streams' worth of rendering adds no key while the music is paused.
        play(2 * STREAM_FRAMES);
        EXPECT_EQ(keys().size(), heard) << "a paused stream holds";
        ResumeMidiMusic();
        play(STREAM_FRAMES);
        EXPECT_GT(keys().size(), heard);
        // The duck amount depends on the bank: 100 for bank 0, 20 for bank 1.
        EXPECT_EQ(MusicDuckAmount(), c.duck);
    }
}

// ---- volume, the busy device, shut-down ----

TEST_F(MusicTest, MidiVolumeIsSentAsBothHalvesOfTheOutputVolume) {
    open();
    const struct Case {
        int volume;
        std::uint32_t half;
    } cases[] = {{127, 65532}, {64, 33024}, {0, 0}, {200, 65532}, {-5, 0}};
    for (const Case& c : cases) {
        SetMidiVolume(c.volume);
        EXPECT_EQ(plat::midiOutGetVolume(MusicPlayer.stream), c.half | c.half << 16) << c.volume;
    }
}

std::vector<std::string> alertTexts;
// Alert hook: keeps each text and answers IDOK.
int recordAlert(const char* text, const char*) {
    alertTexts.emplace_back(text);
    return plat::IDOK;
}

TEST_F(MusicTest, ABusyDeviceTurnsTheMusicOffWithoutReadingMusicCfg) {
    auto* const savedAlert = AlertBox;
    AlertBox = recordAlert;
    alertTexts.clear();
    // Opening the MIDI device fails, so OpenMidiMusic returns 0 without reading music.cfg, which
    // does not exist here.
    plat::midiFakeOpenFails(true);
    EXPECT_EQ(OpenMidiMusic(), 0);  // no music.cfg exists: not read
    EXPECT_EQ(MusicPlayer.musicOn, 0);
    // InitMusic also reports 0 and leaves CD music off.
    EXPECT_EQ(InitMusic(), 0);
    EXPECT_EQ(CdMusicOn, 0);
    PlaySong(1);  // nothing acts while the music is off
    SetThemes(1, 0);
    EXPECT_EQ(CurrentMusicSong(), -1);
    // Two alerts are raised, and the first names the busy device.
    ASSERT_EQ(alertTexts.size(), 2u);
    EXPECT_NE(alertTexts[0].find("The MIDI device is in use by another application. Disabling MIDI music."),
              std::string::npos)
        << alertTexts[0];
    plat::midiFakeOpenFails(false);
    // Restores the global alert hook for later tests.
    AlertBox = savedAlert;
}

TEST_F(MusicTest, ShutDownWithoutAStopDoesNotWaitForAnEnding) {
    // Shut-down has to return in both cases: when no stop was asked for, and when a stop was asked
    // while the music was paused.
    const struct Case {
        const char* what;
        bool stop;
        bool pause;
    } cases[] = {{"no stop requested", false, false}, {"a stop while paused", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetMusicForTests();
        open();
        StartSong(0);
        play(STREAM_FRAMES / 2);
        if (c.pause) PauseMidiMusic();
        MusicPlayer.stopRequested = c.stop ? 1 : 0;
        ShutdownMusic();  // would wait for ever for a phase that never comes
        EXPECT_EQ(MusicPlayer.deviceOpen, 0);
        EXPECT_EQ(MusicPlayer.stream, nullptr);
        // No ending phase began and key 63 never sounded, so shut-down did not play the ending.
        EXPECT_EQ(MusicPlayer.endingPhase.load(), 0);
        const std::vector<int> heard = keys();
        EXPECT_EQ(std::count(heard.begin(), heard.end(), 63), 0);
    }
}

// ---- the synth ----

TEST_F(MusicTest, ANoteOfAStreamIsHeardInTheMix) {
    // Log-only mode is turned off so the synth renders into the mix.
    plat::midiFakeLogOnly(false);
    plat::MidiStream* stream = nullptr;
    // midiStreamOpen needs the General MIDI font to be installed.
    ASSERT_EQ(plat::midiStreamOpen(&stream, nullptr, 0), plat::MIDI_OK) << "the General MIDI font is installed";
    std::vector<std::int16_t> out(2 * 4410);
    // Renders 4410 frames and returns the RMS over both channels.
    auto rms = [&] {
        plat::audioRender(out.data(), 4410);
        double sum = 0;
        for (std::int16_t v : out) sum += static_cast<double>(v) * v;
        return std::sqrt(sum / static_cast<double>(out.size()));
    };
    // A program change to 0, then a note-on for key 69 at velocity 120, both at delta 0.
    std::string events = musictree::blockBytes({{0, 0x00C0u | 0u << 8}, {0, 0x90u | 69u << 8 | 120u << 16}});
    plat::MidiHeader header;
    header.data = reinterpret_cast<const std::uint8_t*>(events.data());
    header.bufferLength = header.bytesRecorded = static_cast<std::uint32_t>(events.size());
    ASSERT_EQ(plat::midiOutPrepareHeader(stream, &header), plat::MIDI_OK);
    ASSERT_EQ(plat::midiStreamOut(stream, &header), plat::MIDI_OK);
    // A header that is already queued is refused with MIDI_ERR_STILLPLAYING.
    EXPECT_EQ(plat::midiStreamOut(stream, &header), plat::MIDI_ERR_STILLPLAYING);
    EXPECT_EQ(rms(), 0.0) << "a new stream is paused";
    plat::midiStreamRestart(stream);
    const double loud = rms();
    EXPECT_GT(loud, 300.0) << "the piano's A sounds";
    plat::midiOutSetVolume(stream, 0);
    rms();  // the synth ramps its gain down over a block
    // Loudness falls below a hundredth of its full-volume level.
    EXPECT_LT(rms(), loud / 100) << "volume 0 silences the synth";
    plat::midiStreamSync(stream);
    // After the sync the header is flagged as done.
    EXPECT_TRUE(header.flags & plat::MIDI_HDR_DONE);
    EXPECT_EQ(plat::midiStreamClose(stream), plat::MIDI_OK);
}

// A stream whose synth loads its font in the background holds, silent and
// with its time stopped, until the load has ended, then plays what a stream
// loaded at once plays, sample for sample (the game's first song).
TEST_F(MusicTest, AStreamLoadedInTheBackgroundPlaysWhatOneLoadedAtOncePlays) {
    plat::midiFakeLogOnly(false);
    // Program 19, key 60, key 67 24 ticks later, then key 60 off 24 ticks after that.
    const std::string events = musictree::blockBytes({{0, 0x00C0u | 19u << 8},
                                                      {0, 0x90u | 60u << 8 | 100u << 16},
                                                      {24, 0x90u | 67u << 8 | 90u << 16},
                                                      {24, 0x80u | 60u << 8}});
    auto play = [&](plat::MidiLoad load) {
        // Background loads are held so that the first render happens before the font is ready.
        plat::midiFakeHoldBackgroundLoads(load == plat::MidiLoad::Background);
        plat::MidiStream* stream = nullptr;
        EXPECT_EQ(plat::midiStreamOpen(&stream, nullptr, 0, load), plat::MIDI_OK);
        plat::MidiHeader header;
        header.data = reinterpret_cast<const std::uint8_t*>(events.data());
        header.bufferLength = header.bytesRecorded = static_cast<std::uint32_t>(events.size());
        plat::midiOutPrepareHeader(stream, &header);
        plat::midiStreamOut(stream, &header);
        // Half volume on each side, the same for both loads, so the two outputs can be compared.
        plat::midiOutSetVolume(stream, 0x80008000u);
        plat::midiStreamRestart(stream);
        std::vector<std::int16_t> out(2 * 512), heard;
        if (load == plat::MidiLoad::Background) {
            plat::audioRender(out.data(), 512);
            // While the font loads, the stream's sample clock stays at 0 and the mix stays silent.
            EXPECT_EQ(plat::midiStreamSampleTime(stream), 0u) << "held while the font loads";
            EXPECT_EQ(*std::max_element(out.begin(), out.end()), 0);
            // Releases the hold and waits for the load to end before rendering the song.
            plat::midiFakeHoldBackgroundLoads(false);
            plat::midiStreamWaitLoaded(stream);
        }
        // Forty blocks of 512 frames are rendered both ways, enough for the header to be done by
        // the sync, so the two vectors have equal length.
        for (int i = 0; i < 40; ++i) {
            plat::audioRender(out.data(), 512);
            heard.insert(heard.end(), out.begin(), out.end());
        }
        plat::midiStreamSync(stream);
        EXPECT_TRUE(header.flags & plat::MIDI_HDR_DONE);
        EXPECT_EQ(plat::midiStreamClose(stream), plat::MIDI_OK);
        return heard;
    };
    const std::vector<std::int16_t> now = play(plat::MidiLoad::Now);
    EXPECT_GT(*std::max_element(now.begin(), now.end()), 300) << "the song sounds";
    // The two outputs must match sample for sample.
    EXPECT_TRUE(play(plat::MidiLoad::Background) == now);
}

// A stream opened for inline callbacks starts no thread: its callbacks wait
// for midiStreamSync and run on the thread that syncs, and one that closes
// the stream from inside leaves it to the delivery to free.
struct Heard {
    // Collects each callback's message and thread id; closeOnDone makes the callback close the
    // stream when MIDI_MOM_DONE arrives.
    std::vector<std::uint32_t> messages;
    std::vector<std::thread::id> threads;
    bool closeOnDone = false;
};
void hear(plat::MidiStream* stream, std::uint32_t message, std::uintptr_t instance, plat::MidiHeader*) {
    // The instance value carries the Heard pointer that was passed to midiStreamOpen.
    auto* heard = reinterpret_cast<Heard*>(instance);
    heard->messages.push_back(message);
    heard->threads.push_back(std::this_thread::get_id());
    if (heard->closeOnDone && message == plat::MIDI_MOM_DONE) plat::midiStreamClose(stream);
}

TEST_F(MusicTest, InlineCallbacksComeOnTheSyncingThread) {
    // In inline mode, callbacks wait for midiStreamSync instead of arriving on a thread.
    plat::midiFakeInlineCallbacks(true);
    // The note-on carries MIDI_EVENT_CALLBACK, which yields MIDI_MOM_POSITIONCB before the
    // header's MIDI_MOM_DONE.
    const std::string events = musictree::blockBytes({{0, 0x90u | 60u << 8 | 100u << 16 | plat::MIDI_EVENT_CALLBACK},
                                                      {0, 0x80u | 60u << 8}});
    std::vector<std::int16_t> out(2 * 512);
    for (const bool closeOnDone : {false, true}) {
        SCOPED_TRACE(closeOnDone ? "closed from inside the callback" : "closed after the sync");
        Heard heard;
        heard.closeOnDone = closeOnDone;
        plat::MidiStream* stream = nullptr;
        ASSERT_EQ(plat::midiStreamOpen(&stream, hear, reinterpret_cast<std::uintptr_t>(&heard)), plat::MIDI_OK);
        plat::MidiHeader header;
        header.data = reinterpret_cast<const std::uint8_t*>(events.data());
        header.bufferLength = header.bytesRecorded = static_cast<std::uint32_t>(events.size());
        plat::midiOutPrepareHeader(stream, &header);
        plat::midiStreamOut(stream, &header);
        plat::midiStreamRestart(stream);
        plat::audioRender(out.data(), 512);
        EXPECT_TRUE(heard.messages.empty()) << "nothing delivers before the sync";
        plat::midiStreamSync(stream);
        EXPECT_EQ(heard.messages, (std::vector<std::uint32_t>{plat::MIDI_MOM_POSITIONCB, plat::MIDI_MOM_DONE}));
        // Every callback ran on the thread that called the sync.
        for (const std::thread::id id : heard.threads) EXPECT_EQ(id, std::this_thread::get_id());
        if (!closeOnDone) {
            EXPECT_EQ(plat::midiStreamClose(stream), plat::MIDI_OK);
        }
        // Closed either way: another stream opens.
        plat::MidiStream* next = nullptr;
        // A new stream opens after either way of closing.
        ASSERT_EQ(plat::midiStreamOpen(&next, nullptr, 0), plat::MIDI_OK);
        EXPECT_EQ(plat::midiStreamClose(next), plat::MIDI_OK);
    }
    plat::midiFakeInlineCallbacks(false);
}

}  // namespace
