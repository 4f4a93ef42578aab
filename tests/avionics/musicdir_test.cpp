// The music's situation themes in a small world: the sensor sweeps report
// the planes around the player to the music, the player's flight's task adds
// its theme, and the frame's step applies them; the AWACS map leaves the
// weapon themes alone. A demonstration flight, started straight from the
// menu or after the menu song took over, is heard in the mix.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ai/aimode.h"
#include "avionics/avionics.h"
#include "avionics/director.h"
#include "avionics/views.h"
#include "core/datapath.h"
#include "core/gametime.h"
#include "platform/audio.h"
#include "platform/midistream.h"
#include "sim/weaponflight.h"
#include "sound/cdaudio.h"
#include "sound/music.h"
#include "sound/musicdir.h"
#include "tests/avionics/sensor_world.h"
#include "tests/support/musictree.h"
#include "tests/support/workdir.h"

using namespace sensorworld;

namespace {

std::uint32_t musicNow = 1000;
std::uint32_t musicClock() { return musicNow; }

class MusicSituationTest : public SensorWorld {
protected:
    void SetUp() override {
        SensorWorld::SetUp();
        resetMusicForTests();
        resetMusicDirectionForTests();
        base_ = testWorkDir("avionics-music");
        musictree::writeTree(base_);  // allegiance 0 maps to theme 1, allegiance 1 to theme 2
        setenv("KBT", base_.c_str(), 1);
        resetBaseDir();
        previousClock_ = MsClock;
        MsClock = musicClock;
        plat::midiFakeLogOnly(true);
        ASSERT_EQ(InitMusic(), 1);
        playerFlight->mode = AI_CRUISING;
        PlayState = 0;
        RadarMissileWarning = InfraRedMissileWarning = 0;
    }
    void TearDown() override {
        resetMusicForTests();
        resetCdForTests();
        resetMusicDirectionForTests();
        plat::midiFakeLogOnly(false);
        MsClock = previousClock_;
        unsetenv("KBT");
        resetBaseDir();
        PlayState = 0;
        RadarMissileWarning = InfraRedMissileWarning = 0;
        SensorWorld::TearDown();
    }
    // The sensors' pass, then the music's frame step.
    static void frame() {
        UpdateSensors();
        musicNow += 20;
        UpdateMusicThemes();
    }
    std::filesystem::path base_;
    ClockHookFn previousClock_ = nullptr;
};

}  // namespace

TEST_F(MusicSituationTest, AnEnemyInRangeAddsTheEnemyThemeAndBothAllegiancesThemes) {
    const struct Case {
        const char* what;
        bool enemy;
        std::uint32_t themes;
    } cases[] = {
        {"nobody near: the task's theme only", false, themeBit(1)},
        // Theme 0 for the enemy relation, 2 for its allegiance, 1 for ours and for cruising.
        {"an enemy 15 nm away", true, themeBit(0) | themeBit(1) | themeBit(2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.enemy) addFlight(THEIRS, 10, 1, 0, 0, static_cast<std::int32_t>(15 * NM));
        refile();
        SetThemes(0, 0);
        frame();
        EXPECT_EQ(MusicPlayer.fadingInMask.load(), c.themes);
        EXPECT_EQ(MusicPlayer.activeMask.load(), c.themes);
        EXPECT_EQ(WantedThemes, 0u) << "applied and cleared";
        MusicPlayer.fadingInMask = 0;
        MusicPlayer.fadingOutMask = 0;
    }
}

TEST_F(MusicSituationTest, TheAwacsMapAppliesTheSituationButLeavesTheMissileThemes) {
    refile();
    InfraRedMissileWarning = 1;  // a guidance-class-1 weapon flies at the player: theme 8
    const struct Case {
        std::uint8_t playState;
        bool missileTheme;
    } cases[] = {{PLAY_STATE_AWACS, false}, {0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.playState));
        SetThemes(0, 0);
        MusicPlayer.fadingInMask = 0;
        PlayState = c.playState;
        frame();
        EXPECT_EQ(MusicPlayer.fadingInMask.load() & themeBit(1), themeBit(1)) << "the situation";
        EXPECT_EQ((MusicPlayer.fadingInMask.load() & themeBit(8)) != 0, c.missileTheme);
    }
}

TEST_F(MusicSituationTest, AHeldLockSwingsItsThemeBetweenFullAndTenBelow) {
    refile();
    RadarMissileWarning = 1;  // guidance class 2: theme 6, full level 100
    std::vector<int> levels;
    for (int i = 0; i < 400; ++i) {
        frame();
        levels.push_back(MusicPlayer.songs[0].themes[6].level.load());
    }
    const int top = *std::max_element(levels.begin(), levels.end());
    EXPECT_EQ(top, 100);
    // Once full, the theme fades out one step and back in, again and again.
    const auto firstFull = std::find(levels.begin(), levels.end(), 100);
    ASSERT_NE(firstFull, levels.end());
    EXPECT_EQ(*std::min_element(firstFull, levels.end()), 90);
    EXPECT_GT(std::count(firstFull, levels.end(), 90), 1);
}

// ---- a demonstration's music, heard through the synth ----

namespace {

// As our data: song 0 (the flight) has thirteen themes, theme t on channel
// t + 1; song 1 (a debrief) and song 2 (the menu) two themes on channels 1
// and 2. Allegiance 0 (ours) maps to theme 1.
std::string demoCfg() {
    std::string cfg = "MaxSongs 3\n[BeginSong]\nMaxStreams 3\nStream 0 f1.mds\nStream 0 f2.mds\nEndStream 0 fe.mds\n"
                      "MaxThemes 13\n";
    for (int t = 1; t <= 13; ++t) cfg += "Theme " + std::to_string(t) + " 100\nChannel " + std::to_string(t) + " 127\n";
    cfg += "[EndSong]\n";
    for (const char* name : {"w", "m"})
        cfg += std::string("[BeginSong]\nMaxStreams 2\nStream 0 ") + name + ".mds\nEndStream 0 " + name +
               "e.mds\nMaxThemes 2\nTheme 1 100\nChannel 1 127\nTheme 2 100\nChannel 2 127\n[EndSong]\n";
    return cfg + "NumThemeMaps 2\nMap 0 2\nMap 1 3\n";
}

// Blocks of two seconds (four quarter notes at 120 a minute), each a string
// chord on channels 1 to `channels` held for the block.
std::string chordStream(int blocks, int channels, int key) {
    std::vector<musictree::Block> all;
    for (int b = 0; b < blocks; ++b) {
        musictree::Block block{{0, 0x01000000u | 500000u}};
        for (std::uint32_t c = 0; c < static_cast<std::uint32_t>(channels); ++c) {
            block.push_back({0, 0xC0u | c | 48u << 8});
            block.push_back({0, 0x90u | c | static_cast<std::uint32_t>(key + static_cast<int>(c)) << 8 | 100u << 16});
        }
        for (std::uint32_t c = 0; c < static_cast<std::uint32_t>(channels); ++c)
            block.push_back({c == 0 ? 384u : 0u, 0x80u | c | static_cast<std::uint32_t>(key + static_cast<int>(c)) << 8});
        all.push_back(block);
    }
    return musictree::mids(all);
}

class DemoMusicTest : public SensorWorld {
protected:
    void SetUp() override {
        SensorWorld::SetUp();
        resetMusicForTests();
        resetMusicDirectionForTests();
        base_ = testWorkDir("avionics-demo-music");
        const std::filesystem::path music = base_ / "music";
        musictree::writeFile(music / "music.cfg", demoCfg());
        for (const char* name : {"f1.mds", "f2.mds", "fe.mds"}) musictree::writeFile(music / name, chordStream(4, 13, 48));
        for (const char* name : {"w.mds", "we.mds", "m.mds", "me.mds"})
            musictree::writeFile(music / name, chordStream(2, 2, 60));
        setenv("KBT", base_.c_str(), 1);
        resetBaseDir();
        previousClock_ = MsClock;
        MsClock = musicClock;
        plat::midiFakeLogOnly(false);
        plat::audioClose();
        ASSERT_EQ(plat::audioOpen(plat::AudioDevice::Manual), plat::AUDIO_OK);
        PlayState = 0;
        savedDemoView_ = Director.Active;
    }
    void TearDown() override {
        resetMusicForTests();
        resetCdForTests();
        resetMusicDirectionForTests();
        plat::audioClose();
        MsClock = previousClock_;
        unsetenv("KBT");
        resetBaseDir();
        Director.Active = savedDemoView_;
        Director.Parent = nullptr;
        SensorWorld::TearDown();
    }
    // Plays ms of music in frames of 20 ms (the mix, then the music's frame
    // step while a flight runs); the level (RMS) of the last second.
    static double play(int ms, bool flight) {
        constexpr int FRAME = plat::AUDIO_RATE / 50;
        std::vector<std::int16_t> out(2 * FRAME);
        std::vector<double> squares;
        for (int t = 0; t < ms; t += 20) {
            plat::audioRender(out.data(), FRAME);
            plat::midiStreamSync(MusicPlayer.stream);
            double sum = 0;
            for (std::int16_t v : out) sum += static_cast<double>(v) * v;
            squares.push_back(sum / static_cast<double>(out.size()));
            musicNow += 20;
            if (flight) UpdateMusic();
        }
        const std::size_t last = std::min<std::size_t>(squares.size(), 50);
        double sum = 0;
        for (std::size_t i = squares.size() - last; i < squares.size(); ++i) sum += squares[i];
        return std::sqrt(sum / static_cast<double>(last));
    }
    std::filesystem::path base_;
    ClockHookFn previousClock_ = nullptr;
    std::uint8_t savedDemoView_ = 0;
};

}  // namespace

TEST_F(DemoMusicTest, ADemonstrationKeepsItsMusicAfterAVisitToAnotherMenuItem) {
    const struct Case {
        const char* what;
        int menuMs;  // time spent in the front end before DEMO
    } cases[] = {
        // The flight song's streams last 8 s, the fade-out 5 s: the level's
        // restart comes before the menu song takes over.
        {"DEMO straight from the menu: the flight song still plays", 500},
        {"DEMO as the menu song takes over during the level's fade-out", 5000},
        {"DEMO after Campaign or Credits: the menu song plays", 12000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetMusicForTests();
        resetMusicDirectionForTests();
        PlayerPlaneId = PLAYER;
        Director.Active = 0;
        ASSERT_EQ(InitMusic(), 1);
        SetMusicVolume(100);  // the music volume option
        ThemeOn(1);           // the theme the intro brought in
        PlaySong(2);          // the main menu
        const double menu = play(c.menuMs, false);
        PlaySong(2);          // back on the menu from the other item
        if (c.menuMs > 8000) {
            ASSERT_EQ(CurrentMusicSong(), 2);
            EXPECT_GT(menu, 100.0) << "the menu song sounds";
        }
        // DEMO: the level starts without a player plane and the
        // demonstration's first frame turns the smart view on.
        PlayerPlaneId = -1;
        Director.Active = 1;  // the director films the plane that was the player's
        Director.Parent = GetPlane(PLAYER);
        Director.ParentId = PLAYER;
        Director.ParentIsGroup = 0;
        ASSERT_NE(Director.Parent, nullptr);
        RequestMusicRestart(1);
        SetThemes(0, 1);
        const double flight = play(30000, true);
        EXPECT_EQ(CurrentMusicSong(), 0) << "the flight song took over";
        EXPECT_GT(flight, 100.0) << "the flight's music is heard 30 s into the demonstration";
    }
}
